// The files of one compilation: with -I and -m the modules that the input
// imports are compiled with it, their files one after the other in the
// same work files, mostly ahead of it (a module that uses the input's types
// comes after it). Since the text passes keep every line feed, line N of
// fm1 to fm5 falls in exactly one file; the map says which, so that a note
// can name its own file's line and a pass can read one file at a time.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/reader.h"

namespace telvane {

struct SourceSegment {
  std::string path;        // the file the lines come from
  long first_line = 1;     // its first line in the work files fm1 to fm5
  bool pulled_in = false;  // found on the import path, not the input itself
};

// Where a note belongs: the file of the compilation that it is about (its
// segment), and for a note that names a line, the line in that file.
struct NotePlace {
  int segment = 0;
  long line = 0;
};

// Where a module's text starts in fm5: the line after its header.
struct ModuleStart {
  long line;
  int uid;
};

struct SourceMap {
  // The files in the order they are compiled, the input among them. Empty
  // when nothing is pulled in: the input alone, line for line.
  std::vector<SourceSegment> segments;
  // The input's segment.
  int input = 0;
  // The segment that each module uid was compiled from (by uid).
  std::vector<int> module_segment;
  // With -I or -m: the start of each module, in the order of fm5, so that
  // a later pass can tell which module a line of fm5 belongs to.
  std::vector<ModuleStart> module_starts;
  // The first pass closed a quoted text that the input leaves open, since
  // other files follow it: the second pass reports it as it does when the
  // input comes last and the text runs to the end.
  bool input_quote_closed = false;

  bool pulled_in() const { return segments.size() > 1; }
  // Whether segment `index` is a pulled-in file (not the input).
  bool is_pulled_in(int index) const {
    return pulled_in() && segments[static_cast<size_t>(index)].pulled_in;
  }
  int input_segment() const { return input; }
  // Whether files follow segment `index` in the work files.
  bool followed(int index) const {
    return pulled_in() && index + 1 < static_cast<int>(segments.size());
  }
  // The first line after segment `index` in the work files; 0 for the
  // last, whose lines run to the end.
  long end_line(int index) const {
    return followed(index) ? segments[static_cast<size_t>(index) + 1].first_line : 0;
  }
  // The segment that module `uid` was compiled from (the input's when not
  // known).
  int segment_of_module(int uid) const {
    return uid >= 0 && uid < static_cast<int>(module_segment.size())
               ? module_segment[static_cast<size_t>(uid)]
               : input_segment();
  }
  // Whether segment `index` of for_each_segment is the input.
  bool is_input(int index) const { return !pulled_in() || index == input_segment(); }
  // The place of line `line` of the work files fm1 to fm5, which hold the
  // files one after the other: the file whose lines it falls in, and the
  // line of that file.
  // The files' first lines only grow, so the file is the last one that
  // starts at or before the line, found by halving.
  NotePlace place_of_line(long line) const {
    if (!pulled_in()) return NotePlace{0, line};
    auto after = std::upper_bound(
        segments.begin() + 1, segments.end(), line,
        [](long l, const SourceSegment& segment) { return l < segment.first_line; });
    int segment = static_cast<int>(after - segments.begin()) - 1;
    return NotePlace{segment, line - segments[static_cast<size_t>(segment)].first_line + 1};
  }
  // The place of a note about segment `index` as a whole.
  NotePlace place_of_segment(int index) const { return NotePlace{pulled_in() ? index : 0, 0}; }
  // The place of a note about the run, or about the input as a whole.
  NotePlace input_place() const { return place_of_segment(input_segment()); }
  // The place of a note about the lines of module `uid`.
  NotePlace place_of_module(int uid) const { return place_of_segment(segment_of_module(uid)); }
};

// The place of the reading position of `in`, a pass's reader of the work
// files.
inline NotePlace place_of(const SourceMap& map, const Reader& in) {
  return map.place_of_line(in.line());
}

// The place of the end of input that `in` has reached: the last line read.
// Every file's part of the work files ends with a line feed, so the reading
// position then stands at the start of the next file's lines.
inline NotePlace place_of_end(const SourceMap& map, const Reader& in) {
  return map.place_of_line(in.line() - 1);
}

// Reads and drops everything before line `line` of `in`.
inline void skip_to_line(Reader& in, long line) {
  in.limit_to_line(line);
  in.take_rest([](const char*, size_t) {});
  in.limit_to_line(0);
}

// Runs `read_segment(index)` once for each file of the compilation in
// order, with `in` ending at the end of that file's lines, so that nothing
// that one file leaves open (a brace, an IMPORTS clause without its ";",
// a quoted text) reads on into the next. With the input alone it runs once,
// with no limit.
template <typename ReadSegment>
void for_each_segment(const SourceMap& map, Reader& in, ReadSegment&& read_segment) {
  if (!map.pulled_in()) {
    read_segment(0);
    return;
  }
  int count = static_cast<int>(map.segments.size());
  for (int i = 0; i < count; ++i) {
    in.limit_to_line(map.end_line(i));
    read_segment(i);
  }
}

}  // namespace telvane
