// Finds the file that holds a module in the -I directories: first by file
// name (the module's name, then with .txt, .mib, .my, .smi) in each
// directory in turn; only when no directory has such a file, by the first
// module header of each file directly in the directories. The first
// directory that holds the module wins, and within a directory the first
// file in byte order of the names.
//
// The headers of a directory are read at most once per run, and, through
// the module index of the directory in the user's cache folder, not again
// in later runs while the directory does not change. A file that an index
// names is checked before it is used: when its first header no longer
// names the module (the file was edited in place, which does not change
// the directory), no index is trusted any more in the run and the
// directories are read again. A directory whose entries are known (from
// its index, or read in this run) answers the search by file name without
// asking the file system for names it does not hold.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "imports/module_index.h"
#include "imports/module_scan.h"

namespace telvane::imports {

// A file that the search has read whole, with the modules it holds.
struct ModuleFile {
  std::string path;
  std::vector<ScannedModule> modules;

  bool defines(const std::string& module) const;
};

// The entries of one directory with the first headers of its files, as far
// as the search has needed them.
struct FolderHeaders {
  bool tried = false;       // its index was looked for
  bool listed = false;      // `headers` holds every entry of the directory
  bool from_index = false;  // ... taken from its index, so checked before use
  bool unlistable = false;  // it cannot be listed
  FolderIndex headers;
};

struct ModuleSearch {
  std::vector<std::string> dirs;
  // The folder of the module indexes; empty: no index is read or written.
  std::string index_dir;
  // Every file read whole, and the files by identity (device and inode),
  // so that one file reached under two names is read and compiled once;
  // -1 for a file that could not be read.
  std::vector<ModuleFile> files;
  std::map<std::pair<dev_t, ino_t>, int> file_index;
  // What is known of each directory, in dirs order, and whether indexes
  // are still trusted in this run (not after one named a file that no
  // longer holds its module).
  std::vector<FolderHeaders> folders;
  bool trust_index = true;
  // Set when an index could not be written to index_dir.
  bool index_unwritable = false;
};

// The files that can stand in a directory for a module, in the order tried.
inline constexpr const char* kModuleFileSuffixes[] = {"", ".txt", ".mib", ".my", ".smi"};

// Whether `dir` can be listed.
bool directory_readable(const std::string& dir);

// The index in search.files of the file that holds `module`, or -1 when no
// directory holds it.
int find_module_file(ModuleSearch& search, const std::string& module);

// Reads `path` whole (once) and returns its index in search.files, or -1
// when it is no regular file or cannot be read.
int read_module_file(ModuleSearch& search, const std::string& path);

}  // namespace telvane::imports
