// The tree index, and the tree stage as a whole on the FOO-MIB example.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_context.h"
#include "support/test_support.h"
#include "tree/tree.h"

namespace telvane {
namespace {

using testing::read_file;
using testing::ScratchDir;

// Row lines with the given numbers; the index reads only "{" and the number.
std::string rows_numbered(const std::vector<int>& numbers) {
  std::string rows;
  // Rows keep the order of `numbers`, and the numbers are not padded, so the caller must pass them
  // in the order the index should meet them; sorted as text, 10 would come before 2.
  for (int n : numbers)
    rows += "{ " + std::to_string(n) + " , \"x\" , 0 ,  0 ,  0 , 5 , 3 , \"p\" },\n";
  return rows;
}

std::string index_of(const std::string& rows) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string tre = dir.write("TLVwork.tre", rows);
  // The index goes to the run's own trx work file, not to a path passed in, so the result is read
  // back from there.
  tree::write_tree_index(run, tre);
  return read_file(run.work[WorkFile::trx]);
}

struct IndexCase {
  // Becomes the test's name suffix, so it must be unique in the suite and hold only letters and
  // digits.
  const char* label;
  std::string rows;
  std::string expected;
};

class TreeIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(TreeIndex, WritesThePositionsWhereTheNumberChanges) {
  EXPECT_EQ(index_of(GetParam().rows), GetParam().expected);
}

// The ones take positions 0 to 999, so the 2 stands at 1000 and tests an entry wider than one
// digit.
std::string thousand_ones_then_two() {
  return rows_numbered(std::vector<int>(1000, 1)) + rows_numbered({2});
}

// Positions count from 0 and the number before the first row counts as 0, so leading zeros give no
// entry: 0, 0, 1, 1, 1, 3, 7, 7 changes at 2, 5 and 6. An entry is right-aligned to six characters
// and followed by a comma and a space; the seventh also ends the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeIndex,
    ::testing::Values(
        IndexCase{"Empty", "", ""}, IndexCase{"OnlyZeros", rows_numbered({0, 0, 0}), ""},
        IndexCase{"Runs", rows_numbered({0, 0, 1, 1, 1, 3, 7, 7}), "     2,      5,      6, "},
        IndexCase{"SevenFillALine", rows_numbered({1, 2, 3, 4, 5, 6, 7}),
                  "     0,      1,      2,      3,      4,      5,      6, \n"},
        IndexCase{"EighthOnASecondLine", rows_numbered({1, 2, 3, 4, 5, 6, 7, 8}),
                  "     0,      1,      2,      3,      4,      5,      6, \n     7, "},
        IndexCase{"BlankLinesTakeNoPosition", "\n\n" + rows_numbered({1, 2}), "     0,      1, "},
        IndexCase{"FourDigitPosition", thousand_ones_then_two(), "     0,   1000, "},
        IndexCase{"LastRowWithoutLineEnd", "{ 1 , a }\n{ 2 , b }", "     0,      1, "}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.label; });

// The object lines of the FOO-MIB example in the order the object parser
// writes them: the eight root lines, then foo and fooStatus.
const char* const kFooMibObjectLines =
    "/            5  3   internet 1  0 0\n"
    "directory    5  3   /        1  0 0\n"
    "mgmt         5  3   /        2  0 0\n"
    "experimental 5  3   /        3  0 0\n"
    "private      5  3   /        4  0 0\n"
    "enterprises  5  3   private  1  0 0\n"
    "nmenv        5  3   /        98 0 0\n"
    "nmAgentTable 48 3   /        99 0 0\n"
    "foo                    5   3 enterprises           99   1   0\n"
    "fooStatus              2   1 foo                    1   1   1\n";

// The names of the rows, in row order.
std::vector<std::string> row_names(const std::string& rows) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = rows.find(" , \"", at)) != std::string::npos) {
    size_t end = rows.find('"', at + 4);
    // The separator is four characters long. In `{ 1 , "x"` it starts at 3, the name at 7 and the
    // closing quote is at 8, which leaves a length of 1.
    names.push_back(rows.substr(at + 4, end - at - 4));
    // Skipping to the line end keeps a later quoted field of the same row from being taken for a
    // name.
    at = rows.find('\n', end);
  }
  return names;
}

TEST(TreeStage, FooMibRowsComeOutByNumberWithIndexEntriesAtTheChanges) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  const std::string& str = run.work[WorkFile::str];
  const std::string& tre = run.work[WorkFile::tre];
  testing::write_file(str, kFooMibObjectLines);
  // The two work files swap roles: the reduction reads the sorted tre and overwrites str, which is
  // sorted into tre again because the index needs equal numbers side by side.
  tree::sort_work_file(run, str, tre);
  tree::reduce_tree(run, tre, str);
  tree::sort_work_file(run, str, tre);
  tree::write_tree_index(run, tre);

  std::string rows = read_file(tre);
  EXPECT_EQ(row_names(rows),
            (std::vector<std::string>{"/", "directory", "enterprises", "fooStatus", "mgmt",
                                      "experimental", "private", "nmenv", "foo", "nmAgentTable"}));
  // Four rows share the first number, so the next change is at 4; foo and nmAgentTable share 99,
  // so 8 is the last entry although there are ten rows.
  EXPECT_EQ(read_file(run.work[WorkFile::trx]), "     0,      4,      5,      6,      7,      8, ");
  EXPECT_EQ(run.error_count, 0);
}

}  // namespace
}  // namespace telvane
