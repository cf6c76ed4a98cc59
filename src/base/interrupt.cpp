// The interrupt handler and the paths it removes, kept in fixed buffers so
// that the handler needs nothing but unlink, rmdir, sigaction and raise.
#include "base/interrupt.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals)
    sigaddset(&set, sig);
  return set;
}

// The handler. The three signals are held while it runs (the action's
// mask), so a second signal cannot cut the removal short; the re-raised
// signal is delivered, with its default action, when the handler returns.
void remove_and_end(int sig) {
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

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  action.sa_mask = interrupt_signals();
  for (int sig : kSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

HoldSignals::HoldSignals() {
  sigset_t set = interrupt_signals();
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

HoldSignals::~HoldSignals() {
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
