// The buffered byte reader of the passes: one-character push-back, runs of
// bytes taken by class, C's "%s" and "%d" reads, and the line number of the
// reading position at any moment.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/decimal.h"

namespace telvane {

struct FileFailure;
class TokenHistory;

// Whether a symbolic link at a file's name is followed to the file it
// names (a file that the user named), or is refused when a file is read
// and itself replaced when one is written (a file that the program keeps
// for itself, such as a cache, where a link may have been put by someone
// else).
enum class FollowLinks { kYes, kNo };

// What a stream does when a read or write fails once the file is open: end
// the run through the compiler's fatal path ("Cannot read" / "Cannot write",
// the default), or leave the failure to the caller, who asks failed().
enum class OnError { kExit, kReport };

// The buffers of the readers and writers, kStreamBufferSize bytes each:
// a few are kept for the process and lent in turn (see reader.cpp).
constexpr size_t kStreamBufferSize = 1 << 16;
char* take_stream_buffer();
void give_back_stream_buffer(char* buffer);

// Reads a work file (or the MIB source) byte by byte. Besides the plain
// getc/ungetc pair it keeps the count of line feeds consumed, so the source
// line of the reading position is known without a rescan. The count is
// brought up to date only when it is asked for or the buffer starts over,
// so reading a byte costs no more than a getc. Runs of bytes of one class
// are taken at once (take_while), which is how the passes copy and skip.
// Files are read in binary: positions are byte counts from the start.
// The passes look at a token or a line where it lies in the buffer
// (buffered()), and put it together piece by piece only when the end of the
// buffer cuts it. The buffer is small enough to stay in the processor's
// cache: a file read whole into fresh memory costs page faults and cache
// misses that outweigh the refills.
class Reader {
 public:
  static constexpr size_t kBufferSize = kStreamBufferSize;

  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { close(); }

  // Opens `path` for reading. Fails (returns false) when the file cannot be
  // opened or names a directory, a FIFO or a socket, and with
  // FollowLinks::kNo when it is a symbolic link.
  bool open(const std::string& path, FollowLinks links = FollowLinks::kYes);
  void close();
  const std::string& path() const { return path_; }
  // Whether the open file is a regular file (a character device, say, is
  // not), as it was when it was opened, and then its size.
  bool is_regular() const { return regular_; }
  long long regular_size() const { return regular_size_; }
  // The user who owns the open file.
  uid_t owner() const { return owner_; }

  // Reads at most `bytes` (1 to kBufferSize) from the file at a time, for
  // a caller that means to read only the start of it.
  void set_read_size(size_t bytes) { read_size_ = bytes < 1 ? 1 : std::min(bytes, kBufferSize); }

  // With OnError::kReport a read error stops the reading for good, as the
  // end of input does, and failed() tells the two apart.
  void set_on_error(OnError on_error) { on_error_ = on_error; }
  bool failed() const { return failed_; }

  // The next byte (0..255), or EOF at the end of input. A read error ends
  // the run (unless reported): a file that cannot be read whole must not
  // pass for a short one.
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

  // Consumes the bytes of `set` that come next, handing them to
  // `take(const char* data, size_t size)` a buffer's run at a time (a long
  // run can arrive in several pieces). True when a byte outside the set
  // follows, false when the input ends first. `take` must not read from
  // this reader.
  template <typename Take>
  bool take_while(const ByteSet& set, Take&& take) {
    for (;;) {
      if (next_ == end_ && !refill()) return false;
      char* start = next_;
      char* p = const_cast<char*>(set.end_of_run(start, end_));
      next_ = p;
      if (p != start) take(start, static_cast<size_t>(p - start));
      if (p != end_) return true;
    }
  }

  // Hands the input from the reading position on, in order, to
  // `run(const char* data, size_t size)`, a run of bytes of `set` (a long
  // run can arrive in several pieces), and to `stop(int c)`, each byte
  // outside it, which is consumed when `stop` is called (line() counts
  // it). `stop` returns true to go on, false to end the walk there, after
  // that byte. Returns true when `stop` ended it, false at the end of
  // input. A set made with make_byte_set_until is walked sixteen bytes a
  // step, each block tested once however many stops it holds. Neither
  // `run` nor `stop` may read from this reader.
  template <typename Run, typename Stop>
  bool take_runs(const ByteSet& set, Run&& run, Stop&& stop) {
    for (;;) {
      if (next_ == end_ && !refill()) return false;
      char* run_start = next_;
      for (char* block = next_; block != end_;) {
        // The stops among the next (up to) 16 bytes, bit i for block[i].
        size_t size = std::min<size_t>(16, static_cast<size_t>(end_ - block));
        unsigned found = set.stops_in(block, size);
        for (; found != 0; found &= found - 1) {
          char* at = block + __builtin_ctz(found);
          if (at != run_start) run(run_start, static_cast<size_t>(at - run_start));
          run_start = next_ = at + 1;
          if (!stop(static_cast<unsigned char>(*at))) return true;
        }
        block += size;
      }
      if (run_start != end_) run(run_start, static_cast<size_t>(end_ - run_start));
      next_ = end_;
    }
  }

  // Consumes the bytes of `set` that come next. True when a byte outside
  // the set follows, false when the input ends first.
  bool skip_while(const ByteSet& set) {
    return take_while(set, [](const char*, size_t) {});
  }

  // As take_while, for the bytes up to the next `stop`, found with memchr:
  // true when `stop` follows (it stays unread), false at the end of input.
  template <typename Take>
  bool take_until(int stop, Take&& take) {
    for (;;) {
      if (next_ == end_ && !refill()) return false;
      char* start = next_;
      char* hit = static_cast<char*>(std::memchr(start, stop, static_cast<size_t>(end_ - start)));
      next_ = hit != nullptr ? hit : end_;
      if (next_ != start) take(start, static_cast<size_t>(next_ - start));
      if (hit != nullptr) return true;
    }
  }

  // The bytes read from the file and not yet consumed, as far as the buffer
  // holds them (empty at the end of the buffer). Valid until the next read.
  std::string_view buffered() const {
    return std::string_view(next_, static_cast<size_t>(end_ - next_));
  }
  // Consumes `count` bytes of buffered().
  void skip(size_t count) { next_ += count; }

  // Hands all that is left of the input to `take`, a buffer at a time.
  template <typename Take>
  void take_rest(Take&& take) {
    while (next_ != end_ || refill()) {
      char* start = next_;
      next_ = end_;
      take(start, static_cast<size_t>(end_ - start));
    }
  }

  // For a file whose line numbers nobody asks for: the line feeds are not
  // counted as the buffer is filled. line() and limit_to_line() are then a
  // mistake in the compiler itself, and the process aborts; a mark holds
  // the position alone.
  void skip_line_count() { counts_lines_ = false; }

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
    if (counts_lines_) count_lines();
    return Mark{tell(), lines_};
  }
  void seek(const Mark& m);

  // C's "%s": skips white space, then reads up to the next white-space
  // byte, which stays unread. False when the input ends before a word.
  bool read_word(std::string& word);
  // The same read, the word left where it lies in the buffer when it can
  // be (else put together in the reader's own text): valid until the next
  // read. Empty when the input ends before a word.
  bool read_word(std::string_view& word) {
    const char* start = find_non_space(next_, end_);
    const char* stop = find_space(start, end_);
    if (stop == end_) return read_word_in_pieces(word);
    next_ = const_cast<char*>(stop);
    word = std::string_view(start, static_cast<size_t>(stop - start));
    return true;
  }

  // C's "%d": skips white space, reads an optional sign and decimal digits.
  // False when no digit follows (the offending byte stays unread, as with
  // the C library) or the input ends first. Values beyond the range of int
  // are clamped to it instead of overflowing. A number that lies in the
  // buffer, with the byte after it, is read there.
  bool read_int(int& value) {
    const char* p = find_non_space(next_, end_);
    const char* sign = p;
    if (p != end_ && (*p == '-' || *p == '+')) ++p;
    const char* digits = p;
    while (p != end_ && is_digit(*p))
      ++p;
    if (p == end_) return read_int_in_pieces(value);
    if (p == digits) {
      next_ = const_cast<char*>(digits);  // the sign is consumed, as by getc
      return false;
    }
    unsigned long long magnitude = 0;
    for (const char* d = digits; d != p; ++d)
      add_decimal_digit(magnitude, *d, INT_MAX);
    value = signed_int(*sign == '-', magnitude);
    next_ = const_cast<char*>(p);
    return true;
  }

  // Reads and drops bytes up to and including the next `stop`; false when
  // the input ends first.
  bool skip_past(int stop);

  // `history` holds tokens that lie in this reader's buffer (lent, not
  // copied): the reader has it keep them before the buffer changes.
  void lend_to(TokenHistory& history) { borrower_ = &history; }

  // Makes the input end at the start of line `stop_line` (1-based), as if
  // the file ended with the line feed before it: a pass that reads the
  // files of a compilation one after the other cannot run from one into the
  // next. Reading resumes when the limit is moved further on; 0 lifts it.
  // A limit at or before the reading position ends the input at once.
  void limit_to_line(long stop_line);

 private:
  bool refill();
  bool read_word_in_pieces(std::string_view& word);
  bool read_int_in_pieces(int& value);
  // The value of a sign and of a magnitude read with add_decimal_digit up
  // to INT_MAX, clamped to the range of int.
  static int signed_int(bool negative, unsigned long long magnitude) {
    long long value = static_cast<long long>(magnitude);
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
  }
  // Has the history that holds tokens of the buffer keep them.
  void release_lent_tokens();
  // A read or seek failed: the run ends, or failed() becomes true.
  void read_failed();
  // Adds the line feeds between counted_ and the reading position.
  void count_lines() const;
  // Moves end_ back to the line feed that ends the line before stop_line_,
  // when that lies in the buffer.
  void apply_line_limit();

  int fd_ = -1;
  std::string path_;
  std::string word_;  // a word that the end of the buffer cut
  char* buffer_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;             // end of what may be read; before data_end_ at a limit
  char* data_end_ = nullptr;        // end of the bytes in the buffer
  long base_ = 0;                   // file offset of buffer_[0]
  long stop_line_ = 0;              // see limit_to_line; 0 when there is no limit
  size_t read_size_ = kBufferSize;  // see set_read_size
  // Line feeds before counted_, which never lies past next_ when read.
  mutable long lines_ = 0;
  mutable const char* counted_ = nullptr;
  OnError on_error_ = OnError::kExit;
  bool failed_ = false;
  TokenHistory* borrower_ = nullptr;  // see lend_to
  bool counts_lines_ = true;          // see skip_line_count
  bool regular_ = false;
  long long regular_size_ = 0;
  uid_t owner_ = 0;
  bool at_end_ = false;  // the file has nothing more to read
};

// Opens `path` into `in`, or ends the run with `failure`.
void open_or_exit(Reader& in, const std::string& path, const FileFailure& failure);

// Opens `path` for reading, as Reader::open would, ahead of the reader
// that will read it: the next Reader::open of the same path takes this
// descriptor instead of opening the file again, so that a check of the
// input before the run costs no second open (and reads what it checked).
// One file is held at a time. False when Reader::open would fail.
bool open_ahead(const std::string& path);

// Whether something exists at `path`.
bool path_exists(const std::string& path);

}  // namespace telvane
