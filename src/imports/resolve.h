// With module folders and -m, before the passes: finds the modules that
// the input imports and does not define itself, then what those import,
// and so on, and lays out the files to compile with the input, every
// module before the modules that import from it, and inside an import
// cycle after the modules whose types it uses.
#pragma once

namespace telvane {
struct RunContext;
namespace imports {

// Fills run.sources with the files to compile in their order, or leaves it
// empty when nothing is pulled in. The input stands among them, last but
// for the modules compiled with it that import from it: those of -m ALL,
// and inside an import cycle with it those that use its types. An input
// that names a module (options.input_is_module) is first replaced in
// options.input_name by the file that the search takes for it. With -m ALL
// every module of the folders is compiled whole, each from the file taken
// for it, each file once. Under -verbose lists each module pulled in with
// its file and the files passed over for it, says how each import cycle was
// laid out, and what became of the module index when it was not used or
// kept. Reports the imported modules that no directory holds: a warning of
// the input when the input imports it, else a note of the pulled-in file
// that does. Ends the run (status 1, before any work file exists) when a
// module named with -m or as the input cannot be found, or when the modules
// together would not fit the module table (unless -big). Does nothing
// without folders (-I, TELVANE_MIBDIRS) and -m. The directories have been
// checked with the command line.
void resolve_imports(RunContext& run);

}  // namespace imports
}  // namespace telvane
