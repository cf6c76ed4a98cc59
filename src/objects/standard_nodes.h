// The nodes below the fixed root that the standard SMI modules define and
// that other modules hang from. The compiler never compiles those modules'
// text (it holds their macros, types and the top of the tree), so when
// imported modules are looked for (-I, -m) it writes these nodes itself,
// like root lines, wherever a compiled module hangs something from one of
// them and no compiled module defines it.
#pragma once

namespace telvane {
class Writer;
namespace objects {

// Appends to the object lines in `out` (the work file str, open for
// writing) the standard nodes that its lines hang from but do not define,
// with the standard nodes that those hang from in turn.
void write_standard_nodes(Writer& out);

}  // namespace objects
}  // namespace telvane
