// The history of the 20 most recent tokens, which the parsing passes test
// keywords against.
#pragma once

#include <cstddef>

#include "base/bytes.h"

namespace telvane {

// Size of every token buffer and history slot: the longest text and a NUL.
constexpr size_t kTokenMax = kTextMax + 1;

// The 20 most recent tokens, token[0] the newest. Process-wide and never
// cleared: each pass starts with the tokens the previous one left. Kept as a
// ring so that a push costs one copy of the new token, not a shift of all 20.
// The ring has more slots than it shows, and a size that is a power of two,
// so that finding a slot takes a mask, not a division.
class TokenHistory {
 public:
  static constexpr int kSlots = 20;

  // token[i] for i in 0..19; slots never written read as "".
  const char* operator[](int i) const { return slots_[(head_ + i) & (kRing - 1)]; }

  // Enters `text` as token[0] when it holds 1 to kTextMax characters; otherwise
  // leaves the history unchanged.
  void push(const char* text);

 private:
  static constexpr int kRing = 32;
  static_assert(kRing > kSlots && (kRing & (kRing - 1)) == 0, "a power of two above kSlots");
  char slots_[kRing][kTokenMax] = {};
  int head_ = 0;
};

}  // namespace telvane
