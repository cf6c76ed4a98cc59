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

TEST(ErrorCount, SaturatesInsteadOfOverflowing) {
  RunContext run;
  run.error_count = 2147483647;
  report(run, DiagnosticKind::ERROR, "%s", "");
  EXPECT_EQ(run.error_count, 2147483647);
}

}  // namespace
}  // namespace telvane
