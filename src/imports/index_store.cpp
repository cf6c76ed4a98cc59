// The module indexes in the user's cache folder: found through the
// environment, read with care (they come from outside the run), written
// whole or not at all.
#include "imports/index_store.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "base/interrupt.h"

namespace telvane::imports {

namespace {

// The end of the name of a temporary index file, for mkstemp.
constexpr const char* kTemporarySuffix = ".XXXXXX";

std::string join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_absolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// Closes a file descriptor when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return fd_; }
  // Closes now; false when the close reports a failed write.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads the whole file (at most `size` bytes, as fstat gave it).
bool read_all(int fd, std::size_t size, std::string& text) {
  text.resize(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, &text[done], size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes `dir` and the folders above it that are missing, for this user
// alone. True when it exists as a folder afterwards.
bool make_folders(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!make_folders(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Makes a temporary file for `target` beside it; -1 when it cannot.
int make_temporary(const std::string& target, std::vector<char>& name) {
  std::string templ = target + kTemporarySuffix;
  name.assign(templ.begin(), templ.end());
  name.push_back('\0');
  return ::mkstemp(name.data());
}

}  // namespace

std::string index_folder_from_environment(std::string* refused) {
  if (const char* own = std::getenv(kCacheDirVariable)) {
    if (own[0] == '\0' || is_absolute(own)) return own;
    if (refused != nullptr) *refused = own;
    return "";
  }
  // Relative values of these are ignored, as the XDG rules say: they would
  // mean another folder in every working directory.
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  if (is_absolute(cache_home)) return join(cache_home, "telvane");
  const char* home = std::getenv("HOME");
  if (is_absolute(home)) return join(home, ".cache/telvane");
  return "";
}

std::size_t index_size_bound() {
  const char* value = std::getenv(kIndexBoundVariable);
  if (value == nullptr || *value < '0' || *value > '9') return kIndexMaxBytes;
  char* end;
  errno = 0;
  unsigned long long bound = std::strtoull(value, &end, 10);
  if (errno != 0 || *end != '\0' || bound > kIndexMaxBytes) return kIndexMaxBytes;
  return static_cast<std::size_t>(bound);
}

bool load_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       std::size_t max_bytes, FolderIndex& index) {
  std::string path = join(cache_dir, folder_index_file_name(stamp));
  // Not through a symbolic link, and not a FIFO that would block the run.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat info;
  // Another user's file in a shared cache folder could hide modules.
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > max_bytes)
    return false;
  std::string text;
  if (!read_all(file.get(), static_cast<std::size_t>(info.st_size), text)) return false;
  return parse_folder_index(std::move(text), index) && index.stamp == stamp;
}

bool save_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       const std::string& text) {
  std::string target = join(cache_dir, folder_index_file_name(stamp));
  std::vector<char> temporary;
  // An interrupt meanwhile would leave the temporary file behind.
  interrupt::HoldSignals hold;
  int fd = make_temporary(target, temporary);
  if (fd < 0 && errno == ENOENT && make_folders(cache_dir)) fd = make_temporary(target, temporary);
  if (fd < 0) return false;
  FileHandle file(fd);
  bool written = write_all(file.get(), text);
  written = file.close() && written;
  if (written && std::rename(temporary.data(), target.c_str()) == 0) return true;
  ::unlink(temporary.data());
  return false;
}

}  // namespace telvane::imports
