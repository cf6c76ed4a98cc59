// The answers of telvane-show, written line by line.
#include "show/commands.h"

#include <utility>
#include <vector>

#include "base/database_format.h"

namespace telvane::show {

namespace {

// The name of a type or access code; a number that is no code is written
// in decimal.
std::string code_name(const char* name, int code) {
  return name != nullptr ? name : std::to_string(code);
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
  out.write(o.name.data(), o.name.size());
  out.printf("(%d)", o.number);
  if (o.type != BRANCH) {
    out.write("  " + code_name(type_code_name(o.type), o.type) + " " +
              code_name(access_code_word(o.access), o.access));
  }
  out.put('\n');
}

// The rows of `rows` and everything below them, from `depth` on. Kept on
// a stack of its own rather than the call stack: a chain of parents may be
// as long as the file.
void write_rows(const ObjectTree& tree, Rows rows, size_t depth, Writer& out) {
  std::vector<std::pair<int, size_t>> stack;
  auto push = [&stack](Rows rows, size_t level) {
    for (const int* row = rows.end(); row != rows.begin();)
      stack.emplace_back(*--row, level);
  };
  push(rows, depth);
  while (!stack.empty()) {
    auto [row, level] = stack.back();
    stack.pop_back();
    write_node(tree, row, level, out);
    push(children(tree, row), level + 1);
  }
}

void write_top(const ObjectTree& tree, std::string_view name, Writer& out) {
  out.write(name.data(), name.size());
  out.put('\n');
  write_rows(tree, rows_below_top(tree, name), 1, out);
}

}  // namespace

void print_tree(const ObjectTree& tree, Writer& out) {
  for (std::string_view name : tree.top_names)
    write_top(tree, name, out);
}

bool print_subtree(const ObjectTree& tree, const std::string& name, Writer& out) {
  Rows rows = rows_named(tree, name);
  if (!rows.empty()) {
    write_rows(tree, rows, 0, out);
    return true;
  }
  if (rows_below_top(tree, name).empty()) return false;
  write_top(tree, name, out);
  return true;
}

bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out) {
  Rows rows = rows_named(tree, name);
  if (rows.empty()) return false;
  bool several = rows.size() > 1;
  for (int row : rows) {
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
  std::string_view name = tree.db->objects[row].name;
  out.write(oid + " ");
  out.write(name.data(), name.size());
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
      out.write(db.values[i].data(), db.values[i].size());
    }
    out.put('\n');
  }
  return found;
}

}  // namespace telvane::show
