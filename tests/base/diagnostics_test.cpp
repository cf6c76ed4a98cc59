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
  report(run, c.kind, "msg %d\n", 7);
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

// With modules compiled ahead of the input, a note belongs to the file being
// read: the input's keep their rule and their own line numbers, those of a
// pulled-in file show only under -verbose, after its path, and never count.
struct Attributed {
  std::string printed;
  int counted;
};

Attributed report_in(int segment, bool verbose, bool pedantic, DiagnosticKind kind,
                     const char* format, long line = 0) {
  RunContext run;
  run.options.verbose = verbose;
  run.options.pedantic = pedantic;
  run.sources.segments = {{"mibs/A-MIB.txt", 1, true}, {"in.mib", 41, false}};
  run.sources.current = segment;
  ::testing::internal::CaptureStderr();
  report(run, kind, format, line);
  return {::testing::internal::GetCapturedStderr(), run.error_count};
}

TEST(ReportSegments, TheInputsNotesKeepTheirRuleAndTheirLine) {
  Attributed a = report_in(1, false, true, K::DOUBLE_ERROR, "!? - NOTE: x (Near line: %ld)\n", 52);
  EXPECT_EQ("!? - NOTE: x (Near line: 12)\n", a.printed);
  EXPECT_EQ(2, a.counted);
  a = report_in(1, false, false, K::UNCOUNTED, "!? - NOTE: q (After line: %ld)\n", 41);
  EXPECT_EQ("!? - NOTE: q (After line: 1)\n", a.printed);
  a = report_in(1, false, true, K::VERBOSE_NOTE, "NOTE: quiet %ld\n");
  EXPECT_EQ("", a.printed);
  EXPECT_EQ(0, a.counted);
  a = report_in(1, true, true, K::VERBOSE_NOTE, "NOTE: shown %ld\n", 45);
  EXPECT_EQ("NOTE: shown 45\n", a.printed);
  EXPECT_EQ(1, a.counted);
}

TEST(ReportSegments, APulledInFilesNotesShowOnlyUnderVerboseAndNeverCount) {
  Attributed a = report_in(0, false, true, K::ERROR, "!? - NOTE: x (Near line: %ld)\n", 7);
  EXPECT_EQ("", a.printed);
  EXPECT_EQ(0, a.counted);
  a = report_in(0, true, true, K::DOUBLE_ERROR, "!? - NOTE: x (Near line: %ld)\n", 7);
  EXPECT_EQ("mibs/A-MIB.txt: !? - NOTE: x (Near line: 7)\n", a.printed);
  EXPECT_EQ(0, a.counted);
  a = report_in(0, true, false, K::VERBOSE_REMARK, "NOTE: no line %ld\n");
  EXPECT_EQ("mibs/A-MIB.txt: NOTE: no line 0\n", a.printed);
}

TEST(ErrorCount, SaturatesInsteadOfOverflowing) {
  RunContext run;
  run.error_count = 2147483647;
  report(run, DiagnosticKind::ERROR, "%s", "");
  EXPECT_EQ(run.error_count, 2147483647);
}

}  // namespace
}  // namespace telvane
