// Values of more than two components and SMIv1 traps: the lines that place
// the object, the arcs written on the way, once per module, and the values
// that stay refused.
#include <gtest/gtest.h>

#include <string>

#include "objects/object_pass_support.h"

namespace telvane::objects {
namespace {

using telvane::testing::expect_pass_case;
using telvane::testing::object_line;
using telvane::testing::PassCase;

// The module whose objects carry uid 1.
const std::string kModule = "M DEFINITIONS ::= BEGIN\n";

// A value of n numbers below foo: { foo 1 1 ... 1 }.
std::string value_of_numbers(int n) {
  std::string value = "x OBJECT IDENTIFIER ::= { foo";
  for (int i = 0; i < n; ++i)
    value += " 1";
  return value + " }\n";
}

// The arc lines below foo of a value of n numbers: foo.1, foo.1.1 ...
std::string arcs_of_numbers(int n) {
  std::string lines;
  std::string parent = "foo";
  for (int i = 0; i + 1 < n; ++i) {
    lines += object_line(parent + ".1", 5, 3, parent, 1, 0, 0);
    parent += ".1";
  }
  return lines + object_line("x", 5, 3, parent, 1, 0, 0);
}

class LongValues : public ::testing::TestWithParam<PassCase> {};

TEST_P(LongValues, PlaceTheObjectThroughItsArcs) {
  expect_pass_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongValues,
    ::testing::Values(
        // A named arc belongs to the module; the object hangs from it.
        PassCase{"NamedArc",
                 kModule + "dot3MauType OBJECT IDENTIFIER ::= { mib-2 snmpDot3MauMgt ( 26 ) 4 }\n",
                 false, false,
                 object_line("snmpDot3MauMgt", 5, 3, "mib-2", 26, 1, 2) +
                     object_line("dot3MauType", 5, 3, "snmpDot3MauMgt", 4, 1, 1),
                 "", 0},
        // An arc without a name is named after its place and belongs to the
        // module of its parent (A); it is written once per module, again
        // in the next one.
        PassCase{"AnonymousArcsOncePerModule",
                 "A DEFINITIONS ::= BEGIN\ntraps OBJECT IDENTIFIER ::= { foo 7 }\n"
                 "B DEFINITIONS ::= BEGIN\nIMPORTS traps FROM A ;\n"
                 "t1 NOTIFICATION-TYPE ::= { traps 0 1 }\n"
                 "t2 NOTIFICATION-TYPE ::= { traps 0 2 }\n"
                 "C DEFINITIONS ::= BEGIN\nIMPORTS traps FROM A ;\n"
                 "t3 NOTIFICATION-TYPE ::= { traps 0 3 }\n",
                 false, false,
                 object_line("traps", 5, 3, "foo", 7, 1, 1) +
                     object_line("traps.0", 5, 3, "traps", 0, 1, 1) +
                     object_line("t1", 5, 3, "traps.0", 1, 2, 1) +
                     object_line("t2", 5, 3, "traps.0", 2, 2, 1) +
                     object_line("traps.0", 5, 3, "traps", 0, 1, 1) +
                     object_line("t3", 5, 3, "traps.0", 3, 3, 1),
                 "", 0},
        // Arcs without a name below arcs without a name: foo.1, foo.1.1 ...
        PassCase{"ArcsBelowArcs", value_of_numbers(4), false, false, arcs_of_numbers(4), "", 0},
        // Through the fixed top nothing is written; the object hangs from
        // the root line it reaches, with that line's module.
        PassCase{"ThroughTheFixedTop",
                 kModule + "acme OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 555 }\n"
                           "acme2 OBJECT IDENTIFIER ::= { iso ( 1 ) org ( 3 ) 6 1 4 1 556 }\n"
                           "trans OBJECT IDENTIFIER ::= { internet 2 1 10 94 }\n"
                           "lab OBJECT IDENTIFIER ::= { mgmt 1 99 }\n",
                 false, false,
                 object_line("acme", 5, 3, "enterprises", 555, 1, 0) +
                     object_line("acme2", 5, 3, "enterprises", 556, 1, 0) +
                     object_line("trans", 5, 3, "transmission", 94, 1, 1) +
                     object_line("lab", 5, 3, "mib-2", 99, 1, 2),
                 "", 0},
        // Internet itself and its children are the root lines: nothing is
        // written and the declaration is done (no obscure note after it).
        PassCase{"InternetAndItsChildrenWriteNothing",
                 kModule +
                     "internet OBJECT IDENTIFIER ::= { iso org ( 3 ) dod ( 6 ) internet ( 1 ) }\n"
                     "private OBJECT IDENTIFIER ::= { iso 3 6 1 4 }\n"
                     "y OBJECT IDENTIFIER ::= { foo 1 }\n",
                 true, true, object_line("y", 5, 3, "foo", 1, 1, 1), "Processing: M\n", 0},
        // IEEE 802 modules live below iso: the arcs hang from it.
        PassCase{"OutsideInternet",
                 kModule + "ieee8021 OBJECT IDENTIFIER ::= "
                           "{ iso std ( 0 ) iso8802 ( 8802 ) ieee802dot1 ( 1 ) 1 }\n"
                           "odd OBJECT IDENTIFIER ::= { iso 3 7 1 }\n",
                 false, false,
                 object_line("std", 5, 3, "iso", 0, 1, 1) +
                     object_line("iso8802", 5, 3, "std", 8802, 1, 1) +
                     object_line("ieee802dot1", 5, 3, "iso8802", 1, 1, 1) +
                     object_line("ieee8021", 5, 3, "ieee802dot1", 1, 1, 1) +
                     object_line("org.7", 5, 3, "org", 7, 1, 1) +
                     object_line("odd", 5, 3, "org.7", 1, 1, 1),
                 "", 0},
        // The SNMPv2 branches are fixed places only with -V2; without it an
        // arc below the root is named after internet and belongs to the
        // root module.
        PassCase{"SnmpV2BranchWithoutV2", kModule + "x OBJECT IDENTIFIER ::= { internet 6 3 1 }\n",
                 false, false,
                 object_line("internet.6", 5, 3, "/", 6, 0, 0) +
                     object_line("internet.6.3", 5, 3, "internet.6", 3, 0, 0) +
                     object_line("x", 5, 3, "internet.6.3", 1, 1, 0),
                 "", 0},
        // The closing brace must come within 128 tokens of the opening one:
        // foo and 126 numbers fit with it, 127 do not.
        PassCase{"LongestValue", value_of_numbers(126), false, false, arcs_of_numbers(126), "", 0},
        PassCase{"TooLongAValue", value_of_numbers(127), false, true, "",
                 "!? - NOTE: Improper assignment format (Near line: 1)\n", 1},
        // Refused as before, behind the third token; what follows it is
        // dispatched (here a head and a value of its own).
        PassCase{"OtherFormsStayRefused",
                 "x OBJECT IDENTIFIER ::= { foo 1 y z OBJECT IDENTIFIER ::= { foo 2 } }\n"
                 "a OBJECT IDENTIFIER ::= { foo b ( 3 ) }\n"
                 "c OBJECT IDENTIFIER ::= { 1 3 6 }\n"
                 "d OBJECT IDENTIFIER ::= { foo 1 -2 }\n",
                 false, true, object_line("z", 5, 3, "foo", 2, 0, 0),
                 "!? - NOTE: Improper assignment format (Near line: 1)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 1)\n"
                 "!? - NOTE: Improper assignment format (Near line: 2)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 3)\n"
                 "!? - NOTE: Improper assignment format (Near line: 3)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 4)\n"
                 "!? - NOTE: Improper assignment format (Near line: 4)\n",
                 7},
        // A number that does not fit refuses the whole value before any
        // line; the notes of a value are taken behind its closing brace.
        PassCase{
            "NumberThatDoesNotFit",
            "x OBJECT IDENTIFIER ::= { foo 1\n4294967296 }\n" + kModule + "y ::= { foo\n1\n2 }\n",
            false, false,
            object_line("foo.1", 5, 3, "foo", 1, 1, 1) +
                object_line("Unknown", 5, 3, "foo.1", 2, 1, 1),
            "!? - NOTE: Bad object number for instance (Near line: 3)\n"
            "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: 7)\n",
            0}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.title; });

class Traps : public ::testing::TestWithParam<PassCase> {};

TEST_P(Traps, AreRowsAtTheirEnterpriseDotZero) {
  expect_pass_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Traps,
    ::testing::Values(
        // Two traps of one enterprise imported from A: the arc ups.0 is A's,
        // written once; the traps are B's.
        PassCase{"TwoTrapsOfOneEnterprise",
                 "A DEFINITIONS ::= BEGIN\nups OBJECT IDENTIFIER ::= { enterprises 9 }\n"
                 "B DEFINITIONS ::= BEGIN\nIMPORTS ups FROM A ;\n"
                 "onBattery TRAP-TYPE\nENTERPRISE ups\nVARIABLES { a , b }\n"
                 "DESCRIPTION \" \"\n::= 1\n"
                 "onLine TRAP-TYPE ENTERPRISE ups ::= 2\n",
                 false, false,
                 object_line("ups", 5, 3, "enterprises", 9, 1, 0) +
                     object_line("ups.0", 5, 3, "ups", 0, 1, 1) +
                     object_line("onBattery", 5, 3, "ups.0", 1, 2, 1) +
                     object_line("onLine", 5, 3, "ups.0", 2, 2, 1),
                 "", 0},
        // The generic traps have their place elsewhere; a number that is no
        // number is left to the parser (here the name of a head), and so is
        // what follows a trap without an enterprise.
        PassCase{"TrapsThatWriteNothing",
                 "coldStart TRAP-TYPE ENTERPRISE snmp ::= 0\n"
                 "t1 TRAP-TYPE ENTERPRISE foo ::= x OBJECT IDENTIFIER ::= { foo 3 }\n"
                 "t2 TRAP-TYPE ENTERPRISE { foo } ::= 4\n"
                 "t3 TRAP-TYPE DESCRIPTION \" \" ::= 5\n"
                 "t4 TRAP-TYPE ENTERPRISE foo ::= 5a\n",
                 true, true, object_line("x", 5, 3, "foo", 3, 0, 0), "", 0},
        PassCase{"TrapNumberThatDoesNotFit",
                 "t TRAP-TYPE ENTERPRISE foo ::=\n4294967296\ny OBJECT IDENTIFIER ::= { foo 1 }\n",
                 true, true, object_line("y", 5, 3, "foo", 1, 0, 0),
                 "!? - NOTE: Bad object number for instance (Near line: 3)\n", 1}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.title; });

}  // namespace
}  // namespace telvane::objects
