// The buffered writer of the work files, the database and standard output:
// every write, flush and close is checked.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "base/diagnostics.h"
#include "base/format.h"
#include "base/reader.h"

namespace telvane {

struct FileFailure;

// A disk that fills up or a file size limit ends the run with "Cannot
// write" naming the file, never with a short file that passes for a whole
// one. The writer keeps its own buffer and writes it to the descriptor in
// large blocks, so a byte or a run of bytes costs a copy, not a call into
// the C library. A fatal exit still writes out what the buffer holds, as it
// would for a C stream.
class Writer {
 public:
  static constexpr size_t kBufferSize = kStreamBufferSize;

  Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  // Creates `path` empty, or empties the file that is there. Returns false
  // when it cannot be created.
  bool create(const std::string& path);
  // Writes to a file that the caller has created (with mkstemp, say),
  // through its descriptor; `path` names it in messages.
  void adopt(int fd, const std::string& path);
  // Writes to the process's standard output, named "standard output" in
  // messages.
  void use_stdout();

  const std::string& path() const { return path_; }

  // With OnError::kReport a failed write, flush or close does not end the
  // run: what is written from then on is dropped, and failed() is true.
  void set_on_error(OnError on_error) { on_error_ = on_error; }
  bool failed() const { return failed_; }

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
  // Writes one row in the form of `format` (see RowFormat): numbers for its
  // %d and %ld, texts for its %s, in order.
  template <typename... Values>
  void print(const RowFormat& format, const Values&... values) {
    const RowValue list[] = {RowValue(values)...};
    print_row(format, list, static_cast<int>(sizeof...(Values)));
  }
  void flush();
  // Flushes and closes; standard output is flushed and left open.
  void close();

 private:
  // A write failed: ends the run, or (OnError::kReport) marks the writer.
  void fail();
  void start(int fd, const std::string& path, bool is_stdout);
  // Writes out the buffer; a failure ends the run (see fail()).
  void drain();
  void write_long(const char* text, size_t size);
  void print_formatted(const char* format, va_list args);
  void print_row(const RowFormat& format, const RowValue* values, int count);
  bool write_out(const char* text, size_t size);
  // Writes out the buffer, ignoring failures: the writer's step of a fatal
  // exit, and its destructor's.
  void flush_quietly();
  static void flush_at_fatal(void* writer, const FatalEnd& end);

  // The room that printf makes in the buffer before it formats into it.
  static constexpr size_t kFormatLineMax = 1024;
  int fd_ = -1;
  std::string path_;
  bool is_stdout_ = false;
  char* buffer_ = nullptr;  // freed by the destructor
  char* next_ = nullptr;    // where the next byte goes
  char* end_ = nullptr;     // end of the buffer; next_ == end_ when none
  AtFatal at_fatal_;
  OnError on_error_ = OnError::kExit;
  bool failed_ = false;
};

// Creates `path` for `out`, or ends the run with `failure`.
void create_or_exit(Writer& out, const std::string& path, const FileFailure& failure);

// Copies the bytes of `set` that come next in `in` to `out`. True when a
// byte outside the set follows, false when the input ends first.
inline bool copy_while(Reader& in, const ByteSet& set, Writer& out) {
  return in.take_while(set, [&out](const char* text, size_t size) { out.write(text, size); });
}

// Copies the bytes up to the next `stop` in `in` to `out`; as take_until.
inline bool copy_until(Reader& in, int stop, Writer& out) {
  return in.take_until(stop, [&out](const char* text, size_t size) { out.write(text, size); });
}

// Copies what is left of `in` to `out`.
inline void copy_rest(Reader& in, Writer& out) {
  in.take_rest([&out](const char* text, size_t size) { out.write(text, size); });
}

// Writes one line feed for each one among `size` bytes of `text`: what the
// text passes keep of the text they drop, so that later lines keep their
// numbers.
inline void write_line_feeds(Writer& out, const char* text, size_t size) {
  for (long n = count_newlines(text, text + size); n > 0; --n)
    out.put('\n');
}

// Consumes the bytes of `set` that come next in `in` and writes only their
// line feeds to `out`. True when a byte outside the set follows, false when
// the input ends first.
inline bool keep_line_feeds_while(Reader& in, const ByteSet& set, Writer& out) {
  return in.take_while(
      set, [&out](const char* text, size_t size) { write_line_feeds(out, text, size); });
}

}  // namespace telvane
