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

#include "base/bytes.h"
#include "base/writer.h"

namespace telvane::smi {

// Which bytes are written as they are, in a field ([0]) and in a header
// line ([1], where a blank is escaped too).
struct PlainBytes {
  bool plain[2][256];
};

constexpr PlainBytes make_plain_bytes() {
  PlainBytes bytes{};
  for (int c = 0; c < 256; ++c) {
    bool in_field = c >= 0x20 && c <= 0x7e && c != '\\';
    bytes.plain[0][c] = in_field;
    bytes.plain[1][c] = in_field && c != ' ';
  }
  return bytes;
}

inline constexpr PlainBytes kPlainBytes = make_plain_bytes();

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
  // A field line: `key`, and when `value` is not empty a blank and
  // `value` escaped; then a line feed.
  void field(std::string_view key, std::string_view value) {
    size_t need = key.size() + 2 + kWidest * value.size();
    if (static_cast<size_t>(end_ - next_) < need) {
      flush();
      if (need > kSize) {
        put(key);
        if (!value.empty()) put(' ');
        escaped<false>(value);
        put('\n');
        return;
      }
    }
    copy_bytes(next_, key.data(), key.size());
    next_ += key.size();
    if (!value.empty()) {
      *next_++ = ' ';
      next_ = escape_piece<false>(next_, value.data(), value.size());
    }
    *next_++ = '\n';
  }
  // A field line whose value, of `size` bytes before escaping, comes in
  // pieces: `pieces(piece)` calls piece(std::string_view) for each. The
  // blank after the key is written even when the value is empty.
  template <typename Pieces>
  void field_in_pieces(std::string_view key, size_t size, Pieces&& pieces) {
    size_t need = key.size() + 2 + kWidest * size;
    if (static_cast<size_t>(end_ - next_) < need) flush();
    if (need > kSize) {
      put(key);
      put(' ');
      pieces([this](std::string_view piece) { escaped<false>(piece); });
      put('\n');
      return;
    }
    copy_bytes(next_, key.data(), key.size());
    next_ += key.size();
    *next_++ = ' ';
    pieces([this](std::string_view piece) {
      next_ = escape_piece<false>(next_, piece.data(), piece.size());
    });
    *next_++ = '\n';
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
  // Writes the escape of byte `c` at `to`; returns the end of it.
  static char* escape_byte(char* to, unsigned char c);

  // Writes the `size` bytes at `from`, escaped, at `to`; returns the end.
  // Words of eight bytes that need no escape are copied whole; so is the
  // last word of a text that needed none so far, overlapping the one
  // before it, where the text does not end on a word.
  template <bool kInHeader>
  static char* escape_piece(char* to, const char* from, size_t size) {
    const char* end = from + size;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (size >= 8) {
      char* to_start = to;
      std::uint64_t x;
      for (; end - from >= 8; from += 8, to += 8) {
        std::memcpy(&x, from, 8);
        if (escape_candidates<kInHeader>(x) != 0) break;
        std::memcpy(to, &x, 8);
      }
      if (from == end) return to;
      if (end - from < 8) {
        std::memcpy(&x, end - 8, 8);
        if (escape_candidates<kInHeader>(x) == 0) {
          std::memcpy(to_start + size - 8, &x, 8);
          return to_start + size;
        }
      }
      while (end - from >= 8) {
        std::memcpy(&x, from, 8);
        if (escape_candidates<kInHeader>(x) == 0) {
          std::memcpy(to, &x, 8);
          to += 8;
          from += 8;
          continue;
        }
        for (const char* stop = from + 8; from != stop; ++from)
          to = put_byte<kInHeader>(to, static_cast<unsigned char>(*from));
      }
    }
#endif
    for (; from != end; ++from)
      to = put_byte<kInHeader>(to, static_cast<unsigned char>(*from));
    return to;
  }
  template <bool kInHeader>
  static char* put_byte(char* to, unsigned char c) {
    if (kPlainBytes.plain[kInHeader][c]) {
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
