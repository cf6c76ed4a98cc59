// An index of names by the first position that holds them, for the tables
// that keep names in the order met and answer a lookup with the first
// match: a lookup costs the same whether the table holds ten names or a
// hundred thousand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace telvane {

// The names are few bytes each (a type, a module, an imported object) and
// are looked up for nearly every declaration, so the index is a plain
// table of slots probed one after the other from the slot of the name's
// hash, kept at most half full: a lookup hashes the name once and mostly
// compares one slot. Each slot holds the number of its name in `names_`,
// so copies and moves need no fixing up.
class NameIndex {
 public:
  // Records `position` for `name`, unless the name has a position already:
  // the first position recorded is the one a scan from the start finds.
  void add(std::string_view name, int position) {
    if (2 * (names_.size() + 1) > slots_.size()) grow();
    std::uint64_t hash = hash_of(name);
    Slot& slot = slots_[find_slot(name, hash)];
    if (slot.name == kEmpty) {
      slot = Slot{hash, static_cast<int>(names_.size()), position, true};
      names_.emplace_back(name);
    } else if (!slot.present) {
      slot.position = position;
      slot.present = true;
    }
  }

  // The first position recorded for `name`, or -1.
  int find(std::string_view name) const {
    if (slots_.empty()) return -1;
    const Slot& slot = slots_[find_slot(name, hash_of(name))];
    return slot.name != kEmpty && slot.present ? slot.position : -1;
  }

  // Forgets the position of `name`, for a table that replaces the name at
  // that position.
  void remove(std::string_view name) {
    if (slots_.empty()) return;
    slots_[find_slot(name, hash_of(name))].present = false;
  }

  void clear() {
    slots_.clear();
    names_.clear();
  }

 private:
  static constexpr int kEmpty = -1;

  struct Slot {
    std::uint64_t hash = 0;
    int name = kEmpty;  // index in names_
    int position = 0;
    bool present = false;  // false once removed
  };

  // Eight bytes at a time, then the rest one by one, each step mixed in by
  // a multiplication, and the high bits folded into the low ones that pick
  // the slot.
  static std::uint64_t hash_of(std::string_view name) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const char* p = name.data();
    size_t rest = name.size();
    std::uint64_t hash = rest;
    for (; rest >= 8; p += 8, rest -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      hash = (hash ^ word) * kMultiplier;
    }
    for (; rest > 0; ++p, --rest)
      hash = (hash ^ static_cast<unsigned char>(*p)) * kMultiplier;
    hash ^= hash >> 32;
    hash *= kMultiplier;
    return hash ^ (hash >> 29);
  }

  // The slot that holds `name`, or the empty slot where it would go. The
  // table is never full, so an empty slot ends every search.
  size_t find_slot(std::string_view name, std::uint64_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.name == kEmpty || (slot.hash == hash && names_[slot.name] == name)) return i;
    }
  }

  // Doubles the slots (16 at first) and puts every name back.
  void grow() {
    std::vector<Slot> old(slots_.size() < 8 ? 16 : 2 * slots_.size());
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.name == kEmpty) continue;
      size_t i = slot.hash & mask;
      while (slots_[i].name != kEmpty)
        i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, or none
  std::vector<std::string> names_;
};

}  // namespace telvane
