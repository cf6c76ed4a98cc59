// The name index, the module names and the lookup of a name given by the
// user.
#include "show/names.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "base/decimal.h"
#include "show/fresh_pages.h"
#include "show/object_tree.h"

namespace telvane::show {

namespace {

// Module uids beyond this are named "module N": a file may state any uid,
// and the table of names must not grow with it.
constexpr long long kMostModuleUids = 1 << 16;

// The hash of a name for the name table: the name eight bytes a step, the
// last eight (or the bytes of a shorter name) taken once more at the end.
// Reads stay within the name.
size_t name_hash(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15u;
  const char* p = name.data();
  size_t n = name.size();
  std::uint64_t h = n * kMultiplier;
  auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  };
  std::uint64_t word = 0;
  if (n >= 8) {
    for (size_t at = 0; at + 8 <= n; at += 8) {
      std::memcpy(&word, p + at, 8);
      mix(word);
    }
    std::memcpy(&word, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    word = static_cast<std::uint64_t>(head) << 32 | tail;
  } else if (n > 0) {
    word = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<unsigned char>(p[n - 1]);
  }
  mix(word);
  // The table takes the low bits: every bit of the name must reach them.
  h = (h ^ h >> 32) * kMultiplier;
  return static_cast<size_t>(h ^ h >> 32);
}

// The slot of `name` in a table of `slots`: the slot that holds its group,
// or the empty slot where the group belongs. `first_row` gives the first
// row of a group, by which its name is known.
template <typename FirstRow>
size_t find_slot(const Database& db, const std::vector<int>& slots, std::string_view name,
                 FirstRow first_row) {
  size_t mask = slots.size() - 1;
  for (size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
    int group = slots[i];
    if (group < 0 || db.objects[first_row(group)].name == name) return i;
  }
}

}  // namespace

// Groups the rows by name through a hash table of at least half as many
// slots again as rows, so that a probe meets an empty slot soon.
void NameIndex::build(const Database& db) {
  db_ = &db;
  size_t count = db.objects.size();
  size_t slots = 1;
  while (slots < count + count / 2 + 1)
    slots <<= 1;
  reserve_populated(slots_, slots);
  slots_.assign(slots, -1);
  std::vector<int> first_row, group_of;
  reserve_populated(first_row, count);
  reserve_populated(group_of, count);
  group_of.resize(count);
  auto first = [&first_row](int group) { return first_row[group]; };
  for (size_t r = 0; r < count; ++r) {
    size_t slot = find_slot(db, slots_, db.objects[r].name, first);
    if (slots_[slot] < 0) {
      slots_[slot] = static_cast<int>(first_row.size());
      first_row.push_back(static_cast<int>(r));
    }
    group_of[r] = slots_[slot];
  }
  name_start_.assign(first_row.size() + 1, 0);
  for (int group : group_of)
    ++name_start_[group + 1];
  for (size_t g = 0; g < first_row.size(); ++g)
    name_start_[g + 1] += name_start_[g];
  reserve_populated(by_name_, count);
  by_name_.resize(count);
  std::vector<int> next(name_start_.begin(), name_start_.end() - 1);
  for (size_t r = 0; r < count; ++r)
    by_name_[next[group_of[r]]++] = static_cast<int>(r);
}

Rows NameIndex::rows(std::string_view name) const {
  if (slots_.empty()) return Rows{};
  auto first = [this](int group) { return by_name_[name_start_[group]]; };
  int group = slots_[find_slot(*db_, slots_, name, first)];
  if (group < 0) return Rows{};
  const int* rows = by_name_.data();
  return Rows{rows + name_start_[group], rows + name_start_[group + 1]};
}

void ModuleNames::build(const Database& db) {
  names_.clear();
  for (const IndexRecord& r : db.indexes) {
    if (r.name != "mcCurrentMIB") continue;
    for (int i = r.first; i < r.first + r.count; ++i) {
      std::string_view name, number;
      if (!split_value(db.values[i], name, number)) continue;
      long long uid = decimal_value(number) - 1;
      if (uid < 0 || uid >= kMostModuleUids) continue;
      if (names_.size() <= static_cast<size_t>(uid)) names_.resize(static_cast<size_t>(uid) + 1);
      if (names_[uid].empty()) names_[uid] = name;
    }
    return;
  }
}

std::string_view ModuleNames::given(int uid) const {
  if (uid < 0 || static_cast<size_t>(uid) >= names_.size()) return std::string_view();
  return names_[uid];
}

std::string ModuleNames::name(int uid) const {
  std::string_view given_name = given(uid);
  if (!given_name.empty()) return std::string(given_name);
  return "module " + std::to_string(uid);
}

int ModuleNames::uid(std::string_view name) const {
  for (size_t uid = 0; uid < names_.size(); ++uid)
    if (!name.empty() && names_[uid] == name) return static_cast<int>(uid);
  return -1;
}

std::string_view module_part(std::string_view text) {
  size_t colons = text.find("::");
  if (colons == std::string_view::npos || colons == 0) return std::string_view();
  return text.substr(0, colons);
}

NameLookup look_up_name(const ObjectTree& tree, std::string_view text, Named& named) {
  named = Named();
  Rows rows = tree.names.rows(text);
  named.rows.assign(rows.begin(), rows.end());
  named.heading = tree.rows.heading_of(text);
  if (!named.rows.empty() || named.heading >= 0) return NameLookup::kFound;
  // Each "::" in turn: a module or an object of a file from anywhere may
  // hold one itself.
  bool any_module = false;
  for (size_t colons = text.find("::"); colons != std::string_view::npos;
       colons = text.find("::", colons + 1)) {
    int uid = colons == 0 ? -1 : tree.modules.uid(text.substr(0, colons));
    if (uid < 0) continue;
    any_module = true;
    for (int row : tree.names.rows(text.substr(colons + 2)))
      if (tree.db->objects[row].uid == uid) named.rows.push_back(row);
    if (!named.rows.empty()) return NameLookup::kFound;
  }
  if (!any_module && !module_part(text).empty()) return NameLookup::kUnknownModule;
  return NameLookup::kUnknownName;
}

}  // namespace telvane::show
