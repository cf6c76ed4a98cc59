// The module scan: the headers and IMPORTS clauses of a MIB file, read
// through small copies of the text passes' rules.
#include "imports/module_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/reader.h"

namespace telvane::imports {

namespace {

// The first text pass keeps this many characters of a line, and drops a
// line whose text starts at kLastTextIndex or later.
constexpr size_t kLineKeep = 1023;
constexpr size_t kLastTextIndex = 1022;

// Feeds the characters of a source line by line through the rules of the
// text passes and the module-body pass, and collects headers and the
// modules named after FROM inside IMPORTS clauses.
class Scanner {
 public:
  Scanner(std::vector<ScannedModule>& modules, bool first_header_only)
      : modules_(modules), first_header_only_(first_header_only) {}

  // One line of the source without its line feed, cut like the first pass
  // cuts it.
  void take_line(const char* line, size_t size);
  void finish();
  bool done() const { return done_; }

 private:
  // Whole-line comments and quoted texts (passes 1 and 2).
  void quote_stage(int c);
  // Inline comments and non-printing bytes (pass 3).
  void comment_stage(int c);
  // Module bodies and headers (pass 4).
  void body_stage(int c);
  void finish_word();
  // Tokens of a module body as the object pass reads them (pass 5).
  void token_stage(int c);
  void finish_token();
  void take_token(const std::string& token);
  void take_import_word(const std::string& word);

  std::vector<ScannedModule>& modules_;
  bool first_header_only_;
  bool done_ = false;
  // Pass 2: inside a quoted text.
  bool in_quote_ = false;
  // Pass 3: the byte held back, and whether a "--" comment runs.
  int held_ = ' ';
  bool in_comment_ = false;
  // Pass 4: inside a module; skipping a brace block outside one; the word
  // in hand and the four newest words.
  bool inside_ = false;
  bool in_brace_block_ = false;
  bool restart_word_ = false;
  std::string word_;
  std::array<std::string, 4> history_;
  // Pass 5 and the IMPORTS clause.
  std::string token_;
  bool in_imports_ = false;
  bool expect_module_ = false;
};

void Scanner::take_line(const char* line, size_t size) {
  size_t i = 0;
  while (i < size && is_space(static_cast<unsigned char>(line[i])))
    ++i;
  // A line that starts with "--" is a comment, except inside a quoted text.
  bool drop = i == size || i >= kLastTextIndex ||
              (!in_quote_ && line[i] == '-' && i + 1 < size && line[i + 1] == '-');
  if (!drop)
    for (; i < size && !done_; ++i)
      quote_stage(static_cast<unsigned char>(line[i]));
  if (!done_) quote_stage('\n');
}

void Scanner::quote_stage(int c) {
  if (in_quote_) {
    if (c == '"')
      in_quote_ = false;
    else if (c == '\n')
      comment_stage(c);
    return;
  }
  if (c != '"') {
    comment_stage(c);
    return;
  }
  in_quote_ = true;
  for (char q : {'"', ' ', '"', ' '})
    comment_stage(q);
}

void Scanner::comment_stage(int c) {
  if (in_comment_) {
    if (c != '\n') return;
    in_comment_ = false;
    held_ = '\n';
    return;
  }
  if (!is_print(c) && !is_space(c)) {
    body_stage(held_);
    held_ = ' ';
  } else if (c == '-' && held_ == '-') {
    in_comment_ = true;
  } else {
    body_stage(held_);
    held_ = c;
  }
}

void Scanner::body_stage(int c) {
  if (done_) return;
  // Inside a module every byte reaches the token stream.
  if (inside_) token_stage(c);
  if (in_brace_block_) {
    if (c == '}') {
      in_brace_block_ = false;
      restart_word_ = true;
    }
    return;
  }
  if (!inside_ && c == '{') {
    in_brace_block_ = true;
    return;
  }
  if (!is_space(c)) {
    // After a brace block the word buffer is reused from its start.
    if (restart_word_) word_.clear();
    restart_word_ = false;
    if (word_.size() < kTextMax) word_.push_back(static_cast<char>(c));
    return;
  }
  restart_word_ = false;
  if (!word_.empty()) finish_word();
}

void Scanner::finish_word() {
  for (size_t i = history_.size() - 1; i > 0; --i)
    history_[i] = std::move(history_[i - 1]);
  history_[0] = std::move(word_);
  word_.clear();
  if (history_[0] == "BEGIN" && history_[1] == "::=" && history_[2] == "DEFINITIONS") {
    modules_.push_back(ScannedModule{history_[3], {}});
    inside_ = true;
    token_.clear();
    in_imports_ = expect_module_ = false;
    if (first_header_only_) done_ = true;
  } else if (history_[0] == "END") {
    inside_ = false;
    token_.clear();
    in_imports_ = expect_module_ = false;
  }
}

void Scanner::token_stage(int c) {
  switch (c) {
    case '(':
    case ')':
    case ',':
    case '{':
    case '}':
      finish_token();
      take_token(std::string(1, static_cast<char>(c)));
      return;
    default:
      if (is_space(c)) {
        finish_token();
      } else if (token_.size() < kTextMax) {
        token_.push_back(static_cast<char>(c));
      }
  }
}

void Scanner::finish_token() {
  if (token_.empty()) return;
  std::string token;
  token.swap(token_);
  take_token(token);
}

// The clause reader of the object pass takes commas as separators and ";"
// as a word of its own, also where it stands inside a token.
void Scanner::take_token(const std::string& token) {
  if (!in_imports_) {
    in_imports_ = token == "IMPORTS";
    expect_module_ = false;
    return;
  }
  size_t start = 0;
  while (start <= token.size() && in_imports_) {
    size_t end = token.find(';', start);
    std::string word = token.substr(start, end == std::string::npos ? end : end - start);
    if (!word.empty() && word != ",") take_import_word(word);
    if (end == std::string::npos) break;
    in_imports_ = false;
    start = end + 1;
  }
}

void Scanner::take_import_word(const std::string& word) {
  if (expect_module_) {
    expect_module_ = false;
    std::vector<std::string>& imports = modules_.back().imports;
    if (std::find(imports.begin(), imports.end(), word) == imports.end()) imports.push_back(word);
  } else if (word == "FROM") {
    expect_module_ = true;
  }
}

void Scanner::finish() {
  if (done_) return;
  body_stage(held_);
  body_stage('\n');
}

// Reads the next line into `line` (at most kLineKeep characters kept, the
// text ending at a NUL byte as in the first pass). False at the end of
// input, after the last line. `nul` tells whether the line held a NUL.
bool read_line(Reader& in, std::string& line, bool& nul) {
  line.clear();
  bool ended = in.take_until('\n', [&line](const char* text, size_t size) {
    size_t room = kLineKeep - std::min(line.size(), kLineKeep);
    line.append(text, std::min(size, room));
  });
  size_t cut = line.find('\0');
  nul = cut != std::string::npos;
  if (nul) line.resize(cut);
  if (ended) in.get();
  return ended;
}

// Runs the scanner over the file; `limit` bounds the bytes read (0: none)
// and `stop_at_nul` gives up on a file that holds a NUL byte.
bool scan_file(const std::string& path, Scanner& scanner, long limit, bool stop_at_nul) {
  Reader in;
  if (!in.open(path)) return false;
  in.set_on_error(OnError::kReport);
  std::string line;
  bool more;
  do {
    bool nul;
    more = read_line(in, line, nul);
    if (nul && stop_at_nul) return false;
    scanner.take_line(line.data(), line.size());
    if (limit > 0 && in.tell() >= limit) break;
  } while (more && !scanner.done());
  if (in.failed()) return false;
  scanner.finish();
  return true;
}

}  // namespace

bool scan_modules(const std::string& path, std::vector<ScannedModule>& modules) {
  modules.clear();
  Scanner scanner(modules, false);
  return scan_file(path, scanner, 0, false);
}

std::string first_module_name(const std::string& path) {
  std::vector<ScannedModule> modules;
  Scanner scanner(modules, true);
  if (!scan_file(path, scanner, kHeaderSearchLimit, true) || modules.empty()) return "";
  return modules.front().name;
}

}  // namespace telvane::imports
