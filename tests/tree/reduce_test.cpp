// The tree reduction: row forms, duplicate handling, notes and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "support/test_support.h"
#include "tree/tree.h"

namespace telvane {
namespace {

using testing::read_file;
using testing::ScratchDir;

// `text` left-aligned in `width` columns (never cut).
std::string pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The name and parent columns of a row, quoted and padded.
std::string desc(const std::string& name) {
  // The 40 columns include the two quotes, so a name of 38 characters fills the field and a longer
  // one pushes the rest of the row to the right.
  return pad("\"" + name + "\"", 40);
}
std::string parent(const std::string& name) {
  return pad("\"" + name + "\"", 30);
}

// One expected row: `number` is the ten-column number field, `middle` the
// text between the name and the parent columns (uids, flags, type, access).
std::string row(const char* number, const std::string& name, const char* middle,
                const std::string& parent_name) {
  // The first 15 characters are "{ ", the ten-column number and " , ", so the name starts at
  // offset 15 and `middle` at offset 55 unless the name overflows its column. `middle` is passed
  // in as literal text because the width of its uid and flags fields differs between the two row
  // forms.
  return std::string("{ ") + number + " , " + desc(name) + middle + parent(parent_name) + " },\n";
}

// What one run of the reduction leaves behind: the whole output file, everything it wrote to
// stderr, and the run's error count.
struct Reduced {
  std::string rows;
  std::string notes;
  int errors;
};

// Each call works in its own scratch directory and run context, so no row, note or error count
// carries over between calls. The input must already be in sorted order, since it is written to
// the file as given.
Reduced reduce(const std::string& sorted_lines, const Options& options = Options()) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir, options);
  std::string tre = dir.write("TLVwork.tre", sorted_lines);
  std::string str = dir.file("TLVwork.str");
  ::testing::internal::CaptureStderr();
  tree::reduce_tree(run, tre, str);
  // Fetching the text also ends the capture. It has to happen before the next call, because gtest
  // allows one stderr capture at a time.
  std::string notes = ::testing::internal::GetCapturedStderr();
  return Reduced{read_file(str), notes, run.error_count};
}

// The notes on duplicates and merges are expected only under verbose, so tests that check them
// start here. The flags are positional: (true) adds pedantic, which makes a note count as an
// error, and (false, true) adds nomerge alone.
Options verbose_options(bool pedantic = false, bool nomerge = false) {
  Options o;
  o.verbose = true;
  o.pedantic = pedantic;
  o.nomerge = nomerge;
  return o;
}

// The sorted object lines of the FOO-MIB example: the eight root lines and
// the lines of foo and fooStatus.
const char* const kFooMibSorted =
    "/            5  3   internet 1  0 0\n"
    "directory    5  3   /        1  0 0\n"
    "enterprises  5  3   private  1  0 0\n"
    "experimental 5  3   /        3  0 0\n"
    "foo                    5   3 enterprises           99   1   0\n"
    "fooStatus              2   1 foo                    1   1   1\n"
    "mgmt         5  3   /        2  0 0\n"
    "nmAgentTable 48 3   /        99 0 0\n"
    "nmenv        5  3   /        98 0 0\n"
    "private      5  3   /        4  0 0\n";

// A row is narrow when a line of another name follows it, with two columns each for uid and flags.
// The last row of the file has three columns for both, which is why "private" is spaced
// differently here.
TEST(ReduceTree, FooMibGivesTenRowsAllFlagsZeroTheLastOneWide) {
  Reduced r = reduce(kFooMibSorted);
  // The fields change order on the way from line to row. The line "foo 5 3 enterprises 99 1 0"
  // holds type, access, parent, number, uid, parent_uid; its row shows number 99, name, parent_uid
  // 0, uid 1, flags 0, type 5, access 3, parent.
  EXPECT_EQ(r.rows,
            row("         1", "/", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "internet") +
                row("         1", "directory", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "/") +
                row("         1", "enterprises", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "private") +
                row("         3", "experimental", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "/") +
                row("        99", "foo", " ,   0 ,  1 ,  0 ,   5 ,   3 , ", "enterprises") +
                row("         1", "fooStatus", " ,   1 ,  1 ,  0 ,   2 ,   1 , ", "foo") +
                row("         2", "mgmt", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "/") +
                row("        99", "nmAgentTable", " ,   0 ,  0 ,  0 ,  48 ,   3 , ", "/") +
                row("        98", "nmenv", " ,   0 ,  0 ,  0 ,   5 ,   3 , ", "/") +
                row("         4", "private", " ,   0 ,   0 ,   0 ,   5 ,   3 , ", "/"));
  EXPECT_EQ(r.notes, "");
}

TEST(ReduceTree, RowColumnsOfBothForms) {
  Reduced r = reduce("a 5 3 p 7 1 1\nb 5 3 p 8 1 1\n");
  // The newline is kept in both pieces, so the sizes below count it. The narrow row is 2 + 10 + 3
  // + 40 + 31 + 30 + 4 = 120 characters; the wide one has 33 in the middle instead of 31, which
  // gives 122.
  std::string narrow = r.rows.substr(0, r.rows.find('\n') + 1);
  std::string wide = r.rows.substr(narrow.size());
  ASSERT_EQ(narrow.size(), 120u);
  ASSERT_EQ(wide.size(), 122u);
  // Columns counted from 1: uid in 65-67 and flags in 71-73 of the wide form.
  EXPECT_EQ(wide.substr(64, 3), "  1");
  EXPECT_EQ(wide.substr(70, 3), "  0");
  // The offset is 15 for the start of the row, 40 for the name and 33 for the wide middle part,
  // which makes 88.
  EXPECT_EQ(wide.substr(88, 30), parent("p"));
  EXPECT_EQ(wide.substr(118), " },\n");
}

// A uid of 120 does not fit the two columns of the narrow form. It is written whole and moves what
// follows by one column. The line for b is there so that a is not the last row, which would be
// wide.
TEST(ReduceTree, NarrowFormWithAThreeDigitUid) {
  Reduced r = reduce("a 5 3 p 7 120 0\nb 5 3 p 8 1 1\n");
  EXPECT_EQ(r.rows.substr(0, r.rows.find('\n') + 1),
            row("         7", "a", " ,   0 , 120 ,  0 ,   5 ,   3 , ", "p"));
}

TEST(ReduceTree, LongNamesAreWrittenWhole) {
  // With its quotes the name takes 41 characters, one more than the column holds, so no padding
  // follows it and the rest of the row shifts by one.
  std::string name(39, 'n');
  Reduced r = reduce(name + " 5 3 p 7 1 1\n");
  EXPECT_EQ(r.rows, "{          7 , \"" + name + "\" ,   1 ,   1 ,   0 ,   5 ,   3 , " +
                        parent("p") + " },\n");
}

// The two lines share name, parent and parent_uid, and that makes them a repeat although number,
// type, access and uid all differ. The row takes every one of those from the later line: number 9,
// type 2, access 1, uid 2.
TEST(ReduceTree, ExactRepeatKeepsTheLaterLine) {
  const char* lines = "a 5 3 p 7 1 1\na 2 1 p 9 2 1\n";
  std::string expected = row("         9", "a", " ,   1 ,   2 ,   0 ,   2 ,   1 , ", "p");
  Reduced quiet = reduce(lines);
  EXPECT_EQ(quiet.rows, expected);
  EXPECT_EQ(quiet.notes, "");
  Reduced loud = reduce(lines, verbose_options());
  EXPECT_EQ(loud.rows, expected);
  EXPECT_EQ(loud.notes, "Reducing MIB data.\nNOTE: Duplicate object name 'a' ignored.\n");
  EXPECT_EQ(loud.errors, 0);
  // The same note raises the error count once pedantic is on; without it the count stayed 0 above.
  EXPECT_EQ(reduce(lines, verbose_options(true)).errors, 1);
}

// A source definition of enterprises merges into the root line that sorts
// after it.
const char* const kLocalEnterprises =
    "enterprises            5   3 private                1   1   1\n"
    "enterprises  5  3   private  1  0 0\n";

// The source line sorts first because of its padding: where the root line already has its 5, it
// still has a space, which is the lower byte. The parent_uids differ (1 and 0), so this is a merge
// with its own note, and the surviving row has the root line's uids, 0 and 0.
TEST(ReduceTree, LocalDefinitionsMergeIntoTheLaterLine) {
  Reduced r = reduce(kLocalEnterprises, verbose_options(true));
  EXPECT_EQ(r.rows,
            row("         1", "enterprises", " ,   0 ,   0 ,   0 ,   5 ,   3 , ", "private"));
  EXPECT_EQ(r.notes, "Reducing MIB data.\nNOTE: Merging duplicate object name 'enterprises'.\n");
  EXPECT_EQ(r.errors, 1);
}

TEST(ReduceTree, NomergeKeepsBothRowsMarked) {
  // The zz line keeps the second enterprises row from being the last. That shows both forms side
  // by side: a row followed by another row of its own name is wide, and the second, followed by a
  // new name, is narrow.
  Reduced r =
      reduce(std::string(kLocalEnterprises) + "zz 5 3 p 1 1 1\n", verbose_options(false, true));
  EXPECT_EQ(r.rows,
            row("         1", "enterprises", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "private") +
                row("         1", "enterprises", " ,   0 ,  0 ,  1 ,   5 ,   3 , ", "private") +
                row("         1", "zz", " ,   1 ,   1 ,   0 ,   5 ,   3 , ", "p"));
  EXPECT_EQ(r.notes, "Reducing MIB data.\n");
}

// The flag is a mark and not a count, so it is 1 on all three rows. The row for parent r gets it
// too, although the next line has another name: the mark comes from the line before as well as the
// line after. The row for b starts again at 0.
TEST(ReduceTree, NamesOfDifferentNodesAreAllMarked) {
  Reduced r = reduce("a 5 3 p 1 1 1\na 5 3 q 1 1 1\na 5 3 r 1 1 1\nb 5 3 p 2 1 1\n");
  EXPECT_EQ(r.rows, row("         1", "a", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "p") +
                        row("         1", "a", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "q") +
                        row("         1", "a", " ,   1 ,  1 ,  1 ,   5 ,   3 , ", "r") +
                        row("         2", "b", " ,   1 ,   1 ,   0 ,   5 ,   3 , ", "p"));
}

// The second line is marked because its parent differs from the first line's. The third repeats
// the second and replaces it, bringing number 3, but must take over the mark; otherwise one of two
// rows named a would look unique.
TEST(ReduceTree, RepeatAfterAMarkedRowKeepsTheMark) {
  Reduced r = reduce("a 5 3 p 1 1 1\na 5 3 q 2 1 1\na 5 3 q 3 1 1\n");
  EXPECT_EQ(r.rows, row("         1", "a", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "p") +
                        row("         3", "a", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "q"));
}

TEST(ReduceTree, CodesAndUidsCompareByTheirLowEightBits) {
  // parent_uid 257 is 1: an exact repeat. type 258 is written as 2.
  const char* lines = "a 5 3 p 1 1 1\na 258 3 p 4 1 257\n";
  Reduced r = reduce(lines);
  EXPECT_EQ(r.rows, row("         4", "a", " ,   1 ,   1 ,   0 ,   2 ,   3 , ", "p"));

  // With -big the uids are whole: parent_uid 257 is another module's, so
  // the name stands for two nodes. The codes still keep eight bits.
  Options big;
  big.big = true;
  r = reduce(lines, big);
  // The parent_uid 257 fills its three columns, while type 258 still comes out as 2, being 258 -
  // 256.
  EXPECT_EQ(r.rows, row("         1", "a", " ,   1 ,   1 ,   1 ,   5 ,   3 , ", "p") +
                        row("         4", "a", " , 257 ,   1 ,   1 ,   2 ,   3 , ", "p"));
}

// Input without records gives an empty output file and is no failure, unlike a record that breaks
// off, which ends the run. Blank lines before a record are skipped.
TEST(ReduceTree, BlankLinesAndNoRecords) {
  EXPECT_EQ(reduce("").rows, "");
  EXPECT_EQ(reduce("\n\n\n").rows, "");
  EXPECT_EQ(reduce("\n\na 5 3 p 1 1 1\n").rows,
            row("         1", "a", " ,   1 ,   1 ,   0 ,   5 ,   3 , ", "p"));
}

// With modules compiled together (-I, -m), two lines of one name merge or
// drop one another only where their chains of parents reach one place.
// Lines are given as the object pass writes them and sorted here, as the
// sorter does; rows are shown as "name uid flags", in row order.
std::string object_line(const char* name, int number, const char* parent_name, int uid,
                        int parent_uid) {
  // The arguments are not in the order of the line, where the parent comes before the number. Type
  // and access are fixed at 5 and 3, as no case here depends on them. The widths are minimums, so
  // a number such as 27514 is written in full.
  char text[200];
  std::snprintf(text, sizeof text, "%-20s %3d %3d %-20s %3d %3d %3d\n", name, 5, 3, parent_name,
                number, uid, parent_uid);
  return text;
}

std::string sorted(std::vector<std::string> lines) {
  // The root lines have two spaces after the name where object_line() pads to 20 columns. In byte
  // order a module's own "enterprises" line therefore comes before the root line, and a merge
  // leaves the root line's row with uid 0.
  lines.push_back("/            5  3   internet 1  0 0\n");
  lines.push_back("private      5  3   /        4  0 0\n");
  lines.push_back("enterprises  5  3   private  1  0 0\n");
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines)
    text += line;
  return text;
}

// Splitting at white space makes narrow and wide rows look alike. For a row starting { 1 , "a" , 1
// , 3 , 0 the words numbered from 0 are: 3 the quoted name, 5 the parent_uid, 7 the uid and 9 the
// flags. It relies on names without spaces and on complete rows.
std::string summary(const std::string& rows) {
  std::istringstream in(rows);
  std::string line;
  std::string shown;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>()};
    if (!shown.empty()) shown += ", ";
    shown += w[3].substr(1, w[3].size() - 2) + " " + w[7] + " " + w[9];
  }
  return shown;
}

struct ReducedPlacesCase {
  const char* what;
  std::vector<std::string> lines;
  const char* with_imports;  // the rows with -I
  const char* alone;         // the rows without -I and -m
};

// In the first case both switch lines name the parent products, at the same number. Alone they
// merge and uid 3, the later line, remains. With imports their chains lead through vendA and vendB
// to different places, so both rows stay and carry the mark. The products lines have different
// parents and are marked either way.
TEST(ReduceTree, WithImportsLinesOfOneNameMergeOnlyAtOnePlace) {
  const ReducedPlacesCase cases[] = {
      {"two vendors' switch below their own roots stay apart",
       {object_line("vendA", 4881, "enterprises", 1, 0), object_line("products", 1, "vendA", 1, 1),
        object_line("switch", 1, "products", 1, 1),
        object_line("vendB", 27514, "enterprises", 3, 0), object_line("products", 1, "vendB", 3, 3),
        object_line("switch", 1, "products", 3, 3)},
       "/ 0 0, enterprises 0 0, private 0 0, products 1 1, products 3 1, switch 1 1, switch 3 1, "
       "vendA 1 0, vendB 3 0",
       "/ 0 0, enterprises 0 0, private 0 0, products 1 1, products 3 1, switch 3 0, "
       "vendA 1 0, vendB 3 0"},
      {"two modules' enterprises merge into the root line",
       {object_line("enterprises", 1, "private", 1, 1),
        object_line("enterprises", 1, "private", 3, 3)},
       "/ 0 0, enterprises 0 0, private 0 0",
       "/ 0 0, enterprises 0 0, private 0 0"},
      {"a node that two modules define at one place merges",
       {object_line("acme", 9, "enterprises", 1, 0), object_line("acmeBox", 1, "acme", 1, 1),
        object_line("acme", 9, "enterprises", 2, 0), object_line("acmeBox", 1, "acme", 2, 2)},
       "/ 0 0, acme 2 0, acmeBox 2 0, enterprises 0 0, private 0 0",
       "/ 0 0, acme 2 0, acmeBox 2 0, enterprises 0 0, private 0 0"},
      {"chains that reach no place merge as they always have",
       {object_line("lost", 1, "vendorRoot", 1, 1), object_line("lost", 1, "vendorRoot", 3, 3)},
       "/ 0 0, enterprises 0 0, lost 3 0, private 0 0",
       "/ 0 0, enterprises 0 0, lost 3 0, private 0 0"},
      {"chains that loop merge as they always have",
       {object_line("a", 1, "b", 1, 1), object_line("b", 1, "a", 1, 1),
        object_line("b", 1, "a", 3, 3), object_line("a", 1, "b", 3, 3)},
       "/ 0 0, a 3 0, b 3 0, enterprises 0 0, private 0 0",
       "/ 0 0, a 3 0, b 3 0, enterprises 0 0, private 0 0"},
      {"two modules' objects of one name below one parent at two numbers stay apart",
       {object_line("node", 7, "enterprises", 1, 0), object_line("obj", 1, "node", 2, 1),
        object_line("obj", 2, "node", 3, 1)},
       "/ 0 0, enterprises 0 0, node 1 0, obj 2 1, obj 3 1, private 0 0",
       "/ 0 0, enterprises 0 0, node 1 0, obj 3 0, private 0 0"},
      {"one module's object written again at another number is a repeat",
       {object_line("node", 7, "enterprises", 1, 0), object_line("obj", 1, "node", 1, 1),
        object_line("obj", 2, "node", 1, 1)},
       "/ 0 0, enterprises 0 0, node 1 0, obj 1 0, private 0 0",
       "/ 0 0, enterprises 0 0, node 1 0, obj 1 0, private 0 0"},
  };
  Options imports;
  // A non-empty list of import directories is the one difference between the two runs of each
  // case, which reduce the same sorted text.
  imports.import_dirs = {"mibs"};
  for (const ReducedPlacesCase& c : cases) {
    std::string lines = sorted(c.lines);
    EXPECT_EQ(c.with_imports, summary(reduce(lines, imports).rows)) << c.what;
    EXPECT_EQ(c.alone, summary(reduce(lines).rows)) << c.what;
  }
}

// The enumeration pass asks which rows the tree kept, by name and module:
// three modules' objects of one name below one parent at three numbers
// each keep a row; a fourth module's that merges into another's keeps
// none, and a name without lines has no row.
TEST(ReduceTree, WithImportsTheRowsKeptAreKnownByNameAndModule) {
  ScratchDir dir;
  Options imports;
  imports.import_dirs = {"mibs"};
  // The test keeps its own run context because reduce() discards the one it makes, and the rows to
  // be asked about are held in run.tree_rows. They are there only after reduce_tree() has run.
  RunContext run = testing::make_run(dir, imports);
  std::string tre =
      dir.write("TLVwork.tre",
                sorted({object_line("node", 7, "enterprises", 1, 0),
                        object_line("obj", 1, "node", 2, 1), object_line("obj", 2, "node", 3, 1),
                        object_line("obj", 3, "node", 4, 1), object_line("obj", 3, "node", 5, 1)}));
  tree::reduce_tree(run, tre, dir.file("TLVwork.str"));
  // The lines of uids 4 and 5 both have number 3 below node, so they stand at one place and merge.
  // The later one in sorted order, uid 5, keeps the row.
  for (int uid : {2, 3, 5})
    EXPECT_TRUE(run.tree_rows.has_row("obj", uid)) << uid;
  // No obj line has uid 1; it is merely the parent_uid of them all. Uid 4 had a line but lost its
  // row in the merge.
  for (int uid : {1, 4})
    EXPECT_FALSE(run.tree_rows.has_row("obj", uid)) << uid;
  EXPECT_TRUE(run.tree_rows.has_row("node", 1));
  EXPECT_TRUE(run.tree_rows.has_name("obj"));
  // A name has to match whole: "ob" is a prefix of a kept name and still is not found.
  EXPECT_FALSE(run.tree_rows.has_name("ob"));
  EXPECT_FALSE(run.tree_rows.has_row("other", 2));
}

class ReduceTreeDeathTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReduceTreeDeathTest, IncompleteRecordEndsTheRun) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string tre = dir.write("TLVwork.tre", GetParam());
  EXPECT_EXIT(tree::reduce_tree(run, tre, dir.file("TLVwork.str")), ::testing::ExitedWithCode(1),
              "^!\\? - File: .*/TLVwork\\.tre incomplete\\.\n$");
}

// Four ways to break a record: a second record one field short after a complete first one, a word
// in place of the access code, a word in place of the number, and a name with nothing after it.
INSTANTIATE_TEST_SUITE_P(Records, ReduceTreeDeathTest,
                         ::testing::Values("a 5 3 p 1 1 1\nb 5 3 p 1 1\n", "a 5 x p 1 1 1\n",
                                           "a 5 3 p one 1 1\n", "a\n"));

}  // namespace
}  // namespace telvane
