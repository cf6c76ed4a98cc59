// The object tree of a database: each object's parent, the children of
// every node in order, lookups by name, and OIDs both ways.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

// The name without a row under which a compiled tree hangs: the root `/`
// is number 1 below it and stands for 1.3.6.1, so the name stands for 1.3.6.
inline constexpr const char* kInternet = "internet";
inline constexpr const char* kInternetPrefix = "1.3.6";

struct ObjectTree {
  const Database* db = nullptr;
  // The row of each object's parent, or -1 when no row has the parent's name.
  std::vector<int> parent;
  // The rows below each row, by number, then name, then file order.
  std::vector<std::vector<int>> children;
  // The parent names without a row of their own, each with the rows below
  // it: `internet` first, then in byte order.
  std::vector<std::string> top_names;
  std::unordered_map<std::string, std::vector<int>> top_children;
  // The rows of each name, in file order.
  std::unordered_map<std::string, std::vector<int>> rows_by_name;
};

// Builds the tree of `db`, which must outlive it. An object's parent is the
// row of the parent's name whose module uid is the object's parent_uid,
// else the first row of that name. False, with a message such as
// "object 12: parent cycle through 'a'", when following the parents from
// some object leads back to it; the object named is the first in file order
// that lies on a cycle.
bool build_tree(const Database& db, ObjectTree& tree, std::string& error);

// The OID of a row: its chain of numbers up to the first name without a
// row, written after 1.3.6 when that name is `internet` and after the name
// itself otherwise ("1.3.6.1.4.1.99.1", "mib-2.2.2.1.1").
std::string oid_of(const ObjectTree& tree, int row);

// The name of module `uid`: the value numbered uid + 1 of the built-in
// enumeration mcCurrentMIB, or "module N" when there is none.
std::string module_name(const ObjectTree& tree, int uid);

// The object at the longest known prefix of `oid`: dotted numbers with or
// without a leading dot (under 1.3.6, the numbers of `internet`), or a name
// followed by dotted numbers. Numbers that lead nowhere under 1.3.6 are
// tried as a name and numbers, so the OID of an object below a name of
// digits ("0.0") reads back. `rest` gets what follows the prefix, without
// its leading dot ("" when the whole OID is known).
enum class OidLookup { kFound, kUnknown, kMalformed };
OidLookup find_oid(const ObjectTree& tree, const std::string& oid, int& row, std::string& rest);

}  // namespace telvane::show
