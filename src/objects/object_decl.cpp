// The declaration record of the object parser and the fallback type of an
// object whose syntax names no known type.
#include "objects/object_decl.h"

#include <string>
#include <string_view>

#include "base/diagnostics.h"

namespace telvane::objects {

namespace {

constexpr std::string_view kTableSuffixes[] = {"TABLE", "Table", "table", "TAB", "Tab"};
constexpr std::string_view kEntrySuffixes[] = {"ENTRY", "entry", "Entry"};

// Whether `text` ends with `suffix`, case included.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

template <size_t N>
bool ends_with_any(std::string_view text, const std::string_view (&suffixes)[N]) {
  for (std::string_view suffix : suffixes)
    if (ends_with(text, suffix)) return true;
  return false;
}

}  // namespace

void reset_object_decl(ObjectDecl& decl) {
  decl.name = kUnknownName;
  clear_object_decl(decl);
}

void clear_object_decl(ObjectDecl& decl) {
  decl.number = -1;
  decl.type = UNKNOWN;
  decl.access = NO_ACCESS;
  decl.parent = kUnknownName;
  decl.refines = false;
}

bool is_clear(const ObjectDecl& decl) {
  return decl.number == -1 && decl.type == UNKNOWN && decl.access == NO_ACCESS &&
         decl.parent == kUnknownName;
}

// Tables are known by their name (a lower-case "tab" does not count),
// entries by their name or their type word; anything else becomes a branch
// with a quiet note, since the VORN program can still walk through it.
std::uint8_t classify_object_type(RunContext& run, std::string_view name,
                                  std::string_view type_word, const NotePlace& at) {
  if (ends_with_any(name, kTableSuffixes)) return SEQUENCE;
  if (ends_with_any(name, kEntrySuffixes) || ends_with_any(type_word, kEntrySuffixes))
    return BRANCH;
  report(run, DiagnosticKind::QUIET_WARNING, at,
         "NOTE: Unknown object type '%s': branch assumed.\n", std::string(type_word).c_str());
  return BRANCH;
}

}  // namespace telvane::objects
