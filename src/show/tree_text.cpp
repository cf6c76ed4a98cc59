// The tree as text, a node a line.
#include "show/tree_text.h"

#include <utility>
#include <vector>

#include "base/database_format.h"
#include "base/decimal.h"
#include "show/answer_text.h"
#include "show/targets.h"

namespace telvane::show {

namespace {

constexpr size_t kTreeIndentStep = 2;

void write_indent(Writer& out, size_t depth) {
  static const char kBlanks[] = "                                                                ";
  size_t left = depth * kTreeIndentStep;
  while (left > 0) {
    size_t piece = left < sizeof kBlanks - 1 ? left : sizeof kBlanks - 1;
    out.write(kBlanks, piece);
    left -= piece;
  }
}

void write_int(Writer& out, int value) {
  char digits[kDecimalChars<int>];
  char* end = write_decimal(digits, value);
  // Byte by byte: a handful of them.
  for (const char* c = digits; c != end; ++c)
    out.put(*c);
}

// code_name written straight out.
void write_code(Writer& out, const char* name, int code) {
  if (name != nullptr)
    out.puts(name);
  else
    write_int(out, code);
}

// One node's line: name(number), and for what is not a branch its type
// and access. Written piece by piece: the whole tree is thousands of lines.
void write_node(const ObjectTree& tree, int row, size_t depth, Writer& out) {
  const ObjectRecord& o = tree.db->objects[row];
  write_indent(out, depth);
  write_view(out, o.name);
  out.put('(');
  write_int(out, o.number);
  out.put(')');
  if (o.type != BRANCH) {
    out.write("  ", 2);
    write_code(out, type_code_name(o.type), o.type);
    out.put(' ');
    write_code(out, access_code_word(o.access), o.access);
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
    push(tree.rows.children(row), level + 1);
  }
}

// A heading alone on its line, and below it its rows.
void write_heading(const ObjectTree& tree, int heading, Writer& out) {
  write_view(out, tree.rows.heading(heading));
  out.put('\n');
  write_rows(tree, tree.rows.children(Node{-1, heading}), 1, out);
}

}  // namespace

void print_tree(const ObjectTree& tree, Writer& out) {
  for (int h = 0; h < tree.rows.heading_count(); ++h)
    write_heading(tree, h, out);
}

bool print_subtree(const ObjectTree& tree, const std::string& target, Writer& out,
                   std::string& why) {
  Named named;
  if (!resolve_target(tree, target, named, why)) return false;
  for (int row : named.rows) {
    const int* first = &row;
    write_rows(tree, Rows{first, first + 1}, 0, out);
  }
  if (named.heading >= 0) write_heading(tree, named.heading, out);
  return true;
}

}  // namespace telvane::show
