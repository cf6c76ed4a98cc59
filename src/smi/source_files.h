// The source files of a compilation, read whole, so that the grammar reader
// can find a token's column in its source line and give a quoted text back
// the indentation that the first pass takes from its lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"
#include "smi/file_bytes.h"

namespace telvane::smi {

struct SourceFile {
  std::string path;
  long first_line = 1;  // its first line in the work files
  // Its bytes, which the SourceFiles that hold it keep.
  std::string_view bytes;
  std::vector<size_t> line_starts;  // the offset of each of its lines
};

class SourceFiles {
 public:
  // The files of `map`, or `input` alone when nothing is pulled in. A file
  // that cannot be read any more holds no lines: its tokens get no column.
  SourceFiles(const SourceMap& map, const std::string& input);
  SourceFiles(const SourceFiles&) = delete;
  SourceFiles& operator=(const SourceFiles&) = delete;

  int count() const { return static_cast<int>(files_.size()); }
  const SourceFile& file(int segment) const { return files_[static_cast<size_t>(segment)]; }
  // The file of work-file line `line` and its line in that file.
  NotePlace place(long line) const {
    int segment = 0;
    for (int i = 1; i < count(); ++i)
      if (files_[static_cast<size_t>(i)].first_line <= line) segment = i;
    return NotePlace{segment, line - files_[static_cast<size_t>(segment)].first_line + 1};
  }
  // The text of work-file line `line` without its line feed; empty past the
  // end of its file.
  std::string_view line_text(long line) const { return line_text(place(line)); }
  std::string_view line_text(const NotePlace& at) const {
    const SourceFile& f = file(at.segment);
    size_t lines = f.line_starts.size();
    if (at.line < 1 || static_cast<size_t>(at.line) > lines) return {};
    size_t start = f.line_starts[static_cast<size_t>(at.line - 1)];
    size_t end = static_cast<size_t>(at.line) < lines
                     ? f.line_starts[static_cast<size_t>(at.line)] - 1
                     : f.bytes.size();
    return f.bytes.substr(start, end - start);
  }

 private:
  std::vector<SourceFile> files_;
  std::vector<std::unique_ptr<FileBytes>> storage_;  // the bytes of each file
};

}  // namespace telvane::smi
