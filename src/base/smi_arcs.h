// The arcs that the SMI fixes at the top of the OID tree, by name: the three
// roots, iso(1) org(3) dod(6) internet(1), the standard branches below
// internet and the two standard nodes below mgmt; and zeroDotZero. The
// compiler's root lines and standard nodes, its walk of multi-component
// values and the database reader all take them from here.
#pragma once

#include <cstddef>
#include <iterator>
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

inline constexpr const SmiArc* kInternetArc = smi_arc("internet");

namespace detail {
struct ArcNames {
  std::string_view names[std::size(kSmiArcs)] = {};
  size_t size = 0;
};
// The names of the arcs above the arc `name`, its parent first.
constexpr ArcNames arcs_above(std::string_view name) {
  ArcNames above;
  for (const SmiArc* arc = smi_arc(name); !arc->parent.empty();) {
    arc = smi_arc(arc->parent);
    above.names[above.size++] = arc->name;
  }
  return above;
}
inline constexpr ArcNames kAboveInternet = arcs_above("internet");
}  // namespace detail

// Whether the arc named `name` lies on the way from internet up to its
// root: dod, org or iso.
constexpr bool is_above_internet(std::string_view name) {
  for (size_t i = 0; i < detail::kAboveInternet.size; ++i)
    if (detail::kAboveInternet.names[i] == name) return true;
  return false;
}

// zeroDotZero, the value { 0 0 } that SNMPv2-SMI defines for "no value".
// It is no arc of the fixed top, so it stands apart from kSmiArcs: nothing
// that walks the arcs passes it. Modules hang nothing below it but use it
// as a value, so a chain of parents that ends at it reads as 0.0.
inline constexpr SmiArc kZeroDotZero = {"zeroDotZero", "ccitt", 0};
// The parent that the compiler writes in the row of zeroDotZero: "0", the
// first component of { 0 0 } as SNMPv2-SMI writes the value, not ccitt.
// telvane-show reads a parent of plain digits as that number, so the row's
// OID is 0.0 either way.
inline constexpr std::string_view kZeroDotZeroRowParent = "0";

}  // namespace telvane
