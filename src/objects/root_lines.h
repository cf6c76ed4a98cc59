// The lines of the fixed top of the object tree, which the object pass
// writes itself rather than reading them from a module: the root lines
// before any source object, the SNMPv2 branches of -V2, and the standard
// nodes that imported modules hang from.
#pragma once

#include "base/database_format.h"
#include "base/writer.h"

namespace telvane::objects {

// One such line, not accessible, with module uid 0. Its layout differs from
// the object line format on purpose: a root line must sort after every
// source line of the same name, so that the reduction keeps it.
struct RootLine {
  const char* name;
  TypeCode type;
  const char* parent;
  int number;
};

// The SNMPv2 branches, written as root lines with -V2.
inline constexpr RootLine kV2RootLines[] = {
    {"security", BRANCH, "/", 5},         {"snmpV2", BRANCH, "/", 6},
    {"snmpDomains", BRANCH, "snmpV2", 1}, {"snmpProxys", BRANCH, "snmpV2", 2},
    {"snmpModules", BRANCH, "snmpV2", 3},
};

inline void write_root_line(Writer& out, const RootLine& line) {
  out.printf("%-12s %-2d %-3d %-8s %-2d 0 0\n", line.name, line.type, NO_ACCESS, line.parent,
             line.number);
}

}  // namespace telvane::objects
