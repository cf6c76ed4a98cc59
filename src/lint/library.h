// The modules a check can look into: the files read so far, each once,
// and the modules that the -I directories hold, found by the compiler's own
// module search (the same folders in the same order, the same choice
// between files), so that a file is checked against the modules that
// compiling it with -I would compile with it.
#pragma once

#include <sys/types.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/run_context.h"
#include "imports/module_search.h"
#include "lint/loaded_file.h"

namespace telvane::lint {

// A module of a file that has been read.
struct ModuleRef {
  const LoadedFile* file = nullptr;
  int module = -1;

  bool valid() const { return file != nullptr && module >= 0; }
  const smi::Model& model() const { return file->model; }
  const smi::Module& mod() const { return file->model.modules[static_cast<size_t>(module)]; }
  bool operator==(const ModuleRef& o) const { return file == o.file && module == o.module; }
};

// Where a module imported from was found.
enum class Origin {
  kFile,      // in a file read: its definitions are known
  kStandard,  // one of the SMI's own modules (smi_modules.h)
  kTrusted,   // not looked for: no -I was given
  kMissing,   // in none of the -I directories
};

struct FoundModule {
  Origin origin = Origin::kTrusted;
  ModuleRef ref;  // for kFile
};

class Library {
 public:
  Library(const std::vector<std::string>& dirs, const WorkPaths& work);

  // The file at `path`, read the first time it is asked for (a file reached
  // under two names is read once).
  LoadedFile& load(const std::string& path);

  // The module `name` as `importer` sees it: one of its own file, one of
  // the SMI's, or the one the directories hold.
  FoundModule find(const ModuleRef& importer, std::string_view name);

  bool searches() const { return !search_.dirs.empty(); }

  // The files read, in the order first read.
  const std::deque<std::unique_ptr<LoadedFile>>& files() const { return files_; }

 private:
  WorkPaths work_;
  imports::ModuleSearch search_;
  std::deque<std::unique_ptr<LoadedFile>> files_;
  std::map<std::pair<dev_t, ino_t>, LoadedFile*> by_id_;
  std::unordered_map<std::string, LoadedFile*> by_path_;
  std::unordered_map<std::string, FoundModule> found_;
};

}  // namespace telvane::lint
