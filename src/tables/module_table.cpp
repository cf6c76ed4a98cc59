// The module table (module uids by header order) and the import table (the
// module uid of names defined elsewhere), and the start-up set-up of the
// type, module and import tables.
#include "tables/module_table.h"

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
  modules.names.assign(ModuleTable::kSlots, std::string());
  modules.first_uid.clear();
  modules.current_module = 0;
  modules.names[0] = kRootModule;
  modules.first_uid.add(kRootModule, 0);
}

// Puts `name` in slot `uid`, the slot in use that comes last. A name that
// it replaces (when the slots are full) is no longer found there.
void set_module_slot(ModuleTable& modules, int uid, const char* name) {
  if (static_cast<size_t>(uid) >= modules.names.size()) modules.names.resize(uid + 1);
  std::string& slot = modules.names[uid];
  if (!slot.empty() && modules.first_uid.find(slot) == uid) modules.first_uid.remove(slot);
  slot = name;
  modules.first_uid.add(slot, uid);
}

}  // namespace

void seed_import_table(RunContext& run) {
  run.imports.entries.clear();
  run.imports.first_entry.clear();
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
  run.modules.named.clear();
  for (const std::string& name : run.options.extra_modules)
    run.modules.named.add(name, 0);
  init_type_table(run);
  seed_import_table(run);
}

// Past the last slot, every further module reuses uid 254, which then always
// names the latest of them; with -big every module gets a uid of its own.
void add_module(RunContext& run, const char* name, const NotePlace& at) {
  ModuleTable& modules = run.modules;
  SourceMap& map = run.sources;
  bool full = !run.options.big && modules.current_module >= kLastModuleUid;
  if (full && map.pulled_in())
    fatal(1, "!? - MIB name table is full with the imported modules - Exiting.\n%s",
          kLiftLimitHint);
  if (full) {
    report(run, DiagnosticKind::WARNING, at, "!? - NOTE: MIB name table is full.\n%s",
           kLiftLimitHint);
    modules.current_module = kLastModuleUid - 1;
  }
  ++modules.current_module;
  set_module_slot(modules, modules.current_module, name);
  if (map.pulled_in()) {
    size_t uid = static_cast<size_t>(modules.current_module);
    if (uid >= map.module_segment.size()) map.module_segment.resize(uid + 1, map.input_segment());
    map.module_segment[uid] = at.segment;
  }
}

int find_module(const RunContext& run, const char* name) {
  return run.modules.first_uid.find(name);
}

int find_import(const RunContext& run, const char* name) {
  return run.imports.first_entry.find(name);
}

bool import_table_full(const RunContext& run) {
  return !run.options.big && run.imports.import_count() >= ImportTable::kCapacity;
}

bool add_import(RunContext& run, const char* name, int uid) {
  ImportTable& imports = run.imports;
  if (import_table_full(run)) return false;
  ImportEntry entry;
  entry.name.assign(name, strnlen(name, kTextMax));
  entry.uid = uid;
  imports.first_entry.add(entry.name, imports.import_count());
  imports.entries.push_back(std::move(entry));
  return true;
}

void start_import_file(RunContext& run) {
  seed_import_table(run);
  run.imports.from_earlier_files.clear();
  run.imports.first_from_earlier_file.clear();
  run.imports.first_uid_of_file = run.modules.current_module + 1;
}

void add_import_from_earlier_file(RunContext& run, const char* name, int uid) {
  ImportTable& imports = run.imports;
  if (imports.first_from_earlier_file.find(name) >= 0) return;
  imports.first_from_earlier_file.add(name, static_cast<int>(imports.from_earlier_files.size()));
  imports.from_earlier_files.push_back(ImportEntry{name, uid});
}

bool compiled_whole(const RunContext& run, int uid) {
  const SourceMap& map = run.sources;
  // -m ALL names every module of the folders, and so every module pulled in.
  if (run.options.all_modules || map.is_input(map.segment_of_module(uid))) return true;
  const ModuleTable& modules = run.modules;
  return uid >= 0 && uid < static_cast<int>(modules.names.size()) &&
         modules.named.find(modules.names[uid]) >= 0;
}

int parent_module_uid(const RunContext& run, const char* name) {
  const ImportTable& imports = run.imports;
  int index = find_import(run, name);
  if (index >= 0) return imports.entries[index].uid;
  index = imports.first_from_earlier_file.find(name);
  if (index >= 0) return imports.from_earlier_files[index].uid;
  return run.modules.current_module;
}

}  // namespace telvane::tables
