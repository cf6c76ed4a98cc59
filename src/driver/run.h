// The run sequence: the module search of -I and -m, set-up, the twelve
// passes in their fixed order, the output stage, clean-up, the VORN-MIB
// test and the summary.
#pragma once

namespace telvane {
struct RunContext;
namespace driver {

// The largest exit status a process can report.
constexpr int kMaxExitStatus = 255;

// Runs a compilation whose options are filled in. Returns the exit status:
// the error count, at most kMaxExitStatus.
int run_compilation(RunContext& run);

// Passes 1 to 12 only (the work paths and tables must be set up).
void run_passes(RunContext& run);

}  // namespace driver
}  // namespace telvane
