// The source files of a compilation, read whole.
#include "smi/source_files.h"

#include <cstring>

#include "smi/byte_masks.h"

namespace telvane::smi {

namespace {

// A line of a MIB is rarely shorter than this: the list of line starts is
// made with room for a line of every so many bytes, and grows only for a
// file of shorter lines. Pages of the room that no line comes to are never
// touched.
constexpr size_t kShortLine = 16;

// The offset of each line of `bytes`, found a block of bytes at a time.
void find_line_starts(std::string_view bytes, std::vector<size_t>& starts) {
  const char* start = bytes.data();
  const char* end = start + bytes.size();
  starts.reserve(bytes.size() / kShortLine + 2);
  starts.push_back(0);
  const char* p = start;
  for (; end - p >= kBlock; p += kBlock) {
    size_t at = static_cast<size_t>(p - start) + 1;
    for (std::uint64_t feeds = byte_mask(p, '\n'); feeds != 0; feeds &= feeds - 1)
      starts.push_back(at + static_cast<size_t>(lowest_bit(feeds)));
  }
  for (; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
         nullptr;)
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
    storage_.push_back(std::make_unique<FileBytes>());
    // A file that cannot be opened any more holds no lines; one that
    // cannot be read to its end, what was read.
    if (storage_.back()->load(file.path) == FileBytes::Result::kCannotOpen) continue;
    file.bytes = storage_.back()->bytes();
    find_line_starts(file.bytes, file.line_starts);
  }
}

}  // namespace telvane::smi
