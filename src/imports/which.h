// -which: what the module folders hold, without compiling. For each module
// named, the file that the module search takes and the files of its folder
// passed over for it; with no name, every module of the folders with its
// file. The answer goes to standard output, one line each:
//
//   MODULE DATE PATH                 the file taken (DATE: its LAST-UPDATED
//     passed over DATE PATH          of the module, "-" without one), then
//                                    each file passed over, best first
//   MODULE built in                  an SMI module, which no file gives
//   MODULE not found                 no folder holds it
//
// The listing of every module has the first form only, in byte order of
// the names, from the folders' module indexes where they hold. Names and
// paths are written with the escapes of base/escaped_bytes.h.
#pragma once

namespace telvane {
struct RunContext;
namespace imports {

// Answers -which for the run's options and returns the exit status: 0 when
// every module named was found (or none was named), else 1. Ends the run
// (status 1) when no folder is given at all. No work file is made.
int answer_which(RunContext& run);

}  // namespace imports
}  // namespace telvane
