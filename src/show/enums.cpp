// The enumerations of a name, from the database or the companion.
#include "show/enums.h"

#include "show/answer_text.h"
#include "show/definitions.h"
#include "show/targets.h"

namespace telvane::show {

namespace {

// The values of a record are the slice of db.values from first up to, not including, first +
// count; a count of 0 writes nothing after the label.
void write_enum_values(const Database& db, const IndexRecord& r, Writer& out) {
  for (int i = r.first; i < r.first + r.count; ++i) {
    out.put(' ');
    write_view(out, db.values[i]);
  }
}

}  // namespace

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

bool print_enums(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why) {
  const Database& db = *tree.db;
  if (write_enums_named(db, name, name, out)) return true;
  std::string_view module = module_part(name);
  Named named;
  // A bare name is not looked up: kFound stands in, so a failure ends in the "no enumeration"
  // message below.
  NameLookup lookup = module.empty() ? NameLookup::kFound : look_up_name(tree, name, named);
  // BITS, and the textual conventions, have no record in the database.
  const Companion* companion = companion_of(tree);
  // Only an unknown name may still be a textual convention of the companion; another lookup
  // failure is reported at once.
  if (lookup != NameLookup::kFound) {
    if (lookup == NameLookup::kUnknownName && companion != nullptr &&
        write_companion_enums(tree, *companion, name, out))
      return true;
    why = name_not_found(lookup, name);
    return false;
  }
  // The 2 skips the "::": for IF-MIB::ifType the module has 6 characters, so the bare name starts
  // at 8.
  std::string_view bare =
      module.empty() ? std::string_view(name) : std::string_view(name).substr(module.size() + 2);
  // Searched by the bare name but labelled as typed; a name without module already had this search
  // at the top.
  if (!module.empty() && write_enums_named(db, bare, name, out)) return true;
  if (companion != nullptr && write_companion_enums(tree, *companion, name, out)) return true;
  why = "no enumeration named " + quoted(name);
  return false;
}

}  // namespace telvane::show
