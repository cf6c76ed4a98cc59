// The module scan: the headers, dates and IMPORTS clauses of a MIB file,
// read through the rules of the text passes, fused into one pass over each
// line (the scan reads every file that the compilation then compiles, and
// every file of a folder whose index is made, so it must cost little
// beside them).
#include "imports/module_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/reader.h"
#include "imports/clause_tracker.h"
#include "imports/revision_date.h"

namespace telvane::imports {

namespace {

// What a search for the first header reads of a file at a time.
constexpr size_t kHeaderSearchBlock = 4096;

// A word of the module-body pass keeps this many characters.
constexpr size_t kWordKeep = kTextMax;

// The most of a LAST-UPDATED text that is kept: more is no date.
constexpr size_t kDateKeep = kLongDateSize + 1;

// Bytes that only ever add to the word in hand: printing, not white space,
// and none of the bytes that begin a quoted text, a comment or a brace
// block.
constexpr ByteSet kPlainBytes = make_byte_set([](int c) {
  return is_print(c) && !is_space(c) && c != '"' && c != '-' && c != '{' && c != '}';
});

// Bytes that only end the word in hand: white space, and the bytes that
// the third pass makes blanks.
constexpr ByteSet kEndsWord = make_byte_set([](int c) { return !is_print(c) || is_space(c); });

// The first bytes of the words that the header test and the date act on:
// BEGIN, "::=", DEFINITIONS, END, MODULE-IDENTITY and LAST-UPDATED.
constexpr ByteSet kKeywordStart = make_byte_set(
    [](int c) { return c == 'B' || c == ':' || c == 'D' || c == 'E' || c == 'M' || c == 'L'; });

// Where the scan stands in the MODULE-IDENTITY of the module in hand.
enum class DateState {
  kNoIdentity,        // no MODULE-IDENTITY yet
  kInIdentity,        // after MODULE-IDENTITY
  kAfterLastUpdated,  // after its LAST-UPDATED: the date's quote comes next
  kInDate,            // inside the quoted date
  kDone,              // the date was read, or is not there
};

// Takes the lines of a source piece by piece, as the first pass does, and
// follows what the later passes make of them: quoted texts (pass 2) and
// "--" comments (passes 2 and 3) vanish, a brace block outside a module is
// passed over, words make module headers and END (pass 4), and the text of
// the module bodies, with the headers as pass 4 writes them, goes to the
// clause tracker, which follows the object pass (with the token spacing of
// pass 5) to the IMPORTS clauses: the modules imported from and what comes
// from each. The date of each module is read from the quoted text after
// the LAST-UPDATED of its MODULE-IDENTITY. A file without any header is
// read as pass 4 leaves it then: one body, all of it (whole_body).
class Scanner {
 public:
  Scanner(std::vector<ScannedModule>& modules, bool whole_body)
      : modules_(modules), whole_body_(whole_body) {
    if (whole_body) start_module("");
  }

  // A piece of a line; the line feed is not part of it.
  void take_piece(const char* text, size_t size);
  // The line feed.
  void end_line();
  void finish() {
    end_word(true);
    end_body_word();
    clauses_.finish();
  }

 private:
  void take_text(const char* p, const char* end);
  void take_quoted(const char*& p, const char* end);
  void add_chars(const char* text, size_t size);
  void add_dash();
  void end_word(bool at_line_end);
  void take_word(std::string_view word, bool at_line_end);
  void start_module(std::string_view name);
  void write_header(std::string_view name);
  void end_body_word();
  void take_date_word(std::string_view word);
  void end_date();

  std::vector<ScannedModule>& modules_;
  bool whole_body_;
  bool in_quote_ = false;
  // The rest of the line is no text: "--" began a comment outside a quoted
  // text (a quote inside it opens nothing), or a NUL byte ended the line
  // as it ends a line of the first pass.
  bool rest_of_line_gone_ = false;
  bool pending_dash_ = false;    // a '-' at the end of a piece, maybe the first of "--"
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
  // The word in hand of the bodies as pass 4 writes them: the pass keeps
  // every byte of a body, and a header that it writes inside a body can
  // join the words before and after it.
  std::string body_word_;
  ClauseTracker clauses_;
  DateState date_state_ = DateState::kNoIdentity;
  std::string date_;
};

void Scanner::take_piece(const char* text, size_t size) {
  if (rest_of_line_gone_) return;
  const char* nul = static_cast<const char*>(std::memchr(text, '\0', size));
  take_text(text, nul != nullptr ? nul : text + size);
  if (nul != nullptr) rest_of_line_gone_ = true;
}

void Scanner::end_line() {
  // A dash before a NUL byte is text; one before "-" began a comment and
  // is no longer pending.
  if (pending_dash_) add_dash();
  pending_dash_ = false;
  rest_of_line_gone_ = false;
  // A date does not run over a line.
  if (in_quote_ && date_state_ == DateState::kInDate) date_.push_back('\n');
  // The line feed stays in every pass and ends the word in hand.
  end_word(true);
  end_body_word();
}

// Leading white space, which the first pass drops, ends no more than the
// word that the line feed has ended already; so a line is text from its
// start, and a line that starts with "--" outside a quoted text is a
// comment like any other "--".
void Scanner::take_text(const char* p, const char* end) {
  while (p < end) {
    if (in_quote_) {
      take_quoted(p, end);
      continue;
    }
    if (pending_dash_) {
      pending_dash_ = false;
      if (*p == '-') {
        rest_of_line_gone_ = true;
        return;
      }
      add_dash();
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
      end_word(false);
      add_chars("\"", 1);
      end_word(false);
    } else if (c == '-') {
      if (p == end) {
        pending_dash_ = true;
      } else if (*p == '-') {
        rest_of_line_gone_ = true;
        return;
      } else {
        add_dash();
      }
    } else if (in_brace_block_) {
      if (c == '}') {
        in_brace_block_ = false;
        restart_word_ = true;
      }
    } else if (c == '{' && !inside_) {
      in_brace_block_ = true;
    } else if (c == '{' || c == '}') {
      add_chars(p - 1, 1);
    } else {
      // White space, and what the third pass makes a blank: the run of them
      // (the indentation of a line, mostly) ends the word in hand once. The
      // byte that ends a word goes out with it; in a body, the rest of the
      // run ends a word that a header written there left in hand.
      bool had_word = word_size_ != 0;
      end_word(false);
      const char* run_end = kEndsWord.end_of_run(p, end);
      if (!had_word || run_end != p) end_body_word();
      p = run_end;
    }
  }
}

// Inside a quoted text only a double quote counts: it closes the text.
void Scanner::take_quoted(const char*& p, const char* end) {
  const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
  const char* stop = quote != nullptr ? quote : end;
  if (date_state_ == DateState::kInDate) {
    size_t room = date_.size() < kDateKeep ? kDateKeep - date_.size() : 0;
    date_.append(p, std::min(static_cast<size_t>(stop - p), room));
  }
  p = stop;
  if (quote == nullptr) return;
  in_quote_ = false;
  ++p;
  if (date_state_ == DateState::kInDate) end_date();
}

void Scanner::add_chars(const char* text, size_t size) {
  if (restart_word_) word_size_ = 0;
  restart_word_ = false;
  size_t take = std::min(size, kWordKeep - word_size_);
  copy_bytes(word_ + word_size_, text, take);
  word_size_ += take;
  // A body is written whole, however long its words.
  if (inside_) body_word_.append(text, size);
}

void Scanner::add_dash() {
  if (!in_brace_block_) add_chars("-", 1);
}

void Scanner::end_word(bool at_line_end) {
  restart_word_ = false;
  if (word_size_ == 0) return;
  take_word(std::string_view(word_, word_size_), at_line_end);
  // The word becomes the previous one; its buffer takes the next word.
  std::swap(word_, previous_);
  previous_size_ = word_size_;
  word_size_ = 0;
}

// The header test of the module-body pass, on the newest words: "NAME
// DEFINITIONS ::= BEGIN", also with "::=" glued to DEFINITIONS, to BEGIN
// or to both. `at_line_end`: the word ended at a line feed, which pass 4
// writes after a header, where it writes any other white space before.
void Scanner::take_word(std::string_view word, bool at_line_end) {
  bool was_inside = inside_;
  // Most words are none of the keywords, which begin with one of a few
  // bytes: those words end a header and are passed over, unless a date
  // takes every word.
  if (!kKeywordStart[static_cast<unsigned char>(word[0])] &&
      date_state_ != DateState::kAfterLastUpdated) {
    header_state_ = 0;
    if (was_inside) end_body_word();
    return;
  }
  if (!whole_body_) {
    std::string_view name;
    bool header = false;
    if ((header_state_ == 2 && word == "BEGIN") || (header_state_ == 1 && word == "::=BEGIN")) {
      header = true;
      name = header_name_;
    } else if (word == "DEFINITIONS::=BEGIN") {
      header = true;
      name = std::string_view(previous_, previous_size_);
    }
    if (header) {
      if (was_inside && !at_line_end) end_body_word();
      std::string module(name);
      start_module(module);
      write_header(module);
      if (!was_inside || at_line_end) end_body_word();
      return;
    }
    if (header_state_ == 1 && word == "::=") {
      header_state_ = 2;
    } else if (word == "DEFINITIONS" || word == "DEFINITIONS::=") {
      header_state_ = word == "DEFINITIONS" ? 1 : 2;
      header_name_.assign(previous_, previous_size_);
    } else {
      header_state_ = 0;
    }
  }
  if (was_inside && date_state_ != DateState::kDone) take_date_word(word);
  if (word == "END" && !whole_body_) inside_ = false;
  if (was_inside) end_body_word();
}

void Scanner::start_module(std::string_view name) {
  modules_.push_back(ScannedModule{std::string(name), "", {}});
  clauses_.set_target(&modules_.back().imports);
  inside_ = true;
  header_state_ = 0;
  date_state_ = DateState::kNoIdentity;
}

// Pass 4 writes a header where it finds one: "NAME DEFINITIONS ::= BEGIN"
// and nothing between it and the text around it, so NAME joins a word in
// hand and the next text of the body joins BEGIN.
void Scanner::write_header(std::string_view name) {
  body_word_.append(name);
  end_body_word();
  clauses_.take_word("DEFINITIONS");
  clauses_.take_word("::=");
  body_word_.assign("BEGIN");
}

void Scanner::end_body_word() {
  if (body_word_.empty()) return;
  clauses_.take_word(body_word_);
  body_word_.clear();
}

// MODULE-IDENTITY, its LAST-UPDATED and the quoted text after it. A quote
// glued to LAST-UPDATED ends the word with it.
void Scanner::take_date_word(std::string_view word) {
  switch (date_state_) {
    case DateState::kNoIdentity:
      if (word == "MODULE-IDENTITY") date_state_ = DateState::kInIdentity;
      break;
    case DateState::kInIdentity:
      if (word == "LAST-UPDATED" || word == "LAST-UPDATED\"")
        date_state_ = DateState::kAfterLastUpdated;
      break;
    case DateState::kAfterLastUpdated:
      if (word == "\"") {
        date_state_ = DateState::kInDate;
        date_.clear();
      } else {
        date_state_ = DateState::kDone;
      }
      break;
    case DateState::kInDate:  // the second mark of the quote pair
    case DateState::kDone:
      break;
  }
}

void Scanner::end_date() {
  date_state_ = DateState::kDone;
  if (!modules_.empty() && is_readable_date(date_)) modules_.back().last_updated = date_;
}

// How a file is read.
struct ScanRule {
  // Give up on a file whose first header does not come within this many
  // bytes; 0: read the whole file whatever it holds.
  long header_limit;
  // Give up on a file that holds a NUL byte up to the line of its first
  // header.
  bool stop_at_nul;
  // Read the file as one module body, without a name: what the passes do
  // with a file that holds no header.
  bool whole_body;
};

// Runs the scanner over the file by the rule; false when it cannot be read
// or the rule gives it up.
bool scan_file(const std::string& path, std::vector<ScannedModule>& modules, const ScanRule& rule) {
  modules.clear();
  Reader in;
  if (!in.open(path)) return false;
  in.set_on_error(OnError::kReport);
  in.skip_line_count();  // the scan names no line
  // A header search reads a small block at a time: a file that is no MIB
  // is given up after its first lines.
  if (rule.header_limit > 0) in.set_read_size(kHeaderSearchBlock);
  Scanner scanner(modules, rule.whole_body);
  bool more;
  do {
    bool before_header = modules.empty();
    bool nul = false;
    more = in.take_until('\n', [&](const char* text, size_t size) {
      if (rule.stop_at_nul && before_header && std::memchr(text, '\0', size) != nullptr) nul = true;
      scanner.take_piece(text, size);
    });
    if (nul) return false;
    if (more) in.get();
    scanner.end_line();
    if (rule.header_limit > 0 && modules.empty() && in.tell() >= rule.header_limit) return false;
    // The first header found, the rest of the file is read in full blocks.
    if (rule.header_limit > 0 && before_header && !modules.empty())
      in.set_read_size(Reader::kBufferSize);
  } while (more);
  if (in.failed()) return false;
  scanner.finish();
  return true;
}

}  // namespace

bool brings_type(const ImportGroup& group) {
  for (const std::string& name : group.names)
    if (name[0] >= 'A' && name[0] <= 'Z') return true;
  return false;
}

bool scan_modules(const std::string& path, std::vector<ScannedModule>& modules) {
  if (!scan_file(path, modules, ScanRule{0, false, false})) return false;
  return !modules.empty() || scan_file(path, modules, ScanRule{0, false, true});
}

std::vector<ScannedModule> scan_listed_file(const std::string& path) {
  std::vector<ScannedModule> modules;
  if (!scan_file(path, modules, ScanRule{kHeaderSearchLimit, true, false})) modules.clear();
  return modules;
}

}  // namespace telvane::imports
