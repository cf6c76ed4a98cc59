// End-to-end runs with -I and -m: the modules that the input imports are
// found in small directories written for these tests and compiled ahead of
// it. What the runs print, what they count and the OIDs of the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// The progress lines of a -verbose run, from the first pass to the last.
const std::string kPassesToObjects =
    "Removing major comments.\n"
    "Formatting input file.\n"
    "Removing inline comments.\n"
    "Stripping input documentation.\n"
    "Formatting input file.\n";
const std::string kTypesAndObjects =
    "Parsing table entry definitions.\n"
    "Parsing objects.\n";
const std::string kSortToEnums =
    "Sorting data.\n"
    "Reducing MIB data.\n"
    "Sorting data.\n"
    "Parsing enumerated types.\n";

constexpr const char* kAMib =
    "A-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS mib-2 FROM SNMPv2-SMI;\n"
    "aRoot OBJECT IDENTIFIER ::= { mib-2 900 }\n"
    "END\n";
constexpr const char* kBMib =
    "B-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS aRoot FROM A-MIB;\n"
    "bNode OBJECT IDENTIFIER ::= { aRoot 1 }\n"
    "END\n";

TEST(Imports, ModulesComeBeforeTheirImportersAndTheOidsReachTheRoot) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/A-MIB.txt", kAMib);
  box.write("mibs/B-MIB.mib", kBMib);
  box.write("in.mib", module_text("IN-MIB",
                                  "IMPORTS bNode FROM B-MIB aRoot FROM A-MIB;\n"
                                  "inObj OBJECT IDENTIFIER ::= { bNode 5 }\n"));
  RunResult result = box.run(with_args({"-verbose", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "Creating local file 'vorn.mdb' - Standby ...\n" +
                "Importing module A-MIB from 'mibs/A-MIB.txt'\n" +
                "Importing module B-MIB from 'mibs/B-MIB.mib'\n" + kPassesToObjects +
                kTypesAndObjects + "Processing: A-MIB\nProcessing: B-MIB\nProcessing: IN-MIB\n" +
                "Module A-MIB: 0 of its 1 object lines left out, not needed by the input.\n" +
                "Module B-MIB: 0 of its 1 object lines left out, not needed by the input.\n" +
                kSortToEnums + kVornWarning + "Telvane: 1 error(s).\nFile created.\n",
            result.err);
  EXPECT_EQ(
      "inObj 1.3.6.1.2.1.900.1.5\n"
      "bNode 1.3.6.1.2.1.900.1\n"
      "aRoot 1.3.6.1.2.1.900\n",
      oids(box, {"inObj", "bNode", "aRoot"}));
}

TEST(Imports, ACycleWithoutTypesIsCompiledInTheOrderFirstMetAndSaidUnderVerbose) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/C1-MIB",
            module_text("C1-MIB", "IMPORTS c2 FROM C2-MIB;\nc1 OBJECT IDENTIFIER ::= { c2 1 }\n"));
  box.write("mibs/C2-MIB",
            module_text("C2-MIB",
                        "IMPORTS c1 FROM C1-MIB;\nc2 OBJECT IDENTIFIER ::= { enterprises 2 }\n"));
  box.write("in.mib", module_text("IN-MIB", "IMPORTS c2 FROM C2-MIB;\n"));
  RunResult result = box.run(with_args({"-check", "-verbose", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "Importing module C2-MIB from 'mibs/C2-MIB'\n" +
                "Importing module C1-MIB from 'mibs/C1-MIB'\n" +
                "NOTE: Import cycle among C2-MIB, C1-MIB: compiled as C2-MIB, C1-MIB, broken at "
                "imports that bring no type.\n" +
                kPassesToObjects + kTypesAndObjects + "Processing: C2-MIB\n" +
                // C1-MIB comes later: for C2-MIB it is unknown.
                "mibs/C2-MIB: NOTE: Reference to unknown import 'C1-MIB'\n" +
                "Processing: C1-MIB\nProcessing: IN-MIB\n" +
                "Module C2-MIB: 0 of its 1 object lines left out, not needed by the input.\n" +
                // Nothing of the input hangs from c1.
                "Module C1-MIB: 1 of its 1 object lines left out, not needed by the input.\n" +
                kSortToEnums + kVornWarning + "Telvane: 1 error(s).\n",
            result.err);
  result = box.run(with_args({"-check", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(banner() + kVornWarning + "Telvane: 1 error(s).\n", result.err);
}

TEST(Imports, AModuleThatNoDirectoryHoldsIsAWarningOfTheInput) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("in.mib", module_text("IN-MIB", "IMPORTS ciscoMgmt FROM CISCO-SMI;\n"));
  const std::string note = "!? - NOTE: Module 'CISCO-SMI' not found in the import directories\n";
  RunResult result = box.run(with_args({"-check", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + note + kVornWarning + "Telvane: 1 error(s).\n", result.err);
  result = box.run(with_args({"-check", "-pedantic", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(2, result.status);
  EXPECT_EQ(banner() + note + kVornWarning + "Telvane: 2 error(s).\n", result.err);
}

// The notes of a pulled-in module: not shown and not counted; under
// -verbose shown after its file with that file's line, still not counted.
// The input's own notes keep their line in the input.
TEST(Imports, NotesOfAPulledInModuleAreItsOwnAndNeverCount) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/BAD-MIB.txt",
            "BAD-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS mib-2 FROM SNMPv2-SMI;\n"
            "badRoot OBJECT IDENTIFIER ::= { mib-2 902 }\n"
            "}\n"
            "badOdd OBJECT IDENTIFIER ::= { badRoot 1 y }\n"
            "END\n");
  box.write("in.mib", module_text("IN-MIB",
                                  "IMPORTS badRoot FROM BAD-MIB;\n"
                                  "inObj OBJECT IDENTIFIER ::= { badRoot 1 }\n"
                                  "inBad OBJECT IDENTIFIER ::= { inObj -1 }\n"));
  const std::string own = "!? - NOTE: Bad object number for instance (Near line: 4)\n";
  RunResult alone = box.run(with_args({"-check", "-pedantic", "in.mib"}));
  EXPECT_EQ(banner() + own + kVornWarning + "Telvane: 2 error(s).\n", alone.err);
  RunResult result = box.run(with_args({"-check", "-pedantic", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(2, result.status);
  EXPECT_EQ(alone.err, result.err);
  result = box.run(with_args({"-check", "-pedantic", "-verbose", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(2, result.status);
  EXPECT_EQ(banner() + "Importing module BAD-MIB from 'mibs/BAD-MIB.txt'\n" + kPassesToObjects +
                "mibs/BAD-MIB.txt: !? - NOTE: Unmatched '}' bracket (Near line: 4)\n" +
                kTypesAndObjects + "Processing: BAD-MIB\n" +
                "mibs/BAD-MIB.txt: !? - NOTE: Improper assignment format (Near line: 5)\n" +
                "Processing: IN-MIB\n" + own +
                "Module BAD-MIB: 0 of its 1 object lines left out, not needed by the input.\n" +
                kSortToEnums + kVornWarning + "Telvane: 2 error(s).\n",
            result.err);
}

// What a pulled-in file leaves open (a quoted text, an enumeration, a
// brace, an IMPORTS clause, a module without END, a last line without its
// line feed) ends with that file: the input compiles as it would alone.
TEST(Imports, WhatAPulledInFileLeavesOpenEndsWithIt) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/HAZ-MIB.txt",
            "HAZ-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS mib-2 FROM SNMPv2-SMI;\n"
            "hazRoot OBJECT IDENTIFIER ::= { mib-2 901 }\n"
            "hazText OBJECT-TYPE SYNTAX INTEGER { a(1)\n"
            "  DESCRIPTION \"never closed\n"
            "-- not a comment inside the text\n");
  box.write("mibs/OPEN-MIB.txt",
            "OPEN-MIB DEFINITIONS ::= BEGIN\n"
            "openRoot OBJECT IDENTIFIER ::= { enterprises 903 }\n"
            "IMPORTS mib-2 FROM SNMPv2-SMI openRoot");
  const std::string input =
      module_text("IN-MIB",
                  "IMPORTS hazRoot FROM HAZ-MIB openRoot FROM OPEN-MIB;\n"
                  "inObj OBJECT IDENTIFIER ::= { hazRoot 7 }\n"
                  "inEnum OBJECT-TYPE SYNTAX INTEGER { b(2) } ACCESS read-only\n"
                  "  ::= { inObj 1 }\n");
  box.write("in.mib", input);
  RunResult result = box.run(with_args({"-pedantic", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "Creating local file 'vorn.mdb' - Standby ...\n" + kVornWarning +
                "Telvane: 1 error(s).\nFile created.\n",
            result.err);
  EXPECT_EQ("inObj 1.3.6.1.2.1.901.7\ninEnum 1.3.6.1.2.1.901.7.1\n",
            oids(box, {"inObj", "inEnum"}));
  Invocation enums;
  enums.program = TELVANE_SHOW_BINARY;
  enums.args = {"enums", "inEnum"};
  EXPECT_EQ("inEnum b(2)\n", box.run(enums).out);
}

// The note of a quoted text that the input never closes names the input's
// line, and is looked for in the input, not in the modules ahead of it.
TEST(Imports, AnUnclosedQuoteOfTheInputIsTheInputsNote) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/A-MIB.txt", kAMib);
  box.write("in.mib", module_text("IN-MIB",
                                  "IMPORTS aRoot FROM A-MIB;\n"
                                  "inObj OBJECT IDENTIFIER ::= { aRoot 1 }\n"
                                  "inText OBJECT-TYPE DESCRIPTION \"never closed\n\n"));
  const std::string expected = banner() +
                               "!? - NOTE: Unbalanced double quote mark (After line: 4)\n" +
                               kVornWarning + "Telvane: 3 error(s).\n";
  EXPECT_EQ(expected, box.run(with_args({"-check", "-pedantic", "in.mib"})).err);
  EXPECT_EQ(expected, box.run(with_args({"-check", "-pedantic", "-I", "mibs", "in.mib"})).err);
  // The same when a module that uses the input's types follows it: the
  // text that the input leaves open does not swallow that module.
  box.write("mibs/USER-MIB.txt", module_text("USER-MIB",
                                             "IMPORTS InType FROM IN-MIB;\n"
                                             "userObj OBJECT IDENTIFIER ::= { enterprises 77 }\n"));
  box.write("in.mib", module_text("IN-MIB",
                                  "IMPORTS userObj FROM USER-MIB;\n"
                                  "inObj OBJECT IDENTIFIER ::= { userObj 1 }\n"
                                  "inText OBJECT-TYPE DESCRIPTION \"never closed\n\n"));
  EXPECT_EQ(expected, box.run(with_args({"-check", "-pedantic", "-I", "mibs", "in.mib"})).err);
  RunResult result = box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(banner() + "Creating local file 'vorn.mdb' - Standby ...\n" +
                "!? - NOTE: Unbalanced double quote mark (After line: 4)\n" + kVornWarning +
                "Telvane: 2 error(s).\nFile created.\n",
            result.err);
  EXPECT_EQ("inObj 1.3.6.1.4.1.77.1\n", oids(box, {"inObj"}));
}

// Two modules that import each other, A-MIB using a type of B-MIB: A-MIB
// comes after B-MIB whichever is the input, so its objects are typed and
// carry their values either way, and the input's notes stay its own.
constexpr const char* kTypedA =
    "A-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS OBJECT-TYPE FROM SNMPv2-SMI BStatus, bRoot FROM B-MIB;\n"
    "aNode OBJECT IDENTIFIER ::= { bRoot 1 }\n"
    "aStatus OBJECT-TYPE SYNTAX BStatus MAX-ACCESS read-only STATUS current\n"
    "  DESCRIPTION \"a\" ::= { aNode 1 }\n"
    "aBad OBJECT IDENTIFIER ::= { aNode 4294967295 }\n"
    "END\n";
constexpr const char* kTypingB =
    "B-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM RFC1155-SMI TEXTUAL-CONVENTION FROM SNMPv2-TC aNode FROM A-MIB;\n"
    "BStatus ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"b\"\n"
    "  SYNTAX INTEGER { enabled(1), disabled(2) }\n"
    "bRoot OBJECT IDENTIFIER ::= { enterprises 4242 }\n"
    "bObj OBJECT IDENTIFIER ::= { aNode 7 }\n"
    "bBad OBJECT IDENTIFIER ::= { bRoot 4294967295 }\n"
    "END\n";

TEST(Imports, InACycleAModulesObjectsAreTypedWhicheverFileIsTheInput) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/A-MIB", kTypedA);
  box.write("mibs/B-MIB", kTypingB);
  const std::string typed =
      "name: aStatus\n"
      "oid: 1.3.6.1.4.1.4242.1.1\n"
      "module: A-MIB\n"
      "parent: aNode\n"
      "type: INTEGER\n"
      "access: read-only\n"
      "children: 0\n"
      "enums: enabled(1) disabled(2)\n";
  Invocation describe;
  describe.program = TELVANE_SHOW_BINARY;
  describe.args = {"describe", "aStatus"};
  const std::string done = kVornWarning + std::string("Telvane: 1 error(s).\nFile created.\n");
  const std::string creating = banner() + "Creating local file 'vorn.mdb' - Standby ...\n";

  RunResult a = box.run(with_args({"-I", "mibs", "mibs/A-MIB"}));
  EXPECT_EQ(creating + "!? - NOTE: Bad object number for instance (Near line: 6)\n" + done, a.err);
  EXPECT_EQ(typed, box.run(describe).out);

  // B-MIB is the input, and compiled first; A-MIB, named with -m to be
  // compiled whole, after it.
  RunResult b = box.run(with_args({"-I", "mibs", "-m", "A-MIB", "mibs/B-MIB"}));
  EXPECT_EQ(creating + "!? - NOTE: Bad object number for instance (Near line: 7)\n" + done, b.err);
  EXPECT_EQ(typed, box.run(describe).out);
  EXPECT_EQ("bObj 1.3.6.1.4.1.4242.1.7\n", oids(box, {"bObj"}));

  b = box.run(with_args({"-check", "-verbose", "-I", "mibs", "-m", "A-MIB", "mibs/B-MIB"}));
  EXPECT_EQ(
      banner() + "Importing module A-MIB from 'mibs/A-MIB'\n" +
          "NOTE: Import cycle among B-MIB, A-MIB: compiled as B-MIB, A-MIB, broken at imports "
          "that bring no type.\n" +
          kPassesToObjects + kTypesAndObjects + "Processing: B-MIB\n" +
          // A-MIB comes later: for B-MIB it is unknown.
          "NOTE: Reference to unknown import 'A-MIB'\n" +
          "!? - NOTE: Bad object number for instance (Near line: 7)\n" + "Processing: A-MIB\n" +
          "mibs/A-MIB: !? - NOTE: Bad object number for instance (Near line: 6)\n" + kSortToEnums +
          kVornWarning + "Telvane: 1 error(s).\n",
      b.err);
}

// Of two files of one module in a folder, the later revision is compiled,
// whatever their names; -verbose names the file passed over.
TEST(Imports, OfTwoFilesOfAModuleTheLatestRevisionIsTaken) {
  Sandbox box;
  box.make_dir("mibs");
  auto revision = [](const char* date, const char* number) {
    return std::string("HH-ENTITY-EXT-MIB DEFINITIONS ::= BEGIN\n") +
           "IMPORTS enterprises FROM RFC1155-SMI MODULE-IDENTITY FROM SNMPv2-SMI;\n" +
           "hhMIB MODULE-IDENTITY LAST-UPDATED \"" + date + "\"\n" +
           "  ORGANIZATION \"o\" CONTACT-INFO \"c\" DESCRIPTION \"d\"\n" + "  ::= { enterprises " +
           number + " }\n" + "END\n";
  };
  box.write("mibs/HH-ENTITY-EXT-MIB.mib", revision("201501010000Z", "2015"));
  box.write("mibs/hh-entity-ext.mib", revision("202101010000Z", "2021"));
  box.write("in.mib", module_text("IN-MIB",
                                  "IMPORTS hhMIB FROM HH-ENTITY-EXT-MIB;\n"
                                  "inObj OBJECT IDENTIFIER ::= { hhMIB 1 }\n"));
  for (const char* when : {"index made", "index used", "no index"}) {
    Invocation run = with_args({"-check", "-verbose", "-I", "mibs", "in.mib"});
    if (std::string(when) == "no index") run.env = {{"TELVANE_CACHE_DIR", ""}};
    RunResult result = box.run(run);
    EXPECT_EQ(
        banner() + "Importing module HH-ENTITY-EXT-MIB from 'mibs/hh-entity-ext.mib'\n" +
            "Module HH-ENTITY-EXT-MIB: passed over 'mibs/HH-ENTITY-EXT-MIB.mib' (LAST-UPDATED "
            "201501010000Z) for 'mibs/hh-entity-ext.mib' (LAST-UPDATED 202101010000Z)\n" +
            kPassesToObjects + kTypesAndObjects +
            "Processing: HH-ENTITY-EXT-MIB\nProcessing: IN-MIB\n" +
            "Module HH-ENTITY-EXT-MIB: 0 of its 1 object lines left out, not needed by the "
            "input.\n" +
            kSortToEnums + kVornWarning + "Telvane: 1 error(s).\n",
        result.err)
        << when;
  }
  box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ("inObj 1.3.6.1.4.1.2021.1\n", oids(box, {"inObj"}));
}

TEST(Imports, ExtraModulesAreCompiledFromTheDirectories) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/A-MIB.txt", kAMib);
  box.write("mibs/B-MIB.mib", kBMib);
  box.write("in.mib", module_text("IN-MIB"));
  RunResult result = box.run(with_args({"-I", "mibs", "-m", "B-MIB", "in.mib"}));
  EXPECT_EQ(1, result.status) << result.err;
  EXPECT_EQ("bNode 1.3.6.1.2.1.900.1\n", oids(box, {"bNode"}));
}

TEST(Imports, AnExtraModuleThatNoDirectoryHoldsEndsTheRunBeforeAnyWork) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("in.mib", module_text("IN-MIB"));
  RunResult result = box.run(with_args({"-I", "mibs", "-m", "NOPE-MIB", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "Creating local file 'vorn.mdb' - Standby ...\n" +
                "!? - Module 'NOPE-MIB' not found in the import directories - Exiting.\n",
            result.err);
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  EXPECT_EQ((std::vector<std::string>{"in.mib", "mibs/"}), list_tree(box.cwd()));
}

TEST(Imports, ADirectoryThatCannotBeReadEndsTheRunBeforeAnyWork) {
  Sandbox box;
  box.write("in.mib", module_text("IN-MIB"));
  box.write("plain", "");
  for (const char* dir : {"nodir", "plain"}) {
    RunResult result = box.run(with_args({"-I", ".", "-I", dir, "in.mib"}));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(banner() + "!? - Cannot read directory '" + dir + "' - Exiting.\n", result.err);
    EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  }
}

TEST(Imports, AnOptionWithoutItsArgumentIsAUsageError) {
  Sandbox box;
  box.write("in.mib", module_text("IN-MIB"));
  for (const char* option : {"-I", "-m", "-Include", "-module"}) {
    RunResult result = box.run(with_args({"in.mib", option}));
    EXPECT_EQ(1, result.status);
    std::string missing =
        option[1] == 'I' ? "!? - No import directory specified.\n" : "!? - No module specified.\n";
    EXPECT_EQ(banner() + missing + "Type 'telvane -help' for help.\n", result.err);
  }
}

// A lone module under the nodes of the SMI: with -I the database holds the
// standard nodes it hangs from, so its OIDs are whole, with and without
// -V2; nodes that nothing hangs from stay out.
TEST(Imports, ALoneModuleUnderMib2GetsWholeOids) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/OTHER-MIB", module_text("OTHER-MIB"));
  box.write("in.mib", module_text("LONE-MIB",
                                  "IMPORTS mib-2, transmission, snmpModules FROM SNMPv2-SMI\n"
                                  "  DisplayString FROM SNMPv2-TC;\n"
                                  "loneRoot OBJECT IDENTIFIER ::= { mib-2 4711 }\n"
                                  "loneName OBJECT-TYPE SYNTAX DisplayString ACCESS read-only\n"
                                  "  ::= { loneRoot 1 }\n"
                                  "loneLink OBJECT IDENTIFIER ::= { transmission 4711 }\n"
                                  "loneModule OBJECT IDENTIFIER ::= { snmpModules 4711 }\n"));
  const std::string whole =
      "loneName 1.3.6.1.2.1.4711.1\n"
      "loneLink 1.3.6.1.2.1.10.4711\n"
      "loneModule 1.3.6.1.6.3.4711\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-I", "mibs", "in.mib"},
        std::vector<std::string>{"-V2", "-I", "mibs", "in.mib"}}) {
    SCOPED_TRACE(args[0]);
    RunResult result = box.run(with_args(args));
    EXPECT_EQ(1, result.status) << result.err;
    EXPECT_EQ(whole, oids(box, {"loneName", "loneLink", "loneModule"}));
    // Whole in the database itself: every chain reaches the root.
    EXPECT_EQ(std::string::npos, show_check(box).find("below names not in the database"));
    EXPECT_EQ("telvane-show: no object named 'zeroDotZero'\n", oids(box, {"zeroDotZero"}));
    if (args[0] != "-V2") {
      EXPECT_EQ("telvane-show: no object named 'snmpDomains'\n", oids(box, {"snmpDomains"}));
    }
  }
  // Alone, the database holds none of the three nodes: telvane-show still
  // writes the OIDs in numbers, but counts the objects that hang from
  // names it does not hold.
  RunResult alone = box.run(with_args({"in.mib"}));
  EXPECT_EQ(1, alone.status) << alone.err;
  EXPECT_EQ(
      "vorn.mdb: 12 objects, 4 enumeration indexes, 14 values, 4 objects below names not in "
      "the database: mib-2 (2), snmpModules (1), transmission (1)\n",
      show_check(box));
}

// With -I, a module that hangs nothing from the nodes of the SMI and
// imports nothing that is found gives the database it gives alone.
TEST(Imports, NothingNeededNothingAdded) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("in.mib", module_text("FOO-MIB", "foo OBJECT IDENTIFIER ::= { enterprises 99 }\n"));
  box.run(with_args({"in.mib"}));
  std::string alone = read_file(box.path("vorn.mdb")).value_or("<missing>");
  box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(alone, read_file(box.path("vorn.mdb")).value_or("<missing>"));
}

}  // namespace
}  // namespace telvane::e2e
