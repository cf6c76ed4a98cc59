// The folders that the module search looks in: the -I arguments, each one
// folder or a list of folders separated by ':', and then the folders of
// TELVANE_MIBDIRS, so that a user who keeps a tree of MIBs names it once.
#pragma once

#include <string>
#include <vector>

namespace telvane::imports {

// The variable of folders searched after the -I folders.
inline constexpr const char* kMibDirsVariable = "TELVANE_MIBDIRS";

// The folders that one -I argument or the variable's value names. A text
// that names something as a whole (a folder whose name holds ':') is that
// one folder; else it is split at each ':' and the empty parts are passed
// over ("a::b:" is a and b). A text that leaves no part at all (an empty
// one, ":") is itself the one folder, so that it is refused as it stands.
std::vector<std::string> split_folder_list(const std::string& text);

// The folders of TELVANE_MIBDIRS that can be listed, in its order; none
// when it is unset or empty. The folders that cannot be listed are passed
// over, and put in `skipped`: unlike a bad -I, a folder of the variable may
// be missing on one machine without stopping every run there.
std::vector<std::string> folders_from_environment(std::vector<std::string>& skipped);

}  // namespace telvane::imports
