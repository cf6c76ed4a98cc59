// The object tree of a database: each object's parent, the children of
// every node in order, lookups by name, and OIDs both ways.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

// The root `/` of the root module (uid 0) stands for 1.3.6.1, in place of
// `internet`, whatever rows the database also holds: a row named
// `internet` (from a compiled SNMPv2-SMI) does not move it.
inline constexpr std::string_view kRootName = "/";
inline constexpr int kRootModuleUid = 0;
inline constexpr std::string_view kInternet = "internet";

// A run of row numbers held by the tree.
struct Rows {
  const int* first = nullptr;
  const int* last = nullptr;
  const int* begin() const { return first; }
  const int* end() const { return last; }
  bool empty() const { return first == last; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

// A node of the tree: an object row, or a heading, a name that objects
// hang from but that has no row of its own (an imported `mib-2`).
struct Node {
  int row = -1;
  int heading = -1;  // index into ObjectTree::headings
  bool found() const { return row >= 0 || heading >= 0; }
};

// Where a numeric lookup may start: a node whose OID is known in numbers.
struct Anchor {
  std::vector<long long> numbers;
  Node node;
};

// Flat arrays rather than a container per node: a database of thousands of
// objects is read and answered in a few milliseconds, and most of that is
// the memory a process touches.
struct ObjectTree {
  const Database* db = nullptr;
  // The row of each object's parent, or -1 when no row has the parent's
  // name, and for the root rows.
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
  // The rows of the root `/` of the root module, in the order of children.
  std::vector<int> root_rows;
  // The headings (`internet` first, then in byte order): the parent names
  // without a row, and `internet` whenever there is a root row, which is
  // listed below it. The other rows below headings[i] are
  // heading_rows[heading_start[i] .. heading_start[i + 1]), in the order
  // of children.
  std::vector<std::string_view> headings;
  std::vector<int> heading_start;
  std::vector<int> heading_rows;
  // The root rows and the headings whose OID is known in numbers, the
  // shorter OIDs first, rows before headings.
  std::vector<Anchor> anchors;
  // The anchor of each heading, or -1 when its number is not known.
  std::vector<int> heading_anchor;
  // The module of each uid, from the built-in enumeration mcCurrentMIB.
  std::vector<std::string_view> module_names;
};

// Builds the tree of `db`, which must outlive it. An object's parent is the
// row of the parent's name whose module uid is the object's parent_uid,
// else the first row of that name; a root row has none. False, with a
// message such as "object 12: 'a' is its own ancestor (parent cycle)",
// when following the parents from some object leads back to it; the object
// named is the first in file order that lies on a cycle.
bool build_tree(const Database& db, ObjectTree& tree, std::string& error);

bool is_root(const ObjectRecord& o);

Rows children(const ObjectTree& tree, int row);
// The rows named `name`, in file order.
Rows rows_named(const ObjectTree& tree, std::string_view name);
// The index of heading `name`, or -1.
int heading_of(const ObjectTree& tree, std::string_view name);
// The rows below heading `heading`, root rows apart.
Rows rows_below_heading(const ObjectTree& tree, int heading);
// How many children a node has, and how many rows lie below it in all.
size_t child_count(const ObjectTree& tree, Node node);
size_t rows_below(const ObjectTree& tree, Node node);

// The OID that the SMI fixes for `name` ("mib-2": "1.3.6.1.2.1"), or "".
std::string_view fixed_oid(std::string_view name);

// An OID as this program writes it: the numbers of the chain of parents,
// after the name where the chain stops when that name's number is not
// known (`top`, empty for an OID all in numbers).
struct OidParts {
  std::string_view top;
  std::vector<long long> numbers;
};
OidParts oid_parts(const ObjectTree& tree, Node node);
std::string oid_text(const OidParts& parts);
// "1.3.6.1.4.1.99.1", "1.3.6.1.2.1.2.2.1.1", "acmeProducts.3.1".
std::string oid_of(const ObjectTree& tree, int row);
std::string oid_of(const ObjectTree& tree, Node node);
// Appends to `keys` bytes that sort as the OID of `node` does among OIDs:
// those all in numbers first, then by the leading name; then number by
// number, a prefix before what lies below it. `numbers_at` gets where the
// numbers start in `keys`. Meant for sorting thousands of OIDs in one
// buffer; append_oid_of_key appends one to `text` as an OID is written.
void append_oid_key(const ObjectTree& tree, Node node, std::string& keys, size_t& numbers_at);
void append_oid_of_key(std::string_view key, size_t numbers_at, std::string& text);

// Calls `visit` with every node once: the anchors by their OIDs, then the
// other headings by name, each followed by the rows below it in the order
// of children. That is OID order unless siblings share a number or an
// anchor lies below another one, so a caller that needs OID order checks
// it and sorts only then.
void visit_in_tree_order(const ObjectTree& tree, const std::function<void(Node)>& visit);

// The name of module `uid`, or "module N" when mcCurrentMIB names none.
std::string module_name(const ObjectTree& tree, int uid);
// The uid of module `name`, or -1.
int module_uid(const ObjectTree& tree, std::string_view name);

// What a name given by the user stands for: a name as it is, or
// MODULE::NAME (the rows of NAME that MODULE declares). The name as a
// whole wins, so a row whose own name holds "::" is still found.
enum class NameLookup { kFound, kUnknownName, kUnknownModule };
struct Named {
  std::vector<int> rows;  // in file order
  int heading = -1;       // when the name is a heading (never with a module)
};
NameLookup look_up_name(const ObjectTree& tree, std::string_view text, Named& named);
// The text before "::" when `text` has that form and is not a name as a
// whole; else empty.
std::string_view module_part(std::string_view text);

// The node at the longest known prefix of `oid`: dotted numbers with or
// without a leading dot, or a name (MODULE::NAME too) followed by dotted
// numbers. Numbers start at the root rows (1.3.6.1) and at the headings
// whose number is known: the names that the SMI fixes (a chain that stops
// at `mib-2` is 1.3.6.1.2.1 ...) and names of plain digits (`{ 0 0 }` has
// the heading 0). A leading name with a numeric OID reads as those numbers;
// digits that lead nowhere are tried as a name. `rest` gets what follows
// the prefix, without its leading dot ("" when the whole OID is known).
enum class OidLookup { kFound, kUnknown, kMalformed };
OidLookup find_oid(const ObjectTree& tree, const std::string& oid, Node& node, std::string& rest);

}  // namespace telvane::show
