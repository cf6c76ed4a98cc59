// The object tree: parents resolved by name and module, children in order,
// the cycle check, and the walks between names and OIDs.
#include "show/object_tree.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>

#include "base/char_class.h"
#include "show/fresh_pages.h"

namespace telvane::show {

namespace {

// The names whose OIDs the SMI fixes once for all: a chain of parents that
// stops at one of them is written in numbers.
struct FixedName {
  std::string_view name;
  std::string_view oid;
};
constexpr FixedName kFixedNames[] = {
    {"ccitt", "0"},
    {"iso", "1"},
    {"joint-iso-ccitt", "2"},
    {"org", "1.3"},
    {"dod", "1.3.6"},
    {"internet", "1.3.6.1"},
    {"directory", "1.3.6.1.1"},
    {"mgmt", "1.3.6.1.2"},
    {"mib-2", "1.3.6.1.2.1"},
    {"transmission", "1.3.6.1.2.1.10"},
    {"experimental", "1.3.6.1.3"},
    {"private", "1.3.6.1.4"},
    {"enterprises", "1.3.6.1.4.1"},
    {"security", "1.3.6.1.5"},
    {"snmpV2", "1.3.6.1.6"},
    {"snmpDomains", "1.3.6.1.6.1"},
    {"snmpProxys", "1.3.6.1.6.2"},
    {"snmpModules", "1.3.6.1.6.3"},
    {"zeroDotZero", "0.0"},
};

// Room for the digits of a number of an OID.
constexpr size_t kMostDigits = 24;
// The bytes of a number in a sort key: the numbers of rows fit an int.
constexpr size_t kKeyBytes = 4;

// Module uids beyond this are named "module N": a file may state any uid,
// and the table of names must not grow with it.
constexpr long long kMostModuleUids = 1 << 16;

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return is_digit(static_cast<unsigned char>(c)); });
}

// A component of an OID: its value, or -1 when it is no number that a row
// can hold.
long long component_value(std::string_view text) {
  if (text.empty()) return -1;
  long long value = 0;
  for (char c : text) {
    if (!is_digit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return -1;
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// The numbers of a heading whose OID is known: a fixed name, or plain
// digits written as a number is written (no leading zero), which stand
// for themselves. False for any other name.
bool heading_numbers(std::string_view name, std::vector<long long>& numbers) {
  numbers.clear();
  std::string_view oid = fixed_oid(name);
  if (!oid.empty()) {
    for (std::string_view part : split_dots(oid))
      numbers.push_back(component_value(part));
    return true;
  }
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return false;
  long long value = component_value(name);
  if (value < 0) return false;
  numbers.push_back(value);
  return true;
}

// What the root rows stand for: the numbers of `internet`.
const std::vector<long long> kRootNumbers = [] {
  std::vector<long long> numbers;
  heading_numbers(kInternet, numbers);
  return numbers;
}();

// Whether heading `a` comes before `b`: `internet` first, then byte order.
bool heading_before(std::string_view a, std::string_view b) {
  if ((a == kInternet) != (b == kInternet)) return a == kInternet;
  return a < b;
}

// The parent row of `o`: of the rows named like its parent, the one whose
// module is the object's parent_uid, else the first; -1 when there is none
// and for a root row.
int resolve_parent(const ObjectTree& tree, const ObjectRecord& o) {
  if (is_root(o)) return -1;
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

// The hash of a name for the name table: the name eight bytes a step, the
// last eight (or the bytes of a shorter name) taken once more at the end.
// Reads stay within the name.
size_t name_hash(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15u;
  const char* p = name.data();
  size_t n = name.size();
  std::uint64_t h = n * kMultiplier;
  auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  };
  std::uint64_t word = 0;
  if (n >= 8) {
    for (size_t at = 0; at + 8 <= n; at += 8) {
      std::memcpy(&word, p + at, 8);
      mix(word);
    }
    std::memcpy(&word, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    word = static_cast<std::uint64_t>(head) << 32 | tail;
  } else if (n > 0) {
    word = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<unsigned char>(p[n - 1]);
  }
  mix(word);
  // The table takes the low bits: every bit of the name must reach them.
  h = (h ^ h >> 32) * kMultiplier;
  return static_cast<size_t>(h ^ h >> 32);
}

// The slot of `name` in the name table: the slot that holds its group, or
// the empty slot where the group belongs. `first_row` gives the first row
// of a group, by which its name is known.
template <typename FirstRow>
size_t name_slot(const ObjectTree& tree, std::string_view name, FirstRow first_row) {
  size_t mask = tree.name_slots.size() - 1;
  for (size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
    int group = tree.name_slots[i];
    if (group < 0 || tree.db->objects[first_row(group)].name == name) return i;
  }
}

// Groups the rows by name through a hash table of at least half as many
// slots again as rows, so that a probe meets an empty slot soon.
void group_names(const Database& db, ObjectTree& tree) {
  size_t count = db.objects.size();
  size_t slots = 1;
  while (slots < count + count / 2 + 1)
    slots <<= 1;
  reserve_populated(tree.name_slots, slots);
  tree.name_slots.assign(slots, -1);
  std::vector<int> first_row, group_of;
  reserve_populated(first_row, count);
  reserve_populated(group_of, count);
  group_of.resize(count);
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
  reserve_populated(tree.by_name, count);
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
  reserve_populated(tree.child_start, count + 1);
  tree.child_start.assign(count + 1, 0);
  for (int p : tree.parent)
    if (p >= 0) ++tree.child_start[p + 1];
  for (size_t r = 0; r < count; ++r)
    tree.child_start[r + 1] += tree.child_start[r];
  reserve_populated(tree.child_rows, static_cast<size_t>(tree.child_start[count]));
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

// The rows without a parent row: the root rows, and the others grouped by
// the heading they hang from.
void place_headings(const Database& db, ObjectTree& tree) {
  for (size_t r = 0; r < db.objects.size(); ++r) {
    if (tree.parent[r] >= 0) continue;
    (is_root(db.objects[r]) ? tree.root_rows : tree.heading_rows).push_back(static_cast<int>(r));
  }
  std::sort(tree.root_rows.begin(), tree.root_rows.end(),
            [&db](int a, int b) { return sibling_before(db, a, b); });
  std::sort(tree.heading_rows.begin(), tree.heading_rows.end(), [&db](int a, int b) {
    std::string_view x = db.objects[a].parent, y = db.objects[b].parent;
    if (x != y) return heading_before(x, y);
    return sibling_before(db, a, b);
  });
  bool internet_rows =
      !tree.heading_rows.empty() && db.objects[tree.heading_rows[0]].parent == kInternet;
  if (!tree.root_rows.empty() && !internet_rows) {
    tree.headings.push_back(kInternet);
    tree.heading_start.push_back(0);
  }
  for (size_t i = 0; i < tree.heading_rows.size(); ++i) {
    std::string_view name = db.objects[tree.heading_rows[i]].parent;
    if (tree.headings.empty() || tree.headings.back() != name) {
      tree.headings.push_back(name);
      tree.heading_start.push_back(static_cast<int>(i));
    }
  }
  tree.heading_start.push_back(static_cast<int>(tree.heading_rows.size()));
}

// The starting points of numeric lookups, the shorter OIDs first and, as
// they are added, rows before headings.
void place_anchors(ObjectTree& tree) {
  for (int row : tree.root_rows)
    tree.anchors.push_back(Anchor{kRootNumbers, Node{row, -1}});
  std::vector<long long> numbers;
  for (size_t h = 0; h < tree.headings.size(); ++h)
    if (heading_numbers(tree.headings[h], numbers))
      tree.anchors.push_back(Anchor{numbers, Node{-1, static_cast<int>(h)}});
  std::stable_sort(tree.anchors.begin(), tree.anchors.end(), [](const Anchor& a, const Anchor& b) {
    return a.numbers.size() < b.numbers.size();
  });
  tree.heading_anchor.assign(tree.headings.size(), -1);
  for (size_t a = 0; a < tree.anchors.size(); ++a)
    if (tree.anchors[a].node.heading >= 0)
      tree.heading_anchor[tree.anchors[a].node.heading] = static_cast<int>(a);
}

// The module names: value number N of the first mcCurrentMIB record names
// uid N - 1; of two values for one uid the first counts.
void name_modules(const Database& db, ObjectTree& tree) {
  for (const IndexRecord& r : db.indexes) {
    if (r.name != "mcCurrentMIB") continue;
    for (int i = r.first; i < r.first + r.count; ++i) {
      std::string_view name, number;
      if (!split_value(db.values[i], name, number)) continue;
      long long uid = component_value(number) - 1;
      if (uid < 0 || uid >= kMostModuleUids) continue;
      if (tree.module_names.size() <= static_cast<size_t>(uid))
        tree.module_names.resize(static_cast<size_t>(uid) + 1);
      if (tree.module_names[uid].empty()) tree.module_names[uid] = name;
    }
    return;
  }
}

Rows below(const ObjectTree& tree, Node node) {
  return node.row >= 0 ? children(tree, node.row) : rows_below_heading(tree, node.heading);
}

// A lookup in progress: the parts of the OID as written (numbers as text)
// and their values (-1 for a name).
struct Query {
  std::vector<std::string> parts;
  std::vector<long long> values;
};

// The best node found so far, and how many parts of its query are left.
struct Found {
  Node node;
  size_t left = 0;
  std::string rest;
};

void consider(Found& best, Node node, const Query& q, size_t depth) {
  size_t left = q.parts.size() - depth;
  if (best.node.found() && left >= best.left) return;
  best.node = node;
  best.left = left;
  best.rest.clear();
  for (size_t i = depth; i < q.parts.size(); ++i)
    best.rest += (best.rest.empty() ? "" : ".") + q.parts[i];
}

// The deepest row reached from `rows` by following `values` from index
// `best.depth`, kept in `best` when it goes deeper than what `best` holds.
// Among equally deep rows the first in tree order wins.
struct Match {
  Node node;
  size_t depth = 0;
};
void descend(const ObjectTree& tree, Rows rows, const std::vector<long long>& values, Match& best) {
  std::vector<Match> stack;
  auto push_matching = [&](Rows rows, size_t depth) {
    if (depth >= values.size()) return;
    for (const int* row = rows.end(); row != rows.begin();) {
      --row;
      if (tree.db->objects[*row].number == values[depth])
        stack.push_back(Match{Node{*row, -1}, depth + 1});
    }
  };
  push_matching(rows, best.depth);
  while (!stack.empty()) {
    Match step = stack.back();
    stack.pop_back();
    if (step.depth > best.depth) best = step;
    push_matching(children(tree, step.node.row), step.depth);
  }
}

// All numbers: from every anchor whose OID begins the query.
void search_numbers(const ObjectTree& tree, const Query& q, Found& best) {
  for (const Anchor& anchor : tree.anchors) {
    size_t n = anchor.numbers.size();
    if (n > q.values.size() ||
        !std::equal(anchor.numbers.begin(), anchor.numbers.end(), q.values.begin()))
      continue;
    Match match{anchor.node, n};
    descend(tree, below(tree, anchor.node), q.values, match);
    consider(best, match.node, q, match.depth);
  }
}

// The query in numbers after `numbers`, the tail of `q` following its
// leading name.
Query numeric_query(const std::vector<long long>& numbers, const Query& q) {
  Query numeric;
  for (long long n : numbers) {
    numeric.parts.push_back(std::to_string(n));
    numeric.values.push_back(n);
  }
  numeric.parts.insert(numeric.parts.end(), q.parts.begin() + 1, q.parts.end());
  numeric.values.insert(numeric.values.end(), q.values.begin() + 1, q.values.end());
  return numeric;
}

// A name first: from each node of that name, in numbers when its OID is,
// else below the node itself; a name that the SMI fixes but the database
// does not hold reads as its numbers.
void search_from_name(const ObjectTree& tree, const Query& q, Found& best) {
  Named named;
  NameLookup lookup = look_up_name(tree, q.parts[0], named);
  std::vector<Node> nodes;
  for (int row : named.rows)
    nodes.push_back(Node{row, -1});
  if (named.heading >= 0) nodes.push_back(Node{-1, named.heading});
  std::vector<std::vector<long long>> searched;
  std::vector<long long> numbers;
  for (Node node : nodes) {
    OidParts parts = oid_parts(tree, node);
    if (!parts.top.empty()) {
      Match match{node, 1};
      descend(tree, below(tree, node), q.values, match);
      consider(best, match.node, q, match.depth);
    } else if (std::find(searched.begin(), searched.end(), parts.numbers) == searched.end()) {
      searched.push_back(parts.numbers);
      search_numbers(tree, numeric_query(parts.numbers, q), best);
    }
  }
  if (lookup == NameLookup::kUnknownName && heading_numbers(q.parts[0], numbers) &&
      !all_digits(q.parts[0]))
    search_numbers(tree, numeric_query(numbers, q), best);
}

// Where the OID of `node` starts, before the numbers of its chain of
// parents: the numbers of the root `/` or of the heading the chain stops
// at when they are known, else that heading's name (`top`). `rows` is how
// many rows of the chain follow, the node's own row included and a root
// row, which stands for the numbers, left out.
struct OidStart {
  const std::vector<long long>* numbers = nullptr;
  std::string_view top;
  size_t rows = 0;
};
OidStart oid_start(const ObjectTree& tree, Node node) {
  OidStart start;
  int top_row = -1;
  for (int r = node.row; r >= 0; r = tree.parent[r], ++start.rows)
    top_row = r;
  int heading = node.heading;
  if (top_row >= 0) {
    const ObjectRecord& top = tree.db->objects[top_row];
    if (is_root(top)) {
      start.numbers = &kRootNumbers;
      --start.rows;
      return start;
    }
    heading = heading_of(tree, top.parent);
  }
  if (heading >= 0) {
    int anchor = tree.heading_anchor[heading];
    if (anchor >= 0)
      start.numbers = &tree.anchors[anchor].numbers;
    else
      start.top = tree.headings[heading];
  }
  return start;
}

}  // namespace

bool build_tree(const Database& db, ObjectTree& tree, std::string& error) {
  tree = ObjectTree();
  tree.db = &db;
  size_t count = db.objects.size();
  group_names(db, tree);
  reserve_populated(tree.parent, count);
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
  place_headings(db, tree);
  place_anchors(tree);
  name_modules(db, tree);
  return true;
}

bool is_root(const ObjectRecord& o) {
  return o.name == kRootName && o.uid == kRootModuleUid;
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

int heading_of(const ObjectTree& tree, std::string_view name) {
  auto found = std::lower_bound(tree.headings.begin(), tree.headings.end(), name, heading_before);
  if (found == tree.headings.end() || *found != name) return -1;
  return static_cast<int>(found - tree.headings.begin());
}

Rows rows_below_heading(const ObjectTree& tree, int heading) {
  const int* rows = tree.heading_rows.data();
  return Rows{rows + tree.heading_start[heading], rows + tree.heading_start[heading + 1]};
}

size_t child_count(const ObjectTree& tree, Node node) {
  size_t count = below(tree, node).size();
  if (node.heading >= 0 && tree.headings[node.heading] == kInternet) count += tree.root_rows.size();
  return count;
}

size_t rows_below(const ObjectTree& tree, Node node) {
  std::vector<Rows> stack{below(tree, node)};
  if (node.heading >= 0 && tree.headings[node.heading] == kInternet) {
    const int* roots = tree.root_rows.data();
    stack.push_back(Rows{roots, roots + tree.root_rows.size()});
  }
  size_t count = 0;
  while (!stack.empty()) {
    Rows rows = stack.back();
    stack.pop_back();
    count += rows.size();
    for (int row : rows)
      stack.push_back(children(tree, row));
  }
  return count;
}

std::string_view fixed_oid(std::string_view name) {
  for (const FixedName& fixed : kFixedNames)
    if (fixed.name == name) return fixed.oid;
  return std::string_view();
}

OidParts oid_parts(const ObjectTree& tree, Node node) {
  OidParts parts;
  OidStart start = oid_start(tree, node);
  if (start.numbers != nullptr) parts.numbers = *start.numbers;
  parts.top = start.top;
  // The chain from the node up, written from the end back.
  size_t at = parts.numbers.size() + start.rows;
  parts.numbers.resize(at);
  int r = node.row;
  for (size_t i = 0; i < start.rows; ++i, r = tree.parent[r])
    parts.numbers[--at] = tree.db->objects[r].number;
  return parts;
}

std::string oid_text(const OidParts& parts) {
  std::string text(parts.top);
  char digits[kMostDigits];
  for (long long n : parts.numbers) {
    if (!text.empty()) text += '.';
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
  }
  return text;
}

std::string oid_of(const ObjectTree& tree, int row) {
  return oid_text(oid_parts(tree, Node{row, -1}));
}

std::string oid_of(const ObjectTree& tree, Node node) {
  return oid_text(oid_parts(tree, node));
}

void append_oid_key(const ObjectTree& tree, Node node, std::string& keys, size_t& numbers_at) {
  OidStart start = oid_start(tree, node);
  const std::vector<long long>* first = start.numbers;
  // A leading 0 or 1 puts the OIDs all in numbers first; a name ends in a
  // NUL so that it sorts before a longer one.
  keys += first != nullptr ? '\0' : '\1';
  if (first == nullptr) {
    keys.append(start.top.data(), start.top.size());
    keys += '\0';
  }
  numbers_at = keys.size();
  size_t count = (first != nullptr ? first->size() : 0) + start.rows;
  keys.resize(numbers_at + kKeyBytes * count);
  char* data = &keys[0];
  // The low bytes of the number, the highest first, stored as one word.
  auto put = [data](size_t at, long long n) {
    std::uint32_t u = static_cast<std::uint32_t>(n);
    unsigned char bytes[kKeyBytes] = {
        static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
        static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    std::memcpy(data + at, bytes, kKeyBytes);
  };
  size_t at = numbers_at;
  if (first != nullptr)
    for (long long n : *first)
      put(at, n), at += kKeyBytes;
  // The chain from the node up, written from the end of the key back.
  at = keys.size();
  int r = node.row;
  for (size_t i = 0; i < start.rows; ++i, r = tree.parent[r]) {
    at -= kKeyBytes;
    put(at, tree.db->objects[r].number);
  }
}

void append_oid_of_key(std::string_view key, size_t numbers_at, std::string& text) {
  bool first = key[0] == '\0';
  if (!first) text.append(key.substr(1, numbers_at - 2));
  size_t count = (key.size() - numbers_at) / kKeyBytes;
  size_t at = text.size();
  text.resize(at + count * (kMostDigits + 1));
  for (size_t i = numbers_at; i + kKeyBytes <= key.size(); i += kKeyBytes) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(key.data() + i);
    std::uint32_t n = static_cast<std::uint32_t>(b[0]) << 24 |
                      static_cast<std::uint32_t>(b[1]) << 16 |
                      static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    if (!first) text[at++] = '.';
    first = false;
    at = static_cast<size_t>(std::to_chars(&text[at], &text[at] + kMostDigits, n).ptr - &text[0]);
  }
  text.resize(at);
}

void visit_in_tree_order(const ObjectTree& tree, const std::function<void(Node)>& visit) {
  std::vector<int> stack;
  auto visit_below = [&](Node start) {
    visit(start);
    auto push = [&stack](Rows rows) {
      for (const int* row = rows.end(); row != rows.begin();)
        stack.push_back(*--row);
    };
    push(below(tree, start));
    while (!stack.empty()) {
      int row = stack.back();
      stack.pop_back();
      visit(Node{row, -1});
      push(children(tree, row));
    }
  };
  std::vector<const Anchor*> anchors;
  for (const Anchor& anchor : tree.anchors)
    anchors.push_back(&anchor);
  std::stable_sort(anchors.begin(), anchors.end(),
                   [](const Anchor* a, const Anchor* b) { return a->numbers < b->numbers; });
  for (const Anchor* anchor : anchors)
    visit_below(anchor->node);
  for (size_t h = 0; h < tree.headings.size(); ++h)
    if (tree.heading_anchor[h] < 0) visit_below(Node{-1, static_cast<int>(h)});
}

std::string module_name(const ObjectTree& tree, int uid) {
  if (uid >= 0 && static_cast<size_t>(uid) < tree.module_names.size() &&
      !tree.module_names[uid].empty())
    return std::string(tree.module_names[uid]);
  return "module " + std::to_string(uid);
}

int module_uid(const ObjectTree& tree, std::string_view name) {
  for (size_t uid = 0; uid < tree.module_names.size(); ++uid)
    if (!name.empty() && tree.module_names[uid] == name) return static_cast<int>(uid);
  return -1;
}

std::string_view module_part(std::string_view text) {
  size_t colons = text.find("::");
  if (colons == std::string_view::npos || colons == 0) return std::string_view();
  return text.substr(0, colons);
}

NameLookup look_up_name(const ObjectTree& tree, std::string_view text, Named& named) {
  named = Named();
  Rows rows = rows_named(tree, text);
  named.rows.assign(rows.begin(), rows.end());
  named.heading = heading_of(tree, text);
  if (!named.rows.empty() || named.heading >= 0) return NameLookup::kFound;
  // Each "::" in turn: a module or an object of a file from anywhere may
  // hold one itself.
  bool any_module = false;
  for (size_t colons = text.find("::"); colons != std::string_view::npos;
       colons = text.find("::", colons + 1)) {
    int uid = colons == 0 ? -1 : module_uid(tree, text.substr(0, colons));
    if (uid < 0) continue;
    any_module = true;
    for (int row : rows_named(tree, text.substr(colons + 2)))
      if (tree.db->objects[row].uid == uid) named.rows.push_back(row);
    if (!named.rows.empty()) return NameLookup::kFound;
  }
  if (!any_module && !module_part(text).empty()) return NameLookup::kUnknownModule;
  return NameLookup::kUnknownName;
}

OidLookup find_oid(const ObjectTree& tree, const std::string& oid, Node& node, std::string& rest) {
  std::string_view text = oid;
  if (text.size() > 1 && text[0] == '.') text.remove_prefix(1);
  Query q;
  for (std::string_view part : split_dots(text)) {
    bool first = q.parts.empty();
    if (part.empty() || (!first && !all_digits(part))) return OidLookup::kMalformed;
    q.parts.emplace_back(part);
    q.values.push_back(component_value(part));
  }
  Found best;
  if (all_digits(q.parts[0])) search_numbers(tree, q, best);
  // A name first; also digits that are no OID known in numbers but a name,
  // such as a heading "007".
  if (!best.node.found()) search_from_name(tree, q, best);
  if (!best.node.found()) return OidLookup::kUnknown;
  node = best.node;
  rest = best.rest;
  return OidLookup::kFound;
}

}  // namespace telvane::show
