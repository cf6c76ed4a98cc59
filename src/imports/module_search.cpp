// The module search in the -I directories.
#include "imports/module_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "base/bytes.h"
#include "base/char_class.h"
#include "imports/index_store.h"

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

// The entries of `dir`, in byte order of their names, each regular file
// with its first header. (readdir gives no name that an index cannot hold.)
std::vector<HeaderEntry> read_folder_headers(const std::string& dir) {
  std::vector<HeaderEntry> entries;
  for (std::string& name : list_directory(dir)) {
    if (!is_plain_file_name(name)) continue;
    std::string path = join(dir, name);
    struct stat info;
    std::string module = is_regular_file(path, info) ? first_module_name(path) : "";
    entries.push_back(HeaderEntry{std::move(name), std::move(module)});
  }
  return entries;
}

bool earlier(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether an index made now stays true until the directory's stamp
// changes. The file system stamps a change with the clock's time in
// coarse steps: a change made in the same step as the last one before
// `now` (read before the directory's stat) could leave the stamp as it is,
// so an index is kept only for a directory whose last change lies in an
// earlier step.
bool settled(const struct stat& info, const struct timespec& now) {
  return earlier(info.st_mtim, now) && earlier(info.st_ctim, now);
}

// Reads the headers of the files of `dir` and keeps them in its index when
// that can be trusted later.
FolderIndex index_folder(ModuleSearch& search, const std::string& dir, const struct stat& info,
                         const struct timespec& now) {
  FolderStamp stamp = folder_stamp(info);
  std::string text = format_folder_index(stamp, read_folder_headers(dir));
  if (!search.index_dir.empty() && settled(info, now) &&
      !save_folder_index(search.index_dir, stamp, text))
    search.index_unwritable = true;
  FolderIndex headers;
  parse_folder_index(std::move(text), headers);
  return headers;
}

// The headers of every directory, each from its index when that was made
// for the directory as it is now (and `use_index`), else from its files.
void read_headers(ModuleSearch& search, bool use_index) {
  search.headers_known = true;
  search.folders.clear();
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  for (const std::string& dir : search.dirs) {
    FolderHeaders folder;
    struct stat info;
    if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      folder.from_index = use_index && !search.index_dir.empty() &&
                          load_folder_index(search.index_dir, folder_stamp(info), folder.headers);
      if (!folder.from_index) folder.headers = index_folder(search, dir, info, now);
      folder.listed = true;
    }
    search.folders.push_back(std::move(folder));
  }
}

// Whether the file that an index names for `module` still starts with it.
bool still_starts_with(const std::string& path, const std::string& module) {
  struct stat info;
  return is_regular_file(path, info) && first_module_name(path) == module;
}

// What the search by header finds: the file, none, or an index that no
// longer holds.
constexpr int kNoFile = -1;
constexpr int kStaleIndex = -2;

int find_by_header(ModuleSearch& search, const std::string& module) {
  for (std::size_t d = 0; d < search.folders.size(); ++d) {
    const FolderHeaders& folder = search.folders[d];
    for (const FolderIndex::Entry& entry : folder.headers.entries) {
      if (entry.module_size != module.size() || folder.headers.module(entry) != module) continue;
      std::string_view name = folder.headers.name(entry);
      // A name from an index may lead nowhere else than into the directory.
      if (!is_plain_file_name(name)) return kStaleIndex;
      std::string path = join(search.dirs[d], std::string(name));
      if (folder.from_index && !still_starts_with(path, module)) return kStaleIndex;
      int index = read_module_file(search, path);
      return index >= 0 && search.files[index].defines(module) ? index : kNoFile;
    }
  }
  return kNoFile;
}

// Once the entries of the directories are known, a name that a directory
// does not list is not looked for there: the directory has not changed
// since it was listed (its index holds for its stamp).
int find_by_file_name(ModuleSearch& search, const std::string& module) {
  if (!usable_as_file_name(module)) return -1;
  for (std::size_t d = 0; d < search.dirs.size(); ++d) {
    const FolderHeaders* folder = search.headers_known ? &search.folders[d] : nullptr;
    for (const char* suffix : kModuleFileSuffixes) {
      std::string name = module + suffix;
      if (folder != nullptr && folder->listed && !folder->headers.lists(name)) continue;
      int index = read_module_file(search, join(search.dirs[d], name));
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
  if (!search.headers_known) read_headers(search, true);
  index = find_by_header(search, module);
  if (index != kStaleIndex) return index;
  // A file was changed in place since its index was made: no index of
  // this run is trusted any more.
  read_headers(search, false);
  return find_by_header(search, module);
}

}  // namespace telvane::imports
