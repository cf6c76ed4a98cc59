// oid and name: the OID of a name and the name of an OID, instances of
// objects included, written in numbers or, with the companion, by the
// values of their index.
#pragma once

#include <string>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// "NAME OID" for each row named `name` (or MODULE::NAME), else for the
// heading of that name; when several rows share the name, each line ends
// in " [MODULE]". A name followed by numbers (ifOperStatus.5) gives the
// OID followed by them, for each node of the name from which the numbers
// lead to an object or to an instance of one (holds_instances); else
// nothing is printed and `why` says where the numbers left the tree.
bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why);

// "OID NAME[.REST]" for the longest known prefix of `oid`. Found when the
// whole OID is known, or when what is left is an instance of the object
// reached (holds_instances: ifOperStatus.5); else nothing is printed and
// `why` names the nearest known prefix.
bool print_name(const ObjectTree& tree, const std::string& oid, Writer& out, std::string& why);

}  // namespace telvane::show
