// The interrupt handler, each case in a child process of its own: what is
// registered goes and the child ends by the signal; what is not registered,
// or does not fit, stays; an ignored signal stays ignored.
#include "base/interrupt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/run_context.h"
#include "support/test_support.h"

namespace telvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// A work directory in `dir` with all ten work files in it.
WorkPaths make_work_files(const ScratchDir& dir) {
  WorkPaths work;
  work.dir = dir.file("TLVwork.abcdef");
  fs::create_directory(work.dir);
  for (int i = 0; i < kWorkFileCount; ++i) {
    work.files[i] = work.dir + "/" + kWorkFileNames[i];
    testing::write_file(work.files[i], "work\n");
  }
  return work;
}

// What an earlier test of this process may have left registered must not
// count in the child.
void start_clean() {
  interrupt::unregister_work_files();
  interrupt::unregister_unfinished_files();
}

TEST(Interrupt, RemovesWhatIsRegisteredAndEndsBySignal) {
  ScratchDir dir;
  WorkPaths work = make_work_files(dir);
  // The database and a file written beside it, both unfinished; a third
  // registered and let go again stays.
  std::string unfinished = dir.write(".vorn.mdb.XXXXXX", "half a database");
  std::string beside = dir.write(".vorn.mdf.XXXXXX", "half a companion");
  std::string let_go = dir.write(".other.XXXXXX", "kept");
  std::string target = dir.write("vorn.mdb", "old database\n");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          start_clean();
          interrupt::install_handlers();
          interrupt::register_work_files(work);
          int slot = interrupt::register_unfinished_file(let_go);
          if (interrupt::register_unfinished_file(unfinished) < 0) _exit(2);
          if (interrupt::register_unfinished_file(beside) < 0) _exit(2);
          interrupt::unregister_unfinished_file(slot);
          std::raise(sig);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_FALSE(fs::exists(work.dir)) << "signal " << sig;
    EXPECT_FALSE(fs::exists(unfinished)) << "signal " << sig;
    EXPECT_FALSE(fs::exists(beside)) << "signal " << sig;
    EXPECT_TRUE(fs::exists(let_go)) << "signal " << sig;
    EXPECT_EQ("old database\n", testing::read_file(target));
    work = make_work_files(dir);
    dir.write(".vorn.mdb.XXXXXX", "half a database");
    dir.write(".vorn.mdf.XXXXXX", "half a companion");
  }
}

// A signal that comes while the signals are held is taken when the hold
// ends, by which time the file made under the hold is registered.
TEST(Interrupt, HeldSignalFindsTheFileRegistered) {
  ScratchDir dir;
  std::string unfinished = dir.file(".vorn.mdb.XXXXXX");
  std::string held = dir.file("held");  // made only if the signal was held
  EXPECT_EXIT(
      {
        start_clean();
        interrupt::install_handlers();
        {
          interrupt::HoldSignals hold;
          std::raise(SIGTERM);
          testing::write_file(held, "");
          testing::write_file(unfinished, "half a database");
          interrupt::register_unfinished_file(unfinished);
        }
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::exists(held));
  EXPECT_FALSE(fs::exists(unfinished));
}

// A hold inside another lets nothing through when it ends: the signal
// waits for the outer one.
TEST(Interrupt, InnerHoldKeepsTheSignalForTheOuterOne) {
  ScratchDir dir;
  std::string unfinished = dir.file(".vorn.mdb.XXXXXX");
  std::string after_inner = dir.file("after-inner");  // made only if still held
  EXPECT_EXIT(
      {
        start_clean();
        interrupt::install_handlers();
        {
          interrupt::HoldSignals outer;
          {
            interrupt::HoldSignals inner;
            std::raise(SIGINT);
          }
          testing::write_file(after_inner, "");
          testing::write_file(unfinished, "half a database");
          interrupt::register_unfinished_file(unfinished);
        }
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(fs::exists(after_inner));
  EXPECT_FALSE(fs::exists(unfinished));
}

// Work files unregistered (as under -d, or after their removal), and a path
// longer than any the system accepts, are left alone.
TEST(Interrupt, LeavesUnregisteredAndOversizedPaths) {
  ScratchDir dir;
  WorkPaths work = make_work_files(dir);
  std::string oversized = dir.path() + "/" + std::string(5000, 'x');
  EXPECT_EXIT(
      {
        start_clean();
        interrupt::install_handlers();
        interrupt::register_work_files(work);
        interrupt::unregister_work_files();
        interrupt::register_unfinished_file(oversized);
        std::raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "");
  for (const std::string& path : work.files)
    EXPECT_TRUE(fs::exists(path)) << path;
}

// A run started with SIGHUP ignored (nohup) must go on when the terminal
// hangs up.
TEST(Interrupt, IgnoredSignalStaysIgnored) {
  ScratchDir dir;
  WorkPaths work = make_work_files(dir);
  EXPECT_EXIT(
      {
        start_clean();
        std::signal(SIGHUP, SIG_IGN);
        interrupt::install_handlers();
        interrupt::register_work_files(work);
        std::raise(SIGHUP);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(work.files[0]));
}

}  // namespace
}  // namespace telvane
