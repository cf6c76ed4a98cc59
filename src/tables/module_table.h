// The module table (module uids) and the import table, and the start-up
// set-up of all tables.
#pragma once

#include "base/source_map.h"
#include "base/tables.h"

namespace telvane {
struct RunContext;
namespace tables {

// The module that owns the fixed top of the object tree (uid 0).
constexpr const char* kRootModule = "ROOT-MIB";

// Highest module uid: uids are written as one byte. The modules of a
// compilation take uids 1 to kLastModuleUid; with -big, as many as there
// are modules.
constexpr int kLastModuleUid = ModuleTable::kSlots - 1;

// Resets the module table to ROOT-MIB alone, fills the type table and seeds
// the import table (8 names, 13 with -V2).
void init_tables(RunContext& run);

// Empties the import table and enters its seeded names: the root names
// with uid 0 (and the SNMPv2 branches with -V2), mib-2 and mib with uid 2.
void seed_import_table(RunContext& run);

// Enters the module whose header was just met, at `at`, and makes it
// current.
void add_module(RunContext& run, const char* name, const NotePlace& at);

// uid of the first module named `name` (ROOT-MIB included), or -1.
int find_module(const RunContext& run, const char* name);

// Index of the first import entry named `name`, or -1.
int find_import(const RunContext& run, const char* name);

// Whether the import table holds all it can (never with -big).
bool import_table_full(const RunContext& run);

// Appends (name, uid) unless the table is full; false when full.
bool add_import(RunContext& run, const char* name, int uid);

// Starts a file of a compilation that pulls in modules: the seeded table,
// no names from earlier files, and the next uid as the file's first.
void start_import_file(RunContext& run);

// Records `name` as imported from module `uid` of a file compiled earlier;
// a name already recorded keeps its first uid.
void add_import_from_earlier_file(RunContext& run, const char* name, int uid);

// Whether module `uid` is compiled whole: a module of the input, or one
// named with -m (every module, with -m ALL). The other modules of a
// compilation are only pulled in for what the input needs of them.
bool compiled_whole(const RunContext& run, int uid);

// uid of the module that defines `name`: its import entry's uid, else the
// uid it was imported with from an earlier file, else the current module.
int parent_module_uid(const RunContext& run, const char* name);

}  // namespace tables
}  // namespace telvane
