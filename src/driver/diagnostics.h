// Diagnostics: the error counter's counting rules, the NOTE and progress
// lines on standard error, source line numbers and the fatal exit.
#pragma once

#include <string>

namespace telvane {

struct RunContext;
class Reader;

// How a message is printed and counted.
enum class DiagnosticKind {
  ERROR,           // always printed, counts 1
  DOUBLE_ERROR,    // always printed, counts 1, and 1 more under -pedantic
  WARNING,         // always printed, counts 1 under -pedantic
  QUIET_WARNING,   // printed under -verbose or -pedantic, counts 1 under -pedantic
  VERBOSE_NOTE,    // printed under -verbose, counts 1 under -verbose -pedantic
  VERBOSE_REMARK,  // printed under -verbose, never counted
  UNCOUNTED,       // always printed, never counted
};

// Prints the message to standard error when the kind's rule allows it and
// adds to run.error_count by the kind's rule.
void report(RunContext& run, DiagnosticKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Adds to the error counter without printing (used where a Part splits the
// printing and the counting of one message over two places).
void count_errors(RunContext& run, int amount);

// Under -verbose, writes `text` to standard error and flushes it.
void progress(const RunContext& run, const char* text);

// The 1-based source line of the stream's reading position; 0 when there
// is no stream. The position is left unchanged.
long line_of(const Reader* stream);

// Prints the message to standard error and ends the process with `status`.
// A database being written under a temporary name is removed first, so a
// fatal exit never leaves a half-written database behind.
[[noreturn]] void fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The temporary file that a fatal exit must remove (empty: none).
void set_pending_output(const std::string& path);

// A program that runs many compilations in one process (the fuzzer) installs
// a handler that fatal() calls instead of ending the process. The handler
// must not return: it unwinds to the caller's loop (by throwing).
using FatalHandler = void (*)(int status);
void set_fatal_handler(FatalHandler handler);

}  // namespace telvane
