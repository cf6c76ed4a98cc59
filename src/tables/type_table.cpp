// The type table: the predefined types, the entry types of the input
// (pass 6), the types derived while objects are parsed, and -types.
#include "tables/type_table.h"

#include <string>
#include <string_view>
#include <utility>

#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "tables/builtin_enumerations.h"
#include "tables/standard_conventions.h"

namespace telvane::tables {

namespace {

// The predefined names, grouped by code; within a group in registration
// order. Some codes do not follow the look of the name (DateAndTime is an
// OBJECT, InterfaceIndex a COUNTER, Unsigned32 a GAUGEVAL): they are what
// the VORN program expects.
constexpr const char* kIntegerNames[] = {"INTEGER",
                                         "Integer32",
                                         "Integer64",
                                         "UInteger32",
                                         "UInteger64",
                                         "TimeInterval",
                                         "TestAndIncr",
                                         "Clock",
                                         "AtmTrafficDescrParamIndex",
                                         "BITMAP",
                                         "BigMetric",
                                         "CCode",
                                         "CiscoMemoryPoolTypes",
                                         "CiscoSignedGauge",
                                         "CiscoVciInteger",
                                         "CiscoVpiInteger",
                                         "DLCI",
                                         "DesignatedRouterPriority",
                                         "DnsClass",
                                         "DnsOpCode",
                                         "DnsQClass",
                                         "DnsQType",
                                         "DnsRespCode",
                                         "DnsType",
                                         "FddiResourceId",
                                         "FddiTime",
                                         "FddiTimeMilli",
                                         "FddiTimeNano",
                                         "HelloRange",
                                         "IfIndex",
                                         "IfIndexType",
                                         "Index",
                                         "InterfaceIndexOrZero",
                                         "Kbytes",
                                         "L_InterfaceIndex",
                                         "LeConnectionInterface",
                                         "ManagementDomainIndex",
                                         "Metric",
                                         "NonNegativeInteger",
                                         "OctetTime",
                                         "PhivCounter",
                                         "PnniLevel",
                                         "PnniMetricsTag",
                                         "PnniNodeIndex",
                                         "PnniPrefixLength",
                                         "PnniSvccRccIndex",
                                         "PortIndex",
                                         "PositiveInteger",
                                         "Seconds",
                                         "TOSType",
                                         "Time",
                                         "UniqueIdentifier",
                                         "UpToMaxAge",
                                         "VciInteger",
                                         "VinesHostNumber",
                                         "VinesMetric",
                                         "VinesNetworkNumber",
                                         "VlanIndex",
                                         "VpiInteger"};

constexpr const char* kDisplayStringNames[] = {"DisplayString", "OwnerString", "DistinguishedName",
                                               "InternationalDisplayString"};

constexpr const char* kStringNames[] = {"STRING",
                                        "OCTET",
                                        "Opaque",
                                        "TAddress",
                                        "ATNetworkNumber",
                                        "BridgeId",
                                        "ChannelDevice",
                                        "ChannelPath",
                                        "ChecksumString",
                                        "DnsName",
                                        "DnsNameAsIndex",
                                        "FddiSMTStationIdType",
                                        "FlashChipCode",
                                        "NBName",
                                        "NLSPID",
                                        "NetNumber",
                                        "PnniNodeId",
                                        "PnniPeerGroupId",
                                        "RING-CONFIGURATION",
                                        "SystemID"};

constexpr const char* kObjectNames[] = {
    "OBJECT", "AutonomousType", "InstancePointer", "DateAndTime", "Context", "Party", "ProductID"};

constexpr const char* kSequenceNames[] = {"SEQUENCE"};

constexpr const char* kCounterNames[] = {"COUNTER", "Counter", "Counter32", "Counter64",
                                         "InterfaceIndex"};

constexpr const char* kGaugeNames[] = {"GAUGE",         "GAUGEVAL",   "Gauge",   "Unsigned32",
                                       "Unsigned64",    "Gauge32",    "Gauge64", "DnsTime",
                                       "PnniAggrToken", "PnniPortId", "UInteger"};

constexpr const char* kTimeNames[] = {"TIME",     "TIMEVAL",   "TimeTicks",     "Timeticks",
                                      "DateTime", "TimeStamp", "DlswTimeStamp", "Timeout"};

constexpr const char* kIpAddressNames[] = {"IP_ADDR", "NetworkAddress", "IpAddress", "AreaID",
                                           "RouterID"};

constexpr const char* kPhysAddressNames[] = {"PHYS_ADDR",        "PhysAddress",
                                             "MacAddress",       "AtmAddr",
                                             "AtmAddrPrefix",    "AtmAddress",
                                             "AtmLaneAddress",   "CiscoNetworkAddress",
                                             "DdpAddress",       "FddiMACLongAddressType",
                                             "HostNameOrIpAddr", "IpxAddress",
                                             "NsapAtmAddr",      "PhivAddr",
                                             "PnniAtmAddr",      "SMDSAddress",
                                             "SnmpIPXAddress",   "SnmpNBPAddress",
                                             "SnmpOSIAddress",   "SnmpUDPAddress",
                                             "TypedAddress",     "X121Address"};

struct PredefinedGroup {
  TypeCode code;
  const char* const* names;
  size_t count;
};

template <size_t N>
constexpr PredefinedGroup group(TypeCode code, const char* const (&names)[N]) {
  return PredefinedGroup{code, names, N};
}

constexpr PredefinedGroup kPredefinedGroups[] = {
    group(INTEGER, kIntegerNames),   group(DISP_STR, kDisplayStringNames),
    group(STRING, kStringNames),     group(OBJECT, kObjectNames),
    group(SEQUENCE, kSequenceNames), group(COUNTER, kCounterNames),
    group(GAUGEVAL, kGaugeNames),    group(TIMEVAL, kTimeNames),
    group(IP_ADDR, kIpAddressNames), group(PHYS_ADDR, kPhysAddressNames),
};

// A type as the listing names it: ENUMVAL for an enumerated one, else the
// name of its code (NODEF for a code without one).
const char* listed_type_name(const TypeEntry& entry) {
  if (entry.enum_count != 0) return "ENUMVAL";
  const char* name = type_code_name(entry.code);
  return name != nullptr ? name : "NODEF";
}

constexpr const char* kTableFullNote = "!? - NOTE: Type definition table full (Near line: %ld)\n%s";

// Whether the table holds all it can (never with -big).
bool table_full(const RunContext& run) {
  return !run.options.big && run.types.type_count() >= TypeTable::kCapacity;
}

// With modules compiled ahead of the input, a type that does not fit means
// that the set as a whole does not fit: the run ends, rather than leave the
// input short of types it would have had alone.
void check_room_for(RunContext& run, const char* name) {
  if (run.sources.pulled_in() && table_full(run) && find_type(run, name) < 0)
    fatal(1, "!? - Type definition table full with the imported modules - Exiting.\n%s",
          kLiftLimitHint);
}

// Appends an entry; the caller has checked that the name is new and that
// the table has room.
void append_type(TypeTable& types, const char* name, std::uint8_t code) {
  types.index_of.add(name, types.type_count());
  TypeEntry entry;
  entry.name = name;
  entry.code = code;
  types.entries.push_back(std::move(entry));
}

}  // namespace

void init_type_table(RunContext& run) {
  TypeTable& types = run.types;
  types.entries.clear();
  types.index_of.clear();
  for (const PredefinedGroup& g : kPredefinedGroups)
    for (size_t i = 0; i < g.count; ++i)
      append_type(types, g.names[i], g.code);
  // The built-in enumerations' values open the value list, one after the
  // other.
  int enum_index = 0;
  for (const BuiltinEnumeration& e : kBuiltinEnumerations) {
    append_type(types, e.name, INTEGER);
    types.entries.back().enum_index = enum_index;
    types.entries.back().enum_count = e.count;
    enum_index += e.count;
  }
  // Modules compiled together with the input use the conventions of
  // SNMPv2-TC; their values are written where an object first needs them.
  if (run.options.searches_imports())
    for (const StandardConvention& convention : kStandardConventions)
      append_type(types, convention.name, convention.code);
  types.predefined_count = types.type_count();
}

int find_type(const RunContext& run, std::string_view name) {
  return run.types.index_of.find(name);
}

// Registers the X of every "X ::= SEQUENCE" as a BRANCH type. Only the word
// after "::=" is looked at, so SEQUENCE { ... } and SEQUENCE OF Y both
// count. The first time the table is found full the pass says so once and
// stops reading: no later entry type could be registered anyway.
void scan_entry_types(RunContext& run, const std::string& fm5_path) {
  Reader in;
  open_or_exit(in, fm5_path, failures::kParseInput);
  progress(run, "Parsing table entry definitions.\n");

  normalise::Token token;
  while (normalise::read_token(in, token) == 0) {
    normalise::push_token(run, in, token);
    if (!normalise::token_is(run.history[0], "SEQUENCE") ||
        !normalise::token_is(run.history[1], "::="))
      continue;
    check_room_for(run, run.history.c_str(2));
    if (table_full(run)) {
      NotePlace at = place_of(run.sources, in);
      report(run, DiagnosticKind::WARNING, at, kTableFullNote, at.line, kLiftLimitHint);
      break;
    }
    const char* name = run.history.c_str(2);
    if (find_type(run, name) < 0) append_type(run.types, name, BRANCH);
  }
  in.close();
}

// The checks run in a fixed order: SEQUENCE bases belong to the entry-type
// pass; a full table is reported once per run (before the name is even
// looked up); the first definition of a name wins; an unknown base is
// reported every time and its name is not retried later.
void register_derived_type(RunContext& run, const Reader& stream, const char* name,
                           std::string_view base) {
  TypeTable& types = run.types;
  if (base == "SEQUENCE") return;
  if (find_type(run, base) >= 0) check_room_for(run, name);
  NotePlace at = place_of(run.sources, stream);
  if (table_full(run) && !types.derived_full_reported) {
    types.derived_full_reported = true;
    report(run, DiagnosticKind::WARNING, at, kTableFullNote, at.line, kLiftLimitHint);
    return;
  }
  if (find_type(run, name) >= 0) return;
  int base_index = find_type(run, base);
  if (base_index >= 0) {
    if (!table_full(run)) append_type(types, name, types.entries[base_index].code);
    return;
  }
  report(run, DiagnosticKind::WARNING, at,
         "!? - NOTE: Unknown type declaration '%s' (Near line: %ld)\n", std::string(base).c_str(),
         at.line);
}

void list_types(RunContext& run) {
  Writer out;
  out.use_stdout();
  const TypeTable& types = run.types;
  for (int i = types.predefined_count; i < types.type_count(); ++i) {
    const TypeEntry& entry = types.entries[i];
    out.printf("%-30s ::= ", entry.name.c_str());
    out.puts(listed_type_name(entry));
    out.put('\n');
  }
  out.close();
}

}  // namespace telvane::tables
