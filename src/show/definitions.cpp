// The companion's records of the tree's rows: found by row and by name,
// and their fields written for describe and the JSON export from the
// tables of the fields this reader knows.
#include "show/definitions.h"

#include <algorithm>

#include "base/char_class.h"
#include "base/companion_format.h"
#include "base/escaped_bytes.h"
#include "show/json.h"
#include "show/names.h"

namespace telvane::show {

namespace {

using Kind = CompanionRecord::Kind;

// How a field's values are shown.
enum class Shape {
  kText,          // one value, maybe of several lines
  kNumber,        // one value of digits
  kNamedNumbers,  // "LABEL NUMBER" values: label(number) ...
  kIndex,         // "NAME" or "IMPLIED NAME" values
  kNames,         // names, in order
};

// A row of the tables below. The writers walk a table rather than the record, so the order of the
// rows is the order of the output, whatever order the companion file has.
struct KnownField {
  std::string_view key;
  const char* label;  // in describe and as the JSON key
  Shape shape;
};

// The fields of object and type records, in the order that describe
// prints them: the short ones before the database's type code ...
constexpr KnownField kHeadFields[] = {
    {kKeyKind, "kind", Shape::kText},
    {kKeyLine, "line", Shape::kNumber},
    {kKeyStatus, "status", Shape::kText},
    {kKeyAccess, "access", Shape::kText},
    {kKeySyntax, "syntax", Shape::kText},
    {kKeyTypeName, "type-name", Shape::kText},
    {kKeyBase, "base", Shape::kText},
    {kKeyHint, "hint", Shape::kText},
    {kKeySize, "size", Shape::kText},
    {kKeyRange, "range", Shape::kText},
    {kKeyEnum, "enums", Shape::kNamedNumbers},
    {kKeyBits, "bits", Shape::kNamedNumbers},
    {kKeyUnits, "units", Shape::kText},
    {kKeyDefval, "defval", Shape::kText},
    {kKeyIndex, "index", Shape::kIndex},
    {kKeyAugments, "augments", Shape::kText},
    {kKeyEnterprise, "enterprise", Shape::kText},
    {kKeyObject, "objects", Shape::kNames},
    {kKeyMember, "members", Shape::kNames},
};
// ... and the long ones after the number of children.
constexpr KnownField kTailFields[] = {
    {kKeyDescription, "description", Shape::kText},
    {kKeyReference, "reference", Shape::kText},
};
// The fields of a module record; its revisions, each a date and the
// description that follows it, are written apart.
constexpr KnownField kModuleFields[] = {
    {kKeyFile, "file", Shape::kText},
    {kKeyLanguage, "language", Shape::kText},
    {kKeyIdentity, "identity", Shape::kText},
    {kKeyLastUpdated, "last-updated", Shape::kText},
    {kKeyOrganization, "organization", Shape::kText},
    {kKeyContactInfo, "contact-info", Shape::kText},
    {kKeyDescription, "description", Shape::kText},
    {kKeyReference, "reference", Shape::kText},
    {kKeyLine, "line", Shape::kNumber},
};

template <size_t N>
bool is_in(const KnownField (&fields)[N], std::string_view key) {
  for (const KnownField& f : fields)
    if (f.key == key) return true;
  return false;
}

// Decides what goes to the writers of other fields. It must agree with what the table writers
// cover: a key known here but written nowhere would vanish from the output, and one written there
// but unknown here would appear twice. The revision keys are in no table, so they are named here.
bool is_known(Kind kind, std::string_view key) {
  if (kind == Kind::kModule)
    return is_in(kModuleFields, key) || key == kKeyRevision || key == kKeyRevisionDescription;
  return is_in(kHeadFields, key) || is_in(kTailFields, key);
}

// "LABEL NUMBER" split at its last blank (checked by the reader).
void split_named_number(std::string_view value, std::string_view& label, std::string_view& number) {
  // The last blank is the one that counts, so a label may hold blanks itself: "not ready 3" gives
  // "not ready" and "3". Both parts are views into `value` and live no longer than it does.
  size_t blank = value.rfind(' ');
  label = value.substr(0, blank);
  number = value.substr(blank + 1);
}

// Sets `name` in either case: to what follows the prefix, or to the whole value. The blank belongs
// to the prefix, so a name that merely begins with the same letters is not taken for an implied
// one.
bool is_implied(std::string_view value, std::string_view& name) {
  std::string prefix = std::string(kKeyImplied) + " ";
  bool implied = value.substr(0, prefix.size()) == prefix;
  name = implied ? value.substr(prefix.size()) : value;
  return implied;
}

// "label: value", the lines of the value after its first indented by
// two blanks so that no line of it is blank.
void write_text_field(Writer& out, const char* label, std::string_view value) {
  out.puts(label);
  out.put(':');
  bool first = true;
  // One turn for each line, the last included: the end is tested after the line is written, so an
  // empty value still gives its "label:" line. "a\n\nb" comes out as " a" behind the label, then a
  // line of two blanks, then "  b".
  for (;;) {
    size_t feed = value.find('\n');
    std::string_view line = value.substr(0, feed);
    // An empty first line gets no blank, so that "label:" has none trailing; a later line gets its
    // two blanks even when it is empty.
    if (!first || !line.empty()) out.write(first ? " " : "  ", first ? 1 : 2);
    write_escaped(out, line);
    out.put('\n');
    first = false;
    if (feed == std::string_view::npos) return;
    value.remove_prefix(feed + 1);
  }
}

// One line for the values of a list field: "enums: up(1) down(2)",
// "index: a, IMPLIED b", "objects: a, b".
void write_list_field(Writer& out, const KnownField& field,
                      const std::vector<const std::string*>& values) {
  out.puts(field.label);
  out.put(':');
  for (size_t i = 0; i < values.size(); ++i) {
    std::string_view value = *values[i];
    // Label and number are escaped apart, and the parentheses put between them here. These values
    // are set off by a blank alone, the other shapes by a comma and a blank.
    if (field.shape == Shape::kNamedNumbers) {
      std::string_view label, number;
      split_named_number(value, label, number);
      out.put(' ');
      write_escaped(out, label);
      out.put('(');
      write_escaped(out, number);
      out.put(')');
      continue;
    }
    // An index value is written as it stands, so the mark of an implied one stays in front of its
    // name; only the JSON export takes it apart.
    out.write(i == 0 ? " " : ", ", i == 0 ? 1 : 2);
    write_escaped(out, value);
  }
  out.put('\n');
}

// Writes the known fields that the record has, in table order, and skips the rest. Of a text or
// number field only the first value is written; the list shapes gather every value of the key onto
// one line.
template <size_t N>
void write_fields(Writer& out, const KnownField (&known)[N], const CompanionFields& fields) {
  for (const KnownField& field : known) {
    const std::string* value = fields.first(field.key);
    if (value == nullptr) continue;
    if (field.shape == Shape::kText || field.shape == Shape::kNumber)
      write_text_field(out, field.label, *value);
    else
      write_list_field(out, field, fields.all(field.key));
  }
}

// Walks the record in file order instead of looking keys up, because the keys repeat: each
// description has to stay behind the date that it belongs to.
void write_revisions(Writer& out, const CompanionFields& fields) {
  for (const CompanionField& f : fields.list) {
    if (f.key == kKeyRevision) write_text_field(out, "revision", f.value);
    if (f.key == kKeyRevisionDescription) write_text_field(out, "revision-description", f.value);
  }
}

// The fields that this reader does not know, as they stand: "key: value".
void write_other_fields(Writer& out, Kind kind, const CompanionFields& fields) {
  // An unknown key that repeats gets a line for each of its values, where it stands in the record;
  // nothing is gathered as in the JSON export.
  for (const CompanionField& f : fields.list) {
    if (is_known(kind, f.key)) continue;
    std::string label(f.key);
    write_text_field(out, label.c_str(), f.value);
  }
}

// The module record of an object record that is its module's identity.
const CompanionRecord* module_of_identity(const Companion& companion, const CompanionRecord& record,
                                          const CompanionFields& fields) {
  const std::string* kind = fields.first(kKeyKind);
  if (kind == nullptr || *kind != kKindModuleIdentity) return nullptr;
  // The record holds its module name escaped, while find() compares names as they are, so the
  // escapes come off first. A module record is looked up with its own name as both module and
  // name.
  std::string module = companion_word(record.module);
  return companion.find(Kind::kModule, module, module);
}

// Adds to an identity object what its module record tells beyond it. A key that the object's
// record has too is left out, even when the two values differ, so no label is printed twice.
void write_module_fields(Writer& out, const CompanionFields& module,
                         const CompanionFields& object) {
  for (const KnownField& field : kModuleFields) {
    // What the object's own record gives is written with it; the line is
    // the module header's, not the object's.
    if (field.key == kKeyIdentity || field.key == kKeyLine || object.first(field.key) != nullptr)
      continue;
    if (const std::string* value = module.first(field.key))
      write_text_field(out, field.label, *value);
  }
  write_revisions(out, module);
}

// JSON.

void json_key(std::string& json, bool& first, const char* key) {
  // `first` is carried from call to call within one JSON object and cleared by the first key, so a
  // comma goes before every key but that one. The key is not escaped: callers pass fixed labels
  // only.
  json += first ? "\"" : ", \"";
  first = false;
  json += key;
  json += "\": ";
}

// A named number "up 1" becomes an object with the name "up" and the number 1, and an index value
// an object with its name and whether it is implied. Other values become plain strings. The order
// of the values is kept.
void append_json_list(const KnownField& field, const std::vector<const std::string*>& values,
                      std::string& json) {
  json += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += ", ";
    std::string_view value = *values[i];
    if (field.shape == Shape::kNamedNumbers) {
      std::string_view label, number;
      split_named_number(value, label, number);
      json += "{\"name\": ";
      append_json_string(label, json);
      json += ", \"number\": ";
      append_json_number(number, json);
      json += '}';
    } else if (field.shape == Shape::kIndex) {
      std::string_view name;
      bool implied = is_implied(value, name);
      json += "{\"name\": ";
      append_json_string(name, json);
      json += implied ? ", \"implied\": true}" : ", \"implied\": false}";
    } else {
      append_json_string(value, json);
    }
  }
  json += ']';
}

// The JSON counterpart of write_fields, with the same choice of values. `first` comes from the
// caller, so several tables can be written into one object one after the other with the commas
// right between them.
template <size_t N>
void append_json_fields(const KnownField (&known)[N], const CompanionFields& fields,
                        std::string& json, bool& first) {
  for (const KnownField& field : known) {
    const std::string* value = fields.first(field.key);
    if (value == nullptr) continue;
    json_key(json, first, field.label);
    if (field.shape == Shape::kText)
      append_json_string(*value, json);
    else if (field.shape == Shape::kNumber)
      append_json_number(*value, json);
    else
      append_json_list(field, fields.all(field.key), json);
  }
}

// Pairs dates and descriptions in one pass. The fields date A, description x, date B give
// [{"date": "A", "description": "x"}, {"date": "B"}]. A record without a date gets no "revisions"
// key at all.
void append_json_revisions(const CompanionFields& fields, std::string& json, bool& first) {
  bool any = false;
  for (const CompanionField& f : fields.list) {
    if (f.key == kKeyRevision) {
      if (!any) {
        json_key(json, first, "revisions");
        json += '[';
      }
      // An object stays open after its date, as a description may still follow. It is closed by
      // the next date, or after the loop for the last one.
      json += any ? "}, {\"date\": " : "{\"date\": ";
      any = true;
      append_json_string(f.value, json);
    } else if (f.key == kKeyRevisionDescription && any) {
      json += ", \"description\": ";
      append_json_string(f.value, json);
    }
  }
  if (any) json += "}]";
}

// "other": {"key": ["value", ...], ...} for the keys this reader does not
// know, each with its values in order.
void append_json_other(Kind kind, const CompanionFields& fields, std::string& json, bool& first) {
  std::vector<std::string_view> keys;
  // Collects each unknown key once, in the order of first appearance, so that the object written
  // below repeats no key. The views point into `fields`, which outlives them.
  for (const CompanionField& f : fields.list)
    if (!is_known(kind, f.key) && std::find(keys.begin(), keys.end(), f.key) == keys.end())
      keys.push_back(f.key);
  if (keys.empty()) return;
  json_key(json, first, "other");
  json += '{';
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) json += ", ";
    append_json_string(keys[k], json);
    json += ": [";
    bool first_value = true;
    for (const CompanionField& f : fields.list) {
      if (f.key != keys[k]) continue;
      if (!first_value) json += ", ";
      first_value = false;
      append_json_string(f.value, json);
    }
    json += ']';
  }
  json += '}';
}

void append_json_module(const CompanionFields& module, std::string& json, bool& first) {
  json_key(json, first, "module-info");
  json += '{';
  // The nested object needs a comma state of its own: the caller's `first` was already cleared by
  // the "module-info" key and would put a comma right after the brace.
  bool inner = true;
  append_json_fields(kModuleFields, module, json, inner);
  append_json_revisions(module, json, inner);
  append_json_other(Kind::kModule, module, json, inner);
  json += '}';
}

// describe of a record that is no row: a type, or a module.
void describe_record(const Companion& companion, const CompanionRecord& record, Writer& out) {
  CompanionFields fields = companion.fields(record);
  if (record.kind == Kind::kModule) {
    write_text_field(out, "module", companion_word(record.name));
    write_fields(out, kModuleFields, fields);
    write_revisions(out, fields);
    write_other_fields(out, Kind::kModule, fields);
    return;
  }
  write_text_field(out, "name", companion_word(record.name));
  write_text_field(out, "module", companion_word(record.module));
  write_fields(out, kHeadFields, fields);
  write_fields(out, kTailFields, fields);
  write_other_fields(out, record.kind, fields);
}

}  // namespace

const Companion* companion_of(const ObjectTree& tree) {
  return tree.companion != nullptr ? tree.companion->get() : nullptr;
}

// For callers that go through every record: the whole file is checked before the first one is
// used, so a fault shows before output is made from it.
const Companion* whole_companion_of(const ObjectTree& tree) {
  return tree.companion != nullptr ? tree.companion->get_whole() : nullptr;
}

// `row` must be a valid position in the database's objects. A row whose uid has no module name
// given yields nullptr, since an object record is found by module and name together.
const CompanionRecord* record_of_row(const ObjectTree& tree, const Companion& companion, int row) {
  const ObjectRecord& o = tree.db->objects[row];
  std::string_view module = tree.modules.given(o.uid);
  if (module.empty()) return nullptr;
  return companion.find(Kind::kObject, module, o.name);
}

// Tries the nearest match first: the record of `module` itself, then that of the first row of this
// name that has one, and last the first record of the name in the file, of whatever module.
const CompanionRecord* object_named(const ObjectTree& tree, const Companion& companion,
                                    std::string_view name, std::string_view module) {
  if (const CompanionRecord* own = companion.find(Kind::kObject, module, name)) return own;
  for (int row : tree.names.rows(name))
    if (const CompanionRecord* record = record_of_row(tree, companion, row)) return record;
  std::vector<const CompanionRecord*> any = companion.named(Kind::kObject, name);
  return any.empty() ? nullptr : any[0];
}

// On true, `companion` and the record are set and the fields read. On false the record is nullptr,
// but `companion` may still be set, when it merely holds nothing for this row.
bool definition_of_row(const ObjectTree& tree, int row, const Companion*& companion,
                       Definition& definition) {
  companion = companion_of(tree);
  definition.record = companion != nullptr ? record_of_row(tree, *companion, row) : nullptr;
  if (definition.record == nullptr) return false;
  definition.fields = companion->fields(*definition.record);
  // Reading the fields is what checks this record, so failure() can only be asked after fields(),
  // not before.
  if (companion->failure().empty()) return true;
  // A fault in the record: the companion is left aside, with its warning.
  companion = companion_of(tree);
  // The record belongs to the companion just left aside, so callers must not be handed it.
  definition.record = nullptr;
  return false;
}

// `database_enums` comes back true when the record has no enum field; a record with only bits
// leaves it true as well.
void write_definition_head(const Definition& definition, Writer& out, bool& database_enums) {
  write_fields(out, kHeadFields, definition.fields);
  database_enums = definition.fields.first(kKeyEnum) == nullptr;
}

// Needs a definition for which definition_of_row returned true, as the record is used without a
// test. The module's fields go between the object's own long fields and its unknown ones.
void write_definition_tail(const Companion& companion, const Definition& definition, Writer& out) {
  const CompanionFields& fields = definition.fields;
  write_fields(out, kTailFields, fields);
  if (const CompanionRecord* module = module_of_identity(companion, *definition.record, fields))
    write_module_fields(out, companion.fields(*module), fields);
  write_other_fields(out, definition.record->kind, fields);
}

bool describe_type_or_module(const Companion& companion, std::string_view text, bool& first,
                             Writer& out) {
  std::vector<const CompanionRecord*> found;
  std::string_view module = module_part(text);
  // Steps over the module and the two characters that part it from the name; without a module the
  // whole text is the name.
  std::string_view name = module.empty() ? text : text.substr(module.size() + 2);
  for (const CompanionRecord* type : companion.named(Kind::kType, name))
    if (module.empty() || companion_word(type->module) == module) found.push_back(type);
  // A module is looked for only when the text names none. A type and a module of the same name are
  // both described, the types first.
  if (module.empty())
    if (const CompanionRecord* record = companion.find(Kind::kModule, name, name))
      found.push_back(record);
  for (const CompanionRecord* record : found) {
    // The blank line goes between descriptions. `first` is the caller's, so it also parts these
    // from what was written before the call.
    if (!first) out.put('\n');
    first = false;
    describe_record(companion, *record, out);
  }
  return !found.empty();
}

// Writes a line for each object or type of the name that has enums or bits, the objects first.
// False means that nothing was written.
bool write_companion_enums(const ObjectTree& tree, const Companion& companion,
                           std::string_view text, Writer& out) {
  std::string_view module = module_part(text);
  std::string_view name = module.empty() ? text : text.substr(module.size() + 2);
  std::vector<const CompanionRecord*> records;
  for (int row : tree.names.rows(name)) {
    if (!module.empty() && tree.modules.given(tree.db->objects[row].uid) != module) continue;
    if (const CompanionRecord* record = record_of_row(tree, companion, row))
      records.push_back(record);
  }
  for (const CompanionRecord* type : companion.named(Kind::kType, name))
    if (module.empty() || companion_word(type->module) == module) records.push_back(type);
  bool any = false;
  for (const CompanionRecord* record : records) {
    // Kept in a local because all() returns pointers into the list; they must stay valid until the
    // line is written.
    CompanionFields fields = companion.fields(*record);
    std::vector<const std::string*> values = fields.all(kKeyEnum);
    // Bits are shown only when the record has no enums; a record with neither gives no line.
    if (values.empty()) values = fields.all(kKeyBits);
    if (values.empty()) continue;
    any = true;
    // The line starts with the text as it was asked for, module included if given, so several
    // matching records give lines that start alike.
    write_escaped(out, text);
    for (const std::string* value : values) {
      std::string_view label, number;
      split_named_number(*value, label, number);
      out.put(' ');
      write_escaped(out, label);
      out.put('(');
      write_escaped(out, number);
      out.put(')');
    }
    out.put('\n');
  }
  return any;
}

// Starts with a comma, so it has to follow another member of a JSON object that is still open. The
// definition must have a record, as for write_definition_tail.
void append_definition_json(const Companion& companion, const Definition& definition,
                            std::string& json) {
  const CompanionFields& fields = definition.fields;
  json += ", \"definition\": {";
  bool first = true;
  append_json_fields(kHeadFields, fields, json, first);
  append_json_fields(kTailFields, fields, json, first);
  // The module's fields go into an object of their own, so unlike in describe none has to be
  // dropped for sharing a key with the identity object.
  if (const CompanionRecord* module = module_of_identity(companion, *definition.record, fields))
    append_json_module(companion.fields(*module), json, first);
  append_json_other(definition.record->kind, fields, json, first);
  json += '}';
}

}  // namespace telvane::show
