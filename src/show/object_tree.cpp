// The object tree: parents resolved by name and module, children in order,
// the cycle check, and the walks between names and OIDs.
#include "show/object_tree.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>

#include "base/char_class.h"

namespace telvane::show {

namespace {

// Whether top name `a` comes before `b`: `internet` first, then byte order.
bool top_before(std::string_view a, std::string_view b) {
  if ((a == kInternet) != (b == kInternet)) return a == kInternet;
  return a < b;
}

// The parent row of `o`: of the rows named like its parent, the one whose
// module is the object's parent_uid, else the first; -1 when there is none.
int resolve_parent(const ObjectTree& tree, const ObjectRecord& o) {
  Rows rows = rows_named(tree, o.parent);
  if (rows.empty()) return -1;
  for (int row : rows)
    if (tree.db->objects[row].uid == o.parent_uid) return row;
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

// The slot of `name` in the name table: the slot that holds its group, or
// the empty slot where the group belongs. `first_row` gives the first row
// of a group, by which its name is known.
template <typename FirstRow>
size_t name_slot(const ObjectTree& tree, std::string_view name, FirstRow first_row) {
  size_t mask = tree.name_slots.size() - 1;
  for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
    int group = tree.name_slots[i];
    if (group < 0 || tree.db->objects[first_row(group)].name == name) return i;
  }
}

// Groups the rows by name through a hash table of at least twice as many
// slots as rows, so that a probe meets an empty slot soon.
void group_names(const Database& db, ObjectTree& tree) {
  size_t count = db.objects.size();
  size_t slots = 1;
  while (slots < 2 * count)
    slots <<= 1;
  tree.name_slots.assign(slots, -1);
  std::vector<int> first_row, group_of(count);
  auto first = [&first_row](int group) { return first_row[group]; };
  for (size_t r = 0; r < count; ++r) {
    size_t slot = name_slot(tree, db.objects[r].name, first);
    if (tree.name_slots[slot] < 0) {
      tree.name_slots[slot] = static_cast<int>(first_row.size());
      first_row.push_back(static_cast<int>(r));
    }
    group_of[r] = tree.name_slots[slot];
  }
  tree.name_start.assign(first_row.size() + 1, 0);
  for (int group : group_of)
    ++tree.name_start[group + 1];
  for (size_t g = 0; g < first_row.size(); ++g)
    tree.name_start[g + 1] += tree.name_start[g];
  tree.by_name.resize(count);
  std::vector<int> next(tree.name_start.begin(), tree.name_start.end() - 1);
  for (size_t r = 0; r < count; ++r)
    tree.by_name[next[group_of[r]]++] = static_cast<int>(r);
}

// Orders siblings: by number, then name, then file order.
bool sibling_before(const Database& db, int a, int b) {
  const ObjectRecord& x = db.objects[a];
  const ObjectRecord& y = db.objects[b];
  if (x.number != y.number) return x.number < y.number;
  if (x.name != y.name) return x.name < y.name;
  return a < b;
}

// The children of every row, grouped by parent in child_rows.
void place_children(const Database& db, ObjectTree& tree) {
  size_t count = db.objects.size();
  tree.child_start.assign(count + 1, 0);
  for (int p : tree.parent)
    if (p >= 0) ++tree.child_start[p + 1];
  for (size_t r = 0; r < count; ++r)
    tree.child_start[r + 1] += tree.child_start[r];
  tree.child_rows.resize(tree.child_start[count]);
  std::vector<int> next(tree.child_start.begin(), tree.child_start.end() - 1);
  for (size_t r = 0; r < count; ++r)
    if (tree.parent[r] >= 0) tree.child_rows[next[tree.parent[r]]++] = static_cast<int>(r);
  for (size_t r = 0; r < count; ++r) {
    auto first = tree.child_rows.begin() + tree.child_start[r];
    auto last = tree.child_rows.begin() + tree.child_start[r + 1];
    if (last - first > 1)
      std::sort(first, last, [&db](int a, int b) { return sibling_before(db, a, b); });
  }
}

// The rows below names without a row, grouped by that name.
void place_top_rows(const Database& db, ObjectTree& tree) {
  for (size_t r = 0; r < db.objects.size(); ++r)
    if (tree.parent[r] < 0) tree.top_rows.push_back(static_cast<int>(r));
  std::sort(tree.top_rows.begin(), tree.top_rows.end(), [&db](int a, int b) {
    std::string_view x = db.objects[a].parent, y = db.objects[b].parent;
    if (x != y) return top_before(x, y);
    return sibling_before(db, a, b);
  });
  for (size_t i = 0; i < tree.top_rows.size(); ++i) {
    std::string_view name = db.objects[tree.top_rows[i]].parent;
    if (tree.top_names.empty() || tree.top_names.back() != name) {
      tree.top_names.push_back(name);
      tree.top_start.push_back(static_cast<int>(i));
    }
  }
  tree.top_start.push_back(static_cast<int>(tree.top_rows.size()));
}

// A component of an OID: its value, or -1 when it is no number that a row
// can hold.
long long component_value(const std::string& text) {
  if (text.empty()) return -1;
  long long value = 0;
  for (char c : text) {
    if (!is_digit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return -1;
  }
  return value;
}

bool all_digits(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return is_digit(static_cast<unsigned char>(c)); });
}

// The deepest row reached from `below` (the rows under the start) by
// following `values` from index `from`: its row and how many values it
// took, kept in `best` when it goes deeper than what `best` holds. Among
// equally deep rows the first in tree order wins.
struct Match {
  int row = -1;
  size_t depth = 0;
};
void descend(const ObjectTree& tree, Rows below, const std::vector<long long>& values, size_t from,
             Match& best) {
  struct Step {
    int row;
    size_t depth;
  };
  std::vector<Step> stack;
  auto push_matching = [&](Rows rows, size_t depth) {
    if (from + depth >= values.size()) return;
    long long wanted = values[from + depth];
    for (const int* row = rows.end(); row != rows.begin();) {
      --row;
      if (tree.db->objects[*row].number == wanted) stack.push_back(Step{*row, depth + 1});
    }
  };
  push_matching(below, 0);
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    if (best.row < 0 || step.depth > best.depth) best = Match{step.row, step.depth};
    push_matching(children(tree, step.row), step.depth);
  }
}

std::vector<std::string> split_dots(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// "1.3.6": the OID of `internet`, written once.
const std::string& internet_prefix() {
  static const std::string prefix = [] {
    std::string text;
    for (long long arc : kInternetArcs)
      text += (text.empty() ? "" : ".") + std::to_string(arc);
    return text;
  }();
  return prefix;
}

}  // namespace

bool build_tree(const Database& db, ObjectTree& tree, std::string& error) {
  tree = ObjectTree();
  tree.db = &db;
  size_t count = db.objects.size();
  group_names(db, tree);
  tree.parent.resize(count);
  for (size_t r = 0; r < count; ++r)
    tree.parent[r] = resolve_parent(tree, db.objects[r]);
  int cycle = first_row_on_cycle(tree.parent);
  if (cycle >= 0) {
    error = "object " + std::to_string(cycle + 1) + ": " + quote_token(db.objects[cycle].name) +
            " is its own ancestor (parent cycle)";
    return false;
  }
  place_children(db, tree);
  place_top_rows(db, tree);
  return true;
}

Rows children(const ObjectTree& tree, int row) {
  const int* rows = tree.child_rows.data();
  return Rows{rows + tree.child_start[row], rows + tree.child_start[row + 1]};
}

Rows rows_named(const ObjectTree& tree, std::string_view name) {
  if (tree.name_slots.empty()) return Rows{};
  auto first = [&tree](int group) { return tree.by_name[tree.name_start[group]]; };
  int group = tree.name_slots[name_slot(tree, name, first)];
  if (group < 0) return Rows{};
  const int* rows = tree.by_name.data();
  return Rows{rows + tree.name_start[group], rows + tree.name_start[group + 1]};
}

Rows rows_below_top(const ObjectTree& tree, std::string_view name) {
  auto found = std::lower_bound(tree.top_names.begin(), tree.top_names.end(), name, top_before);
  if (found == tree.top_names.end() || *found != name) return Rows{};
  size_t i = static_cast<size_t>(found - tree.top_names.begin());
  const int* rows = tree.top_rows.data();
  return Rows{rows + tree.top_start[i], rows + tree.top_start[i + 1]};
}

std::string oid_of(const ObjectTree& tree, int row) {
  std::vector<int> chain;
  for (int r = row; r >= 0; r = tree.parent[r])
    chain.push_back(r);
  std::string_view top = tree.db->objects[chain.back()].parent;
  std::string oid = top == kInternet ? internet_prefix() : std::string(top);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    oid += "." + std::to_string(tree.db->objects[*it].number);
  return oid;
}

std::string module_name(const ObjectTree& tree, int uid) {
  const Database& db = *tree.db;
  for (const IndexRecord& r : db.indexes) {
    if (r.name != "mcCurrentMIB") continue;
    std::string wanted = std::to_string(static_cast<long long>(uid) + 1);
    for (int i = r.first; i < r.first + r.count; ++i) {
      std::string_view name, number;
      if (split_value(db.values[i], name, number) && number == wanted) return std::string(name);
    }
    break;
  }
  return "module " + std::to_string(uid);
}

OidLookup find_oid(const ObjectTree& tree, const std::string& oid, int& row, std::string& rest) {
  std::vector<std::string> parts =
      split_dots(oid.size() > 1 && oid[0] == '.' ? oid.substr(1) : oid);
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].empty() || (i > 0 && !all_digits(parts[i]))) return OidLookup::kMalformed;
  std::vector<long long> values;
  for (const std::string& part : parts)
    values.push_back(component_value(part));

  Match best;
  size_t from = std::size(kInternetArcs);
  if (all_digits(parts[0])) {
    // Numbers from the top: 1.3.6 is the name without a row that holds `/`.
    bool under_top = values.size() >= from &&
                     std::equal(std::begin(kInternetArcs), std::end(kInternetArcs), values.begin());
    if (under_top) descend(tree, rows_below_top(tree, kInternet), values, from, best);
  }
  // A name first; also digits that are no OID under 1.3.6 but a name, as
  // in { 0 0 }, whose OID is written 0.0.
  if (best.row < 0) {
    from = 1;
    for (int start : rows_named(tree, parts[0])) {
      Match here{start, 0};
      descend(tree, children(tree, start), values, from, here);
      if (best.row < 0 || here.depth > best.depth) best = here;
    }
    descend(tree, rows_below_top(tree, parts[0]), values, from, best);
  }
  if (best.row < 0) return OidLookup::kUnknown;
  row = best.row;
  rest.clear();
  for (size_t i = from + best.depth; i < parts.size(); ++i)
    rest += (rest.empty() ? "" : ".") + parts[i];
  return OidLookup::kFound;
}

}  // namespace telvane::show
