// The nearest of a set of names to a name that was not found, for the hint
// "did you mean 'ifEntry'?": the fewest letters added, dropped, changed or
// swapped with their neighbour, a difference of case alone counting least.
#pragma once

#include <string>
#include <string_view>

namespace telvane::lint {

// The number of edits from `a` to `b` (adjacent swaps count one), or a
// number above `limit` once it is clear that it is above it.
size_t edit_distance(std::string_view a, std::string_view b, size_t limit);

class NearestName {
 public:
  explicit NearestName(std::string_view wanted);

  // Considers `candidate`; the name itself is never its own hint.
  void offer(std::string_view candidate);

  bool found() const { return !best_.empty(); }
  std::string_view best() const { return best_; }
  // "did you mean 'NAME'?", or "" when nothing is near.
  std::string hint() const;

 private:
  std::string_view wanted_;
  std::string lower_;
  std::string_view best_;
  size_t best_score_;
};

}  // namespace telvane::lint
