// The companion reader: the digest, one pass over the lines that checks
// them and finds the records, and the lookup of records by name.
#include "show/companion_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/char_class.h"
#include "base/companion_format.h"

namespace telvane::show {

namespace {

using Kind = CompanionRecord::Kind;

// The tag without its version, to tell a newer companion from a broken one.
constexpr std::string_view kTagWithoutVersion = "telvane companion ";
// The checksum of the database line: checksum_hex's digits.
constexpr size_t kChecksumDigits = 16;

std::string shown(std::string_view text) {
  return quote_bytes(text, text.size());
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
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

// The lines of the text, one at a time, with their numbers.
struct Lines {
  const char* next;
  const char* end;
  long number = 0;
  bool has_line_feed = true;

  bool read(std::string_view& line) {
    if (next == end) return false;
    const char* feed =
        static_cast<const char*>(std::memchr(next, '\n', static_cast<size_t>(end - next)));
    has_line_feed = feed != nullptr;
    const char* stop = feed != nullptr ? feed : end;
    line = std::string_view(next, static_cast<size_t>(stop - next));
    next = feed != nullptr ? feed + 1 : end;
    ++number;
    return true;
  }
};

// The line number of byte `at` of `text`.
long line_of(std::string_view text, size_t at) {
  long line = 1;
  for (size_t i = 0; i < at; ++i)
    line += text[i] == '\n';
  return line;
}

std::string at_line(long line, const std::string& problem) {
  return "line " + std::to_string(line) + ": " + problem;
}

// The first byte that the format never writes as it is (anything but a
// line feed outside 0x20 to 0x7E), or npos. Tested a whole text at a time:
// most companions are mostly descriptions.
size_t first_unwritten_byte(std::string_view text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  bool any = false;
  constexpr size_t kBlock = 4096;
  for (size_t start = 0; start < n && !any; start += kBlock) {
    size_t stop = start + kBlock < n ? start + kBlock : n;
    unsigned bad = 0;
    for (size_t i = start; i < stop; ++i)
      bad |= (static_cast<unsigned char>(p[i] - 0x20) > 0x5e) & (p[i] != '\n');
    if (bad == 0) continue;
    for (size_t i = start; i < stop; ++i)
      if ((p[i] < 0x20 || p[i] > 0x7e) && p[i] != '\n') return i;
  }
  return std::string_view::npos;
}

// The first backslash that begins none of the three escapes, or npos.
size_t first_bad_escape(std::string_view text) {
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    char e = at + 1 < text.size() ? text[at + 1] : '\0';
    if (e == '\\' || e == 'n') {
      at += 2;
    } else if (e == 'x' && at + 3 < text.size() && is_lower_hex(text[at + 2]) &&
               is_lower_hex(text[at + 3])) {
      at += 4;
    } else {
      return at;
    }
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

// The header of a record, when `line` is one. A line "object NAME" is the
// field that names an object of a notification: a header names a module
// and a name.
bool read_header(std::string_view line, CompanionRecord& record) {
  struct Header {
    std::string_view word;
    Kind kind;
    int words;
  };
  static constexpr Header kHeaders[] = {
      {kRecordModule, Kind::kModule, 1},
      {kRecordObject, Kind::kObject, 2},
      {kRecordType, Kind::kType, 2},
  };
  for (const Header& h : kHeaders) {
    if (!starts_with(line, h.word) || line.size() <= h.word.size() || line[h.word.size()] != ' ')
      continue;
    std::string_view first, second;
    if (!header_words(line.substr(h.word.size() + 1), h.words, first, second)) return false;
    record.kind = h.kind;
    record.module = first;
    record.name = h.words == 1 ? first : second;
    return true;
  }
  return false;
}

size_t hash_of(Kind kind, std::string_view name) {
  return std::hash<std::string_view>()(name) * 31 + static_cast<size_t>(kind);
}

// `name` as a header writes it, in `room` when it must be escaped.
std::string_view header_form(std::string_view name, std::string& room) {
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c > 0x7e || c == '\\') {
      room.clear();
      escape_companion_text(room, name, true);
      return room;
    }
  }
  return name;
}

}  // namespace

const std::string* CompanionFields::first(std::string_view key) const& {
  for (const CompanionField& f : list)
    if (f.key == key) return &f.value;
  return nullptr;
}

std::vector<const std::string*> CompanionFields::all(std::string_view key) const& {
  std::vector<const std::string*> values;
  for (const CompanionField& f : list)
    if (f.key == key) values.push_back(&f.value);
  return values;
}

CompanionStatus Companion::load(std::string text, const DatabaseDigest& digest, std::string& why) {
  text_ = std::move(text);
  records_.clear();
  slots_.clear();
  next_.clear();
  std::string_view all = text_;
  Lines lines{all.data(), all.data() + all.size()};
  std::string_view line;
  auto broken = [&](long number, const std::string& problem) {
    why = at_line(number, problem);
    records_.clear();
    return CompanionStatus::kBroken;
  };

  if (!lines.read(line)) return broken(1, "empty file");
  if (line != kCompanionTag) {
    if (starts_with(line, kTagWithoutVersion) && lines.has_line_feed)
      return broken(1, "version " + std::string(line.substr(kTagWithoutVersion.size())) +
                           " of the format, which this telvane-show does not read");
    return broken(1, "expected '" + std::string(kCompanionTag) + "', found " + shown(line));
  }
  // The database line: "database SIZE CHECKSUM".
  std::string expected = "expected '" + std::string(kCompanionDatabase) + " SIZE CHECKSUM'";
  if (!lines.read(line) || !lines.has_line_feed) return broken(2, expected + ", found the end");
  std::string_view size, checksum;
  if (!starts_with(line, kCompanionDatabase) || line.size() <= kCompanionDatabase.size() ||
      line[kCompanionDatabase.size()] != ' ' ||
      !header_words(line.substr(kCompanionDatabase.size() + 1), 2, size, checksum) ||
      !is_decimal(size) || checksum.size() != kChecksumDigits ||
      checksum.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return broken(2, expected + ", found " + shown(line));
  if (size != std::to_string(digest.size) || checksum != digest.checksum) {
    records_.clear();
    why = "belongs to another database";
    return CompanionStatus::kForeign;
  }

  std::string_view body(lines.next, static_cast<size_t>(lines.end - lines.next));
  size_t body_at = static_cast<size_t>(lines.next - all.data());
  size_t bad = first_unwritten_byte(body);
  if (bad != std::string_view::npos) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(body[bad]));
    return broken(line_of(all, body_at + bad),
                  std::string("the byte ") + hex + ", which the format writes as an escape");
  }
  bad = first_bad_escape(body);
  if (bad != std::string_view::npos) {
    std::string_view escape = body.substr(bad, 4);
    return broken(line_of(all, body_at + bad), "a backslash that begins no escape: " +
                                                   shown(escape.substr(0, escape.find('\n'))));
  }

  const char* fields_start = nullptr;
  auto close_record = [&](const char* at) {
    if (!records_.empty())
      records_.back().fields =
          std::string_view(fields_start, static_cast<size_t>(at - fields_start));
  };
  while (true) {
    const char* line_start = lines.next;
    if (!lines.read(line)) return broken(lines.number + 1, "the end line is missing");
    if (line.empty()) return broken(lines.number, "an empty line");
    if (starts_with(line, kCompanionEnd) &&
        (line.size() == kCompanionEnd.size() || line[kCompanionEnd.size()] == ' ')) {
      std::string_view count = line.substr(std::min(line.size(), kCompanionEnd.size() + 1));
      if (!is_decimal(count))
        return broken(lines.number, "expected 'end COUNT', found " + shown(line));
      if (count != std::to_string(records_.size()))
        return broken(lines.number, "the end line counts " + std::string(count) +
                                        " records, the file holds " +
                                        std::to_string(records_.size()));
      if (!lines.has_line_feed) return broken(lines.number, "the end line has no line feed");
      if (lines.next != lines.end) return broken(lines.number + 1, "a line after the end line");
      close_record(line_start);
      return CompanionStatus::kSound;
    }
    CompanionRecord record;
    if (read_header(line, record)) {
      close_record(line_start);
      record.line = lines.number;
      records_.push_back(record);
      fields_start = lines.next;
      continue;
    }
    if (records_.empty()) return broken(lines.number, "a field before the first record");
    size_t blank = line.find(' ');
    if (blank == 0) return broken(lines.number, "a field without a key");
    std::string_view key = line.substr(0, blank);
    std::string_view value =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    if (const char* problem = value_problem(key, value))
      return broken(lines.number, std::string(problem) + ", found " + shown(line));
  }
}

void Companion::index_names() const {
  size_t slots = 1;
  while (slots < records_.size() + records_.size() / 2 + 1)
    slots <<= 1;
  slots_.assign(slots, -1);
  next_.assign(records_.size(), -1);
  // From the last record back, so that each chain is in file order.
  for (size_t r = records_.size(); r-- > 0;) {
    const CompanionRecord& record = records_[r];
    size_t mask = slots - 1;
    for (size_t i = hash_of(record.kind, record.name) & mask;; i = (i + 1) & mask) {
      int head = slots_[i];
      if (head < 0) {
        slots_[i] = static_cast<int>(r);
        break;
      }
      if (records_[head].kind == record.kind && records_[head].name == record.name) {
        next_[r] = head;
        slots_[i] = static_cast<int>(r);
        break;
      }
    }
  }
}

std::vector<const CompanionRecord*> Companion::named(Kind kind, std::string_view name) const {
  std::vector<const CompanionRecord*> found;
  if (records_.empty()) return found;
  if (slots_.empty()) index_names();
  std::string room;
  std::string_view key = header_form(name, room);
  size_t mask = slots_.size() - 1;
  for (size_t i = hash_of(kind, key) & mask; slots_[i] >= 0; i = (i + 1) & mask) {
    const CompanionRecord& head = records_[slots_[i]];
    if (head.kind != kind || head.name != key) continue;
    for (int r = slots_[i]; r >= 0; r = next_[r])
      found.push_back(&records_[r]);
    break;
  }
  return found;
}

const CompanionRecord* Companion::find(Kind kind, std::string_view module,
                                       std::string_view name) const {
  std::string room;
  std::string_view key = header_form(module, room);
  for (const CompanionRecord* record : named(kind, name))
    if (record->module == key) return record;
  return nullptr;
}

CompanionFields Companion::fields(const CompanionRecord& record) const {
  CompanionFields fields;
  std::string_view rest = record.fields;
  while (!rest.empty()) {
    size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    size_t blank = line.find(' ');
    CompanionField field;
    field.key = line.substr(0, blank);
    // Checked by load: the escapes read back.
    if (blank != std::string_view::npos)
      unescape_companion_text(line.substr(blank + 1), field.value);
    fields.list.push_back(std::move(field));
  }
  return fields;
}

std::string companion_word(std::string_view word) {
  std::string out;
  unescape_companion_text(word, out);
  return out;
}

CompanionSource::CompanionSource(std::string path, const Database& db,
                                 std::function<void(const std::string&)> warn)
    : path_(std::move(path)), db_(db), warn_(std::move(warn)) {}

namespace {

// Reads the whole file at `path`: false with the reason, or with an empty
// reason when there is no such file (no companion at all).
bool read_companion_file(const std::string& path, std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) why = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    why = std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "cannot open: is a directory" : "not a regular file";
    ::close(fd);
    return false;
  }
  text.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  for (;;) {
    if (done == text.size()) text.resize(done + (done >> 1) + 4096);
    ssize_t got = ::read(fd, &text[done], text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = "cannot read the file";
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  text.resize(done);
  ::close(fd);
  return true;
}

}  // namespace

const Companion* CompanionSource::get() {
  if (tried_) return usable_ ? &companion_ : nullptr;
  tried_ = true;
  std::string text, why;
  if (!read_companion_file(path_, text, why)) {
    if (!why.empty()) warn_(path_ + ": " + why + "; left aside");
    return nullptr;
  }
  CompanionStatus status = companion_.load(std::move(text), database_digest(db_), why);
  usable_ = status == CompanionStatus::kSound;
  if (!usable_) warn_(path_ + ": " + why + "; left aside");
  return usable_ ? &companion_ : nullptr;
}

void CompanionSource::note_absent() {
  if (noted_) return;
  noted_ = true;
  warn_("note: the companion " + path_ +
        ", which telvane -full writes, holds the rest: kind, syntax, index, description ...");
}

}  // namespace telvane::show
