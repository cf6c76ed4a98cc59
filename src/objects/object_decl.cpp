// The declaration record of the object parser and the fallback type of an
// object whose syntax names no known type.
#include "objects/object_decl.h"

#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"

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

bool parse_object_number(std::string_view word, int& number) {
  const char* p = word.data();
  const char* end = p + word.size();
  bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  if (p == end || !is_digit(*p)) return false;
  // The magnitude is held just past the largest that fits, so no digit
  // string, however long, can overflow it.
  constexpr long long kTooLarge = static_cast<long long>(INT_MAX) + 2;
  long long magnitude = 0;
  for (; p != end && is_digit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kTooLarge) magnitude = kTooLarge;
  }
  long long value = negative ? -magnitude : magnitude;
  number = value < INT_MIN || value > INT_MAX ? -1 : static_cast<int>(value);
  return true;
}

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

void write_object_line(ObjectPass& pass, std::string_view name, int type, int access,
                       std::string_view parent, int number, int uid, int parent_uid) {
  pass.run.found.object_lines = true;
  if (!pass.writes_whole) {
    pass.held_lines.push_back(HeldLine{std::string(name), type, access, std::string(parent), number,
                                       uid, parent_uid, pass.run.modules.current_module});
    return;
  }
  pass.out.print(kObjectLine, name, type, access, parent, number, uid, parent_uid);
  if (!pass.run.options.searches_imports()) return;
  note_object_line(pass.standard_nodes, name, parent);
  if (pass.run.sources.pulled_in()) pass.needed_names.emplace_back(parent);
}

void report_object_line_notes(ObjectPass& pass) {
  const ObjectDecl& decl = pass.decl;
  if (decl.name == kUnknownName)
    report_at_line(pass.run, DiagnosticKind::WARNING, pass.in,
                   "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: %ld)\n");
  else if (decl.parent == kUnknownName)
    report_at_line(pass.run, DiagnosticKind::WARNING, pass.in,
                   "!? - NOTE: Unknown parent (Near line: %ld)\n");
}

void write_arc_line(ObjectPass& pass, std::string_view name, std::string_view parent, int number,
                    int uid, int parent_uid) {
  std::string key(name);
  key += '\0';
  key += parent;
  if (!pass.arcs_written.insert(std::move(key)).second) return;
  write_object_line(pass, name, BRANCH, NO_ACCESS, parent, number, uid, parent_uid);
}

}  // namespace telvane::objects
