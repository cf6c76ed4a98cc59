// describe: what the database, and the companion beside it, hold about an
// object, one field a line.
#pragma once

#include <string>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// "field: value" lines for each row of `target` (a name, MODULE::NAME or an
// OID), or for the heading of that name; a blank line between two.
// `first` is false after an earlier description, which this one follows
// with a blank line.
bool print_description(const ObjectTree& tree, const std::string& target, bool& first, Writer& out,
                       std::string& why);

}  // namespace telvane::show
