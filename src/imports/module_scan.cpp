// The module scan: the headers, dates and IMPORTS clauses of a MIB file,
// read through the rules of the text passes, fused into one pass over the
// text as far as it can change what is found (the scan reads every file
// that the compilation then compiles, and every file of a folder whose
// index is made, so it must cost little beside them).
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

// What each byte of a source is to the scan. The order matters: the kinds
// up to kCutWord add to the word in hand.
enum ByteKind : unsigned char {
  kWord,      // a printing byte that only adds to the word in hand
  kCutWord,   // one where the token spacing pass may cut the word: ( ) , :
  kBlank,     // white space but the line feed, and what pass 3 makes a blank
  kLineFeed,  //
  kQuote,     // begins a quoted text
  kDash,      // two of them begin a comment
  kBrace,     // passes over a block outside a module; a cut word byte inside one
  kNul,       // ends the text of its line (pass 1)
};

// A dash that the end of a piece held back, once it shows itself a word's.
constexpr char kDashText[] = "-";
// A line feed read alone.
constexpr char kLineFeedText[] = "\n";

struct ByteKinds {
  unsigned char of[256];
  constexpr unsigned char operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};

constexpr ByteKinds kKinds = [] {
  ByteKinds kinds{};
  for (int c = 0; c < 256; ++c) {
    unsigned char kind = kBlank;
    if (c == '\n')
      kind = kLineFeed;
    else if (c == '\0')
      kind = kNul;
    else if (c == '"')
      kind = kQuote;
    else if (c == '-')
      kind = kDash;
    else if (c == '{' || c == '}')
      kind = kBrace;
    else if (c == '(' || c == ')' || c == ',' || c == ':')
      kind = kCutWord;
    else if (is_print(c) && !is_space(c))
      kind = kWord;
    kinds.of[c] = kind;
  }
  return kinds;
}();

// The bytes that do not add to the word in hand (white space, the bytes
// that pass 3 makes blanks, and the first bytes of a quoted text, a comment
// and a brace block), and the word bytes at which the token spacing pass
// may cut a word (not the braces, which are no word bytes here).
constexpr ByteClass kNotWordClass = ByteClass().range(0x7f, ' ').bytes("\"-{}");
constexpr ByteClass kCutClass = ByteClass().bytes("(),:");

// The end of the run of word bytes at `p` (`end` at the most); `cut` is set
// when the run holds a byte where the token spacing pass may cut it.
// Sixteen bytes a step where the machine can: most words fit one.
inline const char* end_of_word_run(const char* p, const char* end, bool& cut) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    unsigned stops = kNotWordClass.mask16(p);
    unsigned cuts = kCutClass.mask16(p);
    if (stops != 0) {
      unsigned before = (1u << __builtin_ctz(stops)) - 1;
      cut |= (cuts & before) != 0;
      return p + __builtin_ctz(stops);
    }
    cut |= cuts != 0;
  }
#endif
  for (; p != end; ++p) {
    unsigned char kind = kKinds[*p];
    if (kind > kCutWord) break;
    cut |= kind == kCutWord;
  }
  return p;
}

// Where a quoted text ends (its closing mark), or where the rest of its
// line is lost (a NUL byte, pass 1); with the line feed, for a date, which
// does not run over a line.
constexpr ByteSet kQuoteStops = make_byte_set_until(ByteClass().byte('"').byte(0));
constexpr ByteSet kDateStops = make_byte_set_until(ByteClass().byte('"').byte(0).byte('\n'));

// What ends a block outside a module, or is read as it is read anywhere:
// a quoted text, a comment, a lost rest of a line, a line feed.
constexpr ByteSet kBlockStops = make_byte_set_until(ByteClass().bytes("}\"-\n").byte(0));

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

// A word of the source: where it lies in the text handed over, or, once
// the end of what was handed over cut it, in its own characters.
class ScanWord {
 public:
  std::string_view view() const { return view_; }
  bool empty() const { return view_.empty(); }
  // Adds the bytes [from, to), which follow the word in the source.
  void add(const char* from, const char* to) {
    if (view_.empty()) {
      view_ = std::string_view(from, static_cast<size_t>(to - from));
    } else if (view_.data() + view_.size() == from) {
      view_ = std::string_view(view_.data(), view_.size() + static_cast<size_t>(to - from));
    } else {
      own();
      chars_.append(from, static_cast<size_t>(to - from));
      view_ = chars_;
    }
  }
  void add(std::string_view text) { add(text.data(), text.data() + text.size()); }
  void clear() { view_ = std::string_view(); }
  // Makes the word its own, so that the text it lay in may go.
  void own() {
    if (view_.data() == chars_.data() || view_.empty()) return;
    chars_.assign(view_.data(), view_.size());
    view_ = chars_;
  }

 private:
  std::string_view view_;
  std::string chars_;
};

// Takes the text of a source in the pieces that it comes in, and follows
// what the passes make of it: pass 1 drops the rest of a line after a NUL
// byte, quoted texts (pass 2) and "--" comments (passes 2 and 3) vanish,
// a brace block outside a module is passed over, words make module
// headers and END (pass 4), and the text of the module bodies, with the
// headers as pass 4 writes them, goes to the clause tracker, which follows
// the object pass (with the token spacing of pass 5) to the IMPORTS
// clauses: the modules imported from and what comes from each. The date
// of each module is read from the quoted text after the LAST-UPDATED of
// its MODULE-IDENTITY. A file without any header is read as pass 4 leaves
// it then: one body, all of it (whole_body).
//
// A word is looked at where it lies in the text handed over, and copied
// only when the end of a piece cuts it.
class Scanner {
 public:
  Scanner(std::vector<ScannedModule>& modules, bool whole_body)
      : modules_(modules), whole_body_(whole_body) {
    if (whole_body) start_module("");
  }

  // The next piece of the source, [p, end): any number of bytes.
  void take(const char* p, const char* end);
  // The end of the source, which ends its last line.
  void finish();
  // At the end of a line: whether what is found can change from here on
  // only where the text holds BEGIN (a header), IMPORTS (a clause),
  // MODULE-IDENTITY or LAST-UPDATED (a date).
  bool waits_for_keywords() const {
    return !clauses_.in_clause_or_value() && date_state_ != DateState::kAfterLastUpdated;
  }

 private:
  const char* take_quoted(const char* p, const char* end);
  const char* take_block(const char* p, const char* end);
  const char* take_text(const char* p, const char* end);
  void end_line();
  void add_to_word(const char* from, const char* to);
  void end_word(bool at_line_end);
  void take_word(std::string_view word, bool at_line_end);
  void start_module(std::string_view name);
  void write_header(std::string_view name);
  void give_body_word(std::string_view word);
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
  // The word in hand, whole, and whether the token spacing pass may cut it;
  // and the word before it, as pass 4 keeps it: two words that change
  // places from word to word.
  ScanWord words_[2];
  int in_hand_ = 0;
  bool word_cut_ = false;
  ScanWord& word() { return words_[in_hand_]; }
  ScanWord& previous() { return words_[in_hand_ ^ 1]; }
  // How much of "NAME DEFINITIONS ::= BEGIN" the last words were: 1 after
  // DEFINITIONS (NAME is kept), 2 after "::=".
  int header_state_ = 0;
  std::string header_name_;
  // What a header that pass 4 writes inside a body leaves in hand of the
  // body's text: the text beside it joins it.
  std::string body_word_;
  ClauseTracker clauses_;
  DateState date_state_ = DateState::kNoIdentity;
  std::string date_;
};

void Scanner::take(const char* p, const char* end) {
  if (p != end && pending_dash_) {
    pending_dash_ = false;
    if (*p == '-') {
      rest_of_line_gone_ = true;
      ++p;
    } else if (!in_brace_block_) {
      add_to_word(kDashText, kDashText + 1);
    }
  }
  while (p != end) {
    if (rest_of_line_gone_) {
      const char* feed =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (feed == nullptr) break;
      p = feed + 1;
      end_line();
    } else if (in_quote_) {
      p = take_quoted(p, end);
    } else if (in_brace_block_) {
      p = take_block(p, end);
    } else {
      p = take_text(p, end);
    }
  }
  // The next piece lies elsewhere: what lies here is copied.
  words_[0].own();
  words_[1].own();
}

void Scanner::finish() {
  if (pending_dash_ && !in_brace_block_) {
    add_to_word(kDashText, kDashText + 1);
  }
  pending_dash_ = false;
  end_line();
  clauses_.finish();
}

// Leading white space, which the first pass drops, ends no more than the
// word that the line feed has ended already; so a line is text from its
// start, and a line that starts with "--" outside a quoted text is a
// comment like any other "--". Inside a brace block outside a module, pass
// 4 reads on to the '}' without ending the word in hand.
void Scanner::end_line() {
  rest_of_line_gone_ = false;
  // A date does not run over a line.
  if (in_quote_ && date_state_ == DateState::kInDate) date_.push_back('\n');
  if (in_brace_block_) return;
  end_word(true);
  end_body_word();
}

// Inside a quoted text only a double quote counts: it closes the text.
const char* Scanner::take_quoted(const char* p, const char* end) {
  if (date_state_ != DateState::kInDate) {
    p = kQuoteStops.end_of_run(p, end);
  } else {
    const char* stop = kDateStops.end_of_run(p, end);
    size_t room = date_.size() < kDateKeep ? kDateKeep - date_.size() : 0;
    date_.append(p, std::min(static_cast<size_t>(stop - p), room));
    p = stop;
    if (p != end && *p == '\n') {
      end_line();
      return p + 1;
    }
  }
  if (p == end) return p;
  if (*p == '\0') {
    rest_of_line_gone_ = true;
    return p + 1;
  }
  in_quote_ = false;
  if (date_state_ == DateState::kInDate) end_date();
  return p + 1;
}

// A brace block outside a module is dropped up to its first '}', quoted
// texts and comments read as anywhere.
const char* Scanner::take_block(const char* p, const char* end) {
  p = kBlockStops.end_of_run(p, end);
  if (p == end) return p;
  char c = *p++;
  switch (c) {
    case '}':
      in_brace_block_ = false;
      restart_word_ = true;
      break;
    case '"':
      in_quote_ = true;
      break;
    case '-':
      if (p == end)
        pending_dash_ = true;
      else if (*p == '-')
        rest_of_line_gone_ = true;
      break;
    case '\n':
      end_line();
      break;
    default:  // NUL
      rest_of_line_gone_ = true;
  }
  return p;
}

// The text outside quoted texts, comments and brace blocks, up to the next
// of them: words, white space and line feeds.
const char* Scanner::take_text(const char* p, const char* end) {
  for (;;) {
    // A run of word bytes; a single '-' is one of them.
    const char* run = p;
    for (;;) {
      p = end_of_word_run(p, end, word_cut_);
      if (p == end || *p != '-' || p + 1 == end || p[1] == '-') break;
      p += 1;
    }
    if (p != run) add_to_word(run, p);
    if (p == end) return p;
    switch (kKinds[*p]) {
      case kBlank: {
        // White space, and what the third pass makes a blank: the run of
        // them (the indentation of a line, mostly) ends the word in hand
        // once. The byte that ends a word goes out with it; in a body, the
        // rest of the run ends a word that a header written there left in
        // hand.
        bool had_word = !word().empty();
        end_word(false);
        const char* run_end = ++p;
        while (run_end != end && kKinds[*run_end] == kBlank)
          ++run_end;
        if (!had_word || run_end != p) end_body_word();
        p = run_end;
        if (p == end) return p;
        continue;
      }
      case kLineFeed:
        end_line();
        ++p;
        if (p == end) return p;
        continue;
      case kQuote:
        // A quoted text becomes a pair of quote marks: the first ends the
        // word in hand, the second is a word of its own.
        in_quote_ = true;
        add_to_word(p, p + 1);
        end_word(false);
        word().add("\"");
        end_word(false);
        return p + 1;
      case kDash:
        // Two dashes, or one at the end of the piece.
        if (p + 1 == end)
          pending_dash_ = true;
        else
          rest_of_line_gone_ = true;
        return p + (p + 1 == end ? 1 : 2);
      case kBrace:
        if (*p == '{' && !inside_) {
          in_brace_block_ = true;
          return p + 1;
        }
        add_to_word(p, p + 1);
        word_cut_ = true;
        ++p;
        if (p == end) return p;
        continue;
      default:  // NUL
        rest_of_line_gone_ = true;
        return p + 1;
    }
  }
}

// After a brace block outside a module, pass 4 puts the next bytes at the
// start of its word again.
void Scanner::add_to_word(const char* from, const char* to) {
  if (restart_word_) {
    word().clear();
    word_cut_ = false;
    restart_word_ = false;
  }
  word().add(from, to);
}

void Scanner::end_word(bool at_line_end) {
  restart_word_ = false;
  if (word().empty()) return;
  take_word(word().view(), at_line_end);
  // The word becomes the previous one; its buffer takes the next word.
  in_hand_ ^= 1;
  word().clear();
  word_cut_ = false;
}

// The header test of the module-body pass, on the newest words (their
// first kWordKeep characters, as the pass keeps them): "NAME DEFINITIONS
// ::= BEGIN", also with "::=" glued to DEFINITIONS, to BEGIN or to both.
// `at_line_end`: the word ended at a line feed, which pass 4 writes after
// a header, where it writes any other white space before.
void Scanner::take_word(std::string_view whole, bool at_line_end) {
  bool was_inside = inside_;
  std::string_view word = whole.substr(0, kWordKeep);
  // Most words are none of the keywords, which begin with one of a few
  // bytes: those words end a header and are passed over, unless a date
  // takes every word.
  if (!kKeywordStart[static_cast<unsigned char>(word[0])] &&
      date_state_ != DateState::kAfterLastUpdated) {
    header_state_ = 0;
    if (was_inside) give_body_word(whole);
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
      name = previous().view().substr(0, kWordKeep);
    }
    if (header) {
      std::string module(name);
      if (was_inside) {
        body_word_.append(whole);
        if (!at_line_end) end_body_word();
      }
      start_module(module);
      write_header(module);
      if (!was_inside || at_line_end) end_body_word();
      return;
    }
    if (header_state_ == 1 && word == "::=") {
      header_state_ = 2;
    } else if (word == "DEFINITIONS" || word == "DEFINITIONS::=") {
      header_state_ = word == "DEFINITIONS" ? 1 : 2;
      header_name_.assign(previous().view().substr(0, kWordKeep));
    } else {
      header_state_ = 0;
    }
  }
  if (was_inside && date_state_ != DateState::kDone) take_date_word(word);
  if (word == "END" && !whole_body_) inside_ = false;
  if (was_inside) give_body_word(whole);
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
  clauses_.take_word("DEFINITIONS", false);
  clauses_.take_word("::=", true);
  body_word_.assign("BEGIN");
}

// A word of a body, ended by white space: to the tracker, joined to what a
// header left in hand.
void Scanner::give_body_word(std::string_view word) {
  if (body_word_.empty()) {
    clauses_.take_word(word, word_cut_);
    return;
  }
  body_word_.append(word);
  end_body_word();
}

void Scanner::end_body_word() {
  if (body_word_.empty()) return;
  clauses_.take_word(body_word_, true);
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

// The words in which the scan finds what it finds: a module header ends
// with BEGIN, a clause starts with IMPORTS, a date comes after
// MODULE-IDENTITY and LAST-UPDATED.
constexpr std::string_view kKeywordsFound[] = {"BEGIN", "IMPORTS", "MODULE-IDENTITY",
                                               "LAST-UPDATED"};

// The keyword of kKeywordsFound that starts at `p` ([p, end)), or an empty
// view.
std::string_view keyword_at(const char* p, const char* end) {
  for (std::string_view keyword : kKeywordsFound)
    if (static_cast<size_t>(end - p) >= keyword.size() &&
        std::memcmp(p, keyword.data(), keyword.size()) == 0)
      return keyword;
  return std::string_view();
}

// The longest keyword of kKeywordsFound, less one: how far one can reach
// from one piece into the next.
constexpr size_t kKeywordReach = 14;

// Finds where the last of the keywords of kKeywordsFound ends in a text
// handed over in pieces (anywhere: in a word, a comment or a quoted text),
// by the first two bytes of each, sixteen places a step where the machine
// can.
class KeywordFinder {
 public:
  explicit KeywordFinder(long start) : offset_(start), last_end_(start) {}
  // The piece at offset_, [p, p + size).
  void take(const char* p, size_t size);
  long last_end() const { return last_end_; }

 private:
  void found_at(long at, std::string_view keyword) {
    last_end_ = std::max(last_end_, at + static_cast<long>(keyword.size()));
  }

  long offset_;
  long last_end_;
  std::string reach_;  // the last bytes before offset_, where a keyword may begin
};

void KeywordFinder::take(const char* p, size_t size) {
  // The keywords that begin in the piece before and end in this one.
  std::string joined = reach_;
  joined.append(p, std::min(size, kKeywordReach));
  long joined_at = offset_ - static_cast<long>(reach_.size());
  for (size_t i = 0; i < reach_.size(); ++i) {
    std::string_view keyword = keyword_at(joined.data() + i, joined.data() + joined.size());
    if (!keyword.empty()) found_at(joined_at + static_cast<long>(i), keyword);
  }
  size_t i = 0;
#if defined(__SSE2__)
  auto pair = [](__m128i first, __m128i second, char a, char b) {
    return _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(a)),
                         _mm_cmpeq_epi8(second, _mm_set1_epi8(b)));
  };
  for (; i + 17 <= size; i += 16) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    __m128i found =
        _mm_or_si128(_mm_or_si128(pair(first, second, 'B', 'E'), pair(first, second, 'I', 'M')),
                     _mm_or_si128(pair(first, second, 'M', 'O'), pair(first, second, 'L', 'A')));
    for (unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(found)); bits != 0;
         bits &= bits - 1) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      std::string_view keyword = keyword_at(p + at, p + size);
      if (!keyword.empty()) found_at(offset_ + static_cast<long>(at), keyword);
    }
  }
#endif
  for (; i < size; ++i) {
    std::string_view keyword = keyword_at(p + i, p + size);
    if (!keyword.empty()) found_at(offset_ + static_cast<long>(i), keyword);
  }
  if (size >= kKeywordReach) {
    reach_.assign(p + size - kKeywordReach, kKeywordReach);
  } else {
    reach_.append(p, size);
    if (reach_.size() > kKeywordReach) reach_.erase(0, reach_.size() - kKeywordReach);
  }
  offset_ += static_cast<long>(size);
}

// Hands the scanner the bytes of `in` up to the offset `stop`.
void scan_up_to(Reader& in, Scanner& scanner, long stop) {
  while (in.tell() < stop) {
    std::string_view text = in.buffered();
    if (text.empty()) {
      // The next buffer, or the end.
      if (in.get() == EOF) return;
      in.unget();
      continue;
    }
    size_t size = std::min(text.size(), static_cast<size_t>(stop - in.tell()));
    scanner.take(text.data(), text.data() + size);
    in.skip(size);
  }
}

// Hands the scanner the next line of `in`; false at the end of the input.
bool scan_line(Reader& in, Scanner& scanner) {
  bool more = in.take_until(
      '\n', [&scanner](const char* text, size_t size) { scanner.take(text, text + size); });
  if (more) {
    in.get();
    scanner.take(kLineFeedText, kLineFeedText + 1);
  }
  return more;
}

// Runs the scanner over the rest of `in`: the text after the last keyword
// cannot change what the scan finds once the line of that keyword has
// ended and nothing in hand runs on (a clause, a value, a date that
// follows its LAST-UPDATED). So the rest is read once for its last keyword,
// and the scanner is handed the text up to there and on to such a line's
// end.
void scan_rest(Reader& in, Scanner& scanner) {
  Reader::Mark start = in.mark();
  KeywordFinder keywords(start.offset);
  in.take_rest([&keywords](const char* text, size_t size) { keywords.take(text, size); });
  if (in.failed()) return;
  in.seek(start);
  scan_up_to(in, scanner, keywords.last_end());
  bool more = true;
  if (keywords.last_end() > start.offset) more = scan_line(in, scanner);
  while (more && !scanner.waits_for_keywords())
    more = scan_line(in, scanner);
}

// Runs the scanner over the file by the rule; false when it cannot be read
// or the rule gives it up.
bool scan_file(const std::string& path, std::vector<ScannedModule>& modules, const ScanRule& rule) {
  modules.clear();
  Reader in;
  if (!in.open(path)) return false;
  in.set_on_error(OnError::kReport);
  in.skip_line_count();  // the scan names no line
  Scanner scanner(modules, rule.whole_body);
  auto take = [&scanner](const char* text, size_t size) { scanner.take(text, text + size); };
  if (rule.header_limit > 0) {
    // A header search reads a small block at a time, a line at a time: a
    // file that is no MIB is given up after its first lines.
    in.set_read_size(kHeaderSearchBlock);
    bool more = true;
    while (more && modules.empty()) {
      bool nul = false;
      more = in.take_until('\n', [&](const char* text, size_t size) {
        if (rule.stop_at_nul && std::memchr(text, '\0', size) != nullptr) nul = true;
        take(text, size);
      });
      if (nul) return false;
      if (more) {
        in.get();
        take(kLineFeedText, 1);
      }
      if (modules.empty() && in.tell() >= rule.header_limit) return false;
    }
    // The first header found, the rest of the file is read in full blocks.
    in.set_read_size(Reader::kBufferSize);
  }
  scan_rest(in, scanner);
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
