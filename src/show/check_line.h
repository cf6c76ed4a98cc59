// check: the counts of a sound database, the objects below names that it
// does not hold, and the records of a sound companion beside it.
#pragma once

#include <string>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// "FILE: N objects, M enumeration indexes, K values", followed, when some
// objects hang from names that the database does not hold, by
// ", X objects below names not in the database: NAME (COUNT), ...". When a
// sound companion stands beside the database, a second line counts its
// records: "COMPANION: N records: M modules, K objects, T types".
void print_check(const ObjectTree& tree, const std::string& file, Writer& out);

}  // namespace telvane::show
