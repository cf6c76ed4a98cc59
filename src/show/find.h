// find: every name that matches a pattern, with its OID, in OID order.
#pragma once

#include <string>
#include <vector>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// "NAME OID" for every row and heading whose name matches one of the
// patterns (MODULE::PATTERN matches the module's name too), each once, in
// OID order. A pattern that matches nothing gets its reason in `why`.
// With `kinds`, only the rows whose record in the companion is of one of
// them (kKinds of base/companion_format.h), and no heading; without a
// companion, nothing, and `why` says so.
bool print_matches(const ObjectTree& tree, const std::vector<std::string>& patterns, Writer& out,
                   std::vector<std::string>& why, const std::vector<std::string>& kinds = {});

}  // namespace telvane::show
