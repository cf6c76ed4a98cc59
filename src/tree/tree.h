// Sorting of work files, reduction of object lines to MIB_ref rows, and the
// index of object number ranges.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace tree {

// The sort ends the run when a work file reaches this many lines (empty
// lines included): "Too many MIB definitions (>5000)". At most
// kMaxLines - 1 lines are sorted, unless -big lifts the limit.
constexpr int kMaxLines = 5000;

// Passes 8 and 10: sorts the lines of `in_path` into `out_path` in unsigned
// byte order; reports "ERROR during data sort." when a file cannot be opened.
void sort_work_file(RunContext& run, const std::string& in_path, const std::string& out_path);
// The sort itself: 0, or -1 when the input cannot be opened or the output
// cannot be created. Ends the run when the input holds kMaxLines lines,
// unless `unlimited`.
int sort_lines(const std::string& in_path, const std::string& out_path, bool unlimited = false);

// Pass 9: the sorted object lines of `tre_path` reduced to one MIB_ref row
// per object (the C initialiser of one element of MIB_ref), into `str_path`.
void reduce_tree(RunContext& run, const std::string& tre_path, const std::string& str_path);

// Pass 11: positions at which the object number changes, into trx.
void write_tree_index(RunContext& run, const std::string& tre_path);

}  // namespace tree
}  // namespace telvane
