// The tree reduction: turns the sorted object lines into one MIB_ref row per
// object, dropping exact repeats, merging nodes that several modules define
// for themselves and marking names that still occur more than once.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/format.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/short_text.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "tree/line_places.h"
#include "tree/tree.h"

namespace telvane::tree {

namespace {

// A row followed by a row of another name.
constexpr RowFormat kNarrowRow{"{ %10d , %-40s , %3d ,% 3d ,% 3d , %3d , %3d , %-30s },\n"};
// A row followed by a separate row of the same name, and the last row.
constexpr RowFormat kWideRow{"{ %10d , %-40s , %3d , %3d , %3d , %3d , %3d , %-30s },\n"};

// One object line. The codes keep only their low eight bits, as the
// one-byte fields of the output do; so do the uids, unless -big keeps them
// whole.
struct ObjectLine {
  ShortText name;
  ShortText parent;
  int place = kNoPlace;  // where it stands in the tree, found only with -I or -m
  int number = 0;
  std::uint8_t type = 0;
  std::uint8_t access = 0;
  int uid = 0;
  int parent_uid = 0;
};

enum class LineRead { kLine, kEnd, kIncomplete };

// The next word, as the "%s" read finds it: empty at the end of input.
bool read_text(Reader& in, ShortText& text) {
  std::string_view word;
  bool found = in.read_word(word);
  text = word;
  return found;
}

bool read_byte(Reader& in, std::uint8_t& field) {
  int value;
  if (!in.read_int(value)) return false;
  field = static_cast<std::uint8_t>(value);
  return true;
}

// A module uid: its low eight bits, or (`whole`) all of it.
bool read_uid(Reader& in, int& field, bool whole) {
  if (!in.read_int(field)) return false;
  if (!whole) field &= 0xFF;
  return true;
}

// Reads the seven fields "name type access parent number uid parent_uid",
// white space (line ends included) between them. kEnd when the input ends
// before the name; kIncomplete when a later field is missing or a number
// field holds something else.
LineRead read_object_line(Reader& in, ObjectLine& r, bool whole_uids) {
  if (!read_text(in, r.name)) return LineRead::kEnd;
  bool whole = read_byte(in, r.type) && read_byte(in, r.access) && read_text(in, r.parent) &&
               in.read_int(r.number) && read_uid(in, r.uid, whole_uids) &&
               read_uid(in, r.parent_uid, whole_uids);
  return whole ? LineRead::kLine : LineRead::kIncomplete;
}

// The names are written in double quotes. With -I or -m the run keeps each
// row's name and module for the enumeration pass.
void write_row(RunContext& run, Writer& out, const RowFormat& form, const ObjectLine& r,
               int flags) {
  out.print(form, r.number, Quoted{r.name}, r.parent_uid, r.uid, flags, r.type, r.access,
            Quoted{r.parent});
  if (!run.options.searches_imports()) return;
  run.tree_rows.add(r.name, r.uid);
}

// The same node defined again under the same parent by the same module.
bool is_repeat(const ObjectLine& held, const ObjectLine& next) {
  return next.parent == held.parent && next.parent_uid == held.parent_uid;
}

// One node that two modules each define for themselves (neither imports
// the parent) with the same number, type and access.
bool is_local_twin(const ObjectLine& held, const ObjectLine& next) {
  return next.parent == held.parent && next.number == held.number && next.type == held.type &&
         next.access == held.access && held.parent_uid == held.uid && next.parent_uid == next.uid;
}

// With modules compiled together, two lines of one name stand for one node
// only where their chains of parents reach one place: two vendors' SMI
// modules each define `switch ::= { products 1 }` below their own roots,
// and those lines differ only in their uids, just as two modules' lines for
// enterprises do. Where a chain does not reach the root, nothing tells the
// places apart, and the lines count as one place as they always have.
bool at_one_place(const ObjectLine& held, const ObjectLine& next) {
  return held.place == kNoPlace || next.place == kNoPlace || held.place == next.place;
}

// A repeat drops the earlier line, which is right for one module that
// writes a node again; of two modules' lines, the earlier goes only where
// both stand at one place, so that no module's object takes the place of
// another module's object of the same name.
bool drops_repeat(const ObjectLine& held, const ObjectLine& next) {
  return is_repeat(held, next) && (held.uid == next.uid || at_one_place(held, next));
}

bool merges_twin(const RunContext& run, const ObjectLine& held, const ObjectLine& next) {
  return is_local_twin(held, next) && !run.options.nomerge && at_one_place(held, next);
}

// A note on two lines of one name, which carry no source line, goes by
// their modules: it belongs to the file of a pulled-in module when either
// line comes from one, since alone the input would not have met it.
void report_duplicate(RunContext& run, const char* format, const ObjectLine& held,
                      const ObjectLine& next) {
  const SourceMap& map = run.sources;
  NotePlace at = map.place_of_module(next.uid);
  if (!map.is_pulled_in(at.segment)) at = map.place_of_module(held.uid);
  report(run, DiagnosticKind::VERBOSE_NOTE, at, format, next.name.c_str());
}

}  // namespace

// Lines of one name arrive together (the input is sorted), so one pending
// row is enough: it is written when the next line shows whether it stays
// alone (narrow form), is replaced (repeat or merge) or is one of several
// rows of its name (wide form, flags 1). The duplicate mark carries the 1
// on to the row that follows a marked one. An input without records writes
// no row. With -I or -m the places of the lines are found first, from a
// reading of their own; without, every line's place is unknown and the
// rules are as they always were.
void reduce_tree(RunContext& run, const std::string& tre_path, const std::string& str_path) {
  progress(run, "Reducing MIB data.\n");
  Reader in;
  open_or_exit(in, tre_path, failures::kWorkFileInput);
  in.skip_line_count();
  Writer out;
  create_or_exit(out, str_path, failures::kWorkFileOutput);
  std::vector<int> places;
  if (run.options.searches_imports()) places = resolve_line_places(tre_path);
  size_t record = 0;

  // The two lines in hand change roles as the next line is read.
  ObjectLine lines[2];
  ObjectLine* pending = &lines[0];
  ObjectLine* next = &lines[1];
  bool have_pending = false;
  int duplicate_mark = 0;
  for (;;) {
    LineRead result = read_object_line(in, *next, run.options.big);
    if (result == LineRead::kEnd) break;
    if (result == LineRead::kIncomplete) fatal(1, "!? - File: %s incomplete.\n", tre_path.c_str());
    if (!places.empty()) next->place = record < places.size() ? places[record++] : kNoPlace;
    if (!have_pending) {
      have_pending = true;
      duplicate_mark = 0;
    } else if (next->name != pending->name) {
      write_row(run, out, kNarrowRow, *pending, duplicate_mark);
      duplicate_mark = 0;
    } else if (drops_repeat(*pending, *next)) {
      report_duplicate(run, "NOTE: Duplicate object name '%s' ignored.\n", *pending, *next);
    } else if (merges_twin(run, *pending, *next)) {
      report_duplicate(run, "NOTE: Merging duplicate object name '%s'.\n", *pending, *next);
    } else {
      write_row(run, out, kWideRow, *pending, 1);
      duplicate_mark = 1;
    }
    std::swap(pending, next);
  }
  if (have_pending) write_row(run, out, kWideRow, *pending, duplicate_mark);
  out.close();
}

}  // namespace telvane::tree
