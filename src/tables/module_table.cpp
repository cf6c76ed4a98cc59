// The module table (module uids by header order) and the import table (the
// module uid of names defined elsewhere), and the start-up set-up of the
// type, module and import tables.
#include "tables/module_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "tables/type_table.h"

namespace telvane::tables {

namespace {

// uid that "mib-2" and "mib" are seeded with: the second module header of
// the compilation, which with -I or -m may be a pulled-in module's.
constexpr int kMib2Uid = 2;

// Root names that the object parser writes under ROOT-MIB (uid 0).
constexpr const char* kRootImports[] = {"internet",     "mgmt",  "enterprises",
                                        "experimental", "nmenv", "nmAgentTable"};
// The SNMPv2 branches, seeded only with -V2.
constexpr const char* kV2RootImports[] = {"security", "snmpV2", "snmpDomains", "snmpProxys",
                                          "snmpModules"};
constexpr const char* kMib2Imports[] = {"mib-2", "mib"};

void reset_module_table(ModuleTable& modules) {
  for (std::string& name : modules.names)
    name.clear();
  modules.current_module = 0;
  modules.names[0] = kRootModule;
}

}  // namespace

void seed_import_table(RunContext& run) {
  run.imports.entries.clear();
  for (const char* name : kRootImports)
    add_import(run, name, 0);
  if (run.options.v2_branches)
    for (const char* name : kV2RootImports)
      add_import(run, name, 0);
  for (const char* name : kMib2Imports)
    add_import(run, name, kMib2Uid);
}

void init_tables(RunContext& run) {
  reset_module_table(run.modules);
  init_type_table(run);
  seed_import_table(run);
}

// Past the last slot, every further module reuses uid 254, which then always
// names the latest of them.
void add_module(RunContext& run, const char* name, const NotePlace& at) {
  ModuleTable& modules = run.modules;
  SourceMap& map = run.sources;
  if (modules.current_module >= kLastModuleUid && map.pulled_in())
    fatal(1, "!? - MIB name table is full with the imported modules - Exiting.\n");
  if (modules.current_module >= kLastModuleUid) {
    report(run, DiagnosticKind::WARNING, at, "!? - NOTE: MIB name table is full.\n");
    modules.current_module = kLastModuleUid - 1;
  }
  ++modules.current_module;
  modules.names[modules.current_module] = name;
  if (map.pulled_in()) map.module_segment[modules.current_module] = at.segment;
}

int find_module(const RunContext& run, const char* name) {
  for (int uid = 0; uid <= run.modules.current_module; ++uid)
    if (run.modules.names[uid] == name) return uid;
  return -1;
}

int find_import(const RunContext& run, const char* name) {
  const std::vector<ImportEntry>& entries = run.imports.entries;
  // The name is measured once, not once per entry; entries of another
  // length are passed over without comparing their bytes.
  size_t size = std::strlen(name);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i].name;
    if (entry.size() == size && std::memcmp(entry.data(), name, size) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

bool add_import(RunContext& run, const char* name, int uid) {
  ImportTable& imports = run.imports;
  if (imports.import_count() >= ImportTable::kCapacity) return false;
  ImportEntry entry;
  entry.name.assign(name, strnlen(name, kTextMax));
  entry.uid = uid;
  imports.entries.push_back(std::move(entry));
  return true;
}

void start_import_file(RunContext& run) {
  seed_import_table(run);
  run.imports.from_earlier_files.clear();
  run.imports.first_uid_of_file = run.modules.current_module + 1;
}

void add_import_from_earlier_file(RunContext& run, const char* name, int uid) {
  std::vector<ImportEntry>& names = run.imports.from_earlier_files;
  for (const ImportEntry& entry : names)
    if (entry.name == name) return;
  names.push_back(ImportEntry{name, uid});
}

bool compiled_whole(const RunContext& run, int uid) {
  const SourceMap& map = run.sources;
  if (map.is_input(map.segment_of_module(uid))) return true;
  const std::vector<std::string>& named = run.options.extra_modules;
  return uid >= 0 && uid < static_cast<int>(run.modules.names.size()) &&
         std::find(named.begin(), named.end(), run.modules.names[uid]) != named.end();
}

int parent_module_uid(const RunContext& run, const char* name) {
  int index = find_import(run, name);
  if (index >= 0) return run.imports.entries[index].uid;
  for (const ImportEntry& entry : run.imports.from_earlier_files)
    if (entry.name == name) return entry.uid;
  return run.modules.current_module;
}

}  // namespace telvane::tables
