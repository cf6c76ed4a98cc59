// The module scan: the headers and IMPORTS clauses of a MIB file, read
// through the rules of the text passes, fused into one pass over each line
// (the scan reads every file that the compilation then compiles, so it must
// cost little beside it).
#include "imports/module_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/reader.h"
#include "normalise/passes.h"

namespace telvane::imports {

namespace {

using normalise::kLastTextIndex;
using normalise::kLineKeep;

// What a header search reads of a file at a time.
constexpr size_t kHeaderSearchBlock = 4096;

// A word of the module-body pass keeps this many characters.
constexpr size_t kWordKeep = kTextMax;

bool is_word(const char* word, size_t size, const char* keyword) {
  size_t length = std::strlen(keyword);
  return size == length && std::memcmp(word, keyword, length) == 0;
}

// Bytes that the token spacing pass sets apart as tokens of their own.
constexpr bool is_token_mark(char c) {
  return c == '(' || c == ')' || c == ',' || c == '{' || c == '}';
}

// Bytes that only ever add to the word in hand: printing, not white space,
// and none of the bytes that begin a quoted text, a comment or a brace
// block.
constexpr ByteSet kPlainBytes = make_byte_set([](int c) {
  return is_print(c) && !is_space(c) && c != '"' && c != '-' && c != '{' && c != '}';
});

constexpr std::string_view kImports = "IMPORTS";

// Takes the lines of a source one by one, as the first pass does, and
// follows what the later passes make of them: quoted texts (pass 2) and
// "--" comments (pass 3) vanish, a brace block outside a module is passed
// over, words make module headers and END (pass 4), and inside a module the
// tokens of IMPORTS clauses name the modules imported from (passes 5 and 7).
class Scanner {
 public:
  Scanner(std::vector<ScannedModule>& modules, bool first_header_only)
      : modules_(modules), first_header_only_(first_header_only) {}

  // One line without its line feed, at most kLineKeep characters, ending at
  // the first NUL byte as the first pass's line does.
  void take_line(const char* line, size_t size);
  void finish() { end_word(); }
  bool done() const { return done_; }

 private:
  void take_text(const char* p, const char* end);
  void add_chars(const char* text, size_t size);
  void end_word();
  void take_word(const char* word, size_t size);
  void take_body_word(const char* word, size_t size);
  void take_import_token(const char* token, size_t size);

  std::vector<ScannedModule>& modules_;
  bool first_header_only_;
  bool done_ = false;
  bool in_quote_ = false;
  bool in_brace_block_ = false;  // a '{' outside a module, up to its '}'
  bool restart_word_ = false;    // after that '}', a word starts over
  bool inside_ = false;          // in a module body
  // The word in hand, and the word before it, in two buffers that change
  // places from word to word.
  char buffers_[2][kWordKeep];
  char* word_ = buffers_[0];
  size_t word_size_ = 0;
  char* previous_ = buffers_[1];
  size_t previous_size_ = 0;
  // How much of "NAME DEFINITIONS ::= BEGIN" the last words were: 1 after
  // DEFINITIONS (NAME is kept), 2 after "::=".
  int header_state_ = 0;
  std::string header_name_;
  bool in_imports_ = false;
  bool expect_module_ = false;
};

void Scanner::take_line(const char* line, size_t size) {
  size_t i = 0;
  while (i < size && is_space(static_cast<unsigned char>(line[i])))
    ++i;
  // A line that starts with "--" is a comment, except inside a quoted text.
  bool dropped = i == size || i >= kLastTextIndex ||
                 (!in_quote_ && line[i] == '-' && i + 1 < size && line[i + 1] == '-');
  if (!dropped) take_text(line + i, line + size);
  // The line feed stays in every pass and ends the word in hand.
  end_word();
}

void Scanner::take_text(const char* p, const char* end) {
  bool comment = false;
  while (p < end && !done_) {
    if (in_quote_ || comment) {
      // Only a double quote counts: it closes the text, or opens one inside
      // a comment (quotes go before comments).
      const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
      if (quote == nullptr) return;
      in_quote_ = !in_quote_;
      p = quote + 1;
      continue;
    }
    const char* run = p;
    while (p < end && kPlainBytes[static_cast<unsigned char>(*p)])
      ++p;
    if (p != run && !in_brace_block_) add_chars(run, static_cast<size_t>(p - run));
    if (p == end) return;
    char c = *p++;
    if (c == '"') {
      // A quoted text becomes a pair of quote marks: the first ends the
      // word in hand, the second is a word of its own.
      in_quote_ = true;
      if (in_brace_block_) continue;
      add_chars("\"", 1);
      end_word();
      add_chars("\"", 1);
      end_word();
    } else if (c == '-' && p < end && *p == '-') {
      comment = true;
      ++p;
    } else if (in_brace_block_) {
      if (c == '}') {
        in_brace_block_ = false;
        restart_word_ = true;
      }
    } else if (c == '{' && !inside_) {
      in_brace_block_ = true;
    } else if (c == '{' || c == '}' || c == '-') {
      add_chars(p - 1, 1);
    } else {
      end_word();  // white space, and what the third pass makes a blank
    }
  }
}

void Scanner::add_chars(const char* text, size_t size) {
  if (restart_word_) word_size_ = 0;
  restart_word_ = false;
  size_t take = std::min(size, kWordKeep - word_size_);
  copy_bytes(word_ + word_size_, text, take);
  word_size_ += take;
}

void Scanner::end_word() {
  restart_word_ = false;
  if (word_size_ == 0) return;
  take_word(word_, word_size_);
  // The word becomes the previous one; its buffer takes the next word.
  std::swap(word_, previous_);
  previous_size_ = word_size_;
  word_size_ = 0;
}

void Scanner::take_word(const char* word, size_t size) {
  bool was_inside = inside_;
  if (header_state_ == 2 && is_word(word, size, "BEGIN")) {
    modules_.push_back(ScannedModule{header_name_, {}});
    inside_ = true;
    in_imports_ = expect_module_ = false;
    header_state_ = 0;
    if (first_header_only_) done_ = true;
    return;
  }
  if (header_state_ == 1 && is_word(word, size, "::=")) {
    header_state_ = 2;
  } else if (is_word(word, size, "DEFINITIONS")) {
    header_state_ = 1;
    header_name_.assign(previous_, previous_size_);
  } else {
    header_state_ = 0;
  }
  if (was_inside) take_body_word(word, size);
  if (is_word(word, size, "END")) inside_ = false;
}

// A word of a module body: the tokens it holds (the token spacing pass sets
// parentheses, braces and commas apart) as the object pass reads them. Out
// of a clause only the token IMPORTS matters, and a word without a capital
// I cannot hold it.
void Scanner::take_body_word(const char* word, size_t size) {
  if (!in_imports_) {
    if (size < kImports.size() || std::memchr(word, 'I', size) == nullptr) return;
    if (size == kImports.size()) {
      in_imports_ = is_word(word, size, "IMPORTS");
      return;
    }
  }
  const char* end = word + size;
  const char* start = word;
  for (const char* p = word; p <= end; ++p) {
    if (p != end && !is_token_mark(*p) && !(in_imports_ && *p == ';')) continue;
    if (p != start) take_import_token(start, static_cast<size_t>(p - start));
    if (p != end && *p != ',') take_import_token(p, 1);
    start = p + 1;
  }
}

// The clause reader takes commas as separators and ";" as its end.
void Scanner::take_import_token(const char* token, size_t size) {
  if (!in_imports_) {
    in_imports_ = is_word(token, size, "IMPORTS");
    return;
  }
  if (is_word(token, size, ";")) {
    in_imports_ = expect_module_ = false;
  } else if (expect_module_) {
    expect_module_ = false;
    std::vector<std::string>& imports = modules_.back().imports;
    std::string module(token, size);
    if (std::find(imports.begin(), imports.end(), module) == imports.end())
      imports.push_back(std::move(module));
  } else if (is_word(token, size, "FROM")) {
    expect_module_ = true;
  }
}

// Reads the next line into `line` (its first kLineKeep characters; the
// size is where a NUL byte ends the text, as in the first pass). False at
// the end of input, after the last line. `nul` tells whether the line held
// a NUL byte.
bool read_line(Reader& in, char* line, size_t& size, bool& nul) {
  size_t kept = 0;
  bool ended = in.take_until('\n', [line, &kept](const char* text, size_t n) {
    size_t take = std::min(n, kLineKeep - kept);
    copy_bytes(line + kept, text, take);
    kept += take;
  });
  const char* cut = static_cast<const char*>(std::memchr(line, '\0', kept));
  nul = cut != nullptr;
  size = nul ? static_cast<size_t>(cut - line) : kept;
  if (ended) in.get();
  return ended;
}

// Runs the scanner over the file; `limit` bounds the bytes read (0: none)
// and `stop_at_nul` gives up on a file that holds a NUL byte.
bool scan_file(const std::string& path, Scanner& scanner, long limit, bool stop_at_nul) {
  Reader in;
  if (!in.open(path)) return false;
  in.set_on_error(OnError::kReport);
  // A header search reads a small block at a time: a header mostly stands
  // in the first lines, and the rest of the file is not needed.
  if (limit > 0) in.set_read_size(kHeaderSearchBlock);
  char line[kLineKeep];
  bool more;
  do {
    size_t size;
    bool nul;
    more = read_line(in, line, size, nul);
    if (nul && stop_at_nul) return false;
    scanner.take_line(line, size);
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
