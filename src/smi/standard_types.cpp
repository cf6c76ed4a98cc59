// The types of SNMPv2-TC, the SMI modules and RFC1213-MIB.
#include "smi/standard_types.h"

namespace telvane::smi {

namespace {

// Holds the built-in types as constant text and looks them up for TypeResolver, by module and name
// or by name alone. The lookups hand back a pointer into the table; the size, range and label
// texts stay unparsed until take_standard passes them to add_limits and add_named, whose results
// are views into those same texts.
constexpr std::string_view kIntegerMax = "0..2147483647";

// Each row gives module, name, base, hint, sizes, ranges and labels; an empty text adds nothing to
// the facts. Row order matters where a name occurs twice, since the lookup by name alone takes the
// first.
constexpr StandardType kStandardTypes[] = {
    {"SNMPv2-TC", "DisplayString", "OCTET STRING", "255a", "0..255", "", ""},
    {"SNMPv2-TC", "PhysAddress", "OCTET STRING", "1x:", "", "", ""},
    {"SNMPv2-TC", "MacAddress", "OCTET STRING", "1x:", "6", "", ""},
    {"SNMPv2-TC", "TruthValue", "Integer32", "", "", "", "true 1 false 2"},
    {"SNMPv2-TC", "TestAndIncr", "Integer32", "", "", kIntegerMax, ""},
    {"SNMPv2-TC", "AutonomousType", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-TC", "InstancePointer", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-TC", "VariablePointer", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-TC", "RowPointer", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-TC", "RowStatus", "Integer32", "", "", "",
     "active 1 notInService 2 notReady 3 createAndGo 4 createAndWait 5 destroy 6"},
    {"SNMPv2-TC", "TimeStamp", "TimeTicks", "", "", "", ""},
    {"SNMPv2-TC", "TimeInterval", "Integer32", "", "", kIntegerMax, ""},
    {"SNMPv2-TC", "DateAndTime", "OCTET STRING", "2d-1d-1d,1d:1d:1d.1d,1a1d:1d", "8|11", "", ""},
    {"SNMPv2-TC", "StorageType", "Integer32", "", "", "",
     "other 1 volatile 2 nonVolatile 3 permanent 4 readOnly 5"},
    {"SNMPv2-TC", "TDomain", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-TC", "TAddress", "OCTET STRING", "", "1..255", "", ""},
    {"SNMPv2-SMI", "ObjectName", "OBJECT IDENTIFIER", "", "", "", ""},
    {"SNMPv2-SMI", "NotificationName", "OBJECT IDENTIFIER", "", "", "", ""},
    {"RFC1155-SMI", "ObjectName", "OBJECT IDENTIFIER", "", "", "", ""},
    {"RFC1065-SMI", "ObjectName", "OBJECT IDENTIFIER", "", "", "", ""},
    {"RFC1213-MIB", "DisplayString", "OCTET STRING", "", "", "", ""},
    {"RFC1213-MIB", "PhysAddress", "OCTET STRING", "", "", "", ""},
};

}  // namespace

// Both names must match exactly. The address returned stays the same for a type, so TypeResolver
// can key its parsed facts by it.
const StandardType* standard_type(std::string_view module, std::string_view name) {
  for (const StandardType& type : kStandardTypes)
    if (type.module == module && type.name == name) return &type;
  return nullptr;
}

// DisplayString found this way is the SNMPv2-TC row, with a hint and sizes 0..255, not the
// RFC1213-MIB row, which has neither.
const StandardType* standard_type(std::string_view name) {
  for (const StandardType& type : kStandardTypes)
    if (type.name == name) return &type;
  return nullptr;
}

// Appends to `limits` without clearing it. The views point into `text`, which must outlive them.
// "8|11" gives two limits, 8 and 11, each with an empty high; "0..255" gives low 0 and high 255.
void add_limits(std::string_view text, std::vector<Limit>& limits) {
  size_t start = 0;
  while (start < text.size()) {
    size_t bar = text.find('|', start);
    std::string_view piece = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
    size_t dots = piece.find("..");
    if (dots == std::string_view::npos)
      limits.push_back(Limit{piece, std::string_view()});
    else
      limits.push_back(Limit{piece.substr(0, dots), piece.substr(dots + 2)});
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
}

// "label number label number ...".
void add_named(std::string_view text, std::vector<NamedNumber>& named) {
  // In "true 1 false 2" the first blank is at 4 and the next at 6, giving true and 1; the second
  // round starts at 7 and its number runs to the end.
  size_t start = 0;
  while (start < text.size()) {
    size_t blank = text.find(' ', start);
    // A label with no number after it is dropped.
    if (blank == std::string_view::npos) break;
    size_t next = text.find(' ', blank + 1);
    NamedNumber item;
    // Token 0 only makes present() true; these words were not read from a token of the model.
    item.label = Word{text.substr(start, blank - start), 0};
    item.number =
        Word{text.substr(blank + 1, next == std::string_view::npos ? next : next - blank - 1), 0};
    named.push_back(std::move(item));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
}

}  // namespace telvane::smi
