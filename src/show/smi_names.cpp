// The SMI's fixed names: the arcs of base/smi_arcs.h, followed up to their
// root, and the reader's own addition.
#include "show/smi_names.h"

#include <algorithm>
#include <iterator>

#include "base/smi_arcs.h"

namespace telvane::show {

namespace {

// zeroDotZero is no arc of the fixed top, but SNMPv2-SMI gives it the value
// { 0 0 } and modules use it as a value, so its chain reads as numbers too.
constexpr SmiArc kReaderArcs[] = {{"zeroDotZero", "ccitt", 0}};

const SmiArc* arc_named(std::string_view name) {
  const SmiArc* arc = smi_arc(name);
  if (arc != nullptr) return arc;
  for (const SmiArc& own : kReaderArcs)
    if (own.name == name) return &own;
  return nullptr;
}

}  // namespace

bool fixed_numbers(std::string_view name, std::vector<long long>& numbers) {
  numbers.clear();
  // Parents come before their children in the table, so a walk up is at
  // most as long as the table; the bound keeps a slip there from looping.
  constexpr size_t kMostArcs = std::size(kSmiArcs) + std::size(kReaderArcs);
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
