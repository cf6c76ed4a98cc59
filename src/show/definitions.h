// What the companion says about the tree: the record of a row, the record
// that a name in a row's fields stands for, and the fields of a record
// written for describe and for the JSON export.
#pragma once

#include <string>
#include <string_view>

#include "base/writer.h"
#include "show/companion_reader.h"
#include "show/object_tree.h"

namespace telvane::show {

// The companion of the tree's database, read at the first call; nullptr
// when there is none or it was left aside.
const Companion* companion_of(const ObjectTree& tree);
// The same, read and checked whole first: for a command that reads every
// record (check, json of the whole tree, find --kind).
const Companion* whole_companion_of(const ObjectTree& tree);

// The object record of row `row`: the record of its module and name.
const CompanionRecord* record_of_row(const ObjectTree& tree, const Companion& companion, int row);

// The object record that `name` stands for where a record of module
// `module` names it (an index object, the row that a row augments): that
// module's own, else the record of the first row of that name in the
// database that has one, else the first record of that name.
const CompanionRecord* object_named(const ObjectTree& tree, const Companion& companion,
                                    std::string_view name, std::string_view module);

// A row's record with its fields read back and checked.
struct Definition {
  const CompanionRecord* record = nullptr;
  CompanionFields fields;
};

// The definition of row `row`. False when there is no companion (nullptr
// in `companion` then) or no record of the row, or when the record is
// found faulty: the companion is then left aside with its warning, and
// `companion` is what companion_of gives from then on.
bool definition_of_row(const ObjectTree& tree, int row, const Companion*& companion,
                       Definition& definition);

// The "field: value" lines of a definition that describe prints before
// the database's type code (kind, line, status, access, syntax ...), and
// those it prints after the number of children (description, reference,
// the fields of its module when it is the module's identity, and the
// fields this reader does not know). A value of several lines goes on in
// lines indented by two blanks; every value is written escaped
// (base/escaped_bytes.h). `database_enums` is set when the record
// gives no enumeration of its own, so that the database's is printed.
void write_definition_head(const Definition& definition, Writer& out, bool& database_enums);
void write_definition_tail(const Companion& companion, const Definition& definition, Writer& out);

// describe of a textual convention or type, or of a module, by its name:
// false when the companion has no record of that name.
bool describe_type_or_module(const Companion& companion, std::string_view text, bool& first,
                             Writer& out);

// "TEXT label(number) ..." for each record that `text` (NAME or
// MODULE::NAME) stands for, an object of that name (of the rows of that
// name in the database) or a textual convention, that gives enumerated
// values or BITS; false when none does.
bool write_companion_enums(const ObjectTree& tree, const Companion& companion,
                           std::string_view text, Writer& out);

// Appends `, "definition": {...}` with every field of `record`, for the
// JSON export.
void append_definition_json(const Companion& companion, const Definition& definition,
                            std::string& json);

}  // namespace telvane::show
