// The line sorter: reads a work file whole, sorts its lines into unsigned
// byte order and writes them one per line to a second work file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/run_context.h"
#include "driver/text_io.h"
#include "tree/tree.h"

namespace telvane::tree {

namespace {

// LF, CR and NUL each end a line, so a CR in front of an LF makes an extra
// empty line; the empty lines sort first and the readers skip them.
bool ends_line(int c) {
  return c == '\n' || c == '\r' || c == '\0';
}

// Reads every terminated line of `in` into `text`, each line followed by a
// NUL, and records where each one starts. A last line without a terminator
// is dropped. The whole file lives in one buffer, whatever the line lengths.
void read_lines(Reader& in, std::string& text, std::vector<size_t>& starts) {
  size_t start = 0;
  int c;
  while ((c = in.get()) != EOF) {
    if (!ends_line(c)) {
      text.push_back(static_cast<char>(c));
      continue;
    }
    text.push_back('\0');
    starts.push_back(start);
    start = text.size();
    if (starts.size() >= static_cast<size_t>(kMaxLines))
      fatal(1, "!? - Too many MIB definitions (>5000). Exiting ...\n");
  }
  text.resize(start);
}

}  // namespace

int compare_lines(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

// Result 0, or -1 when the input cannot be opened or the output cannot be
// created. Ends the run when the input holds kMaxLines lines or more.
int sort_lines(RunContext&, const std::string& in_path, const std::string& out_path) {
  std::string text;
  std::vector<size_t> starts;
  {
    Reader in;
    if (!in.open(in_path)) return -1;
    read_lines(in, text, starts);
  }

  // The buffer no longer grows, so pointers into it stay valid.
  std::vector<const char*> lines;
  lines.reserve(starts.size());
  for (size_t start : starts)
    lines.push_back(text.data() + start);
  std::sort(lines.begin(), lines.end(),
            [](const char* a, const char* b) { return compare_lines(a, b) < 0; });

  Writer out;
  if (!out.create(out_path)) return -1;
  for (const char* line : lines) {
    out.puts(line);
    out.put('\n');
  }
  out.close();
  return 0;
}

void sort_work_file(RunContext& run, const std::string& in_path, const std::string& out_path) {
  std::remove(out_path.c_str());
  progress(run, "Sorting data.\n");
  if (sort_lines(run, in_path, out_path) != 0)
    report(run, DiagnosticKind::UNCOUNTED, "!? - ERROR during data sort.\n");
}

}  // namespace telvane::tree
