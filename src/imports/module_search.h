// Finds the file that holds a module in the -I directories: first by file
// name (the module's name, then with .txt, .mib, .my, .smi) in each
// directory in turn; only when no directory has such a file, by the first
// module header of each file directly in the directories, read at most once
// per run. The first directory that holds the module wins.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imports/module_scan.h"

namespace telvane::imports {

// A file that the search has read whole, with the modules it holds.
struct ModuleFile {
  std::string path;
  std::vector<ScannedModule> modules;

  bool defines(const std::string& module) const;
};

struct ModuleSearch {
  std::vector<std::string> dirs;
  // Every file read whole, and the files by identity (device and inode),
  // so that one file reached under two names is read and compiled once;
  // -1 for a file that could not be read.
  std::vector<ModuleFile> files;
  std::map<std::pair<dev_t, ino_t>, int> file_index;
  // The first header of every file in the directories, once it was needed:
  // module name to the first file (in search order) that starts with it.
  bool headers_read = false;
  std::unordered_map<std::string, std::string> by_header;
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
