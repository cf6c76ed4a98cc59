// The checked, buffered writer.
#include "base/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_failures.h"
#include "base/format.h"

namespace telvane {

Writer::Writer() : at_fatal_(flush_at_fatal, this) {}

Writer::~Writer() {
  // A writer that was never closed belongs to a run that is ending anyway;
  // what it holds is written out as a C stream would be, failures aside.
  if (fd_ >= 0) {
    flush_quietly();
    if (!is_stdout_) ::close(fd_);
  }
  give_back_stream_buffer(buffer_);
}

void Writer::flush_at_fatal(void* writer, const FatalEnd&) {
  static_cast<Writer*>(writer)->flush_quietly();
}

void Writer::start(int fd, const std::string& path, bool is_stdout) {
  fd_ = fd;
  path_ = path;
  is_stdout_ = is_stdout;
  failed_ = false;
  if (buffer_ == nullptr) buffer_ = take_stream_buffer();
  next_ = buffer_;
  end_ = next_ + kBufferSize;
}

bool Writer::create(const std::string& path) {
  // The flags and mode of fopen(path, "wb"). A file already there is
  // emptied rather than deleted first: work files lie in the run's private
  // directory, where nobody else can have a link to one.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  start(fd, path, false);
  return true;
}

void Writer::adopt(int fd, const std::string& path) {
  start(fd, path, false);
}

void Writer::use_stdout() {
  // Whatever the C streams hold goes first: standard output's, and the
  // notes that standard error buffers, which come before this output.
  std::fflush(stderr);
  std::fflush(stdout);
  start(STDOUT_FILENO, "standard output", true);
}

bool Writer::write_out(const char* text, size_t size) {
  while (size != 0) {
    ssize_t written = ::write(fd_, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void Writer::drain() {
  const char* start = buffer_;
  size_t size = static_cast<size_t>(next_ - start);
  next_ = buffer_;
  if (failed_) return;
  if (!write_out(start, size)) fail();
}

void Writer::flush_quietly() {
  if (fd_ < 0) return;
  const char* start = buffer_;
  size_t size = static_cast<size_t>(next_ - start);
  next_ = buffer_;
  write_out(start, size);
}

// A text longer than the room left: the buffer goes out first, then the
// text is buffered, or written straight through when it is larger than the
// buffer itself.
void Writer::write_long(const char* text, size_t size) {
  drain();
  if (failed_) return;
  if (size < kBufferSize) {
    std::memcpy(next_, text, size);
    next_ += size;
  } else if (!write_out(text, size)) {
    fail();
  }
}

// The lines that are not written as rows of a RowFormat (a module header,
// the counts of the database, the values of the module enumeration) mostly
// use a handful of conversions, which format_row handles in one pass,
// straight into the buffer (drained first when it has less than a line's
// room left); other formats (the root lines' "%.*s", the C include's
// "%02X"), and results too long for the room, go to vsnprintf.
void Writer::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  if (static_cast<size_t>(end_ - next_) < kFormatLineMax) drain();
  size_t size = 0;
  if (format_row(next_, static_cast<size_t>(end_ - next_), size, format, args))
    next_ += size;
  else
    print_formatted(format, again);
  va_end(again);
  va_end(args);
}

// The row goes straight into the buffer, drained first when its room is
// short; a row longer than the whole buffer is put together on its own.
void Writer::print_row(const RowFormat& format, const RowValue* values, int count) {
  size_t most = format.max_size(values, count);
  if (static_cast<size_t>(end_ - next_) < most) drain();
  if (static_cast<size_t>(end_ - next_) >= most) {
    next_ += format.write(next_, most, values, count);
    return;
  }
  std::string row(most, ' ');
  row.resize(format.write(&row[0], most, values, count));
  write(row);
}

void Writer::print_formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  size_t room = static_cast<size_t>(end_ - next_);
  int size = std::vsnprintf(next_, room, format, args);
  if (size < 0) {
    va_end(again);
    fail();
    return;
  }
  if (static_cast<size_t>(size) < room) {
    next_ += size;
  } else {
    // It did not fit: formatted again into a text of its own size.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    write(text.data(), static_cast<size_t>(size));
  }
  va_end(again);
}

void Writer::flush() {
  drain();
}

void Writer::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  bool is_stdout = is_stdout_;
  fd_ = -1;
  next_ = end_ = nullptr;
  if (!is_stdout && ::close(fd) != 0) {
    if (on_error_ == OnError::kExit) telvane::fail(failures::kWriteError, path_);
    failed_ = true;
  }
}

void Writer::fail() {
  // The buffer is dropped: a fatal exit must not try the failed write again.
  next_ = buffer_;
  if (on_error_ == OnError::kExit) telvane::fail(failures::kWriteError, path_);
  failed_ = true;
}

void create_or_exit(Writer& out, const std::string& path, const FileFailure& failure) {
  if (!out.create(path)) fail(failure, path);
}

}  // namespace telvane
