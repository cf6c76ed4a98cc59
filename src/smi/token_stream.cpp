// The tokens of fm5 with their places in the source.
#include "smi/token_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/file_failures.h"
#include "normalise/token_reader.h"
#include "smi/byte_masks.h"
#include "smi/file_bytes.h"
#include "smi/keywords.h"

namespace telvane::smi {

namespace {

// How many earlier lines a token that its own source line does not hold
// is looked for on: the words of a module header that the passes put on
// the line of its BEGIN.
constexpr long kLookBackLines = 16;

// What the passes drop before a token besides comments: white space and
// non-printing bytes.
constexpr ByteSet kGapBytes = make_byte_set([](int c) { return is_space(c) || !is_print(c); });

// The limit of Model::chars, whose offsets are 32 bits: reading stops
// there (a module body of 4 GB is far beyond what the passes compile).
constexpr size_t kCharsMax = 0xffffffffu;

// The tokens as they are read, a quoted text's pair of quotes as one. Each
// quoted text is given the text kept for it as it comes: the k-th pair of
// quotes of a line takes the k-th text opened on that line.
class TokenList {
 public:
  // The words are taken where they lie in `bytes`, or with `copy` copied
  // into room of their own.
  TokenList(Model& model, const QuotedTexts& quoted, std::string_view bytes, bool copy)
      : model_(model), kept_(quoted), base_(bytes.data()), copy_(copy) {
    size_t capacity = std::min(bytes.size(), kCharsMax);
    room_ = capacity;
    model.tokens.reserve(capacity / 2 + 1);
    if (copy) {
      std::shared_ptr<char[]> chars(new char[capacity + 1]);
      chars_ = chars.get();
      model.chars = chars_;
      model.chars_owner = std::move(chars);
    } else {
      model.chars = base_;
    }
    model.texts.reserve(quoted.texts.size());
    model.text_lines.reserve(quoted.texts.size());
  }

  // Takes the tokens of [p, end), each with the white-space byte that ends
  // it, as the token reader finds them (a token longer than a token keeps
  // by its last bytes), counting the line feeds on `line`. A token that the
  // end cuts, without white space after it, is not taken: fm5 ends with a
  // line feed, so none is lost (the passes do the same). False when the
  // characters are full.
  //
  // A block of 64 bytes is taken at a time, from the masks of its white
  // space and line feeds: each token that starts in it and ends in it is
  // found by the lowest bits of two masks. A token that the block cuts is
  // taken with the next block, which starts at it; one longer than a
  // block, or a block that holds a NUL (which is white space only before a
  // token), is read byte by byte, as are the last bytes.
  bool take_all(const char* p, const char* end, long& line) {
    return copy_ ? take_all_as<true>(p, end, line) : take_all_as<false>(p, end, line);
  }

  void finish() { model_.text_ends.resize(model_.texts.size()); }

 private:
  // take_all, the words copied (kCopy) or not: made twice, so that the
  // loop does not ask which for every token.
  template <bool kCopy>
  bool take_all_as(const char* p, const char* end, long& line) {
    // The state of the loop lives in locals: the bytes it writes could be
    // any field of the model or of this list.
    Run run{line, used_, quote_open_, quote_line_};
    for (;;) {
      while (end - p >= kBlock) {
        BlockMasks m = block_masks(p);
        if (m.has_nul) break;
        std::uint64_t word = ~m.space;
        std::uint64_t starts = word & ~(word << 1);
        std::uint64_t ends = m.space & (word << 1);
        std::uint64_t feeds = m.feed;
        int taken = kBlock;  // how much of the block the tokens took
        while (starts != 0) {
          int first = lowest_bit(starts);
          if (ends == 0) {
            taken = first;
            break;
          }
          int stop = lowest_bit(ends);
          feeds = count_feeds_below(feeds, first, run.line);
          if (!take<kCopy>(run, p + first, static_cast<size_t>(stop - first)))
            return give_back(run, line);
          starts &= starts - 1;
          ends &= ends - 1;
        }
        if (taken == 0) break;  // a token longer than a block
        count_feeds_below(feeds, taken, run.line);
        p += taken;
      }
      // One token byte by byte.
      while (p != end && kBeforeToken[static_cast<unsigned char>(*p)]) {
        run.line += *p == '\n';
        ++p;
      }
      if (p == end) break;
      const char* stop = find_space(p, end);
      if (stop == end) break;
      size_t size = static_cast<size_t>(stop - p);
      if (size > normalise::kTokenKeep) {
        p = stop - normalise::kTokenKeep;
        size = normalise::kTokenKeep;
      }
      if (!take<kCopy>(run, p, size)) return give_back(run, line);
      run.line += *stop == '\n';
      p = stop + 1;
    }
    give_back(run, line);
    return true;
  }

  // What take_buffered carries from token to token.
  struct Run {
    long line;
    size_t used;
    bool quote_open;
    long quote_line;
  };

  // Adds the token of `size` bytes at `text`, on line run.line; false when
  // the characters are full. Words are nearly every token: a quote goes
  // its own way.
  template <bool kCopy>
  bool take(Run& run, const char* text, size_t size) {
    Sym sym = classify(std::string_view(text, size));
    if (sym == Sym::kQuote) return take_quote(run, text);
    size_t offset = kCopy ? run.used : static_cast<size_t>(text - base_);
    if (offset + size > room_) return false;
    if (kCopy) {
      copy_bytes(chars_ + offset, text, size);
      run.used += size;
    }
    SmiToken t;
    t.text = static_cast<std::uint32_t>(offset);
    t.line = static_cast<std::int32_t>(run.line);
    t.size = static_cast<std::uint16_t>(size);
    t.flags = sym_flags(sym);
    t.sym = static_cast<std::uint8_t>(sym);
    run.quote_open = false;
    model_.tokens.push_back(t);
    return true;
  }

  // A quote at `text`: the first of a pair becomes a token with the text
  // kept for it; the second of a pair on the same line closes it.
  [[gnu::noinline]] bool take_quote(Run& run, const char* text) {
    if (run.quote_open && run.quote_line == run.line) {
      run.quote_open = false;
      return true;
    }
    size_t offset = copy_ ? run.used : static_cast<size_t>(text - base_);
    if (offset + 1 > room_) return false;
    SmiToken t;
    t.line = static_cast<std::int32_t>(run.line);
    t.size = 1;
    t.sym = static_cast<std::uint8_t>(Sym::kQuote);
    t.flags = sym_flags(Sym::kQuote);
    t.text = kNoText;
    run.quote_line = run.line;
    match_quoted_text(t);
    run.quote_open = true;
    model_.tokens.push_back(t);
    return true;
  }

  // Keeps what a run came to; returns false, the result of a run that
  // found the characters full.
  bool give_back(const Run& run, long& line) {
    line = run.line;
    used_ = run.used;
    quote_open_ = run.quote_open;
    quote_line_ = run.quote_line;
    return false;
  }

  // Counts on `line` the line feeds of `feeds` below bit `bit`; returns
  // the others.
  static std::uint64_t count_feeds_below(std::uint64_t feeds, int bit, long& line) {
    while (feeds != 0 && lowest_bit(feeds) < bit) {
      ++line;
      feeds &= feeds - 1;
    }
    return feeds;
  }

  [[gnu::noinline]] void match_quoted_text(SmiToken& token) {
    const std::vector<QuotedText>& kept = kept_.texts;
    if (token.line != match_line_) {
      match_line_ = token.line;
      nth_ = 0;
      while (first_of_line_ < kept.size() && kept[first_of_line_].line < match_line_)
        ++first_of_line_;
    }
    size_t at = first_of_line_ + nth_++;
    if (at >= kept.size() || kept[at].line != match_line_) return;
    token.text = static_cast<std::uint32_t>(model_.texts.size());
    std::string_view text = kept_.text(at);
    std::int32_t feeds = text.empty() ? 0 : static_cast<std::int32_t>(kept[at].line_feeds);
    model_.text_lines.push_back(TextLines{token.line, token.line + feeds});
    model_.texts.push_back(text);
  }

  Model& model_;
  const QuotedTexts& kept_;
  const char* base_;       // the bytes read
  bool copy_;              // whether the words are copied
  char* chars_ = nullptr;  // where they are copied, one after the other
  size_t used_ = 0;
  size_t room_;
  bool quote_open_ = false;  // the last token is the first quote of a pair
  long quote_line_ = 0;      // the line of the last quote
  // The line of the last quoted text matched, the first text kept for that
  // line, and how many of its texts are taken.
  long match_line_ = -1;
  size_t first_of_line_ = 0;
  size_t nth_ = 0;
};

}  // namespace

// fm5 is mapped whole (a work file of the run), so that every token lies in
// one piece; unless its words are to be copied, the model keeps it mapped.
void read_tokens(const std::string& fm5_path, const QuotedTexts& quoted, Model& model, bool copy) {
  auto fm5 = std::make_shared<FileBytes>();
  FileBytes::Result result = fm5->load(fm5_path);
  if (result == FileBytes::Result::kCannotOpen) fail(failures::kWorkFileInput, fm5_path);
  if (result == FileBytes::Result::kReadError) fail(failures::kReadError, fm5_path);
  std::string_view bytes = fm5->bytes();
  // Room for as many tokens and characters as the file could hold: pages
  // that none comes to are never touched, and nothing is moved.
  TokenList list(model, quoted, bytes, copy);
  long line = 1;
  list.take_all(bytes.data(), bytes.data() + bytes.size(), line);
  list.finish();
  if (!copy) model.chars_owner = std::move(fm5);
}

namespace {

// Walks the source lines in order beside the tokens, keeping track of the
// quoted texts that run over lines, as the quote pass does.
class ColumnScanner {
 public:
  explicit ColumnScanner(const SourceFiles& sources) : sources_(sources) {}

  // Starts at line `line`, inside a quoted text or not.
  void start_at(long line, bool in_quote) {
    line_ = line - 1;
    segment_ = sources_.place(line).segment;
    text_ = std::string_view();
    cursor_ = 0;
    in_quote_ = in_quote;
  }

  void place(Model& model, int index) {
    SmiToken& token = model.tokens[static_cast<size_t>(index)];
    // A token on a line already passed: the quote pass and this scanner
    // disagree about a quoted text before it.
    if (token.line < line_) return;
    token.flags |= kPlaced;
    go_to(token.line);
    skip_gap();
    if ((token.flags & kQuotedText) == 0) {
      place_word(token, model.token_text(index));
      return;
    }
    TextEnd end = place_quoted(token);
    if (token.text != kNoText) model.text_ends[token.text] = end;
  }

 private:
  // Makes `line` the current line: the rest of the current one and every
  // line before `line` are scanned for the quoted texts they open or close.
  void go_to(long line) {
    if (line == line_) return;
    finish_line();
    while (line_ < line) {
      ++line_;
      NotePlace at = sources_.place(line_);
      // The first pass closes a quoted text that a file leaves open.
      if (at.segment != segment_) in_quote_ = false;
      segment_ = at.segment;
      text_ = sources_.line_text(at);
      cursor_ = 0;
      if (in_quote_) close_quote();
      if (line_ < line) finish_line();
    }
  }

  // Inside a quoted text: moves past its closing quote, or to the end of
  // the line when the line does not close it.
  void close_quote() {
    size_t close = text_.find('"', cursor_);
    if (close == std::string_view::npos) {
      cursor_ = text_.size();
      return;
    }
    cursor_ = close + 1;
    in_quote_ = false;
  }

  // The rest of the current line, for the quoted texts it opens.
  void finish_line() {
    const char* p = text_.data() + cursor_;
    const char* end = text_.data() + text_.size();
    while (p != end) {
      if (in_quote_) {
        const void* close = std::memchr(p, '"', static_cast<size_t>(end - p));
        if (close == nullptr) break;
        p = static_cast<const char*>(close) + 1;
        in_quote_ = false;
        continue;
      }
      char c = *p++;
      if (c == '"')
        in_quote_ = true;
      else if (c == '-' && p != end && *p == '-')
        break;  // a comment runs to the end of the line
    }
    cursor_ = text_.size();
  }

  // Passes over what the passes drop before a token: white space,
  // non-printing bytes and a comment.
  void skip_gap() {
    while (cursor_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[cursor_]);
      if (kGapBytes[c]) {
        ++cursor_;
      } else if (c == '-' && cursor_ + 1 < text_.size() && text_[cursor_ + 1] == '-') {
        cursor_ = text_.size();
      } else {
        return;
      }
    }
  }

  static std::int32_t column_of(size_t offset) { return static_cast<std::int32_t>(offset) + 1; }

  void place_word(SmiToken& token, std::string_view word) {
    std::string_view rest = text_.substr(cursor_);
    // Mostly the word stands right there; its first byte tells.
    bool here =
        rest.size() >= word.size() && rest[0] == word[0] &&
        (word.size() == 1 || std::memcmp(rest.data() + 1, word.data() + 1, word.size() - 1) == 0);
    size_t at = here ? 0 : rest.find(word);
    if (at == std::string_view::npos) {
      look_back(token, word);
      return;
    }
    cursor_ += at;
    token.column = column_of(cursor_);
    cursor_ += word.size();
  }

  // A word that its own line does not hold (a module header's name): the
  // nearest earlier line of the same file that holds it.
  void look_back(SmiToken& token, std::string_view word) {
    for (long line = line_ - 1; line >= 1 && line >= line_ - kLookBackLines; --line) {
      NotePlace at = sources_.place(line);
      if (at.segment != segment_) break;
      std::string_view text = sources_.line_text(at);
      size_t found = text.rfind(word);
      if (found == std::string_view::npos) continue;
      token.line = static_cast<std::int32_t>(line);
      token.column = column_of(found);
      return;
    }
  }

  // A quoted text: its opening quote, and its closing quote on this line
  // or a later one of the same file; reading goes on after that.
  TextEnd place_quoted(SmiToken& token) {
    size_t open = text_.find('"', cursor_);
    if (open == std::string_view::npos) return TextEnd{};
    token.column = column_of(open);
    cursor_ = open + 1;
    in_quote_ = true;
    close_quote();
    while (in_quote_) {
      NotePlace next = sources_.place(line_ + 1);
      if (next.segment != segment_ || next.line > static_cast<long>(file_lines())) break;
      ++line_;
      text_ = sources_.line_text(next);
      cursor_ = 0;
      close_quote();
    }
    return TextEnd{static_cast<std::int32_t>(line_), column_of(cursor_)};
  }

  size_t file_lines() const { return sources_.file(segment_).line_starts.size(); }

  const SourceFiles& sources_;
  long line_ = 0;  // the current work-file line
  int segment_ = -1;
  std::string_view text_;  // its source text
  size_t cursor_ = 0;      // how far it is read
  bool in_quote_ = false;
};

// Whether work-file line `line` starts inside a quoted text, as the quote
// pass kept them: the last text opened on an earlier line reaches it.
bool starts_in_quote(const Model& model, long line) {
  const std::vector<TextLines>& texts = model.text_lines;
  auto after = std::lower_bound(texts.begin(), texts.end(), line,
                                [](const TextLines& t, long l) { return t.first < l; });
  return after != texts.begin() && std::prev(after)->last >= line;
}

}  // namespace

void place_tokens(const SourceFiles& sources, Model& model) {
  ColumnScanner scanner(sources);
  for (size_t i = 0; i < model.tokens.size(); ++i)
    scanner.place(model, static_cast<int>(i));
}

void place_token_lines(const SourceFiles& sources, Model& model, int first, int last) {
  ColumnScanner scanner(sources);
  int i = first;
  while (i <= last) {
    if ((model.tokens[static_cast<size_t>(i)].flags & kPlaced) != 0) {
      ++i;
      continue;
    }
    // The whole of the token's line, from its first token on.
    long line = model.tokens[static_cast<size_t>(i)].line;
    int start = i;
    while (start > 0 && model.tokens[static_cast<size_t>(start) - 1].line == line)
      --start;
    scanner.start_at(line, starts_in_quote(model, line));
    int end = start;
    while (end < static_cast<int>(model.tokens.size()) &&
           model.tokens[static_cast<size_t>(end)].line == line)
      scanner.place(model, end++);
    i = end;
  }
}

}  // namespace telvane::smi
