// Buffered byte streams for the passes: a reader with one-character
// push-back and line tracking, and a writer whose every failure ends the run.
#pragma once

#include <cstdio>
#include <string>

namespace telvane {

// Reads a work file (or the MIB source) byte by byte. Besides the plain
// getc/ungetc pair it keeps the count of line feeds consumed, so the source
// line of the reading position is known at any moment without a rescan.
// Files are read in binary: positions are byte counts from the start.
class Reader {
 public:
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { close(); }

  // Opens `path` for reading. Fails (returns false) when the file cannot be
  // opened or names a directory.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // The next byte (0..255), or EOF at the end of input. A read error ends
  // the run: a file that cannot be read whole must not pass for a short one.
  int get() {
    if (next_ == end_ && !refill()) return EOF;
    int c = static_cast<unsigned char>(*next_++);
    if (c == '\n') ++lines_;
    return c;
  }

  // Steps back over the byte that the last get() returned; that byte is
  // read again next. Only one step back is possible after each get().
  void unget() {
    --next_;
    if (*next_ == '\n') --lines_;
  }

  // 1 + the number of line feeds before the reading position.
  long line() const { return lines_ + 1; }

  // Byte offset of the reading position.
  long tell() const { return base_ + static_cast<long>(next_ - buffer_); }

  // A position together with its line count, to come back to later.
  struct Mark {
    long offset = 0;
    long lines = 0;
  };
  Mark mark() const { return Mark{tell(), lines_}; }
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

  static constexpr size_t kBufferSize = 1 << 16;
  std::FILE* file_ = nullptr;
  std::string path_;
  char* buffer_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  long base_ = 0;  // file offset of buffer_[0]
  long lines_ = 0;
};

// Writes a work file, the database or standard output. Every write, flush
// and close is checked: a disk that fills up or a file size limit ends the
// run with "Cannot write" naming the file, never with a short file that
// passes for a whole one.
class Writer {
 public:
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

  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  void put(int c) {
    if (putc_unlocked(c, file_) == EOF) fail();
  }
  void write(const char* text, size_t size);
  void write(const std::string& text) { write(text.data(), text.size()); }
  void puts(const char* text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();
  // Flushes and closes; standard output is flushed and left open.
  void close();

 private:
  [[noreturn]] void fail();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool is_stdout_ = false;
};

// Copies the whole file at `path` to `out`. False when it cannot be opened.
bool copy_file_to(const std::string& path, Writer& out);

// Whether something exists at `path`, and whether it is a directory.
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);

}  // namespace telvane
