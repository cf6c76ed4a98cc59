// The lines of the fixed top of the object tree, which the object pass
// writes itself rather than reading them from a module: the root lines
// before any source object, the SNMPv2 branches of -V2, and the standard
// nodes that imported modules hang from. Where they are arcs of the SMI they
// take their names and numbers from its table.
#pragma once

#include <string_view>

#include "base/database_format.h"
#include "base/root_row.h"
#include "base/smi_arcs.h"
#include "base/writer.h"

namespace telvane::objects {

// One such line, not accessible, of the root module. Its layout differs from
// the object line format on purpose: a root line must sort after every
// source line of the same name, so that the reduction keeps it.
struct RootLine {
  std::string_view name;
  TypeCode type;
  std::string_view parent;
  int number;
};

// The arc of the SMI named `name` as a root line: what hangs from internet
// hangs from the root "/". A name that is no such arc does not compile.
constexpr RootLine smi_root_line(std::string_view name) {
  const SmiArc& arc = *smi_arc(name);
  return RootLine{arc.name, BRANCH, arc.parent == kInternet ? kRootName : arc.parent, arc.number};
}

// "/" stands for internet; nmenv and nmAgentTable belong to the VORN
// program.
inline constexpr RootLine kRootLines[] = {
    {kRootName, BRANCH, kInternet, 1},
    smi_root_line("directory"),
    smi_root_line("mgmt"),
    smi_root_line("experimental"),
    smi_root_line("private"),
    smi_root_line("enterprises"),
    {"nmenv", BRANCH, kRootName, 98},
    {"nmAgentTable", SEQUENCE, kRootName, 99},
};

// The SNMPv2 branches, written as root lines with -V2.
inline constexpr RootLine kV2RootLines[] = {
    smi_root_line("security"),   smi_root_line("snmpV2"),      smi_root_line("snmpDomains"),
    smi_root_line("snmpProxys"), smi_root_line("snmpModules"),
};

// The standard nodes below mgmt that other modules hang from.
inline constexpr RootLine kMib2Line = smi_root_line("mib-2");
inline constexpr RootLine kTransmissionLine = smi_root_line("transmission");

inline void write_root_line(Writer& out, const RootLine& line) {
  int name_size = static_cast<int>(line.name.size());
  int parent_size = static_cast<int>(line.parent.size());
  // The two uids stand in the format: a conversion for each would cost a
  // formatting step on every root line.
  static_assert(kRootModuleUid == 0, "the root lines write the root module's uid as 0");
  out.printf("%-12.*s %-2d %-3d %-8.*s %-2d 0 0\n", name_size, line.name.data(), line.type,
             NO_ACCESS, parent_size, line.parent.data(), line.number);
}

// The fixed place numbered `number` below the place `parent` ("/" for the
// root): a root line (the SNMPv2 branches only with -V2), mib-2 below mgmt
// or transmission below mib-2. nullptr when there is none.
const RootLine* fixed_line_below(std::string_view parent, int number, bool v2_branches);

}  // namespace telvane::objects
