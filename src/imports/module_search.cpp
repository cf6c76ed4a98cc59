// The module search in the -I folders.
#include "imports/module_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "base/bytes.h"
#include "base/char_class.h"
#include "imports/index_store.h"
#include "imports/revision_date.h"
#include "tables/module_table.h"
#include "tables/standard_modules.h"

namespace telvane::imports {

namespace {

// A module name becomes part of a path only when it is a plain ASN.1 module
// reference: a letter, then letters, digits, '-' and '_'. A name from the
// input such as "../x" or "a/b" can never name a file outside the
// folders; it can still be found by its header.
bool usable_as_file_name(const std::string& module) {
  if (module.empty() || module.size() > kTextMax ||
      !is_alpha(static_cast<unsigned char>(module[0])))
    return false;
  for (char c : module)
    if (!is_alnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::string join_path(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_regular_file(const std::string& path, struct stat& info) {
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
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
// with its modules. (readdir gives no name that an index cannot hold.)
std::vector<IndexedFile> read_folder_files(const std::string& dir) {
  std::vector<IndexedFile> files;
  for (std::string& name : list_directory(dir)) {
    if (!is_plain_file_name(name)) continue;
    std::string path = join_path(dir, name);
    struct stat info;
    IndexedFile file{std::move(name), {}};
    if (is_regular_file(path, info)) file.modules = listed_modules(path);
    files.push_back(std::move(file));
  }
  return files;
}

bool earlier(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether an index made now stays true until the folder's stamp changes.
// The file system stamps a change with the clock's time in coarse steps: a
// change made in the same step as the last one before `now` (read before
// the folder's stat) could leave the stamp as it is, so an index is kept
// only for a folder whose last change lies in an earlier step.
bool settled(const struct stat& info, const struct timespec& now) {
  return earlier(info.st_mtim, now) && earlier(info.st_ctim, now);
}

// Reads the modules of the files of folder d into its listing, and keeps
// that in its index when it can be trusted later and is not too large for
// one (then the folder is read again in every run: no module may go
// missing for the size of its folder).
void index_folder(ModuleSearch& search, FolderHeaders& folder, std::size_t d,
                  const struct stat& info, const struct timespec& now) {
  FolderStamp stamp = folder_stamp(info);
  std::string text = format_folder_index(stamp, read_folder_files(search.dirs[d]));
  if (text.size() > search.index_max_bytes) {
    folder.too_large = true;
    folder.listing_bytes = text.size();
  } else if (!search.index_dir.empty() && settled(info, now) &&
             !save_folder_index(search.index_dir, stamp, text)) {
    search.index_unwritable = true;
  }
  // What was just written reads back whole.
  parse_folder_index(std::move(text), folder.headers);
}

// Folder d as it is found first: its index read when there is one that
// holds for it (and the indexes are trusted). Cheap: one stat and one small
// file, where looking for a module by file name costs five stats.
FolderHeaders& folder_tried(ModuleSearch& search, std::size_t d) {
  FolderHeaders& folder = search.folders[d];
  if (folder.tried) return folder;
  folder.tried = true;
  struct stat info;
  if (search.trust_index && !search.index_dir.empty() && stat(search.dirs[d].c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode))
    folder.listed = folder.from_index = load_folder_index(search.index_dir, folder_stamp(info),
                                                          search.index_max_bytes, folder.headers);
  return folder;
}

// Folder d with its entries and their modules: from its index, or read
// from its files (and its index written). Not listed only when it cannot
// be.
FolderHeaders& folder_listed(ModuleSearch& search, std::size_t d) {
  FolderHeaders& folder = folder_tried(search, d);
  if (folder.listed || folder.unlistable) return folder;
  // The clock before the stat: see settled().
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  struct stat info;
  if (stat(search.dirs[d].c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    index_folder(search, folder, d, info, now);
    folder.listed = true;
  } else {
    folder.unlistable = true;
  }
  return folder;
}

// A file of a folder that holds the module.
struct Candidate {
  std::string name;  // in the folder
  std::string date;  // its LAST-UPDATED of the module
  std::string key;   // the date as date_key gives it: "" sorts first, as the oldest
  int file;          // in search.files once read; -1 before
};

// Whether `a` is taken before `b`: the later date, then the name first in
// byte order.
bool preferred(const Candidate& a, const Candidate& b) {
  return a.key != b.key ? a.key > b.key : a.name < b.name;
}

// What the search of one folder finds.
enum class Found { kNone, kFile, kStaleIndex };

// The candidates of folder d by file name: always read, whatever the
// folder's listing says of them (a file edited in place is found by its
// name at once).
void add_by_file_name(ModuleSearch& search, std::size_t d, const std::string& module,
                      std::vector<Candidate>& candidates, std::vector<std::string>& read) {
  if (!usable_as_file_name(module)) return;
  const FolderHeaders& folder = search.folders[d];
  for (const char* suffix : kModuleFileSuffixes) {
    std::string name = module + suffix;
    if (folder.listed && !folder.headers.lists(name)) continue;
    int index = read_module_file(search, join_path(search.dirs[d], name));
    read.push_back(name);
    const ScannedModule* m = index >= 0 ? search.files[index].find(module) : nullptr;
    if (m != nullptr)
      candidates.push_back(Candidate{name, m->last_updated, date_key(m->last_updated), index});
  }
}

// A folder looked up more often than this (-m ALL, a long list of -m)
// gets its modules in the order of their names, for a lookup by halves; a
// run that looks for a few modules walks the listing instead of sorting it.
constexpr unsigned kWalkedLookups = 16;

// The positions in the folder's listing of the modules named `module`, in
// the order of their entries.
std::vector<std::uint32_t> modules_named(FolderHeaders& folder, std::string_view module) {
  const FolderIndex& listing = folder.headers;
  auto name_of = [&listing](std::uint32_t at) { return listing.name(listing.modules[at]); };
  std::vector<std::uint32_t> found;
  if (!folder.named_order_made && ++folder.lookups <= kWalkedLookups) {
    const FolderIndex::Module* first = listing.modules.data();
    const FolderIndex::Module* end = first + listing.modules.size();
    for (const FolderIndex::Module* m = first; m != end; ++m)
      if (m->name_size == module.size() && listing.name(*m) == module)
        found.push_back(static_cast<std::uint32_t>(m - first));
    return found;
  }
  std::vector<std::uint32_t>& order = folder.named_order;
  if (!folder.named_order_made) {
    order.resize(listing.modules.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return name_of(a) < name_of(b); });
    folder.named_order_made = true;
  }
  auto at =
      std::lower_bound(order.begin(), order.end(), module,
                       [&](std::uint32_t m, std::string_view name) { return name_of(m) < name; });
  for (; at != order.end() && name_of(*at) == module; ++at)
    found.push_back(*at);
  return found;
}

// The candidates of folder d by header, from its listing. False when its
// index names what cannot be a file of the folder.
bool add_by_header(ModuleSearch& search, std::size_t d, const std::string& module,
                   std::vector<Candidate>& candidates, const std::vector<std::string>& read) {
  const FolderIndex& listing = search.folders[d].headers;
  std::size_t last_entry = listing.entries.size();
  for (std::uint32_t at : modules_named(search.folders[d], module)) {
    const FolderIndex::Module& m = listing.modules[at];
    // The first module of that name in each file.
    if (m.entry == last_entry) continue;
    last_entry = m.entry;
    std::string name(listing.name(listing.entries[m.entry]));
    // A name from an index may lead nowhere else than into the folder.
    if (!is_plain_file_name(name)) return false;
    if (std::find(read.begin(), read.end(), name) != read.end()) continue;
    std::string date(listing.date(m));
    candidates.push_back(Candidate{name, date, date_key(date), -1});
  }
  return true;
}

// Takes the best candidate of folder d, reading it when it was not read
// yet: a file that no longer holds the module with the date its listing
// gives shows an index that no longer holds, or a file changed since it
// was listed in this run (then the next candidate is taken).
Found choose(ModuleSearch& search, std::size_t d, const std::string& module,
             std::vector<Candidate>& candidates, ModuleChoice& choice) {
  const std::string& dir = search.dirs[d];
  std::sort(candidates.begin(), candidates.end(), preferred);
  while (!candidates.empty()) {
    Candidate& best = candidates.front();
    if (best.file < 0) {
      int index = read_module_file(search, join_path(dir, best.name));
      const ScannedModule* m = index >= 0 ? search.files[index].find(module) : nullptr;
      if (m == nullptr || m->last_updated != best.date) {
        if (search.folders[d].from_index) return Found::kStaleIndex;
        candidates.erase(candidates.begin());
        continue;
      }
      best.file = index;
    }
    choice.file = best.file;
    choice.last_updated = best.date;
    std::string taken = join_path(dir, best.name);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
      std::string path = join_path(dir, candidates[i].name);
      if (!same_file(path, taken))
        choice.passed_over.push_back(PassedOver{path, candidates[i].date});
    }
    return Found::kFile;
  }
  return Found::kNone;
}

Found find_in_folder(ModuleSearch& search, std::size_t d, const std::string& module,
                     ModuleChoice& choice) {
  folder_listed(search, d);
  std::vector<Candidate> candidates;
  std::vector<std::string> read;
  add_by_file_name(search, d, module, candidates, read);
  if (!add_by_header(search, d, module, candidates, read)) return Found::kStaleIndex;
  return choose(search, d, module, candidates, choice);
}

// Forgets what was listed; with `trust_index` false the folders are read
// from their files from now on.
void start_listing(ModuleSearch& search, bool trust_index) {
  search.trust_index = trust_index;
  search.folders.assign(search.dirs.size(), FolderHeaders());
  search.catalogued = false;
  search.folders_of.clear();
}

// The folders that may hold `module`, in dirs order: with the catalogue,
// those with an entry named for it or a module of its name, and those that
// could not be listed (searched by file name alone); else all.
std::vector<std::uint32_t> folders_to_search(const ModuleSearch& search,
                                             const std::string& module) {
  std::vector<std::uint32_t> folders;
  if (!search.catalogued) {
    for (std::size_t d = 0; d < search.dirs.size(); ++d)
      folders.push_back(static_cast<std::uint32_t>(d));
    return folders;
  }
  for (std::size_t d = 0; d < search.folders.size(); ++d)
    if (!search.folders[d].listed) folders.push_back(static_cast<std::uint32_t>(d));
  auto add = [&](const std::string& name) {
    auto found = search.folders_of.find(name);
    if (found != search.folders_of.end())
      folders.insert(folders.end(), found->second.begin(), found->second.end());
  };
  add(module);
  if (usable_as_file_name(module))
    for (const char* suffix : kModuleFileSuffixes)
      if (*suffix != '\0') add(module + suffix);
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

}  // namespace

void catalogue_folders(ModuleSearch& search) {
  if (search.folders.size() != search.dirs.size()) start_listing(search, true);
  for (std::size_t d = 0; d < search.dirs.size(); ++d)
    folder_listed(search, d);
  search.folders_of.clear();
  for (std::size_t d = 0; d < search.folders.size(); ++d) {
    const FolderIndex& listing = search.folders[d].headers;
    auto add = [&search, d](std::string_view name) {
      std::vector<std::uint32_t>& folders = search.folders_of[name];
      if (folders.empty() || folders.back() != d) folders.push_back(static_cast<std::uint32_t>(d));
    };
    for (const FolderIndex::Entry& e : listing.entries)
      add(listing.name(e));
    for (const FolderIndex::Module& m : listing.modules)
      add(listing.name(m));
  }
  search.catalogued = true;
}

const ScannedModule* ModuleFile::find(const std::string& module) const {
  for (const ScannedModule& m : modules)
    if (m.name == module) return &m;
  return nullptr;
}

bool needs_no_file(const std::string& module) {
  return tables::is_built_in_module(module.c_str()) || module == tables::kRootModule;
}

// Most of what a module imports comes from the SMI modules (macros, base
// types, the top of the tree); left out, the index of a vendor's folder is
// about half as large, and so is its cost in every run that reads it. A
// header without a word before it names no module that can be looked for.
std::vector<ScannedModule> listed_modules(const std::string& path) {
  std::vector<ScannedModule> modules = scan_listed_file(path);
  modules.erase(std::remove_if(modules.begin(), modules.end(),
                               [](const ScannedModule& m) { return !is_index_word(m.name); }),
                modules.end());
  for (ScannedModule& m : modules)
    m.imports.erase(std::remove_if(m.imports.begin(), m.imports.end(),
                                   [](const ImportGroup& g) { return needs_no_file(g.module); }),
                    m.imports.end());
  return modules;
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

ModuleChoice find_module(ModuleSearch& search, const std::string& module) {
  if (search.folders.size() != search.dirs.size()) start_listing(search, true);
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool stale = false;
    for (std::uint32_t d : folders_to_search(search, module)) {
      ModuleChoice choice;
      Found found = find_in_folder(search, d, module, choice);
      if (found == Found::kFile) return choice;
      stale = found == Found::kStaleIndex;
      if (stale) break;
    }
    if (!stale) break;
    // A file was changed in place since its index was made: no index is
    // trusted any more in this run.
    start_listing(search, false);
  }
  return ModuleChoice();
}

std::vector<ListedModule> list_modules(ModuleSearch& search) {
  if (search.folders.size() != search.dirs.size()) start_listing(search, true);
  // The best file so far of each module, and its folder: views into the
  // folders' listings, which stay as they are meanwhile. Most modules are
  // met once; the dates are compared only where a folder holds a module
  // twice.
  struct Best {
    std::size_t folder;
    std::string_view file;
    std::string_view date;
  };
  auto later = [](const Best& a, const Best& b) {
    std::string a_key = date_key(a.date), b_key = date_key(b.date);
    return a_key != b_key ? a_key > b_key : a.file < b.file;
  };
  std::unordered_map<std::string_view, Best> best;
  for (std::size_t d = 0; d < search.dirs.size(); ++d) {
    const FolderIndex& listing = folder_listed(search, d).headers;
    best.reserve(best.size() + listing.modules.size());
    for (const FolderIndex::Entry& e : listing.entries) {
      std::string_view file_name = listing.name(e);
      if (!is_plain_file_name(file_name)) continue;
      for (std::size_t i = e.first_module; i < e.first_module + e.module_count; ++i) {
        const FolderIndex::Module& m = listing.modules[i];
        std::string_view name = listing.name(m);
        if (e.module_count > 1 && listing.find(e, name) != &m) continue;
        Best file{d, file_name, listing.date(m)};
        auto known = best.try_emplace(name, file);
        if (!known.second && known.first->second.folder == d && later(file, known.first->second))
          known.first->second = file;
      }
    }
  }
  std::vector<std::pair<std::string_view, const Best*>> names;
  names.reserve(best.size());
  for (const auto& [name, b] : best)
    if (!needs_no_file(std::string(name))) names.emplace_back(name, &b);
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ListedModule> modules;
  modules.reserve(names.size());
  for (const auto& [name, b] : names)
    modules.push_back(ListedModule{std::string(name),
                                   join_path(search.dirs[b->folder], std::string(b->file)),
                                   std::string(b->date)});
  return modules;
}

}  // namespace telvane::imports
