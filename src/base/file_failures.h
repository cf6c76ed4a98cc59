// How a run ends when a file cannot be opened, created, read or written:
// the message (with the file's path for its %s) and the exit status. Every
// pass names its failure from this table, so that which file fails with
// which status can be read in one place. The statuses differ from pass to
// pass, as they always have for the scripts that run the compiler.
#pragma once

#include <string>

#include "base/diagnostics.h"

namespace telvane {

struct FileFailure {
  const char* message;
  int status;
};

// Prints the failure's message for `path` and ends the run with its status
// through fatal().
[[noreturn]] inline void fail(const FileFailure& failure, const std::string& path) {
  fatal(failure.status, failure.message, path.c_str());
}

namespace failures {

// The command line: the input file, the -out name, and the name typed at
// the prompt, which is only tested for existence.
inline constexpr FileFailure kInputFile{"!? - Cannot open '%s' - Exiting.\n", 1};
inline constexpr FileFailure kOutputName{"!? - Cannot create '%s' - Exiting.\n", 1};
inline constexpr FileFailure kPromptedName{"!? - Cannot find '%s' - Exiting.\n", 1};

// The private work directory cannot be made, or a work file's path would be
// too long (the template path is named).
inline constexpr FileFailure kWorkDirectory{"!? - Cannot write '%s' - Exiting.\n", -1};

// The text passes, from the source to fm5, and the plain copy of fm3 that
// the module-body pass makes when the input has no module header.
inline constexpr FileFailure kTextPassInput{"!? - Cannot find - %s - exiting.\n", -1};
inline constexpr FileFailure kTextPassOutput{"!? - Cannot write '%s' - Exiting.\n", -1};
// fm2 read again to locate an unbalanced quote.
inline constexpr FileFailure kQuoteReportInput{"!? - File - %s - not created.\n", -1};

// The entry-type pass and the object pass reading fm5, the object pass
// writing str.
inline constexpr FileFailure kParseInput{"!? - Cannot read '%s' - Exiting.\n", -1};
inline constexpr FileFailure kParseOutput{"!? - Cannot write '%s' - Exiting.\n", -1};

// The later passes and the output stage: the tree reduction (tre, str), the
// tree index (tre, trx), the enumeration pass (fm5, enx, enm), the database
// writer (tre, enx, enm) and the include generator (tre, trx, enx).
inline constexpr FileFailure kWorkFileInput{"!? - Cannot read '%s' - Exiting.\n", 1};
inline constexpr FileFailure kWorkFileOutput{"!? - Cannot write '%s' - Exiting.\n", 1};
// The include generator's copy of the value list enm.
inline constexpr FileFailure kIncludeValueList{"!? - Cannot read '%s' - Exiting.\n", -1};

// The database file: its temporary file beside the target cannot be made,
// or cannot be renamed over the target.
inline constexpr FileFailure kDatabase{"!? - Cannot create '%s' - Exiting.\n", 1};

// A read or a write that fails once the file is open (an I/O error, a full
// disk, a file size limit), on any file: the input, a work file, the
// database or standard output.
inline constexpr FileFailure kReadError{"!? - Cannot read '%s' - Exiting.\n", 1};
inline constexpr FileFailure kWriteError{"!? - Cannot write '%s' - Exiting.\n", 1};

}  // namespace failures
}  // namespace telvane
