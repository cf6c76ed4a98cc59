// The writers of the object lines of str.
#include "objects/object_lines.h"

#include <string>
#include <string_view>
#include <utility>

#include "base/database_format.h"
#include "base/diagnostics.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "objects/object_decl.h"
#include "objects/object_pass.h"
#include "objects/pulled_lines.h"
#include "objects/standard_nodes.h"

namespace telvane::objects {

void write_object_line(ObjectPass& pass, std::string_view name, int type, int access,
                       std::string_view parent, int number, int uid, int parent_uid) {
  // Set before the test for held lines, so a line that is only held back counts as found too.
  pass.run.found.object_lines = true;
  if (!pass.pulled.writes_whole) {
    hold_line(pass, name, type, access, parent, number, uid, parent_uid);
    return;
  }
  pass.out.print(kObjectLine, name, type, access, parent, number, uid, parent_uid);
  // Reached only by lines written whole: a held line has returned above and is not noted here.
  if (!pass.run.options.searches_imports()) return;
  note_object_line(pass.standard_nodes, name, parent);
  note_needed_parent(pass, parent);
}

// Reads the declaration in hand, so callers reset it only afterwards. At most one note is given: a
// missing name hides an unknown parent.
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
  // The NUL keeps "ab" below "c" apart from "a" below "bc".
  key += '\0';
  key += parent;
  // Number and uids are not in the key: the same name and parent with another number writes
  // nothing until handle_module_header clears the set.
  if (!pass.arcs_written.insert(std::move(key)).second) return;
  write_object_line(pass, name, BRANCH, NO_ACCESS, parent, number, uid, parent_uid);
}

}  // namespace telvane::objects
