// End to end: every kind of definition that a module makes reaches the
// database with its name and its place, and valid forms raise no note:
// values of several components, notification groups and capabilities,
// SMIv1 traps, refinements in compliance statements, DEFVAL { { } },
// enumerated types restricted by their own list, and "::=" glued to a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

// Compiles one module inside a sandbox and then queries the result with telvane-show, comparing
// what it prints with fixed text. The module text gathers the unusual definition forms, and the
// single test looks at them from several sides: name to OID, OID to name, node description and
// enumerated values. The compile has to come first and in the same sandbox, since the queries
// depend on what it leaves there. The expected strings repeat names, arcs and values from the
// module, so a change to one needs a change to the other.
const char* const kDefinitionsModule = R"(VORN-MIB DEFINITIONS ::= BEGIN
IMPORTS enterprises, mib-2, transmission FROM SNMPv2-SMI
        DisplayString FROM SNMPv2-TC;

DtmfCode::=TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "a glued assignment"
    SYNTAX INTEGER { d0(0), d1(1), d2(2) }
AddrType ::= TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "an enumerated type"
    SYNTAX INTEGER { unknown(0), ipv4(1), ipv6(2), dns(16) }

vorn OBJECT IDENTIFIER ::= { enterprises 4711 }
mauType OBJECT IDENTIFIER ::= { mib-2 snmpDot3MauMgt(26) 4 }
acme OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 555 }
lineMib OBJECT IDENTIFIER ::= { transmission 94 }
lineTraps OBJECT IDENTIFIER ::= { lineMib 2 }
ieee8021 OBJECT IDENTIFIER ::= { iso std(0) iso8802(8802) ieee802dot1(1) 1 }

vornTable OBJECT-TYPE
    SYNTAX DisplayString
    MAX-ACCESS read-write
    STATUS current
    DESCRIPTION "an owner string"
    ::= { vorn 1 }
vornDigit OBJECT-TYPE
    SYNTAX DtmfCode
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "a digit"
    DEFVAL { d1 }
    ::= { vorn 2 }
vornAddrType OBJECT-TYPE
    SYNTAX AddrType { ipv4(1), ipv6(2) }
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "only two of the type's values"
    ::= { vorn 3 }
vornFlags OBJECT-TYPE
    SYNTAX BITS { a(0), b(1) }
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "a BITS default"
    DEFVAL { { a, b } }
    ::= { vorn 4 }
lineThreshTrap NOTIFICATION-TYPE
    OBJECTS { vornDigit }
    STATUS current
    DESCRIPTION "a trap below an arc without a name"
    ::= { lineTraps 0 1 }
vornGroup NOTIFICATION-GROUP
    NOTIFICATIONS { lineThreshTrap }
    STATUS current
    DESCRIPTION "a notification group"
    ::= { vorn 5 }
vornCompliance MODULE-COMPLIANCE
    STATUS current
    DESCRIPTION "refinements"
    MODULE
        OBJECT vornTable
        SYNTAX INTEGER { active(1) }
        MIN-ACCESS read-only
        OBJECT vornAddrType
        SYNTAX AddrType { ipv4(1) }
    ::= { vorn 6 }
vornCaps AGENT-CAPABILITIES
    PRODUCT-RELEASE "1"
    STATUS current
    DESCRIPTION "capabilities"
    SUPPORTS VORN-MIB
    INCLUDES { vornGroup }
    VARIATION vornTable
        SYNTAX INTEGER { up(1), down(2) }
        ACCESS read-only
        DESCRIPTION "a variation"
    ::= { vorn 7 }
onBattery TRAP-TYPE
    ENTERPRISE vorn
    VARIABLES { vornDigit }
    DESCRIPTION "an SMIv1 trap"
    ::= 1
onLine TRAP-TYPE
    ENTERPRISE vorn
    DESCRIPTION "another one"
    ::= 2
coldStart TRAP-TYPE
    ENTERPRISE snmp
    DESCRIPTION "a generic trap: no row"
    ::= 0
END
)";

// Keeps one sandbox for the compile and the queries after it; the Sandbox destructor deletes the
// directory tree, so results last only as long as this object.
struct Runs {
  Sandbox box;

  RunResult show(std::vector<std::string> args) const {
    Invocation invocation;
    // A non-empty program makes Sandbox::start execute this path in place of the sandbox's own
    // binary, with the file name after the last slash as argv[0].
    invocation.program = TELVANE_SHOW_BINARY;
    invocation.args = std::move(args);
    return box.run(invocation);
  }
};

TEST(Definitions, EveryDefinitionIsARowAtItsPlace) {
  Runs r;
  r.box.write("in.mib", kDefinitionsModule);
  RunResult compiled = r.box.run(with_args({"in.mib"}));
  // The whole of stderr is compared, so a single extra note about any form in the module fails
  // here, even when the exit status is 0.
  EXPECT_EQ(banner() + kCreating + "File created.\n", compiled.err);
  EXPECT_EQ(0, compiled.status) << compiled.describe();

  // Some of these names have no definition of their own: snmpDot3MauMgt and std appear only as
  // labelled arcs inside braces, while lineTraps.0 and vorn.0 stand for unnamed arcs, written as
  // the parent's name and the number.
  RunResult oids = r.show({"oid", "snmpDot3MauMgt", "mauType", "acme", "lineTraps.0",
                           "lineThreshTrap", "std", "ieee8021", "vornGroup", "vornCompliance",
                           "vornCaps", "vorn.0", "onBattery", "onLine"});
  // Answers come in argument order. For lineThreshTrap, transmission is 1.3.6.1.2.1.10, lineMib
  // adds 94, lineTraps adds 2 and { lineTraps 0 1 } adds 0.1. An SMIv1 trap goes below its
  // enterprise with a 0 arc between, so onBattery, number 1 under vorn, becomes
  // 1.3.6.1.4.1.4711.0.1.
  EXPECT_EQ(
      "snmpDot3MauMgt 1.3.6.1.2.1.26\n"
      "mauType 1.3.6.1.2.1.26.4\n"
      "acme 1.3.6.1.4.1.555\n"
      "lineTraps.0 1.3.6.1.2.1.10.94.2.0\n"
      "lineThreshTrap 1.3.6.1.2.1.10.94.2.0.1\n"
      "std 1.0\n"
      "ieee8021 1.0.8802.1.1\n"
      "vornGroup 1.3.6.1.4.1.4711.5\n"
      "vornCompliance 1.3.6.1.4.1.4711.6\n"
      "vornCaps 1.3.6.1.4.1.4711.7\n"
      "vorn.0 1.3.6.1.4.1.4711.0\n"
      "onBattery 1.3.6.1.4.1.4711.0.1\n"
      "onLine 1.3.6.1.4.1.4711.0.2\n",
      oids.out);
  EXPECT_EQ("", oids.err);

  // A trap's OID names the trap; the generic trap has no row.
  RunResult names = r.show({"name", "1.3.6.1.4.1.4711.0.2", "1.3.6.1.2.1.10.94.2.0.1"});
  EXPECT_EQ("1.3.6.1.4.1.4711.0.2 onLine\n1.3.6.1.2.1.10.94.2.0.1 lineThreshTrap\n", names.out);
  // Exit status 1 is how a failed lookup shows.
  EXPECT_EQ(1, r.show({"oid", "coldStart"}).status);

  RunResult group = r.show({"describe", "vornGroup"});
  // The parent follows from { vorn 5 }; listing lineThreshTrap under NOTIFICATIONS does not make
  // it a child, hence the count of 0.
  EXPECT_EQ(
      "name: vornGroup\n"
      "oid: 1.3.6.1.4.1.4711.5\n"
      "module: VORN-MIB\n"
      "parent: vorn\n"
      "type: BRANCH\n"
      "access: not-accessible\n"
      "children: 0\n",
      group.out);

  // The refinements give the owner string no values and the compliance
  // no type; the restricted object has its two values; the glued
  // convention gives its object its values.
  RunResult values = r.show({"enums", "vornAddrType", "vornDigit"});
  // AddrType also has unknown(0) and dns(16), which the object's own list leaves out, and the
  // compliance narrows it further to ipv4(1); neither the wider nor the narrower list may appear
  // here.
  EXPECT_EQ("vornAddrType ipv4(1) ipv6(2)\nvornDigit d0(0) d1(1) d2(2)\n", values.out);
  // Status 1 means no values at all: active(1) from the compliance and up(1), down(2) from the
  // variation must not attach to vornTable.
  EXPECT_EQ(1, r.show({"enums", "vornTable"}).status);
  RunResult compliance = r.show({"describe", "vornCompliance"});
  EXPECT_NE(std::string::npos, compliance.out.find("type: BRANCH\n")) << compliance.out;
}

}  // namespace
}  // namespace telvane::e2e
