// The history of the 20 most recent tokens, which the parsing passes test
// keywords against.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"

namespace telvane {

// Size of every token buffer and history slot: the longest text and a NUL.
constexpr size_t kTokenMax = kTextMax + 1;

// The 20 most recent tokens, token[0] the newest. Held by the run context
// and never cleared during a run: each pass starts with the tokens the
// previous one left. Kept as a ring so that a push costs one copy of the new token, not a shift of
// all 20. The ring has more slots than it shows, and a size that is a power of two, so that finding
// a slot takes a mask, not a division. Each slot keeps its text's length, so that a keyword test
// can start with the lengths.
//
// A token that lies in a reader's buffer can be lent instead of copied: the
// slot then points at it where it lies, so most tokens are entered without
// a copy. The reader keeps the other side of the bargain: before its buffer
// takes new bytes or goes, it has the history copy every lent token that is
// still shown into the token's own slot (keep_lent).
class TokenHistory {
 public:
  static constexpr int kSlots = 20;

  // token[i] for i in 0..19; slots never written read as "".
  std::string_view operator[](int i) const {
    int slot = slot_of(i);
    const char* text = lent_[slot] != nullptr ? lent_[slot] : own_[slot];
    return std::string_view(text, sizes_[slot]);
  }
  // The same text, followed by a NUL; a lent token is copied into its slot
  // for that.
  const char* c_str(int i) {
    int slot = slot_of(i);
    keep(slot);
    return own_[slot];
  }

  // Enters a copy of `text` as token[0] when it holds 1 to kTextMax
  // characters; otherwise leaves the history unchanged.
  void push(std::string_view text) {
    if (!make_room(text)) return;
    copy_bytes(own_[head_], text.data(), text.size());
    own_[head_][text.size()] = '\0';
  }

  // The same without a copy: `text` must stay as it is until keep_lent()
  // is called.
  void lend(std::string_view text) {
    if (make_room(text)) lent_[head_] = text.data();
  }

  // Copies the lent tokens that are shown into their own slots, so that
  // their texts may change; the slots out of sight are only let go.
  void keep_lent() {
    for (int i = 0; i < kSlots; ++i)
      keep(slot_of(i));
    for (int i = kSlots; i < kRing; ++i)
      lent_[slot_of(i)] = nullptr;
  }

 private:
  static constexpr int kRing = 32;
  static_assert(kRing > kSlots && (kRing & (kRing - 1)) == 0, "a power of two above kSlots");
  static_assert(kTokenMax <= 0xffff, "a slot's length fits its size field");

  int slot_of(int i) const { return (head_ + i) & (kRing - 1); }

  // Takes the next slot for a text of 1 to kTextMax characters, as the
  // slot's own; false (and no slot taken) for any other text.
  bool make_room(std::string_view text) {
    if (text.empty() || text.size() >= kTokenMax) return false;
    head_ = (head_ - 1) & (kRing - 1);
    sizes_[head_] = static_cast<unsigned short>(text.size());
    lent_[head_] = nullptr;
    return true;
  }

  // Makes the text of `slot` its own, NUL-terminated.
  void keep(int slot) {
    const char* text = lent_[slot];
    if (text == nullptr) return;
    copy_bytes(own_[slot], text, sizes_[slot]);
    own_[slot][sizes_[slot]] = '\0';
    lent_[slot] = nullptr;
  }

  char own_[kRing][kTokenMax] = {};
  const char* lent_[kRing] = {};  // where a lent token lies; nullptr for the slot's own text
  unsigned short sizes_[kRing] = {};
  int head_ = 0;
};

}  // namespace telvane
