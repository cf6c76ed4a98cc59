// The answers of telvane-show: the tree, OIDs of names, names of OIDs and
// enumerations, each printed to a writer. Each tells whether anything was
// found (print_name also tells an OID that is not well formed from one
// that leads nowhere); the caller reports what was not.
#pragma once

#include <string>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// The whole tree: each name without a row alone on its line, the tree
// below it indented by two blanks per level.
void print_tree(const ObjectTree& tree, Writer& out);

// The tree below each row named `name` (or below the name without a row),
// that row's line first, at no indent.
bool print_subtree(const ObjectTree& tree, const std::string& name, Writer& out);

// "NAME OID" for each row named `name`; when there are several, each line
// ends in " [MODULE]".
bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out);

// "OID NAME[.REST]" for the longest known prefix of `oid`.
OidLookup print_name(const ObjectTree& tree, const std::string& oid, Writer& out);

// "NAME value(number) ..." for each enumeration index record of `name`.
bool print_enums(const Database& db, const std::string& name, Writer& out);

}  // namespace telvane::show
