// Files read whole, mapped where they can be.
#include "smi/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace telvane::smi {

FileBytes::~FileBytes() {
  // Only a mapping is released here; bytes gathered in read_ go with the string.
  if (mapped_ != nullptr) munmap(mapped_, size_);
}

FileBytes::Result FileBytes::load(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::kCannotOpen;
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // An empty file goes to the read loop, since mmap refuses a length of zero.
  if (regular && info.st_size > 0) {
    void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      mapped_ = mapped;
      size_ = static_cast<size_t>(info.st_size);
      ::close(fd);
      // The mapping stays valid after its descriptor is closed.
      return Result::kRead;
    }
    // Reached when mmap fails; the size only reserves room, as the loop reads until read returns
    // 0.
    read_.reserve(static_cast<size_t>(info.st_size));
  }
  Result result = Result::kRead;
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    // A negative count also ends the loop below, keeping the blocks already appended.
    if (got < 0) result = Result::kReadError;
    if (got <= 0) break;
    read_.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return result;
}

}  // namespace telvane::smi
