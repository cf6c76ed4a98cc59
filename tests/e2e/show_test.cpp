// End-to-end runs of telvane-show: databases compiled by telvane from the
// example module and from a module written for these tests, read back
// both ways; broken database files; usage errors and a failing output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

const std::string& kHeader = kShowHeader;

// The module of the lookups: an enterprises branch of its own (a second
// row for that name under -nomerge), a named, a textual-convention and an
// inline enumeration, and a table below the imported mib-2.
constexpr const char* kShowMib =
    "SHOW-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, mib-2, OBJECT-TYPE FROM RFC1213-MIB\n"
    "        TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
    "enterprises OBJECT IDENTIFIER ::= { private 1 }\n"
    "acme        OBJECT IDENTIFIER ::= { enterprises 77 }\n"
    "interfaces  OBJECT IDENTIFIER ::= { mib-2 2 }\n"
    "zeroDotZero OBJECT IDENTIFIER ::= { 0 0 }\n"
    "Level ::= INTEGER { low(1), high(2) }\n"
    "Mode ::= TEXTUAL-CONVENTION\n"
    "    STATUS current\n"
    "    DESCRIPTION \"On or off.\"\n"
    "    SYNTAX INTEGER { on(1), off(2) }\n"
    "acmeLevel OBJECT-TYPE SYNTAX Level ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"A named enumeration.\" ::= { acme 1 }\n"
    "acmeMode OBJECT-TYPE SYNTAX Mode ACCESS read-write STATUS mandatory\n"
    "    DESCRIPTION \"A textual convention.\" ::= { acme 2 }\n"
    "acmeColour OBJECT-TYPE SYNTAX INTEGER { red(1), green(2) } ACCESS read-only\n"
    "    STATUS mandatory DESCRIPTION \"An inline enumeration.\" ::= { acme 3 }\n"
    "ifTable OBJECT-TYPE SYNTAX SEQUENCE OF IfEntry ACCESS not-accessible\n"
    "    STATUS mandatory DESCRIPTION \"Below an imported node.\" ::= { interfaces 2 }\n"
    "ifEntry OBJECT-TYPE SYNTAX IfEntry ACCESS not-accessible STATUS mandatory\n"
    "    DESCRIPTION \"A row.\" INDEX { ifIndex } ::= { ifTable 1 }\n"
    "IfEntry ::= SEQUENCE { ifIndex INTEGER }\n"
    "ifIndex OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"The index.\" ::= { ifEntry 1 }\n"
    "END\n";

// The top of the tree as SNMPv2-SMI defines it: a row named internet,
// below org and dod, besides the fixed root `/` that stands for it.
constexpr const char* kMiniSmi =
    "MINI-SMI DEFINITIONS ::= BEGIN\n"
    "org OBJECT IDENTIFIER ::= { iso 3 }\n"
    "dod OBJECT IDENTIFIER ::= { org 6 }\n"
    "internet OBJECT IDENTIFIER ::= { dod 1 }\n"
    "mgmt OBJECT IDENTIFIER ::= { internet 2 }\n"
    "mib-2 OBJECT IDENTIFIER ::= { mgmt 1 }\n"
    "private OBJECT IDENTIFIER ::= { internet 4 }\n"
    "enterprises OBJECT IDENTIFIER ::= { private 1 }\n"
    "END\n";

// A module compiled alone: objects below mib-2 and transmission, which
// the SMI fixes, and below acmeProducts, which another vendor's module
// defines.
constexpr const char* kLoneMib =
    "LONE-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS mib-2, transmission, OBJECT-TYPE FROM RFC1213-MIB\n"
    "        acmeProducts FROM ACME-SMI;\n"
    "lone OBJECT IDENTIFIER ::= { mib-2 77 }\n"
    "loneState OBJECT-TYPE SYNTAX INTEGER { up(1), down(2) } ACCESS read-only\n"
    "    STATUS mandatory DESCRIPTION \"A scalar.\" ::= { lone 1 }\n"
    "loneTable OBJECT-TYPE SYNTAX SEQUENCE OF LoneEntry ACCESS not-accessible\n"
    "    STATUS mandatory DESCRIPTION \"A table.\" ::= { lone 2 }\n"
    "loneEntry OBJECT-TYPE SYNTAX LoneEntry ACCESS not-accessible STATUS mandatory\n"
    "    DESCRIPTION \"A row.\" INDEX { loneIndex } ::= { loneTable 1 }\n"
    "LoneEntry ::= SEQUENCE { loneIndex INTEGER, loneName OCTET STRING }\n"
    "loneIndex OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"The index.\" ::= { loneEntry 1 }\n"
    "loneName OBJECT-TYPE SYNTAX OCTET STRING ACCESS read-write STATUS mandatory\n"
    "    DESCRIPTION \"A column.\" ::= { loneEntry 2 }\n"
    "loneLink OBJECT IDENTIFIER ::= { transmission 99 }\n"
    "loneLinkUp OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"Below transmission.\" ::= { loneLink 1 }\n"
    "acmeLone OBJECT IDENTIFIER ::= { acmeProducts 7 }\n"
    "acmeLoneMode OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
    "    DESCRIPTION \"Below another vendor's name.\" ::= { acmeLone 1 }\n"
    "END\n";

TEST(ShowFooMib, TreeOidNameEnumsAndCheck) {
  Sandbox box;
  compile(box, {std::string(TELVANE_SOURCE_DIR) + "/examples/FOO-MIB.mib"});
  const std::string tree =
      "internet\n"
      "  /(1)\n"
      "    directory(1)\n"
      "    mgmt(2)\n"
      "    experimental(3)\n"
      "    private(4)\n"
      "      enterprises(1)\n"
      "        foo(99)\n"
      "          fooStatus(1)  INTEGER read-only\n"
      "    nmenv(98)\n"
      "    nmAgentTable(99)  SEQUENCE not-accessible\n";
  const Expected runs[] = {
      {{"tree"}, tree, "", 0},
      {{"-f", "vorn.mdb", "tree", "internet"}, tree, "", 0},
      {{"tree", "foo"}, "foo(99)\n  fooStatus(1)  INTEGER read-only\n", "", 0},
      {{"oid", "fooStatus", "/", "foo"},
       "fooStatus 1.3.6.1.4.1.99.1\n/ 1.3.6.1\nfoo 1.3.6.1.4.1.99\n",
       "",
       0},
      {{"name", "1.3.6.1.4.1.99.1.0", ".1.3.6.1.4.1.99.1", "1.3.6.1.2"},
       "1.3.6.1.4.1.99.1.0 fooStatus.0\n.1.3.6.1.4.1.99.1 fooStatus\n1.3.6.1.2 mgmt\n",
       "",
       0},
      {{"enums", "fooStatus", "mcCurrentMIB"},
       "fooStatus up(1) down(2)\nmcCurrentMIB ROOT-MIB(1) FOO-MIB(2)\n",
       "",
       0},
      {{"check"}, "vorn.mdb: 10 objects, 5 enumeration indexes, 16 values\n", "", 0},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

TEST(ShowLookups, BothWaysOnAModuleCompiledWithNomerge) {
  Sandbox box;
  box.write("show.mib", kShowMib);
  compile(box, {"-nomerge", "show.mib"});
  const Expected runs[] = {
      // The fixed enterprises row comes first: it sorts before the
      // module's own row by its parent's module uid 0.
      {{"oid", "enterprises", "acmeColour"},
       "enterprises 1.3.6.1.4.1 [ROOT-MIB]\nenterprises 1.3.6.1.4.1 [SHOW-MIB]\n"
       "acmeColour 1.3.6.1.4.1.77.3\n",
       "",
       0},
      // mib-2 has no row, but the SMI fixes its OID, so chains that stop
      // at it are numbers, and the name itself has an OID.
      {{"oid", "ifIndex", "nothing", "interfaces", "mib-2"},
       "ifIndex 1.3.6.1.2.1.2.2.1.1\ninterfaces 1.3.6.1.2.1.2\nmib-2 1.3.6.1.2.1\n",
       "telvane-show: no object named 'nothing'\n",
       1},
      // Both enterprises rows hold number 1; only the fixed one has acme.
      // What follows an object that holds a value is an instance of it;
      // what follows a branch the database does not know.
      {{"name", "1.3.6.1.4.1.77.1", "1.3.6.1.4.1.77.3.0.5", "1.3.6.1.4.1.5"},
       "1.3.6.1.4.1.77.1 acmeLevel\n1.3.6.1.4.1.77.3.0.5 acmeColour.0.5\n",
       "telvane-show: no object on 1.3.6.1.4.1.5 (nearest: enterprises.5)\n",
       1},
      {{"name", "1.3.6.1.2.1.2.2.1.1.9", "1.3.6.1.2.1.2.2"},
       "1.3.6.1.2.1.2.2.1.1.9 ifIndex.9\n1.3.6.1.2.1.2.2 ifTable\n",
       "",
       0},
      {{"name", "mib-2.2.2.1.1", "mib-2.2.2.1.1.7", "acme.2", "mib-2.9", "1.2.3", "1.3.6"},
       "mib-2.2.2.1.1 ifIndex\nmib-2.2.2.1.1.7 ifIndex.7\nacme.2 acmeMode\n",
       "telvane-show: no object on mib-2.9\ntelvane-show: no object on 1.2.3\n"
       "telvane-show: no object on 1.3.6\n",
       1},
      {{"name", "1..3", "1.3.x", "acme.", ""},
       "",
       "telvane-show: not an OID: '1..3'\ntelvane-show: not an OID: '1.3.x'\n"
       "telvane-show: not an OID: 'acme.'\ntelvane-show: not an OID: ''\n",
       1},
      {{"tree", "enterprises"},
       "enterprises(1)\n"
       "  acme(77)\n"
       "    acmeLevel(1)  INTEGER read-only\n"
       "    acmeMode(2)  INTEGER read-write\n"
       "    acmeColour(3)  INTEGER read-only\n"
       "enterprises(1)\n",
       "",
       0},
      {{"tree", "mib-2"},
       "mib-2\n"
       "  interfaces(2)\n"
       "    ifTable(2)  SEQUENCE not-accessible\n"
       "      ifEntry(1)\n"
       "        ifIndex(1)  INTEGER read-only\n",
       "",
       0},
      {{"tree", "acmeLevel"}, "acmeLevel(1)  INTEGER read-only\n", "", 0},
      // Below a name of digits: its OID starts with that name, and reads
      // back although 0 is no number under 1.3.6. Nothing hangs below
      // zeroDotZero, so what follows it is its instance: the database does
      // not tell such a branch from a column of a type it does not know.
      {{"oid", "zeroDotZero"}, "zeroDotZero 0.0\n", "", 0},
      {{"name", "0.0", ".0.0.1"}, "0.0 zeroDotZero\n.0.0.1 zeroDotZero.1\n", "", 0},
      {{"tree", "Level"}, "", "telvane-show: no object named 'Level'\n", 1},
      // Named, textual-convention and inline enumerations, and a built-in
      // one under its type name.
      {{"enums", "acmeLevel", "acmeMode", "acmeColour", "TruthValue"},
       "acmeLevel low(1) high(2)\nacmeMode on(1) off(2)\nacmeColour red(1) green(2)\n"
       "TruthValue true(1) false(2)\n",
       "",
       0},
      {{"enums", "ifIndex", "RowStatus"},
       "RowStatus active(1) notInService(2) notReady(3) createAndGo(4) createAndWait(5) "
       "distroy(6)\n",
       "telvane-show: no enumeration named 'ifIndex'\n",
       1},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// Compiling the top of the SMI adds a row named internet; the root `/`
// still stands for 1.3.6.1 and everything below it keeps its OID.
TEST(ShowRoot, StandsFor1361WhateverRowsTheDatabaseHolds) {
  Sandbox box;
  box.write("mini.mib", kMiniSmi);
  compile(box, {"mini.mib"});
  const Expected runs[] = {
      {{"oid", "mgmt", "mib-2", "enterprises", "/", "internet", "dod"},
       "mgmt 1.3.6.1.2\nmib-2 1.3.6.1.2.1\nenterprises 1.3.6.1.4.1\n/ 1.3.6.1\n"
       "internet 1.3.6.1\ndod 1.3.6\n",
       "",
       0},
      // 1.3.6.1 is the row that the database holds for it. That row has
      // the objects of the root below it, so what follows it is no
      // instance of it.
      {{"name", "1.3.6.1.2.1", "1.3.6.1.4.1", "1.3.6.1", "1.3.6", "iso.3.6.1.2"},
       "1.3.6.1.2.1 mib-2\n1.3.6.1.4.1 enterprises\n1.3.6.1 internet\n1.3.6 dod\n"
       "iso.3.6.1.2 mgmt\n",
       "",
       0},
      // The fixed top of the tree holds no instances, even where nothing
      // hangs below it.
      {{"name", "1.3.6.1.0", "1.3.6.1.4.1.9"},
       "",
       "telvane-show: no object on 1.3.6.1.0 (nearest: internet.0)\n"
       "telvane-show: no object on 1.3.6.1.4.1.9 (nearest: enterprises.9)\n",
       1},
      {{"oid", "nmenv.1"},
       "",
       "telvane-show: no object named 'nmenv.1': 'nmenv' is a node of the fixed top of the tree, "
       "which holds no instances\n",
       1},
      {{"oid", "internet.0", "/.0"},
       "",
       "telvane-show: no object named 'internet.0': 'internet' has objects below it, none "
       "numbered 0\ntelvane-show: no object named '/.0': '/' has objects below it, none "
       "numbered 0\n",
       1},
      // The root hangs below the heading `internet`, never below the row.
      {{"tree"},
       "internet\n"
       "  /(1)\n"
       "    directory(1)\n"
       "    mgmt(2)\n"
       "      mib-2(1)\n"
       "    experimental(3)\n"
       "    private(4)\n"
       "      enterprises(1)\n"
       "    nmenv(98)\n"
       "    nmAgentTable(99)  SEQUENCE not-accessible\n"
       "iso\n"
       "  org(3)\n"
       "    dod(6)\n"
       "      internet(1)\n",
       "",
       0},
      {{"tree", "internet"},
       "internet(1)\n"
       "internet\n"
       "  /(1)\n"
       "    directory(1)\n"
       "    mgmt(2)\n"
       "      mib-2(1)\n"
       "    experimental(3)\n"
       "    private(4)\n"
       "      enterprises(1)\n"
       "    nmenv(98)\n"
       "    nmAgentTable(99)  SEQUENCE not-accessible\n",
       "",
       0},
      // iso, a root of all OIDs, is no missing name.
      {{"check"}, "vorn.mdb: 12 objects, 4 enumeration indexes, 14 values\n", "", 0},
      {{"describe", "/"},
       "name: /\noid: 1.3.6.1\nmodule: ROOT-MIB\nparent: internet\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 6\n",
       "",
       0},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// A module compiled without the modules it imports: chains that stop at a
// name the SMI fixes are numbers, found by number; a chain that stops at
// another module's name stays symbolic, and an OID that reaches only
// towards it is no hit.
TEST(ShowLoneModule, NumbersBelowFixedNamesAndHonestMisses) {
  Sandbox box;
  box.write("lone.mib", kLoneMib);
  compile(box, {"lone.mib"});
  const Expected runs[] = {
      {{"oid", "loneState", "loneName", "loneLinkUp", "acmeLoneMode", "transmission"},
       "loneState 1.3.6.1.2.1.77.1\nloneName 1.3.6.1.2.1.77.2.1.2\nloneLinkUp 1.3.6.1.2.1.10.99.1\n"
       "acmeLoneMode acmeProducts.7.1\ntransmission 1.3.6.1.2.1.10\n",
       "",
       0},
      {{"name", "1.3.6.1.2.1.77.2.1.2.5", ".1.3.6.1.2.1.10.99.1.0", "acmeProducts.7.1.0",
        "1.3.6.1.2.1.77", "transmission.99"},
       "1.3.6.1.2.1.77.2.1.2.5 loneName.5\n.1.3.6.1.2.1.10.99.1.0 loneLinkUp.0\n"
       "acmeProducts.7.1.0 acmeLoneMode.0\n1.3.6.1.2.1.77 lone\ntransmission.99 loneLink\n",
       "",
       0},
      // Below a node with objects below it, what the database does not
      // hold is not found; the nearest known prefix is named. Nothing hangs
      // below enterprises here, but a row of the fixed top holds no
      // instances.
      {{"name", "1.3.6.1.2.1.77.3", "1.3.6.1.2.1.77.2.1.9.1", "1.3.6.1.4.1.99.7.1",
        "acmeProducts.8", "1.3.6.1.2.1.10.5"},
       "",
       "telvane-show: no object on 1.3.6.1.2.1.77.3 (nearest: lone.3)\n"
       "telvane-show: no object on 1.3.6.1.2.1.77.2.1.9.1 (nearest: loneEntry.9.1)\n"
       "telvane-show: no object on 1.3.6.1.4.1.99.7.1 (nearest: enterprises.99.7.1)\n"
       "telvane-show: no object on acmeProducts.8\n"
       "telvane-show: no object on 1.3.6.1.2.1.10.5 (nearest: transmission.5)\n",
       1},
      {{"check"},
       "vorn.mdb: 18 objects, 5 enumeration indexes, 16 values, 10 objects below names not in "
       "the database: mib-2 (6), acmeProducts (2), transmission (2)\n",
       "",
       0},
      {{"tree", "1.3.6.1.2.1.10"},
       "transmission\n  loneLink(99)\n    loneLinkUp(1)  INTEGER read-only\n",
       "",
       0},
      {{"describe", "mib-2", "1.3.6.1.2.1.77.1"},
       "name: mib-2\noid: 1.3.6.1.2.1\nchildren: 1\nnote: not in the database; objects hang from "
       "it\n"
       "\n"
       "name: loneState\noid: 1.3.6.1.2.1.77.1\nmodule: LONE-MIB\nparent: lone\ntype: INTEGER\n"
       "access: read-only\nchildren: 0\nenums: up(1) down(2)\n",
       no_companion_note(),
       0},
      // A heading is a name too (acmeProducts).
      {{"find", "lone*e", "ACME*"},
       "loneState 1.3.6.1.2.1.77.1\nloneTable 1.3.6.1.2.1.77.2\nloneName 1.3.6.1.2.1.77.2.1.2\n"
       "acmeProducts acmeProducts\nacmeLone acmeProducts.7\nacmeLoneMode acmeProducts.7.1\n",
       "",
       0},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// Each name that the SMI fixes, as the heading of a chain: the OID is its
// numbers, and `name` finds the object by them. Names of digits stand for
// themselves when written as a number is; other names stay as they are.
TEST(ShowFixedNames, EveryNameTheSmiFixesGivesNumbers) {
  const std::pair<const char*, const char*> fixed[] = {
      {"ccitt", "0"},
      {"iso", "1"},
      {"joint-iso-ccitt", "2"},
      {"org", "1.3"},
      {"dod", "1.3.6"},
      {"internet", "1.3.6.1"},
      {"directory", "1.3.6.1.1"},
      {"mgmt", "1.3.6.1.2"},
      {"mib-2", "1.3.6.1.2.1"},
      {"transmission", "1.3.6.1.2.1.10"},
      {"experimental", "1.3.6.1.3"},
      {"private", "1.3.6.1.4"},
      {"enterprises", "1.3.6.1.4.1"},
      {"security", "1.3.6.1.5"},
      {"snmpV2", "1.3.6.1.6"},
      {"snmpDomains", "1.3.6.1.6.1"},
      {"snmpProxys", "1.3.6.1.6.2"},
      {"snmpModules", "1.3.6.1.6.3"},
      {"zeroDotZero", "0.0"},
      {"42", "42"},
      {"007", "007"},
      {"acme", "acme"},
  };
  std::string records, names, oids, oid_lines, name_lines;
  int count = 0;
  for (const auto& [heading, oid] : fixed) {
    std::string name = "x" + std::to_string(count++);
    records += "7 " + name + " 1 1 0 2 1 " + heading + " ";
    std::string full = std::string(oid) + ".7";
    names += " " + name;
    oid_lines += name + " " + full + "\n";
    if (std::string(oid) != "007" && std::string(oid) != "acme") {
      oids += " " + full;
      name_lines += full + " " + name + "\n";
    }
  }
  Sandbox box;
  box.write("f.mdb", std::string(kHeader) + std::to_string(count) + " 0 0 " + records);
  auto split = [](const std::string& words) {
    std::vector<std::string> args;
    size_t start = 1;
    for (size_t blank; (blank = words.find(' ', start)) != std::string::npos; start = blank + 1)
      args.push_back(words.substr(start, blank - start));
    args.push_back(words.substr(start));
    return args;
  };
  std::vector<std::string> oid_args = {"-f", "f.mdb", "oid"}, name_args = {"-f", "f.mdb", "name"};
  for (const std::string& a : split(names))
    oid_args.push_back(a);
  for (const std::string& a : split(oids))
    name_args.push_back(a);
  expect_run(box, {oid_args, oid_lines, "", 0});
  expect_run(box, {name_args, name_lines, "", 0});
  // The roots of all OIDs, internet and numbers are not counted as missing;
  // the most frequent missing names first, ties in byte order.
  expect_run(box, {{"-f", "f.mdb", "check"},
                   "f.mdb: 22 objects, 0 enumeration indexes, 0 values, 16 objects below names "
                   "not in the database: acme (1), directory (1), dod (1), enterprises (1), "
                   "experimental (1), 11 other names (11)\n",
                   "",
                   0});
}

// describe, find, MODULE::NAME and OIDs in place of names, on the module
// whose enterprises stands in two rows.
TEST(ShowDescribeAndFind, FieldsPatternsModulesAndOids) {
  Sandbox box;
  box.write("show.mib", kShowMib);
  compile(box, {"-nomerge", "show.mib"});
  const std::string acme_tree =
      "acme(77)\n"
      "  acmeLevel(1)  INTEGER read-only\n"
      "  acmeMode(2)  INTEGER read-write\n"
      "  acmeColour(3)  INTEGER read-only\n";
  const Expected runs[] = {
      {{"describe", "acmeLevel", "SHOW-MIB::enterprises"},
       "name: acmeLevel\noid: 1.3.6.1.4.1.77.1\nmodule: SHOW-MIB\nparent: acme\ntype: INTEGER\n"
       "access: read-only\nchildren: 0\nenums: low(1) high(2)\n"
       "\n"
       "name: enterprises\noid: 1.3.6.1.4.1\nmodule: SHOW-MIB\nparent: private\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 0\n",
       no_companion_note(),
       0},
      // Every row of a name, in file order; an OID in place of a name.
      {{"describe", "enterprises", "1.3.6.1.4.1.77"},
       "name: enterprises\noid: 1.3.6.1.4.1\nmodule: ROOT-MIB\nparent: private\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 1\n"
       "\n"
       "name: enterprises\noid: 1.3.6.1.4.1\nmodule: SHOW-MIB\nparent: private\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 0\n"
       "\n"
       "name: acme\noid: 1.3.6.1.4.1.77\nmodule: SHOW-MIB\nparent: enterprises\ntype: BRANCH\n"
       "access: not-accessible\nchildren: 3\n",
       // Once, for the rows of a module; the fixed top of the tree is
       // no module's.
       no_companion_note(),
       0},
      {{"describe", "NOPE::acme", "ROOT-MIB::acme", "1.3.6.1.4.1.77.9", "Level", "1..2"},
       "",
       "telvane-show: no module named 'NOPE'\ntelvane-show: no object named 'ROOT-MIB::acme'\n"
       "telvane-show: no object on 1.3.6.1.4.1.77.9 (nearest: acme.9)\n"
       "telvane-show: no object named 'Level'\ntelvane-show: not an OID: '1..2'\n",
       1},
      {{"tree", "1.3.6.1.4.1.77"}, acme_tree, "", 0},
      {{"tree", "SHOW-MIB::acme"}, acme_tree, "", 0},
      {{"tree", "1.3.6.1.4.1.77.1.0"},
       "",
       "telvane-show: no object on 1.3.6.1.4.1.77.1.0 (nearest: acmeLevel.0)\n",
       1},
      {{"oid", "SHOW-MIB::enterprises", "ROOT-MIB::enterprises", "ROOT-MIB::acme", "X::acme"},
       "SHOW-MIB::enterprises 1.3.6.1.4.1\nROOT-MIB::enterprises 1.3.6.1.4.1\n",
       "telvane-show: no object named 'ROOT-MIB::acme'\ntelvane-show: no module named 'X'\n",
       1},
      {{"name", "SHOW-MIB::acme.3.0", "ROOT-MIB::enterprises.77.2"},
       "SHOW-MIB::acme.3.0 acmeColour.0\nROOT-MIB::enterprises.77.2 acmeMode\n",
       "",
       0},
      // The records of enumerations are held by name; a named type has none.
      {{"enums", "SHOW-MIB::acmeMode", "ROOT-MIB::acmeMode", "Level", "Mode"},
       "SHOW-MIB::acmeMode on(1) off(2)\n",
       "telvane-show: no object named 'ROOT-MIB::acmeMode'\n"
       "telvane-show: no enumeration named 'Level'\ntelvane-show: no enumeration named 'Mode'\n",
       1},
      // Without regard to case, in OID order, each once.
      {{"find", "ACME*", "acme[lm]*"},
       "acme 1.3.6.1.4.1.77\nacmeLevel 1.3.6.1.4.1.77.1\nacmeMode 1.3.6.1.4.1.77.2\n"
       "acmeColour 1.3.6.1.4.1.77.3\n",
       "",
       0},
      {{"find", "SHOW-*::if*", "zero*", "m?b-2", "enter*"},
       "zeroDotZero 0.0\nmib-2 1.3.6.1.2.1\nifTable 1.3.6.1.2.1.2.2\nifEntry 1.3.6.1.2.1.2.2.1\n"
       "ifIndex 1.3.6.1.2.1.2.2.1.1\nenterprises 1.3.6.1.4.1 [ROOT-MIB]\n"
       "enterprises 1.3.6.1.4.1 [SHOW-MIB]\n",
       "",
       0},
      {{"find", "acme", "x?z", "ROOT-MIB::acme*"},
       "acme 1.3.6.1.4.1.77\n",
       "telvane-show: no name matches 'x?z'\ntelvane-show: no name matches 'ROOT-MIB::acme*'\n",
       1},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
}

// The whole tree of a database written for the test: names without a row
// come after internet in byte order, children go by number, then name, and
// unknown codes print as numbers.
TEST(ShowTree, TopNamesChildOrderAndUnknownCodes) {
  Sandbox box;
  box.write("t.mdb", std::string(kHeader) +
                         "6 0 0 "
                         "2 zeta 0 0 0 5 3 mib-2 "
                         "7 b 0 0 0 2 9 zeta "
                         "7 a 0 0 0 77 1 zeta "
                         "1 / 0 0 0 5 3 internet "
                         "1 x 0 0 0 66 4 Zoo "
                         "3 c 0 0 0 5 3 zeta ");
  expect_run(box, {{"-f", "t.mdb", "tree"},
                   "internet\n"
                   "  /(1)\n"
                   "Zoo\n"
                   "  x(1)  GAUGEVAL write-only\n"
                   "mib-2\n"
                   "  zeta(2)\n"
                   "    c(3)\n"
                   "    a(7)  77 read-only\n"
                   "    b(7)  INTEGER 9\n",
                   "",
                   0});
}

// Of several rows that a parent name stands for, an object hangs below the
// one of its parent's module, else below the first; a module without a
// value in mcCurrentMIB shows by its uid.
TEST(ShowLookups, DuplicateParentsFollowTheModule) {
  Sandbox box;
  box.write("d.mdb", std::string(kHeader) +
                         "4 1 2 "
                         "1 n 0 3 1 5 3 top "
                         "2 n 0 4 1 5 3 top "
                         "5 leaf 4 4 0 2 1 n "
                         "6 other 9 9 0 2 1 n "
                         "0 2 mcCurrentMIB A(1) B(5) ");
  expect_run(box, {{"-f", "d.mdb", "oid", "leaf", "other", "n"},
                   "leaf top.2.5\nother top.1.6\nn top.1 [module 3]\nn top.2 [B]\n",
                   "",
                   0});
}

// A module name from a file may hold "::" itself: MODULE::NAME is tried at
// each "::" in turn (found by fuzzing).
TEST(ShowLookups, AModuleNameMayHoldColons) {
  Sandbox box;
  box.write("m.mdb", std::string(kHeader) +
                         "2 1 2 1 / 0 0 0 5 3 internet 7 c 1 1 0 2 1 / "
                         "0 2 mcCurrentMIB ROOT-MIB(1) A::B(2) ");
  expect_run(box, {{"-f", "m.mdb", "oid", "A::B::c", "A::c"},
                   "A::B::c 1.3.6.1.7\n",
                   "telvane-show: no module named 'A'\n",
                   1});
}

TEST(ShowCheck, SoundEdgeFilesPass) {
  Sandbox box;
  // No notice after the tag, no objects at all; then an index record that
  // holds no values and stands at the end of the value list.
  box.write("empty.mdb", "VORN V4.3/E\n0 0 0 ");
  box.write("zero.mdb", std::string(kHeader) + "0 1 1 1 0 T x(-1) ");
  expect_run(box, {{"-f", "empty.mdb", "check"},
                   "empty.mdb: 0 objects, 0 enumeration indexes, 0 values\n",
                   "",
                   0});
  expect_run(box, {{"-f", "empty.mdb", "tree"}, "", "", 0});
  expect_run(box, {{"-f", "zero.mdb", "check"},
                   "zero.mdb: 0 objects, 1 enumeration indexes, 1 values\n",
                   "",
                   0});
  expect_run(box, {{"-f", "zero.mdb", "enums", "T"}, "T\n", "", 0});
}

struct BrokenFile {
  const char* label;
  std::string content;
  std::string message;  // after "telvane-show: vorn.mdb: "
};

std::vector<BrokenFile> broken_files() {
  const std::string h = kHeader;
  const std::string root = "1 / 0 0 0 5 3 internet ";
  return {
      {"empty", "", "header: empty file"},
      {"wrong version", "VORN V4.2/E Telvane\n0 0 0 ",
       "header: expected 'VORN V4.3/E', found 'VORN V4.2/E Telvane'"},
      {"tag run on", "VORN V4.3/Ex\n0 0 0 ",
       "header: expected 'VORN V4.3/E', found 'VORN V4.3/Ex'"},
      {"binary bytes",
       std::string("\x7f"
                   "ELF\x02\x01\x01\x00\x00\\\n",
                   11),
       "header: expected 'VORN V4.3/E', found '\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x5c'"},
      {"header only", h, "object count: unexpected end of file"},
      {"count not a number", h + "1 x 0 ", "index count: expected a number, found 'x'"},
      {"negative count", h + "-1 0 0 ", "object count: expected a number, found '-1'"},
      {"count past int", h + "0 0 99999999999 ",
       "value count: number too large, found '99999999999'"},
      {"more objects counted than written", h + "2 0 0 " + root,
       "object 2: unexpected end of file"},
      {"counts too large for memory", h + "2147483647 2147483647 2147483647 " + root,
       "object 2: unexpected end of file"},
      {"word for a code", h + "2 0 0 " + root + "1 a 0 0 xyz 2 1 / ",
       "object 2: expected a number, found 'xyz'"},
      {"object one token short", h + "1 1 1 1 / 0 0 0 5 3 0 1 E a(1) ",
       "index 1: expected a number, found 'E'"},
      {"index range past the values", h + "1 1 1 " + root + "0 2 E a(1) ",
       "index 1: first value 0 and count 2 do not fit the value count 1"},
      {"index start past the values", h + "1 1 1 " + root + "2 0 E a(1) ",
       "index 1: first value 2 and count 0 do not fit the value count 1"},
      {"value without number", h + "0 0 2 a(1) up1 ",
       "value 2: expected name(number), found 'up1'"},
      {"value with empty number", h + "0 0 1 a() ", "value 1: expected name(number), found 'a()'"},
      {"fewer values than counted", h + "0 0 3 a(1) b(2) ", "value 3: unexpected end of file"},
      {"token after the last value", h + "0 0 1 a(1) extra ",
       "after the last record: expected the end of the file, found 'extra'"},
      {"two objects in a cycle", h + "2 0 0 1 a 0 0 0 5 3 b 2 b 0 0 0 5 3 a ",
       "object 1: 'a' is its own ancestor (parent cycle)"},
      {"its own parent", h + "2 0 0 " + root + "1 a 0 0 0 5 3 a ",
       "object 2: 'a' is its own ancestor (parent cycle)"},
      {"a chain into a cycle", h + "3 0 0 1 x 0 0 0 5 3 y 1 y 0 0 0 5 3 z 2 z 0 0 0 5 3 y ",
       "object 2: 'y' is its own ancestor (parent cycle)"},
      {"token of 10 MB", h + std::string(10 << 20, 'a'),
       "object count: expected a number, found "
       "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' (10485760 bytes)"},
  };
}

TEST(ShowBrokenFiles, NameTheFaultAndExit2) {
  Sandbox box;
  for (const BrokenFile& file : broken_files()) {
    SCOPED_TRACE(file.label);
    box.write("vorn.mdb", file.content);
    expect_run(box, {{"check"}, "", "telvane-show: vorn.mdb: " + file.message + "\n", 2});
  }
  // Every command reads the whole file first.
  box.write("vorn.mdb", std::string(kHeader) + "1 0 0 1 / 0 0 0 5 3 internet junk ");
  expect_run(box, {{"oid", "/"},
                   "",
                   "telvane-show: vorn.mdb: after the last record: expected the end of the "
                   "file, found 'junk'\n",
                   2});
}

TEST(ShowBrokenFiles, FilesThatCannotBeRead) {
  Sandbox box;
  box.make_dir("dir.mdb");
  expect_run(box,
             {{"tree"}, "", "telvane-show: vorn.mdb: cannot open: No such file or directory\n", 2});
  expect_run(
      box,
      {{"-f", "dir.mdb", "check"}, "", "telvane-show: dir.mdb: cannot open: is a directory\n", 2});
  // Only a regular file is read: a character device (behind a link here)
  // would be read for ever, a FIFO would wait for a writer.
  ASSERT_EQ(0, ::symlink("/dev/zero", box.path("zero.mdb").c_str()));
  ASSERT_EQ(0, ::mkfifo(box.path("fifo.mdb").c_str(), 0644));
  for (const char* name : {"zero.mdb", "fifo.mdb"})
    expect_run(box, {{"-f", name, "tree"},
                     "",
                     "telvane-show: " + std::string(name) + ": cannot open: not a regular file\n",
                     2});
  // Reading the first page of the process's own memory fails with EIO.
  expect_run(box, {{"-f", "/proc/self/mem", "check"},
                   "",
                   "telvane-show: /proc/self/mem: cannot read the file\n",
                   2});
}

// Names that hold an escape byte (ESC), a byte above 0x7e or a backslash
// reach the terminal as \xHH in every text command and in the messages
// that echo them, whether they come from the database or from the command
// line; a name typed with those bytes finds the database's name of the
// same bytes. JSON keeps its own escapes.
TEST(ShowEscapes, ControlBytesAndBackslashesInEveryTextCommand) {
  Sandbox box;
  const std::string file = "e\x1b.mdb";
  box.write(file, std::string(kHeader) +
                      "4 2 4 "
                      "1 / 0 0 0 5 3 internet "
                      "7 a\x1b"
                      "b 0 1 0 5 3 / "
                      "1 c\\d 1 1 0 2 1 a\x1b"
                      "b "
                      "3 z\xff 1 1 0 5 3 h\x1bx "
                      "0 2 mcCurrentMIB 2 2 c\\d "
                      "ROOT-MIB(1) M\x1bIB(2) x\x1b(1) y\\(2) ");
  const std::string esc = "\x1b";
  const std::string f[] = {"-f", file};
  auto with_file = [&f](std::vector<std::string> args) {
    args.insert(args.begin(), std::begin(f), std::end(f));
    return args;
  };
  const Expected runs[] = {
      {with_file({"tree"}),
       "internet\n  /(1)\n    a\\x1bb(7)\n      c\\x5cd(1)  INTEGER read-only\n"
       "h\\x1bx\n  z\\xff(3)\n",
       "", 0},
      {with_file({"tree", "a" + esc + "b"}), "a\\x1bb(7)\n  c\\x5cd(1)  INTEGER read-only\n", "",
       0},
      {with_file({"find", "*b", "*D", "h?x"}),
       "a\\x1bb 1.3.6.1.7\nc\\x5cd 1.3.6.1.7.1\nh\\x1bx h\\x1bx\n", "", 0},
      {with_file({"describe", "c\\d"}),
       "name: c\\x5cd\noid: 1.3.6.1.7.1\nmodule: M\\x1bIB\nparent: a\\x1bb\ntype: INTEGER\n"
       "access: read-only\nchildren: 0\nenums: x\\x1b(1) y\\x5c(2)\n",
       no_companion_note("e\\x1b.mdf"), 0},
      {with_file({"oid", "c\\d", "M" + esc + "IB::c\\d", "c\\d.5", "z\xff"}),
       "c\\x5cd 1.3.6.1.7.1\nM\\x1bIB::c\\x5cd 1.3.6.1.7.1\nc\\x5cd.5 1.3.6.1.7.1.5\n"
       "z\\xff h\\x1bx.3\n",
       "", 0},
      {with_file({"name", "1.3.6.1.7.1.5", "a" + esc + "b.1", "h" + esc + "x.3"}),
       "1.3.6.1.7.1.5 c\\x5cd.5\na\\x1bb.1 c\\x5cd\nh\\x1bx.3 z\\xff\n", "", 0},
      {with_file({"enums", "c\\d", "mcCurrentMIB"}),
       "c\\x5cd x\\x1b(1) y\\x5c(2)\nmcCurrentMIB ROOT-MIB(1) M\\x1bIB(2)\n", "", 0},
      {with_file({"check"}),
       "e\\x1b.mdb: 4 objects, 2 enumeration indexes, 4 values, 1 object below names not in "
       "the database: h\\x1bx (1)\n",
       "", 0},
      // The messages that echo a name.
      {with_file({"oid", "q" + esc, "X" + esc + "::c", "a" + esc + "b.9"}), "",
       "telvane-show: no object named 'q\\x1b'\n"
       "telvane-show: no module named 'X\\x1b'\n"
       "telvane-show: no object named 'a\\x1bb.9': 'a\\x1bb' has objects below it, none "
       "numbered 9\n",
       1},
      {with_file({"name", "1.3.6.1.7.9", "1.3" + esc}), "",
       "telvane-show: no object on 1.3.6.1.7.9 (nearest: a\\x1bb.9)\n"
       "telvane-show: not an OID: '1.3\\x1b'\n",
       1},
      {with_file({"find", "q" + esc + "*"}), "", "telvane-show: no name matches 'q\\x1b*'\n", 1},
      {with_file({"enums", "a" + esc + "b"}), "", "telvane-show: no enumeration named 'a\\x1bb'\n",
       1},
      {with_file({"t" + esc}), "",
       "telvane-show: unknown command 't\\x1b'; try 'telvane-show --help'\n", 2},
      {{"-f", "no" + esc, "check"},
       "",
       "telvane-show: no\\x1b: cannot open: No such file or directory\n",
       2},
  };
  for (const Expected& e : runs)
    expect_run(box, e);
  RunResult json = show(box, with_file({"json", "c\\d"}));
  EXPECT_EQ(0, json.status);
  EXPECT_NE(std::string::npos, json.out.find("\"name\": \"c\\\\d\""));
  EXPECT_NE(std::string::npos, json.out.find("\"parent\": \"a\\u001bb\""));
  EXPECT_EQ(std::string::npos, json.out.find("\\x"));
}

TEST(ShowCommandLine, UsageErrorsHelpAndVersion) {
  Sandbox box;
  const std::string tail = "; try 'telvane-show --help'\n";
  const Expected usage[] = {
      {{}, "", "telvane-show: no command given" + tail, 2},
      {{"-f", "x.mdb"}, "", "telvane-show: no command given" + tail, 2},
      {{"-f"}, "", "telvane-show: -f needs a FILE" + tail, 2},
      {{"-x", "tree"}, "", "telvane-show: unknown option '-x'" + tail, 2},
      {{"list"}, "", "telvane-show: unknown command 'list'" + tail, 2},
      {{"oid"}, "", "telvane-show: oid takes at least one NAME" + tail, 2},
      {{"name"}, "", "telvane-show: name takes at least one OID" + tail, 2},
      {{"enums"}, "", "telvane-show: enums takes at least one NAME" + tail, 2},
      {{"tree", "a", "b"}, "", "telvane-show: tree takes at most one NAME" + tail, 2},
      {{"json", "a", "b"}, "", "telvane-show: json takes at most one NAME" + tail, 2},
      {{"check", "x"}, "", "telvane-show: check takes no arguments" + tail, 2},
      {{"describe"}, "", "telvane-show: describe takes at least one NAME" + tail, 2},
      {{"find"}, "", "telvane-show: find takes at least one PATTERN" + tail, 2},
      // One database per run: a second -f is refused, not silently taken.
      {{"-f", "a.mdb", "-f", "b.mdb", "check"}, "", "telvane-show: -f given twice" + tail, 2},
      {{"--version"}, "telvane-show (Telvane) 4.3\n", "", 0},
  };
  for (const Expected& e : usage)
    expect_run(box, e);
  RunResult help = show(box, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ("", help.err);
  EXPECT_EQ(0u, help.out.find("Usage: telvane-show [-f FILE] COMMAND [ARGUMENT...]\n"));
  for (const char* command : {"tree", "json", "oid", "name", "describe", "find", "enums", "check"})
    EXPECT_NE(std::string::npos, help.out.find(std::string("\n  ") + command + " ")) << command;
}

// The round trip over a directory of MIB files takes that directory as an
// argument, since a clone of the repository holds none: without it the
// script says how to call it.
TEST(ShowRoundTripScript, TakesTheDirectoryOfMibFiles) {
  Sandbox box;
  box.make_dir("mibs");
  for (const char* name : {"FOO-MIB.mib", "VORN-MIB.mib"}) {
    std::optional<std::string> text =
        read_file(std::string(TELVANE_SOURCE_DIR) + "/examples/" + name);
    ASSERT_TRUE(text);
    box.write(std::string("mibs/") + name, *text);
  }
  std::string binary = TELVANE_BINARY;
  Invocation invocation;
  invocation.program = "/bin/bash";
  invocation.args = {std::string(TELVANE_SOURCE_DIR) + "/scripts/show_round_trip.sh"};
  RunResult usage = box.run(invocation);
  EXPECT_EQ("", usage.out);
  EXPECT_EQ("usage: scripts/show_round_trip.sh CORPUS_DIR [BUILD_DIR]\n", usage.err);
  EXPECT_EQ(2, usage.status) << usage.describe();
  invocation.args.push_back(box.path("mibs"));
  invocation.args.push_back(binary.substr(0, binary.rfind('/')));
  RunResult run = box.run(invocation);
  // 10 objects in FOO-MIB's database, 17 in VORN-MIB's.
  EXPECT_EQ(
      "files: 2, databases written: 2 (none: 0), check passed: 2, objects looked up: 27, "
      "failures: 0\n",
      run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(0, run.status) << run.describe();
}

TEST(ShowOutput, AFailedWriteToStandardOutputIsAnError) {
  Sandbox box;
  compile(box, {std::string(TELVANE_SOURCE_DIR) + "/examples/FOO-MIB.mib"});
  for (const char* command : {"tree", "json", "check", "--help"}) {
    SCOPED_TRACE(command);
    Invocation invocation;
    invocation.program = TELVANE_SHOW_BINARY;
    invocation.args = {command};
    invocation.stdout_path = "/dev/full";
    RunResult result = box.run(invocation);
    EXPECT_EQ("telvane-show: cannot write to standard output\n", result.err);
    EXPECT_EQ(2, result.status) << result.describe();
  }
}

}  // namespace
}  // namespace telvane::e2e
