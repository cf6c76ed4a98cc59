// The standard nodes below the fixed root, written as root lines when the
// compiled modules need them.
#include "objects/standard_nodes.h"

#include "base/smi_arcs.h"
#include "objects/root_lines.h"

namespace telvane::objects {

namespace {

// Root lines (module uid 0): a node that a compiled module defines itself
// is never written, so no source line of the same name meets one of these
// in the reduction. Without -V2 the SNMPv2 branches hang below "/" with the
// numbers that -V2 gives them. Parents come before their children.
struct StandardNode {
  RootLine line;
  int parent;  // index of the parent among these, or -1
  bool v2_branch;
};

constexpr StandardNode kStandardNodes[kStandardNodeCount] = {
    {kMib2Line, -1, false},
    {kTransmissionLine, 0, false},
    {kV2RootLines[0], -1, true},  // security
    {kV2RootLines[1], -1, true},  // snmpV2
    {kV2RootLines[2], 3, true},   // snmpDomains
    {kV2RootLines[3], 3, true},   // snmpProxys
    {kV2RootLines[4], 3, true},   // snmpModules
    {{kZeroDotZero.name, BRANCH, kZeroDotZeroRowParent, kZeroDotZero.number}, -1, false},
};

// The standard node named `name`, or -1. Most names start with none of the
// nodes' first letters and cost one compare.
int node_named(std::string_view name) {
  if (name.empty()) return -1;
  char first = name[0];
  if (first != 'm' && first != 't' && first != 's' && first != 'z') return -1;
  for (int i = 0; i < kStandardNodeCount; ++i)
    if (name == kStandardNodes[i].line.name) return i;
  return -1;
}

}  // namespace

void note_object_line(StandardNodeUse& use, std::string_view name, std::string_view parent) {
  int node = node_named(name);
  if (node >= 0) use.defined[node] = true;
  node = node_named(parent);
  if (node >= 0) use.hung_from[node] = true;
}

void write_standard_nodes(const StandardNodeUse& use, bool v2_branches, Writer& out) {
  bool defined[kStandardNodeCount];
  bool wanted[kStandardNodeCount];
  for (int i = 0; i < kStandardNodeCount; ++i) {
    defined[i] = use.defined[i] || (v2_branches && kStandardNodes[i].v2_branch);
    wanted[i] = use.hung_from[i] && !defined[i];
  }
  // A node that is written hangs from its parent in turn; children come
  // after their parents, so one walk from the end settles the chains.
  for (int i = kStandardNodeCount - 1; i >= 0; --i) {
    int parent = kStandardNodes[i].parent;
    if (wanted[i] && parent >= 0 && !defined[parent]) wanted[parent] = true;
  }
  for (int i = 0; i < kStandardNodeCount; ++i)
    if (wanted[i]) write_root_line(out, kStandardNodes[i].line);
}

}  // namespace telvane::objects
