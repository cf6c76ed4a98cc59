// Which bytes of a block of 64 are white space or line feeds, as bits of
// two words (bit i for byte i), and whether one is NUL; or which are one
// byte wanted: the scans of -full (the tokens of fm5, the lines of a
// source, the database's records) look at a block at a time instead of a
// byte at a time. With SSE2 (every x86-64) a block takes a few vector
// instructions; elsewhere its bytes are tested one by one.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/char_class.h"

namespace telvane::smi {

constexpr int kBlock = 64;

struct BlockMasks {
  std::uint64_t space = 0;  // white space of the C locale
  std::uint64_t feed = 0;   // line feeds
  bool has_nul = false;     // whether a byte is NUL
};

#if defined(__SSE2__)

inline BlockMasks block_masks(const char* p) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zero = _mm_setzero_si128();
  BlockMasks m;
  __m128i nuls = zero;
  for (int i = 0; i < kBlock / 16; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // Tab to carriage return are the five bytes from 9 up: v - 9 is at
    // most 4, unsigned, exactly for them.
    __m128i t = _mm_sub_epi8(v, tab);
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(t, four), t);
    __m128i space = _mm_or_si128(control, _mm_cmpeq_epi8(v, blank));
    int shift = 16 * i;
    m.space |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(space))} << shift;
    m.feed |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)))}
              << shift;
    nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(v, zero));
  }
  m.has_nul = _mm_movemask_epi8(nuls) != 0;
  return m;
}

// The bytes of a block that are `c`, for a scan that looks for one byte.
inline std::uint64_t byte_mask(const char* p, char c) {
  const __m128i wanted = _mm_set1_epi8(c);
  std::uint64_t mask = 0;
  for (int i = 0; i < kBlock / 16; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))}
            << (16 * i);
  }
  return mask;
}

#else

inline std::uint64_t byte_mask(const char* p, char c) {
  std::uint64_t mask = 0;
  for (int i = 0; i < kBlock; ++i)
    if (p[i] == c) mask |= std::uint64_t{1} << i;
  return mask;
}

inline BlockMasks block_masks(const char* p) {
  BlockMasks m;
  for (int i = 0; i < kBlock; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    std::uint64_t bit = std::uint64_t{1} << i;
    if (is_space(c)) m.space |= bit;
    if (c == '\n') m.feed |= bit;
    if (c == 0) m.has_nul = true;
  }
  return m;
}

#endif

// The position of the lowest set bit of `bits`, which is not 0.
inline int lowest_bit(std::uint64_t bits) {
  return __builtin_ctzll(bits);
}

}  // namespace telvane::smi
