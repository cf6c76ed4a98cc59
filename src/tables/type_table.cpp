// The type table: the predefined types, the entry types of the input
// (pass 6), the types derived while objects are parsed, and -types.
#include "tables/type_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/token_history.h"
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

// The entry-type scan looks for "X ::= SEQUENCE" and nothing else, a few
// times among tens of thousands of tokens, so it does not read every token:
// it looks for the word SEQUENCE where the text lies in the reader's buffer
// (by its Q, a letter that MIB text rarely holds) and finds the tokens
// before it by walking back. Only the token history needs the tokens in
// between, since the object pass starts from it; of those only the newest
// TokenHistory::kSlots show, and they are pushed wherever the scan moves the
// reader on. The walk back follows read_token's rules: a token is a run of
// bytes other than white space; the white space and the NUL bytes before it
// are skipped, and the white-space byte after it ends it; a token longer
// than kTokenKeep keeps its tail. The buffer always starts between two
// tokens, so a walk that reaches its start has found every token in it, and
// what comes before is the history.

constexpr std::string_view kSequence = "SEQUENCE";

bool skipped_before_token(char c) {
  return kBeforeToken[static_cast<unsigned char>(c)];
}

// Where a token lies in the buffer.
struct TokenSpan {
  size_t start;
  size_t end;
};

// The token that ends before `at` in `text`, `at` being a token's start or
// a place between two tokens. False when no token lies before `at`.
bool token_before(std::string_view text, size_t at, TokenSpan& span) {
  size_t last = at;  // just past the token's last byte that is not a NUL
  while (last > 0 && skipped_before_token(text[last - 1]))
    --last;
  if (last == 0) return false;
  size_t end = last;  // the NUL bytes right after it belong to it
  while (text[end] == '\0')
    ++end;
  size_t start = last - 1;
  while (start > 0 && !is_space(static_cast<unsigned char>(text[start - 1])))
    --start;
  while (text[start] == '\0')  // skipped before the token
    ++start;
  span = TokenSpan{start, end};
  return true;
}

// The text that read_token gives for the token at `span`.
std::string_view token_text(std::string_view text, const TokenSpan& span) {
  size_t size = span.end - span.start;
  size_t kept = std::min(size, normalise::kTokenKeep);
  return text.substr(span.end - kept, kept);
}

// Whether a token starts at `at`: white space (or the start of the buffer)
// comes before it, NUL bytes aside.
bool token_starts_at(std::string_view text, size_t at) {
  while (at > 0 && text[at - 1] == '\0')
    --at;
  return at == 0 || is_space(static_cast<unsigned char>(text[at - 1]));
}

// The `back`-th token before the token at `at` (1 for the one right before
// it), counting on into the history where the buffer holds too few.
std::string_view token_back(const RunContext& run, std::string_view text, size_t at, int back) {
  TokenSpan span;
  for (; back > 0; --back) {
    if (!token_before(text, at, span)) return run.history[back - 1];
    at = span.start;
  }
  return token_text(text, span);
}

// An "X ::= SEQUENCE" of the buffer: the name X, and the place just past
// the white space that ends SEQUENCE.
struct EntryType {
  std::string_view name;
  size_t end;
};

// The first entry type of `text` from `from` on; `text` ends between two
// tokens. False when there is none.
bool find_entry_type(const RunContext& run, std::string_view text, size_t from, EntryType& found) {
  from = std::max<size_t>(from, 2);  // where a Q can stand in a whole SEQUENCE
  while (from < text.size()) {
    const void* q = std::memchr(text.data() + from, 'Q', text.size() - from);
    if (q == nullptr) return false;
    size_t at = static_cast<size_t>(static_cast<const char*>(q) - text.data()) - 2;
    from = at + 3;
    size_t after = at + kSequence.size();
    if (after < text.size() && text.compare(at, kSequence.size(), kSequence) == 0 &&
        is_space(static_cast<unsigned char>(text[after])) && token_starts_at(text, at) &&
        token_back(run, text, at, 1) == "::=") {
      found = EntryType{token_back(run, text, at, 2), after + 1};
      return true;
    }
  }
  return false;
}

// Pushes the tokens of `text` that end before `at` (a place between two
// tokens), as reading them would have left the history.
void push_tokens_before(RunContext& run, std::string_view text, size_t at) {
  TokenSpan spans[TokenHistory::kSlots];
  int count = 0;
  while (count < TokenHistory::kSlots && token_before(text, at, spans[count]))
    at = spans[count++].start;
  while (count > 0)
    normalise::push_token(run, token_text(text, spans[--count]));
}

// Registers the X of "X ::= SEQUENCE" (as a C string, which ends at a NUL
// byte that a token may hold). False when the table is full: the scan then
// stops.
bool register_entry_type(RunContext& run, std::string_view token) {
  std::string name(token);
  check_room_for(run, name.c_str());
  if (table_full(run)) return false;
  if (find_type(run, name.c_str()) < 0) append_type(run.types, name.c_str(), BRANCH);
  return true;
}

// The note of a full table, once, where the scan stops.
void report_table_full(RunContext& run, const Reader& in) {
  NotePlace at = place_of(run.sources, in);
  report(run, DiagnosticKind::WARNING, at, kTableFullNote, at.line, kLiftLimitHint);
}

// Scans the tokens that lie whole in the buffer and moves the reader past
// them. False when the table was found full, the reader then standing
// just past that SEQUENCE.
bool scan_buffered_tokens(RunContext& run, Reader& in, std::string_view text) {
  EntryType found;
  for (size_t from = 0; find_entry_type(run, text, from, found); from = found.end) {
    if (!register_entry_type(run, found.name)) {
      push_tokens_before(run, text, found.end);
      in.skip(found.end);
      report_table_full(run, in);
      return false;
    }
  }
  push_tokens_before(run, text, text.size());
  in.skip(text.size());
  return true;
}

// Reads the next token the usual way, for a token that the buffer's end
// cuts. False at the end of input or when the table was found full.
bool scan_next_token(RunContext& run, Reader& in) {
  normalise::Token token;
  if (normalise::read_token(in, token) != 0) return false;
  normalise::push_token(run, in, token);
  const TokenHistory& h = run.history;
  if (!normalise::token_is(h[0], kSequence) || !normalise::token_is(h[1], "::=")) return true;
  if (register_entry_type(run, h[2])) return true;
  report_table_full(run, in);
  return false;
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
  for (;;) {
    std::string_view text = normalise::whole_tokens(in.buffered());
    if (text.empty() ? !scan_next_token(run, in) : !scan_buffered_tokens(run, in, text)) break;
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
