// The database file writer: joins the object rows, the enumeration index
// and the enumeration values into the one-line token database that VORN reads.
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "base/database_format.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/output_file.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "output/writers.h"

namespace telvane::output {

namespace {

// What a word of a row of the C tables becomes in the database: a token as
// it is, a token without its quotes, nothing (a separator), or the check
// that the row closes where it should.
enum class RowWord { kToken, kUnquoted, kSeparator, kClose };

// The words of a row after its opening "{", and the messages of a row that
// does not open or close where it should.
struct RowLayout {
  const RowWord* words;
  int count;
  const char* bad_open;
  const char* bad_close;
};

// An object row: number, name, parent_uid, uid, flags, type, access and
// parent, each followed by a separator, the last one by the closing "},".
constexpr RowWord kObjectRowWords[] = {
    RowWord::kToken, RowWord::kSeparator, RowWord::kUnquoted, RowWord::kSeparator,
    RowWord::kToken, RowWord::kSeparator, RowWord::kToken,    RowWord::kSeparator,
    RowWord::kToken, RowWord::kSeparator, RowWord::kToken,    RowWord::kSeparator,
    RowWord::kToken, RowWord::kSeparator, RowWord::kUnquoted, RowWord::kClose};
constexpr RowLayout kObjectRow = {kObjectRowWords, std::size(kObjectRowWords),
                                  "!? - Synch(1) '%s' - Exiting.\n",
                                  "!? - Synch(2) '%s' - Exiting.\n"};

// An enumeration index row: first value, separator, count, separator,
// name, closing "},".
constexpr RowWord kIndexRowWords[] = {RowWord::kToken,     RowWord::kSeparator, RowWord::kToken,
                                      RowWord::kSeparator, RowWord::kUnquoted,  RowWord::kClose};
constexpr RowLayout kIndexRow = {kIndexRowWords, std::size(kIndexRowWords),
                                 "!? - Synch(3) '%s' - Exiting.\n",
                                 "!? - Synch(4) '%s' - Exiting.\n"};

constexpr std::string_view kRowOpen = "{";
constexpr std::string_view kRowClose = "},";

// Every database token is followed by exactly one blank, the last one too.
void put_token(Writer& out, const char* text, size_t size) {
  out.write(text, size);
  out.put(' ');
}

void put_token(Writer& out, std::string_view token) {
  put_token(out, token.data(), token.size());
}

// A quoted name token without its enclosing quotes: the first and the last
// character are dropped whatever they are. A token too short to hold both
// gives the empty text. Written in place, without a copy of the name.
void put_unquoted(Writer& out, std::string_view token) {
  if (token.size() < 2)
    put_token(out, "", 0);
  else
    put_token(out, token.data() + 1, token.size() - 2);
}

// The tag, a blank and the notice.
void write_header_line(Writer& out) {
  out.write(kDatabaseTag.data(), kDatabaseTag.size());
  out.put(' ');
  out.write(kDatabaseNotice.data(), kDatabaseNotice.size());
  out.put('\n');
}

// Opens a work file to be read; no note names a line of it, so its lines
// go uncounted.
void open_work_file(Reader& in, const std::string& path) {
  open_or_exit(in, path, failures::kWorkFileInput);
  in.skip_line_count();
}

// Each work file is read twice, for its count and then for its records,
// through one reader: the second reading starts again from the bytes that
// the buffer still holds (all of a small file) instead of opening it again.
void rewind(Reader& in) {
  in.seek(Reader::Mark{});
}

long count_line_feeds(Reader& in) {
  long count = 0;
  in.take_rest(
      [&count](const char* text, size_t size) { count += count_newlines(text, text + size); });
  rewind(in);
  return count;
}

// Writes the records of the rows of `in`, each word as its layout says,
// as the words are read. A word that the input no longer holds reads as
// empty, so a cut-off row fails its closing check. A row that does not
// open or close where it should ends the run, and the unfinished database
// goes with it, so the fields of that row already written do not matter.
void write_row_records(Writer& out, Reader& in, const RowLayout& layout) {
  std::string_view word;
  while (in.read_word(word)) {
    if (word != kRowOpen) fatal(1, layout.bad_open, in.path().c_str());
    for (int i = 0; i < layout.count; ++i) {
      in.read_word(word);
      switch (layout.words[i]) {
        case RowWord::kToken:
          put_token(out, word);
          break;
        case RowWord::kUnquoted:
          put_unquoted(out, word);
          break;
        case RowWord::kSeparator:
          break;
        case RowWord::kClose:
          if (word != kRowClose) fatal(1, layout.bad_close, in.path().c_str());
          break;
      }
    }
  }
}

// Walks the value records of the value list: each value is a quoted word
// followed by a lone ","; a comment line ("/*" and a name) is passed over
// whole, and a value at the very end of the file needs no comma. Hands
// each value to `take`. False when a value is not followed by its comma.
template <typename Take>
bool walk_value_records(Reader& in, Take&& take) {
  std::string_view word;
  while (in.read_word(word)) {
    if (word == "/*") {
      in.skip_past('\n');
      continue;
    }
    take(word);
    if (!in.read_word(word)) break;
    if (word != ",") return false;
  }
  return true;
}

// The number of value records that write_value_records writes, counted by
// the same walk, so that the count and the records always agree: a value
// whose name holds "/*" is a value like any other.
long count_value_records(Reader& in) {
  long count = 0;
  walk_value_records(in, [&count](std::string_view) { ++count; });
  rewind(in);
  return count;
}

void write_value_records(Writer& out, Reader& in) {
  if (!walk_value_records(in, [&out](std::string_view word) { put_unquoted(out, word); }))
    fatal(1, "!? - Synch(5) '%s' - Exiting.\n", in.path().c_str());
}

}  // namespace

// The database is written through what its name names (base/output_file.h):
// a file is written under a temporary name and renamed over `path` only
// when it is complete, so an existing database is either replaced whole or
// left as it was; a link is followed; a device or a FIFO is written in
// place. There is no fsync: like any compiler output the file is left to
// the kernel, which spares every run of a build a disk flush.
void write_database(RunContext& run, const std::string& path) {
  const WorkPaths& work = run.work;
  OutputFile file;
  if (!file.open(path)) fail(failures::kDatabase, path);
  Writer& out = file.out();

  write_header_line(out);
  Reader tre, enx, enm;
  open_work_file(tre, work[WorkFile::tre]);
  out.printf("%ld ", count_line_feeds(tre));
  open_work_file(enx, work[WorkFile::enx]);
  out.printf("%ld ", count_line_feeds(enx));
  open_work_file(enm, work[WorkFile::enm]);
  out.printf("%ld ", count_value_records(enm));
  write_row_records(out, tre, kObjectRow);
  write_row_records(out, enx, kIndexRow);
  write_value_records(out, enm);

  if (!file.commit()) fail(failures::kDatabase, path);
}

}  // namespace telvane::output
