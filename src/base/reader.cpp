// The buffered byte reader.
#include "base/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/bytes.h"
#include "base/file_failures.h"

namespace telvane {

bool Reader::open(const std::string& path) {
  close();
  // Opened without blocking, so that a FIFO (which would wait for a writer
  // for ever) can be refused like a directory; blocking reads come back on
  // for what is accepted.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  std::FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISFIFO(info.st_mode) &&
      !S_ISSOCK(info.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file = fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return false;
  }
  file_ = file;
  path_ = path;
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  next_ = end_ = buffer_;
  counted_ = buffer_;
  base_ = 0;
  lines_ = 0;
  failed_ = false;
  return true;
}

void Reader::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  delete[] buffer_;
  buffer_ = next_ = end_ = nullptr;
  counted_ = nullptr;
}

void Reader::count_lines() const {
  lines_ += count_newlines(counted_, next_);
  counted_ = next_;
}

void Reader::read_failed() {
  if (on_error_ == OnError::kExit) fail(failures::kReadError, path_);
  failed_ = true;
}

bool Reader::refill() {
  if (file_ == nullptr || failed_) return false;
  count_lines();
  base_ += static_cast<long>(end_ - buffer_);
  size_t got = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = buffer_;
  counted_ = buffer_;
  end_ = buffer_ + got;
  if (got == 0 && std::ferror(file_)) read_failed();
  return got > 0;
}

void Reader::seek(const Mark& m) {
  if (file_ == nullptr) return;
  if (std::fseek(file_, m.offset, SEEK_SET) != 0) read_failed();
  base_ = m.offset;
  next_ = end_ = buffer_;
  counted_ = buffer_;
  lines_ = m.lines;
}

bool Reader::read_word(std::string& word) {
  word.clear();
  if (!skip_while(kSpaceBytes)) return false;
  // Words are short: appended byte by byte, they cost no library call.
  take_while(kWordBytes, [&word](const char* data, size_t size) { word.append(data, size); });
  return true;
}

bool Reader::read_int(int& value) {
  if (!skip_while(kSpaceBytes)) return false;
  int c = get();
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = get();
  }
  if (c == EOF) return false;
  if (!is_digit(c)) {
    unget();
    return false;
  }
  long long magnitude = 0;
  while (c != EOF && is_digit(c)) {
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (c - '0');
    c = get();
  }
  if (c != EOF) unget();
  if (negative) magnitude = -magnitude;
  if (magnitude > INT_MAX) magnitude = INT_MAX;
  if (magnitude < INT_MIN) magnitude = INT_MIN;
  value = static_cast<int>(magnitude);
  return true;
}

bool Reader::skip_past(int stop) {
  for (;;) {
    if (next_ == end_ && !refill()) return false;
    char* hit = static_cast<char*>(std::memchr(next_, stop, static_cast<size_t>(end_ - next_)));
    if (hit != nullptr) {
      next_ = hit + 1;
      return true;
    }
    next_ = end_;
  }
}

void open_or_exit(Reader& in, const std::string& path, const FileFailure& failure) {
  if (!in.open(path)) fail(failure, path);
}

bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace telvane
