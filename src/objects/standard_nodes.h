// The nodes below the fixed root that the standard SMI modules define and
// that other modules hang from. The compiler never compiles those modules'
// text (it holds their macros, types and the top of the tree), so when
// imported modules are looked for (-I, -m) it writes these nodes itself,
// like root lines, wherever a compiled module hangs something from one of
// them and no compiled module defines it.
#pragma once

#include <string_view>

namespace telvane {
class Writer;
namespace objects {

// mib-2, transmission, the five SNMPv2 branches and zeroDotZero.
constexpr int kStandardNodeCount = 8;

// What the object lines of a compilation do with the standard nodes.
struct StandardNodeUse {
  bool hung_from[kStandardNodeCount] = {};
  bool defined[kStandardNodeCount] = {};
};

// Notes the name and the parent of an object line that was written.
void note_object_line(StandardNodeUse& use, std::string_view name, std::string_view parent);

// Appends to the object lines in `out` the standard nodes that they hang
// from but do not define, with the standard nodes that those hang from in
// turn. With -V2 the SNMPv2 branches are root lines, and so defined.
void write_standard_nodes(const StandardNodeUse& use, bool v2_branches, Writer& out);

}  // namespace objects
}  // namespace telvane
