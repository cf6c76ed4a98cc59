// The fields of a row or a heading, from the database and the companion.
#include "show/describe.h"

#include "base/database_format.h"
#include "base/root_row.h"
#include "show/answer_text.h"
#include "show/definitions.h"
#include "show/enums.h"
#include "show/targets.h"

namespace telvane::show {

namespace {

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

}  // namespace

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

}  // namespace telvane::show
