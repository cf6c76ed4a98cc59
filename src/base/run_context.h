// The state of one compilation that the passes hand on to each other: the
// options, the error counter, the work files, the token history and the
// tables. Every pass takes it as its first argument; what a pass needs only
// while it runs (the object pass's declaration, the enumeration pass's
// object name) it keeps to itself.
#pragma once

#include <array>
#include <string>
#include <string_view>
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
  // -I: the directories searched for imported modules, in order, then the
  // readable folders of TELVANE_MIBDIRS; -m: the modules compiled ahead of
  // the input besides those it imports, and -m ALL (all_modules): every
  // module of the folders.
  std::vector<std::string> import_dirs;
  std::vector<std::string> extra_modules;
  bool all_modules = false;
  // -which: nothing is compiled; the module names (the arguments that are
  // no options) are looked up in the folders, or every module is listed.
  bool which = false;
  std::vector<std::string> which_modules;
  // The input names no file and the folders are searched for a module of
  // that name; the module search puts its file in input_name before the
  // passes (imports/resolve.h).
  bool input_is_module = false;
  std::string input_name;
  std::string output_name;
  bool database_mode = false;

  // Whether imported modules are looked for at all.
  bool searches_imports() const {
    return !import_dirs.empty() || !extra_modules.empty() || all_modules;
  }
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

// With -I or -m: the rows that the reduction kept, by name and module uid.
// The enumeration pass gives a row its own module's values only.
class TreeRows {
 public:
  void add(std::string_view name, int uid) {
    int first = first_row_.find(name);
    int added = static_cast<int>(rows_.size());
    if (first < 0) {
      first_row_.add(name, added);
      rows_.push_back(Row{uid, -1});
    } else {
      rows_.push_back(Row{uid, rows_[first].next});
      rows_[first].next = added;
    }
  }
  // Whether a row of `name` was kept for module `uid`.
  bool has_row(std::string_view name, int uid) const {
    for (int i = first_row_.find(name); i >= 0; i = rows_[i].next)
      if (rows_[i].uid == uid) return true;
    return false;
  }
  // Whether any row of `name` was kept.
  bool has_name(std::string_view name) const { return first_row_.find(name) >= 0; }

 private:
  // The rows of one name are chained from the first one kept.
  struct Row {
    int uid;
    int next;  // another row of the same name, or -1
  };
  NameIndex first_row_;
  std::vector<Row> rows_;
};

// What a run found to compile, for the database mode: a run that found
// neither a module header nor any object (an empty file, a binary file,
// prose) leaves an existing database as it is.
struct RunFindings {
  bool module_header = false;  // the module-body pass met a header, in any file
  bool object_lines = false;   // the object pass wrote a line of the source's definitions
};

// What the passes read of the modules of the sources, for the check that
// the module scan (imports/module_scan.h) finds the same: each header that
// the module-body pass writes, and each FROM group of the IMPORTS clauses
// that the object pass reads (the module after FROM, with the names read
// since the clause began or since the group before). Kept only when `keep`
// is set, by the compiler's fuzz entry.
struct ModulesRead {
  struct FromGroup {
    std::string module;
    std::vector<std::string> names;
  };
  bool keep = false;
  std::vector<std::string> headers;
  std::vector<FromGroup> groups;
  // The names of the clause in hand since it began or since its last
  // group.
  std::vector<std::string> names;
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
  ModulesRead modules_read;
};

}  // namespace telvane
