// -which: the modules of the folders and their files, without compiling.
#include "imports/which.h"

#include <string>
#include <string_view>

#include "base/diagnostics.h"
#include "base/escaped_bytes.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "imports/index_store.h"
#include "imports/module_folders.h"
#include "imports/module_search.h"

namespace telvane::imports {

namespace {

// The date of a module without one.
constexpr std::string_view kUndated = "-";

// Ends a line that the caller has begun with a name or an indent. An empty date is written as a
// dash, so the path is the second field here either way: "- /mibs/A.txt".
void write_date_and_path(Writer& out, const std::string& date, const std::string& path) {
  out.write(date.empty() ? kUndated.data() : date.data(),
            date.empty() ? kUndated.size() : date.size());
  out.put(' ');
  write_escaped(out, path);
  out.put('\n');
}

// One module named: its lines, and whether it was found.
bool answer_module(Writer& out, ModuleSearch& search, const std::string& module) {
  write_escaped(out, module);
  // Asked before the search: such a module counts as found even when no folder has a file for it.
  if (needs_no_file(module)) {
    out.puts(" built in\n");
    return true;
  }
  ModuleChoice choice = find_module(search, module);
  // Must return here, since -1 is no index into search.files below.
  if (choice.file < 0) {
    out.puts(" not found\n");
    return false;
  }
  out.put(' ');
  write_date_and_path(out, choice.last_updated, search.files[choice.file].path);
  for (const PassedOver& p : choice.passed_over) {
    out.puts("  passed over ");
    write_date_and_path(out, p.last_updated, p.path);
  }
  return true;
}

}  // namespace

int answer_which(RunContext& run) {
  const Options& options = run.options;
  if (options.import_dirs.empty())
    fatal(1, "!? - No import directory (-I or %s) given to look in - Exiting.\n", kMibDirsVariable);
  // One search serves all the names, so what it reads of a folder for one is kept for the next.
  ModuleSearch search;
  search.dirs = options.import_dirs;
  search.index_dir = index_folder_from_environment();
  search.index_max_bytes = index_size_bound();
  Writer out;
  out.use_stdout();
  bool all_found = true;
  if (options.which_modules.empty()) {
    // These dates can come from an index, so after an edit in place they may differ from those
    // given for a module asked by name.
    for (const ListedModule& m : list_modules(search)) {
      write_escaped(out, m.name);
      out.put(' ');
      write_date_and_path(out, m.last_updated, m.path);
    }
  } else {
    // The &= does not short-circuit: names after one that is not found are still looked up and get
    // their lines.
    for (const std::string& module : options.which_modules)
      all_found &= answer_module(out, search, module);
  }
  out.close();
  return all_found ? 0 : 1;
}

}  // namespace telvane::imports
