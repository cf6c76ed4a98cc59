// The tree as text: each node on a line of its own, name(number) and,
// for what is not a branch, its type and access, indented by its depth.
#pragma once

#include <string>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// The whole tree: each heading alone on its line, the tree below it
// indented by two blanks per level.
void print_tree(const ObjectTree& tree, Writer& out);

// The tree below `target` (a name, MODULE::NAME or an OID), the line of the
// node itself first, at no indent: every row of that name, then the
// heading of that name.
bool print_subtree(const ObjectTree& tree, const std::string& target, Writer& out,
                   std::string& why);

}  // namespace telvane::show
