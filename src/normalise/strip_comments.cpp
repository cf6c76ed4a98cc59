// Passes 1 to 3: whole-line comments, quoted texts and inline comments are
// removed, non-printing bytes become blanks, and every line feed stays.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "normalise/passes.h"

namespace telvane::normalise {

namespace {

// Bytes that pass unchanged through the inline comment pass, one after the
// other: printing bytes and white space, except the dash of "--". Their
// runs end at a dash or at a byte that is neither: one from 0x7f up to
// backspace (0x08, past 0xff and 0) or from shift out (0x0e) to 0x1f.
constexpr ByteSet kInlinePlain =
    make_byte_set_until(ByteClass().range(0x7f, 0x08).range(0x0e, 0x1f).byte('-'));

// Opens the input and creates the output of a text pass. The first three
// passes name no line of their input in a note, so its lines go uncounted
// (the quote pass counts those it keeps texts by itself).
void open_pass_files(Reader& in, const std::string& in_path, Writer& out,
                     const std::string& out_path) {
  open_or_exit(in, in_path, failures::kTextPassInput);
  in.skip_line_count();
  create_or_exit(out, out_path, failures::kTextPassOutput);
}

constexpr ByteClass kLineFeed = ByteClass().byte('\n');
// The bytes that make a line more than text to copy.
constexpr ByteClass kQuoteOrNul = ByteClass().byte('"').byte('\0');

// The line feed that ends the line starting at `p`, or nullptr when `end`
// comes first; `marked` is set when the line holds a double quote or a NUL
// byte, which most lines do not. Sixteen bytes a step where the machine
// can.
const char* find_line_end(const char* p, const char* end, bool& marked) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    unsigned marks = kQuoteOrNul.mask16(p);
    if (unsigned feeds = kLineFeed.mask16(p)) {
      marked |= (marks & ((feeds & -feeds) - 1)) != 0;
      return p + __builtin_ctz(feeds);
    }
    marked |= marks != 0;
  }
#endif
  for (; p != end; ++p) {
    if (*p == '\n') return p;
    marked |= *p == '"' || *p == '\0';
  }
  return nullptr;
}

// Outside a quoted text, two dashes in a row begin a comment that runs to
// the end of its line; a double quote inside it is comment text and opens
// nothing. Watches the text outside the quoted texts of one line, piece by
// piece, for the start of such a comment.
struct CommentWatch {
  bool in_comment = false;
  bool dash = false;  // the last byte seen was a dash

  void new_line() {
    in_comment = false;
    dash = false;
  }
  // The bytes [p, end), outside any quoted text: no line feed, no quote.
  void see(const char* p, const char* end) {
    if (in_comment || p == end) return;
    if (dash && *p == '-') {
      in_comment = true;
      return;
    }
    for (;;) {
      const char* d = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(end - p)));
      if (d == nullptr || d + 1 == end) {
        dash = d != nullptr;
        return;
      }
      if (d[1] == '-') {
        in_comment = true;
        return;
      }
      p = d + 2;  // d[1] is no dash
      if (p == end) {
        dash = false;
        return;
      }
    }
  }
};

// The quoted texts of the lines that the first pass writes, followed as
// the quote pass will read them: whether a text is open, and on the line in
// hand, whether a comment has begun outside one.
struct QuoteState {
  bool in_quote = false;
  CommentWatch comment;

  // Follows the bytes [p, end) of a line, which hold no line feed.
  void follow(const char* p, const char* end) {
    while (p != end && !comment.in_comment) {
      const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
      if (in_quote) {
        if (q == nullptr) return;
        in_quote = false;
        comment.dash = false;
      } else {
        comment.see(p, q == nullptr ? end : q);
        if (q == nullptr || comment.in_comment) return;
        in_quote = true;
      }
      p = q + 1;
    }
  }
};

// A line of the source that lies whole in the reader's buffer: its text,
// whether that may hold a double quote, and its line feed.
struct SourceLine {
  std::string_view text;
  bool quoted;
  const char* feed;
};

// The text of a line ends at a NUL byte: the line was once held as a C
// string.
std::string_view line_text(const char* line, size_t size) {
  const void* nul = std::memchr(line, '\0', size);
  if (nul != nullptr) size = static_cast<size_t>(static_cast<const char*>(nul) - line);
  return std::string_view(line, size);
}

// Writes the line without its leading white space, or nothing for a blank
// line or a whole-line "--" comment, and its line feed. While a quoted
// text is open a line that starts with "--" is part of that text (a
// description may hold such a line), and dropping it would lose the
// closing quote with it. `quotes` follows the quoted texts of the text
// written; only a line that may hold a quote can change it.
void write_stripped_line(Writer& out, const SourceLine& line, QuoteState& quotes) {
  const char* begin = line.text.data();
  const char* end = begin + line.text.size();
  const char* text = find_non_space(begin, end);
  bool comment = end - text >= 2 && text[0] == '-' && text[1] == '-' && !quotes.in_quote;
  if (text == end || comment) {
    out.put('\n');
    return;
  }
  if (line.quoted) quotes.follow(text, end);
  if (end == line.feed) {
    out.write(text, static_cast<size_t>(end + 1 - text));  // with its line feed
  } else {
    out.write(text, static_cast<size_t>(end - text));
    out.put('\n');
  }
}

// The same for a line that the end of the reader's buffer cuts, which
// arrives in pieces: however long the line, only the decision on its start
// is held, never its text.
class StreamedLine {
 public:
  StreamedLine(Writer& out, QuoteState& quotes) : out_(out), quotes_(quotes) {}

  void take(const char* p, const char* end) {
    while (p != end) {
      switch (stage_) {
        case Stage::kLeading:
          p = find_non_space(p, end);
          if (p == end) return;
          if (*p == '\0') {
            stage_ = Stage::kDone;
          } else if (*p == '-' && !quotes_.in_quote) {
            stage_ = Stage::kDash;
            ++p;
          } else {
            stage_ = Stage::kText;
          }
          break;
        case Stage::kDash:
          // A second dash makes the line a comment.
          if (*p == '-') {
            stage_ = Stage::kDone;
            return;
          }
          write_dash();
          break;
        case Stage::kText:
          write_text(p, end);
          return;
        case Stage::kDone:
          return;
      }
    }
  }
  // The line has ended: a dash that nothing followed is its text.
  void finish() {
    if (stage_ == Stage::kDash) write_dash();
  }

 private:
  // kLeading: white space so far; kDash: a dash outside a quoted text came
  // first; kText: the text is being written; kDone: the rest is dropped (a
  // comment, or what follows a NUL byte).
  enum class Stage { kLeading, kDash, kText, kDone };

  void write_dash() {
    static const char kDash = '-';
    out_.put(kDash);
    quotes_.follow(&kDash, &kDash + 1);
    stage_ = Stage::kText;
  }
  void write_text(const char* p, const char* end) {
    const char* nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
    const char* stop = nul == nullptr ? end : nul;
    out_.write(p, static_cast<size_t>(stop - p));
    quotes_.follow(p, stop);
    if (nul != nullptr) stage_ = Stage::kDone;
  }

  Writer& out_;
  QuoteState& quotes_;
  Stage stage_ = Stage::kLeading;
};

// What the first pass wrote of one source file.
struct StrippedFile {
  long lines;       // lines written, the one that the end of input cuts off included
  bool quote_open;  // a quoted text was still open at the end
  long quote_line;  // the line (of the file) where it was opened
};

// Counts a line just written: where a quoted text opened, its line.
void count_line(StrippedFile& file, const QuoteState& quotes, bool was_in_quote) {
  ++file.lines;
  if (quotes.in_quote && !was_in_quote) file.quote_line = file.lines;
}

// Writes what the first pass keeps of each line that lies whole in the
// reader's buffer, with its line feed, looking at each where it lies.
void strip_buffered_lines(Reader& in, Writer& out, QuoteState& quotes, StrippedFile& file) {
  std::string_view rest = in.buffered();
  const char* begin = rest.data();
  const char* end = begin + rest.size();
  const char* p = begin;
  for (;;) {
    bool marked = false;
    const char* feed = find_line_end(p, end, marked);
    if (feed == nullptr) break;
    size_t size = static_cast<size_t>(feed - p);
    SourceLine line{std::string_view(p, size), marked, feed};
    if (marked) line.text = line_text(p, size);
    bool was_in_quote = quotes.in_quote;
    quotes.comment.new_line();
    write_stripped_line(out, line, quotes);
    count_line(file, quotes, was_in_quote);
    p = feed + 1;
  }
  in.skip(static_cast<size_t>(p - begin));
}

// Reads a line that the end of the reader's buffer cuts and its line feed,
// and writes what the first pass keeps of it as it arrives, and its line
// feed: however long the line, only the decision on its start is held.
// Returns false when the end of input ended the line; its line feed is
// then the caller's to write.
bool strip_streamed_line(Reader& in, Writer& out, QuoteState& quotes) {
  quotes.comment.new_line();
  StreamedLine line(out, quotes);
  bool ended =
      in.take_until('\n', [&line](const char* text, size_t size) { line.take(text, text + size); });
  line.finish();
  if (ended) {
    in.get();  // the line feed
    out.put('\n');
  }
  return ended;
}

// Passes over a quoted text whose opening quote was just read, keeping only
// its line feeds, so that later lines keep their numbers; its bytes are
// counted in `kept` when that is given. False when the input ends before
// the closing quote.
bool skip_quoted_text(Reader& in, Writer& out, QuotedTexts* kept) {
  bool closed = in.take_until('"', [&out, kept](const char* text, size_t size) {
    long feeds = count_newlines(text, text + size);
    for (long n = feeds; n > 0; --n)
      out.put('\n');
    if (kept != nullptr) kept->add(size, feeds);
  });
  if (closed) in.get();  // the closing quote
  return closed;
}

// The delay line of the inline comment pass: one character is held back,
// so that "--" can be seen before its first dash is written.
struct DelayLine {
  Writer& out;
  int held = ' ';

  // Moves `c` in: the held character goes out and `c` is held.
  void pass(int c) {
    out.put(held);
    held = c;
  }
  // A run of plain bytes moves through at once: the held byte and all but
  // the last go out, the last is held.
  void pass_run(const char* text, size_t size) {
    out.put(held);
    out.write(text, size - 1);
    held = static_cast<unsigned char>(text[size - 1]);
  }
};

// Writes the lines of one source file. The text that the end of input cuts
// off counts as one more line, so an input ending with a line feed gives one
// extra empty line. With `close_quote`, a quoted text that the file leaves
// open is closed at the end of its last line, so that it cannot swallow the
// files compiled after it; the line count stays.
StrippedFile strip_source_lines(Reader& in, Writer& out, bool close_quote) {
  StrippedFile file{0, false, 0};
  bool more;
  QuoteState quotes;
  do {
    strip_buffered_lines(in, out, quotes, file);
    bool was_in_quote = quotes.in_quote;
    more = strip_streamed_line(in, out, quotes);
    count_line(file, quotes, was_in_quote);
  } while (more);
  if (quotes.in_quote && close_quote) out.put('"');
  out.put('\n');
  file.quote_open = quotes.in_quote && close_quote;
  return file;
}

// With modules compiled with the input: each file in turn, noting where
// its lines begin in the work files. A quoted text that a pulled-in file
// leaves open is its own note; one that the input leaves open, when files
// follow it, is closed too and left to the second pass to report.
void strip_files(RunContext& run, Writer& out) {
  SourceMap& map = run.sources;
  long first_line = 1;
  for (size_t i = 0; i < map.segments.size(); ++i) {
    SourceSegment& segment = map.segments[i];
    segment.first_line = first_line;
    Reader in;
    open_or_exit(in, segment.path, failures::kTextPassInput);
    in.skip_line_count();  // the pass counts the lines it writes
    bool close_quote = segment.pulled_in || map.followed(static_cast<int>(i));
    StrippedFile file = strip_source_lines(in, out, close_quote);
    if (file.quote_open && segment.pulled_in)
      report(run, DiagnosticKind::DOUBLE_ERROR, NotePlace{static_cast<int>(i), file.quote_line},
             "!? - NOTE: Unbalanced double quote mark (After line: %ld)\n", file.quote_line);
    else if (file.quote_open)
      map.input_quote_closed = true;
    first_line += file.lines;
  }
}

}  // namespace

void strip_major_comments(RunContext& run, const std::string& input_path,
                          const std::string& fm1_path) {
  progress(run, "Removing major comments.\n");
  Writer out;
  if (run.sources.pulled_in()) {
    create_or_exit(out, fm1_path, failures::kTextPassOutput);
    strip_files(run, out);
  } else {
    Reader in;
    open_pass_files(in, input_path, out, fm1_path);
    strip_source_lines(in, out, false);
  }
  out.close();
}

void blank_quoted_text(RunContext& run, const std::string& fm1_path, const std::string& fm2_path) {
  progress(run, "Formatting input file.\n");
  Reader in;
  Writer out;
  QuotedTexts& quoted = run.quoted;
  open_pass_files(in, fm1_path, out, fm2_path);
  bool unterminated = false;
  // The line of the reading position, for the texts kept: counted here
  // from the stretches between the texts and the line feeds of the texts,
  // which the pass passes over anyway.
  const bool keep = quoted.keep;
  long line = 1;
  // Only a quote outside a comment opens a text; the stretches between the
  // texts are watched for "--" on the line of the next quote.
  CommentWatch comment;
  auto copy_and_watch = [&out, &comment, &line, keep](const char* text, size_t size) {
    out.write(text, size);
    const char* end = text + size;
    const void* feed = memrchr(text, '\n', size);
    if (feed != nullptr) {
      text = static_cast<const char*>(feed) + 1;
      if (keep) line += count_newlines(end - size, text);
      comment.new_line();
    }
    comment.see(text, end);
  };
  while (in.take_until('"', copy_and_watch)) {
    in.get();  // the quote
    if (comment.in_comment) {
      out.put('"');
      continue;
    }
    out.write("\" \" ", 4);
    if (keep) quoted.open(line, static_cast<size_t>(in.tell()));
    if (!skip_quoted_text(in, out, keep ? &quoted : nullptr)) {
      unterminated = true;
      break;
    }
    if (keep) line += quoted.texts.back().line_feeds;
    comment.dash = false;  // the closing quote stood before what follows
  }
  out.put('\n');
  in.close();
  out.close();
  if (unterminated || run.sources.input_quote_closed) {
    // Counted now; the report adds the -pedantic share when it prints.
    // Only the input can leave a quoted text open (the first pass closes
    // those of the pulled-in files, and the input's when files follow it).
    count_errors(run, run.sources.input_place(), 1);
    report_unbalanced_quote(run, fm2_path);
  }
}

// Reads on from the start of a line of fm2 up to and including the first
// double quote at `from` or later that does not stand in a comment: after
// "--" on its line. False, with the reading position undefined, when the
// input ends first. A quoted text of fm2 is a pair of quotes with a blank
// between, so every "--" of fm2 lies outside the texts.
bool skip_past_quote_outside_comment(Reader& in, long from) {
  CommentWatch comment;
  for (;;) {
    int c = in.get();
    if (c == EOF) return false;
    if (c == '\n') {
      comment.new_line();
    } else if (c == '"') {
      if (!comment.in_comment && in.tell() > from) return true;
      comment.dash = false;
    } else {
      char byte = static_cast<char>(c);
      comment.see(&byte, &byte + 1);
    }
  }
}

// The string that was never closed swallowed the rest of the source, so no
// "::=" follows its opening quote: the first quote after the last "::=" is
// the string at fault or an earlier string of the same definition. Quotes
// in comments are passed over, as the quote pass passed over them.
void report_unbalanced_quote(RunContext& run, const std::string& fm2_path) {
  Reader in;
  open_or_exit(in, fm2_path, failures::kQuoteReportInput);
  // With modules compiled with the input, only the input can hold a
  // quoted text that is never closed (the first pass closes theirs): its
  // lines alone are read.
  const SourceMap& map = run.sources;
  Reader::Mark after_assignment;
  if (map.pulled_in()) {
    skip_to_line(in, map.segments[static_cast<size_t>(map.input)].first_line);
    in.limit_to_line(map.end_line(map.input));
    after_assignment = in.mark();
  }
  std::string word;
  while (in.read_word(word))
    if (word == "::=") after_assignment = in.mark();
  // A "--" before that place on its line counts: read from the line start.
  in.seek(Reader::Mark{});
  skip_to_line(in, after_assignment.lines + 1);
  if (!skip_past_quote_outside_comment(in, after_assignment.offset)) in.seek(after_assignment);
  NotePlace at = place_of(run.sources, in);
  report(run, DiagnosticKind::UNCOUNTED, at,
         "!? - NOTE: Unbalanced double quote mark (After line: %ld)\n", at.line);
  count_errors(run, at, run.options.pedantic ? 1 : 0);
}

void strip_inline_comments(RunContext& run, const std::string& fm2_path,
                           const std::string& fm3_path) {
  progress(run, "Removing inline comments.\n");
  Reader in;
  Writer out;
  open_pass_files(in, fm2_path, out, fm3_path);
  DelayLine delay{out};
  for (;;) {
    in.take_while(kInlinePlain,
                  [&delay](const char* text, size_t size) { delay.pass_run(text, size); });
    int c = in.get();
    if (c == EOF) break;
    if (!is_print(c) && !is_space(c)) {
      delay.pass(' ');
    } else if (c == '-' && delay.held == '-') {
      // "--" starts a comment that runs to the end of the line; both dashes
      // and the comment go, the line feed stays.
      in.skip_past('\n');
      delay.held = '\n';
    } else {
      delay.pass(c);
    }
  }
  out.put(delay.held);
  out.put('\n');
  out.close();
}

}  // namespace telvane::normalise
