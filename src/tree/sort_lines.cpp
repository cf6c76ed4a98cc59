// The line sorter: reads a work file whole, sorts its lines into unsigned
// byte order and writes them one per line to a second work file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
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
// The first line end in [p, end), or `end`: the next line feed, found
// with memchr, unless (`early_ends`) a CR or a NUL comes before it.
const char* find_line_end(const char* p, const char* end, bool early_ends) {
  const char* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  if (feed == nullptr) feed = end;
  if (!early_ends) return feed;
  for (int stop : {'\r', '\0'}) {
    const void* early = std::memchr(p, stop, static_cast<size_t>(feed - p));
    if (early != nullptr) feed = static_cast<const char*>(early);
  }
  return feed;
}

// Whether [p, end) holds a CR or a NUL: the work files hold none, so one
// search over a buffer's run spares two for each line.
bool has_early_ends(const char* p, const char* end) {
  size_t size = static_cast<size_t>(end - p);
  return std::memchr(p, '\r', size) != nullptr || std::memchr(p, '\0', size) != nullptr;
}

// Lines are compared by their first kKeySize bytes as two numbers first:
// most comparisons end there, without a call of memcmp.
constexpr size_t kKeySize = 16;

// A line of the file buffer: its text (followed by a NUL), its length and
// its first kKeySize bytes as two big-endian numbers (zeros past the end),
// which order like the bytes.
struct Line {
  const char* text;
  size_t size;
  std::uint64_t key[2];
};

std::uint64_t big_endian_key(const char* text, size_t size) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, text, std::min<size_t>(size, 8));
  std::uint64_t key = 0;
  for (unsigned char byte : bytes)
    key = key << 8 | byte;
  return key;
}

// The same for eight bytes that the line holds whole: one load, its bytes
// turned around where the machine stores the low byte first.
std::uint64_t big_endian_key8(const char* text) {
  std::uint64_t key;
  std::memcpy(&key, text, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  key = __builtin_bswap64(key);
#endif
  return key;
}

Line make_line(const char* text, size_t size) {
  if (size >= kKeySize) return Line{text, size, {big_endian_key8(text), big_endian_key8(text + 8)}};
  Line line{text, size, {big_endian_key(text, size), 0}};
  if (size > 8) line.key[1] = big_endian_key(text + 8, size - 8);
  return line;
}

// Reads `in` into `text` a buffer's run at a time and records where each
// line ends. The limit (`max_lines`, none when 0) is checked as the lines
// come, so an oversized file is refused before it is read whole.
void read_lines(Reader& in, std::string& text, std::vector<size_t>& ends, size_t max_lines) {
  in.take_rest([&text, &ends, max_lines](const char* data, size_t size) {
    const char* end = data + size;
    bool early_ends = has_early_ends(data, end);
    for (const char* p = find_line_end(data, end, early_ends); p != end;
         p = find_line_end(p + 1, end, early_ends)) {
      ends.push_back(text.size() + static_cast<size_t>(p - data));
      if (ends.size() == max_lines)
        fatal(1, "!? - Too many MIB definitions (>%d). Exiting ...\n%s", kMaxLines, kLiftLimitHint);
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
    lines.push_back(make_line(data + start, end - start));
    start = end + 1;
  }
}

// Unsigned byte order, a line that is a prefix of another first (the order
// of strcmp over unsigned bytes). The keys decide unless the first
// kKeySize bytes are equal; then, as no line holds a NUL before its end,
// comparing the rest up to and including the shorter one's NUL decides in
// one memcmp.
bool line_before(const Line& a, const Line& b) {
  if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
  if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
  size_t shorter = std::min(a.size, b.size);
  if (shorter < kKeySize) return a.size < b.size;
  return std::memcmp(a.text + kKeySize, b.text + kKeySize, shorter - kKeySize + 1) < 0;
}

bool same_key(const Line& a, const Line& b) {
  return a.key[0] == b.key[0] && a.key[1] == b.key[1];
}

// Byte `at` of a line's key (0 is its first byte).
unsigned key_byte(const Line& line, int at) {
  std::uint64_t word = at < 8 ? line.key[0] : line.key[1];
  return static_cast<unsigned>(word >> (8 * (7 - at % 8)) & 0xFF);
}

// The key bytes that not all the lines share, the last byte first, into
// `bytes`; returns how many. Only they can tell two keys apart.
int varying_key_bytes(const std::vector<Line>& lines, int (&bytes)[kKeySize]) {
  Line differ{nullptr, 0, {0, 0}};
  for (const Line& line : lines) {
    differ.key[0] |= line.key[0] ^ lines[0].key[0];
    differ.key[1] |= line.key[1] ^ lines[0].key[1];
  }
  int count = 0;
  for (int at = static_cast<int>(kKeySize) - 1; at >= 0; --at)
    if (key_byte(differ, at) != 0) bytes[count++] = at;
  return count;
}

// Sorts the lines by their keys alone, one key byte at a time from the
// last of `bytes`, each step keeping the order that the steps before it
// left (a radix sort): lines of equal keys stay in the order of the file.
void sort_by_key_bytes(std::vector<Line>& lines, std::vector<Line>& spare, const int* bytes,
                       int count) {
  spare.resize(lines.size());
  for (int i = 0; i < count; ++i) {
    size_t next[256] = {};  // first the count of each byte, then where its lines go
    for (const Line& line : lines)
      ++next[key_byte(line, bytes[i])];
    size_t place = 0;
    for (size_t& slot : next) {
      size_t lines_of_byte = slot;
      slot = place;
      place += lines_of_byte;
    }
    for (const Line& line : lines)
      spare[next[key_byte(line, bytes[i])]++] = line;
    lines.swap(spare);
  }
}

// Puts every run of lines with equal keys in order by the whole line; a run
// that stands in order already is only checked.
void order_equal_keys(std::vector<Line>& lines) {
  auto before = [](const Line& a, const Line& b) { return line_before(a, b); };
  for (auto run = lines.begin(); run != lines.end();) {
    auto end = run + 1;
    while (end != lines.end() && same_key(*run, *end))
      ++end;
    if (end - run > 1 && !std::is_sorted(run, end, before)) std::sort(run, end, before);
    run = end;
  }
}

// A sort by key bytes takes two passes over the lines for each byte that
// varies; a sort by comparisons takes about log2(lines) comparisons for
// each line. The rows after the reduction start with their number, so
// their keys vary only in the few bytes of the number and tie within one
// number, where every comparison would go on to compare the names. Sorted
// by their key bytes, they keep the order of the names that they arrive
// in, which is mostly the order of the whole rows already. Lines whose keys
// vary in more bytes, and a few lines, are sorted by comparisons.
constexpr int kMostKeyBytesForRadix = 10;
constexpr size_t kFewestLinesForRadix = 64;

void sort_line_table(std::vector<Line>& lines, std::vector<Line>& spare) {
  if (lines.size() >= kFewestLinesForRadix) {
    int bytes[kKeySize];
    int count = varying_key_bytes(lines, bytes);
    if (count <= kMostKeyBytesForRadix) {
      sort_by_key_bytes(lines, spare, bytes, count);
      order_equal_keys(lines);
      return;
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return line_before(a, b); });
}

}  // namespace

int sort_lines(const std::string& in_path, const std::string& out_path, bool unlimited) {
  // The line table is allocated by the first sort and reused by the second:
  // the buffers keep their room, so the second sort touches no new memory.
  static std::string text;
  static std::vector<size_t> ends;
  static std::vector<Line> lines;
  static std::vector<Line> spare;
  text.clear();
  ends.clear();
  lines.clear();
  {
    Reader in;
    if (!in.open(in_path)) return -1;
    in.skip_line_count();
    // Room for the whole file at once: the buffer is not copied as it grows.
    struct stat info;
    if (stat(in_path.c_str(), &info) == 0 && info.st_size > 0)
      text.reserve(static_cast<size_t>(info.st_size));
    read_lines(in, text, ends, unlimited ? 0 : static_cast<size_t>(kMaxLines));
  }
  split_lines(text, ends, lines);
  sort_line_table(lines, spare);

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
  if (sort_lines(in_path, out_path, run.options.big) != 0) {
    std::remove(out_path.c_str());
    report(run, DiagnosticKind::UNCOUNTED, run.sources.input_place(),
           "!? - ERROR during data sort.\n");
  }
}

}  // namespace telvane::tree
