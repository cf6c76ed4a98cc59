// Character classes of the C locale, independent of the process locale:
// bytes from 0x80 up are neither white space nor printable. Byte sets turn
// a class into a table, for the loops that scan runs of bytes.
#pragma once

#include <cstdint>
#include <cstring>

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

  // Whether all eight bytes at `p` belong to the set: eight lookups and one
  // branch, for the long runs.
  bool has_all8(const char* p) const {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return has[u[0]] & has[u[1]] & has[u[2]] & has[u[3]] & has[u[4]] & has[u[5]] & has[u[6]] &
           has[u[7]];
  }

  // The end of the run of bytes of the set that starts at `p`, `end` at
  // the most. Most runs are short (a word, the blanks between two), so
  // the first kShortRun bytes are tested one by one; a longer run goes on
  // eight bytes a step.
  const char* end_of_run(const char* p, const char* end) const {
    for (int i = 0; i < kShortRun; ++i, ++p)
      if (p == end || !has[static_cast<unsigned char>(*p)]) return p;
    while (end - p >= 8 && has_all8(p))
      p += 8;
    while (p != end && has[static_cast<unsigned char>(*p)])
      ++p;
    return p;
  }

  static constexpr int kShortRun = 16;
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

// The first byte of [p, end) for which `wanted` holds, or `end`, looked
// for eight bytes a step: `candidates` of a word of eight bytes, read as a
// little-endian number, gives a number whose lowest set bit lies in the
// first byte that may be wanted (0 when none of the eight may be). That
// byte is tested; when it is not wanted after all, the search goes on
// after it. On other machines, and for the last few bytes, it goes byte by
// byte.
template <typename Candidates, typename Wanted>
inline const char* find_first(const char* p, const char* end, Candidates candidates,
                              Wanted wanted) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  while (end - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    std::uint64_t maybe = candidates(x);
    if (maybe == 0) {
      p += 8;
      continue;
    }
    p += __builtin_ctzll(maybe) / 8;
    if (wanted(static_cast<unsigned char>(*p))) return p;
    ++p;
  }
#else
  (void)candidates;
#endif
  while (p != end && !wanted(static_cast<unsigned char>(*p)))
    ++p;
  return p;
}

// The first white-space byte of [p, end), or `end`: the end of a word.
// White space lies below 0x21, and the subtraction of 0x21 from every byte
// of the word sets the high bit of the first byte below 0x21 (and of none
// before it: bytes from 0x80 up are masked out by ~x, and bytes from 0x21
// to 0x7f neither borrow nor set it). That byte is white space or one of
// the few control bytes, which belong to words.
inline const char* find_space(const char* p, const char* end) {
  constexpr std::uint64_t kBytes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return find_first(
      p, end, [](std::uint64_t x) { return (x - kBytes * 0x21) & ~x & kHighBits; },
      [](int c) { return is_space(c); });
}

// The first byte of [p, end) that is not white space, or `end`: the start
// of the next word. The rows of the tree files pad their fields with runs
// of blanks, which are passed eight bytes a step: a word XORed with eight
// blanks has its lowest nonzero byte where the first byte other than a
// blank stands. That byte may still be white space of another kind (a line
// feed), which the search then steps over.
inline const char* find_non_space(const char* p, const char* end) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  return find_first(
      p, end, [](std::uint64_t x) { return x ^ kBlanks; }, [](int c) { return !is_space(c); });
}

}  // namespace telvane
