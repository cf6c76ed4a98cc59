// Passes 1 to 3: whole-line comments, quoted texts and inline comments are
// removed, non-printing bytes become blanks, and every line feed stays.
#include <algorithm>
#include <cstring>

#include "driver/char_class.h"
#include "driver/diagnostics.h"
#include "driver/run_context.h"
#include "driver/text_io.h"
#include "normalise/open_pass_files.h"
#include "normalise/passes.h"

namespace telvane::normalise {

namespace {

// Pass 1 keeps at most this many characters of a source line.
constexpr size_t kLineKeep = 1023;
// A line whose first non-blank stands at this index or later is dropped.
constexpr int kLastTextIndex = 1022;

// Reads one line (without its line feed) into `line`, keeping its first
// kLineKeep characters. Returns false when the end of input ended the line.
bool read_source_line(Reader& in, char* line) {
  size_t kept = 0;
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) {
      line[kept] = '\0';
      return false;
    }
    const char* end = static_cast<const char*>(std::memchr(s.data, '\n', s.size));
    size_t size = end == nullptr ? s.size : static_cast<size_t>(end - s.data);
    size_t take = std::min(size, kLineKeep - kept);
    copy_bytes(line + kept, s.data, take);
    kept += take;
    if (end != nullptr) {
      in.skip(size + 1);
      line[kept] = '\0';
      return true;
    }
    in.skip(size);
  }
}

// Bytes that pass unchanged through the inline comment pass, one after the
// other: printing bytes and white space, except the dash of "--".
constexpr ByteSet kPassesInlinePass =
    make_byte_set([](int c) { return (is_print(c) || is_space(c)) && c != '-'; });

// Writes one line feed for each one among `size` bytes of `text`.
void write_line_feeds(Writer& out, const char* text, size_t size) {
  const char* end = text + size;
  while ((text = static_cast<const char*>(std::memchr(text, '\n', end - text))) != nullptr) {
    out.put('\n');
    ++text;
  }
}

// Writes the line without its leading white space, or a bare line feed for
// a blank line, a whole-line "--" comment or text that starts too far right.
// The line is a C string, so a NUL byte ends its text.
void write_stripped_line(Writer& out, const char* line) {
  int i = 0;
  while (is_space(static_cast<unsigned char>(line[i])))
    ++i;
  bool drop = line[i] == '\0' || i >= kLastTextIndex || (line[i] == '-' && line[i + 1] == '-');
  if (!drop) out.puts(line + i);
  out.put('\n');
}

}  // namespace

void open_pass_files(Reader& in, const std::string& in_path, Writer& out,
                     const std::string& out_path) {
  if (!in.open(in_path)) fatal(-1, "!? - Cannot find - %s - exiting.\n", in_path.c_str());
  if (!out.create(out_path)) fatal(-1, "!? - Cannot write '%s' - Exiting.\n", out_path.c_str());
}

void strip_major_comments(RunContext& run, const std::string& input_path,
                          const std::string& fm1_path) {
  progress(run, "Removing major comments.\n");
  Reader in;
  Writer out;
  open_pass_files(in, input_path, out, fm1_path);
  char line[kLineKeep + 1];
  // The text that the end of input cuts off counts as one more line, so an
  // input ending with a line feed gives one extra empty line.
  bool more;
  do {
    more = read_source_line(in, line);
    write_stripped_line(out, line);
  } while (more);
  out.close();
}

void blank_quoted_text(RunContext& run, const std::string& fm1_path, const std::string& fm2_path) {
  progress(run, "Formatting input file.\n");
  Reader in;
  Writer out;
  open_pass_files(in, fm1_path, out, fm2_path);
  bool unterminated = false;
  // The text outside quotes is copied a buffer's run at a time.
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) break;
    const char* quote = static_cast<const char*>(std::memchr(s.data, '"', s.size));
    size_t size = quote == nullptr ? s.size : static_cast<size_t>(quote - s.data);
    out.write(s.data, size);
    if (quote == nullptr) {
      in.skip(size);
      continue;
    }
    in.skip(size + 1);
    // Only the line feeds of a quoted text stay, so later lines keep their
    // numbers.
    out.write("\" \" ", 4);
    for (;;) {
      Reader::Span q = in.span();
      if (q.size == 0) {
        unterminated = true;
        break;
      }
      const char* close = static_cast<const char*>(std::memchr(q.data, '"', q.size));
      size_t inside = close == nullptr ? q.size : static_cast<size_t>(close - q.data);
      write_line_feeds(out, q.data, inside);
      if (close == nullptr) {
        in.skip(inside);
        continue;
      }
      in.skip(inside + 1);
      break;
    }
    if (unterminated) break;
  }
  out.put('\n');
  in.close();
  out.close();
  if (unterminated) {
    // Counted now; the report adds the -pedantic share when it prints.
    count_errors(run, 1);
    report_unbalanced_quote(run, fm2_path);
  }
}

// The string that was never closed swallowed the rest of the source, so no
// "::=" follows its opening quote: the first quote after the last "::=" is
// the string at fault or an earlier string of the same definition.
void report_unbalanced_quote(RunContext& run, const std::string& fm2_path) {
  Reader in;
  if (!in.open(fm2_path)) fatal(-1, "!? - File - %s - not created.\n", fm2_path.c_str());
  Reader::Mark after_assignment;
  std::string word;
  while (in.read_word(word))
    if (word == "::=") after_assignment = in.mark();
  in.seek(after_assignment);
  if (!in.skip_past('"')) in.seek(after_assignment);
  std::fprintf(stderr, "!? - NOTE: Unbalanced double quote mark (After line: %ld)\n", line_of(&in));
  count_errors(run, run.options.pedantic ? 1 : 0);
}

void strip_inline_comments(RunContext& run, const std::string& fm2_path,
                           const std::string& fm3_path) {
  progress(run, "Removing inline comments.\n");
  Reader in;
  Writer out;
  open_pass_files(in, fm2_path, out, fm3_path);
  // A delay line of one character: holding one back is what lets "--" be
  // seen before its first dash is written.
  int held = ' ';
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) break;
    // A run of bytes that pass unchanged moves through the delay line at
    // once: the held byte and all but the last go out, the last is held.
    size_t plain = 0;
    while (plain < s.size && kPassesInlinePass[static_cast<unsigned char>(s.data[plain])])
      ++plain;
    if (plain > 0) {
      out.put(held);
      out.write(s.data, plain - 1);
      held = static_cast<unsigned char>(s.data[plain - 1]);
      in.skip(plain);
      continue;
    }
    int c = in.get();
    if (!is_print(c) && !is_space(c)) {
      out.put(held);
      held = ' ';
    } else if (c == '-' && held == '-') {
      in.skip_past('\n');
      held = '\n';
    } else {
      out.put(held);
      held = c;
    }
  }
  out.put(held);
  out.put('\n');
  out.close();
}

}  // namespace telvane::normalise
