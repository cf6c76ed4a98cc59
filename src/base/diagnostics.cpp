// Diagnostics on standard error, the error counter and the fatal exit.
#include "base/diagnostics.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/reader.h"
#include "base/run_context.h"

namespace telvane {

// Prints and counts messages, and ends the process on fatal errors. report() takes a message's
// printing and weight from rule_for() and hands the weight to count_errors(), which alone changes
// run.error_count. fatal() and out_of_memory() both finish in end_process(), which walks the
// AtFatal list from newest_at_fatal, the head shared by the whole process, before it exits.
void run_at_fatal_steps(const FatalEnd& end);

namespace {

// The newest entry of the at-fatal list; each links to the next older one.
AtFatal* newest_at_fatal = nullptr;

// Whether a message of this kind is printed, and how much it counts.
struct Rule {
  bool printed;
  int count;
};

Rule rule_for(const Options& o, DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::ERROR:
      return {true, 1};
    case DiagnosticKind::DOUBLE_ERROR:
      return {true, o.pedantic ? 2 : 1};
    case DiagnosticKind::WARNING:
      return {true, o.pedantic ? 1 : 0};
    case DiagnosticKind::QUIET_WARNING:
      return {o.verbose || o.pedantic, o.pedantic ? 1 : 0};
    case DiagnosticKind::VERBOSE_NOTE:
      return {o.verbose, o.verbose && o.pedantic ? 1 : 0};
    case DiagnosticKind::VERBOSE_REMARK:
      return {o.verbose, 0};
    case DiagnosticKind::UNCOUNTED:
      return {true, 0};
  }
  // Reached only by a value that is none of the enumerators: printed, not counted.
  return {true, 0};
}

// std::exit does not unwind the stack, so destructors of local objects do not run; cleanup they
// would do has to be an at-fatal step.
[[noreturn]] void end_process(const FatalEnd& end) {
  std::fflush(stderr);
  run_at_fatal_steps(end);
  std::exit(end.status);
}

// The exception leaves the walk in run_at_fatal_steps(), so steps of older entries are not taken
// and std::exit is not reached.
[[noreturn]] void throw_fatal_exit(void*, const FatalEnd& end) {
  throw FatalExit{end.status};
}

}  // namespace

void report(RunContext& run, DiagnosticKind kind, const NotePlace& at, const char* format, ...) {
  // Under lint nothing is counted either, so error_count stays as it was.
  if (run.options.lint) return;
  const SourceMap& map = run.sources;
  Rule rule = rule_for(run.options, kind);
  bool pulled_in = map.is_pulled_in(at.segment);
  // For a pulled-in file the kind's rule is ignored: even an ERROR stays silent without verbose.
  if (pulled_in ? run.options.verbose : rule.printed) {
    if (pulled_in)
      std::fprintf(stderr, "%s: ", map.segments[static_cast<size_t>(at.segment)].path.c_str());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
  }
  // Counted whether or not it was printed.
  count_errors(run, at, rule.count);
}

void report_at_line(RunContext& run, DiagnosticKind kind, const Reader& in, const char* format) {
  NotePlace at = place_of(run.sources, in);
  report(run, kind, at, format, at.line);
}

void count_errors(RunContext& run, const NotePlace& at, int amount) {
  if (run.sources.is_pulled_in(at.segment)) return;
  // Compared before adding, as a signed sum could overflow: at INT_MAX - 1 with amount 2 the
  // counter stops at INT_MAX.
  if (run.error_count > INT_MAX - amount)
    run.error_count = INT_MAX;
  else
    run.error_count += amount;
}

void progress(const RunContext& run, const char* format, ...) {
  if (!run.options.verbose) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
}

AtFatal::AtFatal(Step step, void* context)
    : step_(step), context_(context), older_(newest_at_fatal) {
  if (older_ != nullptr) older_->newer_ = this;
  newest_at_fatal = this;
}

// Unlinks from any position, so entries need not die in reverse order of construction.
AtFatal::~AtFatal() {
  if (older_ != nullptr) older_->newer_ = newer_;
  if (newer_ != nullptr)
    newer_->older_ = older_;
  else
    newest_at_fatal = older_;
}

// A step may end the walk by throwing (UnwindOnFatal); the entries that
// its unwinding destroys leave the list on the way.
void run_at_fatal_steps(const FatalEnd& end) {
  for (AtFatal* entry = newest_at_fatal; entry != nullptr;) {
    // Read before the step runs, since the step may destroy its own entry.
    AtFatal* older = entry->older_;
    entry->step_(entry->context_, end);
    entry = older;
  }
}

void fatal(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  end_process(FatalEnd{status, false});
}

void out_of_memory() {
  std::fputs("!? - Not enough memory.\n", stderr);
  std::fputs("*** INTERRUPT ***\n", stderr);
  end_process(FatalEnd{1, true});
}

UnwindOnFatal::UnwindOnFatal() : entry_(throw_fatal_exit, nullptr) {}

}  // namespace telvane
