// The interrupt handler and the paths it removes, kept in fixed buffers so
// that the handler needs nothing but unlink, rmdir, sigaction and raise.
#include "base/interrupt.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "base/run_context.h"

namespace telvane::interrupt {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Room for any path that the system accepts, terminator included: a file
// whose path does not fit could not have been created.
constexpr size_t kPathBuffer = PATH_MAX;

// What the handler removes. The buffers are written only while the
// signals are held, and a flag is set only after its buffers are complete.
char work_file_paths[kWorkFileCount][kPathBuffer];
char work_dir_path[kPathBuffer];
volatile sig_atomic_t work_files_registered = 0;
char unfinished_paths[kUnfinishedFiles][kPathBuffer];
volatile sig_atomic_t unfinished_registered[kUnfinishedFiles] = {};

// Copies `path` and its terminator into `buffer`; false, copying nothing,
// when it does not fit.
bool copy_path(char (&buffer)[kPathBuffer], const std::string& path) {
  if (path.size() >= kPathBuffer) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

// How many HoldSignals live: only the outermost changes the signal mask,
// since an inner one would only hold again what is held already.
int holds = 0;

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals)
    sigaddset(&set, sig);
  return set;
}

// While install_handlers puts the handler in place, a signal is only
// noted: whether the process was started with it ignored is known only
// once the handler is in place (sigaction hands back the action it
// replaced), and a signal that was meant to be ignored must not end the
// run.
volatile sig_atomic_t installing = 0;
volatile sig_atomic_t noted[std::size(kSignals)] = {};

// The handler. The three signals are held while it runs (the action's
// mask), so a second signal cannot cut the removal short; the re-raised
// signal is delivered, with its default action, when the handler returns.
void remove_and_end(int sig) {
  if (installing) {
    for (size_t i = 0; i < std::size(kSignals); ++i)
      if (kSignals[i] == sig) noted[i] = 1;
    return;
  }
  int saved_errno = errno;
  for (int slot = 0; slot < kUnfinishedFiles; ++slot) {
    if (!unfinished_registered[slot]) continue;
    unlink(unfinished_paths[slot]);
    unfinished_registered[slot] = 0;
  }
  if (work_files_registered) {
    for (const char* path : work_file_paths)
      unlink(path);
    rmdir(work_dir_path);
    work_files_registered = 0;
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(sig, &default_action, nullptr);
  raise(sig);
  errno = saved_errno;
}

}  // namespace

// The handler goes in with the call that tells what it replaces; a signal
// found ignored gets its old action back. One that came in between is
// acted on now, unless it was ignored.
void install_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  action.sa_mask = interrupt_signals();
  bool ignored[std::size(kSignals)] = {};
  installing = 1;
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction old {};
    if (sigaction(kSignals[i], &action, &old) == 0 && old.sa_handler == SIG_IGN) {
      sigaction(kSignals[i], &old, nullptr);
      ignored[i] = true;
    }
  }
  installing = 0;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    if (noted[i] && !ignored[i]) raise(kSignals[i]);
}

HoldSignals::HoldSignals() {
  if (holds++ != 0) return;
  sigset_t set = interrupt_signals();
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

HoldSignals::~HoldSignals() {
  if (--holds != 0) return;
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void register_work_files(const WorkPaths& work) {
  HoldSignals hold;
  work_files_registered = 0;
  if (!copy_path(work_dir_path, work.dir)) return;
  for (int i = 0; i < kWorkFileCount; ++i)
    if (!copy_path(work_file_paths[i], work.files[i])) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  work_files_registered = 1;
}

void unregister_work_files() {
  work_files_registered = 0;
}

int register_unfinished_file(const std::string& path) {
  HoldSignals hold;
  for (int slot = 0; slot < kUnfinishedFiles; ++slot) {
    if (unfinished_registered[slot]) continue;
    if (!copy_path(unfinished_paths[slot], path)) return -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    unfinished_registered[slot] = 1;
    return slot;
  }
  return -1;
}

void unregister_unfinished_file(int slot) {
  if (slot >= 0 && slot < kUnfinishedFiles) unfinished_registered[slot] = 0;
}

void unregister_unfinished_files() {
  for (int slot = 0; slot < kUnfinishedFiles; ++slot)
    unfinished_registered[slot] = 0;
}

}  // namespace telvane::interrupt
