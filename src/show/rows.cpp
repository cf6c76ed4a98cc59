// The tree's shape: parents resolved by name and module, the cycle check,
// children in order, and the headings with the root rows below `internet`.
#include "show/rows.h"

#include <algorithm>

#include "base/root_row.h"
#include "show/fresh_pages.h"

namespace telvane::show {

namespace {

// The parent row of `o`: of the rows named like its parent, the one whose
// module is the object's parent_uid, else the first; -1 when there is none
// and for a root row.
int resolve_parent(const Database& db, const NameIndex& names, const ObjectRecord& o) {
  if (is_root(o)) return -1;
  Rows rows = names.rows(o.parent);
  if (rows.empty()) return -1;
  for (int row : rows)
    if (db.objects[row].uid == o.parent_uid) return row;
  return *rows.begin();
}

// The first row, in file order, that lies on a cycle of parents, or -1.
// Each row is walked once: a walk stops at a row already settled, and a
// walk that meets its own path has found a cycle.
int first_row_on_cycle(const std::vector<int>& parent) {
  enum : char { kNew, kOnPath, kSettled };
  std::vector<char> state(parent.size(), kNew);
  std::vector<int> path;
  int first = -1;
  for (size_t start = 0; start < parent.size(); ++start) {
    path.clear();
    int row = static_cast<int>(start);
    while (row >= 0 && state[row] == kNew) {
      state[row] = kOnPath;
      path.push_back(row);
      row = parent[row];
    }
    if (row >= 0 && state[row] == kOnPath) {
      auto cycle = std::find(path.begin(), path.end(), row);
      int lowest = *std::min_element(cycle, path.end());
      if (first < 0 || lowest < first) first = lowest;
    }
    for (int r : path)
      state[r] = kSettled;
  }
  return first;
}

// Orders siblings: by number, then name, then file order.
bool sibling_before(const Database& db, int a, int b) {
  const ObjectRecord& x = db.objects[a];
  const ObjectRecord& y = db.objects[b];
  if (x.number != y.number) return x.number < y.number;
  if (x.name != y.name) return x.name < y.name;
  return a < b;
}

// Whether heading `a` comes before `b`: `internet` first, then byte order.
bool heading_before(std::string_view a, std::string_view b) {
  if ((a == kInternet) != (b == kInternet)) return a == kInternet;
  return a < b;
}

Rows run(const std::vector<int>& rows, int first, int last) {
  return Rows{rows.data() + first, rows.data() + last};
}

}  // namespace

bool is_root(const ObjectRecord& o) {
  return o.name == kRootName && o.uid == kRootModuleUid;
}

bool RowTree::build(const Database& db, const NameIndex& names, std::string& error) {
  *this = RowTree();
  db_ = &db;
  size_t count = db.objects.size();
  reserve_populated(parent_, count);
  parent_.resize(count);
  for (size_t r = 0; r < count; ++r)
    parent_[r] = resolve_parent(db, names, db.objects[r]);
  int cycle = first_row_on_cycle(parent_);
  if (cycle >= 0) {
    error = "object " + std::to_string(cycle + 1) + ": " + quote_token(db.objects[cycle].name) +
            " is its own ancestor (parent cycle)";
    return false;
  }
  place_children();
  place_headings();
  return true;
}

// The children of every row, grouped by parent in child_rows_.
void RowTree::place_children() {
  const Database& db = *db_;
  size_t count = db.objects.size();
  reserve_populated(child_start_, count + 1);
  child_start_.assign(count + 1, 0);
  for (int p : parent_)
    if (p >= 0) ++child_start_[p + 1];
  for (size_t r = 0; r < count; ++r)
    child_start_[r + 1] += child_start_[r];
  reserve_populated(child_rows_, static_cast<size_t>(child_start_[count]));
  child_rows_.resize(child_start_[count]);
  std::vector<int> next(child_start_.begin(), child_start_.end() - 1);
  for (size_t r = 0; r < count; ++r)
    if (parent_[r] >= 0) child_rows_[next[parent_[r]]++] = static_cast<int>(r);
  for (size_t r = 0; r < count; ++r) {
    auto first = child_rows_.begin() + child_start_[r];
    auto last = child_rows_.begin() + child_start_[r + 1];
    if (last - first > 1)
      std::sort(first, last, [&db](int a, int b) { return sibling_before(db, a, b); });
  }
}

// The rows without a parent row, grouped by the heading they hang from;
// the root rows count as rows of `internet`, before all others of it.
void RowTree::place_headings() {
  const Database& db = *db_;
  for (size_t r = 0; r < db.objects.size(); ++r)
    if (parent_[r] < 0) heading_rows_.push_back(static_cast<int>(r));
  std::sort(heading_rows_.begin(), heading_rows_.end(), [&db](int a, int b) {
    const ObjectRecord &x = db.objects[a], &y = db.objects[b];
    std::string_view px = is_root(x) ? kInternet : x.parent;
    std::string_view py = is_root(y) ? kInternet : y.parent;
    if (px != py) return heading_before(px, py);
    if (is_root(x) != is_root(y)) return is_root(x);
    return sibling_before(db, a, b);
  });
  for (size_t i = 0; i < heading_rows_.size(); ++i) {
    const ObjectRecord& o = db.objects[heading_rows_[i]];
    if (is_root(o)) ++root_count_;
    std::string_view name = is_root(o) ? kInternet : o.parent;
    if (headings_.empty() || headings_.back() != name) {
      headings_.push_back(name);
      heading_start_.push_back(static_cast<int>(i));
    }
  }
  heading_start_.push_back(static_cast<int>(heading_rows_.size()));
}

Rows RowTree::children(Node node) const {
  if (node.row >= 0) return run(child_rows_, child_start_[node.row], child_start_[node.row + 1]);
  return run(heading_rows_, heading_start_[node.heading], heading_start_[node.heading + 1]);
}

Rows RowTree::arcs_below(Node node) const {
  Rows rows = children(node);
  if (node.heading == 0 && headings_[0] == kInternet) rows.first += root_count_;
  return rows;
}

Rows RowTree::root_rows() const {
  if (root_count_ == 0) return Rows{};
  return run(heading_rows_, 0, static_cast<int>(root_count_));
}

size_t RowTree::rows_below(Node node) const {
  std::vector<Rows> stack{children(node)};
  size_t count = 0;
  while (!stack.empty()) {
    Rows rows = stack.back();
    stack.pop_back();
    count += rows.size();
    for (int row : rows)
      stack.push_back(children(row));
  }
  return count;
}

int RowTree::heading_of(std::string_view name) const {
  auto found = std::lower_bound(headings_.begin(), headings_.end(), name, heading_before);
  if (found == headings_.end() || *found != name) return -1;
  return static_cast<int>(found - headings_.begin());
}

std::string_view RowTree::name(Node node) const {
  return node.row >= 0 ? db_->objects[node.row].name : headings_[node.heading];
}

}  // namespace telvane::show
