// Tables and notifications: a table's row, a row's INDEX or AUGMENTS and
// its SEQUENCE type against its columns, the access of tables, rows and
// scalars, and the objects that a notification or trap carries.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "lint/checks.h"
#include "lint/nearest.h"
#include "lint/numbers.h"

namespace telvane::lint {

namespace {

// Reports mistakes in tables and notifications as findings added to the Checker; nothing is
// returned. check_tables first indexes a module's OBJECT-TYPEs by the name of their parent and
// settles which child is the row of each table. A second pass over the definitions under check
// then sends tables to check_table and rows to check_row, which goes on to the INDEX or AUGMENTS
// clause and the SEQUENCE type. That second pass depends on the first being complete, because it
// must know whether a row is the chosen one. check_notifications needs none of this and resolves
// each carried object by itself.
bool is_object_kind(smi::Kind kind) {
  return kind == smi::Kind::kScalar || kind == smi::Kind::kTable || kind == smi::Kind::kRow ||
         kind == smi::Kind::kColumn;
}

// The texts carry their article because the callers set them straight after "is" in a message.
// Related kinds share one wording, such as a trap and a notification, and a kind without a case of
// its own becomes "a node".
const char* kind_name(smi::Kind kind) {
  switch (kind) {
    case smi::Kind::kScalar:
      return "a scalar";
    case smi::Kind::kTable:
      return "a table";
    case smi::Kind::kRow:
      return "a row";
    case smi::Kind::kColumn:
      return "a column";
    case smi::Kind::kNotification:
    case smi::Kind::kTrap:
      return "a notification";
    case smi::Kind::kGroup:
    case smi::Kind::kNotificationGroup:
      return "a group";
    case smi::Kind::kTextualConvention:
    case smi::Kind::kType:
      return "a type";
    case smi::Kind::kModuleIdentity:
      return "a module identity";
    default:
      return "a node";
  }
}

// The OBJECT-TYPEs of a module by the name of their parent, each with the
// number it has there.
struct Children {
  struct Child {
    int definition;
    long number;  // -1: not a number
  };
  // The keys are views, so the text they point into must outlive this struct. The children of one
  // parent stand in the order of the module's definitions.
  std::unordered_map<std::string_view, std::vector<Child>> of;

  // Only values of the form { parent number } are taken: exactly two parts, the first with a name
  // and the second with a number. A value such as { a b 1 } has three parts and gives no entry.
  // row_of and check_table rely on this when they read the row's value[1].
  Children(const smi::Model& m, const smi::Module& mod) {
    for (int d : mod.definitions) {
      const smi::Definition& def = m.definitions[static_cast<size_t>(d)];
      if (def.implicit || !is_object_kind(def.kind) || def.value.size() != 2 ||
          !def.value[0].name.present() || !def.value[1].number.present())
        continue;
      std::uint64_t number = 0;
      // A number that cannot be read, or that exceeds kLargestArc, is kept as -1. The object still
      // counts as a child, but it cannot be taken for number 1 and sorts ahead of the numbered
      // columns.
      bool is_number = read_unsigned(def.value[1].number.text(), number) && number <= kLargestArc;
      of[def.value[0].name.text()].push_back(Child{d, is_number ? static_cast<long>(number) : -1});
    }
  }
  const std::vector<Child>* find(std::string_view parent) const {
    auto it = of.find(parent);
    return it == of.end() ? nullptr : &it->second;
  }
};

// An object without an access clause passes; only a written access other than not-accessible is
// reported. `what` opens the message.
void check_not_accessible(Checker& c, const smi::Definition& d, const char* what) {
  if (!d.access.present() || d.access.text() == "not-accessible") return;
  c.add(Code::kTableAccess, d.access.token,
        std::string(what) + " " + quoted(d.name.text()) + " has access " + quoted(d.access.text()),
        "write not-accessible");
}

// The row of a table: the OBJECT-TYPE below it whose SYNTAX names the
// table's SEQUENCE OF type, else the one at number 1 when it has an INDEX
// or AUGMENTS; -1 when there is none.
int row_of(const smi::Model& m, const smi::Definition& table, const Children& children) {
  const std::vector<Children::Child>* below = children.find(table.name.text());
  if (below == nullptr) return -1;
  std::string_view entry = table.syntax.reference.text();
  for (const Children::Child& child : *below) {
    const smi::Definition& d = m.definitions[static_cast<size_t>(child.definition)];
    // An empty `entry` means that the table names no type. Without that test a row whose own
    // reference is empty would match it.
    if (!entry.empty() && d.syntax.built_in == smi::BuiltIn::kReference &&
        d.syntax.reference.text() == entry)
      return child.definition;
  }
  // Tried only when no child has the table's type, so that a row with the wrong SYNTAX is still
  // found. If a table is a SEQUENCE OF FooEntry and its child 1 has SYNTAX BarEntry and an INDEX,
  // that child is returned here, and check_table reports the type instead of a missing row.
  for (const Children::Child& child : *below) {
    const smi::MoreClauses& more = m.definitions[static_cast<size_t>(child.definition)].clauses();
    if (child.number == 1 && (!more.index.empty() || more.augments.present()))
      return child.definition;
  }
  return -1;
}

// `row_index` comes from row_of. A negative one ends the check after its finding, since everything
// further down reads the row's definition.
void check_table(Checker& c, const smi::Definition& table, int row_index) {
  const smi::Model& m = c.model();
  check_not_accessible(c, table, "table");
  if (row_index < 0) {
    c.add(Code::kTableWithoutRow, table.name.token,
          "table " + quoted(table.name.text()) + " has no row defined below it",
          "define its row, of SYNTAX " + quoted(table.syntax.reference.text()) +
              ", at number 1 below it");
    return;
  }
  const smi::Definition& row = m.definitions[static_cast<size_t>(row_index)];
  const smi::Word& number = row.value[1].number;
  // A row that was found by its type may have any number, so this is where a row at 2 is reported.
  if (number.text() != "1")
    c.add(Code::kRowNumber, number.token,
          "row " + quoted(row.name.text()) + " is at number " + std::string(number.text()) +
              " below its table",
          "give it the number 1");
  std::string_view entry = table.syntax.reference.text();
  // The names can differ only for a row that row_of took by its number 1 and its INDEX or
  // AUGMENTS.
  if (!entry.empty() && row.syntax.built_in == smi::BuiltIn::kReference &&
      row.syntax.reference.text() != entry)
    c.add(Code::kSequenceType, row.syntax.type_name.token,
          "table " + quoted(table.name.text()) + " is a SEQUENCE OF " + quoted(entry) +
              ", but its row has SYNTAX " + quoted(row.syntax.reference.text()),
          "give the row SYNTAX " + quoted(entry));
}

// The columns of a row, ordered by number.
std::vector<Children::Child> columns_of(const Children& children, const smi::Definition& row) {
  // Sorts a copy, as `children` is shared by all the checks of the module. The sort is stable, so
  // columns with equal numbers, among them those at -1, keep their order in the module. A row
  // without children gives an empty list.
  std::vector<Children::Child> columns;
  if (const std::vector<Children::Child>* found = children.find(row.name.text())) columns = *found;
  std::stable_sort(
      columns.begin(), columns.end(),
      [](const Children::Child& a, const Children::Child& b) { return a.number < b.number; });
  return columns;
}

// Whether a SEQUENCE member's type names the column's: its type, or one
// that the column's type is made from (SMIv1 modules list EntryStatus
// columns as INTEGER). INTEGER and Integer32 are one type.
bool same_type(const std::vector<std::string_view>& column_chain, std::string_view member) {
  auto integer = [](std::string_view t) { return t == "INTEGER" || t == "Integer32"; };
  // The match goes one way: the member's type must occur in the column's chain. With a chain of
  // DisplayString and OCTET STRING either name is accepted, but a column whose chain holds just
  // OCTET STRING does not match a member typed DisplayString.
  for (std::string_view t : column_chain)
    if (t == member || (integer(t) && integer(member))) return true;
  return false;
}

// The SEQUENCE type of a row against its columns: the same names, in the
// order of their numbers, with the columns' types.
void check_sequence(Checker& c, const ModuleRef& ref, const smi::Definition& row,
                    const Children& children) {
  const smi::Model& m = c.model();
  // The comparison needs a row whose SYNTAX names a type that is found from this module, is a
  // SEQUENCE and is not marked broken. In other cases it ends without a finding.
  if (row.syntax.built_in != smi::BuiltIn::kReference) return;
  int type = m.find(ref.module, row.syntax.reference.text());
  if (type < 0) return;
  const smi::Definition& sequence = m.definitions[static_cast<size_t>(type)];
  if (sequence.syntax.built_in != smi::BuiltIn::kSequence || c.broken(type)) return;
  std::vector<Children::Child> columns = columns_of(children, row);
  // Maps a column's name to its position in the sorted list, not to its number. Order is judged by
  // these positions, so gaps in the numbering do not matter.
  std::unordered_map<std::string_view, size_t> column_at;
  for (size_t i = 0; i < columns.size(); ++i)
    column_at.emplace(m.definitions[static_cast<size_t>(columns[i].definition)].name.text(), i);
  // Filled from the whole SEQUENCE before any finding is made, so that the hint for a misspelt
  // member offers only columns that no other member names, even one further down.
  std::vector<bool> listed(columns.size(), false);
  for (const smi::SequenceMember& member : sequence.syntax.members) {
    auto at = column_at.find(member.name.text());
    if (at != column_at.end()) listed[at->second] = true;
  }
  // The highest position reached so far. For columns a(1), b(2), c(3) listed as a, c, b the
  // positions are 0, 2, 1: after c it is 2, and b at 1 lies below it and is reported. Later
  // members out of order add no further finding.
  size_t next = 0;
  bool order_reported = false;
  for (const smi::SequenceMember& member : sequence.syntax.members) {
    std::string_view name = member.name.text();
    auto at = column_at.find(name);
    if (at == column_at.end()) {
      // A misspelt member names a column that is listed nowhere else: the
      // one finding says both.
      NearestName nearest(name);
      for (size_t i = 0; i < columns.size(); ++i)
        if (!listed[i])
          nearest.offer(m.definitions[static_cast<size_t>(columns[i].definition)].name.text());
      // Marking the hinted column keeps the last loop from calling it missing and keeps it from
      // being offered to a later misspelt member. The name comes from those offered above, which
      // are keys of column_at; operator[] would add an unknown key with position 0.
      if (nearest.found()) listed[column_at[nearest.best()]] = true;
      c.add(Code::kSequenceMember, member.name.token,
            quoted(name) + " of " + quoted(sequence.name.text()) + " is no column of row " +
                quoted(row.name.text()),
            nearest.hint());
      continue;
    }
    if (at->second < next && !order_reported) {
      order_reported = true;
      c.add(Code::kSequenceOrder, member.name.token,
            quoted(name) + " is listed in " + quoted(sequence.name.text()) +
                " after a column of a higher number",
            "list the columns in the order of their numbers");
    }
    next = std::max(next, at->second);
    const smi::Definition& column =
        m.definitions[static_cast<size_t>(columns[at->second].definition)];
    std::string_view column_type = column.syntax.type_name.text();
    // Types are compared only when both sides name one. The chain is resolved from the module of
    // the row, while the message shows the column's type as written.
    if (column.syntax.present() && member.type_name.present() &&
        !same_type(c.resolver().type_chain(ref, column.syntax), member.type_name.text()))
      c.add(Code::kSequenceType, member.type_name.token,
            quoted(name) + " is " + quoted(member.type_name.text()) + " in " +
                quoted(sequence.name.text()) + " but " + quoted(column_type) + " as a column",
            "give it the column's type");
  }
  // What is still unlisted here was neither named by a member nor given as the hint for a misspelt
  // one.
  for (size_t i = 0; i < columns.size(); ++i) {
    if (listed[i]) continue;
    const smi::Definition& column = m.definitions[static_cast<size_t>(columns[i].definition)];
    c.add(
        Code::kSequenceMember, column.name.token,
        "column " + quoted(column.name.text()) + " is missing from " + quoted(sequence.name.text()),
        "add it to the SEQUENCE type");
  }
}

// Each INDEX item and the AUGMENTS row, where they are known.
void check_index(Checker& c, const ModuleRef& ref, const smi::Definition& row) {
  Resolver& r = c.resolver();
  const smi::MoreClauses& more = row.clauses();
  for (const smi::IndexItem& item : more.index) {
    const smi::Definition* d = r.resolve(ref, item.name.text()).def();
    // A name that does not resolve to a definition is passed over without a finding. Scalars are
    // let through as well as columns, although the message speaks of columns alone.
    if (d == nullptr || d->kind == smi::Kind::kColumn || d->kind == smi::Kind::kScalar) continue;
    c.add(Code::kIndexNotColumn, item.name.token,
          "INDEX item " + quoted(item.name.text()) + " of row " + quoted(row.name.text()) + " is " +
              kind_name(d->kind) + ", not a column",
          "name the column that holds the index");
  }
  if (more.augments.present()) {
    const smi::Definition* d = r.resolve(ref, more.augments.text()).def();
    // Only a row can be extended, so naming the table in place of its row is reported here.
    if (d != nullptr && d->kind != smi::Kind::kRow)
      c.add(Code::kIndexNotColumn, more.augments.token,
            "row " + quoted(row.name.text()) + " AUGMENTS " + quoted(more.augments.text()) +
                ", which is " + kind_name(d->kind) + ", not a row",
            "name the row that it extends");
  }
}

void check_row(Checker& c, const ModuleRef& ref, const smi::Definition& row,
               const Children& children) {
  check_not_accessible(c, row, "row");
  const smi::MoreClauses& more = row.clauses();
  if (more.index.empty() && !more.augments.present())
    c.add(Code::kRowWithoutIndex, row.name.token,
          "row " + quoted(row.name.text()) + " has neither INDEX nor AUGMENTS",
          "add an INDEX clause");
  // Both checks run even after a missing INDEX was reported: check_index then finds nothing to
  // look at, and the SEQUENCE type can still be compared with the columns.
  check_index(c, ref, row);
  check_sequence(c, ref, row, children);
}

}  // namespace

void check_tables(Checker& c) {
  const smi::Model& m = c.model();
  for (const ModuleRef& ref : checked_modules(c)) {
    Children children(m, ref.mod());
    // The objects below a table that are not its row are the table's
    // mistake, reported once with it.
    std::unordered_map<int, bool> rows;
    // Goes over all the module's definitions before any is checked, because a row may be written
    // ahead of its table. If a table has the children 12 and 13 and 12 is its row, the map gets
    // 12: true and 13: false. When row_of returns -1, all the children get false.
    for (int d : ref.mod().definitions) {
      const smi::Definition& def = m.definitions[static_cast<size_t>(d)];
      if (def.kind != smi::Kind::kTable || def.implicit) continue;
      int row = row_of(m, def, children);
      if (const std::vector<Children::Child>* below = children.find(def.name.text()))
        for (const Children::Child& child : *below)
          rows[child.definition] = child.definition == row;
    }
    for_each_checked_definition(c, ref, [&](int d, const smi::Definition& def) {
      auto below_table = rows.find(d);
      if (def.kind == smi::Kind::kTable)
        check_table(c, def, row_of(m, def, children));
      else if (def.kind == smi::Kind::kRow && (below_table == rows.end() || below_table->second))
        check_row(c, ref, def, children);
      else if (def.kind == smi::Kind::kScalar && def.access.text() == "read-create")
        c.add(Code::kReadCreateScalar, def.access.token,
              "scalar " + quoted(def.name.text()) + " has access 'read-create'",
              "only columns can be created: write read-write");
    });
  }
}

void check_notifications(Checker& c) {
  Resolver& r = c.resolver();
  for (const ModuleRef& ref : checked_modules(c)) {
    for_each_checked_definition(c, ref, [&](int, const smi::Definition& d) {
      // Traps and notifications are treated alike; both keep what they carry in `objects`.
      if (d.kind != smi::Kind::kNotification && d.kind != smi::Kind::kTrap) return;
      for (const smi::Word& object : d.clauses().objects) {
        const smi::Definition* o = r.resolve(ref, object.text()).def();
        if (o == nullptr) continue;
        // The kind is tested first, so a table or row is reported for its kind and not a second
        // time for being not-accessible. An object without an access clause passes the second
        // test.
        if (o->kind != smi::Kind::kScalar && o->kind != smi::Kind::kColumn)
          c.add(Code::kNotificationObject, object.token,
                quoted(object.text()) + " is " + kind_name(o->kind) +
                    ": a notification carries scalars and columns",
                "name an accessible scalar or column");
        else if (o->access.text() == "not-accessible")
          c.add(Code::kNotificationObject, object.token,
                quoted(object.text()) + " is not-accessible and cannot be sent",
                "make it accessible-for-notify, or name another object");
      }
    });
  }
}

}  // namespace telvane::lint
