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
// other: printing bytes and white space, except the dash of "--".
constexpr ByteSet kInlinePlain =
    make_byte_set([](int c) { return (is_print(c) || is_space(c)) && c != '-'; });

// Opens the input and creates the output of a text pass. The first three
// passes name no line of their input in a note, so its lines go uncounted.
void open_pass_files(Reader& in, const std::string& in_path, Writer& out,
                     const std::string& out_path) {
  open_or_exit(in, in_path, failures::kTextPassInput);
  in.skip_line_count();
  create_or_exit(out, out_path, failures::kTextPassOutput);
}

// The next place of one byte value in the input, for a question that most
// lines answer no to: does this line hold the byte? A search runs over all
// that the reader's buffer holds from a line on, and the place it finds
// answers the question for every line up to there; so a line without the
// byte costs no search of its own, and each byte of the input is searched
// about once.
class ByteAhead {
 public:
  explicit ByteAhead(char byte) : byte_(byte) {}

  // Whether the `size` bytes at file offset `offset` hold the byte; `ahead`
  // is what the buffer holds from that offset on (`size` bytes at least).
  // The offsets asked about never go back.
  bool in(long offset, size_t size, std::string_view ahead) {
    long end = offset + static_cast<long>(size);
    if (found_ >= offset) return found_ < end;
    if (found_ < 0 && end <= searched_to_) return false;
    const void* hit = std::memchr(ahead.data(), byte_, ahead.size());
    found_ = hit == nullptr ? -1 : offset + (static_cast<const char*>(hit) - ahead.data());
    searched_to_ = offset + static_cast<long>(ahead.size());
    return found_ >= 0 && found_ < end;
  }

 private:
  char byte_;
  long found_ = -1;        // where the last search found the byte; -1: not found
  long searched_to_ = -1;  // the end of the bytes searched
};

// Reads the lines of a source file.
struct SourceLines {
  explicit SourceLines(Reader& reader) : in(reader) {}

  Reader& in;
  char buffer[kLineKeep + 1];  // a line that the end of the buffer cuts
  ByteAhead nul{'\0'};
  ByteAhead quote{'"'};
};

// A line of the source: its text and whether that holds a double quote.
struct SourceLine {
  std::string_view text;
  bool quoted;
};

// The text of a line is its first kLineKeep characters, and ends at a NUL
// byte: the line was once held as a C string.
std::string_view line_text(const char* line, size_t size) {
  size = std::min(size, kLineKeep);
  const void* nul = std::memchr(line, '\0', size);
  if (nul != nullptr) size = static_cast<size_t>(static_cast<const char*>(nul) - line);
  return std::string_view(line, size);
}

// Reads one line and its line feed, and returns its text (see line_text),
// valid until the next read. A line that lies whole in the reader's buffer
// is looked at where it lies; one that the end of the buffer cuts is put
// together in the buffer of `lines`. `ended` becomes false when the end of
// input ended the line.
SourceLine read_source_line(SourceLines& lines, bool& ended) {
  Reader& in = lines.in;
  std::string_view rest = in.buffered();
  const void* feed = std::memchr(rest.data(), '\n', rest.size());
  if (feed != nullptr) {
    size_t size = static_cast<size_t>(static_cast<const char*>(feed) - rest.data());
    long offset = in.tell();
    in.skip(size + 1);
    ended = true;
    size = std::min(size, kLineKeep);
    if (lines.nul.in(offset, size, rest)) return SourceLine{line_text(rest.data(), size), true};
    return SourceLine{rest.substr(0, size), lines.quote.in(offset, size, rest)};
  }
  char* buffer = lines.buffer;
  size_t kept = 0;
  ended = in.take_until('\n', [buffer, &kept](const char* text, size_t size) {
    size_t take = std::min(size, kLineKeep - kept);
    copy_bytes(buffer + kept, text, take);
    kept += take;
  });
  if (ended) in.get();  // the line feed
  return SourceLine{line_text(buffer, kept), true};
}

// Whether `text` holds an odd number of double quotes.
bool odd_quotes(std::string_view text) {
  bool odd = false;
  const char* end = text.data() + text.size();
  for (const char* p = text.data();; ++p) {
    p = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
    if (p == nullptr) return odd;
    odd = !odd;
  }
}

// Writes the line without its leading white space, or nothing for a blank
// line, a whole-line "--" comment or text that starts too far right; the
// caller ends the line. `in_quote` says whether a quoted text is open: the
// double quotes written so far are odd in number. Then a line that starts
// with "--" is part of that text (a description may hold such a line), and
// dropping it would lose the closing quote with it. Updated with the quotes
// of the text written; they are counted only in a line that may hold one.
void write_stripped_line(Writer& out, const SourceLine& line, bool& in_quote) {
  const char* begin = line.text.data();
  const char* end = begin + line.text.size();
  size_t i = static_cast<size_t>(find_non_space(begin, end) - begin);
  std::string_view text = line.text.substr(i);
  bool comment = text.size() >= 2 && text[0] == '-' && text[1] == '-' && !in_quote;
  bool drop = text.empty() || i >= kLastTextIndex || comment;
  if (!drop) {
    if (line.quoted && odd_quotes(text)) in_quote = !in_quote;
    out.write(text.data(), text.size());
  }
}

// Passes over a quoted text whose opening quote was just read, keeping only
// its line feeds, so that later lines keep their numbers. False when the
// input ends before the closing quote.
bool skip_quoted_text(Reader& in, Writer& out) {
  bool closed = in.take_until(
      '"', [&out](const char* text, size_t size) { write_line_feeds(out, text, size); });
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

// What the first pass wrote of one source file.
struct StrippedFile {
  long lines;       // lines written, the one that the end of input cuts off included
  bool quote_open;  // a quoted text was still open at the end
  long quote_line;  // the line (of the file) where it was opened
};

// Writes the lines of one source file. The text that the end of input cuts
// off counts as one more line, so an input ending with a line feed gives one
// extra empty line. With `close_quote`, a quoted text that the file leaves
// open is closed at the end of its last line, so that it cannot swallow the
// files compiled after it; the line count stays.
StrippedFile strip_source_lines(Reader& in, Writer& out, bool close_quote) {
  SourceLines lines{in};
  StrippedFile file{0, false, 0};
  bool more;
  bool in_quote = false;
  do {
    SourceLine line = read_source_line(lines, more);
    ++file.lines;
    bool was_in_quote = in_quote;
    write_stripped_line(out, line, in_quote);
    if (in_quote && !was_in_quote) file.quote_line = file.lines;
    if (!more && in_quote && close_quote) out.put('"');
    out.put('\n');
  } while (more);
  file.quote_open = in_quote && close_quote;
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
  open_pass_files(in, fm1_path, out, fm2_path);
  bool unterminated = false;
  while (copy_until(in, '"', out)) {
    in.get();  // the opening quote
    out.write("\" \" ", 4);
    if (!skip_quoted_text(in, out)) {
      unterminated = true;
      break;
    }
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

// The string that was never closed swallowed the rest of the source, so no
// "::=" follows its opening quote: the first quote after the last "::=" is
// the string at fault or an earlier string of the same definition.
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
  in.seek(after_assignment);
  if (!in.skip_past('"')) in.seek(after_assignment);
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
