// telvane: compiles one SNMP MIB source file into the VORN database file,
// a C include text, a type listing or only its diagnostics.
#include <csignal>
#include <cstdio>
#include <new>

#include "base/diagnostics.h"
#include "base/interrupt.h"
#include "base/run_context.h"
#include "driver/lint_run.h"
#include "driver/options.h"
#include "driver/run.h"
#include "lint/lint_options.h"

namespace {

// Standard error's buffer: see main().
char stderr_buffer[1 << 16];

}  // namespace

int main(int argc, char** argv) {
  using namespace telvane;
  // Standard error is buffered, so that thousands of notes cost a few
  // writes instead of one each. It is flushed wherever the order of the
  // output or the user could tell: before the prompt and before the
  // passes, by every progress line, before anything goes to standard output
  // (Writer::use_stdout) and by a fatal exit.
  std::setvbuf(stderr, stderr_buffer, _IOFBF, sizeof stderr_buffer);
  // Exhausted memory anywhere ends the run through the one abort path.
  std::set_new_handler(out_of_memory);
  // A file size limit must end the run like a full disk, with "Cannot
  // write" and no half-written database, not kill it half way: ignored, the
  // signal turns into a write that fails.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl-C, SIGTERM and SIGHUP remove the work directory and an unfinished
  // database before the process ends by the signal.
  interrupt::install_handlers();
  // -lint writes its findings and nothing else: no banner.
  if (driver::lint_requested(argc, argv)) {
    lint::LintOptions options;
    driver::parse_lint_options(argc, argv, options);
    return driver::run_lint(options);
  }
  // Never destroyed: its tables go with the process, not through
  // thousands of frees on the way out.
  static RunContext& run = *new RunContext;
  driver::write_banner();
  if (argc > 1) {
    driver::parse_options(argc, argv, run.options);
  } else {
    std::fflush(stderr);
    driver::prompt_for_options(run.options);
  }
  std::fflush(stderr);
  return driver::run_compilation(run);
}
