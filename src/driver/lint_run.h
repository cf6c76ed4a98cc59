// The run of -lint: every file given checked in turn, each as a compilation
// of its own would see it (with what it imports, found in the -I
// directories), and the findings written on standard output.
#pragma once

namespace telvane {
namespace lint {
struct LintOptions;
}
namespace driver {

// Checks the files and writes the report. Returns the exit status: the
// number of errors of the inputs (with -pedantic of all their findings),
// at most 255. A file that cannot be read, or whose check stops on a
// failure of its own, is an error of its own; the other files are still
// checked.
int run_lint(const lint::LintOptions& options);

}  // namespace driver
}  // namespace telvane
