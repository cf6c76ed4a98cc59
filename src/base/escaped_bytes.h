// Bytes as the programs show them in a message or on a terminal: printable
// ASCII as it is, and every other byte, and the backslash itself, as \xHH
// with two lower-case hex digits. A name that holds an escape sequence or
// a control byte is thus seen for what it is and never reaches the
// terminal as a command; the backslash is escaped too, so that the shown
// text reads back to exactly one sequence of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/writer.h"

namespace telvane {

constexpr bool shown_as_is(int c) {
  return is_print(c) && c != '\\';
}

// In a word of eight bytes, the high bit of the first byte below 0x20, of
// the first byte from 0x7f up and of the first backslash, and no bit before
// them (bits after them may be set too): nonzero exactly when the word
// holds a byte that is not shown as it is.
constexpr std::uint64_t escape_candidates(std::uint64_t x) {
  constexpr std::uint64_t kBytes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t control = (x - kBytes * 0x20) & ~x;
  std::uint64_t high = (x + kBytes) | x;
  std::uint64_t y = x ^ (kBytes * '\\');
  std::uint64_t backslash = (y - kBytes) & ~y;
  return (control | high | backslash) & kHighBits;
}

// Whether `bytes` holds a byte that is not shown as it is. Nearly no name
// does, and the test is then a few words, the last one overlapping the
// one before it.
inline bool needs_escape(std::string_view bytes) {
  const char* p = bytes.data();
  size_t size = bytes.size();
  std::uint64_t x;
  if (size < sizeof x) {
    for (size_t i = 0; i < size; ++i)
      if (!shown_as_is(static_cast<unsigned char>(p[i]))) return true;
    return false;
  }
  for (size_t i = 0; i + sizeof x < size; i += sizeof x) {
    std::memcpy(&x, p + i, sizeof x);
    if (escape_candidates(x) != 0) return true;
  }
  std::memcpy(&x, p + size - sizeof x, sizeof x);
  return escape_candidates(x) != 0;
}

// The first byte of [p, end) that is not shown as it is, or `end`, looked
// for eight bytes a step (see find_first).
inline const char* find_escaped(const char* p, const char* end) {
  return find_first(p, end, escape_candidates, [](int c) { return !shown_as_is(c); });
}

// The characters that stand for a byte that is not shown as it is.
constexpr size_t kEscapeSize = 4;
struct Escape {
  char text[kEscapeSize];
};
constexpr Escape escape_of(unsigned char c) {
  constexpr char kHex[] = "0123456789abcdef";
  return Escape{{'\\', 'x', kHex[c >> 4], kHex[c & 0xf]}};
}

// Appends `bytes` to `text` as they are shown.
inline void append_escaped(std::string& text, std::string_view bytes) {
  if (!needs_escape(bytes)) {
    text.append(bytes.data(), bytes.size());
    return;
  }
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* run = find_escaped(p, end);
    text.append(p, static_cast<size_t>(run - p));
    if (run == end) break;
    text.append(escape_of(static_cast<unsigned char>(*run)).text, kEscapeSize);
    p = run + 1;
  }
}

inline std::string escaped(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  append_escaped(text, bytes);
  return text;
}

// Writes `bytes` to `out` as they are shown. A text without a byte to
// escape, which is nearly every name, is written in one piece.
inline void write_escaped(Writer& out, std::string_view bytes) {
  if (!needs_escape(bytes)) {
    out.write(bytes.data(), bytes.size());
    return;
  }
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* run = find_escaped(p, end);
    out.write(p, static_cast<size_t>(run - p));
    if (run == end) break;
    out.write(escape_of(static_cast<unsigned char>(*run)).text, kEscapeSize);
    p = run + 1;
  }
}

}  // namespace telvane
