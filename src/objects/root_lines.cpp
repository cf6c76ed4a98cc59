// The fixed places of the top of the tree, by parent and number.
#include "objects/root_lines.h"

namespace telvane::objects {

namespace {

// The standard nodes that are fixed places besides the root lines.
constexpr RootLine kStandardPlaces[] = {kMib2Line, kTransmissionLine};

template <size_t N>
const RootLine* line_below(const RootLine (&lines)[N], std::string_view parent, int number) {
  for (const RootLine& line : lines)
    if (line.number == number && line.parent == parent) return &line;
  return nullptr;
}

}  // namespace

const RootLine* fixed_line_below(std::string_view parent, int number, bool v2_branches) {
  if (const RootLine* line = line_below(kRootLines, parent, number)) return line;
  if (v2_branches)
    if (const RootLine* line = line_below(kV2RootLines, parent, number)) return line;
  return line_below(kStandardPlaces, parent, number);
}

}  // namespace telvane::objects
