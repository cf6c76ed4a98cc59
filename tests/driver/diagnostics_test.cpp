// Counting and printing rules of the diagnostic kinds, and line_of.
#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include "driver/run_context.h"
#include "driver/text_io.h"
#include "support/test_support.h"

namespace telvane {
namespace {

// One row of the table: the two options going in, then whether the text reaches standard error and
// the value error_count must hold after a single report.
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
  // The argument 7 has to come out as "msg 7", so a printed row also proves that the format is
  // applied.
  report(run, c.kind, "msg %d\n", 7);
  std::string printed = ::testing::internal::GetCapturedStderr();
  // A row that is not printed must leave standard error empty, not merely without the message.
  EXPECT_EQ(printed, c.printed ? "msg 7\n" : "");
  EXPECT_EQ(run.error_count, c.counted);
}

using K = DiagnosticKind;
// Pedantic adds one to the count of most kinds it touches: DOUBLE_ERROR goes from 1 to 2, WARNING
// from 0 to 1. It also makes QUIET_WARNING print without verbose. VERBOSE_NOTE counts under
// pedantic only where verbose prints it, and VERBOSE_REMARK and UNCOUNTED stay at 0 even when
// printed.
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

TEST(ErrorCount, SaturatesInsteadOfOverflowing) {
  RunContext run;
  // The largest 32-bit signed value; a plain increment would overflow here.
  run.error_count = 2147483647;
  report(run, DiagnosticKind::ERROR, "%s", "");
  EXPECT_EQ(run.error_count, 2147483647);
}

TEST(LineOf, CountsLineFeedsBeforeThePositionAndLeavesItUnchanged) {
  testing::ScratchDir dir;
  Reader in;
  ASSERT_TRUE(in.open(dir.write("f", "ab\ncd\n\nx")));
  EXPECT_EQ(line_of(&in), 1);
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(line_of(&in), 1);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(line_of(&in), 2);
  // Stepping back over the line feed must lower the result from 2 to 1, so the line has to follow
  // the current position and not a count that only grows.
  in.unget();
  EXPECT_EQ(line_of(&in), 1);
  EXPECT_EQ(in.get(), '\n');
  // Reading goes on with the very next character after the calls above, which shows that line_of
  // restored the position.
  EXPECT_EQ(in.get(), 'c');
  // No reader gives 0, a value outside the line numbers, which start at 1.
  EXPECT_EQ(line_of(nullptr), 0);
}

}  // namespace
}  // namespace telvane
