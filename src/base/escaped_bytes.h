// Bytes as the programs show them in a message or on a terminal: printable
// ASCII as it is, and every other byte, and the backslash itself, as \xHH
// with two lower-case hex digits. A name that holds an escape sequence or
// a control byte is thus seen for what it is and never reaches the
// terminal as a command; the backslash is escaped too, so that the shown
// text reads back to exactly one sequence of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/writer.h"

namespace telvane {

constexpr bool shown_as_is(int c) {
  return is_print(c) && c != '\\';
}

inline constexpr ByteSet kShownAsIs = make_byte_set(shown_as_is);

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
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* run = kShownAsIs.end_of_run(p, end);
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
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p != end) {
    const char* run = kShownAsIs.end_of_run(p, end);
    out.write(p, static_cast<size_t>(run - p));
    if (run == end) break;
    out.write(escape_of(static_cast<unsigned char>(*run)).text, kEscapeSize);
    p = run + 1;
  }
}

}  // namespace telvane
