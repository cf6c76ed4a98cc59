// The line sorter: reads a work file whole, sorts its lines into unsigned
// byte order and writes them one per line to a second work file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "tree/tree.h"

namespace telvane::tree {

namespace {

// LF, CR and NUL each end a line, so a CR in front of an LF makes an extra
// empty line; the empty lines sort first and the readers skip them.
constexpr ByteSet kLineEnds = make_byte_set([](int c) { return c == '\n' || c == '\r' || c == 0; });

// A line of the file buffer: its text (followed by a NUL) and its length.
struct Line {
  const char* text;
  size_t size;
};

// Reads `in` into `text` a buffer's run at a time and records where each
// line ends. The limit is checked as the lines come, so an oversized file
// is refused before it is read whole.
void read_lines(Reader& in, std::string& text, std::vector<size_t>& ends) {
  in.take_rest([&text, &ends](const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      if (!kLineEnds[static_cast<unsigned char>(data[i])]) continue;
      ends.push_back(text.size() + i);
      if (ends.size() >= static_cast<size_t>(kMaxLines))
        fatal(1, "!? - Too many MIB definitions (>%d). Exiting ...\n", kMaxLines);
    }
    text.append(data, size);
  });
}

// Ends every terminated line of `text` with a NUL in place of its
// terminator and lists the lines. A last line without a terminator is
// dropped. `text` does not change afterwards, so the pointers stay valid.
void split_lines(std::string& text, const std::vector<size_t>& ends, std::vector<Line>& lines) {
  char* data = text.data();
  size_t start = 0;
  lines.reserve(ends.size());
  for (size_t end : ends) {
    data[end] = '\0';
    lines.push_back(Line{data + start, end - start});
    start = end + 1;
  }
}

// Unsigned byte order, a line that is a prefix of another first (the order
// of strcmp over unsigned bytes). No line holds a NUL before its end, so
// comparing up to and including the shorter one's NUL decides in one memcmp.
bool line_before(const Line& a, const Line& b) {
  return std::memcmp(a.text, b.text, std::min(a.size, b.size) + 1) < 0;
}
}  // namespace

int sort_lines(const std::string& in_path, const std::string& out_path) {
  // The line table is allocated by the first sort and reused by the second:
  // the buffers keep their room, so the second sort touches no new memory.
  static std::string text;
  static std::vector<size_t> ends;
  static std::vector<Line> lines;
  text.clear();
  ends.clear();
  lines.clear();
  {
    Reader in;
    if (!in.open(in_path)) return -1;
    // Room for the whole file at once: the buffer is not copied as it grows.
    struct stat info;
    if (stat(in_path.c_str(), &info) == 0 && info.st_size > 0)
      text.reserve(static_cast<size_t>(info.st_size));
    read_lines(in, text, ends);
  }
  split_lines(text, ends, lines);
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return line_before(a, b); });

  Writer out;
  if (!out.create(out_path)) return -1;
  for (const Line& line : lines) {
    out.write(line.text, line.size);
    out.put('\n');
  }
  out.close();
  return 0;
}

// A sort that succeeds replaces what the output held; one that fails must
// not leave the lines of an earlier sort there, so the output then goes.
// (The line limit can only be reached by the first sort of a run, before
// its output exists: the second sorts fewer lines.)
void sort_work_file(RunContext& run, const std::string& in_path, const std::string& out_path) {
  progress(run, "Sorting data.\n");
  if (sort_lines(in_path, out_path) != 0) {
    std::remove(out_path.c_str());
    report(run, DiagnosticKind::UNCOUNTED, "!? - ERROR during data sort.\n");
  }
}

}  // namespace telvane::tree
