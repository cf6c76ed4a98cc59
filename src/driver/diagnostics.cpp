// Diagnostics on standard error and the error counter.
#include "driver/diagnostics.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/run_context.h"
#include "driver/text_io.h"

namespace telvane {

namespace {

std::string pending_output;
FatalHandler fatal_handler = nullptr;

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
  return {true, 0};
}

}  // namespace

void report(RunContext& run, DiagnosticKind kind, const char* format, ...) {
  Rule rule = rule_for(run.options, kind);
  if (rule.printed) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
  }
  count_errors(run, rule.count);
}

void count_errors(RunContext& run, int amount) {
  if (run.error_count > INT_MAX - amount)
    run.error_count = INT_MAX;
  else
    run.error_count += amount;
}

void progress(const RunContext& run, const char* text) {
  if (!run.options.verbose) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

long line_of(const Reader* stream) {
  return stream == nullptr ? 0 : stream->line();
}

void set_pending_output(const std::string& path) {
  pending_output = path;
}

void set_fatal_handler(FatalHandler handler) {
  fatal_handler = handler;
}

void fatal(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
  if (!pending_output.empty()) std::remove(pending_output.c_str());
  pending_output.clear();
  // What the open writers hold goes out as C streams would at exit.
  flush_open_writers();
  if (fatal_handler != nullptr) {
    fatal_handler(status);
    std::abort();  // a handler that returns breaks the contract
  }
  std::exit(status);
}

}  // namespace telvane
