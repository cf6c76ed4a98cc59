// The run sequence: set-up, the twelve passes in their fixed order, the
// output stage, clean-up, the VORN-MIB test and the summary.
#pragma once

namespace telvane {
struct RunContext;
namespace driver {

// Runs a compilation whose options are filled in. Returns the exit status:
// the error count, at most 255.
int run_compilation(RunContext& run);

// Passes 1 to 12 only (the work paths and tables must be set up).
void run_passes(RunContext& run);

}  // namespace driver
}  // namespace telvane
