// Byte runs: a short copy without a library call and the count of line
// feeds in a block, for the streams, the formatter and the passes.
#pragma once

#include <cstddef>
#include <cstring>

namespace telvane {

// The longest text the compiler holds in one piece: a token, a history
// slot, a name, a path. Longer ones are cut or refused where they arise.
constexpr size_t kTextMax = 259;

// Copies `size` bytes. The passes copy mostly runs of a few bytes, for
// which a plain loop is cheaper than a call of memcpy.
inline void copy_bytes(char* to, const char* from, size_t size) {
  constexpr size_t kShortCopy = 32;
  if (size > kShortCopy) {
    std::memcpy(to, from, size);
    return;
  }
  for (size_t i = 0; i < size; ++i)
    to[i] = from[i];
}

// The number of line feeds in [begin, end).
inline long count_newlines(const char* begin, const char* end) {
  long count = 0;
  // Blocks of a fixed size, which the compiler turns into vector code; a
  // block's count fits the byte that sums it.
  constexpr long kBlock = 64;
  while (end - begin >= kBlock) {
    unsigned char in_block = 0;
    for (long i = 0; i < kBlock; ++i)
      in_block += begin[i] == '\n';
    count += in_block;
    begin += kBlock;
  }
  for (; begin < end; ++begin)
    count += *begin == '\n';
  return count;
}

}  // namespace telvane
