// The fixed places of the top of the tree, by parent and number.
#include "objects/root_lines.h"

namespace telvane::objects {

namespace {

const RootLine* line_below(const RootLine* first, const RootLine* last, std::string_view parent,
                           int number) {
  for (const RootLine* line = first; line != last; ++line)
    if (line->number == number && line->parent == parent) return line;
  return nullptr;
}

template <size_t N>
const RootLine* line_below(const RootLine (&lines)[N], std::string_view parent, int number) {
  return line_below(lines, lines + N, parent, number);
}

}  // namespace

const RootLine* fixed_line_below(std::string_view parent, int number, bool v2_branches) {
  if (const RootLine* line = line_below(kRootLines, parent, number)) return line;
  if (v2_branches)
    if (const RootLine* line = line_below(kV2RootLines, parent, number)) return line;
  for (const RootLine* line : {&kMib2Line, &kTransmissionLine})
    if (line->number == number && line->parent == parent) return line;
  return nullptr;
}

}  // namespace telvane::objects
