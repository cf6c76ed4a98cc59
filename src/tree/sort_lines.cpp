// Placeholder until the unit is written.
#include "tree/tree.h"
namespace telvane::tree {
void sort_work_file(RunContext&, const std::string&, const std::string&) {}
int sort_lines(RunContext&, const std::string&, const std::string&) {
  return 0;
}
int compare_lines(const char*, const char*) {
  return 0;
}
}  // namespace telvane::tree
