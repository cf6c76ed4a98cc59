// The module search in the -I directories.
#include "imports/module_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/bytes.h"
#include "base/char_class.h"

namespace telvane::imports {

namespace {

// A module name becomes part of a path only when it is a plain ASN.1 module
// reference: a letter, then letters, digits, '-' and '_'. A name from the
// input such as "../x" or "a/b" can never name a file outside the
// directories; it can still be found by its header.
bool usable_as_file_name(const std::string& module) {
  if (module.empty() || module.size() > kTextMax ||
      !is_alpha(static_cast<unsigned char>(module[0])))
    return false;
  for (char c : module)
    if (!is_alnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::string join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_regular_file(const std::string& path, struct stat& info) {
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The names of the entries of `dir`, in byte order (the order of a listing
// is the file system's, which must not decide which file wins).
std::vector<std::string> list_directory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The first header of each regular file directly in the directories; the
// first file to start with a module keeps it.
void read_headers(ModuleSearch& search) {
  search.headers_read = true;
  for (const std::string& dir : search.dirs) {
    for (const std::string& name : list_directory(dir)) {
      std::string path = join(dir, name);
      struct stat info;
      if (!is_regular_file(path, info)) continue;
      std::string module = first_module_name(path);
      if (!module.empty()) search.by_header.emplace(module, path);
    }
  }
}

int find_by_file_name(ModuleSearch& search, const std::string& module) {
  if (!usable_as_file_name(module)) return -1;
  for (const std::string& dir : search.dirs) {
    for (const char* suffix : kModuleFileSuffixes) {
      int index = read_module_file(search, join(dir, module + suffix));
      if (index >= 0 && search.files[index].defines(module)) return index;
    }
  }
  return -1;
}

}  // namespace

bool ModuleFile::defines(const std::string& module) const {
  for (const ScannedModule& m : modules)
    if (m.name == module) return true;
  return false;
}

bool directory_readable(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  closedir(d);
  return true;
}

int read_module_file(ModuleSearch& search, const std::string& path) {
  struct stat info;
  if (!is_regular_file(path, info)) return -1;
  auto id = std::make_pair(info.st_dev, info.st_ino);
  auto known = search.file_index.find(id);
  if (known != search.file_index.end()) return known->second;
  ModuleFile file;
  file.path = path;
  int index = -1;
  if (scan_modules(path, file.modules)) {
    index = static_cast<int>(search.files.size());
    search.files.push_back(std::move(file));
  }
  search.file_index.emplace(id, index);
  return index;
}

int find_module_file(ModuleSearch& search, const std::string& module) {
  int index = find_by_file_name(search, module);
  if (index >= 0) return index;
  if (!search.headers_read) read_headers(search);
  auto found = search.by_header.find(module);
  if (found == search.by_header.end()) return -1;
  index = read_module_file(search, found->second);
  return index >= 0 && search.files[index].defines(module) ? index : -1;
}

}  // namespace telvane::imports
