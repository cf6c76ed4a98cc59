// Character classes of the C locale, independent of the process locale:
// bytes from 0x80 up are neither white space nor printable. Byte sets turn
// a class into a table, for the loops that scan runs of bytes.
#pragma once

namespace telvane {

constexpr bool is_space(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_print(int c) {
  return c >= 0x20 && c <= 0x7e;
}
constexpr bool is_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_alnum(int c) {
  return is_alpha(c) || is_digit(c);
}

// A set of byte values as a table: one lookup per byte instead of a chain
// of comparisons.
struct ByteSet {
  bool has[256];
  constexpr bool operator[](unsigned char c) const { return has[c]; }
};

// The set of the bytes for which `member` holds, built at compile time.
template <typename Member>
constexpr ByteSet make_byte_set(Member member) {
  ByteSet set{};
  for (int c = 0; c < 256; ++c)
    set.has[c] = member(c);
  return set;
}

inline constexpr ByteSet kSpaceBytes = make_byte_set(is_space);
inline constexpr ByteSet kWordBytes = make_byte_set([](int c) { return !is_space(c); });
// White space and NUL: what the token reader skips before a token.
inline constexpr ByteSet kBeforeToken = make_byte_set([](int c) { return c == 0 || is_space(c); });

}  // namespace telvane
