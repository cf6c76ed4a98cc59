// Buffered byte streams for the passes: a reader with one-character
// push-back and line tracking, and a writer whose every failure ends the run.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace telvane {

// Reads a work file (or the MIB source) byte by byte. Besides the plain
// getc/ungetc pair it keeps the count of line feeds consumed, so the source
// line of the reading position is known at any moment without a rescan.
// The count is brought up to date only when it is asked for or the buffer
// is refilled, so reading a byte costs no more than a getc. Passes that
// handle runs of bytes at once read them through span()/skip().
// Files are read in binary: positions are byte counts from the start.
class Reader {
 public:
  static constexpr size_t kBufferSize = 1 << 16;

  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { close(); }

  // Opens `path` for reading. Fails (returns false) when the file cannot be
  // opened or names a directory, a FIFO or a socket.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // The next byte (0..255), or EOF at the end of input. A read error ends
  // the run: a file that cannot be read whole must not pass for a short one.
  int get() {
    if (next_ == end_ && !refill()) return EOF;
    return static_cast<unsigned char>(*next_++);
  }

  // Steps back over the byte that the last get() returned; that byte is
  // read again next. Only one step back is possible after each get().
  void unget() {
    --next_;
    if (next_ < counted_) {
      counted_ = next_;
      if (*next_ == '\n') --lines_;
    }
  }

  // The unread bytes that the buffer holds, refilled first when it is
  // empty; an empty span at the end of input. Valid until the next read.
  struct Span {
    const char* data;
    size_t size;
  };
  Span span() {
    if (next_ == end_) refill();
    return Span{next_, static_cast<size_t>(end_ - next_)};
  }
  // Consumes the first `count` bytes of the last span().
  void skip(size_t count) { next_ += count; }

  // 1 + the number of line feeds before the reading position.
  long line() const {
    count_lines();
    return lines_ + 1;
  }

  // Byte offset of the reading position.
  long tell() const { return base_ + static_cast<long>(next_ - buffer_); }

  // A position together with its line count, to come back to later.
  struct Mark {
    long offset = 0;
    long lines = 0;
  };
  Mark mark() const {
    count_lines();
    return Mark{tell(), lines_};
  }
  void seek(const Mark& m);

  // C's "%s": skips white space, then reads up to the next white-space
  // byte, which stays unread. False when the input ends before a word.
  bool read_word(std::string& word);

  // C's "%d": skips white space, reads an optional sign and decimal digits.
  // False when no digit follows (the offending byte stays unread, as with
  // the C library) or the input ends first. Values beyond the range of int
  // are clamped to it instead of overflowing.
  bool read_int(int& value);

  // Reads and drops bytes up to and including the next `stop`; false when
  // the input ends first.
  bool skip_past(int stop);

 private:
  bool refill();
  // Skips white space a buffer's run at a time; false when the input ends
  // first.
  bool skip_white_space();
  // Adds the line feeds between counted_ and the reading position.
  void count_lines() const;

  std::FILE* file_ = nullptr;
  std::string path_;
  char* buffer_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  long base_ = 0;  // file offset of buffer_[0]
  // Line feeds before counted_, which never lies past next_ when read.
  mutable long lines_ = 0;
  mutable const char* counted_ = nullptr;
};

// Copies `size` bytes. The passes copy mostly runs of a few bytes, for
// which a plain loop is cheaper than a call of memcpy.
inline void copy_bytes(char* to, const char* from, size_t size) {
  constexpr size_t kShortCopy = 32;
  if (size > kShortCopy) {
    std::memcpy(to, from, size);
    return;
  }
  for (size_t i = 0; i < size; ++i)
    to[i] = from[i];
}

// Writes a work file, the database or standard output. Every write, flush
// and close is checked: a disk that fills up or a file size limit ends the
// run with "Cannot write" naming the file, never with a short file that
// passes for a whole one. The writer keeps its own buffer and writes it to
// the descriptor in large blocks, so a byte or a run of bytes costs a copy,
// not a call into the C library. A fatal exit still writes out what the
// open writers hold (flush_open_writers), as it would for C streams.
class Writer {
 public:
  static constexpr size_t kBufferSize = 1 << 16;

  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  // Deletes `path` (a missing file is no error) and creates it empty.
  // Returns false when it cannot be created.
  bool create(const std::string& path);
  // Creates the file under a fixed name that must not exist yet, through a
  // descriptor obtained by the caller (for instance from mkstemp).
  bool adopt(int fd, const std::string& path);
  // Writes to the process's standard output, named "standard output" in
  // messages.
  void use_stdout();

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  void put(int c) {
    if (next_ == end_) drain();
    *next_++ = static_cast<char>(c);
  }
  void write(const char* text, size_t size) {
    if (size <= static_cast<size_t>(end_ - next_)) {
      copy_bytes(next_, text, size);
      next_ += size;
    } else {
      write_long(text, size);
    }
  }
  void write(const std::string& text) { write(text.data(), text.size()); }
  void puts(const char* text) { write(text, std::strlen(text)); }
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();
  // Flushes and closes; standard output is flushed and left open.
  void close();

  // Writes out the buffer, ignoring failures; for flush_open_writers.
  void flush_quietly();

 private:
  [[noreturn]] void fail();
  void start(int fd, const std::string& path, bool is_stdout);
  // Writes out the buffer; a failure ends the run.
  void drain();
  void write_long(const char* text, size_t size);
  void print_formatted(const char* format, va_list args);
  bool write_out(const char* text, size_t size);
  void forget();

  // printf formats its common conversions into a line of this size first.
  static constexpr size_t kFormatLineMax = 1024;
  int fd_ = -1;
  std::string path_;
  bool is_stdout_ = false;
  char* buffer_ = nullptr;  // freed by the destructor
  char* next_ = nullptr;    // where the next byte goes
  char* end_ = nullptr;     // end of the buffer; next_ == end_ when none
  // The list of open writers, newest first.
  Writer* newer_ = nullptr;
  Writer* older_ = nullptr;
  friend void flush_open_writers();
};

// Writes out what every open writer holds, ignoring failures. fatal() calls
// it after its message, so a fatal exit leaves the same files and the same
// standard output as when the C library flushes its streams at exit.
void flush_open_writers();

// The number of line feeds in [begin, end).
long count_newlines(const char* begin, const char* end);

// Copies what is left of `in` to `out`.
void copy_rest(Reader& in, Writer& out);

// Copies the whole file at `path` to `out`. False when it cannot be opened.
bool copy_file_to(const std::string& path, Writer& out);

// Whether something exists at `path`, and whether it is a directory.
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);

}  // namespace telvane
