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
    copy_bytes(next_, text.data(), text.size());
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
  // `value` escaped; then a line feed. A short value that needs no escape
  // (nearly every one) is copied in here.
  void field(std::string_view key, std::string_view value) {
    if (value.size() - 1 < kShort && static_cast<size_t>(end_ - next_) >= key.size() + kShort + 2 &&
        !short_needs_escape<false>(value.data(), value.size())) {
      copy_bytes(next_, key.data(), key.size());
      next_ += key.size();
      *next_++ = ' ';
      copy_bytes(next_, value.data(), value.size());
      next_ += value.size();
      *next_++ = '\n';
      return;
    }
    any_field(key, value);
  }
  // A header line: `record` and `module`, and with `named` `name`, each
  // after a blank and escaped as names in a header are; then a line feed.
  void header(std::string_view record, std::string_view module, std::string_view name, bool named) {
    if (!room_for(record.size() + 3 + kWidest * (module.size() + name.size()))) {
      put(record);
      put(' ');
      escaped<true>(module);
      if (named) {
        put(' ');
        escaped<true>(name);
      }
      put('\n');
      return;
    }
    copy_bytes(next_, record.data(), record.size());
    next_ += record.size();
    *next_++ = ' ';
    next_ = escape_piece<true>(next_, module.data(), module.size());
    if (named) {
      *next_++ = ' ';
      next_ = escape_piece<true>(next_, name.data(), name.size());
    }
    *next_++ = '\n';
  }
  // A field line whose value, of `size` bytes before escaping, comes in
  // pieces: `pieces(piece)` calls piece(std::string_view) for each. The
  // blank after the key is written even when the value is empty.
  template <typename Pieces>
  void field_in_pieces(std::string_view key, size_t size, Pieces&& pieces) {
    if (!room_for(key.size() + 2 + kWidest * size)) {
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
      if (piece.size() == 1 && piece[0] == '\n') {  // a line break of a text
        *next_++ = '\\';
        *next_++ = 'n';
        return;
      }
      next_ = escape_piece<false>(next_, piece.data(), piece.size());
    });
    *next_++ = '\n';
  }
  // A field line as field_in_pieces writes it, whose value is at most
  // `size` bytes and some indentation: `pieces(piece)` calls
  // piece(std::string_view) for each, which returns false when the room
  // taken is used up, and returns false itself when the value is to be
  // dropped. False, with nothing written, when the line was not made.
  template <typename Pieces>
  bool field_at_once(std::string_view key, size_t size, Pieces&& pieces) {
    constexpr size_t kIndentRoom = 1024;
    size_t need = key.size() + 2 + kWidest * size + kIndentRoom;
    if (!room_for(need)) return false;
    char* to = next_;
    char* limit = next_ + need - 1;  // the line feed's room
    copy_bytes(to, key.data(), key.size());
    to += key.size();
    *to++ = ' ';
    bool made = pieces([&to, limit](std::string_view piece) {
      if (piece.size() == 1 && piece[0] == '\n') {  // a line break of a text
        if (limit - to < 2) return false;
        *to++ = '\\';
        *to++ = 'n';
        return true;
      }
      if (static_cast<size_t>(limit - to) < kWidest * piece.size()) return false;
      to = escape_piece<false>(to, piece.data(), piece.size());
      return true;
    });
    if (!made) return false;
    *to++ = '\n';
    next_ = to;
    return true;
  }
  // A number in decimal.
  void number(long value);
  // Hands what is gathered to the writer.
  void flush();

 private:
  static constexpr size_t kSize = 2 * Writer::kBufferSize;
  static constexpr size_t kWidest = 4;  // "\xHH"
  static constexpr size_t kPiece = 1024;
  static constexpr size_t kShort = 16;  // the longest text that short_needs_escape tests

  void any_field(std::string_view key, std::string_view value);

  // Whether the buffer has room for `need` bytes, once it is flushed when
  // it must be; false when no buffer would.
  bool room_for(size_t need) {
    if (static_cast<size_t>(end_ - next_) >= need) return true;
    flush();
    return need <= kSize;
  }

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

  // The 1 to 16 bytes at `p` as two words of eight, read in loads that may
  // overlap; below eight bytes the rest of a word is filled with a byte
  // that needs no escape. The words need one exactly when the bytes do.
  template <bool kInHeader>
  static bool short_needs_escape(const char* p, size_t size) {
    constexpr std::uint64_t kFill = 0x6161616161616161u;  // "aaaaaaaa"
    std::uint64_t head, tail;
    if (size >= 8) {
      std::memcpy(&head, p, 8);
      std::memcpy(&tail, p + size - 8, 8);
      return (escape_candidates<kInHeader>(head) | escape_candidates<kInHeader>(tail)) != 0;
    }
    if (size >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + size - 4, 4);
      head = a | std::uint64_t{b} << 32;
    } else if (size >= 2) {
      std::uint16_t a, b;
      std::memcpy(&a, p, 2);
      std::memcpy(&b, p + size - 2, 2);
      head = a | std::uint64_t{b} << 16 | (kFill << 32);
    } else {
      head = static_cast<unsigned char>(*p) | (kFill << 8);
    }
    return escape_candidates<kInHeader>(head) != 0;
  }

  // Writes the `size` bytes at `from`, escaped, at `to`; returns the end.
  // A text of up to sixteen bytes that needs no escape (nearly every name
  // and word) is copied here; any other goes to escape_text.
  template <bool kInHeader>
  static char* escape_piece(char* to, const char* from, size_t size) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (size <= 16) {
      if (size == 0) return to;
      if (!short_needs_escape<kInHeader>(from, size)) {
        copy_bytes(to, from, size);
        return to + size;
      }
    }
#endif
    return escape_text(to, from, size, kInHeader);
  }
  // The same for any text: words of eight bytes that need no escape are
  // copied whole, and so is the last word of a text that needed none so
  // far, overlapping the one before it; the other bytes one by one.
  static char* escape_text(char* to, const char* from, size_t size, bool in_header);

  Writer& out_;
  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
};

}  // namespace telvane::smi
