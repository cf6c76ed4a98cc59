// The source files of a compilation, read whole.
#include "smi/source_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/bytes.h"

namespace telvane::smi {

// A regular file is mapped: its pages come from the file cache as they are
// read, where a copy would take as much fresh memory again, page by page.
// Anything else, and a file that cannot be mapped, is read into memory.
struct SourceFiles::Storage {
  void* mapped = nullptr;
  size_t mapped_size = 0;
  std::string read;

  ~Storage() {
    if (mapped != nullptr) munmap(mapped, mapped_size);
  }
  std::string_view bytes() const {
    if (mapped != nullptr) return std::string_view(static_cast<const char*>(mapped), mapped_size);
    return read;
  }
};

namespace {

void read_rest(int fd, std::string& bytes) {
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(block, static_cast<size_t>(got));
  }
}

// The offset of each line of `bytes`: counted first, so that the list is
// made once at its size.
void find_line_starts(std::string_view bytes, std::vector<size_t>& starts) {
  const char* start = bytes.data();
  const char* end = start + bytes.size();
  starts.reserve(static_cast<size_t>(count_newlines(start, end)) + 1);
  starts.push_back(0);
  for (const char* p = start; (p = static_cast<const char*>(
                                   std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;)
    starts.push_back(static_cast<size_t>(++p - start));
}

}  // namespace

SourceFiles::SourceFiles(const SourceMap& map, const std::string& input) {
  if (map.segments.empty()) {
    files_.push_back(SourceFile{input, 1, {}, {}});
  } else {
    for (const SourceSegment& segment : map.segments)
      files_.push_back(SourceFile{segment.path, segment.first_line, {}, {}});
  }
  for (SourceFile& file : files_) {
    storage_.push_back(std::make_unique<Storage>());
    Storage& storage = *storage_.back();
    int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && info.st_size > 0) {
      void* mapped =
          mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        storage.mapped = mapped;
        storage.mapped_size = static_cast<size_t>(info.st_size);
      }
    }
    if (storage.mapped == nullptr) read_rest(fd, storage.read);
    ::close(fd);
    file.bytes = storage.bytes();
    find_line_starts(file.bytes, file.line_starts);
  }
}

SourceFiles::~SourceFiles() = default;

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
  return f.bytes.substr(start, end - start);
}

std::string_view SourceFiles::line_text(long line) const {
  return line_text(place(line));
}

}  // namespace telvane::smi
