// The tree index: the positions of the rows of the sorted object table at
// which the object number changes, for the C include's MIB_tree_index_ref.
#include <string>
#include <string_view>

#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/format.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "tree/tree.h"

namespace telvane::tree {

namespace {

// Index entries written on one line of trx.
constexpr int kEntriesPerLine = 7;

// One index entry: the position of the row at which the number changes.
constexpr RowFormat kIndexEntry{"%6ld, "};

}  // namespace

// Reads the first word and the number of each row; the rest of the row is
// skipped. Blank lines before a row are skipped with the white space, so
// they take no position. A run of number 0 at the start gets no entry,
// because the previous number starts at 0.
void write_tree_index(RunContext& run, const std::string& tre_path) {
  Reader in;
  open_or_exit(in, tre_path, failures::kWorkFileInput);
  in.skip_line_count();
  const std::string& trx_path = run.work[WorkFile::trx];
  Writer out;
  create_or_exit(out, trx_path, failures::kWorkFileOutput);

  int previous = 0;
  // Kept across rows: a row whose number cannot be read keeps the last
  // number read, which never starts a new entry.
  int number = 0;
  int on_line = 0;
  long position = 0;
  std::string_view first_word;  // looked at where it lies, never kept
  while (in.read_word(first_word)) {
    in.read_int(number);
    if (number != previous) {
      out.print(kIndexEntry, position);
      previous = number;
      if (++on_line == kEntriesPerLine) {
        out.put('\n');
        out.flush();
        on_line = 0;
      }
    }
    if (!in.skip_past('\n')) break;
    ++position;
  }
  out.close();
}

}  // namespace telvane::tree
