// The answers of telvane-show, written line by line.
#include "show/commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/char_class.h"
#include "base/companion_format.h"
#include "base/database_format.h"
#include "base/decimal.h"
#include "base/escaped_bytes.h"
#include "show/definitions.h"
#include "show/instances.h"
#include "show/name_pattern.h"
#include "show/smi_names.h"

namespace telvane::show {

namespace {

// The check line lists this many of the names not in the database, the
// most frequent first.
constexpr size_t kMissingNamesShown = 5;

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

// Every text of a line that comes from the database or from the command
// line (names, modules, OIDs, which may begin with a name, enumeration
// values, the file's name) goes out through here, escaped, so that no byte
// of it reaches the terminal as a control sequence. The fixed words
// between them are written as they are.
void write_view(Writer& out, std::string_view text) {
  write_escaped(out, text);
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

std::string_view name_of(const ObjectTree& tree, Node node) {
  return tree.rows.name(node);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Why a name was not found.
std::string name_not_found(NameLookup lookup, std::string_view text) {
  if (lookup == NameLookup::kUnknownModule) return "no module named " + quoted(module_part(text));
  return "no object named " + quoted(text);
}

// Why `text`, a name followed by numbers, names no instance: the numbers
// go on below `reached`, which holds objects or is a table.
std::string no_instance(const ObjectTree& tree, std::string_view text, Node reached,
                        std::string_view rest) {
  std::string why = "no object named " + quoted(text) + ": ";
  std::string_view name = tree.rows.name(reached);
  if (reached.row >= 0 && tree.db->objects[reached.row].type == SEQUENCE)
    return why + quoted(name) + " is a table; its instances follow its columns";
  if (reached.row >= 0 && tree.db->objects[reached.row].uid == kRootModuleUid &&
      tree.rows.children(reached).empty())
    return why + quoted(name) + " is a node of the fixed top of the tree, which holds no instances";
  std::string_view number = rest.substr(0, rest.find('.'));
  return why + quoted(name) + " has objects below it, none numbered " + std::string(number);
}

// Why an OID was not found; `nearest` is the known prefix and the rest
// when there is one.
std::string oid_not_found(OidLookup lookup, const std::string& oid, const std::string& nearest) {
  if (lookup == OidLookup::kMalformed) return "not an OID: " + quoted(oid);
  std::string_view bare = oid;
  if (bare.size() > 1 && bare[0] == '.') bare.remove_prefix(1);
  if (nearest.empty() || nearest == bare) return "no object on " + oid;
  return "no object on " + oid + " (nearest: " + nearest + ")";
}

bool looks_like_oid(std::string_view text) {
  return text.find('.') != std::string_view::npos ||
         (!text.empty() && is_digit(static_cast<unsigned char>(text[0])));
}

// Whether the OID reaches far enough: all of it is known, or what is left
// is an instance of the node reached.
bool reaches(const ObjectTree& tree, Node node, const std::string& rest) {
  return rest.empty() || holds_instances(tree, node);
}

void write_enum_values(const Database& db, const IndexRecord& r, Writer& out) {
  for (int i = r.first; i < r.first + r.count; ++i) {
    out.put(' ');
    write_view(out, db.values[i]);
  }
}

// Prints the index records named `name` after `label`, one line each.
bool write_enums_named(const Database& db, std::string_view name, std::string_view label,
                       Writer& out) {
  bool found = false;
  for (const IndexRecord& r : db.indexes) {
    if (r.name != name) continue;
    found = true;
    write_view(out, label);
    write_enum_values(db, r, out);
    out.put('\n');
  }
  return found;
}

void write_field(Writer& out, const char* field, std::string_view value) {
  out.write(field);
  out.write(": ");
  write_view(out, value);
  out.put('\n');
}

void describe_row(const ObjectTree& tree, int row, Writer& out) {
  const ObjectRecord& o = tree.db->objects[row];
  Node node{row, -1};
  const Companion* companion = nullptr;
  Definition definition;
  bool defined = definition_of_row(tree, row, companion, definition);
  write_field(out, "name", o.name);
  write_field(out, "oid", oid_of(tree, node));
  write_field(out, "module", tree.modules.name(o.uid));
  write_field(out, "parent", o.parent);
  std::string type = code_name(type_code_name(o.type), o.type);
  std::string children = std::to_string(tree.rows.children(node).size());
  if (!defined) {
    write_field(out, "type", type);
    write_field(out, "access", code_name(access_code_word(o.access), o.access));
    write_field(out, "children", children);
    write_enums_named(*tree.db, o.name, "enums:", out);
    // The fixed top of the tree is no module's: a companion holds nothing
    // more of it.
    if (companion == nullptr && tree.companion != nullptr && o.uid != kRootModuleUid)
      tree.companion->note_absent();
    return;
  }
  // The companion's access is the clause as written; the database's type
  // code is no SMI type, so it keeps a name of its own.
  bool database_enums = false;
  write_definition_head(definition, out, database_enums);
  write_field(out, "database type", type);
  write_field(out, "children", children);
  if (database_enums) write_enums_named(*tree.db, o.name, "enums:", out);
  write_definition_tail(*companion, definition, out);
}

void describe_heading(const ObjectTree& tree, int heading, Writer& out) {
  Node node{-1, heading};
  write_field(out, "name", tree.rows.heading(heading));
  write_field(out, "oid", oid_of(tree, node));
  write_field(out, "children", std::to_string(tree.rows.children(node).size()));
  write_field(out, "note", "not in the database; objects hang from it");
}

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
  for (size_t r = 0; r < db.objects.size(); ++r) {
    if (!matches_pattern(pattern.name, db.objects[r].name)) continue;
    if (!pattern.module.empty() &&
        !matches_pattern(pattern.module, tree.modules.name(db.objects[r].uid)))
      continue;
    if (!kinds.empty() && !of_kind(tree, *companion, static_cast<int>(r), kinds)) continue;
    marks.rows[r] = any = true;
  }
  // A heading has no record, so no kind.
  if (!pattern.module.empty() || !kinds.empty()) return any;
  for (int h = 0; h < tree.rows.heading_count(); ++h) {
    // A heading named like a row (`internet` beside a compiled one) is
    // that row's name already.
    std::string_view heading = tree.rows.heading(h);
    if (!matches_pattern(pattern.name, heading) || !tree.names.rows(heading).empty()) continue;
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
  std::string_view x = name_of(tree, a), y = name_of(tree, b);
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

// "NAME OID", and " [MODULE]" for a row whose name stands in several.
void write_oid_line(const ObjectTree& tree, std::string_view name, Node node,
                    const std::string& oid, bool with_module, Writer& out) {
  write_view(out, name);
  out.put(' ');
  write_view(out, oid);
  if (with_module) {
    out.write(" [");
    write_view(out, tree.modules.name(tree.db->objects[node.row].uid));
    out.put(']');
  }
  out.put('\n');
}

// The line of `name`: "GIVEN NAME", and ".INSTANCE" when there is one.
void write_name_line(Writer& out, std::string_view given, std::string_view name,
                     std::string_view instance) {
  write_view(out, given);
  out.put(' ');
  write_view(out, name);
  // An instance as write_instance writes it holds printable characters
  // alone, and its backslashes stand before quotes it holds: it is written
  // as it is, so that it reads back.
  if (!instance.empty()) {
    out.put('.');
    out.write(instance.data(), instance.size());
  }
  out.put('\n');
}

// The line of `find` for `node`, whose OID has the sort key `key`; `oid`
// is room for the OID's text.
void write_listed(const ObjectTree& tree, Node node, std::string_view key, size_t numbers_at,
                  const std::vector<char>& shared, std::string& oid, Writer& out) {
  oid.clear();
  append_oid_of_key(key, numbers_at, oid);
  write_oid_line(tree, name_of(tree, node), node, oid, node.row >= 0 && shared[node.row], out);
}

// Whether each row's name stands in other rows too.
std::vector<char> shared_names(const ObjectTree& tree) {
  const Database& db = *tree.db;
  std::vector<char> shared(db.objects.size());
  for (size_t r = 0; r < db.objects.size(); ++r)
    shared[r] = tree.names.rows(db.objects[r].name).size() > 1;
  return shared;
}

bool is_number(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_digit(static_cast<unsigned char>(c));
  });
}

// Whether a heading stands for a name that the database lacks and that a
// module it did not compile would give. Not counted: the roots of all
// OIDs, which no module defines; `internet`, for which the root `/` stands,
// so that the objects below it have their place whether a module defines
// it or not; and names of digits, which are numbers, not names.
bool missing_name(std::string_view heading) {
  return !is_number(heading) && !is_oid_root(heading) && heading != kInternet;
}

std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// ", X objects below names not in the database: a (n), ..." or "".
std::string missing_names_text(const ObjectTree& tree) {
  std::vector<std::pair<size_t, std::string_view>> missing;
  size_t total = 0;
  for (int h = 0; h < tree.rows.heading_count(); ++h) {
    if (!missing_name(tree.rows.heading(h))) continue;
    size_t count = tree.rows.rows_below(Node{-1, h});
    missing.emplace_back(count, tree.rows.heading(h));
    total += count;
  }
  if (total == 0) return std::string();
  std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::string text =
      ", " + counted(total, "object", "objects") + " below names not in the database: ";
  size_t shown = std::min(missing.size(), kMissingNamesShown);
  size_t others = total;
  for (size_t i = 0; i < shown; ++i) {
    text += (i > 0 ? ", " : "") + std::string(missing[i].second) + " (" +
            std::to_string(missing[i].first) + ")";
    others -= missing[i].first;
  }
  if (missing.size() > shown)
    text += ", " + counted(missing.size() - shown, "other name", "other names") + " (" +
            std::to_string(others) + ")";
  return text;
}

// Why an instance is not of the form of its object, for a note or a
// refusal.
std::string instance_problem(const InstanceForm& form, const std::string& why) {
  if (form.of == InstanceForm::Of::kIndex) return "not of the index of " + form.row + ": " + why;
  if (form.of == InstanceForm::Of::kUnreadable)
    return "the index of " + form.row + " cannot be read: " + why;
  return why;
}

// The instance `rest` of `node` as its form writes it, into `text`; when
// the numbers do not fit, `text` keeps them and `note` says why.
void instance_text(const ObjectTree& tree, Node node, const std::string& rest,
                   std::string_view given, std::string& text, std::string& note) {
  text = rest;
  const Companion* companion = companion_of(tree);
  if (companion == nullptr || rest.empty()) return;
  InstanceForm form = instance_form(tree, *companion, node);
  std::string written, why;
  if (write_instance(form, rest, written, why))
    text = written;
  else
    note = "note: " + std::string(given) + ": " + instance_problem(form, why);
}

// The places where `text` may be cut into a name or an OID and an
// instance written by its values (a quoted string, hexadecimal or a
// label): the dots outside quotes after which such an instance follows,
// the last first, so that the longest name wins.
std::vector<size_t> instance_cuts(std::string_view text) {
  std::vector<size_t> dots;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      if (dots.empty()) return {};  // no name holds a quote
      quote = c;
    } else if (c == '.') {
      dots.push_back(i);
    }
  }
  std::vector<size_t> cuts;
  std::vector<std::string_view> elements;
  for (size_t k = dots.size(); k-- > 0;) {
    if (!split_instance(text.substr(dots[k] + 1), elements)) continue;
    if (std::any_of(elements.begin(), elements.end(), is_symbolic_element)) cuts.push_back(dots[k]);
  }
  return cuts;
}

// The first element of an instance text, for a message.
std::string first_element(std::string_view instance) {
  std::vector<std::string_view> elements;
  if (!split_instance(instance, elements)) return std::string(instance);
  return std::string(elements[0]);
}

// oid of a name, or a name and numbers, followed by an instance written by
// its values: "OID" lines as print_oids writes them. False when no cut of
// `text` leads with a name; else `any` tells whether a line was written,
// and `why` why not.
bool symbolic_oids(const ObjectTree& tree, const Companion& companion, const std::string& text,
                   Writer& out, bool& any, std::string& why) {
  for (size_t cut : instance_cuts(text)) {
    std::string_view head = std::string_view(text).substr(0, cut), leading = head, numbers;
    std::string_view tail = std::string_view(text).substr(cut + 1);
    Named named;
    if (look_up_name(tree, head, named) != NameLookup::kFound &&
        (!split_leading_name(tree, head, leading, numbers) ||
         look_up_name(tree, leading, named) != NameLookup::kFound))
      continue;
    bool several = named.rows.size() > 1;
    any = false;
    why = "no object named " + quoted(text);
    for (int row : named.rows) {
      Node reached;
      std::string rest;
      follow_numbers(tree, Node{row, -1}, numbers, reached, rest);
      std::string instance = rest.empty() ? std::string(tail) : rest + "." + std::string(tail);
      if (!holds_instances(tree, reached)) {
        if (!any) why = no_instance(tree, text, reached, first_element(instance));
        continue;
      }
      InstanceForm form = instance_form(tree, companion, reached);
      std::string encoded, problem;
      if (!read_instance(form, instance, encoded, problem)) {
        if (!any) why = "no object named " + quoted(text) + ": " + instance_problem(form, problem);
        continue;
      }
      write_oid_line(tree, text, Node{row, -1}, oid_of(tree, reached) + "." + encoded, several,
                     out);
      any = true;
    }
    if (any) why.clear();
    return true;
  }
  return false;
}

// name of an OID or a name, followed by an instance written by its
// values: the line of print_name, the instance written as its form writes
// it. kNoCut when no cut of `text` leads to an object.
enum class Symbolic { kNoCut, kFound, kRefused };
Symbolic symbolic_name(const ObjectTree& tree, const Companion& companion, const std::string& text,
                       Writer& out, std::string& why) {
  for (size_t cut : instance_cuts(text)) {
    Node node;
    std::string rest;
    if (find_oid(tree, text.substr(0, cut), node, rest) != OidLookup::kFound) continue;
    std::string instance = text.substr(cut + 1);
    if (!rest.empty()) instance = rest + "." + instance;
    if (!holds_instances(tree, node)) {
      why = "no object on " + text + " (nearest: " + std::string(name_of(tree, node)) + "." +
            instance + ")";
      return Symbolic::kRefused;
    }
    InstanceForm form = instance_form(tree, companion, node);
    std::string numbers, written, problem;
    if (!read_instance(form, instance, numbers, problem) ||
        !write_instance(form, numbers, written, problem)) {
      why = "no object on " + text + ": " + instance_problem(form, problem);
      return Symbolic::kRefused;
    }
    write_name_line(out, text, name_of(tree, node), written);
    why.clear();
    return Symbolic::kFound;
  }
  return Symbolic::kNoCut;
}

}  // namespace

bool resolve_target(const ObjectTree& tree, const std::string& text, Named& named,
                    std::string& why) {
  NameLookup lookup = look_up_name(tree, text, named);
  if (lookup == NameLookup::kFound) return true;
  if (lookup == NameLookup::kUnknownModule) {
    why = name_not_found(lookup, text);
    return false;
  }
  Node node;
  std::string rest;
  OidLookup found = find_oid(tree, text, node, rest);
  if (found == OidLookup::kFound && rest.empty()) {
    if (node.row >= 0) named.rows.push_back(node.row);
    named.heading = node.heading;
    return true;
  }
  if (!looks_like_oid(text)) {
    why = name_not_found(lookup, text);
    return false;
  }
  std::string nearest;
  if (found == OidLookup::kFound) nearest = std::string(name_of(tree, node)) + "." + rest;
  why = oid_not_found(found, text, nearest);
  return false;
}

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

bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why) {
  Named named;
  NameLookup lookup = look_up_name(tree, name, named);
  std::string_view leading = name, instance;
  if (lookup != NameLookup::kFound && (!split_leading_name(tree, name, leading, instance) ||
                                       look_up_name(tree, leading, named) != NameLookup::kFound)) {
    // An instance written by its values ("public", ipv4) needs the
    // companion to be read back into numbers.
    const Companion* companion = companion_of(tree);
    bool any = false;
    if (companion != nullptr && lookup != NameLookup::kUnknownModule &&
        symbolic_oids(tree, *companion, name, out, any, why))
      return any;
    why = name_not_found(lookup, name);
    return false;
  }
  std::vector<Node> nodes;
  for (int row : named.rows)
    nodes.push_back(Node{row, -1});
  if (named.rows.empty()) nodes.push_back(Node{-1, named.heading});
  bool several = named.rows.size() > 1, any = false;
  std::string refused, note;
  for (Node node : nodes) {
    std::string oid = oid_of(tree, node);
    if (!instance.empty()) {
      Node reached;
      std::string rest;
      follow_numbers(tree, node, instance, reached, rest);
      if (!rest.empty() && !holds_instances(tree, reached)) {
        if (refused.empty()) refused = no_instance(tree, name, reached, rest);
        continue;
      }
      oid += '.';
      oid.append(instance.data(), instance.size());
      // The numbers are taken as they are; the companion tells when they
      // are no instance of the object's index.
      std::string text;
      if (note.empty()) instance_text(tree, reached, rest, name, text, note);
    }
    write_oid_line(tree, name, node, oid, several && node.row >= 0, out);
    any = true;
  }
  why = any ? note : refused;
  return any;
}

bool print_name(const ObjectTree& tree, const std::string& oid, Writer& out, std::string& why) {
  Node node;
  std::string rest;
  OidLookup found = find_oid(tree, oid, node, rest);
  std::string known;
  if (found == OidLookup::kFound) {
    known = std::string(name_of(tree, node));
    if (!rest.empty()) known += "." + rest;
  }
  if (found != OidLookup::kFound) {
    const Companion* companion = companion_of(tree);
    Symbolic symbolic =
        companion != nullptr ? symbolic_name(tree, *companion, oid, out, why) : Symbolic::kNoCut;
    if (symbolic != Symbolic::kNoCut) return symbolic == Symbolic::kFound;
  }
  if (found != OidLookup::kFound || !reaches(tree, node, rest)) {
    why = oid_not_found(found, oid, known);
    return false;
  }
  // The instance as the companion writes it by the object's index; the
  // numbers, with a note, when they do not fit it.
  std::string instance, note;
  instance_text(tree, node, rest, oid, instance, note);
  write_name_line(out, oid, name_of(tree, node), instance);
  why = note;
  return true;
}

bool print_enums(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why) {
  const Database& db = *tree.db;
  if (write_enums_named(db, name, name, out)) return true;
  std::string_view module = module_part(name);
  Named named;
  NameLookup lookup = module.empty() ? NameLookup::kFound : look_up_name(tree, name, named);
  // BITS, and the textual conventions, have no record in the database.
  const Companion* companion = companion_of(tree);
  if (lookup != NameLookup::kFound) {
    if (lookup == NameLookup::kUnknownName && companion != nullptr &&
        write_companion_enums(tree, *companion, name, out))
      return true;
    why = name_not_found(lookup, name);
    return false;
  }
  std::string_view bare =
      module.empty() ? std::string_view(name) : std::string_view(name).substr(module.size() + 2);
  if (!module.empty() && write_enums_named(db, bare, name, out)) return true;
  if (companion != nullptr && write_companion_enums(tree, *companion, name, out)) return true;
  why = "no enumeration named " + quoted(name);
  return false;
}

bool print_description(const ObjectTree& tree, const std::string& target, bool& first, Writer& out,
                       std::string& why) {
  Named named;
  if (!resolve_target(tree, target, named, why)) {
    // Textual conventions and modules are no rows: only the companion
    // knows them.
    const Companion* companion = companion_of(tree);
    if (companion == nullptr || !describe_type_or_module(*companion, target, first, out))
      return false;
    why.clear();
    return true;
  }
  for (int row : named.rows) {
    if (!first) out.put('\n');
    first = false;
    describe_row(tree, row, out);
  }
  if (named.rows.empty() && named.heading >= 0) {
    if (!first) out.put('\n');
    first = false;
    describe_heading(tree, named.heading, out);
  }
  return true;
}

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
  std::vector<char> shared = shared_names(tree);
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

void print_check(const ObjectTree& tree, const std::string& file, Writer& out) {
  const Database& db = *tree.db;
  write_view(out, file + ": " + std::to_string(db.objects.size()) + " objects, " +
                      std::to_string(db.indexes.size()) + " enumeration indexes, " +
                      std::to_string(db.values.size()) + " values" + missing_names_text(tree));
  out.put('\n');
  // The companion is checked whole: a sound one is counted.
  const Companion* companion = whole_companion_of(tree);
  if (companion == nullptr) return;
  size_t counts[3] = {0, 0, 0};
  for (const CompanionRecord& record : companion->records())
    ++counts[static_cast<int>(record.kind)];
  write_view(out, tree.companion->path() + ": " +
                      counted(companion->records().size(), "record", "records") + ": " +
                      counted(counts[0], "module", "modules") + ", " +
                      counted(counts[1], "object", "objects") + ", " +
                      counted(counts[2], "type", "types"));
  out.put('\n');
}

}  // namespace telvane::show
