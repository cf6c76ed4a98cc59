// Counting and printing rules of the diagnostic kinds, and the steps of a
// fatal exit.
#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "support/test_support.h"

namespace telvane {
namespace {

struct KindCase {
  DiagnosticKind kind;
  bool verbose;
  bool pedantic;
  bool printed;
  int counted;
};

class ReportKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReportKinds, PrintsAndCountsByTheKindsRule) {
  const KindCase& c = GetParam();
  RunContext run;
  run.options.verbose = c.verbose;
  run.options.pedantic = c.pedantic;
  ::testing::internal::CaptureStderr();
  report(run, c.kind, NotePlace(), "msg %d\n", 7);
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, c.printed ? "msg 7\n" : "");
  EXPECT_EQ(run.error_count, c.counted);
}

using K = DiagnosticKind;
INSTANTIATE_TEST_SUITE_P(AllKinds, ReportKinds,
                         ::testing::Values(KindCase{K::ERROR, false, false, true, 1},
                                           KindCase{K::ERROR, true, true, true, 1},
                                           KindCase{K::DOUBLE_ERROR, false, false, true, 1},
                                           KindCase{K::DOUBLE_ERROR, false, true, true, 2},
                                           KindCase{K::WARNING, false, false, true, 0},
                                           KindCase{K::WARNING, false, true, true, 1},
                                           KindCase{K::WARNING, true, false, true, 0},
                                           KindCase{K::QUIET_WARNING, false, false, false, 0},
                                           KindCase{K::QUIET_WARNING, true, false, true, 0},
                                           KindCase{K::QUIET_WARNING, false, true, true, 1},
                                           KindCase{K::VERBOSE_NOTE, false, false, false, 0},
                                           KindCase{K::VERBOSE_NOTE, false, true, false, 0},
                                           KindCase{K::VERBOSE_NOTE, true, false, true, 0},
                                           KindCase{K::VERBOSE_NOTE, true, true, true, 1},
                                           KindCase{K::VERBOSE_REMARK, false, true, false, 0},
                                           KindCase{K::VERBOSE_REMARK, true, true, true, 0},
                                           KindCase{K::UNCOUNTED, false, true, true, 0}));

// With modules compiled ahead of the input, a note belongs to the file whose
// line it names, found from the line of the work files, where the files
// stand one after the other: the input's notes keep their rule and their
// own line numbers, those of a pulled-in file show only under -verbose,
// after its path, and never count.
struct Attributed {
  std::string printed;
  int counted;
};

Attributed report_at(long line, bool verbose, bool pedantic, DiagnosticKind kind,
                     const char* format) {
  RunContext run;
  run.options.verbose = verbose;
  run.options.pedantic = pedantic;
  run.sources.segments = {
      {"mibs/A-MIB.txt", 1, true}, {"mibs/B-MIB.txt", 30, true}, {"in.mib", 41, false}};
  run.sources.input = 2;
  NotePlace at = run.sources.place_of_line(line);
  ::testing::internal::CaptureStderr();
  report(run, kind, at, format, at.line);
  return {::testing::internal::GetCapturedStderr(), run.error_count};
}

TEST(ReportSegments, TheInputsNotesKeepTheirRuleAndTheirLine) {
  Attributed a = report_at(52, false, true, K::DOUBLE_ERROR, "!? - NOTE: x (Near line: %ld)\n");
  EXPECT_EQ("!? - NOTE: x (Near line: 12)\n", a.printed);
  EXPECT_EQ(2, a.counted);
  a = report_at(41, false, false, K::UNCOUNTED, "!? - NOTE: q (After line: %ld)\n");
  EXPECT_EQ("!? - NOTE: q (After line: 1)\n", a.printed);
  a = report_at(45, false, true, K::VERBOSE_NOTE, "NOTE: quiet %ld\n");
  EXPECT_EQ("", a.printed);
  EXPECT_EQ(0, a.counted);
  a = report_at(45, true, true, K::VERBOSE_NOTE, "NOTE: shown %ld\n");
  EXPECT_EQ("NOTE: shown 5\n", a.printed);
  EXPECT_EQ(1, a.counted);
}

TEST(ReportSegments, APulledInFilesNotesShowOnlyUnderVerboseAndNeverCount) {
  Attributed a = report_at(7, false, true, K::ERROR, "!? - NOTE: x (Near line: %ld)\n");
  EXPECT_EQ("", a.printed);
  EXPECT_EQ(0, a.counted);
  a = report_at(7, true, true, K::DOUBLE_ERROR, "!? - NOTE: x (Near line: %ld)\n");
  EXPECT_EQ("mibs/A-MIB.txt: !? - NOTE: x (Near line: 7)\n", a.printed);
  EXPECT_EQ(0, a.counted);
  // The first and the last line of the second file.
  a = report_at(30, true, false, K::WARNING, "!? - NOTE: y (Near line: %ld)\n");
  EXPECT_EQ("mibs/B-MIB.txt: !? - NOTE: y (Near line: 1)\n", a.printed);
  a = report_at(40, true, false, K::WARNING, "!? - NOTE: y (Near line: %ld)\n");
  EXPECT_EQ("mibs/B-MIB.txt: !? - NOTE: y (Near line: 11)\n", a.printed);
}

// A note without a line goes by the file it is about.
TEST(ReportSegments, ANoteWithoutALineGoesByItsFile) {
  RunContext run;
  run.options.verbose = true;
  run.sources.segments = {{"mibs/A-MIB.txt", 1, true}, {"in.mib", 41, false}};
  run.sources.input = 1;
  run.sources.module_segment = {1, 0, 1};
  ::testing::internal::CaptureStderr();
  report(run, K::VERBOSE_REMARK, run.sources.place_of_module(1), "NOTE: of A\n");
  report(run, K::ERROR, run.sources.input_place(), "NOTE: of the input\n");
  report(run, K::ERROR, run.sources.place_of_segment(0), "NOTE: of A again\n");
  EXPECT_EQ("mibs/A-MIB.txt: NOTE: of A\nNOTE: of the input\nmibs/A-MIB.txt: NOTE: of A again\n",
            ::testing::internal::GetCapturedStderr());
  EXPECT_EQ(1, run.error_count);
}

// A module that uses the input's types is compiled after it: the lines
// after the input's are that file's, and its notes are a pulled-in file's.
TEST(ReportSegments, AFileAfterTheInputIsAPulledInFileToo) {
  RunContext run;
  run.options.verbose = true;
  run.sources.segments = {{"in.mib", 1, false}, {"mibs/A-MIB.txt", 20, true}};
  run.sources.input = 0;
  ::testing::internal::CaptureStderr();
  for (long line : {19L, 20L, 25L}) {
    NotePlace at = run.sources.place_of_line(line);
    report(run, K::ERROR, at, "!? - NOTE: x (Near line: %ld)\n", at.line);
  }
  report(run, K::ERROR, run.sources.input_place(), "NOTE: of the input\n");
  EXPECT_EQ(
      "!? - NOTE: x (Near line: 19)\n"
      "mibs/A-MIB.txt: !? - NOTE: x (Near line: 1)\n"
      "mibs/A-MIB.txt: !? - NOTE: x (Near line: 6)\n"
      "NOTE: of the input\n",
      ::testing::internal::GetCapturedStderr());
  EXPECT_EQ(2, run.error_count);
  EXPECT_TRUE(run.sources.followed(0));
  EXPECT_FALSE(run.sources.followed(1));
  EXPECT_EQ(20, run.sources.end_line(0));
  EXPECT_EQ(0, run.sources.end_line(1));
}

TEST(ErrorCount, SaturatesInsteadOfOverflowing) {
  RunContext run;
  run.error_count = 2147483647;
  report(run, DiagnosticKind::ERROR, NotePlace(), "%s", "");
  EXPECT_EQ(run.error_count, 2147483647);
}

}  // namespace
}  // namespace telvane
