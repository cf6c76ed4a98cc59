// End-to-end runs of telvane-show with a companion beside the database:
// a database compiled by telvane from modules written for these tests,
// and its companion written by hand as telvane -full writes one. Every
// field and kind through describe and json, instances both ways by every
// kind of index, refusals, and companions that are broken, of another
// database or missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/escaped_bytes.h"
#include "e2e/json_value.h"
#include "e2e/show_runs.h"
#include "support/companion_text.h"

namespace telvane::e2e {
namespace {

using telvane::testing::CompanionText;

// Three modules in one file: the textual conventions of addresses, a
// module with a definition of every kind and tables indexed by every kind
// of index, and an SMIv1 module with a trap.
constexpr const char* kCompMib =
    "INET-ADDRESS-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
    "InetAddressType ::= TEXTUAL-CONVENTION\n"
    "    STATUS current\n"
    "    DESCRIPTION \"The kind of an address.\"\n"
    "    SYNTAX INTEGER { unknown(0), ipv4(1), ipv6(2), dns(16) }\n"
    "InetAddress ::= TEXTUAL-CONVENTION\n"
    "    STATUS current\n"
    "    DESCRIPTION \"An address.\"\n"
    "    SYNTAX OCTET STRING (SIZE (0..255))\n"
    "InetAddressIPv4 ::= TEXTUAL-CONVENTION\n"
    "    DISPLAY-HINT \"1d.1d.1d.1d\"\n"
    "    STATUS current\n"
    "    DESCRIPTION \"An IPv4 address.\"\n"
    "    SYNTAX OCTET STRING (SIZE (4))\n"
    "InetAddressIPv6 ::= TEXTUAL-CONVENTION\n"
    "    DISPLAY-HINT \"2x:2x:2x:2x:2x:2x:2x:2x\"\n"
    "    STATUS current\n"
    "    DESCRIPTION \"An IPv6 address.\"\n"
    "    SYNTAX OCTET STRING (SIZE (16))\n"
    "InetAddressDNS ::= TEXTUAL-CONVENTION\n"
    "    DISPLAY-HINT \"255a\"\n"
    "    STATUS current\n"
    "    DESCRIPTION \"A DNS name.\"\n"
    "    SYNTAX OCTET STRING (SIZE (1..255))\n"
    "END\n"
    "COMP-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, OBJECT-IDENTITY, NOTIFICATION-TYPE, Integer32, "
    "Counter64,\n"
    "        IpAddress, enterprises FROM SNMPv2-SMI\n"
    "        TEXTUAL-CONVENTION, DisplayString, MacAddress FROM SNMPv2-TC\n"
    "        OBJECT-GROUP, NOTIFICATION-GROUP, MODULE-COMPLIANCE, AGENT-CAPABILITIES FROM "
    "SNMPv2-CONF\n"
    "        InetAddressType, InetAddress FROM INET-ADDRESS-MIB;\n"
    "compMIB MODULE-IDENTITY\n"
    "    LAST-UPDATED \"202601010000Z\"\n"
    "    ORGANIZATION \"Telvane tests\"\n"
    "    CONTACT-INFO \"none\"\n"
    "    DESCRIPTION \"Every kind of definition.\"\n"
    "    REVISION \"202601010000Z\"\n"
    "    DESCRIPTION \"The first.\"\n"
    "    ::= { enterprises 9999 }\n"
    "CompLevel ::= TEXTUAL-CONVENTION\n"
    "    DISPLAY-HINT \"d\"\n"
    "    STATUS current\n"
    "    DESCRIPTION \"A level.\"\n"
    "    SYNTAX INTEGER { low(1), high(2) }\n"
    "compObjects OBJECT IDENTIFIER ::= { compMIB 1 }\n"
    "compThing OBJECT-IDENTITY STATUS current DESCRIPTION \"A thing.\" ::= { compMIB 2 }\n"
    "compLevel OBJECT-TYPE SYNTAX CompLevel MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"A scalar.\" DEFVAL { low } ::= { compObjects 1 }\n"
    "compFlags OBJECT-TYPE SYNTAX BITS { red(0), green(1), blue(2) } MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"Flags.\" ::= { compObjects 2 }\n"
    "compNameTable OBJECT-TYPE SYNTAX SEQUENCE OF CompNameEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By name.\" ::= { compObjects 3 }\n"
    "compNameEntry OBJECT-TYPE SYNTAX CompNameEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { compName } ::= { compNameTable 1 }\n"
    "CompNameEntry ::= SEQUENCE { compName DisplayString, compNameValue Integer32 }\n"
    "compName OBJECT-TYPE SYNTAX DisplayString (SIZE (1..32)) MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The name.\" ::= { compNameEntry 1 }\n"
    "compNameValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-create\n"
    "    STATUS current DESCRIPTION \"A value.\" ::= { compNameEntry 2 }\n"
    "compTagTable OBJECT-TYPE SYNTAX SEQUENCE OF CompTagEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By tag.\" ::= { compObjects 4 }\n"
    "compTagEntry OBJECT-TYPE SYNTAX CompTagEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { IMPLIED compTag } ::= { compTagTable 1 }\n"
    "CompTagEntry ::= SEQUENCE { compTag OCTET STRING, compTagValue Integer32 }\n"
    "compTag OBJECT-TYPE SYNTAX OCTET STRING (SIZE (1..32)) MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The tag.\" ::= { compTagEntry 1 }\n"
    "compTagValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"A value.\" ::= { compTagEntry 2 }\n"
    "compAddrTable OBJECT-TYPE SYNTAX SEQUENCE OF CompAddrEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By address.\" ::= { compObjects 5 }\n"
    "compAddrEntry OBJECT-TYPE SYNTAX CompAddrEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { compAddrIf, compAddrType, compAddr }\n"
    "    ::= { compAddrTable 1 }\n"
    "CompAddrEntry ::= SEQUENCE { compAddrIf Integer32, compAddrType InetAddressType,\n"
    "    compAddr InetAddress, compAddrPhys MacAddress }\n"
    "compAddrIf OBJECT-TYPE SYNTAX Integer32 (1..2147483647) MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"An interface.\" ::= { compAddrEntry 1 }\n"
    "compAddrType OBJECT-TYPE SYNTAX InetAddressType MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The kind of address.\" ::= { compAddrEntry 2 }\n"
    "compAddr OBJECT-TYPE SYNTAX InetAddress MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The address.\" ::= { compAddrEntry 3 }\n"
    "compAddrPhys OBJECT-TYPE SYNTAX MacAddress MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"The physical address.\" ::= { compAddrEntry 4 }\n"
    "compAugTable OBJECT-TYPE SYNTAX SEQUENCE OF CompAugEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"More of the addresses.\" ::= { compObjects 6 }\n"
    "compAugEntry OBJECT-TYPE SYNTAX CompAugEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" AUGMENTS { compAddrEntry } ::= { compAugTable 1 }\n"
    "CompAugEntry ::= SEQUENCE { compAugCount Counter64 }\n"
    "compAugCount OBJECT-TYPE SYNTAX Counter64 UNITS \"packets\" MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"A count.\" ::= { compAugEntry 1 }\n"
    "compOidTable OBJECT-TYPE SYNTAX SEQUENCE OF CompOidEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By OID.\" ::= { compObjects 7 }\n"
    "compOidEntry OBJECT-TYPE SYNTAX CompOidEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { compOid } ::= { compOidTable 1 }\n"
    "CompOidEntry ::= SEQUENCE { compOid OBJECT IDENTIFIER, compOidValue Integer32 }\n"
    "compOid OBJECT-TYPE SYNTAX OBJECT IDENTIFIER MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The OID.\" ::= { compOidEntry 1 }\n"
    "compOidValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"A value.\" ::= { compOidEntry 2 }\n"
    "compPairTable OBJECT-TYPE SYNTAX SEQUENCE OF CompPairEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By two numbers.\" ::= { compObjects 8 }\n"
    "compPairEntry OBJECT-TYPE SYNTAX CompPairEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { compPairHigh, compPairLow } ::= { "
    "compPairTable 1 }\n"
    "CompPairEntry ::= SEQUENCE { compPairHigh Integer32, compPairLow Integer32, compPairStatus "
    "CompLevel }\n"
    "compPairHigh OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The first.\" ::= { compPairEntry 1 }\n"
    "compPairLow OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The second.\" ::= { compPairEntry 2 }\n"
    "compPairStatus OBJECT-TYPE SYNTAX CompLevel MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"A column.\" ::= { compPairEntry 3 }\n"
    "compMacTable OBJECT-TYPE SYNTAX SEQUENCE OF CompMacEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"By MAC address and IP address.\" ::= { compObjects 9 }\n"
    "compMacEntry OBJECT-TYPE SYNTAX CompMacEntry MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"A row.\" INDEX { compMac, compMacIp, compMacLevel } ::= { "
    "compMacTable 1 }\n"
    "CompMacEntry ::= SEQUENCE { compMac MacAddress, compMacIp IpAddress, compMacLevel CompLevel, "
    "compMacSeen Integer32 }\n"
    "compMac OBJECT-TYPE SYNTAX MacAddress MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The MAC address.\" ::= { compMacEntry 1 }\n"
    "compMacIp OBJECT-TYPE SYNTAX IpAddress MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The IP address.\" ::= { compMacEntry 2 }\n"
    "compMacLevel OBJECT-TYPE SYNTAX CompLevel MAX-ACCESS not-accessible\n"
    "    STATUS current DESCRIPTION \"The level.\" ::= { compMacEntry 3 }\n"
    "compMacSeen OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
    "    STATUS current DESCRIPTION \"Seen.\" ::= { compMacEntry 4 }\n"
    "compNotifications OBJECT IDENTIFIER ::= { compMIB 3 }\n"
    "compEvent NOTIFICATION-TYPE OBJECTS { compLevel, compFlags } STATUS current\n"
    "    DESCRIPTION \"An event.\" ::= { compNotifications 1 }\n"
    "compConformance OBJECT IDENTIFIER ::= { compMIB 4 }\n"
    "compGroup OBJECT-GROUP OBJECTS { compLevel, compFlags } STATUS current\n"
    "    DESCRIPTION \"The scalars.\" ::= { compConformance 1 }\n"
    "compEvents NOTIFICATION-GROUP NOTIFICATIONS { compEvent } STATUS current\n"
    "    DESCRIPTION \"The events.\" ::= { compConformance 2 }\n"
    "compCompliance MODULE-COMPLIANCE STATUS current DESCRIPTION \"What to do.\"\n"
    "    MODULE MANDATORY-GROUPS { compGroup } ::= { compConformance 3 }\n"
    "compAgent AGENT-CAPABILITIES PRODUCT-RELEASE \"1\" STATUS current DESCRIPTION \"An agent.\"\n"
    "    SUPPORTS COMP-MIB INCLUDES { compGroup } ::= { compConformance 4 }\n"
    "END\n"
    "COMP-V1-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI TRAP-TYPE FROM RFC-1215 compLevel FROM COMP-MIB;\n"
    "compV1 OBJECT IDENTIFIER ::= { enterprises 9998 }\n"
    "compTrap TRAP-TYPE ENTERPRISE compV1 VARIABLES { compLevel } DESCRIPTION \"A trap.\" ::= 3\n"
    "END\n";

// The module names must match the headers in kCompMib letter for letter, because telvane-show
// resolves names such as COMP-MIB::CompNameEntry through them.
constexpr const char* kInet = "INET-ADDRESS-MIB";
constexpr const char* kComp = "COMP-MIB";
constexpr const char* kCompV1 = "COMP-V1-MIB";

// A record of a column or an index object: its kind, line, status, access
// and syntax as written, the type it names and the base type reached.
CompanionText& column(CompanionText& c, const char* name, int line, const char* access,
                      const char* syntax, const char* type_name, const char* base,
                      const char* kind = "column") {
  // The record stays open after the return: the caller gets the same builder back and chains what
  // differs, such as hint, size or description. kind defaults to column; the two scalars pass
  // "scalar" instead.
  return c.object(kComp, name)
      .field("kind", kind)
      .field("line", std::to_string(line))
      .field("status", "current")
      .field("access", access)
      .field("syntax", syntax)
      .field("type-name", type_name)
      .field("base", base);
}

// A record of a table object. It is complete as returned, since the tables here differ only in
// name, line, entry type and description.
CompanionText& table(CompanionText& c, const char* name, int line, const char* entry_type,
                     const char* description) {
  // syntax and type-name get the same text, for instance "SEQUENCE OF CompTagEntry", and describe
  // is expected to print it under both.
  std::string of = std::string("SEQUENCE OF ") + entry_type;
  return c.object(kComp, name)
      .field("kind", "table")
      .field("line", std::to_string(line))
      .field("status", "current")
      .field("access", "not-accessible")
      .field("syntax", of)
      .field("type-name", of)
      .field("description", description);
}

// A record of a table's row. The caller must chain either the index fields, one for each index
// object in INDEX order, or one augments field. They then follow the description in the record,
// while describe prints the index first and the description last, so its order does not come from
// the record.
CompanionText& row(CompanionText& c, const char* name, int line, const char* entry_type) {
  return c.object(kComp, name)
      .field("kind", "row")
      .field("line", std::to_string(line))
      .field("status", "current")
      .field("access", "not-accessible")
      .field("syntax", entry_type)
      .field("type-name", entry_type)
      .field("description", "A row.");
}

// Adds what the convention CompLevel gives to the record opened last. It serves the convention's
// own record and that of each object with this syntax, so both show "hint: d" and "enums: low(1)
// high(2)". An enum value is a label, a space and a number.
CompanionText& level(CompanionText& c) {
  return c.field("hint", "d").field("enum", "low 1").field("enum", "high 2");
}

// Adds the labels of InetAddressType to the record opened last. The labels are what an instance
// shows for the number, so 1 reads as ipv4 and 16 as dns; 7 has no label and stays a number.
CompanionText& address_type(CompanionText& c) {
  return c.field("enum", "unknown 0")
      .field("enum", "ipv4 1")
      .field("enum", "ipv6 2")
      .field("enum", "dns 16");
}

// Opens the record of a textual convention. Hint, size or labels are chained by the caller, so
// they come after the description in the record.
CompanionText& tc(CompanionText& c, const char* module, const char* name, int line,
                  const char* syntax, const char* type_name, const char* base,
                  const char* description) {
  return c.type(module, name)
      .field("kind", "textual-convention")
      .field("line", std::to_string(line))
      .field("status", "current")
      .field("syntax", syntax)
      .field("type-name", type_name)
      .field("base", base)
      .field("description", description);
}

// The companion of kCompMib, as telvane -full writes it.
CompanionText comp_companion() {
  // The line values below are counted by hand in kCompMib, where only a \n ends a line: a C++
  // literal without one runs on into the next. A line added there moves the values after it, and
  // the expected texts of the tests repeat many of them.
  CompanionText c;
  // All three modules name the same file, and line is that of the module's header: 1, 27 and 138.
  c.module(kInet).field("file", "comp.mib").field("language", "SMIv2").field("line", "1");
  // The inner call opens the record and the outer one adds its labels. The syntax is written as
  // INTEGER, while the base is Integer32.
  address_type(tc(c, kInet, "InetAddressType", 3,
                  "INTEGER { unknown(0), ipv4(1), ipv6(2), dns(16) }", "INTEGER", "Integer32",
                  "The kind of an address."));
  // There is no hint here: the octets of an InetAddress are shown by the hint of the IPv4, IPv6 or
  // DNS convention below, chosen by the address type that stands before it in the index.
  tc(c, kInet, "InetAddress", 7, "OCTET STRING (SIZE (0..255))", "OCTET STRING", "OCTET STRING",
     "An address.")
      .field("size", "0..255");
  tc(c, kInet, "InetAddressIPv4", 11, "OCTET STRING (SIZE (4))", "OCTET STRING", "OCTET STRING",
     "An IPv4 address.")
      .field("hint", "1d.1d.1d.1d")
      .field("size", "4");
  // The hint takes two octets at a time in hexadecimal, so 254 and 128 become fe80 and the sixteen
  // octets give eight groups.
  tc(c, kInet, "InetAddressIPv6", 16, "OCTET STRING (SIZE (16))", "OCTET STRING", "OCTET STRING",
     "An IPv6 address.")
      .field("hint", "2x:2x:2x:2x:2x:2x:2x:2x")
      .field("size", "16");
  // The hint takes up to 255 octets as text, so the eleven octets of example.com are shown as that
  // name.
  tc(c, kInet, "InetAddressDNS", 21, "OCTET STRING (SIZE (1..255))", "OCTET STRING", "OCTET STRING",
     "A DNS name.")
      .field("hint", "255a")
      .field("size", "1..255");

  // identity ties the module to the object compMIB. Describing that object then also prints the
  // file, language, organization and revision held here, and json gives them under module-info.
  // The revision and its description are two fields here and one entry in json.
  c.module(kComp)
      .field("file", "comp.mib")
      .field("language", "SMIv2")
      .field("identity", "compMIB")
      .field("last-updated", "202601010000Z")
      .field("organization", "Telvane tests")
      .field("contact-info", "none")
      .field("description", "Every kind of definition.")
      .field("revision", "202601010000Z")
      .field("revision-description", "The first.")
      .field("line", "27");
  // Only kind and line are given, since the texts of the identity are in the module's record
  // above. This line, 33, is the one describe prints for compMIB; the module's own 27 appears in
  // module-info.
  c.object(kComp, "compMIB").field("kind", "module-identity").field("line", "33");
  level(tc(c, kComp, "CompLevel", 41, "INTEGER { low(1), high(2) }", "INTEGER", "Integer32",
           "A level."));
  // A plain OBJECT IDENTIFIER assignment has no status, access or syntax, so kind and line are its
  // whole record.
  c.object(kComp, "compObjects").field("kind", "node").field("line", "46");
  // reference and future-key have no counterpart in kCompMib. They are added so that a reference
  // is covered, and a key the reader does not know, which describe prints as it stands and json
  // puts under other.
  c.object(kComp, "compThing")
      .field("kind", "object-identity")
      .field("line", "47")
      .field("status", "current")
      .field("description", "A thing.")
      .field("reference", "Nowhere.")
      .field("future-key", "kept as it stands");
  // units and the second line of the description are not in kCompMib either. The line break inside
  // the value tests that describe indents the continuation by two spaces and that json keeps it
  // within one string.
  level(column(c, "compLevel", 48, "read-write", "CompLevel", "CompLevel", "Integer32", "scalar"))
      .field("units", "levels")
      .field("defval", "low")
      .field("description", "A scalar.\nOf two lines.");
  // The database holds this object with type BRANCH and without its labels, so the bits fields are
  // the one source of red(0) green(1) blue(2) for describe and enums.
  column(c, "compFlags", 50, "read-only", "BITS { red(0), green(1), blue(2) }", "BITS", "BITS",
         "scalar")
      .field("bits", "red 0")
      .field("bits", "green 1")
      .field("bits", "blue 2")
      .field("description", "Flags.");

  table(c, "compNameTable", 52, "CompNameEntry", "By name.");
  // Without IMPLIED, a string of variable size is preceded by its length in an instance, so
  // "public" becomes 6 and then its six octets.
  row(c, "compNameEntry", 54, "CompNameEntry").field("index", "compName");
  // A SEQUENCE type has no row in the database, so describe must find it in the companion alone.
  // This one stands for its kind: with the five address conventions and CompLevel it makes the 7
  // types that check counts.
  c.type(kComp, "CompNameEntry")
      .field("kind", "type")
      .field("line", "56")
      .field("syntax", "SEQUENCE { compName DisplayString, compNameValue Integer32 }");
  // The hint is that of DisplayString, while the size is the object's own, 1..32, and not the
  // 0..255 of the convention.
  column(c, "compName", 57, "not-accessible", "DisplayString (SIZE (1..32))", "DisplayString",
         "OCTET STRING")
      .field("hint", "255a")
      .field("size", "1..32")
      .field("description", "The name.");
  column(c, "compNameValue", 59, "read-create", "Integer32", "Integer32", "Integer32");

  table(c, "compTagTable", 61, "CompTagEntry", "By tag.");
  // The word IMPLIED is part of the field's value. describe prints it unchanged, while json splits
  // it into a name and a flag.
  row(c, "compTagEntry", 63, "CompTagEntry").field("index", "IMPLIED compTag");
  // An OCTET STRING without a hint: its instances are shown as plain text when the octets are
  // printable, as with 'abc'.
  column(c, "compTag", 66, "not-accessible", "OCTET STRING (SIZE (1..32))", "OCTET STRING",
         "OCTET STRING")
      .field("size", "1..32");
  column(c, "compTagValue", 68, "read-only", "Integer32", "Integer32", "Integer32");

  table(c, "compAddrTable", 70, "CompAddrEntry", "By address.");
  // The order of these fields is the order in which an instance is read. The address type must
  // come before the address, because its value selects the hint for the octets that follow.
  row(c, "compAddrEntry", 72, "CompAddrEntry")
      .field("index", "compAddrIf")
      .field("index", "compAddrType")
      .field("index", "compAddr");
  // The only record with a range, which the list of json keys in
  // JsonCarriesEveryFieldAsDescribeGivesIt relies on.
  column(c, "compAddrIf", 77, "not-accessible", "Integer32 (1..2147483647)", "Integer32",
         "Integer32")
      .field("range", "1..2147483647");
  // The object carries the labels itself and not just the name of its convention, so that enums
  // and instances can show them.
  address_type(column(c, "compAddrType", 79, "not-accessible", "InetAddressType", "InetAddressType",
                      "Integer32"));
  // The size varies, so the address has a length in front of it in an instance: 4 for IPv4, 16 for
  // IPv6, and 0 for the empty address of kind unknown.
  column(c, "compAddr", 81, "not-accessible", "InetAddress", "InetAddress", "OCTET STRING")
      .field("size", "0..255");
  column(c, "compAddrPhys", 83, "read-only", "MacAddress", "MacAddress", "OCTET STRING")
      .field("hint", "1x:")
      .field("size", "6");

  table(c, "compAugTable", 85, "CompAugEntry", "More of the addresses.");
  row(c, "compAugEntry", 87, "CompAugEntry").field("augments", "compAddrEntry");
  column(c, "compAugCount", 90, "read-only", "Counter64", "Counter64", "Counter64")
      .field("units", "packets");

  table(c, "compOidTable", 92, "CompOidEntry", "By OID.");
  row(c, "compOidEntry", 94, "CompOidEntry").field("index", "compOid");
  column(c, "compOid", 97, "not-accessible", "OBJECT IDENTIFIER", "OBJECT IDENTIFIER",
         "OBJECT IDENTIFIER");
  column(c, "compOidValue", 99, "read-only", "Integer32", "Integer32", "Integer32");

  table(c, "compPairTable", 101, "CompPairEntry", "By two numbers.");
  // Two plain numbers, without lengths or labels, make this the simplest index of several parts.
  // The tests of instances that end early or run on use it for that reason.
  row(c, "compPairEntry", 103, "CompPairEntry")
      .field("index", "compPairHigh")
      .field("index", "compPairLow");
  column(c, "compPairHigh", 106, "not-accessible", "Integer32", "Integer32", "Integer32");
  column(c, "compPairLow", 108, "not-accessible", "Integer32", "Integer32", "Integer32");
  level(column(c, "compPairStatus", 110, "read-only", "CompLevel", "CompLevel", "Integer32"));

  table(c, "compMacTable", 112, "CompMacEntry", "By MAC address and IP address.");
  // Three elements that need no length in front: six octets of fixed size, the four numbers of an
  // IpAddress and one number with a label, which makes eleven numbers in all.
  row(c, "compMacEntry", 114, "CompMacEntry")
      .field("index", "compMac")
      .field("index", "compMacIp")
      .field("index", "compMacLevel");
  // The single size 6 makes the string one of fixed size, so an instance holds the six octets
  // without a length, and a text that gives another number of octets is refused.
  column(c, "compMac", 117, "not-accessible", "MacAddress", "MacAddress", "OCTET STRING")
      .field("hint", "1x:")
      .field("size", "6");
  column(c, "compMacIp", 119, "not-accessible", "IpAddress", "IpAddress", "IpAddress");
  level(column(c, "compMacLevel", 121, "not-accessible", "CompLevel", "CompLevel", "Integer32"));
  column(c, "compMacSeen", 123, "read-only", "Integer32", "Integer32", "Integer32");

  c.object(kComp, "compNotifications").field("kind", "node").field("line", "125");
  // The object fields keep the order of the OBJECTS clause, and describe joins them on one line as
  // "objects: compLevel, compFlags".
  c.object(kComp, "compEvent")
      .field("kind", "notification")
      .field("line", "126")
      .field("status", "current")
      .field(kKeyObject, "compLevel")
      .field(kKeyObject, "compFlags")
      .field("description", "An event.");
  c.object(kComp, "compConformance").field("kind", "node").field("line", "128");
  // Groups of objects and groups of notifications both list their contents as member fields, and
  // describe shows them as members. Only the kind tells the two apart.
  c.object(kComp, "compGroup")
      .field("kind", "group")
      .field("line", "129")
      .field("status", "current")
      .field("member", "compLevel")
      .field("member", "compFlags")
      .field("description", "The scalars.");
  c.object(kComp, "compEvents")
      .field("kind", "notification-group")
      .field("line", "131")
      .field("status", "current")
      .field("member", "compEvent")
      .field("description", "The events.");
  // Compliances and capabilities are recorded with their common fields alone; the groups that
  // their clauses name in kCompMib are not in the record.
  c.object(kComp, "compCompliance")
      .field("kind", "compliance")
      .field("line", "133")
      .field("status", "current")
      .field("description", "What to do.");
  c.object(kComp, "compAgent")
      .field("kind", "capabilities")
      .field("line", "135")
      .field("status", "current")
      .field("description", "An agent.");

  // An SMIv1 module has no MODULE-IDENTITY and so no identity field. describe of the module prints
  // just the name and the three fields given here.
  c.module(kCompV1).field("file", "comp.mib").field("language", "SMIv1").field("line", "138");
  c.object(kCompV1, "compV1").field("kind", "node").field("line", "140");
  // The trap has number 3 under enterprise compV1, so its OID is that of compV1, then 0, then 3:
  // 1.3.6.1.4.1.9998.0.3. The 0 is the heading compV1.0, which has no record in the companion.
  c.object(kCompV1, "compTrap")
      .field("kind", "trap")
      .field("line", "141")
      .field("enterprise", "compV1")
      .field(kKeyObject, "compLevel")
      .field("description", "A trap.");
  return c;
}

// Compiles kCompMib into vorn.mdb and writes `companion` (the records of
// comp_companion() by default) beside it for that database.
std::string compile_comp_mib(const Sandbox& box) {
  // The text returned is that of the database, which the caller needs to make a companion for it
  // or to copy it into another sandbox.
  box.write("comp.mib", kCompMib);
  compile(box, {"comp.mib"});
  std::optional<std::string> database = read_file(box.path("vorn.mdb"));
  // A database that cannot be read gives an empty text, so the failure shows in the expectations
  // of the test and no empty optional is read.
  return database ? *database : std::string();
}

// Writes the companion beside vorn.mdb. `database` must be the exact text of that file: a
// companion made for a text with one more space is refused as belonging to another database.
void write_companion(const Sandbox& box, const std::string& database) {
  box.write("vorn.mdf", comp_companion().text_for(database));
}

// describe of a definition of every kind: the database's fields, then the
// companion's in a fixed order, the database's type code under a name of
// its own and the long texts last; a value of several lines goes on
// indented. Textual conventions, types and modules, which are no rows,
// are described from the companion alone.
TEST(ShowCompanion, DescribeGivesEveryFieldOfEveryKind) {
  Sandbox box;
  // The compile is the argument, so it has finished and vorn.mdb exists before the companion is
  // made from its text.
  write_companion(box, compile_comp_mib(box));
  // With a companion the type code of the database is labelled "database type", beside the syntax
  // and base from the companion. compFlags shows why both are needed: its base is BITS, while the
  // database has BRANCH.
  const std::string scalars =
      "name: compLevel\noid: 1.3.6.1.4.1.9999.1.1\nmodule: COMP-MIB\nparent: compObjects\n"
      "kind: scalar\nline: 48\nstatus: current\naccess: read-write\nsyntax: CompLevel\n"
      "type-name: CompLevel\nbase: Integer32\nhint: d\nenums: low(1) high(2)\nunits: levels\n"
      "defval: low\ndatabase type: INTEGER\nchildren: 0\ndescription: A scalar.\n"
      "  Of two lines.\n"
      "\n"
      "name: compFlags\noid: 1.3.6.1.4.1.9999.1.2\nmodule: COMP-MIB\nparent: compObjects\n"
      "kind: scalar\nline: 50\nstatus: current\naccess: read-only\n"
      "syntax: BITS { red(0), green(1), blue(2) }\ntype-name: BITS\nbase: BITS\n"
      "bits: red(0) green(1) blue(2)\ndatabase type: BRANCH\nchildren: 0\ndescription: Flags.\n";
  // Each entry holds the arguments, the expected output, the expected errors and the exit status.
  // Several names in one run are separated by an empty line. A name that is not found goes to the
  // errors and makes the status 1, but the others are still described. children counts direct
  // children, so compMIB has 4: the numbers 1 to 4 below it.
  const Expected runs[] = {
      {{"describe", "compLevel", "compFlags"}, scalars, "", 0},
      // The module's identity carries the module's fields; a field this
      // reader does not know is shown as it stands.
      {{"describe", "compMIB", "compThing", "compObjects"},
       "name: compMIB\noid: 1.3.6.1.4.1.9999\nmodule: COMP-MIB\nparent: enterprises\n"
       "kind: module-identity\nline: 33\ndatabase type: BRANCH\nchildren: 4\n"
       "file: comp.mib\nlanguage: SMIv2\nlast-updated: 202601010000Z\n"
       "organization: Telvane tests\ncontact-info: none\n"
       "description: Every kind of definition.\nrevision: 202601010000Z\n"
       "revision-description: The first.\n"
       "\n"
       "name: compThing\noid: 1.3.6.1.4.1.9999.2\nmodule: COMP-MIB\nparent: compMIB\n"
       "kind: object-identity\nline: 47\nstatus: current\ndatabase type: BRANCH\n"
       "children: 0\ndescription: A thing.\nreference: Nowhere.\n"
       "future-key: kept as it stands\n"
       "\n"
       "name: compObjects\noid: 1.3.6.1.4.1.9999.1\nmodule: COMP-MIB\nparent: compMIB\n"
       "kind: node\nline: 46\ndatabase type: BRANCH\nchildren: 9\n",
       "",
       0},
      {{"describe", "compTagTable", "compTagEntry", "compAugEntry", "compName"},
       "name: compTagTable\noid: 1.3.6.1.4.1.9999.1.4\nmodule: COMP-MIB\nparent: compObjects\n"
       "kind: table\nline: 61\nstatus: current\naccess: not-accessible\n"
       "syntax: SEQUENCE OF CompTagEntry\ntype-name: SEQUENCE OF CompTagEntry\n"
       "database type: SEQUENCE\nchildren: 1\ndescription: By tag.\n"
       "\n"
       "name: compTagEntry\noid: 1.3.6.1.4.1.9999.1.4.1\nmodule: COMP-MIB\n"
       "parent: compTagTable\nkind: row\nline: 63\nstatus: current\naccess: not-accessible\n"
       "syntax: CompTagEntry\ntype-name: CompTagEntry\nindex: IMPLIED compTag\n"
       "database type: BRANCH\nchildren: 2\ndescription: A row.\n"
       "\n"
       "name: compAugEntry\noid: 1.3.6.1.4.1.9999.1.6.1\nmodule: COMP-MIB\n"
       "parent: compAugTable\nkind: row\nline: 87\nstatus: current\naccess: not-accessible\n"
       "syntax: CompAugEntry\ntype-name: CompAugEntry\naugments: compAddrEntry\n"
       "database type: BRANCH\nchildren: 1\ndescription: A row.\n"
       "\n"
       "name: compName\noid: 1.3.6.1.4.1.9999.1.3.1.1\nmodule: COMP-MIB\n"
       "parent: compNameEntry\nkind: column\nline: 57\nstatus: current\n"
       "access: not-accessible\nsyntax: DisplayString (SIZE (1..32))\n"
       "type-name: DisplayString\nbase: OCTET STRING\nhint: 255a\nsize: 1..32\n"
       "database type: DISP_STR\nchildren: 0\ndescription: The name.\n",
       "",
       0},
      {{"describe", "compAddrEntry", "compEvent", "compGroup", "compEvents", "compTrap"},
       "name: compAddrEntry\noid: 1.3.6.1.4.1.9999.1.5.1\nmodule: COMP-MIB\n"
       "parent: compAddrTable\nkind: row\nline: 72\nstatus: current\naccess: not-accessible\n"
       "syntax: CompAddrEntry\ntype-name: CompAddrEntry\n"
       "index: compAddrIf, compAddrType, compAddr\ndatabase type: BRANCH\nchildren: 4\n"
       "description: A row.\n"
       "\n"
       "name: compEvent\noid: 1.3.6.1.4.1.9999.3.1\nmodule: COMP-MIB\n"
       "parent: compNotifications\nkind: notification\nline: 126\nstatus: current\n"
       "objects: compLevel, compFlags\ndatabase type: BRANCH\nchildren: 0\n"
       "description: An event.\n"
       "\n"
       "name: compGroup\noid: 1.3.6.1.4.1.9999.4.1\nmodule: COMP-MIB\n"
       "parent: compConformance\nkind: group\nline: 129\nstatus: current\n"
       "members: compLevel, compFlags\ndatabase type: BRANCH\nchildren: 0\n"
       "description: The scalars.\n"
       "\n"
       "name: compEvents\noid: 1.3.6.1.4.1.9999.4.2\nmodule: COMP-MIB\n"
       "parent: compConformance\nkind: notification-group\nline: 131\nstatus: current\n"
       "members: compEvent\ndatabase type: BRANCH\nchildren: 0\ndescription: The events.\n"
       "\n"
       "name: compTrap\noid: 1.3.6.1.4.1.9998.0.3\nmodule: COMP-V1-MIB\nparent: compV1.0\n"
       "kind: trap\nline: 141\nenterprise: compV1\nobjects: compLevel\n"
       "database type: BRANCH\nchildren: 0\ndescription: A trap.\n",
       "",
       0},
      {{"describe", "compCompliance", "compAgent"},
       "name: compCompliance\noid: 1.3.6.1.4.1.9999.4.3\nmodule: COMP-MIB\n"
       "parent: compConformance\nkind: compliance\nline: 133\nstatus: current\n"
       "database type: BRANCH\nchildren: 0\ndescription: What to do.\n"
       "\n"
       "name: compAgent\noid: 1.3.6.1.4.1.9999.4.4\nmodule: COMP-MIB\n"
       "parent: compConformance\nkind: capabilities\nline: 135\nstatus: current\n"
       "database type: BRANCH\nchildren: 0\ndescription: An agent.\n",
       "",
       0},
      {{"describe", "InetAddressIPv4", "COMP-MIB::CompNameEntry", "COMP-V1-MIB"},
       "name: InetAddressIPv4\nmodule: INET-ADDRESS-MIB\nkind: textual-convention\nline: 11\n"
       "status: current\nsyntax: OCTET STRING (SIZE (4))\ntype-name: OCTET STRING\n"
       "base: OCTET STRING\nhint: 1d.1d.1d.1d\nsize: 4\ndescription: An IPv4 address.\n"
       "\n"
       "name: CompNameEntry\nmodule: COMP-MIB\nkind: type\nline: 56\n"
       "syntax: SEQUENCE { compName DisplayString, compNameValue Integer32 }\n"
       "\n"
       "module: COMP-V1-MIB\nfile: comp.mib\nlanguage: SMIv1\nline: 138\n",
       "",
       0},
      // The fixed top of the tree is no module's: the companion holds
      // nothing of it, and its rows are described as without one.
      {{"describe", "enterprises", "INET-ADDRESS-MIB::CompLevel", "Nothing"},
       "name: enterprises\noid: 1.3.6.1.4.1\nmodule: ROOT-MIB\nparent: private\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 2\n",
       "telvane-show: no object named 'INET-ADDRESS-MIB::CompLevel'\n"
       "telvane-show: no object named 'Nothing'\n",
       1},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// The OID of { compMIB 1 }, where compMIB is { enterprises 9999 }. The OIDs of the instances below
// are built from it by adding the number of the table, 1 for the row and the number of the column.
const std::string kCompObjects = "1.3.6.1.4.1.9999.1";

// An instance in numbers after a column's OID, and as its index writes it.
struct Instance {
  // The column's name without its module, which is how telvane-show writes it in front of an
  // instance.
  const char* column;
  std::string oid;  // of the column
  std::string numbers;
  std::string text;
};

// The pairs of numbers and text for the test of both directions. Each text must be the form that
// name writes, not merely one that oid accepts; other accepted forms belong in
// InstanceFormsReadBack.
std::vector<Instance> instances() {
  // Each OID ends in table, row and column: .5.1.4 is compAddrTable, its row and compAddrPhys. The
  // columns chosen are accessible ones and not part of the index.
  const std::string name = kCompObjects + ".3.1.2", tag = kCompObjects + ".4.1.2",
                    addr = kCompObjects + ".5.1.4", aug = kCompObjects + ".6.1.1",
                    oid = kCompObjects + ".7.1.2", pair = kCompObjects + ".8.1.3",
                    mac = kCompObjects + ".9.1.4";
  // Traced for the address: in 3.1.4.192.168.0.1 the 3 is compAddrIf, the 1 is ipv4, the 4 is the
  // length and the rest are the octets. In the second string the octets 34 and 92 are a quote and
  // a backslash, so both are escaped in the text. In the MAC address 171, 205 and 239 are ab, cd
  // and ef.
  return {
      // An OCTET STRING of variable size: its length first; by its hint
      // (255a), else in hexadecimal when it is not printable.
      {"compNameValue", name, "6.112.117.98.108.105.99", "\"public\""},
      {"compNameValue", name, "4.97.34.92.98", "\"a\\\"\\\\b\""},
      {"compNameValue", name, "2.1.2", "0x0102"},
      // IMPLIED: the rest of the instance, in single quotes.
      {"compTagValue", tag, "97.98.99", "'abc'"},
      // An InetAddress by the hint of the kind that the InetAddressType
      // before it gives; a kind without a convention as a plain string.
      {"compAddrPhys", addr, "3.1.4.192.168.0.1", "3.ipv4.\"192.168.0.1\""},
      {"compAddrPhys", addr, "3.2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
       "3.ipv6.\"fe80:0:0:0:0:0:0:1\""},
      {"compAddrPhys", addr, "3.16.11.101.120.97.109.112.108.101.46.99.111.109",
       "3.dns.\"example.com\""},
      {"compAddrPhys", addr, "3.0.0", "3.unknown.\"\""},
      {"compAddrPhys", addr, "3.7.1.65", "3.7.\"A\""},
      // AUGMENTS: the index of the row it augments.
      {"compAugCount", aug, "3.1.4.10.0.0.1", "3.ipv4.\"10.0.0.1\""},
      // An OBJECT IDENTIFIER by its length prefix, in numbers.
      {"compOidValue", oid, "4.1.3.6.1", "4.1.3.6.1"},
      {"compPairStatus", pair, "5.1", "5.1"},
      // A string of fixed size by its octets alone, in single quotes; an
      // IpAddress as its four numbers; an enumeration by its label.
      {"compMacSeen", mac, "0.1.2.171.205.239.192.168.0.1.2", "'0:1:2:ab:cd:ef'.192.168.0.1.high"},
      {"compLevel", kCompObjects + ".1", "0", "0"},
  };
}

TEST(ShowCompanion, InstancesBothWaysByEveryKindOfIndex) {
  Sandbox box;
  // Without the companion the numbers would be left as they are and the quoted texts would not be
  // found, as ABrokenOrForeignCompanionIsLeftAside shows.
  write_companion(box, compile_comp_mib(box));
  for (const Instance& i : instances()) {
    // The same instance in its two forms, for example 1.3.6.1.4.1.9999.1.8.1.3.5.1 and
    // compPairStatus.5.1.
    std::string full = i.oid + "." + i.numbers, named = std::string(i.column) + "." + i.text;
    expect_run(box, {{"name", full}, full + " " + named + "\n", "", 0});
    // oid echoes what it was given escaped, as every text command does.
    expect_run(box, {{"oid", named}, escaped(named) + " " + full + "\n", "", 0});
  }
}

// oid reads an element of an instance in numbers or by its value, in
// either quotes, in hexadecimal, and a mix of these; name reads them too.
TEST(ShowCompanion, InstanceFormsReadBack) {
  Sandbox box;
  write_companion(box, compile_comp_mib(box));
  // Interface 3, kind 1, length 4 and the four octets, after the OID of compAddrPhys. All forms
  // paired with it below must lead to exactly these numbers.
  const std::string addr = kCompObjects + ".5.1.4.3.1.4.192.168.0.1";
  const std::string mac = kCompObjects + ".9.1.4.0.1.2.171.205.239.192.168.0.1.2";
  const std::string name = kCompObjects + ".3.1.2.6.112.117.98.108.105.99";
  // Where the value is given as a whole, the length is worked out: 0xc0a80001 is the four octets
  // 192, 168, 0 and 1, so a 4 goes in front of them. Where the numbers are written out, as in
  // ipv4.4.192.168.0.1, the length is part of what is given. The form with compAddrEntry starts at
  // the row, so its 4 is the column and the index begins at the 3.
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"compAddrPhys.3.1.4.192.168.0.1", addr},
      {"compAddrPhys.3.ipv4.4.192.168.0.1", addr},
      {"compAddrPhys.3.1.\"192.168.0.1\"", addr},
      {"compAddrPhys.3.ipv4.0xc0a80001", addr},
      {"COMP-MIB::compAddrEntry.4.3.ipv4.\"192.168.0.1\"", addr},
      {"compMacSeen.0x000102ABCDEF.192.168.0.1.high", mac},
      {"compMacSeen.0.1.2.171.205.239.\"192.168.0.1\".2", mac},
      {"compNameValue.'public'", name},
      {"compNameValue.0x7075626c6963", name},
  };
  // The text is expected back without change. None of these forms holds a backslash, so escaping
  // is not called for here.
  for (const auto& [text, oid] : forms)
    expect_run(box, {{"oid", text}, text + " " + oid + "\n", "", 0});
  // name writes one form whatever it was given: single quotes around the value come back as double
  // quotes, and an OID with a quoted value after it comes back under the column's name.
  expect_run(box, {{"name", "compNameValue.'public'", kCompObjects + ".3.1.2.\"public\""},
                   "compNameValue.'public' compNameValue.\"public\"\n" + kCompObjects +
                       ".3.1.2.\"public\" compNameValue.\"public\"\n",
                   "",
                   0});
}

// Numbers that do not fit the index are written as they are, with a note
// that says why; a text that is no instance of it is refused.
TEST(ShowCompanion, InstancesThatDoNotFitTheIndex) {
  Sandbox box;
  write_companion(box, compile_comp_mib(box));
  const std::string name = kCompObjects + ".3.1.2", tag = kCompObjects + ".4.1.2",
                    pair = kCompObjects + ".8.1.3", mac = kCompObjects + ".9.1.4",
                    oid = kCompObjects + ".7.1.2";
  // An instance whose numbers do not match the index. The first field is the column's OID, and
  // `why` is the text of the note after the OID that was asked for.
  struct Misfit {
    std::string oid;  // of the column
    // The name expected in the output, in front of the unchanged numbers.
    const char* column;
    const char* numbers;
    std::string why;
  } misfits[] = {
      {name, "compNameValue", "7.112.117.98",
       "not of the index of compNameEntry: compName: a length of 7, and 3 numbers follow it"},
      {pair, "compPairStatus", "5",
       "not of the index of compPairEntry: the instance ends before compPairLow"},
      {pair, "compPairStatus", "5.1.2",
       "not of the index of compPairEntry: 1 number follows the index"},
      {pair, "compPairStatus", "4294967296.1",
       "not of the index of compPairEntry: 4294967296 is above 4294967295, the largest number "
       "of an OID"},
      {tag, "compTagValue", "97.300", "not of the index of compTagEntry: compTag: 300 is no octet"},
      {mac, "compMacSeen", "0.1.2",
       "not of the index of compMacEntry: compMac takes 6 octets, 3 numbers follow"},
      {oid, "compOidValue", "5.1.3",
       "not of the index of compOidEntry: compOid: a length of 5, and 2 numbers follow it"},
      {kCompObjects + ".1", "compLevel", "1", "the instance of a scalar is 0"},
  };
  // A misfit is not a failure: the name with its numbers goes to the output, the reason goes to
  // the errors as a note, and the status stays 0.
  for (const Misfit& m : misfits) {
    std::string full = m.oid + "." + m.numbers;
    expect_run(box, {{"name", full},
                     full + " " + m.column + "." + m.numbers + "\n",
                     "telvane-show: note: " + full + ": " + m.why + "\n",
                     0});
  }
  // oid takes numbers as they are, and says when they do not fit.
  expect_run(box, {{"oid", "compPairStatus.5", "compPairStatus.5.1"},
                   "compPairStatus.5 " + pair + ".5\ncompPairStatus.5.1 " + pair + ".5.1\n",
                   "telvane-show: note: compPairStatus.5: not of the index of compPairEntry: the "
                   "instance ends before compPairLow\n",
                   0});
  // Texts that name no instance, each with the reason expected after the object's name. Unlike
  // numbers that do not fit, these give no output and status 1, since there is no OID to print.
  // The unclosed quote has an empty reason.
  const std::pair<std::string, std::string> refused[] = {
      {"compAddrPhys.3.ipv7.\"1.2.3.4\"",
       "not of the index of compAddrEntry: 'ipv7' is no label of compAddrType"},
      {"compMacSeen.'0:1:2'.192.168.0.1.high",
       "not of the index of compMacEntry: compMac takes 6 octets, '0:1:2' holds 3"},
      {"compMacSeen.'0:1:2:3:4:5'.\"192.168.0.256\".high",
       "not of the index of compMacEntry: compMacIp takes an IpAddress, not \"192.168.0.256\""},
      {"compPairStatus.5.x",
       "not of the index of compPairEntry: compPairLow takes a number, not 'x'"},
      {"compNameValue.\"public\".7", "not of the index of compNameEntry: '7' follows the index"},
      {"compNameValue.\"public", ""},
      {"compLevel.\"x\"", "the instance of a scalar is 0"},
      {"compNameTable.\"x\"", "'compNameTable' is a table; its instances follow its columns"},
  };
  // An empty reason also drops the colon in front of it, so the message ends at the closing quote
  // of the name.
  for (const auto& [text, why] : refused)
    expect_run(box, {{"oid", text},
                     "",
                     "telvane-show: no object named '" + text + "'" + (why.empty() ? "" : ": ") +
                         why + "\n",
                     1});
  // The two messages name different elements because x stands at different places: in the first
  // the 5 is taken by compPairHigh and x is left for compPairLow, in the second x comes right
  // after the column.
  expect_run(box, {{"name", "compPairStatus.5.x", kCompObjects + ".8.1.3.x"},
                   "",
                   "telvane-show: no object on compPairStatus.5.x: not of the index of "
                   "compPairEntry: compPairLow takes a number, not 'x'\n"
                   "telvane-show: no object on " +
                       kCompObjects +
                       ".8.1.3.x: not of the index of "
                       "compPairEntry: compPairHigh takes a number, not 'x'\n",
                   1});
}

// Appends each node and then those below it, so a parent comes before its children. The pointers
// lead into the tree that was passed in, which must outlive them and stay unchanged.
void collect_nodes(const std::vector<JsonValue>& nodes, std::vector<const JsonValue*>& all) {
  for (const JsonValue& node : nodes) {
    all.push_back(&node);
    // get gives a null pointer for a member that is missing, which ends the descent at a node
    // without children.
    if (const JsonValue* children = node.get("children")) collect_nodes(children->items, all);
  }
}

// A value of the definition as describe writes it on its line.
std::string as_described(const std::string& key, const JsonValue& value) {
  std::string text;
  // A line break becomes a line break and two spaces, so "A scalar.\nOf two lines." gives the
  // indented second line that describe prints.
  if (value.kind == JsonValue::Kind::kString) {
    for (char c : value.text)
      text += c == '\n' ? std::string("\n  ") : std::string(1, c);
    return text;
  }
  // The digits are taken as they stand in the JSON text, so no conversion can change them before
  // the comparison.
  if (value.kind == JsonValue::Kind::kNumber) return value.text;
  // What is left is taken as a list. The caller passes over module-info and other, which hold
  // named members and have no single line in describe.
  for (size_t i = 0; i < value.items.size(); ++i) {
    const JsonValue& item = value.items[i];
    // Labels are objects of a name and a number, joined by spaces: low(1) high(2).
    if (key == "enums" || key == "bits") {
      text += (i > 0 ? " " : "") + item.get("name")->text + "(" + item.get("number")->text + ")";
    } else if (key == "index") {
      // The flag is turned back into the word in front of the name, as in "IMPLIED compTag".
      // Several index objects are joined by a comma and a space.
      text += (i > 0 ? ", " : "") + std::string(item.get("implied")->boolean ? "IMPLIED " : "") +
              item.get("name")->text;
    } else {
      // Lists of plain strings, such as the objects of a notification or the members of a group.
      text += (i > 0 ? ", " : "") + item.text;
    }
  }
  return text;
}

// Every node of the whole tree that the companion describes carries its
// fields under "definition", each as describe gives it; the rest of the
// node is as without a companion.
TEST(ShowCompanion, JsonCarriesEveryFieldAsDescribeGivesIt) {
  Sandbox box;
  std::string database = compile_comp_mib(box);
  write_companion(box, database);
  // json without a name gives the whole tree, and the top of the result is a list of nodes.
  JsonValue tree = parsed(show(box, {"json"}));
  std::vector<const JsonValue*> nodes;
  collect_nodes(tree.items, nodes);
  // The distinct keys met in all definitions, compared as a whole after the loop.
  std::vector<std::string> keys;
  size_t described = 0;
  for (const JsonValue* node : nodes) {
    const JsonValue* definition = node->get("definition");
    // Null for a node without a module, so it is tested before its text is read.
    const JsonValue* module = node->get("module");
    std::string name = node->get("name")->text;
    SCOPED_TRACE(name);
    // The fixed top of the tree and the headings are no module's.
    if (module == nullptr || module->text == "ROOT-MIB" || name == "compV1.0") {
      // A node that belongs to no module must not have a definition, so one attached to a wrong
      // node is caught here.
      EXPECT_EQ(nullptr, definition);
      continue;
    }
    // The loop below reads the members through this pointer, so the test must stop here when it is
    // null.
    ASSERT_NE(nullptr, definition);
    ++described;
    // The name is given with its module, so that describe answers for this very node.
    RunResult run = show(box, {"describe", module->text + "::" + name});
    for (const auto& [key, value] : definition->members) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      // describe spreads the contents of these two over lines of their own, so no line begins with
      // either key. They are checked by hand after the loop.
      if (key == "module-info" || key == "other") continue;
      // The line breaks on both sides make the match a whole line: without them "line: 4" would
      // also be found in "line: 48".
      EXPECT_NE(std::string::npos,
                run.out.find("\n" + key + ": " + as_described(key, value) + "\n"))
          << key << "\n"
          << run.out;
    }
  }
  // Every object of the three modules, each field at least once.
  EXPECT_EQ(46u, described);
  // The keys were gathered in the order of the tree, while the expected list is in alphabetical
  // order.
  std::sort(keys.begin(), keys.end());
  // Several keys rest on a single record of comp_companion(): range on compAddrIf, enterprise on
  // compTrap, augments on compAugEntry, bits on compFlags, defval on compLevel, and reference and
  // other on compThing. Taking such a field away there makes this comparison fail.
  EXPECT_EQ(
      (std::vector<std::string>{
          "access", "augments",  "base", "bits",   "defval",  "description", "enterprise", "enums",
          "hint",   "index",     "kind", "line",   "members", "module-info", "objects",    "other",
          "range",  "reference", "size", "status", "syntax",  "type-name",   "units"}),
      keys);

  // The kinds of JSON values: numbers, flags, the module's record.
  JsonValue tag = parsed(show(box, {"json", "compTagEntry"}));
  // A reference into `tag`, which therefore has to stay a named variable for as long as index is
  // used.
  const JsonValue& index = tag.items[0].get("definition")->get("index")->items[0];
  EXPECT_EQ(JsonValue::Kind::kBool, index.get("implied")->kind);
  EXPECT_TRUE(index.get("implied")->boolean);
  JsonValue identity = parsed(show(box, {"json", "compMIB"}));
  // The module's record as json gives it, below the definition of its identity object.
  const JsonValue* info = identity.items[0].get("definition")->get("module-info");
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(JsonValue::Kind::kNumber, info->get("line")->kind);
  // 27 is the header of the module, not 33, the line of compMIB itself, so this also tells the two
  // records apart.
  EXPECT_EQ("27", info->get("line")->text);
  EXPECT_EQ("Telvane tests", info->get("organization")->text);
  // The date and its description, two fields in the companion, must arrive as one entry. at()
  // throws on an empty list, which fails the test in place of reading past its end.
  const JsonValue& revision = info->get("revisions")->items.at(0);
  EXPECT_EQ("202601010000Z", revision.get("date")->text);
  EXPECT_EQ("The first.", revision.get("description")->text);
  JsonValue thing = parsed(show(box, {"json", "compThing"}));
  const JsonValue* other = thing.items[0].get("definition")->get("other");
  ASSERT_NE(nullptr, other);
  // The value of an unknown key is inside a list, even when the key occurs once.
  EXPECT_EQ("kept as it stands", other->get("future-key")->items.at(0).text);

  // Without its companion, the same tree with no definitions.
  box.write("vorn.mdf", "");
  RunResult bare = show(box, {"json"});
  // The whole error text is compared, so the empty file must be reported once and with nothing
  // else.
  EXPECT_EQ("telvane-show: vorn.mdf: line 1: empty file; left aside\n", bare.err);
  EXPECT_EQ(std::string::npos, bare.out.find("\"definition\""));
}

// enums gives the labels of BITS and of textual conventions, which the
// database holds no record of; find --kind selects rows by their kind;
// check counts the companion's records.
TEST(ShowCompanion, EnumsFindByKindAndCheck) {
  Sandbox box;
  write_companion(box, compile_comp_mib(box));
  // find prints its matches in the order of the tree and not in that of the patterns, so compTrap
  // below 9998 comes before compEvent below 9999. Kinds may be joined by a comma or given by
  // repeating the option. A pattern without a match gives status 1, a wrong use of the command
  // status 2. Of the 55 objects the companion describes 46; the other 9 are the fixed top of the
  // tree and the heading compV1.0.
  const Expected runs[] = {
      {{"enums", "compFlags", "CompLevel", "COMP-MIB::CompLevel", "compLevel", "InetAddressType"},
       "compFlags red(0) green(1) blue(2)\nCompLevel low(1) high(2)\n"
       "COMP-MIB::CompLevel low(1) high(2)\ncompLevel low(1) high(2)\n"
       "InetAddressType unknown(0) ipv4(1) ipv6(2) dns(16)\n",
       "",
       0},
      {{"enums", "compName", "INET-ADDRESS-MIB::CompLevel"},
       "",
       "telvane-show: no enumeration named 'compName'\n"
       "telvane-show: no object named 'INET-ADDRESS-MIB::CompLevel'\n",
       1},
      {{"find", "--kind", "notification,trap", "comp*"},
       "compTrap 1.3.6.1.4.1.9998.0.3\ncompEvent 1.3.6.1.4.1.9999.3.1\n",
       "",
       0},
      {{"find", "--kind=scalar", "*", "--kind", "group"},
       "compLevel 1.3.6.1.4.1.9999.1.1\ncompFlags 1.3.6.1.4.1.9999.1.2\n"
       "compGroup 1.3.6.1.4.1.9999.4.1\n",
       "",
       0},
      // Headings and the fixed top of the tree (enterprises) have no kind.
      {{"find", "--kind", "node", "*e*", "COMP-V1-MIB::*"},
       "compV1 1.3.6.1.4.1.9998\ncompObjects 1.3.6.1.4.1.9999.1\n"
       "compConformance 1.3.6.1.4.1.9999.4\n",
       "",
       0},
      {{"find", "--kind", "table", "compPair*", "x*"},
       "compPairTable 1.3.6.1.4.1.9999.1.8\n",
       "telvane-show: no name of kind table matches 'x*'\n",
       1},
      {{"find", "--kind", "bogus", "x"},
       "",
       "telvane-show: unknown kind 'bogus' (find --kind takes scalar, table, row, column, node, "
       "notification, trap, group, notification-group, compliance, capabilities, "
       "module-identity, object-identity); try 'telvane-show --help'\n",
       2},
      {{"find", "--kind", "row"},
       "",
       "telvane-show: find takes at least one PATTERN; try 'telvane-show --help'\n",
       2},
      {{"check"},
       "vorn.mdb: 55 objects, 8 enumeration indexes, 22 values\n"
       "vorn.mdf: 56 records: 3 modules, 46 objects, 7 types\n",
       "",
       0},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// A companion that is broken, that belongs to another database or that is
// no file is left aside with a warning, and every command answers from the
// database alone with its usual status; a missing one is no fault.
TEST(ShowCompanion, ABrokenOrForeignCompanionIsLeftAside) {
  Sandbox box;
  std::string database = compile_comp_mib(box);
  std::string sound = comp_companion().text_for(database);
  // The text is cut right before a record, so it ends with a whole line. What is left is well
  // formed and lacks only its remainder and the end line.
  std::string cut = sound.substr(0, sound.find("object COMP-MIB compLevel"));
  // One line break for each whole line, so the missing end line is reported at the number after
  // this count.
  long cut_lines = std::count(cut.begin(), cut.end(), '\n');
  // One way for a companion to be unusable, with the warning it must cause.
  struct Case {
    const char* label;
    std::optional<std::string> companion;  // nullopt: a directory of that name
    std::string warning;                   // after "telvane-show: vorn.mdf: "
  } cases[] = {
      {"not of the format", std::string("garbage\n"),
       "line 1: expected 'telvane companion 1', found 'garbage'; left aside"},
      {"cut short", cut,
       "line " + std::to_string(cut_lines + 1) + ": the end line is missing; left aside"},
      {"of another database", comp_companion().text_for(database + " "),
       "belongs to another database; left aside"},
      {"a directory", std::nullopt, "cannot open: is a directory; left aside"},
  };
  // What describe prints from the database alone: the type code is labelled "type", there is no
  // kind or syntax, and the labels come from the enumeration in the database. It serves both the
  // cases below and the run without a companion.
  const std::string level =
      "name: compLevel\noid: 1.3.6.1.4.1.9999.1.1\nmodule: COMP-MIB\nparent: compObjects\n"
      "type: INTEGER\naccess: read-write\nchildren: 0\nenums: low(1) high(2)\n";
  // The instance of compNameValue for "public", which needs the companion to be written as text.
  const std::string name_oid = kCompObjects + ".3.1.2.6.112.117.98.108.105.99";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A sandbox of its own for each case, so no companion of an earlier case is left over. The
    // database is copied, not compiled again, because the companions were made for exactly this
    // text.
    Sandbox run;
    run.write("vorn.mdb", database);
    if (c.companion)
      run.write("vorn.mdf", *c.companion);
    else
      run.make_dir("vorn.mdf");
    std::string warning = "telvane-show: vorn.mdf: " + c.warning + "\n";
    // describe adds the note about the missing companion to the warning, since it has less to
    // show. The other commands below give the warning without it.
    expect_run(run, {{"describe", "compLevel"}, level, warning + no_companion_note(), 0});
    // Without the index of the row, the numbers after the column cannot be read and are written as
    // they are, with no note about a misfit.
    expect_run(
        run,
        {{"name", name_oid}, name_oid + " compNameValue.6.112.117.98.108.105.99\n", warning, 0});
    // A quoted value can be turned into numbers only by the index, so without the companion the
    // whole text counts as an unknown name.
    expect_run(run, {{"oid", "compNameValue.\"public\""},
                     "",
                     warning + "telvane-show: no object named 'compNameValue.\"public\"'\n",
                     1});
    // The kinds are held in the companion alone. The command therefore cannot answer at all and
    // ends with status 2, not with an empty result.
    expect_run(run, {{"find", "--kind", "scalar", "*"},
                     "",
                     warning + "telvane-show: find --kind needs the companion vorn.mdf, which "
                               "telvane -full writes\n",
                     2});
    // What needs no companion does not read it.
    expect_run(run, {{"tree", "compLevel"}, "compLevel(1)  INTEGER read-write\n", "", 0});
  }
  // A fault in the fields of a record is found when the record is read:
  // what was printed before stands, the rest comes from the database.
  Sandbox lazy;
  lazy.write("vorn.mdb", database);
  std::string faulty = sound;
  // Only compFlags has this field in comp_companion(), so the fault lies in its record and that of
  // compLevel before it stays sound.
  size_t bits = faulty.find("bits red 0");
  // Ten characters are replaced by ten, so nothing else in the text moves and the end line stays
  // in place.
  faulty.replace(bits, 10, "bits red x");
  lazy.write("vorn.mdf", faulty);
  // The line breaks before the field, and one more for the line it stands on.
  long fault_line = std::count(faulty.begin(), faulty.begin() + bits, '\n') + 1;
  // Both names must be in one run: the first is answered from the companion before the fault is
  // met, the second after it.
  RunResult run = show(lazy, {"describe", "compLevel", "compFlags"});
  EXPECT_EQ(0, run.status);
  // Position 0 means that the output begins with this text. The line "kind: scalar" shows that the
  // companion was still in use for compLevel.
  EXPECT_EQ(0u, run.out.find("name: compLevel\noid: 1.3.6.1.4.1.9999.1.1\nmodule: COMP-MIB\n"
                             "parent: compObjects\nkind: scalar\n"));
  // "type" in place of "kind" shows that compFlags came from the database. The two line breaks in
  // front are the empty line between two descriptions.
  EXPECT_NE(std::string::npos,
            run.out.find("\n\nname: compFlags\noid: 1.3.6.1.4.1.9999.1.2\nmodule: COMP-MIB\n"
                         "parent: compObjects\ntype: BRANCH\naccess: read-only\nchildren: 0\n"));
  // The warning and the note must each appear once, in this order, and the status checked above is
  // still 0.
  EXPECT_EQ("telvane-show: vorn.mdf: line " + std::to_string(fault_line) +
                ": 'bits' takes a label and a number, found 'bits red x'; left aside\n" +
                no_companion_note(),
            run.err);
  // check reads it whole and finds the fault at once.
  expect_run(lazy, {{"check"},
                    "vorn.mdb: 55 objects, 8 enumeration indexes, 22 values\n",
                    "telvane-show: vorn.mdf: line " + std::to_string(fault_line) +
                        ": 'bits' takes a label and a number, found 'bits red x'; left aside\n",
                    0});

  // None at all: describe says once where the rest is.
  Sandbox none;
  none.write("vorn.mdb", database);
  // Two names are described and the note is still expected once. Nothing is said about a missing
  // file, unlike the warning for a broken one.
  expect_run(none, {{"describe", "compLevel", "enterprises"},
                    level + "\nname: enterprises\noid: 1.3.6.1.4.1\nmodule: ROOT-MIB\n"
                            "parent: private\ntype: BRANCH\naccess: not-accessible\nchildren: 2\n",
                    no_companion_note(),
                    0});
  // Without a companion check prints the line of the database alone and no warning.
  expect_run(none, {{"check"}, "vorn.mdb: 55 objects, 8 enumeration indexes, 22 values\n", "", 0});
  // The companion of -f FILE is FILE with .mdb replaced by .mdf, or with
  // .mdf added.
  none.make_dir("sub");
  none.write("sub/copy.db", database);
  // copy.db does not end in .mdb, so .mdf is added to the whole name. The companion fits although
  // the file has another name and directory, because it is tied to the text of the database.
  none.write("sub/copy.db.mdf", sound);
  expect_run(
      none,
      {{"-f", "sub/copy.db", "name", name_oid}, name_oid + " compNameValue.\"public\"\n", "", 0});
}

}  // namespace
}  // namespace telvane::e2e
