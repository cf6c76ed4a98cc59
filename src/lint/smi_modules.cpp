// The names that the SMI's own modules define.
#include "lint/smi_modules.h"

#include <string>

#include "tables/standard_modules.h"

namespace telvane::lint {

namespace {

// Short forms for the last column of kNames.
constexpr StandardKind M = StandardKind::kMacro;
constexpr StandardKind T = StandardKind::kType;
constexpr StandardKind N = StandardKind::kNode;

// SMIv2's modules first, so that a name that both versions define is
// looked for there first.
constexpr StandardName kNames[] = {
    {"SNMPv2-SMI", "MODULE-IDENTITY", M},
    {"SNMPv2-SMI", "OBJECT-IDENTITY", M},
    {"SNMPv2-SMI", "OBJECT-TYPE", M},
    {"SNMPv2-SMI", "NOTIFICATION-TYPE", M},
    {"SNMPv2-SMI", "org", N},
    {"SNMPv2-SMI", "dod", N},
    {"SNMPv2-SMI", "internet", N},
    {"SNMPv2-SMI", "directory", N},
    {"SNMPv2-SMI", "mgmt", N},
    {"SNMPv2-SMI", "mib-2", N},
    {"SNMPv2-SMI", "transmission", N},
    {"SNMPv2-SMI", "experimental", N},
    {"SNMPv2-SMI", "private", N},
    {"SNMPv2-SMI", "enterprises", N},
    {"SNMPv2-SMI", "security", N},
    {"SNMPv2-SMI", "snmpV2", N},
    {"SNMPv2-SMI", "snmpDomains", N},
    {"SNMPv2-SMI", "snmpProxys", N},
    {"SNMPv2-SMI", "snmpModules", N},
    {"SNMPv2-SMI", "zeroDotZero", N},
    {"SNMPv2-SMI", "Integer32", T},
    {"SNMPv2-SMI", "Unsigned32", T},
    {"SNMPv2-SMI", "Counter32", T},
    {"SNMPv2-SMI", "Counter64", T},
    {"SNMPv2-SMI", "Gauge32", T},
    {"SNMPv2-SMI", "TimeTicks", T},
    {"SNMPv2-SMI", "IpAddress", T},
    {"SNMPv2-SMI", "Opaque", T},
    {"SNMPv2-SMI", "ObjectName", T},
    {"SNMPv2-SMI", "NotificationName", T},
    {"SNMPv2-SMI", "ObjectSyntax", T},
    {"SNMPv2-SMI", "SimpleSyntax", T},
    {"SNMPv2-SMI", "ApplicationSyntax", T},
    {"SNMPv2-SMI", "ExtUTCTime", T},
    {"SNMPv2-TC", "TEXTUAL-CONVENTION", M},
    {"SNMPv2-TC", "DisplayString", T},
    {"SNMPv2-TC", "PhysAddress", T},
    {"SNMPv2-TC", "MacAddress", T},
    {"SNMPv2-TC", "TruthValue", T},
    {"SNMPv2-TC", "TestAndIncr", T},
    {"SNMPv2-TC", "AutonomousType", T},
    {"SNMPv2-TC", "InstancePointer", T},
    {"SNMPv2-TC", "VariablePointer", T},
    {"SNMPv2-TC", "RowPointer", T},
    {"SNMPv2-TC", "RowStatus", T},
    {"SNMPv2-TC", "TimeStamp", T},
    {"SNMPv2-TC", "TimeInterval", T},
    {"SNMPv2-TC", "DateAndTime", T},
    {"SNMPv2-TC", "StorageType", T},
    {"SNMPv2-TC", "TDomain", T},
    {"SNMPv2-TC", "TAddress", T},
    {"SNMPv2-CONF", "OBJECT-GROUP", M},
    {"SNMPv2-CONF", "NOTIFICATION-GROUP", M},
    {"SNMPv2-CONF", "MODULE-COMPLIANCE", M},
    {"SNMPv2-CONF", "AGENT-CAPABILITIES", M},
    {"RFC1155-SMI", "OBJECT-TYPE", M},
    {"RFC1155-SMI", "internet", N},
    {"RFC1155-SMI", "directory", N},
    {"RFC1155-SMI", "mgmt", N},
    {"RFC1155-SMI", "experimental", N},
    {"RFC1155-SMI", "private", N},
    {"RFC1155-SMI", "enterprises", N},
    {"RFC1155-SMI", "ObjectName", T},
    {"RFC1155-SMI", "ObjectSyntax", T},
    {"RFC1155-SMI", "SimpleSyntax", T},
    {"RFC1155-SMI", "ApplicationSyntax", T},
    {"RFC1155-SMI", "NetworkAddress", T},
    {"RFC1155-SMI", "IpAddress", T},
    {"RFC1155-SMI", "Counter", T},
    {"RFC1155-SMI", "Gauge", T},
    {"RFC1155-SMI", "TimeTicks", T},
    {"RFC1155-SMI", "Opaque", T},
    {"RFC-1212", "OBJECT-TYPE", M},
    {"RFC1212-MIB", "OBJECT-TYPE", M},
    {"RFC-1215", "TRAP-TYPE", M},
};

// RFC1065-SMI is the first edition of RFC1155-SMI, with the same names.
constexpr std::string_view kSmiv1Edition = "RFC1065-SMI";
// Must be spelled as in the rows of kNames, since standard_name puts it in place of the older
// edition's name before it compares.
constexpr std::string_view kSmiv1 = "RFC1155-SMI";

// A prefix test that takes in SNMPv2-SMI, SNMPv2-TC and SNMPv2-CONF and leaves out the RFC modules
// of the table. For a name shorter than six characters substr gives what there is, so the test is
// simply false.
bool is_smiv2_module(std::string_view module) {
  return module.substr(0, 6) == "SNMPv2";
}

}  // namespace

// Asks the compiler's own table, not kNames, so a module added to one is not thereby known to the
// other. The copy is there because a string_view need not end in a NUL byte; it lives until the
// call has returned.
bool is_smi_module(std::string_view module) {
  return tables::is_built_in_module(std::string(module).c_str());
}

// Both names must match exactly. For RFC1065-SMI the row returned carries the module name
// RFC1155-SMI, so a caller that wants the name as it was imported must keep its own. The pointer
// leads into the constant table and stays valid for the whole run.
const StandardName* standard_name(std::string_view module, std::string_view name) {
  if (module == kSmiv1Edition) module = kSmiv1;
  for (const StandardName& n : kNames)
    if (n.name == name && n.module == module) return &n;
  return nullptr;
}

// Returns the first row of the wanted version, else the first row of the other. "IpAddress" with
// `smiv2` false meets the SNMPv2-SMI row, remembers it, then returns the RFC1155-SMI row.
// "Counter" with `smiv2` true finds only the RFC1155-SMI row and returns that. The order of the
// rows therefore matters wherever one version has a name more than once.
const StandardName* standard_home(std::string_view name, bool smiv2) {
  const StandardName* any = nullptr;
  for (const StandardName& n : kNames) {
    if (n.name != name) continue;
    if (is_smiv2_module(n.module) == smiv2) return &n;
    // Only the first row of the other version is kept; later ones do not replace it.
    if (any == nullptr) any = &n;
  }
  return any;
}

// Case matters here. Resolver::resolve asks this only after the module's own definitions and
// imports have failed, so a module that defines or imports one of these names is not answered with
// the root.
bool is_asn1_root(std::string_view name) {
  return name == "iso" || name == "ccitt" || name == "joint-iso-ccitt";
}

namespace detail {
// Lets the template for_each_standard_name in the header reach kNames, which is private to this
// source file. `count` is only written, so its value on entry does not matter.
const StandardName* standard_names(size_t& count) {
  // Taken from the array itself, so a new row is counted without a change here.
  count = sizeof kNames / sizeof kNames[0];
  return kNames;
}
}  // namespace detail

}  // namespace telvane::lint
