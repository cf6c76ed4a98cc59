// The checking of a lint run's inputs, in this process or in a few worker
// processes: each worker takes a run of the inputs (contiguous, of about
// the same bytes), reads and checks them with a library of its own, and
// sends its findings back through a pipe; they are put back in the order
// of the inputs. A worker that ends before it has sent the findings of all
// its inputs leaves those inputs an error finding each, never a silence.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/run_context.h"
#include "lint/finding.h"
#include "lint/library.h"
#include "lint/resolver.h"

namespace telvane {
namespace lint {
struct LintOptions;
}
namespace driver {

using FileId = std::pair<dev_t, ino_t>;

// What checking one input gives: under -verbose the modules it pulled in
// first (each where it was first pulled in), then the input itself.
struct InputResult {
  size_t input = 0;  // its place among the inputs
  std::vector<lint::FileFindings> files;
};

// Checks inputs one after the other in this process.
class Checking {
 public:
  Checking(const lint::LintOptions& options, const WorkPaths& work);
  ~Checking();
  Checking(const Checking&) = delete;
  Checking& operator=(const Checking&) = delete;

  InputResult check_input(size_t index);

 private:
  void check_pulled_in(InputResult& result);
  void release_done(lint::LoadedFile& input);
  void keep_reported(std::vector<lint::Finding>& findings) const;

  const lint::LintOptions& o_;
  lint::Library library_;
  lint::Resolver resolver_;
  std::set<FileId> inputs_;
  std::set<const lint::LoadedFile*> reported_;
  std::map<const lint::LoadedFile*, std::vector<lint::Finding>> checked_;
  size_t released_up_to_ = 0;  // the files read before it are released where they may be
};

// The work files of the five text passes as files in memory, for as long
// as it lives: a lint run reads thousands of files, and on a disk the
// creation and removal of five files each costs more than the passes (the
// file system looks for free inodes past the ones just freed). Each is a
// memory file (memfd), named through /proc/self/fd so that the passes open
// it like any file. Where the system has no such files, the work files stay
// in the run's directory. The paths are given back when it ends.
class MemoryWorkFiles {
 public:
  explicit MemoryWorkFiles(WorkPaths& work);
  ~MemoryWorkFiles();
  MemoryWorkFiles(const MemoryWorkFiles&) = delete;
  MemoryWorkFiles& operator=(const MemoryWorkFiles&) = delete;

 private:
  WorkPaths& work_;
  WorkPaths saved_;
  std::vector<int> fds_;
};

// How many processes check the inputs: TELVANE_LINT_JOBS when it is set
// to a number, else one for every few files and megabytes, up to the
// processors that the run may use (and at most kMostJobs).
int lint_jobs(const lint::LintOptions& options);

// Checks every input in `jobs` worker processes; the results in the order
// of the inputs, one for each.
std::vector<InputResult> check_in_workers(const lint::LintOptions& options, int jobs);

}  // namespace driver
}  // namespace telvane
