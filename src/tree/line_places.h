// Where each sorted object line stands in the tree, found before the
// reduction when modules are compiled together (-I, -m): two lines of one
// name that look alike may still stand at different places, below two
// vendors' roots, and must not merge.
#pragma once

#include <string>
#include <vector>

namespace telvane::tree {

// A line whose chain of parents does not reach a known place.
constexpr int kNoPlace = -1;

// The place of every record of the sorted object lines in `tre_path`, in
// file order: two records get one number exactly when their chains of
// parents spell one OID, and kNoPlace when the chain is broken (a parent
// without a line, a loop, or a parent name whose lines stand at different
// places). Only the records whose name another record shares are placed,
// since only they can meet in the reduction; the others get kNoPlace. A line's parent is the line
// of the parent's name whose module is the line's parent_uid; failing that, the lines of that name,
// when they all stand at one place (which is how telvane-show reads a parent whose module holds no
// row of that name); failing that, the SMI's fixed arc of that name. The root "/" of module 0
// stands for internet. Reading stops at the first incomplete record (the reduction reports it); the
// list is then shorter than the file.
std::vector<int> resolve_line_places(const std::string& tre_path);

}  // namespace telvane::tree
