// The order in which the files of one import cycle are compiled. A file
// whose modules use a type of another file's module must come after it,
// or its objects lose their type and values; an import of other names
// (objects, nodes) only gives their module's uid, which the tree can do
// without. So the cycle is broken at imports that bring no type, and only
// where every import of a cycle brings one is the order first met kept.
#pragma once

#include <vector>

namespace telvane::imports {

// A file imports from the file `target`; `type`: a name it takes begins
// with a capital letter (imports/module_scan.h, brings_type).
struct ImportEdge {
  int target;
  bool type;
};

struct CycleOrder {
  std::vector<int> order;  // the files of the cycle, in the order compiled
  // Imports that bring no type were passed over to reach that order.
  bool broken = false;
  // The files of each smaller cycle whose imports all bring a type, in the
  // order first met: those keep that order among themselves.
  std::vector<std::vector<int>> type_cycles;
};

// Orders the files of `cycle` (file numbers; a group of the import graph
// in which each reaches every other). `edges[f]` are the imports of file
// f, of which only those into the cycle count; `rank[f]` is its place in
// the order first met, lower first. Every file comes after the files whose
// types it uses, and after the other files it imports from where that can
// be kept: at each step the file of lowest rank whose imports are all
// compiled is taken, and when there is none, the file of lowest rank whose
// imports of types are (a cycle of types is taken as one file, its members
// in rank order).
CycleOrder order_cycle(const std::vector<int>& cycle,
                       const std::vector<std::vector<ImportEdge>>& edges,
                       const std::vector<int>& rank);

}  // namespace telvane::imports
