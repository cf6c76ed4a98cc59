// What a run stopped by SIGINT, SIGTERM or SIGHUP removes before it ends:
// its private work directory and its unfinished output files.
#pragma once

#include <signal.h>

#include <string>

namespace telvane {

struct WorkPaths;

namespace interrupt {

// Installs the handler of SIGINT, SIGTERM and SIGHUP: it removes what is
// registered below and then ends the process by the same signal, so that
// the caller still sees an interrupted run. A signal that the process was
// started with ignored (nohup, a background job) stays ignored. Only the
// program's own main() installs it; a process that runs many compilations
// (the fuzzer, the tests) does not, and the registrations then only cost
// the copies.
void install_handlers();

// Holds SIGINT, SIGTERM and SIGHUP back while it lives; one that comes in
// meanwhile is delivered when it ends. Made around the creation of a file
// and its registration (and around a removal and the unregistration), so
// that a signal never finds a file that exists but is not yet registered,
// or a registered path that already belongs to nobody.
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t saved_;
};

// The ten work files and then the private directory are removed by an
// interrupt until unregister_work_files. Paths are copied into fixed
// buffers; a path that does not fit leaves nothing registered.
void register_work_files(const WorkPaths& work);
void unregister_work_files();

// An output file being written under its temporary name (the database,
// a file beside it) is removed by an interrupt until
// unregister_unfinished_file (it was renamed into place or removed). The
// target itself is never registered. Up to kUnfinishedFiles are
// registered at a time; the result is the registration's slot for
// unregister_unfinished_file, or -1 when the path does not fit or every
// slot is taken, and nothing is registered.
constexpr int kUnfinishedFiles = 4;
int register_unfinished_file(const std::string& path);
void unregister_unfinished_file(int slot);
// Forgets every registration of an unfinished file.
void unregister_unfinished_files();

}  // namespace interrupt
}  // namespace telvane
