// Buffered byte streams for the passes.
#include "driver/text_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>

#include "driver/char_class.h"
#include "driver/diagnostics.h"

namespace telvane {

bool Reader::open(const std::string& path) {
  close();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return false;
  }
  file_ = file;
  path_ = path;
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  next_ = end_ = buffer_;
  base_ = 0;
  lines_ = 0;
  return true;
}

void Reader::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  delete[] buffer_;
  buffer_ = next_ = end_ = nullptr;
}

bool Reader::refill() {
  if (file_ == nullptr) return false;
  base_ += static_cast<long>(end_ - buffer_);
  size_t got = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = buffer_;
  end_ = buffer_ + got;
  if (got == 0 && std::ferror(file_)) fatal(1, "!? - Cannot read '%s' - Exiting.\n", path_.c_str());
  return got > 0;
}

void Reader::seek(const Mark& m) {
  if (file_ == nullptr) return;
  if (std::fseek(file_, m.offset, SEEK_SET) != 0)
    fatal(1, "!? - Cannot read '%s' - Exiting.\n", path_.c_str());
  base_ = m.offset;
  next_ = end_ = buffer_;
  lines_ = m.lines;
}

bool Reader::read_word(std::string& word) {
  word.clear();
  int c;
  do
    c = get();
  while (c != EOF && is_space(c));
  if (c == EOF) return false;
  while (c != EOF && !is_space(c)) {
    word.push_back(static_cast<char>(c));
    c = get();
  }
  if (c != EOF) unget();
  return true;
}

bool Reader::read_int(int& value) {
  int c;
  do
    c = get();
  while (c != EOF && is_space(c));
  if (c == EOF) return false;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = get();
  }
  if (c == EOF) return false;
  if (!std::isdigit(c)) {
    unget();
    return false;
  }
  long long magnitude = 0;
  while (c != EOF && std::isdigit(c)) {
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
    int c = get();
    if (c == EOF) return false;
    if (c == stop) return true;
  }
}

Writer::~Writer() {
  // A writer that was never closed belongs to a run that is ending anyway;
  // closing here only releases the descriptor.
  if (file_ != nullptr && !is_stdout_) std::fclose(file_);
}

bool Writer::create(const std::string& path) {
  std::remove(path.c_str());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  file_ = file;
  path_ = path;
  is_stdout_ = false;
  return true;
}

bool Writer::adopt(int fd, const std::string& path) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) return false;
  file_ = file;
  path_ = path;
  is_stdout_ = false;
  return true;
}

void Writer::use_stdout() {
  file_ = stdout;
  path_ = "standard output";
  is_stdout_ = true;
}

void Writer::write(const char* text, size_t size) {
  if (size != 0 && std::fwrite(text, 1, size, file_) != size) fail();
}

void Writer::puts(const char* text) {
  if (std::fputs(text, file_) == EOF) fail();
}

void Writer::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(file_, format, args);
  va_end(args);
  if (written < 0) fail();
}

void Writer::flush() {
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
}

void Writer::close() {
  if (file_ == nullptr) return;
  flush();
  if (!is_stdout_) {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fatal(1, "!? - Cannot write '%s' - Exiting.\n", path_.c_str());
  }
  file_ = nullptr;
}

void Writer::fail() {
  fatal(1, "!? - Cannot write '%s' - Exiting.\n", path_.c_str());
}

bool copy_file_to(const std::string& path, Writer& out) {
  Reader in;
  if (!in.open(path)) return false;
  int c;
  while ((c = in.get()) != EOF)
    out.put(c);
  return true;
}

bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace telvane
