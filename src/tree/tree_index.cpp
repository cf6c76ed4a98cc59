// Placeholder until the unit is written.
#include "tree/tree.h"
namespace telvane::tree {
void write_tree_index(RunContext&, const std::string&) {}
}  // namespace telvane::tree
