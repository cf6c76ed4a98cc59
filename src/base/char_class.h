// Character classes of the C locale, independent of the process locale:
// bytes from 0x80 up are neither white space nor printable. Byte sets turn
// a class into a table, for the loops that scan runs of bytes.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A class of byte values that can also be told apart sixteen bytes at a
// time where the machine has the instructions for it (SSE2, which every
// x86-64 has): a few ranges of values, a few single values, or every value
// but those. Long texts are scanned for the bytes of such a class with one
// test per sixteen bytes instead of one per byte.
class ByteClass {
 public:
  // The values from `first` to `last`, taken as unsigned; a range whose
  // last value lies below its first runs on past 0xff to `last`.
  // A class with more than kMaxRanges ranges or kMaxBytes single values
  // does not compile.
  constexpr ByteClass range(unsigned char first, unsigned char last) const {
    ByteClass c = *this;
    if (c.range_count_ == kMaxRanges) throw "too many ranges in a byte class";
    c.ranges_[c.range_count_++] = Range{first, static_cast<unsigned char>(last - first)};
    return c;
  }
  constexpr ByteClass byte(unsigned char value) const {
    ByteClass c = *this;
    if (c.byte_count_ == kMaxBytes) throw "too many single bytes in a byte class";
    c.bytes_[c.byte_count_++] = value;
    return c;
  }
  constexpr ByteClass bytes(const char* values) const {
    ByteClass c = *this;
    for (; *values != '\0'; ++values)
      c = c.byte(static_cast<unsigned char>(*values));
    return c;
  }
  // Every value that this class does not hold.
  constexpr ByteClass complement() const {
    ByteClass c = *this;
    c.complement_ = !complement_;
    return c;
  }

  constexpr bool has(int value) const {
    bool found = false;
    for (int i = 0; i < range_count_; ++i)
      found |= static_cast<unsigned char>(value - ranges_[i].first) <= ranges_[i].span;
    for (int i = 0; i < byte_count_; ++i)
      found |= value == bytes_[i];
    return found != complement_;
  }

#if defined(__SSE2__)
  // The bytes of the class among the 16 at `p`, as the low 16 bits of the
  // result (bit i for p[i]). For a class known when the program is
  // compiled, the loops unfold into a handful of instructions.
  unsigned mask16(const char* p) const {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i found = _mm_setzero_si128();
    for (int i = 0; i < range_count_; ++i) {
      // v - first, as unsigned, is at most the span when v is in the range.
      __m128i above = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(ranges_[i].first)));
      __m128i span = _mm_set1_epi8(static_cast<char>(ranges_[i].span));
      found = _mm_or_si128(found, _mm_cmpeq_epi8(_mm_min_epu8(above, span), above));
    }
    for (int i = 0; i < byte_count_; ++i)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(bytes_[i]))));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    return complement_ ? ~mask & 0xffffu : mask;
  }
#endif

 private:
  struct Range {
    unsigned char first;
    unsigned char span;  // last - first, modulo 256
  };
  static constexpr int kMaxRanges = 3;
  static constexpr int kMaxBytes = 8;

  Range ranges_[kMaxRanges] = {};
  int range_count_ = 0;
  unsigned char bytes_[kMaxBytes] = {};
  int byte_count_ = 0;
  bool complement_ = false;
};

// White space of the C locale: blank, and tab to carriage return.
inline constexpr ByteClass kSpaceClass = ByteClass().range('\t', '\r').byte(' ');
inline constexpr ByteClass kNonSpaceClass = kSpaceClass.complement();

// A set of byte values as a table: one lookup per byte instead of a chain
// of comparisons. A set made from the class of the bytes that end its runs
// (make_byte_set_until) is scanned sixteen bytes a step where it can be.
struct ByteSet {
  bool has[256];
  ByteClass stops;  // the bytes outside the set, when `vector` is set
  bool vector = false;
  constexpr bool operator[](unsigned char c) const { return has[c]; }

  // Whether all eight bytes at `p` belong to the set: eight lookups and one
  // branch, for the long runs.
  bool has_all8(const char* p) const {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return has[u[0]] & has[u[1]] & has[u[2]] & has[u[3]] & has[u[4]] & has[u[5]] & has[u[6]] &
           has[u[7]];
  }

  // The end of the run of bytes of the set that starts at `p`, `end` at
  // the most. Most runs are short (a word, the blanks between two), so the
  // first byte is looked up alone, and without sixteen-byte steps the
  // first kShortRun bytes are tested one by one; a longer run goes on
  // eight bytes a step.
  const char* end_of_run(const char* p, const char* end) const {
#if defined(__SSE2__)
    if (vector) {
      if (p == end || !has[static_cast<unsigned char>(*p)]) return p;
      for (++p; end - p >= 16; p += 16)
        if (unsigned found = stops.mask16(p)) return p + __builtin_ctz(found);
      while (p != end && has[static_cast<unsigned char>(*p)])
        ++p;
      return p;
    }
#endif
    for (int i = 0; i < kShortRun; ++i, ++p)
      if (p == end || !has[static_cast<unsigned char>(*p)]) return p;
    while (end - p >= 8 && has_all8(p))
      p += 8;
    while (p != end && has[static_cast<unsigned char>(*p)])
      ++p;
    return p;
  }

  // The bytes outside the set among the `size` (at most 16) at `p`, bit i
  // for p[i]: sixteen at once where the set and the machine allow.
  unsigned stops_in(const char* p, size_t size) const {
#if defined(__SSE2__)
    if (vector && size == 16) return stops.mask16(p);
#endif
    unsigned found = 0;
    for (size_t i = 0; i < size; ++i)
      found |= static_cast<unsigned>(!has[static_cast<unsigned char>(p[i])]) << i;
    return found;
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

// The set of the bytes outside `stops`: its runs end at the bytes of
// `stops`, which a scan finds sixteen bytes a step.
constexpr ByteSet make_byte_set_until(const ByteClass& stops) {
  ByteSet set{};
  for (int c = 0; c < 256; ++c)
    set.has[c] = !stops.has(c);
  set.stops = stops;
  set.vector = true;
  return set;
}

inline constexpr ByteSet kSpaceBytes = make_byte_set_until(kNonSpaceClass);
inline constexpr ByteSet kWordBytes = make_byte_set_until(kSpaceClass);
// White space and NUL: what the token reader skips before a token.
inline constexpr ByteSet kBeforeToken = make_byte_set_until(kSpaceClass.byte(0).complement());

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
// Sixteen bytes a step where the machine can; then, and on other machines,
// eight: white space lies below 0x21, and the subtraction of 0x21 from
// every byte of the word sets the high bit of the first byte below 0x21
// (and of none before it: bytes from 0x80 up are masked out by ~x, and
// bytes from 0x21 to 0x7f neither borrow nor set it). That byte is white
// space or one of the few control bytes, which belong to words.
inline const char* find_space(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16)
    if (unsigned spaces = kSpaceClass.mask16(p)) return p + __builtin_ctz(spaces);
#endif
  constexpr std::uint64_t kBytes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return find_first(
      p, end, [](std::uint64_t x) { return (x - kBytes * 0x21) & ~x & kHighBits; },
      [](int c) { return is_space(c); });
}

// The first byte of [p, end) that is not white space, or `end`: the start
// of the next word. The rows of the tree files pad their fields with runs
// of blanks, which are passed sixteen bytes a step where the machine can;
// then, and on other machines, eight: a word XORed with eight blanks has
// its lowest nonzero byte where the first byte other than a blank stands.
// That byte may still be white space of another kind (a line feed), which
// the search then steps over.
inline const char* find_non_space(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16)
    if (unsigned others = kNonSpaceClass.mask16(p)) return p + __builtin_ctz(others);
#endif
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  return find_first(
      p, end, [](std::uint64_t x) { return x ^ kBlanks; }, [](int c) { return !is_space(c); });
}

}  // namespace telvane
