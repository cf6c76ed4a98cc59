// The bytes of the companion file as they are put together: names and
// values escaped as its format says, gathered in a buffer of their own and
// handed to the file's writer a large block at a time. A field costs a few
// stores, and a text is copied eight bytes a step where none of them needs
// an escape (nearly every text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/writer.h"

namespace telvane::smi {

class CompanionOut {
 public:
  explicit CompanionOut(Writer& out);
  CompanionOut(const CompanionOut&) = delete;
  CompanionOut& operator=(const CompanionOut&) = delete;

  void put(char c) {
    if (next_ == end_) flush();
    *next_++ = c;
  }
  void put(std::string_view text) {
    if (static_cast<size_t>(end_ - next_) < text.size()) {
      flush();
      if (text.size() > kSize) {
        out_.write(text.data(), text.size());
        return;
      }
    }
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }
  // `text` escaped as escape_companion_text escapes it: in a header line
  // (kInHeader) a blank is escaped too.
  template <bool kInHeader>
  void escaped(std::string_view text) {
    const char* p = text.data();
    size_t size = text.size();
    // Each input byte gives at most kWidest output bytes: a piece at a
    // time that the buffer has room for.
    while (size != 0) {
      if (static_cast<size_t>(end_ - next_) < kWidest * kPiece) flush();
      size_t piece = size < kPiece ? size : kPiece;
      next_ = escape_piece<kInHeader>(next_, p, piece);
      p += piece;
      size -= piece;
    }
  }
  // A number in decimal.
  void number(long value);
  // Hands what is gathered to the writer.
  void flush();

 private:
  static constexpr size_t kSize = 2 * Writer::kBufferSize;
  static constexpr size_t kWidest = 4;  // "\xHH"
  static constexpr size_t kPiece = 1024;

  // In a word of eight bytes read as a little-endian number: nonzero when
  // one of them may need an escape (a byte below 0x20, or below 0x21 in a
  // header; one from 0x7f up; a backslash), zero exactly when none does.
  template <bool kInHeader>
  static std::uint64_t escape_candidates(std::uint64_t x) {
    constexpr std::uint64_t kBytes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t control = (x - kBytes * (kInHeader ? 0x21 : 0x20)) & ~x;
    std::uint64_t high = (x + kBytes) | x;
    std::uint64_t y = x ^ (kBytes * '\\');
    std::uint64_t backslash = (y - kBytes) & ~y;
    return (control | high | backslash) & kHighBits;
  }
  static bool plain(int c, bool in_header) {
    return c >= (in_header ? 0x21 : 0x20) && c <= 0x7e && c != '\\';
  }
  // Writes the escape of byte `c` at `to`; returns the end of it.
  static char* escape_byte(char* to, unsigned char c);

  // Writes the `size` bytes at `from`, escaped, at `to`; returns the end.
  template <bool kInHeader>
  static char* escape_piece(char* to, const char* from, size_t size) {
    const char* end = from + size;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (end - from >= 8) {
      std::uint64_t x;
      std::memcpy(&x, from, 8);
      if (escape_candidates<kInHeader>(x) == 0) {
        std::memcpy(to, &x, 8);
        to += 8;
        from += 8;
        continue;
      }
      for (const char* stop = from + 8; from != stop; ++from)
        to = put_byte(to, static_cast<unsigned char>(*from), kInHeader);
    }
#endif
    for (; from != end; ++from)
      to = put_byte(to, static_cast<unsigned char>(*from), kInHeader);
    return to;
  }
  static char* put_byte(char* to, unsigned char c, bool in_header) {
    if (plain(c, in_header)) {
      *to = static_cast<char>(c);
      return to + 1;
    }
    return escape_byte(to, c);
  }

  Writer& out_;
  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
};

}  // namespace telvane::smi
