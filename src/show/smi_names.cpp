// The SMI's fixed names: the arcs of base/smi_arcs.h and zeroDotZero,
// followed up to their root.
#include "show/smi_names.h"

#include <algorithm>
#include <iterator>

#include "base/smi_arcs.h"

namespace telvane::show {

namespace {

// The arcs of the fixed top, and zeroDotZero, whose chain reads as numbers
// too.
const SmiArc* arc_named(std::string_view name) {
  const SmiArc* arc = smi_arc(name);
  if (arc != nullptr) return arc;
  return name == kZeroDotZero.name ? &kZeroDotZero : nullptr;
}

}  // namespace

bool fixed_numbers(std::string_view name, std::vector<long long>& numbers) {
  numbers.clear();
  // Parents come before their children in the table, so a walk up is at
  // most as long as the table; the bound keeps a slip there from looping.
  constexpr size_t kMostArcs = std::size(kSmiArcs) + 1;
  const SmiArc* arc = arc_named(name);
  for (size_t step = 0; arc != nullptr && step < kMostArcs; ++step) {
    numbers.push_back(arc->number);
    if (arc->parent.empty()) {
      std::reverse(numbers.begin(), numbers.end());
      return true;
    }
    arc = arc_named(arc->parent);
  }
  numbers.clear();
  return false;
}

bool is_oid_root(std::string_view name) {
  const SmiArc* arc = smi_arc(name);
  return arc != nullptr && arc->parent.empty();
}

}  // namespace telvane::show
