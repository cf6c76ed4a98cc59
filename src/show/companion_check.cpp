// The checker of companion files: the form of each line, and one pass
// over the regions of a file.
#include "show/companion_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/char_class.h"
#include "base/checksum.h"
#include "base/companion_format.h"
#include "base/decimal.h"

namespace telvane::show {

namespace {

using Kind = CompanionRecord::Kind;

// The tag without its version, to tell a newer companion from a broken one.
constexpr std::string_view kTagWithoutVersion =
    kCompanionTag.substr(0, kCompanionTag.rfind(' ') + 1);
// The checksum of the database line: checksum_hex's digits.
constexpr size_t kChecksumDigits = Checksum::kHexDigits;

std::string shown(std::string_view text) {
  return quote_bytes(text, text.size());
}

// The first bytes are compared first: most lines differ there.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && (prefix.empty() || text[0] == prefix[0]) &&
         text.compare(0, prefix.size(), prefix) == 0;
}

bool is_lower_hex(char c) {
  return is_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
}

// Digits, optionally after a minus sign when `signed_number`.
bool is_number(std::string_view text, bool signed_number) {
  if (signed_number && !text.empty() && text[0] == '-') text.remove_prefix(1);
  return is_decimal(text);
}

// "N" or "N..M", joined by "|".
bool is_ranges(std::string_view text, bool signed_numbers) {
  for (;;) {
    size_t bar = text.find('|');
    std::string_view range = text.substr(0, bar);
    size_t dots = range.find("..");
    if (!is_number(range.substr(0, dots), signed_numbers)) return false;
    if (dots != std::string_view::npos && !is_number(range.substr(dots + 2), signed_numbers))
      return false;
    if (bar == std::string_view::npos) return true;
    text.remove_prefix(bar + 1);
  }
}

// A name in a field value: one word.
bool is_word(std::string_view text) {
  return !text.empty() && text.find(' ') == std::string_view::npos;
}

// What is wrong with the value of a field whose form the format fixes, or
// nullptr. Values are looked at escaped: the forms hold no byte that an
// escape would stand for.
const char* value_problem(std::string_view key, std::string_view value) {
  if (key == kKeyLine) return decimal_value(value) < 0 ? "'line' takes a number" : nullptr;
  if (key == kKeyEnum || key == kKeyBits) {
    size_t blank = value.rfind(' ');
    if (blank == std::string_view::npos || blank == 0 || !is_number(value.substr(blank + 1), true))
      return key == kKeyEnum ? "'enum' takes a label and a number"
                             : "'bits' takes a label and a number";
    return nullptr;
  }
  if (key == kKeySize) return is_ranges(value, false) ? nullptr : "'size' takes sizes";
  if (key == kKeyRange) return is_ranges(value, true) ? nullptr : "'range' takes ranges";
  if (key == kKeyIndex) {
    std::string_view name = value;
    if (starts_with(name, kKeyImplied) && name.size() > kKeyImplied.size() &&
        name[kKeyImplied.size()] == ' ')
      name.remove_prefix(kKeyImplied.size() + 1);
    return is_word(name) ? nullptr : "'index' takes a name, or IMPLIED and a name";
  }
  return nullptr;
}

// Whether the key at the start of `line` may be one whose value has a form
// that the format fixes (value_problem): its first two bytes tell, so that
// most fields (description, syntax, status ...) pass at once.
bool has_checked_form(std::string_view line) {
  auto begins = [&line](std::string_view key) { return key[0] == line[0] && key[1] == line[1]; };
  return line.size() >= 2 && (begins(kKeyLine) || begins(kKeyEnum) || begins(kKeyBits) ||
                              begins(kKeySize) || begins(kKeyRange) || begins(kKeyIndex));
}

std::string at_line(long line, const std::string& problem) {
  return "line " + std::to_string(line) + ": " + problem;
}

// Whether the format writes `c` as an escape: a byte below 0x20 but the
// line feed, 0x7F, and every byte from 0x80 up.
bool is_unwritten_byte(unsigned char c) {
  return (c < 0x20 || c > 0x7e) && c != '\n';
}

// Whether a pass over the text stops at `c`: a line feed, a backslash or
// a byte the format writes as an escape.
bool is_special(unsigned char c) {
  return c < 0x20 || c > 0x7e || c == '\\';
}

// The length of the escape at the start of `text` (a backslash), or 0
// when it begins none of the three.
size_t escape_length(std::string_view text) {
  char e = text.size() > 1 ? text[1] : '\0';
  if (e == '\\' || e == 'n') return 2;
  if (e == 'x' && text.size() > 3 && is_lower_hex(text[2]) && is_lower_hex(text[3])) return 4;
  return 0;
}

// The first byte that the format never writes as it is, or npos.
size_t first_unwritten_byte(std::string_view text) {
  // Looked at without a branch first: mostly there is none.
  unsigned char any = 0;
  for (char c : text)
    any |= static_cast<unsigned char>((static_cast<unsigned char>(c - 0x20) > 0x5e) & (c != '\n'));
  if (any == 0) return std::string_view::npos;
  for (size_t at = 0; at < text.size(); ++at)
    if (is_unwritten_byte(static_cast<unsigned char>(text[at]))) return at;
  return std::string_view::npos;
}

// The first backslash that begins none of the three escapes, or npos.
size_t first_bad_escape(std::string_view text) {
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    size_t length = escape_length(text.substr(at));
    if (length == 0) return at;
    at += length;
  }
  return std::string_view::npos;
}

// The words of a record header after its first word: one for a module
// record, two for the others, none of them empty. False when `rest` is
// not of that form.
bool header_words(std::string_view rest, int count, std::string_view& first,
                  std::string_view& second) {
  size_t blank = rest.find(' ');
  if (count == 1) {
    first = rest;
    return !rest.empty() && blank == std::string_view::npos;
  }
  if (blank == std::string_view::npos || blank == 0 || blank + 1 == rest.size()) return false;
  first = rest.substr(0, blank);
  second = rest.substr(blank + 1);
  return second.find(' ') == std::string_view::npos;
}

struct Header {
  std::string_view word;
  Kind kind;
  int words;
};
constexpr Header kHeaders[] = {
    {kRecordModule, Kind::kModule, 1},
    {kRecordObject, Kind::kObject, 2},
    {kRecordType, Kind::kType, 2},
};

// The header of a record, when `line` is one: its kind and words. A
// header names a module, and for a definition a name besides.
bool read_header(std::string_view line, Kind& kind, std::string_view& module,
                 std::string_view& name) {
  for (const Header& h : kHeaders) {
    if (!starts_with(line, h.word) || line.size() <= h.word.size() || line[h.word.size()] != ' ')
      continue;
    std::string_view first, second;
    if (!header_words(line.substr(h.word.size() + 1), h.words, first, second)) return false;
    kind = h.kind;
    module = first;
    name = h.words == 1 ? first : second;
    return true;
  }
  return false;
}

bool is_end_line(std::string_view line) {
  size_t n = kCompanionEnd.size();
  return line.size() >= n && (line.size() == n || line[n] == ' ') &&
         starts_with(line, kCompanionEnd);
}

bool may_be_header(char first) {
  return first == kRecordModule[0] || first == kRecordObject[0] || first == kRecordType[0];
}

// Whether `line` may begin a record or end the file: it begins with the
// word of a record header and a blank, or is the end line. The first byte
// tells most lines at once.
bool may_begin_record(std::string_view line) {
  auto begins = [&line](std::string_view word) {
    return line.size() > word.size() && line[0] == word[0] && line[word.size()] == ' ' &&
           std::memcmp(line.data(), word.data(), word.size()) == 0;
  };
  return begins(kRecordObject) || begins(kRecordType) || begins(kRecordModule) || is_end_line(line);
}

// The first four bytes of a key followed by a blank, as one number: the
// key of a line is told by comparing numbers.
constexpr std::uint32_t head_of(std::string_view key) {
  std::uint32_t head = 0;
  for (size_t i = 4; i-- > 0;)
    head = head << 8 | static_cast<unsigned char>(i < key.size() ? key[i] : ' ');
  return head;
}

// Whether `line` begins with `key` and a blank.
bool has_key(std::string_view line, std::string_view key) {
  return line.size() > key.size() && line[key.size()] == ' ' &&
         std::memcmp(line.data(), key.data(), key.size()) == 0;
}

// What a line is, told by its first word alone: a field whose value has
// no form to check, one of the fields whose value has, or something that
// needs a closer look (a record header, the end line, a field without a
// value or without a key, a field "object NAME"). Most lines differ from
// all those in their first four bytes.
enum class LineKind { kPlainField, kLine, kNamedNumber, kSize, kRange, kIndex, kOther };
LineKind line_kind(std::string_view line) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (line.size() < 5) return LineKind::kOther;
  std::uint32_t head;
  std::memcpy(&head, line.data(), 4);
  auto kind_if = [&line](std::string_view key, LineKind kind) {
    return has_key(line, key) ? kind : LineKind::kPlainField;
  };
  switch (head) {
    case head_of(kKeyEnum):
      return kind_if(kKeyEnum, LineKind::kNamedNumber);
    case head_of(kKeyBits):
      return kind_if(kKeyBits, LineKind::kNamedNumber);
    case head_of(kKeyLine):
      return kind_if(kKeyLine, LineKind::kLine);
    case head_of(kKeySize):
      return kind_if(kKeySize, LineKind::kSize);
    case head_of(kKeyRange):
      return kind_if(kKeyRange, LineKind::kRange);
    case head_of(kKeyIndex):
      return kind_if(kKeyIndex, LineKind::kIndex);
    case head_of(kRecordType):
      return kind_if(kRecordType, LineKind::kOther);
    case head_of(kRecordModule):
      return kind_if(kRecordModule, LineKind::kOther);
    case head_of(kRecordObject):
      return kind_if(kRecordObject, LineKind::kOther);
    case head_of(kCompanionEnd):
      return kind_if(kCompanionEnd, LineKind::kOther);
    default:
      return line[0] == ' ' ? LineKind::kOther : LineKind::kPlainField;
  }
#else
  (void)line;
  return LineKind::kOther;
#endif
}

// Whether the value of a field of a kind whose form the format fixes is
// of that form. A label and a number: the number is found from the end.
bool value_sound(LineKind kind, std::string_view value) {
  switch (kind) {
    case LineKind::kLine:
      return decimal_value(value) >= 0;
    case LineKind::kNamedNumber: {
      size_t at = value.size();
      while (at > 0 && is_digit(static_cast<unsigned char>(value[at - 1])))
        --at;
      if (at == value.size()) return false;
      if (at > 0 && value[at - 1] == '-') --at;
      return at > 1 && value[at - 1] == ' ';
    }
    case LineKind::kSize:
      return is_ranges(value, false);
    case LineKind::kRange:
      return is_ranges(value, true);
    case LineKind::kIndex:
      return value_problem(kKeyIndex, value) == nullptr;
    default:
      return true;
  }
}

// What is wrong with a field line, or nullptr.
const char* field_problem(std::string_view line) {
  if (line[0] == ' ') return "a field without a key";
  if (!has_checked_form(line)) return nullptr;
  size_t blank = line.find(' ');
  std::string_view key = line.substr(0, blank);
  std::string_view value =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  return value_problem(key, value);
}

// The next line of `text` from `at`, without its line feed.
std::string_view next_line(std::string_view text, size_t& at, bool& has_feed) {
  size_t feed = text.find('\n', at);
  has_feed = feed != std::string_view::npos;
  size_t stop = has_feed ? feed : text.size();
  std::string_view line = text.substr(at, stop - at);
  at = has_feed ? feed + 1 : text.size();
  return line;
}

}  // namespace

bool CompanionCheck::fail(long line, const std::string& problem) {
  status_ = CompanionStatus::kBroken;
  why_ = at_line(line, problem);
  return false;
}

bool CompanionCheck::head_line(std::string_view line, bool has_feed) {
  if (lines_ == 1) {
    if (line == kCompanionTag) return true;
    if (starts_with(line, kTagWithoutVersion) && has_feed)
      return fail(1, "version " + std::string(line.substr(kTagWithoutVersion.size())) +
                         " of the format, which this telvane-show does not read");
    return fail(1, "expected '" + std::string(kCompanionTag) + "', found " + shown(line));
  }
  // The database line: "database SIZE CHECKSUM".
  std::string expected = "expected '" + std::string(kCompanionDatabase) + " SIZE CHECKSUM'";
  if (!has_feed) return fail(2, expected + ", found the end");
  std::string_view size, checksum;
  if (!starts_with(line, kCompanionDatabase) || line.size() <= kCompanionDatabase.size() ||
      line[kCompanionDatabase.size()] != ' ' ||
      !header_words(line.substr(kCompanionDatabase.size() + 1), 2, size, checksum) ||
      !is_decimal(size) || checksum.size() != kChecksumDigits ||
      checksum.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return fail(2, expected + ", found " + shown(line));
  if (size != std::to_string(digest_.size) || checksum != digest_.checksum) {
    status_ = CompanionStatus::kForeign;
    why_ = "belongs to another database";
    return false;
  }
  return true;
}

void CompanionCheck::reserve(size_t size) {
  // A record of a generated module takes about three hundred bytes; the
  // records of a file of short ones grow past this as usual.
  constexpr size_t kBytesPerRecord = 256;
  records_.reserve(size / kBytesPerRecord + 1);
  words_at_.reserve(size / kBytesPerRecord + 1);
  words_.reserve(size / kBytesPerRecord * 24);
}

void CompanionCheck::close_record(size_t at) {
  if (!records_.empty() && records_.back().size == 0)
    records_.back().size = at - records_.back().offset;
}

bool CompanionCheck::check_field(std::string_view line) {
  const char* problem = field_problem(line);
  if (problem == nullptr) return true;
  if (line[0] == ' ') return fail(lines_, problem);
  return fail(lines_, std::string(problem) + ", found " + shown(line));
}

bool CompanionCheck::body_line(std::string_view line, size_t at, bool has_feed) {
  if (ended_) return fail(lines_, "a line after the end line");
  if (line.empty()) return fail(lines_, "an empty line");
  // Most lines are fields: their first byte tells them from the end line
  // and the record headers.
  char first = line[0];
  if (first == kCompanionEnd[0] && is_end_line(line)) {
    std::string_view count = line.substr(std::min(line.size(), kCompanionEnd.size() + 1));
    if (!is_decimal(count)) return fail(lines_, "expected 'end COUNT', found " + shown(line));
    if (count != std::to_string(records_.size()))
      return fail(lines_, "the end line counts " + std::string(count) +
                              " records, the file holds " + std::to_string(records_.size()));
    if (!has_feed) return fail(lines_, "the end line has no line feed");
    close_record(at);
    ended_ = true;
    return true;
  }
  Kind kind;
  std::string_view module, name;
  if (may_be_header(first) && read_header(line, kind, module, name)) {
    CompanionRecord record;
    record.kind = kind;
    close_record(at);
    record.line = lines_;
    record.offset = at;
    words_at_.push_back(
        Words{words_.size(), module.size(), record.kind == Kind::kModule ? 0 : name.size()});
    words_ += module;
    if (record.kind != Kind::kModule) words_ += name;
    records_.push_back(record);
    return true;
  }
  if (records_.empty()) return fail(lines_, "a field before the first record");
  if (first != ' ' && !has_checked_form(line)) return true;
  return check_field(line);
}

bool CompanionCheck::line_ends(const char* start, const char* feed, size_t at) {
  ++lines_;
  std::string_view line(start, static_cast<size_t>(feed - start));
  // Most lines are fields of a record: their first four bytes tell them
  // from the rest, and which form their value must have.
  LineKind kind = line_kind(line);
  if (kind == LineKind::kOther || records_.empty() || ended_) return body_line(line, at, true);
  if (kind == LineKind::kPlainField || value_sound(kind, line.substr(line.find(' ') + 1)))
    return true;
  return check_field(line);
}

bool CompanionCheck::bytes(const char*& p, const char* stop, const char* end, const char*& start,
                           const char* base, size_t at) {
  while (p < stop) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!is_special(c)) {
      ++p;
    } else if (c == '\n') {
      if (!line_ends(start, p, at + static_cast<size_t>(start - base))) return false;
      start = ++p;
    } else if (c == '\\') {
      std::string_view rest(p, static_cast<size_t>(end - p));
      size_t length = escape_length(rest);
      if (length == 0) return fail_escape(rest);
      p += length;
    } else {
      return fail_byte(c);
    }
  }
  return true;
}

bool CompanionCheck::region(std::string_view region, size_t at) {
  if (status_ != CompanionStatus::kSound) return false;
  size_t pos = 0;
  bool has_feed = true;
  while (lines_ < 2 && pos < region.size()) {
    std::string_view line = next_line(region, pos, has_feed);
    ++lines_;
    if (!head_line(line, has_feed)) return false;
  }
  const char* base = region.data();
  if (depth_ == Depth::kHeaders) return headers_region(base, base + pos, base + region.size(), at);
  return whole_region(base, base + pos, base + region.size(), at);
}

bool CompanionCheck::fail_byte(unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", c);
  return fail(lines_ + 1,
              std::string("the byte ") + hex + ", which the format writes as an escape");
}

bool CompanionCheck::fail_escape(std::string_view from) {
  std::string_view escape = from.substr(0, 4);
  return fail(lines_ + 1,
              "a backslash that begins no escape: " + shown(escape.substr(0, escape.find('\n'))));
}

// Only the lines that may begin a record or end the file, found by their
// first bytes, and checked as the whole check does; and the first line
// after the database line, which must be one of them. Where the processor
// has SSE2, the line feeds of sixteen bytes are found at once.
bool CompanionCheck::headers_region(const char* base, const char* start, const char* end,
                                    size_t at) {
  auto line_ends_here = [&](const char* feed, bool has_feed) {
    std::string_view line(start, static_cast<size_t>(feed - start));
    if (ended_) return fail(lines_ + 1, "a line after the end line");
    bool first_field = lines_ == 2;
    ++lines_;
    if (!first_field && !line.empty() && line[0] != ' ' && !may_begin_record(line)) return true;
    --lines_;
    size_t bad = first_unwritten_byte(line);
    if (bad != std::string_view::npos) return fail_byte(static_cast<unsigned char>(line[bad]));
    bad = first_bad_escape(line);
    if (bad != std::string_view::npos) return fail_escape(line.substr(bad));
    ++lines_;
    return body_line(line, at + static_cast<size_t>(start - base), has_feed);
  };
  const char* p = start;
#if defined(__SSE2__)
  constexpr std::ptrdiff_t kBlock = 16;
  for (; end - p >= kBlock; p += kBlock) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned feeds =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
    for (; feeds != 0; feeds &= feeds - 1) {
      const char* feed = p + __builtin_ctz(feeds);
      if (!line_ends_here(feed, true)) return false;
      start = feed + 1;
    }
  }
#endif
  for (; p != end; ++p) {
    if (*p != '\n') continue;
    if (!line_ends_here(p, true)) return false;
    start = p + 1;
  }
  // The last line of the file, without a line feed.
  return start == end || line_ends_here(end, false);
}

// Every byte. Where the processor has SSE2, sixteen bytes are looked at a
// step: a block of plain text and line feeds goes from line feed to line
// feed by the bits of a mask, and only a block with an escape or a byte
// that the format never writes as it is goes byte by byte.
bool CompanionCheck::whole_region(const char* base, const char* start, const char* end, size_t at) {
  const char* p = start;
#if defined(__SSE2__)
  constexpr std::ptrdiff_t kBlock = 16;
  while (end - p >= kBlock) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned feeds =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
    // Bytes from 0x80 up compare as negative: below 0x20 they count too.
    __m128i odd = _mm_or_si128(_mm_cmplt_epi8(x, _mm_set1_epi8(0x20)),
                               _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x7f)),
                                            _mm_cmpeq_epi8(x, _mm_set1_epi8(0x5c))));
    if ((static_cast<unsigned>(_mm_movemask_epi8(odd)) & ~feeds) != 0) {
      if (!bytes(p, p + kBlock, end, start, base, at)) return false;
      continue;
    }
    for (; feeds != 0; feeds &= feeds - 1) {
      const char* feed = p + __builtin_ctz(feeds);
      if (!line_ends(start, feed, at + static_cast<size_t>(start - base))) return false;
      start = feed + 1;
    }
    p += kBlock;
  }
#endif
  if (!bytes(p, end, end, start, base, at)) return false;
  if (start == end) return true;
  // The last line of the file, without a line feed.
  ++lines_;
  return body_line(std::string_view(start, static_cast<size_t>(end - start)),
                   at + static_cast<size_t>(start - base), false);
}

CompanionStatus CompanionCheck::finish() {
  if (status_ != CompanionStatus::kSound) return status_;
  if (lines_ == 0)
    fail(1, "empty file");
  else if (lines_ == 1)
    fail(2, "expected '" + std::string(kCompanionDatabase) + " SIZE CHECKSUM', found the end");
  else if (!ended_)
    fail(lines_ + 1, "the end line is missing");
  return status_;
}

void CompanionCheck::take_records(std::vector<CompanionRecord>& records, std::string& words) {
  words = std::move(words_);
  records = std::move(records_);
  for (size_t r = 0; r < records.size(); ++r) {
    const Words& w = words_at_[r];
    records[r].module = std::string_view(words).substr(w.at, w.module_size);
    records[r].name = records[r].kind == Kind::kModule
                          ? records[r].module
                          : std::string_view(words).substr(w.at + w.module_size, w.name_size);
  }
  words_at_.clear();
}

std::string CompanionCheck::check_record(const CompanionRecord& record, std::string_view bytes) {
  DatabaseDigest none;
  CompanionCheck check(none, Depth::kWhole);
  // As if the lines before the record were read: its lines keep their
  // numbers in messages.
  check.lines_ = record.line - 1;
  check.whole_region(bytes.data(), bytes.data(), bytes.data() + bytes.size(), record.offset);
  if (check.status_ != CompanionStatus::kSound) {
    // A record header or the end line among the lines: not where the pass
    // found the record.
    if (check.records_.size() != 1 || check.ended_) return kChanged;
    return check.why_;
  }
  std::vector<CompanionRecord> found;
  std::string words;
  check.take_records(found, words);
  if (found.size() != 1 || found[0].kind != record.kind || found[0].module != record.module ||
      found[0].name != record.name || check.ended_ || bytes.empty() || bytes.back() != '\n')
    return kChanged;
  return std::string();
}

}  // namespace telvane::show
