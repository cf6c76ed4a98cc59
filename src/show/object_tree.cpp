// The object tree: parents resolved by name and module, children in order,
// the cycle check, and the walks between names and OIDs.
#include "show/object_tree.h"

#include <algorithm>
#include <climits>

#include "base/char_class.h"

namespace telvane::show {

namespace {

// The parent row of `o`: of the rows named like its parent, the one whose
// module is the object's parent_uid, else the first; -1 when there is none.
int resolve_parent(const ObjectTree& tree, const ObjectRecord& o) {
  auto found = tree.rows_by_name.find(o.parent);
  if (found == tree.rows_by_name.end()) return -1;
  for (int row : found->second)
    if (tree.db->objects[row].uid == o.parent_uid) return row;
  return found->second.front();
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

void sort_rows(const Database& db, std::vector<int>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [&db](int a, int b) {
    const ObjectRecord& x = db.objects[a];
    const ObjectRecord& y = db.objects[b];
    if (x.number != y.number) return x.number < y.number;
    return x.name < y.name;
  });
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
void descend(const ObjectTree& tree, const std::vector<int>& below,
             const std::vector<long long>& values, size_t from, Match& best) {
  struct Step {
    int row;
    size_t depth;
  };
  std::vector<Step> stack;
  auto push_matching = [&](const std::vector<int>& rows, size_t depth) {
    if (from + depth >= values.size()) return;
    long long wanted = values[from + depth];
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (tree.db->objects[*it].number == wanted) stack.push_back(Step{*it, depth + 1});
  };
  push_matching(below, 0);
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    if (best.row < 0 || step.depth > best.depth) best = Match{step.row, step.depth};
    push_matching(tree.children[step.row], step.depth);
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

}  // namespace

bool build_tree(const Database& db, ObjectTree& tree, std::string& error) {
  tree = ObjectTree();
  tree.db = &db;
  size_t count = db.objects.size();
  for (size_t i = 0; i < count; ++i)
    tree.rows_by_name[db.objects[i].name].push_back(static_cast<int>(i));
  tree.parent.resize(count);
  for (size_t i = 0; i < count; ++i)
    tree.parent[i] = resolve_parent(tree, db.objects[i]);
  int cycle = first_row_on_cycle(tree.parent);
  if (cycle >= 0) {
    error = "object " + std::to_string(cycle + 1) + ": " + quote_token(db.objects[cycle].name) +
            " is its own ancestor (parent cycle)";
    return false;
  }
  tree.children.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (tree.parent[i] >= 0)
      tree.children[tree.parent[i]].push_back(static_cast<int>(i));
    else
      tree.top_children[db.objects[i].parent].push_back(static_cast<int>(i));
  }
  for (auto& rows : tree.children)
    sort_rows(db, rows);
  for (auto& [name, rows] : tree.top_children) {
    sort_rows(db, rows);
    tree.top_names.push_back(name);
  }
  std::sort(tree.top_names.begin(), tree.top_names.end(),
            [](const std::string& a, const std::string& b) {
              if ((a == kInternet) != (b == kInternet)) return a == kInternet;
              return a < b;
            });
  return true;
}

std::string oid_of(const ObjectTree& tree, int row) {
  std::vector<int> chain;
  for (int r = row; r >= 0; r = tree.parent[r])
    chain.push_back(r);
  const std::string& top = tree.db->objects[chain.back()].parent;
  std::string oid = top == kInternet ? kInternetPrefix : top;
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
  size_t from = 3;
  if (all_digits(parts[0])) {
    // Numbers from the top: 1.3.6 is the name without a row that holds `/`.
    static const long long kTop[] = {1, 3, 6};
    bool under_top = values.size() >= from && std::equal(kTop, kTop + 3, values.begin());
    auto top = tree.top_children.find(kInternet);
    if (under_top && top != tree.top_children.end()) descend(tree, top->second, values, from, best);
  }
  // A name first; also digits that are no OID under 1.3.6 but a name, as
  // in { 0 0 }, whose OID is written 0.0.
  if (best.row < 0) {
    from = 1;
    auto rows = tree.rows_by_name.find(parts[0]);
    if (rows != tree.rows_by_name.end()) {
      for (int start : rows->second) {
        Match here{start, 0};
        descend(tree, tree.children[start], values, from, here);
        if (best.row < 0 || here.depth > best.depth) best = here;
      }
    }
    auto top = tree.top_children.find(parts[0]);
    if (top != tree.top_children.end()) descend(tree, top->second, values, from, best);
  }
  if (best.row < 0) return OidLookup::kUnknown;
  row = best.row;
  rest.clear();
  for (size_t i = from + best.depth; i < parts.size(); ++i)
    rest += (rest.empty() ? "" : ".") + parts[i];
  return OidLookup::kFound;
}

}  // namespace telvane::show
