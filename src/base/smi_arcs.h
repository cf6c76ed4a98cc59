// The arcs that the SMI fixes at the top of the OID tree, by name: the three
// roots, iso(1) org(3) dod(6) internet(1), the standard branches below
// internet and the two standard nodes below mgmt. The compiler's root lines
// and standard nodes, its walk of multi-component values and the database
// reader all take them from here.
#pragma once

#include <string_view>

namespace telvane {

struct SmiArc {
  std::string_view name;
  std::string_view parent;  // empty for the three roots
  int number;
};

// Parents come before their children.
inline constexpr SmiArc kSmiArcs[] = {
    {"ccitt", "", 0},
    {"iso", "", 1},
    {"joint-iso-ccitt", "", 2},
    {"org", "iso", 3},
    {"dod", "org", 6},
    {"internet", "dod", 1},
    {"directory", "internet", 1},
    {"mgmt", "internet", 2},
    {"experimental", "internet", 3},
    {"private", "internet", 4},
    {"security", "internet", 5},
    {"snmpV2", "internet", 6},
    {"mib-2", "mgmt", 1},
    {"transmission", "mib-2", 10},
    {"enterprises", "private", 1},
    {"snmpDomains", "snmpV2", 1},
    {"snmpProxys", "snmpV2", 2},
    {"snmpModules", "snmpV2", 3},
};

// The arc named `name`, or nullptr.
constexpr const SmiArc* smi_arc(std::string_view name) {
  for (const SmiArc& arc : kSmiArcs)
    if (arc.name == name) return &arc;
  return nullptr;
}

// The arc numbered `number` below the arc named `parent`, or nullptr.
constexpr const SmiArc* smi_arc_below(std::string_view parent, int number) {
  for (const SmiArc& arc : kSmiArcs)
    if (arc.parent == parent && arc.number == number) return &arc;
  return nullptr;
}

}  // namespace telvane
