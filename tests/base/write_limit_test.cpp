// A file size limit that strikes the sorted files and the tree index. In a
// whole run a limit always meets str first (tre holds the bytes of the str
// it was sorted from, trx is smaller than tre), so these passes are driven
// here one by one and the limit is set just before the pass under test.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "enums/enumerations.h"
#include "normalise/passes.h"
#include "objects/parse_objects.h"
#include "support/test_support.h"
#include "tables/type_table.h"
#include "tree/tree.h"

namespace telvane {
namespace {

using testing::ScratchDir;

// While it lives, fatal() unwinds to the test instead of ending the process,
// SIGXFSZ is ignored (a write past the limit fails instead of killing the
// process) and files may not grow past zero bytes.
class NoFileGrowth {
 public:
  NoFileGrowth() {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit none{0, old_limit_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  UnwindOnFatal unwind_;
  rlimit old_limit_{};
  void (*old_handler_)(int) = SIG_DFL;
};

// Sends standard error to a pipe while it lives; text() collects what was
// written (a few lines, well within what a pipe holds).
class StderrToPipe {
 public:
  StderrToPipe() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    if (::pipe(fds_) != 0 || ::dup2(fds_[1], 2) < 0) ADD_FAILURE() << "cannot redirect stderr";
  }
  ~StderrToPipe() {
    restore();
    ::close(fds_[0]);
  }
  std::string text() {
    restore();
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
      result.append(buffer, static_cast<size_t>(n));
    return result;
  }

 private:
  // Puts standard error back; the pipe then has no writer left, so reading
  // it ends.
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(fds_[1]);
    saved_ = -1;
  }

  int saved_ = -1;
  int fds_[2] = {-1, -1};
};

using Pass = std::function<void(RunContext&)>;

// The passes of a run in their order, as the run sequence calls them.
std::vector<Pass> passes(const std::string& input) {
  auto w = [](RunContext& run, WorkFile f) { return run.work[f]; };
  return {
      [=](RunContext& r) { normalise::strip_major_comments(r, input, w(r, WorkFile::fm1)); },
      [=](RunContext& r) {
        normalise::blank_quoted_text(r, w(r, WorkFile::fm1), w(r, WorkFile::fm2));
      },
      [=](RunContext& r) {
        normalise::strip_inline_comments(r, w(r, WorkFile::fm2), w(r, WorkFile::fm3));
      },
      [=](RunContext& r) {
        normalise::extract_module_bodies(r, w(r, WorkFile::fm3), w(r, WorkFile::fm4));
      },
      [=](RunContext& r) { normalise::space_tokens(r, w(r, WorkFile::fm4), w(r, WorkFile::fm5)); },
      [=](RunContext& r) { tables::scan_entry_types(r, w(r, WorkFile::fm5)); },
      [=](RunContext& r) { objects::parse_objects(r, w(r, WorkFile::fm5), w(r, WorkFile::str)); },
      [=](RunContext& r) { tree::sort_work_file(r, w(r, WorkFile::str), w(r, WorkFile::tre)); },
      [=](RunContext& r) { tree::reduce_tree(r, w(r, WorkFile::tre), w(r, WorkFile::str)); },
      [=](RunContext& r) { tree::sort_work_file(r, w(r, WorkFile::str), w(r, WorkFile::tre)); },
      [=](RunContext& r) { tree::write_tree_index(r, w(r, WorkFile::tre)); },
      [=](RunContext& r) { enums::extract_enumerations(r, w(r, WorkFile::fm5)); },
  };
}

struct LimitCase {
  const char* name;
  int pass;  // index into passes()
  WorkFile fails;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class FileSizeLimitInPass : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimitInPass, EndsWithCannotWriteStatus1) {
  const LimitCase& c = GetParam();
  ScratchDir dir;
  std::string input = dir.write("in.mib",
                                "X-MIB DEFINITIONS ::= BEGIN\n"
                                "x OBJECT IDENTIFIER ::= { enterprises 1 }\n"
                                "y OBJECT IDENTIFIER ::= { x 2 }\n"
                                "END\n");
  RunContext run = testing::make_run(dir);
  std::vector<Pass> all = passes(input);
  for (int i = 0; i < c.pass; ++i)
    all[i](run);

  int status = 0;
  std::string err;
  {
    // Standard error goes to a pipe: a file would fall under the limit too.
    StderrToPipe capture;
    NoFileGrowth limit;
    try {
      all[c.pass](run);
    } catch (const FatalExit& e) {
      status = e.status;
    }
    err = capture.text();
  }
  EXPECT_EQ(1, status);
  EXPECT_EQ("!? - Cannot write '" + run.work[c.fails] + "' - Exiting.\n", err);
}

INSTANTIATE_TEST_SUITE_P(SortsAndIndex, FileSizeLimitInPass,
                         ::testing::Values(LimitCase{"FirstSort", 7, WorkFile::tre},
                                           LimitCase{"Reduction", 8, WorkFile::str},
                                           LimitCase{"SecondSort", 9, WorkFile::tre},
                                           LimitCase{"TreeIndex", 10, WorkFile::trx}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace telvane
