// The history of the 20 most recent tokens, which the parsing passes test
// keywords against.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"

namespace telvane {

// Size of every token buffer and history slot: the longest text and a NUL.
constexpr size_t kTokenMax = kTextMax + 1;

// The 20 most recent tokens, token[0] the newest. Process-wide and never
// cleared: each pass starts with the tokens the previous one left. Kept as a
// ring so that a push costs one copy of the new token, not a shift of all 20.
// The ring has more slots than it shows, and a size that is a power of two,
// so that finding a slot takes a mask, not a division. Each slot keeps its
// text's length, so that a keyword test can start with the lengths.
class TokenHistory {
 public:
  static constexpr int kSlots = 20;

  // token[i] for i in 0..19; slots never written read as "".
  std::string_view operator[](int i) const {
    int slot = slot_of(i);
    return std::string_view(slots_[slot], sizes_[slot]);
  }
  // The same text, followed by a NUL.
  const char* c_str(int i) const { return slots_[slot_of(i)]; }

  // Enters `text` as token[0] when it holds 1 to kTextMax characters; otherwise
  // leaves the history unchanged.
  void push(std::string_view text) {
    if (text.empty() || text.size() >= kTokenMax) return;
    head_ = (head_ - 1) & (kRing - 1);
    char* slot = slots_[head_];
    copy_bytes(slot, text.data(), text.size());
    slot[text.size()] = '\0';
    sizes_[head_] = static_cast<unsigned short>(text.size());
  }

 private:
  static constexpr int kRing = 32;
  static_assert(kRing > kSlots && (kRing & (kRing - 1)) == 0, "a power of two above kSlots");
  static_assert(kTokenMax <= 0xffff, "a slot's length fits its size field");

  int slot_of(int i) const { return (head_ + i) & (kRing - 1); }

  char slots_[kRing][kTokenMax] = {};
  unsigned short sizes_[kRing] = {};
  int head_ = 0;
};

}  // namespace telvane
