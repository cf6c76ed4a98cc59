// Buffered byte streams for the passes.
#include "driver/text_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "driver/char_class.h"
#include "driver/diagnostics.h"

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
  return true;
}

void Reader::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  delete[] buffer_;
  buffer_ = next_ = end_ = nullptr;
  counted_ = nullptr;
}

long count_newlines(const char* begin, const char* end) {
  long count = 0;
  // Blocks of a fixed size, which the compiler turns into vector code; a
  // block's count fits the byte that sums it.
  constexpr long kBlock = 64;
  while (end - begin >= kBlock) {
    unsigned char in_block = 0;
    for (long i = 0; i < kBlock; ++i)
      in_block += begin[i] == '\n';
    count += in_block;
    begin += kBlock;
  }
  for (; begin < end; ++begin)
    count += *begin == '\n';
  return count;
}

void Reader::count_lines() const {
  lines_ += count_newlines(counted_, next_);
  counted_ = next_;
}

bool Reader::refill() {
  if (file_ == nullptr) return false;
  count_lines();
  base_ += static_cast<long>(end_ - buffer_);
  size_t got = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = buffer_;
  counted_ = buffer_;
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
  counted_ = buffer_;
  lines_ = m.lines;
}

bool Reader::skip_white_space() {
  for (;;) {
    Span s = span();
    if (s.size == 0) return false;
    size_t n = 0;
    while (n < s.size && kSpaceBytes[static_cast<unsigned char>(s.data[n])])
      ++n;
    skip(n);
    if (n < s.size) return true;
  }
}

bool Reader::read_word(std::string& word) {
  word.clear();
  if (!skip_white_space()) return false;
  // The word is taken a buffer's run at a time; the white space that ends
  // it stays unread.
  for (;;) {
    Span s = span();
    if (s.size == 0) return true;
    // Words are short: pushed byte by byte, they cost no library call.
    size_t n = 0;
    while (n < s.size && !kSpaceBytes[static_cast<unsigned char>(s.data[n])])
      word.push_back(s.data[n++]);
    skip(n);
    if (n < s.size) return true;
  }
}

bool Reader::read_int(int& value) {
  if (!skip_white_space()) return false;
  int c = get();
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
    Span s = span();
    if (s.size == 0) return false;
    const void* hit = std::memchr(s.data, stop, s.size);
    if (hit != nullptr) {
      skip(static_cast<size_t>(static_cast<const char*>(hit) - s.data) + 1);
      return true;
    }
    skip(s.size);
  }
}

namespace {

// The newest open writer; each links to the next older one.
Writer* newest_writer = nullptr;

}  // namespace

Writer::~Writer() {
  // A writer that was never closed belongs to a run that is ending anyway;
  // what it holds is written out as a C stream would be, failures aside.
  if (fd_ >= 0) {
    flush_quietly();
    if (!is_stdout_) ::close(fd_);
    forget();
  }
  delete[] buffer_;
}

void Writer::start(int fd, const std::string& path, bool is_stdout) {
  fd_ = fd;
  path_ = path;
  is_stdout_ = is_stdout;
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  next_ = buffer_;
  end_ = next_ + kBufferSize;
  older_ = newest_writer;
  newer_ = nullptr;
  if (older_ != nullptr) older_->newer_ = this;
  newest_writer = this;
}

// Leaves the list of open writers; later writes are a caller's error.
void Writer::forget() {
  if (older_ != nullptr) older_->newer_ = newer_;
  if (newer_ != nullptr)
    newer_->older_ = older_;
  else
    newest_writer = older_;
  older_ = newer_ = nullptr;
  fd_ = -1;
  next_ = end_ = nullptr;
}

bool Writer::create(const std::string& path) {
  std::remove(path.c_str());
  // The flags and mode of fopen(path, "wb").
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  start(fd, path, false);
  return true;
}

bool Writer::adopt(int fd, const std::string& path) {
  if (fd < 0) return false;
  start(fd, path, false);
  return true;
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
  if (size < kBufferSize) {
    std::memcpy(next_, text, size);
    next_ += size;
  } else if (!write_out(text, size)) {
    fail();
  }
}

namespace {

// One conversion of a format: flags, width and kind.
struct Conversion {
  bool left = false;   // '-'
  bool space = false;  // ' '
  int width = 0;
  bool is_long = false;       // 'l'
  char kind = 0;              // 'd', 's' or '%'
  const char* end = nullptr;  // just past the conversion
};

// Widths beyond this are left to the C library.
constexpr int kMaxFastWidth = 4096;

// Parses the conversion that starts at the '%' `p`. False for anything but
// %d and %ld with the flags '-' and ' ', %s with '-', a decimal width, and
// a bare %%.
bool parse_conversion(const char* p, Conversion& c) {
  ++p;
  for (;; ++p) {
    if (*p == '-')
      c.left = true;
    else if (*p == ' ')
      c.space = true;
    else
      break;
  }
  if (*p >= '1' && *p <= '9') {
    while (*p >= '0' && *p <= '9') {
      c.width = c.width * 10 + (*p - '0');
      if (c.width > kMaxFastWidth) return false;
      ++p;
    }
  }
  if (*p == 'l') {
    c.is_long = true;
    ++p;
  }
  c.kind = *p;
  c.end = p + 1;
  switch (c.kind) {
    case 'd':
      return true;
    case 's':
      return !c.space && !c.is_long;
    case '%':
      return !c.left && !c.space && c.width == 0 && !c.is_long;
    default:
      return false;
  }
}

// The text of a %d or %ld conversion without its padding: sign (or the
// blank of the ' ' flag) and digits, at the end of `buffer`.
const char* format_integer(long value, bool space, char* buffer_end) {
  char* p = buffer_end;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    *--p = '-';
  else if (space)
    *--p = ' ';
  return p;
}

void fill_blanks(char* to, size_t count) {
  for (size_t i = 0; i < count; ++i)
    to[i] = ' ';
}

// Formats `format` into `out` (room for `capacity` bytes) when it holds
// only the conversions that parse_conversion accepts and the result fits;
// `size` is then the length of the result. False otherwise: the caller
// starts again with the C library.
bool format_simple(char* out, size_t capacity, size_t& size, const char* format, va_list args) {
  size_t n = 0;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      if (n == capacity) return false;
      out[n++] = *p++;
      continue;
    }
    Conversion c;
    if (!parse_conversion(p, c)) return false;
    p = c.end;
    const char* text;
    size_t length;
    char digits[32];
    if (c.kind == '%') {
      text = "%";
      length = 1;
    } else if (c.kind == 's') {
      text = va_arg(args, const char*);
      if (text == nullptr) text = "(null)";
      length = std::strlen(text);
    } else {
      long value = c.is_long ? va_arg(args, long) : va_arg(args, int);
      char* end = digits + sizeof digits;
      text = format_integer(value, c.space, end);
      length = static_cast<size_t>(end - text);
    }
    size_t width = std::max(length, static_cast<size_t>(c.width));
    if (capacity - n < width) return false;
    size_t pad = width - length;
    char* field = out + n;
    if (!c.left) fill_blanks(field, pad);
    copy_bytes(field + (c.left ? 0 : pad), text, length);
    if (c.left) fill_blanks(field + length, pad);
    n += width;
  }
  size = n;
  return true;
}

}  // namespace

// The rows of the work files are printed with a handful of conversions;
// they are formatted here in one pass, with exactly the output of the C
// library. Other formats, and results too long for the line buffer, go to
// vsnprintf.
void Writer::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char line[kFormatLineMax];
  size_t size = 0;
  if (format_simple(line, sizeof line, size, format, args))
    write(line, size);
  else
    print_formatted(format, again);
  va_end(again);
  va_end(args);
}

void Writer::print_formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  size_t room = static_cast<size_t>(end_ - next_);
  int size = std::vsnprintf(next_, room, format, args);
  if (size < 0) {
    va_end(again);
    fail();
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
  forget();
  if (!is_stdout && ::close(fd) != 0)
    fatal(1, "!? - Cannot write '%s' - Exiting.\n", path_.c_str());
}

void Writer::fail() {
  // The buffer is dropped: a fatal exit must not try the failed write again.
  next_ = buffer_;
  fatal(1, "!? - Cannot write '%s' - Exiting.\n", path_.c_str());
}

void flush_open_writers() {
  for (Writer* w = newest_writer; w != nullptr;) {
    Writer* older = w->older_;
    w->flush_quietly();
    w = older;
  }
}

void copy_rest(Reader& in, Writer& out) {
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) return;
    out.write(s.data, s.size);
    in.skip(s.size);
  }
}

bool copy_file_to(const std::string& path, Writer& out) {
  Reader in;
  if (!in.open(path)) return false;
  copy_rest(in, out);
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
