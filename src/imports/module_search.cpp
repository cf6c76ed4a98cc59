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

// Directory d as it is found first: its index read when there is one that
// holds for it (and the indexes are trusted). Cheap: one stat and one small
// file, where looking for a module by file name costs five stats.
FolderHeaders& folder_tried(ModuleSearch& search, std::size_t d) {
  FolderHeaders& folder = search.folders[d];
  if (folder.tried) return folder;
  folder.tried = true;
  struct stat info;
  if (search.trust_index && !search.index_dir.empty() && stat(search.dirs[d].c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode))
    folder.listed = folder.from_index =
        load_folder_index(search.index_dir, folder_stamp(info), folder.headers);
  return folder;
}

// Directory d with its entries and headers: from its index, or read from
// its files (and its index written). Not listed only when it cannot be.
FolderHeaders& folder_listed(ModuleSearch& search, std::size_t d) {
  FolderHeaders& folder = folder_tried(search, d);
  if (folder.listed || folder.unlistable) return folder;
  // The clock before the stat: see settled().
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  struct stat info;
  const std::string& dir = search.dirs[d];
  if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    folder.headers = index_folder(search, dir, info, now);
    folder.listed = true;
  } else {
    folder.unlistable = true;
  }
  return folder;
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

// The directories are listed in order up to the first that holds a file
// starting with the module.
int find_by_header(ModuleSearch& search, const std::string& module) {
  for (std::size_t d = 0; d < search.dirs.size(); ++d) {
    const FolderHeaders& folder = folder_listed(search, d);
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

// A name that a listed directory does not hold is not looked for there: the
// directory has not changed since it was listed (its index holds for its
// stamp).
int find_by_file_name(ModuleSearch& search, const std::string& module) {
  if (!usable_as_file_name(module)) return -1;
  for (std::size_t d = 0; d < search.dirs.size(); ++d) {
    const FolderHeaders& folder = folder_tried(search, d);
    for (const char* suffix : kModuleFileSuffixes) {
      std::string name = module + suffix;
      if (folder.listed && !folder.headers.lists(name)) continue;
      int index = read_module_file(search, join(search.dirs[d], name));
      if (index >= 0 && search.files[index].defines(module)) return index;
    }
  }
  return -1;
}

// Forgets what was listed; with `trust_index` false the directories are
// read from their files from now on.
void start_listing(ModuleSearch& search, bool trust_index) {
  search.trust_index = trust_index;
  search.folders.assign(search.dirs.size(), FolderHeaders());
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
  if (search.folders.size() != search.dirs.size()) start_listing(search, true);
  int index = find_by_file_name(search, module);
  if (index >= 0) return index;
  index = find_by_header(search, module);
  if (index != kStaleIndex) return index;
  // A file was changed in place since its index was made: no index is
  // trusted any more in this run.
  start_listing(search, false);
  index = find_by_file_name(search, module);
  return index >= 0 ? index : find_by_header(search, module);
}

}  // namespace telvane::imports
