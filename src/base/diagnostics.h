// Diagnostics: the counting rules of the notes on standard error, the
// progress lines, and the one fatal exit with the steps it takes before the
// process ends.
#pragma once

#include "base/source_map.h"

namespace telvane {

struct RunContext;
class Reader;

// The line that follows the message of every capacity that -big lifts.
inline constexpr const char* kLiftLimitHint = "Use -big to lift this limit.\n";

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
// adds to run.error_count by the kind's rule. `at` is where the note
// belongs: a note of a pulled-in file is never counted, and shows only
// under -verbose, after the file's path. A note that names a line is given
// the line of its file (at.line) among its arguments.
void report(RunContext& run, DiagnosticKind kind, const NotePlace& at, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same for a note whose one conversion is the line of the reading
// position of `in`, a pass's reader of the work files ("(Near line: %ld)").
void report_at_line(RunContext& run, DiagnosticKind kind, const Reader& in, const char* format);

// Adds to the error counter without printing, for the one message whose
// printing and counting happen in two places (the unbalanced quote).
void count_errors(RunContext& run, const NotePlace& at, int amount);

// Under -verbose, writes the line to standard error and flushes it, so that
// it shows before the work it announces.
void progress(const RunContext& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// How the process is ending: its exit status, and whether memory ran out,
// the one fatal end that also removes the work files.
struct FatalEnd {
  int status;
  bool out_of_memory;
};

// A step that every fatal exit takes before the process ends: an open
// writer writes out what it holds, the database writer removes its
// unfinished file, the run removes its work files when memory ran out. An
// entry is on the list from its construction to its destruction; the steps
// run newest first.
class AtFatal {
 public:
  using Step = void (*)(void* context, const FatalEnd& end);

  AtFatal(Step step, void* context);
  ~AtFatal();
  AtFatal(const AtFatal&) = delete;
  AtFatal& operator=(const AtFatal&) = delete;

 private:
  friend void run_at_fatal_steps(const FatalEnd& end);
  Step step_;
  void* context_;
  AtFatal* older_;
  AtFatal* newer_ = nullptr;
};

// Prints the message to standard error, takes the at-fatal steps and ends
// the process with `status`.
[[noreturn]] void fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Memory is exhausted: "Not enough memory", "*** INTERRUPT ***", the
// at-fatal steps (the work files go unless -d), status 1. Also the
// new-handler, so std::bad_alloc never escapes.
[[noreturn]] void out_of_memory();

// For a program that runs many compilations in one process (the fuzzer,
// tests of fatal exits): while one lives, a fatal exit throws FatalExit
// once the steps of newer entries are taken, instead of ending the process.
// Made before anything else of the run, so that its step comes last.
struct FatalExit {
  int status;
};
class UnwindOnFatal {
 public:
  UnwindOnFatal();

 private:
  AtFatal entry_;
};

}  // namespace telvane
