// The state of one compilation that the passes hand on to each other: the
// options, the error counter, the work files, the token history and the
// tables. Every pass takes it as its first argument; what a pass needs only
// while it runs (the object pass's declaration, the enumeration pass's
// object name) it keeps to itself.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/quoted_texts.h"
#include "base/source_map.h"
#include "base/tables.h"
#include "base/token_history.h"

namespace telvane {

struct Options {
  bool verbose = false;
  bool nomerge = false;
  bool types = false;
  bool geninc = false;
  bool check = false;
  bool debug = false;
  bool pedantic = false;
  bool v2_branches = false;
  // -big: the object lines, types, imports and modules of the run are
  // limited by memory alone, and module uids are kept whole. Such a
  // database is not for the VORN program, which relies on the limits.
  bool big = false;
  // -full: the companion of the database is written beside it.
  bool full = false;
  // -lint: the text passes run for the lint's checks, which report what
  // they find in their own form; the passes' notes are neither printed nor
  // counted.
  bool lint = false;
  // -I: the directories searched for imported modules, in order; -m: the
  // modules compiled ahead of the input besides those it imports.
  std::vector<std::string> import_dirs;
  std::vector<std::string> extra_modules;
  std::string input_name;
  std::string output_name;
  bool database_mode = false;

  // Whether imported modules are looked for at all.
  bool searches_imports() const { return !import_dirs.empty() || !extra_modules.empty(); }
};

// The ten work files, in the order in which they are removed.
enum class WorkFile { fm1, fm2, fm3, fm4, fm5, tre, str, trx, enx, enm };
constexpr int kWorkFileCount = 10;

// Base names of the work files, in WorkFile order.
inline constexpr const char* kWorkFileNames[kWorkFileCount] = {
    "TLVwork.fm1", "TLVwork.fm2", "TLVwork.fm3", "TLVwork.fm4", "TLVwork.fm5",
    "TLVwork.tre", "TLVwork.str", "TLVwork.trx", "TLVwork.enx", "TLVwork.enm"};

struct WorkPaths {
  std::string dir;  // the run's private directory; empty until prepared
  std::array<std::string, kWorkFileCount> files;

  const std::string& operator[](WorkFile f) const { return files[static_cast<int>(f)]; }
};

// With -I or -m: the rows that the reduction kept, each as its name, a NUL
// and its module uid, and their names. The enumeration pass gives a row its
// own module's values only.
struct TreeRows {
  std::unordered_set<std::string> rows;
  std::unordered_set<std::string> names;

  static std::string key(std::string_view name, int uid) {
    std::string key(name);
    key += '\0';
    key += std::to_string(uid);
    return key;
  }
};

// What a run found to compile, for the database mode: a run that found
// neither a module header nor any object (an empty file, a binary file,
// prose) leaves an existing database as it is.
struct RunFindings {
  bool module_header = false;  // the module-body pass met a header, in any file
  bool object_lines = false;   // the object pass wrote a line of the source's definitions
};

struct RunContext {
  Options options;
  int error_count = 0;  // only ever grows; saturates instead of overflowing
  WorkPaths work;
  SourceMap sources;
  TokenHistory history;
  TypeTable types;
  ModuleTable modules;
  ImportTable imports;
  int enum_total = 0;  // values written to the enumeration value list
  TreeRows tree_rows;
  RunFindings found;
  QuotedTexts quoted;  // kept by the quote pass when the definitions are read whole
};

}  // namespace telvane
