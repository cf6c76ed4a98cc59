// The buffered byte reader.
#include "base/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/bytes.h"
#include "base/file_failures.h"
#include "base/token_history.h"

namespace telvane {

namespace {

// Opens `path` for reading as Reader::open does; -1 when it cannot be
// opened or is refused. Opened without blocking, so that a FIFO (which
// would wait for a writer for ever) can be refused like a directory. Reads
// of a regular file never block; anything else that is accepted gets
// blocking reads back.
int open_for_reading(const std::string& path, struct stat& info,
                     FollowLinks links = FollowLinks::kYes) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == FollowLinks::kNo ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return -1;
  bool usable =
      fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISFIFO(info.st_mode) &&
      !S_ISSOCK(info.st_mode) &&
      (S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0);
  if (!usable) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The file that open_ahead() opened, until a Reader opens the same path.
struct HeldInput {
  int fd = -1;
  std::string path;
  struct stat info {};
};
HeldInput held_input;

void release_held_input() {
  if (held_input.fd >= 0) ::close(held_input.fd);
  held_input = HeldInput();
}

// The buffers of the streams that are open at a time in a run (a pass's
// reader and writers, the database writer's three readers and its
// output), kept for the whole process: a run opens some twenty files one
// after the other, and each new buffer would otherwise be taken from the
// heap and given back. More streams at a time take theirs from the heap.
constexpr int kKeptBuffers = 4;
char kept_buffers[kKeptBuffers][kStreamBufferSize];
bool kept_in_use[kKeptBuffers];

}  // namespace

char* take_stream_buffer() {
  for (int i = 0; i < kKeptBuffers; ++i) {
    if (!kept_in_use[i]) {
      kept_in_use[i] = true;
      return kept_buffers[i];
    }
  }
  return new char[kStreamBufferSize];
}

void give_back_stream_buffer(char* buffer) {
  if (buffer == nullptr) return;
  for (int i = 0; i < kKeptBuffers; ++i) {
    if (buffer == kept_buffers[i]) {
      kept_in_use[i] = false;
      return;
    }
  }
  delete[] buffer;
}

bool open_ahead(const std::string& path) {
  release_held_input();
  struct stat info;
  int fd = open_for_reading(path, info);
  if (fd < 0) return false;
  held_input.fd = fd;
  held_input.path = path;
  held_input.info = info;
  return true;
}

bool Reader::open(const std::string& path, FollowLinks links) {
  close();
  struct stat info;
  int fd;
  if (held_input.fd >= 0 && held_input.path == path && links == FollowLinks::kYes) {
    fd = held_input.fd;
    info = held_input.info;
    held_input.fd = -1;
    release_held_input();
  } else {
    fd = open_for_reading(path, info, links);
    if (fd < 0) return false;
  }
  fd_ = fd;
  owner_ = info.st_uid;
  path_ = path;
  regular_ = S_ISREG(info.st_mode);
  regular_size_ = regular_ ? static_cast<long long>(info.st_size) : 0;
  if (buffer_ == nullptr) buffer_ = take_stream_buffer();
  next_ = end_ = data_end_ = buffer_;
  counted_ = buffer_;
  base_ = 0;
  lines_ = 0;
  counts_lines_ = true;
  stop_line_ = 0;
  read_size_ = kBufferSize;
  failed_ = false;
  at_end_ = false;
  return true;
}

void Reader::close() {
  release_lent_tokens();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  give_back_stream_buffer(buffer_);
  buffer_ = next_ = end_ = data_end_ = nullptr;
  counted_ = nullptr;
}

void Reader::count_lines() const {
  if (!counts_lines_) std::abort();
  lines_ += count_newlines(counted_, next_);
  counted_ = next_;
}

void Reader::release_lent_tokens() {
  if (borrower_ != nullptr) borrower_->keep_lent();
  borrower_ = nullptr;
}

void Reader::read_failed() {
  if (on_error_ == OnError::kExit) fail(failures::kReadError, path_);
  failed_ = true;
}

bool Reader::refill() {
  if (fd_ < 0 || failed_) return false;
  // The limit holds back bytes that are already in the buffer.
  if (end_ != data_end_) return false;
  if (at_end_) return false;
  if (counts_lines_) count_lines();
  release_lent_tokens();
  base_ += static_cast<long>(end_ - buffer_);
  ssize_t got;
  do
    got = ::read(fd_, buffer_, read_size_);
  while (got < 0 && errno == EINTR);
  next_ = buffer_;
  counted_ = buffer_;
  end_ = buffer_;
  if (got < 0) {
    read_failed();
    return false;
  }
  end_ += got;
  data_end_ = end_;
  // A regular file that came back short, having given all the bytes it had
  // when it was opened, is at its end: it is not asked again only to say so.
  if (got == 0 ||
      (regular_ && static_cast<size_t>(got) < read_size_ && base_ + got >= regular_size_))
    at_end_ = true;
  // Most readers have no limit: no call for them on every buffer.
  if (stop_line_ > 0) apply_line_limit();
  return end_ != next_;
}

void Reader::limit_to_line(long stop_line) {
  stop_line_ = stop_line;
  end_ = data_end_;
  apply_line_limit();
}

// The limit lies mostly beyond the buffer (a file's part of the work files
// is much longer than a buffer), so the line feeds are counted in blocks,
// not looked for one by one.
void Reader::apply_line_limit() {
  if (stop_line_ <= 0 || buffer_ == nullptr) return;
  count_lines();
  long wanted = stop_line_ - 1 - lines_;  // line feeds still to be read
  if (wanted <= 0) {
    end_ = next_;
    return;
  }
  if (const char* after = after_nth_newline(next_, end_, wanted)) end_ = const_cast<char*>(after);
}

void Reader::seek(const Mark& m) {
  if (fd_ < 0) return;
  long in_buffer = m.offset - base_;
  if (in_buffer >= 0 && in_buffer <= data_end_ - buffer_) {
    // The bytes there are still in the buffer: read on from it.
    next_ = buffer_ + in_buffer;
    end_ = data_end_;
    counted_ = next_;
    lines_ = m.lines;
    apply_line_limit();
    return;
  }
  if (::lseek(fd_, m.offset, SEEK_SET) < 0) read_failed();
  base_ = m.offset;
  next_ = end_ = data_end_ = buffer_;
  counted_ = buffer_;
  lines_ = m.lines;
  at_end_ = false;
}

bool Reader::read_word(std::string& word) {
  std::string_view view;
  bool found = read_word(view);
  word.assign(view.data(), view.size());
  return found;
}

// The end of the buffer cuts the white space before the word or the word
// itself: it is put together piece by piece.
bool Reader::read_word_in_pieces(std::string_view& word) {
  word = std::string_view();
  if (!skip_while(kSpaceBytes)) return false;
  // The word's bytes come a buffer's run at a time, each run appended whole.
  word_.clear();
  take_while(kWordBytes, [this](const char* data, size_t size) { word_.append(data, size); });
  word = word_;
  return true;
}

bool Reader::read_int_in_pieces(int& value) {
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
  unsigned long long magnitude = 0;
  while (c != EOF && is_digit(c)) {
    add_decimal_digit(magnitude, c, INT_MAX);
    c = get();
  }
  if (c != EOF) unget();
  value = signed_int(negative, magnitude);
  return true;
}

bool Reader::skip_past(int stop) {
  if (!take_until(stop, [](const char*, size_t) {})) return false;
  ++next_;  // the stop byte
  return true;
}

void open_or_exit(Reader& in, const std::string& path, const FileFailure& failure) {
  if (!in.open(path)) fail(failure, path);
}

bool path_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace telvane
