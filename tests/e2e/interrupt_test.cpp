// Runs stopped by SIGINT, SIGTERM or SIGHUP. An interrupted run removes its
// work directory (unless -d keeps it) and its unfinished database, never
// touches an existing database, and ends by the signal it was sent. No
// outcome here depends on how fast the run or the machine is: the signal is
// sent again until the run has ended, and where the test cannot be sure
// that the signal came before the run had finished, it accepts either end
// and checks what that end must leave.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kOldDatabase = "old database, to be left as it is\n";
// How long a run may take to reach the point a test waits for, and to end
// once signalled, before the test gives up on it as hung.
constexpr std::chrono::seconds kHangLimit{60};
// How often a waiting test looks again.
constexpr std::chrono::microseconds kPollInterval{200};
// How long a signalled run is given to end before the signal is sent again.
constexpr std::chrono::milliseconds kResendAfter{100};

// ---------------------------------------------------------------------------
// Inputs.

// 80,000 object values that are all refused with a note: about 4 MB of
// input and 5 MB of notes on standard error, far more than a pipe and the
// run's own buffer hold. The test reads nothing of a run's output until the
// run has ended, so the run stops in its object pass, waiting to write, and
// cannot finish before the signal comes.
std::string noisy_input() {
  std::string body;
  for (int i = 0; i < 80000; ++i)
    body += "o" + std::to_string(i) + " OBJECT IDENTIFIER ::= { enterprises 4294967295 }\n";
  return module_text("VORN-MIB", body);
}

// One object with an enumeration of 300,000 values: 7 MB of input and a
// database of 6 MB, so that writing the database is a good part of the run.
// The module is VORN-MIB, so a run that completes exits with status 0.
std::string long_enumeration() {
  std::string body = "x OBJECT-TYPE\n SYNTAX INTEGER {\n";
  for (int i = 1; i <= 300000; ++i)
    body +=
        (i > 1 ? ",\n   value" : "   value") + std::to_string(i) + "(" + std::to_string(i) + ")";
  body += " }\n ACCESS read-only\n ::= { enterprises 1 }\n";
  return module_text("VORN-MIB", body);
}

// ---------------------------------------------------------------------------
// Following a started run by its process id. The run is never reaped here
// (WNOWAIT): Process::wait() still collects its output and how it ended.

bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until `reached()` holds. False when the run ended first, or did
// not get there within the hang limit (a test failure of its own).
template <typename Reached>
bool wait_until(pid_t pid, Reached reached) {
  Clock::time_point give_up = Clock::now() + kHangLimit;
  while (!reached()) {
    if (has_ended(pid)) return false;
    if (Clock::now() > give_up) {
      ADD_FAILURE() << "the run neither got there nor ended";
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// Sends `sig` until the run has ended. The first one ends it; sending again
// only keeps a lost signal from hanging the test.
void signal_until_ended(pid_t pid, int sig) {
  Clock::time_point give_up = Clock::now() + kHangLimit;
  while (Clock::now() < give_up) {
    ::kill(pid, sig);
    Clock::time_point resend = Clock::now() + kResendAfter;
    while (Clock::now() < resend) {
      if (has_ended(pid)) return;
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  ADD_FAILURE() << "the run did not end on signal " << sig;
}

// Stops the run and waits until it is stopped. False when it ended first.
bool freeze(pid_t pid) {
  ::kill(pid, SIGSTOP);
  siginfo_t info{};
  while (::waitid(P_PID, pid, &info, WSTOPPED | WEXITED | WNOWAIT) != 0)
    if (errno != EINTR) return false;
  return info.si_code == CLD_STOPPED;
}

// ---------------------------------------------------------------------------
// What the runs leave.

// The hidden temporary database ".vorn.mdb.XXXXXX" that a run writes beside
// the target.
bool temporary_database_in(const std::string& dir) {
  std::error_code error;
  for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator();
       it.increment(error))
    if (it->path().filename().string().rfind(".vorn.mdb.", 0) == 0) return true;
  return false;
}

// The private work directory with all ten work files, as list_tree shows it.
std::vector<std::string> whole_work_directory() {
  std::vector<std::string> tree{"TLVwork.XXXXXX/"};
  for (const char* ext : {"enm", "enx", "fm1", "fm2", "fm3", "fm4", "fm5", "str", "tre", "trx"})
    tree.push_back(std::string("TLVwork.XXXXXX/TLVwork.") + ext);
  return tree;
}

// The database that an uninterrupted run writes for `input`.
std::string complete_database(const std::string& input) {
  Sandbox box;
  box.write("in.mib", input);
  Invocation invocation;
  invocation.args = {"in.mib"};
  RunResult result = box.run(invocation);
  EXPECT_EQ(0, result.status) << result.describe() << "\n" << result.err;
  return box.read("vorn.mdb");
}

// ---------------------------------------------------------------------------
// Interrupted in the passes: each signal, with an old database in place.

class InterruptedInThePasses : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedInThePasses, LeavesNothingAndEndsBySignal) {
  const int sig = GetParam();
  Sandbox box;
  box.write("big.mib", noisy_input());
  box.write("vorn.mdb", kOldDatabase);
  Invocation invocation;
  invocation.args = {"big.mib"};
  Process run = box.start(invocation);
  // Once the object pass has made its output, five work files and the one
  // being written lie in the work directory; with its notes unread, the
  // run cannot be done.
  ASSERT_TRUE(wait_until(run.pid(), [&box] {
    std::vector<std::string> dirs = find_work_dirs(box.tmp());
    return !dirs.empty() && fs::exists(dirs[0] + "/TLVwork.str");
  })) << "the run ended before its object pass was seen";
  signal_until_ended(run.pid(), sig);
  RunResult result = run.wait();

  EXPECT_EQ(sig, result.signal) << result.describe();
  EXPECT_EQ("", result.out);
  EXPECT_EQ(banner(), result.err.substr(0, banner().size()));
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  EXPECT_EQ((std::vector<std::string>{"big.mib", "vorn.mdb"}), list_tree(box.cwd()));
  EXPECT_EQ(kOldDatabase, box.read("vorn.mdb"));
}

INSTANTIATE_TEST_SUITE_P(
    EachSignal, InterruptedInThePasses, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
    [](const ::testing::TestParamInfo<int>& info) {
      return std::string(info.param == SIGINT ? "INT" : info.param == SIGTERM ? "TERM" : "HUP");
    });

// ---------------------------------------------------------------------------
// Interrupted while the database is written.

struct DatabaseRun {
  RunResult result;
  // The run was stopped while its temporary database was there: the signal
  // surely came before the new database took the old one's place.
  bool caught = false;
};

// Runs `args` over the long enumeration in `box`, where the old database
// lies, and sends `sig` as soon as the temporary database shows beside it.
// The run is stopped first, so that the test can tell whether the file was
// still there when the signal came; the signal is then taken when it goes
// on. A run that finished before the file was seen is let finish.
DatabaseRun interrupt_database_write(const Sandbox& box, std::vector<std::string> args, int sig) {
  box.write("enum.mib", long_enumeration());
  box.write("vorn.mdb", kOldDatabase);
  Invocation invocation;
  invocation.args = std::move(args);
  Process run = box.start(invocation);
  DatabaseRun outcome;
  if (wait_until(run.pid(), [&box] { return temporary_database_in(box.cwd()); })) {
    outcome.caught = freeze(run.pid()) && temporary_database_in(box.cwd());
    ::kill(run.pid(), sig);
    ::kill(run.pid(), SIGCONT);
    signal_until_ended(run.pid(), sig);
  }
  outcome.result = run.wait();
  return outcome;
}

// Whichever way the run ended, the database is the old one or the whole new
// one; an interrupt that surely came before the rename leaves the old one.
void expect_old_or_whole_database(const DatabaseRun& run, int sig, const Sandbox& box) {
  const RunResult& result = run.result;
  std::string database = box.read("vorn.mdb");
  if (run.caught || result.signal == sig) {
    EXPECT_EQ(sig, result.signal) << result.describe();
    if (run.caught) {
      EXPECT_EQ(kOldDatabase, database);
    } else if (database != kOldDatabase) {
      EXPECT_EQ(complete_database(long_enumeration()), database);
    }
  } else {
    EXPECT_EQ(0, result.status) << result.describe() << "\n" << result.err;
    EXPECT_EQ(complete_database(long_enumeration()), database);
  }
  EXPECT_EQ((std::vector<std::string>{"enum.mib", "vorn.mdb"}), list_tree(box.cwd()));
}

TEST(InterruptedDatabaseWrite, RemovesTheUnfinishedDatabaseAndTheWorkDirectory) {
  Sandbox box;
  DatabaseRun run = interrupt_database_write(box, {"enum.mib"}, SIGINT);
  expect_old_or_whole_database(run, SIGINT, box);
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
}

// -d keeps the work directory with every work file, interrupted or not; the
// unfinished database still goes.
TEST(InterruptedDatabaseWrite, DebugKeepsTheWorkDirectoryOnly) {
  Sandbox box;
  DatabaseRun run = interrupt_database_write(box, {"-d", "enum.mib"}, SIGTERM);
  expect_old_or_whole_database(run, SIGTERM, box);
  EXPECT_EQ(whole_work_directory(), list_tree(box.tmp()));
}

}  // namespace
}  // namespace telvane::e2e
