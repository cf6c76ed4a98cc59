// Byte runs: a short copy without a library call and the count of line
// feeds in a block, for the streams, the formatter and the passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telvane {

// The longest text the compiler holds in one piece: a token, a history
// slot, a name, a path. Longer ones are cut or refused where they arise.
constexpr size_t kTextMax = 259;

// Copies `size` bytes, from sizeof(Piece) to twice that, as two pieces of
// that size that may overlap: one from the start, one up to the end.
template <typename Piece>
inline void copy_two_pieces(char* to, const char* from, size_t size) {
  Piece a, b;
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, from + size - sizeof b, sizeof b);
  std::memcpy(to, &a, sizeof a);
  std::memcpy(to + size - sizeof b, &b, sizeof b);
}

// Copies `size` bytes. The passes copy mostly runs of a few bytes (a token,
// a field), for which a call of memcpy costs more than the copy: up to 32
// bytes are moved in two to four 8-byte (or two 4-, two 2-byte) pieces that
// may overlap, whatever the length.
inline void copy_bytes(char* to, const char* from, size_t size) {
  if (size > 32) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
    std::uint64_t a, b, c, d;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + 8, 8);
    std::memcpy(&c, from + size - 16, 8);
    std::memcpy(&d, from + size - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + 8, &b, 8);
    std::memcpy(to + size - 16, &c, 8);
    std::memcpy(to + size - 8, &d, 8);
  } else if (size >= 8) {
    copy_two_pieces<std::uint64_t>(to, from, size);
  } else if (size >= 4) {
    copy_two_pieces<std::uint32_t>(to, from, size);
  } else if (size >= 2) {
    copy_two_pieces<std::uint16_t>(to, from, size);
  } else if (size == 1) {
    *to = *from;
  }
}

// The number of line feeds in [begin, end).
inline long count_newlines(const char* begin, const char* end) {
  long count = 0;
  // Blocks of a fixed size, which the compiler turns into vector code: a
  // whole number of 16-byte vectors, and few enough bytes (below 256) that
  // a block's count fits the byte that sums it.
  constexpr long kBlock = 128;
  while (end - begin >= kBlock) {
    unsigned char in_block = 0;
    for (long i = 0; i < kBlock; ++i)
      in_block += begin[i] == '\n';
    count += in_block;
    begin += kBlock;
  }
#if defined(__SSE2__)
  // What is left, sixteen bytes a step where the machine can (a text
  // between quotes, often): each step adds one to a byte's count for every
  // line feed (fewer than 128 bytes are left, so no count passes 7), and
  // the counts are summed at the end.
  if (end - begin >= 16) {
    const __m128i feed = _mm_set1_epi8('\n');
    __m128i counts = _mm_setzero_si128();
    for (; end - begin >= 16; begin += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, feed));
    }
    __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  for (; begin < end; ++begin)
    count += *begin == '\n';
  return count;
}

// The byte after the `n`-th line feed of [begin, end), or nullptr when it
// holds fewer; n >= 1. The line feeds are counted a block at a time, as
// count_newlines counts them, up to the block that holds the one wanted.
inline const char* after_nth_newline(const char* begin, const char* end, long n) {
  constexpr long kBlock = 128;
  while (end - begin >= kBlock) {
    unsigned char in_block = 0;
    for (long i = 0; i < kBlock; ++i)
      in_block += begin[i] == '\n';
    if (in_block >= n) break;
    n -= in_block;
    begin += kBlock;
  }
  for (; begin != end; ++begin)
    if (*begin == '\n' && --n == 0) return begin + 1;
  return nullptr;
}

}  // namespace telvane
