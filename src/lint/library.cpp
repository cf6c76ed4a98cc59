// The files and modules that the checks look into.
#include "lint/library.h"

#include <sys/stat.h>

#include "imports/index_store.h"
#include "lint/smi_modules.h"

namespace telvane::lint {

Library::Library(const std::vector<std::string>& dirs, const WorkPaths& work) : work_(work) {
  search_.dirs = dirs;
  if (!dirs.empty()) {
    search_.index_dir = imports::index_folder_from_environment();
    search_.index_max_bytes = imports::index_size_bound();
  }
}

LoadedFile& Library::load(const std::string& path) {
  auto named = by_path_.find(path);
  if (named != by_path_.end()) return *named->second;
  struct stat info;
  bool identified = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  if (identified) {
    auto known = by_id_.find(std::make_pair(info.st_dev, info.st_ino));
    if (known != by_id_.end()) {
      by_path_.emplace(path, known->second);
      return *known->second;
    }
  }
  files_.push_back(load_file(path, work_));
  LoadedFile* file = files_.back().get();
  by_path_.emplace(path, file);
  if (identified) by_id_.emplace(std::make_pair(info.st_dev, info.st_ino), file);
  return *file;
}

FoundModule Library::find(const ModuleRef& importer, std::string_view name) {
  FoundModule found;
  if (importer.file != nullptr) {
    int own = importer.file->module_named(name);
    if (own >= 0) {
      found.origin = Origin::kFile;
      found.ref = ModuleRef{importer.file, own};
      return found;
    }
  }
  if (is_smi_module(name)) {
    found.origin = Origin::kStandard;
    return found;
  }
  if (!searches()) return found;
  std::string key(name);
  auto known = found_.find(key);
  if (known != found_.end()) return known->second;
  found.origin = Origin::kMissing;
  int index = imports::find_module_file(search_, key);
  if (index >= 0) {
    // The search read the file for its headers; its path names it.
    LoadedFile& file = load(search_.files[static_cast<size_t>(index)].path);
    int module = file.module_named(name);
    // A file that holds the module's header but could not be read whole
    // is trusted: what it would define is not known.
    found.origin = module >= 0 ? Origin::kFile : Origin::kTrusted;
    if (module >= 0) found.ref = ModuleRef{&file, module};
  }
  found_.emplace(key, found);
  return found;
}

}  // namespace telvane::lint
