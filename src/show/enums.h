// The enumerations of objects: the database's index records of a name,
// and for BITS and textual conventions the companion's.
#pragma once

#include <string>
#include <string_view>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// "NAME value(number) ..." for each enumeration index record of `name`. A
// MODULE::NAME must name an object of that module; the records themselves
// are held by name alone.
bool print_enums(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why);

// Writes each index record named `name`, after `label`, one line each:
// "LABEL value(number) ...". False when there is none.
bool write_enums_named(const Database& db, std::string_view name, std::string_view label,
                       Writer& out);

}  // namespace telvane::show
