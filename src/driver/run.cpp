// The run sequence of one compilation.
#include "driver/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "driver/work_files.h"
#include "enums/enumerations.h"
#include "imports/resolve.h"
#include "imports/which.h"
#include "normalise/passes.h"
#include "objects/parse_objects.h"
#include "output/writers.h"
#include "smi/companion_writer.h"
#include "tables/module_table.h"
#include "tables/type_table.h"
#include "tree/tree.h"

namespace telvane::driver {

namespace {

// The module whose presence the VORN program needs; a name that starts with
// it (VORN-MIB-V2) counts too.
constexpr const char* kVornModule = "VORN-MIB";

// Room is taken for one quoted text in this many bytes of the sources: a
// description and its clause are rarely shorter.
constexpr size_t kBytesPerText = 48;

// The database, and with -full its companion beside it, which names the
// database as written.
void write_database_and_companion(RunContext& run) {
  const Options& o = run.options;
  output::write_database(run, o.output_name);
  if (o.full) smi::write_companion(run, o.output_name);
}

// A database run that found no module header and no object (an empty
// file, a binary file, prose) has nothing to compile: the database it
// would write holds the root lines alone, so an existing one is kept.
bool nothing_to_compile(const RunContext& run) {
  return run.options.database_mode && !run.found.module_header && !run.found.object_lines;
}

void run_output_stage(RunContext& run) {
  const Options& o = run.options;
  if (o.types) {
    tables::list_types(run);
  } else if (o.check) {
    return;
  } else if (o.geninc) {
    output::write_c_include(run);
  } else if (nothing_to_compile(run)) {
    report(run, DiagnosticKind::UNCOUNTED, run.sources.input_place(),
           "!? - Nothing to compile: '%s' not written.\n", o.output_name.c_str());
  } else {
    write_database_and_companion(run);
  }
}

// The run's step of a fatal exit: when memory ran out, the work files go
// (or, under -d, their place is named); every other fatal exit leaves them
// for inspection and says where they are, since a run that stops at the
// sorter's capacity can leave megabytes behind.
void clean_up_after_abort(void* run_context, const FatalEnd& end) {
  const RunContext& run = *static_cast<const RunContext*>(run_context);
  if (!end.out_of_memory) {
    if (!run.work.dir.empty() && path_exists(run.work.dir))
      std::fprintf(stderr, "Work files: '%s'\n", run.work.dir.c_str());
  } else if (run.options.debug) {
    std::fprintf(stderr, "Debug files preserved: '%s/TLVwork.*'\n", run.work.dir.c_str());
  } else {
    remove_work_files(run);
  }
}

void clean_up(const RunContext& run) {
  if (run.options.debug) {
    std::fputs("Debug files preserved.\n", stderr);
    std::fprintf(stderr, "Work files: '%s'\n", run.work.dir.c_str());
  } else {
    remove_work_files(run);
  }
}

bool writes_companion(const Options& o) {
  return o.full && !o.types && !o.check && !o.geninc;
}

// The quote pass keeps the quoted texts of every file of the run, which
// are at most the files' bytes: room for them is taken at once, so that they
// are never moved, and pages that no text comes to are never touched.
void keep_quoted_texts(RunContext& run) {
  QuotedTexts& quoted = run.quoted;
  quoted.keep = true;
  size_t bytes = 0;
  auto add_size = [&bytes](const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0)
      bytes += static_cast<size_t>(info.st_size);
  };
  if (run.sources.segments.empty()) add_size(run.options.input_name);
  for (const SourceSegment& segment : run.sources.segments)
    add_size(segment.path);
  quoted.chars.reserve(bytes);
  quoted.texts.reserve(bytes / kBytesPerText + 1);
}

bool vorn_module_compiled(const RunContext& run) {
  for (int uid = 0; uid <= run.modules.current_module; ++uid)
    if (std::strncmp(run.modules.names[uid].c_str(), kVornModule, std::strlen(kVornModule)) == 0)
      return true;
  return false;
}

}  // namespace

void run_passes(RunContext& run) {
  const WorkPaths& w = run.work;
  normalise::run_text_passes(run);
  tables::scan_entry_types(run, w[WorkFile::fm5]);
  objects::parse_objects(run, w[WorkFile::fm5], w[WorkFile::str]);
  tree::sort_work_file(run, w[WorkFile::str], w[WorkFile::tre]);
  tree::reduce_tree(run, w[WorkFile::tre], w[WorkFile::str]);
  tree::sort_work_file(run, w[WorkFile::str], w[WorkFile::tre]);
  tree::write_tree_index(run, w[WorkFile::tre]);
  enums::extract_enumerations(run, w[WorkFile::fm5]);
}

int run_compilation(RunContext& run) {
  // -which only looks in the folders: no work file, no pass.
  if (run.options.which) return imports::answer_which(run);
  AtFatal abort_step(clean_up_after_abort, &run);
  imports::resolve_imports(run);
  prepare_work_paths(run);
  tables::init_tables(run);
  // The companion reads the definitions whole, with their quoted texts.
  if (writes_companion(run.options)) keep_quoted_texts(run);
  run_passes(run);
  run_output_stage(run);
  clean_up(run);
  if (!vorn_module_compiled(run))
    report(run, DiagnosticKind::ERROR, run.sources.input_place(),
           "!? - Warning: VORN-MIB was not included in input file!\n");
  const Options& o = run.options;
  if (run.error_count > 0 || o.verbose || o.check || o.pedantic)
    std::fprintf(stderr, "%s: %d error(s).\n", "Telvane", run.error_count);
  if (o.database_mode && !nothing_to_compile(run) && path_exists(o.output_name))
    std::fputs("File created.\n", stderr);
  return run.error_count > kMaxExitStatus ? kMaxExitStatus : run.error_count;
}

}  // namespace telvane::driver
