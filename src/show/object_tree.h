// The object tree of a database: each object's parent, the children of
// every node in order, lookups by name, and OIDs both ways.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

// The name without a row under which a compiled tree hangs: the root `/`
// is number 1 below it and stands for 1.3.6.1, so the name stands for 1.3.6.
inline constexpr std::string_view kInternet = "internet";
inline constexpr long long kInternetArcs[] = {1, 3, 6};

// A run of row numbers held by the tree.
struct Rows {
  const int* first = nullptr;
  const int* last = nullptr;
  const int* begin() const { return first; }
  const int* end() const { return last; }
  bool empty() const { return first == last; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

// Flat arrays rather than a container per node: a database of thousands of
// objects is read and answered in a few milliseconds, and most of that is
// the memory a process touches.
struct ObjectTree {
  const Database* db = nullptr;
  // The row of each object's parent, or -1 when no row has the parent's name.
  std::vector<int> parent;
  // The rows below row r are child_rows[child_start[r] .. child_start[r + 1]),
  // by number, then name, then file order.
  std::vector<int> child_start;
  std::vector<int> child_rows;
  // Every row grouped by name, in file order within a name: the rows of
  // name group g are by_name[name_start[g] .. name_start[g + 1]). The
  // groups are found through name_slots, a hash table that holds a group
  // or -1 in each slot.
  std::vector<int> by_name;
  std::vector<int> name_start;
  std::vector<int> name_slots;
  // The parent names without a row of their own (`internet` first, then in
  // byte order); the rows below top_names[i] are
  // top_rows[top_start[i] .. top_start[i + 1]), ordered as children are.
  std::vector<std::string_view> top_names;
  std::vector<int> top_start;
  std::vector<int> top_rows;
};

// Builds the tree of `db`, which must outlive it. An object's parent is the
// row of the parent's name whose module uid is the object's parent_uid,
// else the first row of that name. False, with a message such as
// "object 12: 'a' is its own ancestor (parent cycle)", when following the
// parents from some object leads back to it; the object named is the first
// in file order that lies on a cycle.
bool build_tree(const Database& db, ObjectTree& tree, std::string& error);

Rows children(const ObjectTree& tree, int row);
// The rows named `name`, in file order.
Rows rows_named(const ObjectTree& tree, std::string_view name);
// The rows below `name` when it is a parent name without a row; else none.
Rows rows_below_top(const ObjectTree& tree, std::string_view name);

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
