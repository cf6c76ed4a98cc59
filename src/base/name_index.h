// An index of names by the first position that holds them, for the tables
// that keep names in the order met and answer a lookup with the first
// match: a lookup costs the same whether the table holds ten names or a
// hundred thousand.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace telvane {

class NameIndex {
 public:
  NameIndex() = default;
  // A copy looks into copies of its own; a move takes the copies along,
  // which a deque never moves.
  NameIndex(const NameIndex& other) { copy_from(other); }
  NameIndex& operator=(const NameIndex& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  NameIndex(NameIndex&&) = default;
  NameIndex& operator=(NameIndex&&) = default;

  // Records `position` for `name`, unless the name has a position already:
  // the first position recorded is the one a scan from the start finds.
  void add(std::string_view name, int position) {
    if (first_.count(name) != 0) return;
    names_.emplace_back(name);
    first_.emplace(names_.back(), position);
  }

  // The first position recorded for `name`, or -1.
  int find(std::string_view name) const {
    auto found = first_.find(name);
    return found == first_.end() ? -1 : found->second;
  }

  // Forgets the position of `name`, for a table that replaces the name at
  // that position.
  void remove(std::string_view name) { first_.erase(name); }

  void clear() {
    first_.clear();
    names_.clear();
  }

 private:
  void copy_from(const NameIndex& other) {
    for (const auto& [name, position] : other.first_) {
      names_.emplace_back(name);
      first_.emplace(names_.back(), position);
    }
  }

  // The keys of first_ look into these copies, which a deque never moves.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, int> first_;
};

}  // namespace telvane
