// The names that patterns match, marked in one walk and listed in OID
// order.
#include "show/find.h"

#include <algorithm>
#include <string_view>

#include "base/companion_format.h"
#include "show/answer_text.h"
#include "show/definitions.h"
#include "show/name_pattern.h"

namespace telvane::show {

namespace {

// A name, or the rows of a module whose name matches, that a pattern
// stands for.
struct Pattern {
  std::string_view module;  // empty: any module, and the headings too
  std::string_view name;
};

Pattern split_pattern(std::string_view text) {
  std::string_view module = module_part(text);
  if (module.empty()) return Pattern{std::string_view(), text};
  return Pattern{module, text.substr(module.size() + 2)};
}

// The rows and headings that `find` lists.
struct Marks {
  std::vector<char> rows, headings;
  bool listed(Node node) const {
    return node.row >= 0 ? rows[node.row] != 0 : headings[node.heading] != 0;
  }
};

// Whether the companion gives row `row` one of `kinds`.
bool of_kind(const ObjectTree& tree, const Companion& companion, int row,
             const std::vector<std::string>& kinds) {
  const CompanionRecord* record = record_of_row(tree, companion, row);
  if (record == nullptr) return false;
  CompanionFields fields = companion.fields(*record);
  const std::string* kind = fields.first(kKeyKind);
  return kind != nullptr && std::find(kinds.begin(), kinds.end(), *kind) != kinds.end();
}

// Marks the rows and headings that `pattern` matches, only rows of one of
// `kinds` when there are kinds (which need `companion`); whether there was
// one.
bool mark_matches(const ObjectTree& tree, const Pattern& pattern,
                  const std::vector<std::string>& kinds, const Companion* companion, Marks& marks) {
  bool any = false;
  const Database& db = *tree.db;
  NamePattern name(pattern.name), module(pattern.module);
  for (size_t r = 0; r < db.objects.size(); ++r) {
    if (!name.matches(db.objects[r].name)) continue;
    if (!pattern.module.empty() && !module.matches(tree.modules.name(db.objects[r].uid))) continue;
    if (!kinds.empty() && !of_kind(tree, *companion, static_cast<int>(r), kinds)) continue;
    marks.rows[r] = any = true;
  }
  // A heading has no record, so no kind.
  if (!pattern.module.empty() || !kinds.empty()) return any;
  for (int h = 0; h < tree.rows.heading_count(); ++h) {
    // A heading named like a row (`internet` beside a compiled one) is
    // that row's name already.
    std::string_view heading = tree.rows.heading(h);
    if (!name.matches(heading) || !tree.names.rows(heading).empty()) continue;
    marks.headings[h] = any = true;
  }
  return any;
}

// Whether `a`, whose OID has the sort key `key_a`, comes before `b` in
// the list of `find`: in OID order; of equal OIDs by name, rows before
// headings, then in file order.
bool listed_before(const ObjectTree& tree, Node a, std::string_view key_a, Node b,
                   std::string_view key_b) {
  if (key_a != key_b) return key_a < key_b;
  std::string_view x = tree.rows.name(a), y = tree.rows.name(b);
  if (x != y) return x < y;
  if ((a.row >= 0) != (b.row >= 0)) return a.row >= 0;
  return a.row < b.row || (a.row == b.row && a.heading < b.heading);
}

// Whether the tree order lists the marked nodes in the order of `find`, as
// it does unless siblings share a number or anchors nest. Only two keys are
// kept, whatever the number of nodes.
bool in_listed_order(const ObjectTree& tree, const Marks& marks) {
  std::string previous, key;
  Node before;
  bool ordered = true;
  size_t numbers_at = 0;
  visit_in_tree_order(tree, [&](Node node) {
    if (!ordered || !marks.listed(node)) return;
    key.clear();
    append_oid_key(tree, node, key, numbers_at);
    if (before.found() && !listed_before(tree, before, previous, node, key)) ordered = false;
    previous.swap(key);
    before = node;
  });
  return ordered;
}

// A node that `find` lists, and where the sort key of its OID lies in the
// buffer of keys.
struct Listed {
  Node node;
  size_t key = 0, numbers_at = 0, end = 0;
};

// The marked nodes, sorted into the order of `find`.
std::vector<Listed> sorted_nodes(const ObjectTree& tree, const Marks& marks, std::string& keys) {
  std::vector<Listed> found;
  visit_in_tree_order(tree, [&](Node node) {
    if (!marks.listed(node)) return;
    Listed item{node, keys.size(), 0, 0};
    append_oid_key(tree, node, keys, item.numbers_at);
    item.end = keys.size();
    found.push_back(item);
  });
  std::string_view all = keys;
  std::sort(found.begin(), found.end(), [&tree, all](const Listed& a, const Listed& b) {
    return listed_before(tree, a.node, all.substr(a.key, a.end - a.key), b.node,
                         all.substr(b.key, b.end - b.key));
  });
  return found;
}

// The line of `find` for `node`, whose OID has the sort key `key`; `oid`
// is room for the OID's text.
void write_listed(const ObjectTree& tree, Node node, std::string_view key, size_t numbers_at,
                  const std::vector<char>& shared, std::string& oid, Writer& out) {
  oid.clear();
  append_oid_of_key(key, numbers_at, oid);
  write_oid_line(tree, tree.rows.name(node), node, oid, node.row >= 0 && shared[node.row], out);
}

// Whether the name of each row listed stands in other rows too (the
// rows not listed are not looked up: a pattern mostly lists few).
std::vector<char> shared_names(const ObjectTree& tree, const Marks& marks) {
  const Database& db = *tree.db;
  std::vector<char> shared(db.objects.size());
  for (size_t r = 0; r < db.objects.size(); ++r)
    if (marks.rows[r]) shared[r] = tree.names.rows(db.objects[r].name).size() > 1;
  return shared;
}

}  // namespace

bool print_matches(const ObjectTree& tree, const std::vector<std::string>& patterns, Writer& out,
                   std::vector<std::string>& why, const std::vector<std::string>& kinds) {
  const Companion* companion = kinds.empty() ? nullptr : whole_companion_of(tree);
  if (!kinds.empty() && companion == nullptr) {
    why.push_back("find --kind needs the companion file, which telvane -full writes");
    return false;
  }
  Marks marks;
  marks.rows.resize(tree.db->objects.size());
  marks.headings.resize(static_cast<size_t>(tree.rows.heading_count()));
  std::string of_kinds;
  for (const std::string& kind : kinds)
    of_kinds += (of_kinds.empty() ? " of kind " : " or ") + kind;
  for (const std::string& text : patterns)
    if (!mark_matches(tree, split_pattern(text), kinds, companion, marks))
      why.push_back("no name" + of_kinds + " matches " + quoted(text));
  std::vector<char> shared = shared_names(tree, marks);
  std::string keys, oid;
  size_t numbers_at = 0;
  // Mostly the tree is in OID order already: then the nodes are written as
  // they are visited, without a list of them.
  if (in_listed_order(tree, marks)) {
    visit_in_tree_order(tree, [&](Node node) {
      if (!marks.listed(node)) return;
      keys.clear();
      append_oid_key(tree, node, keys, numbers_at);
      write_listed(tree, node, keys, numbers_at, shared, oid, out);
    });
  } else {
    for (const Listed& item : sorted_nodes(tree, marks, keys))
      write_listed(tree, item.node, std::string_view(keys).substr(item.key, item.end - item.key),
                   item.numbers_at - item.key, shared, oid, out);
  }
  return why.empty();
}

}  // namespace telvane::show
