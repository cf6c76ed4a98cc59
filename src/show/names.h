// The names of a database: its rows by name, its modules by uid and name,
// and what a name given by the user (NAME or MODULE::NAME) stands for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

struct ObjectTree;

// A run of row numbers, as the name index and the tree hand them out.
struct Rows {
  const int* first = nullptr;
  const int* last = nullptr;
  const int* begin() const { return first; }
  const int* end() const { return last; }
  bool empty() const { return first == last; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

// Every row grouped by name, found through a hash table: a database of
// thousands of objects is asked by name many times in one run.
class NameIndex {
 public:
  void build(const Database& db);
  // The rows named `name`, in file order.
  Rows rows(std::string_view name) const;

 private:
  size_t slot_of(std::string_view name) const;
  const Database* db_ = nullptr;
  // The rows of name group g are by_name_[name_start_[g] .. name_start_[g + 1]);
  // each slot of the table holds a group or -1.
  std::vector<int> by_name_;
  std::vector<int> name_start_;
  std::vector<int> slots_;
};

// The names of the modules, from the built-in enumeration mcCurrentMIB:
// value number N of its first record names uid N - 1; of two values for one
// uid the first counts.
class ModuleNames {
 public:
  void build(const Database& db);
  // The name that the database gives uid `uid`, or "" when it gives none.
  std::string_view given(int uid) const;
  // The name of module `uid`, or "module N" when the database gives none.
  std::string name(int uid) const;
  // The uid of module `name`, the lowest when several have it, or -1.
  int uid(std::string_view name) const;

 private:
  std::vector<std::string_view> names_;
};

// What a name given by the user stands for: a name as it is, or
// MODULE::NAME (the rows of NAME that MODULE declares). The name as a
// whole wins, so a row whose own name holds "::" is still found.
enum class NameLookup { kFound, kUnknownName, kUnknownModule };
struct Named {
  std::vector<int> rows;  // in file order
  int heading = -1;       // when the name is a heading (never with a module)
};
NameLookup look_up_name(const ObjectTree& tree, std::string_view text, Named& named);
// The text before "::" when `text` has that form; else empty.
std::string_view module_part(std::string_view text);

}  // namespace telvane::show
