// Coverage-guided fuzzing entry: compiles one input in the mode that its
// first byte selects, with the whole pass chain, in this process.
//
// A fatal exit that the compiler defines (line limit, Synch, Cannot write)
// is an expected outcome: it unwinds back here instead of ending the
// process. A crash, a sanitizer report, a hang or runaway memory is a
// finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "driver/run.h"
#include "driver/work_files.h"
#include "scratch_dir.h"

namespace {

std::string scratch_dir;

void set_mode(telvane::Options& o, std::uint8_t selector) {
  switch (selector % 7) {
    case 0:
      o.database_mode = true;
      break;
    case 1:
      o.check = true;
      break;
    case 2:
      o.types = true;
      break;
    case 3:
      o.geninc = true;
      break;
    case 4:
      o.v2_branches = true;
      o.database_mode = true;
      break;
    case 5:
      o.nomerge = true;
      o.database_mode = true;
      break;
    case 6:
      o.verbose = true;
      o.pedantic = true;
      o.database_mode = true;
      break;
  }
}

// Whatever the outcome, a run leaves nothing in the scratch directory but
// its input and its database: no work directory, no temporary database.
// Anything else is a finding.
void expect_nothing_left_behind() {
  for (const auto& entry : std::filesystem::directory_iterator(scratch_dir)) {
    std::string name = entry.path().filename().string();
    if (name == "input.mib" || name == "vorn.mdb") continue;
    std::fprintf(stderr, "left behind: %s\n", name.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch_dir = telvane::fuzzing::make_scratch_dir("tlvfuzz");
  setenv("TMP", scratch_dir.c_str(), 1);
  // The include text and the type listing go to standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input = scratch_dir + "/input.mib";
  {
    std::FILE* f = std::fopen(input.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  auto* run = new telvane::RunContext;
  set_mode(run->options, data[0]);
  run->options.input_name = input;
  run->options.output_name = scratch_dir + "/vorn.mdb";
  try {
    telvane::UnwindOnFatal unwind;
    telvane::driver::run_compilation(*run);
  } catch (const telvane::FatalExit&) {
    // Work files that a fatal exit leaves behind belong to this input only.
    telvane::driver::remove_work_files(*run);
  }
  delete run;
  std::fflush(stdout);
  expect_nothing_left_behind();
  return 0;
}
