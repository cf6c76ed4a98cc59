// The answers of telvane-show, written line by line.
#include "show/commands.h"

#include <utility>
#include <vector>

namespace telvane::show {

namespace {

struct Code {
  int code;
  const char* name;
};

constexpr Code kTypeNames[] = {
    {0x00, "UNKNOWN"},  {0x02, "INTEGER"}, {0x03, "DISP_STR"}, {0x04, "STRING"},
    {0x05, "BRANCH"},   {0x06, "OBJECT"},  {0x30, "SEQUENCE"}, {0x41, "COUNTER"},
    {0x42, "GAUGEVAL"}, {0x43, "TIMEVAL"}, {0x60, "IP_ADDR"},  {0x90, "PHYS_ADDR"},
};

constexpr Code kAccessNames[] = {
    {1, "read-only"},
    {2, "read-write"},
    {3, "not-accessible"},
    {4, "write-only"},
};

template <size_t N>
std::string code_name(const Code (&table)[N], int code) {
  for (const Code& entry : table)
    if (entry.code == code) return entry.name;
  return std::to_string(code);
}

constexpr size_t kIndentStep = 2;

void write_indent(Writer& out, size_t depth) {
  static const char kBlanks[] = "                                                                ";
  size_t left = depth * kIndentStep;
  while (left > 0) {
    size_t piece = left < sizeof kBlanks - 1 ? left : sizeof kBlanks - 1;
    out.write(kBlanks, piece);
    left -= piece;
  }
}

// One node's line: name(number), and for what is not a branch its type
// and access.
void write_node(const ObjectTree& tree, int row, size_t depth, Writer& out) {
  const ObjectRecord& o = tree.db->objects[row];
  write_indent(out, depth);
  out.write(o.name);
  out.printf("(%d)", o.number);
  if (o.type != kBranchType) {
    out.write("  " + type_name(o.type) + " " + access_name(o.access));
  }
  out.put('\n');
}

// The rows of `rows` and everything below them, from `depth` on. Kept on
// a stack of its own rather than the call stack: a chain of parents may be
// as long as the file.
void write_rows(const ObjectTree& tree, const std::vector<int>& rows, size_t depth, Writer& out) {
  std::vector<std::pair<int, size_t>> stack;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    stack.emplace_back(*it, depth);
  while (!stack.empty()) {
    auto [row, level] = stack.back();
    stack.pop_back();
    write_node(tree, row, level, out);
    const std::vector<int>& below = tree.children[row];
    for (auto it = below.rbegin(); it != below.rend(); ++it)
      stack.emplace_back(*it, level + 1);
  }
}

void write_top(const ObjectTree& tree, const std::string& name, Writer& out) {
  out.write(name);
  out.put('\n');
  write_rows(tree, tree.top_children.at(name), 1, out);
}

}  // namespace

std::string type_name(int code) {
  return code_name(kTypeNames, code);
}

std::string access_name(int code) {
  return code_name(kAccessNames, code);
}

void print_tree(const ObjectTree& tree, Writer& out) {
  for (const std::string& name : tree.top_names)
    write_top(tree, name, out);
}

bool print_subtree(const ObjectTree& tree, const std::string& name, Writer& out) {
  auto rows = tree.rows_by_name.find(name);
  if (rows != tree.rows_by_name.end()) {
    write_rows(tree, rows->second, 0, out);
    return true;
  }
  if (tree.top_children.count(name) == 0) return false;
  write_top(tree, name, out);
  return true;
}

bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out) {
  auto rows = tree.rows_by_name.find(name);
  if (rows == tree.rows_by_name.end()) return false;
  bool several = rows->second.size() > 1;
  for (int row : rows->second) {
    out.write(name + " " + oid_of(tree, row));
    if (several) out.write(" [" + module_name(tree, tree.db->objects[row].uid) + "]");
    out.put('\n');
  }
  return true;
}

OidLookup print_name(const ObjectTree& tree, const std::string& oid, Writer& out) {
  int row = -1;
  std::string rest;
  OidLookup found = find_oid(tree, oid, row, rest);
  if (found != OidLookup::kFound) return found;
  out.write(oid + " " + tree.db->objects[row].name);
  if (!rest.empty()) out.write("." + rest);
  out.put('\n');
  return found;
}

bool print_enums(const Database& db, const std::string& name, Writer& out) {
  bool found = false;
  for (const IndexRecord& r : db.indexes) {
    if (r.name != name) continue;
    found = true;
    out.write(name);
    for (int i = r.first; i < r.first + r.count; ++i) {
      out.put(' ');
      out.write(db.values[i]);
    }
    out.put('\n');
  }
  return found;
}

}  // namespace telvane::show
