// The folders of the module search, from -I and TELVANE_MIBDIRS.
#include "imports/module_folders.h"

#include <sys/stat.h>

#include <cstdlib>

#include "imports/module_search.h"

namespace telvane::imports {

std::vector<std::string> split_folder_list(const std::string& text) {
  struct stat info;
  // A text without ':' never reaches lstat, which does not follow links: a dangling link whose
  // name holds ':' still counts as one folder.
  if (text.find(':') == std::string::npos || lstat(text.c_str(), &info) == 0) return {text};
  std::vector<std::string> folders;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type colon = text.find(':', start);
    // After a closing ':', as in "a:", start is 2, the size of the text; substr allows that and
    // gives an empty part.
    std::string part = text.substr(start, colon == std::string::npos ? colon : colon - start);
    if (!part.empty()) folders.push_back(std::move(part));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (folders.empty()) folders.push_back(text);
  return folders;
}

std::vector<std::string> folders_from_environment(std::vector<std::string>& skipped) {
  std::vector<std::string> folders;
  const char* value = std::getenv(kMibDirsVariable);
  if (value == nullptr || *value == '\0') return folders;
  // The split list lives until the loop ends, so each folder can be moved out of it.
  for (std::string& folder : split_folder_list(value)) {
    if (directory_readable(folder))
      folders.push_back(std::move(folder));
    else
      skipped.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace telvane::imports
