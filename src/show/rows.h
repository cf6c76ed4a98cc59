// The shape of a database's tree: each row's parent, the children of every
// node in order, and the headings, the names that rows hang from without a
// row of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/root_row.h"
#include "show/database_reader.h"
#include "show/names.h"

namespace telvane::show {

// Whether `o` is the root row (base/root_row.h). It stands for
// `internet`, 1.3.6.1, whatever rows the database also holds: a row named
// `internet` (from a compiled SNMPv2-SMI) does not move it.
bool is_root(const ObjectRecord& o);

// A node of the tree: an object row, or a heading, a name that objects
// hang from but that has no row of its own (an imported `mib-2`).
struct Node {
  int row = -1;
  int heading = -1;  // index of the heading, as RowTree numbers them
  bool found() const { return row >= 0 || heading >= 0; }
};

// Flat arrays rather than a container per node: a database of thousands of
// objects is read and answered in a few milliseconds, and most of that is
// the memory a process touches.
class RowTree {
 public:
  // Builds the tree of `db`, which must outlive it. An object's parent is
  // the row of the parent's name whose module uid is the object's
  // parent_uid, else the first row of that name; a root row has none.
  // False, with a message such as "object 12: 'a' is its own ancestor
  // (parent cycle)", when following the parents from some object leads
  // back to it; the object named is the first in file order on a cycle.
  bool build(const Database& db, const NameIndex& names, std::string& error);

  // The row of an object's parent, or -1 (a root row, or a parent name
  // without a row).
  int parent(int row) const { return parent_[row]; }
  // The nodes below `node`, by number, then name, then file order. The
  // heading `internet` holds the root rows first, then the rows that name
  // it as their parent.
  Rows children(Node node) const;
  Rows children(int row) const { return children(Node{row, -1}); }
  // The children of `node` whose numbers are arcs below its OID: all but
  // the root rows, which stand for `internet` itself.
  Rows arcs_below(Node node) const;
  Rows root_rows() const;
  // How many rows lie below `node` in all.
  size_t rows_below(Node node) const;

  // The headings: `internet` first (whenever there is a root row), then
  // the others in byte order.
  int heading_count() const { return static_cast<int>(headings_.size()); }
  std::string_view heading(int h) const { return headings_[h]; }
  // The index of heading `name`, or -1.
  int heading_of(std::string_view name) const;

  // The name of a row or a heading.
  std::string_view name(Node node) const;

 private:
  void place_children();
  void place_headings();

  const Database* db_ = nullptr;
  std::vector<int> parent_;
  // The rows below row r are child_rows_[child_start_[r] .. child_start_[r + 1]).
  std::vector<int> child_start_;
  std::vector<int> child_rows_;
  // The rows below headings_[h] are heading_rows_[heading_start_[h] ..
  // heading_start_[h + 1]); the root rows are the first root_count_ of
  // `internet`, heading 0.
  std::vector<std::string_view> headings_;
  std::vector<int> heading_start_;
  std::vector<int> heading_rows_;
  size_t root_count_ = 0;
};

}  // namespace telvane::show
