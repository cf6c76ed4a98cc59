// The declaration record of the object parser and the fallback type of an
// object whose syntax names no known type.
#include "objects/object_decl.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/run_context.h"

namespace telvane::objects {

namespace {

constexpr const char* kTableSuffixes[] = {"TABLE", "Table", "table", "TAB", "Tab"};
constexpr const char* kEntrySuffixes[] = {"ENTRY", "entry", "Entry"};

// Whether `text` ends with `suffix`, case included.
bool ends_with(const char* text, const char* suffix) {
  size_t text_size = std::strlen(text);
  size_t suffix_size = std::strlen(suffix);
  return text_size >= suffix_size && std::strcmp(text + text_size - suffix_size, suffix) == 0;
}

template <size_t N>
bool ends_with_any(const char* text, const char* const (&suffixes)[N]) {
  for (const char* suffix : suffixes)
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
}

bool is_clear(const ObjectDecl& decl) {
  return decl.number == -1 && decl.type == UNKNOWN && decl.access == NO_ACCESS &&
         decl.parent == kUnknownName;
}

// Tables are known by their name (a lower-case "tab" does not count),
// entries by their name or their type word; anything else becomes a branch
// with a quiet note, since the VORN program can still walk through it.
std::uint8_t classify_object_type(RunContext& run, const char* name, const char* type_word) {
  if (ends_with_any(name, kTableSuffixes)) return SEQUENCE;
  if (ends_with_any(name, kEntrySuffixes) || ends_with_any(type_word, kEntrySuffixes))
    return BRANCH;
  report(run, DiagnosticKind::QUIET_WARNING, "NOTE: Unknown object type '%s': branch assumed.\n",
         type_word);
  return BRANCH;
}

}  // namespace telvane::objects
