// Coverage-guided fuzzing entry: compiles one input in the mode that its
// first byte selects, with the whole pass chain, in this process.
//
// An input that holds the line "==" is several files: the first part is
// the MIB to compile, every later part a file of a directory that -I names,
// so the module search, the import order and the passes over several files
// are fuzzed too. Every other part is named for its first module header
// (found by name), the rest are not (found by header). When the first byte
// divided by 7 is odd, -m names the first module of the second part. When it
// divided by 14 is odd, -full asks for the companion too, so that the grammar
// reader reads every module of the input whole; when it divided by 28 is
// odd, -big lifts the capacities. When it divided by 56 is odd, the input
// is checked with -lint -verbose -pedantic instead (with the -I directory
// when there is one): every check of the lint, over the grammar reader's
// model of whatever the input holds.
//
// Each file of an input is then compiled alone once more, to check that
// the module scan (imports/module_scan.h), which the module search reads
// every file with, finds what the passes find: as modules the headers that
// the module-body pass writes, and as imports the FROM groups of the
// IMPORTS clauses that the object pass reads.
//
// A fatal exit that the compiler defines (line limit, Synch, Cannot write)
// is an expected outcome: it unwinds back here instead of ending the
// process. A crash, a sanitizer report, a hang, runaway memory or a scan
// that differs from the passes is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "driver/lint_run.h"
#include "driver/run.h"
#include "driver/work_files.h"
#include "imports/module_scan.h"
#include "lint/lint_options.h"
#include "scratch_dir.h"

namespace {

std::string scratch_dir;

void set_mode(telvane::Options& o, std::uint8_t selector) {
  switch (selector % 7) {
    case 0:
      o.database_mode = true;
      break;
    case 1:
      o.check = true;
      break;
    case 2:
      o.types = true;
      break;
    case 3:
      o.geninc = true;
      break;
    case 4:
      o.v2_branches = true;
      o.database_mode = true;
      break;
    case 5:
      o.nomerge = true;
      o.database_mode = true;
      break;
    case 6:
      o.verbose = true;
      o.pedantic = true;
      o.database_mode = true;
      break;
  }
}

// Separates the files of one input.
const std::string kFileMarker = "\n==\n";

void write_bytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Writes the parts of `text` after the first into the directory `mibs`
// (emptied first) and returns the first part.
std::string write_module_files(const std::string& text, const std::string& mibs,
                               std::string& first_module) {
  std::filesystem::remove_all(mibs);
  std::filesystem::create_directory(mibs);
  size_t end = text.find(kFileMarker);
  std::string input = text.substr(0, end);
  for (int part = 1; end != std::string::npos; ++part) {
    size_t start = end + kFileMarker.size();
    end = text.find(kFileMarker, start);
    std::string path = mibs + "/part" + std::to_string(part);
    write_bytes(path, text.substr(start, end == std::string::npos ? end : end - start));
    std::vector<telvane::imports::ScannedModule> modules = telvane::imports::scan_listed_file(path);
    std::string module = modules.empty() ? "" : modules.front().name;
    if (part == 1) first_module = module;
    bool named = part % 2 == 1 && !module.empty() && module.find('/') == std::string::npos &&
                 module[0] != '.';
    std::error_code ignored;  // a name the file system refuses keeps the file as it is
    if (named) std::filesystem::rename(path, mibs + "/" + module + ".txt", ignored);
  }
  return input;
}

// Whatever the outcome, a run leaves nothing in the scratch directory but
// its input, its module files, its database and its companion and the module
// indexes: no work directory, no temporary file. Anything else is a finding.
void expect_nothing_left_behind() {
  for (const auto& entry : std::filesystem::directory_iterator(scratch_dir)) {
    std::string name = entry.path().filename().string();
    if (name == "input.mib" || name == "vorn.mdb" || name == "vorn.mdf" || name == "mibs" ||
        name == "cache")
      continue;
    std::fprintf(stderr, "left behind: %s\n", name.c_str());
    std::abort();
  }
}

// What a file imports: each module imported from, in the order first met,
// with the names taken from it in the order read, whichever module of the
// file takes them. (The search needs no more: it pulls in files, and
// orders them by what the file as a whole imports.)
using FileImports = std::vector<std::pair<std::string, std::vector<std::string>>>;

void add_imports(FileImports& imports, const std::string& module,
                 const std::vector<std::string>& names) {
  auto known = imports.begin();
  while (known != imports.end() && known->first != module)
    ++known;
  if (known == imports.end()) known = imports.insert(imports.end(), {module, {}});
  known->second.insert(known->second.end(), names.begin(), names.end());
}

void print_difference(const std::string& path, const std::vector<std::string>& passes_modules,
                      const std::vector<std::string>& scan_modules, const FileImports& passes,
                      const FileImports& scan) {
  auto print_imports = [](const char* who, const FileImports& imports) {
    std::fprintf(stderr, "%s imports:", who);
    for (const auto& [module, names] : imports) {
      std::fprintf(stderr, " %s(", module.c_str());
      for (const std::string& name : names)
        std::fprintf(stderr, " %s", name.c_str());
      std::fprintf(stderr, " )");
    }
    std::fprintf(stderr, "\n");
  };
  std::fprintf(stderr, "the module scan differs from the passes on %s\n", path.c_str());
  for (const auto* modules : {&passes_modules, &scan_modules}) {
    std::fprintf(stderr, "%s modules:", modules == &passes_modules ? "passes" : "scan");
    for (const std::string& name : *modules)
      std::fprintf(stderr, " '%s'", name.c_str());
    std::fprintf(stderr, "\n");
  }
  print_imports("passes", passes);
  print_imports("scan", scan);
}

// Compiles `path` alone with -check and -big (so that no full table cuts a
// clause short), and aborts when the module scan finds other modules or
// imports than the passes. The passes read a file without any header as
// one body, which the scan gives as one module without a name.
void expect_scan_to_read_as_the_passes(const std::string& path) {
  auto run = std::make_unique<telvane::RunContext>();
  run->options.check = true;
  run->options.big = true;
  run->options.input_name = path;
  run->modules_read.keep = true;
  try {
    telvane::UnwindOnFatal unwind;
    telvane::driver::run_compilation(*run);
  } catch (const telvane::FatalExit&) {
    telvane::driver::remove_work_files(*run);
    return;
  }
  const telvane::ModulesRead& read = run->modules_read;
  std::vector<std::string> passes_modules = read.headers;
  if (passes_modules.empty()) passes_modules.emplace_back();
  FileImports passes;
  for (const telvane::ModulesRead::FromGroup& group : read.groups)
    add_imports(passes, group.module, group.names);
  std::vector<telvane::imports::ScannedModule> scanned;
  if (!telvane::imports::scan_modules(path, scanned)) {
    std::fprintf(stderr, "the module scan cannot read %s\n", path.c_str());
    std::abort();
  }
  std::vector<std::string> scan_modules;
  FileImports scan;
  for (const telvane::imports::ScannedModule& m : scanned) {
    scan_modules.push_back(m.name);
    for (const telvane::imports::ImportGroup& group : m.imports)
      add_imports(scan, group.module, group.names);
  }
  if (passes_modules == scan_modules && passes == scan) return;
  print_difference(path, passes_modules, scan_modules, passes, scan);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch_dir = telvane::fuzzing::make_scratch_dir("tlvfuzz");
  setenv("TMP", scratch_dir.c_str(), 1);
  // The module indexes of the -I directory stay in the scratch directory
  // too, never in the user's cache.
  setenv("TELVANE_CACHE_DIR", (scratch_dir + "/cache").c_str(), 1);
  // The include text and the type listing go to standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input = scratch_dir + "/input.mib";
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string mibs = scratch_dir + "/mibs";
  std::string first_module;
  bool search = text.find(kFileMarker) != std::string::npos;
  write_bytes(input, search ? write_module_files(text, mibs, first_module) : text);
  if ((data[0] / 56) % 2 == 1) {
    telvane::lint::LintOptions lint;
    lint.files.push_back(input);
    if (search) lint.import_dirs.push_back(mibs);
    lint.verbose = true;
    lint.pedantic = true;
    try {
      telvane::UnwindOnFatal unwind;
      telvane::driver::run_lint(lint);
    } catch (const telvane::FatalExit&) {
    }
    std::fflush(stdout);
    expect_nothing_left_behind();
    return 0;
  }
  auto* run = new telvane::RunContext;
  set_mode(run->options, data[0]);
  run->options.full = (data[0] / 14) % 2 == 1;
  if (search) run->options.import_dirs.push_back(mibs);
  if (search && (data[0] / 7) % 2 == 1 && !first_module.empty())
    run->options.extra_modules.push_back(first_module);
  run->options.big = (data[0] / 28) % 2 == 1;
  run->options.input_name = input;
  run->options.output_name = scratch_dir + "/vorn.mdb";
  try {
    telvane::UnwindOnFatal unwind;
    telvane::driver::run_compilation(*run);
  } catch (const telvane::FatalExit&) {
    // Work files that a fatal exit leaves behind belong to this input only.
    telvane::driver::remove_work_files(*run);
  }
  delete run;
  expect_scan_to_read_as_the_passes(input);
  if (search)
    for (const auto& entry : std::filesystem::directory_iterator(mibs))
      if (entry.is_regular_file()) expect_scan_to_read_as_the_passes(entry.path().string());
  std::fflush(stdout);
  expect_nothing_left_behind();
  return 0;
}
