// The root of every tree that telvane writes: the row "/" of the root
// module ROOT-MIB, uid 0. It stands for internet (1.3.6.1): the compiler
// hangs directory, mgmt, private and the rest of the fixed top below it,
// and telvane-show gives the rows below it internet's OID.
#pragma once

#include <string_view>

namespace telvane {

// The name of the root row.
inline constexpr std::string_view kRootName = "/";
// The module uid of the root row and of every other row of the fixed top
// of the tree: the root module is the first of the module table.
inline constexpr int kRootModuleUid = 0;
// The node that the root row stands for, as modules name it.
inline constexpr std::string_view kInternet = "internet";

}  // namespace telvane
