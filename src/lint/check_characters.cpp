// The characters of a file, read from its bytes: the text passes turn a
// byte that is no printable ASCII into a blank and keep no comment, so what
// they lose is found here. The quoted texts and comments are followed as
// the passes follow them: a double quote opens a text that runs to the next
// one, "--" outside a text starts a comment that runs to the end of its
// line, and a double quote in a comment opens nothing.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "lint/checks.h"
#include "smi/keywords.h"

namespace telvane::lint {

namespace {

// A quoted text: where its opening quote stands, and its bytes.
struct Text {
  long line;
  long column;
  size_t start;
  size_t end;  // npos: never closed
};

// The lines that lie inside modules, from a header to its END: only there
// do the passes keep what they read, so only there can a byte do harm.
struct ModuleLines {
  std::vector<std::pair<long, long>> ranges;

  bool holds(long line) const {
    for (const auto& r : ranges)
      if (line >= r.first && line <= r.second) return true;
    return false;
  }
};

ModuleLines module_lines(const Checker& c, long last_line) {
  ModuleLines lines;
  const smi::Model& m = c.model();
  for (const smi::Module& mod : m.modules) {
    if (mod.name.token < 0) {
      lines.ranges.emplace_back(1, last_line);
      continue;
    }
    long first = c.file().line_of(mod.name.token);
    long last = mod.end_token >= 0 ? c.file().line_of(mod.end_token) : last_line;
    lines.ranges.emplace_back(first, last);
  }
  if (m.modules.empty()) lines.ranges.emplace_back(1, last_line);
  return lines;
}

bool is_text_byte(unsigned char b) {
  return is_print(b) || is_space(b);
}

// The length of the UTF-8 sequence at `at`, or 1 when it is none.
size_t utf8_length(std::string_view bytes, size_t at) {
  unsigned char b = static_cast<unsigned char>(bytes[at]);
  size_t length = b >= 0xf0 && b < 0xf5 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 && b < 0xe0 ? 2 : 1;
  if (length == 1 || at + length > bytes.size()) return 1;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xc0) != 0x80) return 1;
  return length;
}

// The typographic quotes that a word processor puts for ' and ".
bool is_typographic_quote(std::string_view bytes, size_t at, size_t length) {
  if (length != 3 || static_cast<unsigned char>(bytes[at]) != 0xe2 ||
      static_cast<unsigned char>(bytes[at + 1]) != 0x80)
    return false;
  unsigned char last = static_cast<unsigned char>(bytes[at + 2]);
  return last == 0x98 || last == 0x99 || last == 0x9c || last == 0x9d || last == 0x9e;
}

// "U+201C" for a UTF-8 character, "byte 0x07" for anything else.
std::string describe_character(std::string_view bytes, size_t at, size_t length) {
  char text[32];
  auto b = [&](size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + k]));
  };
  if (length == 1) {
    std::snprintf(text, sizeof text, "byte 0x%02x", b(0));
    return text;
  }
  unsigned code = length == 2   ? ((b(0) & 0x1f) << 6) | (b(1) & 0x3f)
                  : length == 3 ? ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f)
                                : ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) |
                                      ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
  std::snprintf(text, sizeof text, "U+%04X", code);
  return text;
}

// Whether the words of `rest` hold what a definition is made of: a keyword
// of the grammar or "::=".
bool holds_definition_words(std::string_view rest) {
  size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && is_space(static_cast<unsigned char>(rest[at])))
      ++at;
    size_t end = at;
    while (end < rest.size() && !is_space(static_cast<unsigned char>(rest[end])))
      ++end;
    std::string_view word = rest.substr(at, end - at);
    if (word.find("::=") != std::string_view::npos) return true;
    if (!word.empty() && smi::classify(word) != smi::Sym::kWord) return true;
    at = end;
  }
  return false;
}

// Whether a quoted text holds lines that look like the clauses of a
// definition: the sign of a closing quote that is missing before them.
bool holds_definitions(std::string_view text) {
  static constexpr std::string_view kLineStarts[] = {
      "SYNTAX ", "MAX-ACCESS ", "ACCESS ", "STATUS ", "DESCRIPTION", "INDEX ", "::=",
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    size_t first = 0;
    while (first < line.size() && is_space(static_cast<unsigned char>(line[first])))
      ++first;
    line.remove_prefix(first);
    for (std::string_view start : kLineStarts)
      if (line.substr(0, start.size()) == start) return true;
    if (line.find(" OBJECT-TYPE") != std::string_view::npos) return true;
    at = end + 1;
  }
  return false;
}

class CharacterScan {
 public:
  explicit CharacterScan(Checker& c) : c_(c), bytes_(c.file().sources->file(0).bytes) {}

  void run() {
    long last_line = static_cast<long>(c_.file().sources->file(0).line_starts.size());
    lines_ = module_lines(c_, last_line);
    while (at_ < bytes_.size()) {
      skip_plain();
      if (at_ >= bytes_.size()) break;
      unsigned char b = static_cast<unsigned char>(bytes_[at_]);
      if (b == '\n') {
        ++line_;
        line_start_ = ++at_;
        continue;
      }
      if (in_text_)
        in_text();
      else
        in_code();
    }
    if (in_text_) report_open_text();
  }

 private:
  // The bytes that need a look: the line feed, the double quote, outside
  // a text the dash, and every byte that is no printable ASCII or white
  // space. Runs of the others are passed over a table look-up a byte.
  struct Stops {
    bool code[256];
    bool text[256];
    Stops() {
      for (int b = 0; b < 256; ++b) {
        text[b] = b == '\n' || b == '"' || !is_text_byte(static_cast<unsigned char>(b));
        code[b] = text[b] || b == '-';
      }
    }
  };

  void skip_plain() {
    static const Stops kStops;
    const bool* stop = in_text_ ? kStops.text : kStops.code;
    const char* p = bytes_.data() + at_;
    const char* end = bytes_.data() + bytes_.size();
    while (p != end && !stop[static_cast<unsigned char>(*p)])
      ++p;
    at_ = static_cast<size_t>(p - bytes_.data());
  }

  long column() const { return static_cast<long>(at_ - line_start_) + 1; }

  void in_text() {
    unsigned char b = static_cast<unsigned char>(bytes_[at_]);
    if (b == '"') {
      texts_.back().end = at_;
      in_text_ = false;
      ++at_;
      return;
    }
    size_t length = utf8_length(bytes_, at_);
    if (!text_reported_ && lines_.holds(line_)) {
      text_reported_ = true;
      std::string what =
          is_typographic_quote(bytes_, at_, length)
              ? "a typographic quote (" + describe_character(bytes_, at_, length) + ")"
              : describe_character(bytes_, at_, length);
      c_.add_at(Code::kNonAsciiText, line_, column(),
                "quoted text holds " + what + ", which is no printable ASCII character",
                "write the text in ASCII");
    }
    at_ += length;
  }

  void in_code() {
    unsigned char b = static_cast<unsigned char>(bytes_[at_]);
    if (b == '"') {
      texts_.push_back(Text{line_, column(), at_ + 1, std::string_view::npos});
      in_text_ = true;
      text_reported_ = false;
      ++at_;
      return;
    }
    if (b == '-') {
      if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '-')
        comment();
      else
        ++at_;
      return;
    }
    size_t length = utf8_length(bytes_, at_);
    if (lines_.holds(line_)) stray(length);
    at_ += length;
  }

  void stray(size_t length) {
    if (is_typographic_quote(bytes_, at_, length)) {
      if (typographic_line_ == line_) return;
      typographic_line_ = line_;
      c_.add_at(Code::kTypographicQuote, line_, column(),
                "typographic quote " + describe_character(bytes_, at_, length) +
                    " where a quote was meant",
                "write the ASCII double quote '\"'");
      return;
    }
    if (stray_line_ == line_) return;
    stray_line_ = line_;
    c_.add_at(Code::kStrayCharacter, line_, column(),
              "stray " + describe_character(bytes_, at_, length) +
                  " outside any quoted text or comment, read as a blank",
              "remove it or write the ASCII character meant");
  }

  // A comment runs to the end of its line. A second "--" on the line
  // closes it for ASN.1, but not for the passes: definitions after it are
  // dropped.
  void comment() {
    size_t end = bytes_.find('\n', at_);
    if (end == std::string_view::npos) end = bytes_.size();
    size_t close = bytes_.find("--", at_ + 2);
    if (close != std::string_view::npos && close < end && lines_.holds(line_)) {
      std::string_view rest = bytes_.substr(close + 2, end - close - 2);
      size_t first = 0;
      while (first < rest.size() && is_space(static_cast<unsigned char>(rest[first])))
        ++first;
      if (first < rest.size() && rest[first] != '-' && holds_definition_words(rest)) {
        at_ = close + 2 + first;
        c_.add_at(Code::kCommentClosed, line_, column(),
                  "'--' closes the comment before this, but the compiler reads a comment to the "
                  "end of its line and drops what follows",
                  "put it on a line of its own");
      }
    }
    at_ = end;
  }

  void report_open_text() {
    const Text* culprit = &texts_.back();
    for (const Text& t : texts_) {
      size_t end = t.end == std::string_view::npos ? bytes_.size() : t.end;
      if (holds_definitions(bytes_.substr(t.start, end - t.start))) {
        culprit = &t;
        break;
      }
    }
    if (culprit->end == std::string_view::npos)
      c_.add_at(Code::kUnterminatedText, culprit->line, culprit->column,
                "quoted text is never closed", "add the closing '\"'");
    else
      c_.add_at(Code::kUnterminatedText, culprit->line, culprit->column,
                "quoted text runs on over definitions: its closing quote is missing, and the "
                "quotes pair wrongly from here to the end of the file",
                "add the closing '\"'");
    c_.set_open_text_line(culprit->line);
  }

  Checker& c_;
  std::string_view bytes_;
  ModuleLines lines_;
  size_t at_ = 0;
  size_t line_start_ = 0;
  long line_ = 1;
  bool in_text_ = false;
  bool text_reported_ = false;
  long typographic_line_ = 0;
  long stray_line_ = 0;
  std::vector<Text> texts_;
};

}  // namespace

void check_characters(Checker& c) {
  CharacterScan(c).run();
}

}  // namespace telvane::lint
