// The line sorter: line ends, byte order, the line limit and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "support/test_support.h"
#include "tree/tree.h"

namespace telvane {
namespace {

using testing::read_file;
using testing::ScratchDir;

struct SortCase {
  const char* label;
  std::string input;
  std::string expected;
};

class SortLines : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortLines, WritesTheTerminatedLinesInUnsignedByteOrder) {
  const SortCase& c = GetParam();
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string in = dir.write("in", c.input);
  std::string out = dir.file("out");
  ASSERT_EQ(tree::sort_lines(in, out), 0);
  EXPECT_EQ(read_file(out), c.expected);
}

const std::string kLongLine = std::string(600, 'q') + " tail";

INSTANTIATE_TEST_SUITE_P(
    Cases, SortLines,
    ::testing::Values(SortCase{"Empty", "", ""},
                      SortCase{"EmptyLineFirst", "b\na\n\nab\n", "\na\nab\nb\n"},
                      SortCase{"HighBytesAfterAscii", "a\x80\naz\nab\n", "ab\naz\na\x80\n"},
                      SortCase{"NulSplitsALine", std::string("zz\0aa\n", 6), "aa\nzz\n"},
                      SortCase{"CarriageReturnsMakeEmptyLines", "b\r\na\r\n", "\n\na\nb\n"},
                      SortCase{"LastUnterminatedLineDropped", "b\na\nlost", "a\nb\n"},
                      SortCase{"DuplicatesSurvive", "x\ny\nx\n", "x\nx\ny\n"},
                      SortCase{"PrefixesFirstAndBytesUnsigned",
                               "abc\n\xff\n\x7f\nab\n\na~\na\x80\nabc\n",
                               "\nab\nabc\nabc\na~\na\x80\n\x7f\n\xff\n"},
                      SortCase{"LongLinesKeptWhole", kLongLine + "\na\n", "a\n" + kLongLine + "\n"},
                      SortCase{"LinesThatDifferAroundTheSixteenthByte",
                               "0123456789abcdef\x80\n0123456789abcdefX\n0123456789abcdef\n"
                               "0123456789abcdee\n0123456789abcde\n01234567\n0123456789abcdef\n",
                               "01234567\n0123456789abcde\n0123456789abcdee\n0123456789abcdef\n"
                               "0123456789abcdef\n0123456789abcdefX\n0123456789abcdef\x80\n"},
                      SortCase{"HighBytesInTheKeysOfLongLines",
                               "ab\x80"
                               "defghijklmnopq\nabcdefghij\xfflmnopq\nabcdefghijklmnopq\n"
                               "abcdefghij~lmnopq\n",
                               "abcdefghijklmnopq\nabcdefghij~lmnopq\nabcdefghij\xfflmnopq\n"
                               "ab\x80"
                               "defghijklmnopq\n"},
                      SortCase{"RightAlignedNumbersSortNumerically",
                               "{          2 , \"a\" },\n"
                               "{         10 , \"a\" },\n"
                               "{          1 , \"abc\" },\n"
                               "{          1 , \"ab\" },\n",
                               "{          1 , \"ab\" },\n"
                               "{          1 , \"abc\" },\n"
                               "{          2 , \"a\" },\n"
                               "{         10 , \"a\" },\n"}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.label; });

// The lines of `input` as the sorter splits them (a line feed, a carriage
// return or a NUL ends a line; a last line without an end is dropped), in
// unsigned byte order.
std::string sorted_by_reference(const std::string& input) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : input) {
    if (c == '\n' || c == '\r' || c == '\0') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  std::sort(lines.begin(), lines.end());  // char_traits<char> compares bytes unsigned
  std::string text;
  for (const std::string& l : lines)
    text += l + "\n";
  return text;
}

// Files of rows like those after the reduction, whose keys vary only in
// the bytes of the number, and files whose keys vary in every byte: the
// rows of one number arrive in name order, in reverse or shuffled, with
// repeats, rows that differ only past their keys, short lines and lines
// that end early, and come out as a sort of the whole lines puts them.
TEST(SortLines, FilesOfEveryShapeSortByTheWholeLine) {
  std::mt19937 random(34);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> lines;
    int count = 50 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      char row[120];
      // Many rows of a number, about two of each, or mostly one.
      int numbers = round % 2 ? 20 : round % 3 ? count / 2 : 100000;
      int number = static_cast<int>(random() % numbers);
      std::string name = (round % 3 ? "genIndex" : "") + std::to_string(random() % 300) +
                         (random() % 4 ? "" : "x\x80!");
      // The number's last digit the key's last byte, or four bytes before it.
      std::snprintf(row, sizeof row,
                    round % 7 < 3 ? "{%15d , \"%s\" , %3d }," : "{ %10d , \"%s\" , %3d },", number,
                    name.c_str(), static_cast<int>(random() % 3));
      lines.push_back(round % 4 == 3 ? name + row : row);
    }
    std::sort(lines.begin(), lines.end());
    if (round % 5 == 1) std::reverse(lines.begin(), lines.end());
    if (round % 5 == 2) std::shuffle(lines.begin(), lines.end(), random);
    std::string input;
    for (const std::string& l : lines) {
      input += l;
      // Short lines and lines that end early only in some files: a file of
      // rows alone is sorted by the bytes of its numbers.
      switch (round % 5 == 4 ? random() % 40 : 3) {
        case 0:
          input += "\r\n";
          break;
        case 1:
          input += std::string("\0tail\n", 6);
          break;
        case 2:
          input += "\nshort\n" + l + "\n";
          break;
        default:
          input += "\n";
      }
    }
    ScratchDir dir;
    std::string in = dir.write("in", input);
    ASSERT_EQ(tree::sort_lines(in, dir.file("out")), 0);
    EXPECT_EQ(read_file(dir.file("out")), sorted_by_reference(input));
  }
}

TEST(SortLimit, FileOf4999LinesSorts) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string in = dir.write("in", std::string(4998, '\n') + "x\n");
  ASSERT_EQ(tree::sort_lines(in, dir.file("out")), 0);
  EXPECT_EQ(read_file(dir.file("out")), std::string(4998, '\n') + "x\n");
}

TEST(SortLimitDeathTest, FileOf5000LinesEndsTheRun) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  // Empty lines count like any other.
  std::string in = dir.write("in", std::string(4999, '\n') + "x\n");
  EXPECT_EXIT(tree::sort_lines(in, dir.file("out")), ::testing::ExitedWithCode(1),
              "^!\\? - Too many MIB definitions \\(>5000\\)\\. Exiting \\.\\.\\.\n"
              "Use -big to lift this limit\\.\n$");
}

// Without the limit (-big) a file of any number of lines sorts: 30,000
// lines given in reverse order come out in order.
TEST(SortLimit, UnlimitedSortsPastTheLimit) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string reversed;
  std::string ordered;
  for (int i = 0; i < 30000; ++i) {
    reversed += "l" + std::to_string(99999 - i) + "\n";
    ordered += "l" + std::to_string(70000 + i) + "\n";
  }
  std::string in = dir.write("in", reversed);
  ASSERT_EQ(tree::sort_lines(in, dir.file("out"), true), 0);
  EXPECT_EQ(read_file(dir.file("out")), ordered);
}

TEST(SortWorkFile, MissingInputReportsUncountedAndLeavesNoOutput) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string out = dir.write("out", "stale\n");
  ::testing::internal::CaptureStderr();
  tree::sort_work_file(run, dir.file("missing"), out);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "!? - ERROR during data sort.\n");
  EXPECT_EQ(run.error_count, 0);
  EXPECT_FALSE(path_exists(out));
}

TEST(SortWorkFile, UncreatableOutputReportsAndTheRunGoesOn) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string in = dir.write("in", "a\n");
  ::testing::internal::CaptureStderr();
  tree::sort_work_file(run, in, dir.file("no-such-dir/out"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "!? - ERROR during data sort.\n");
  EXPECT_EQ(run.error_count, 0);
}

TEST(SortWorkFile, ProgressLineOnlyUnderVerbose) {
  ScratchDir dir;
  Options verbose;
  verbose.verbose = true;
  for (bool is_verbose : {false, true}) {
    RunContext run = testing::make_run(dir, is_verbose ? verbose : Options());
    std::string in = dir.write("in", "b\na\n");
    ::testing::internal::CaptureStderr();
    tree::sort_work_file(run, in, dir.file("out"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), is_verbose ? "Sorting data.\n" : "");
    EXPECT_EQ(read_file(dir.file("out")), "a\nb\n");
  }
}

}  // namespace
}  // namespace telvane
