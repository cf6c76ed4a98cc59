// Placeholder until the unit is written.
#include "tree/tree.h"
namespace telvane::tree {
int reduce_tree(RunContext&, const std::string&, const std::string&) {
  return 0;
}
}  // namespace telvane::tree
