// End-to-end checks that do not fit the case table: runs at the same time,
// the private work directory itself, error counts past 255, and the
// harness's own time limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

TEST(SharedTmp, ConcurrentRunsKeepTheirWorkFilesApart) {
  Sandbox box;
  // What a run with the old fixed names would have left in TMP: no run may
  // touch it.
  write_file(box.tmp() + "/TLVwork.fm1", "left by someone else\n");
  constexpr int kRuns = 4;
  std::vector<Process> running;
  for (int i = 0; i < kRuns; ++i) {
    std::string dir = "run" + std::to_string(i);
    box.make_dir(dir);
    box.write(dir + "/in.mib", module_text("M" + std::to_string(i) + "-MIB"));
    Invocation invocation;
    invocation.cwd = box.path(dir);
    // Every other run keeps its work files; the rest clean up while the
    // others are still working.
    invocation.args = i % 2 == 0 ? std::vector<std::string>{"-check", "-d", "in.mib"}
                                 : std::vector<std::string>{"-check", "in.mib"};
    running.push_back(box.start(invocation));
  }
  std::vector<std::string> kept;
  for (int i = 0; i < kRuns; ++i) {
    RunResult result = running[i].wait();
    SCOPED_TRACE("run " + std::to_string(i) + " " + result.describe() + "\n" + result.err);
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(kVornWarning));
    std::string dir = reported_work_dir(result.err);
    if (i % 2 != 0) {
      EXPECT_EQ("", dir);
      continue;
    }
    ASSERT_NE("", dir);
    EXPECT_EQ(box.tmp(), std::filesystem::path(dir).parent_path().string());
    std::string name = "M" + std::to_string(i) + "-MIB";
    // The first pass keeps a header-only module line for line and adds one
    // empty line at the end.
    EXPECT_EQ(module_text(name) + "\n", read_file(dir + "/TLVwork.fm1").value_or("<missing>"));
    kept.push_back(dir);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, find_work_dirs(box.tmp()));
  EXPECT_EQ("left by someone else\n", read_file(box.tmp() + "/TLVwork.fm1").value_or("<missing>"));
}

TEST(SharedTmp, WorkDirectoryIsPrivateToItsOwner) {
  Sandbox box;
  box.write("in.mib", module_text("P-MIB"));
  RunResult result = box.run(with_args({"-check", "-d", "in.mib"}));
  ASSERT_EQ(1, result.status) << result.err;
  std::vector<std::string> dirs = find_work_dirs(box.tmp());
  ASSERT_EQ(1u, dirs.size());
  EXPECT_EQ(dirs[0], reported_work_dir(result.err));
  struct stat info;
  ASSERT_EQ(0, ::stat(dirs[0].c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
}

// 255 stray closing braces and the missing VORN-MIB make 256 errors; an exit
// status taken modulo 256 would report success.
TEST(ExitStatus, MoreThan255ErrorsStillFail) {
  Sandbox box;
  constexpr int kStrayBraces = 255;
  std::string input = "X-MIB DEFINITIONS ::= BEGIN\n";
  std::string expected = banner();
  for (int line = 2; line < 2 + kStrayBraces; ++line) {
    input += "}\n";
    expected += "!? - NOTE: Unmatched '}' bracket (Near line: " + std::to_string(line) + ")\n";
  }
  input += "END\n";
  expected += kVornWarning;
  expected += "Telvane: 256 error(s).\n";
  box.write("braces.mib", input);
  RunResult result = box.run(with_args({"-check", "braces.mib"}));
  EXPECT_EQ(255, result.status);
  EXPECT_EQ(expected, result.err);
}

// The harness must end a run that never finishes instead of hanging the
// suite: the prompt waits for a line that never comes.
TEST(Harness, KillsARunThatHangs) {
  Sandbox box;
  Invocation invocation;
  invocation.keep_stdin_open = true;
  invocation.timeout = std::chrono::seconds(3);
  RunResult result = box.run(invocation);
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(-1, result.status);
  EXPECT_EQ(
      "Enter the name of input ASN.1 file, CR for default.\n"
      "ENTER - ASN.1 FILE (CR=ASN.1)> ",
      result.out);
}

}  // namespace
}  // namespace telvane::e2e
