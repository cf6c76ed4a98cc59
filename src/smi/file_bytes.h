// The bytes of a file that -full reads whole (a source file, the database
// just written): mapped from the file cache when the file is a regular
// one, so that they take no fresh memory page by page, else read into
// memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvane::smi {

class FileBytes {
 public:
  enum class Result { kRead, kCannotOpen, kReadError };

  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Reads the file at `path`; on a failure, bytes() holds what was read.
  Result load(const std::string& path);
  std::string_view bytes() const {
    return mapped_ != nullptr ? std::string_view(static_cast<const char*>(mapped_), size_) : read_;
  }

 private:
  void* mapped_ = nullptr;
  size_t size_ = 0;
  std::string read_;
};

}  // namespace telvane::smi
