// Finds the file that holds a module in the module folders (those of -I,
// then those of TELVANE_MIBDIRS). The folders are taken in the user's
// order, and the first that holds the module decides:
// its files named for the module (the module's name, then with .txt,
// .mib, .my, .smi) and its files that hold a header of the module are the
// candidates. Of those, the one whose LAST-UPDATED of the module is the
// latest wins (a file without a date that reads as one counts as the
// oldest), then the first in byte order of the names.
//
// The modules of a folder's files are read at most once per run, and,
// through the module index of the folder in the user's cache folder, not
// again in later runs while the folder does not change. The file taken
// from an index is read before it is used: when it no longer holds the
// module with the date that the index gives (the file was edited in place,
// which does not change the folder), no index is trusted any more in the
// run and the folders are read again. The files named for the module are
// always read themselves. A folder whose entries are known (from its
// index, or read in this run) answers the search by file name without
// asking the file system for names it does not hold.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imports/module_index.h"
#include "imports/module_scan.h"

namespace telvane::imports {

// A file that the search has read whole, with the modules it holds.
struct ModuleFile {
  std::string path;
  std::vector<ScannedModule> modules;

  // The first module of that name in the file, or nullptr.
  const ScannedModule* find(const std::string& module) const;
};

// The entries of one folder with the modules of its files, as far as the
// search has needed them.
struct FolderHeaders {
  bool tried = false;       // its index was looked for
  bool listed = false;      // `headers` holds every entry of the folder
  bool from_index = false;  // ... taken from its index, so checked before use
  bool unlistable = false;  // it cannot be listed
  // Its listing, `listing_bytes` long, is more than an index may hold: the
  // folder is read in every run, and no index is written.
  bool too_large = false;
  std::size_t listing_bytes = 0;
  FolderIndex headers;
  // The modules of `headers` in byte order of their names (then in the
  // order of the entries), made once the folder has been searched for a
  // few modules by their headers: a search for each of thousands of
  // modules (-m ALL) must not walk the whole listing each time.
  unsigned lookups = 0;
  bool named_order_made = false;
  std::vector<std::uint32_t> named_order;
};

struct ModuleSearch {
  std::vector<std::string> dirs;
  // The folder of the module indexes; empty: no index is read or written.
  std::string index_dir;
  // The largest index that is read or written.
  std::size_t index_max_bytes = kIndexMaxBytes;
  // Every file read whole, and the files by identity (device and inode),
  // so that one file reached under two names is read and compiled once;
  // -1 for a file that could not be read.
  std::vector<ModuleFile> files;
  std::map<std::pair<dev_t, ino_t>, int> file_index;
  // What is known of each folder, in dirs order, and whether indexes are
  // still trusted in this run (not after one named a file that no longer
  // holds its module).
  std::vector<FolderHeaders> folders;
  bool trust_index = true;
  // Once every folder is listed (catalogue_folders): the folders, in dirs order,
  // that have an entry or a module of each name, so that a search for each
  // of thousands of modules looks only where one can be. The names are
  // views into the listings; gone with them when the folders are listed
  // anew.
  bool catalogued = false;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> folders_of;
  // Set when an index could not be written to index_dir.
  bool index_unwritable = false;
};

// A file of the deciding folder that holds the module and was not taken.
struct PassedOver {
  std::string path;
  std::string last_updated;  // empty: no date that reads as one
};

// Which file holds a module, and which of its folder were passed over.
struct ModuleChoice {
  int file = -1;                        // in search.files; -1: no folder holds the module
  std::string last_updated;             // the module's in that file; empty: none
  std::vector<PassedOver> passed_over;  // best first
};

// A module of the folders with the file that holds it.
struct ListedModule {
  std::string name;
  std::string path;
  std::string last_updated;  // empty: no date that reads as one
};

// The files that can stand in a folder for a module, in the order tried.
inline constexpr const char* kModuleFileSuffixes[] = {"", ".txt", ".mib", ".my", ".smi"};

// Whether `dir` can be listed.
bool directory_readable(const std::string& dir);

// Whether `module` needs no file: its definitions are the compiler's own
// (the SMI modules), or it is the root module, which owns the fixed top of
// the tree.
bool needs_no_file(const std::string& module);

// The modules of a file of a folder as its listing and its index hold
// them: scan_listed_file's, each with the names it imports from modules
// that need a file (the only ones that can order a compilation), and none
// without a name that can be looked for.
std::vector<ScannedModule> listed_modules(const std::string& path);

// The file that holds `module`, by the rules above.
ModuleChoice find_module(ModuleSearch& search, const std::string& module);

// Every module of the folders but those that need no file, each once, in
// byte order of the names, with the file that the rules above take for it
// as the folders' listings (and so their indexes) tell: the first folder
// that holds the module, the latest LAST-UPDATED of its files there, then
// the first name. No file is read where an index answers, so a file edited
// in place shows as the index has it until its folder changes (find_module,
// which reads the file, sees the change at once).
std::vector<ListedModule> list_modules(ModuleSearch& search);

// Lists every folder and notes which of them hold an entry or a module of
// each name, so that the searches after it (thousands, for -m ALL) look
// only in those folders and in the ones that could not be listed. It finds
// what the search without it finds.
void catalogue_folders(ModuleSearch& search);

// The index in search.files of the file that holds `module`, or -1.
inline int find_module_file(ModuleSearch& search, const std::string& module) {
  return find_module(search, module).file;
}

// Reads `path` whole (once) and returns its index in search.files, or -1
// when it is no regular file or cannot be read.
int read_module_file(ModuleSearch& search, const std::string& path);

}  // namespace telvane::imports
