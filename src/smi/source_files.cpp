// The source files of a compilation, read whole.
#include "smi/source_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace telvane::smi {

namespace {

void read_whole(SourceFile& file) {
  int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) == 0 && info.st_size > 0)
    file.bytes.reserve(static_cast<size_t>(info.st_size));
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    file.bytes.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  const char* start = file.bytes.data();
  const char* end = start + file.bytes.size();
  file.line_starts.push_back(0);
  for (const char* p = start; (p = static_cast<const char*>(
                                   std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;)
    file.line_starts.push_back(static_cast<size_t>(++p - start));
}

}  // namespace

SourceFiles::SourceFiles(const SourceMap& map, const std::string& input) {
  if (map.segments.empty()) {
    files_.push_back(SourceFile{input, 1, {}, {}});
  } else {
    for (const SourceSegment& segment : map.segments)
      files_.push_back(SourceFile{segment.path, segment.first_line, {}, {}});
  }
  for (SourceFile& file : files_)
    read_whole(file);
}

NotePlace SourceFiles::place(long line) const {
  int segment = 0;
  for (int i = 1; i < count(); ++i)
    if (files_[static_cast<size_t>(i)].first_line <= line) segment = i;
  return NotePlace{segment, line - files_[static_cast<size_t>(segment)].first_line + 1};
}

std::string_view SourceFiles::line_text(const NotePlace& at) const {
  const SourceFile& f = file(at.segment);
  if (at.line < 1 || static_cast<size_t>(at.line) > f.line_starts.size()) return {};
  size_t start = f.line_starts[static_cast<size_t>(at.line - 1)];
  size_t end = static_cast<size_t>(at.line) < f.line_starts.size()
                   ? f.line_starts[static_cast<size_t>(at.line)] - 1
                   : f.bytes.size();
  return std::string_view(f.bytes).substr(start, end - start);
}

std::string_view SourceFiles::line_text(long line) const {
  return line_text(place(line));
}

}  // namespace telvane::smi
