// End-to-end runs with -I where the pulled-in modules are bigger than what
// the input needs of them: only the chains that the input's lines hang
// from and the objects it imports come along, with their values; an object
// that two pulled-in modules define carries one value list; the
// conventions of SNMPv2-TC that the built-in types lack are known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// `count` objects named `prefix`N below `parent`, numbered from 1.
std::string objects(const std::string& prefix, const std::string& parent, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += prefix + std::to_string(i) + " OBJECT IDENTIFIER ::= { " + parent + " " +
            std::to_string(i) + " }\n";
  return text;
}

// A module of 3,000 object lines and more: its root, a branch with a deep
// node, an object with values, and 3,000 objects of its own.
std::string big_pulled_module() {
  return module_text("BIG-MIB",
                     "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                     "bigRoot OBJECT IDENTIFIER ::= { enterprises 1000 }\n"
                     "bigBranch OBJECT IDENTIFIER ::= { bigRoot 1 }\n"
                     "bigNode OBJECT IDENTIFIER ::= { bigBranch 2 }\n"
                     "bigUnused OBJECT IDENTIFIER ::= { bigBranch 3 }\n"
                     "bigState OBJECT-TYPE SYNTAX INTEGER { on(1), off(2) } ACCESS read-only\n"
                     "    STATUS mandatory DESCRIPTION \"\" ::= { bigRoot 2 }\n" +
                         objects("big", "bigRoot", 3000));
}

// 3,000 objects below a node of the big module, and one of its objects
// imported by name.
std::string input_module() {
  return module_text(
      "VORN-MIB", "IMPORTS bigNode, bigState FROM BIG-MIB;\n" + objects("vorn", "bigNode", 3000));
}

TEST(PulledIn, AModuleThatCompilesAloneCompilesWithWhatItNeeds) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/BIG-MIB", big_pulled_module());
  box.write("in.mib", input_module());

  RunResult alone = box.run(with_args({"in.mib"}));
  EXPECT_EQ(banner() + kCreating + kFileCreated, alone.err);
  EXPECT_EQ(0, alone.status);

  RunResult pulled = box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(banner() + kCreating + kFileCreated, pulled.err);
  EXPECT_EQ(0, pulled.status) << pulled.describe();
  // The input's own lines, the chain they hang from, the imported object
  // with its values; nothing else of the big module.
  RunResult oids = show(box, {"oid", "vorn1", "vorn3000", "bigNode", "bigRoot", "bigState"});
  EXPECT_EQ(
      "vorn1 1.3.6.1.4.1.1000.1.2.1\n"
      "vorn3000 1.3.6.1.4.1.1000.1.2.3000\n"
      "bigNode 1.3.6.1.4.1.1000.1.2\n"
      "bigRoot 1.3.6.1.4.1.1000\n"
      "bigState 1.3.6.1.4.1.1000.2\n",
      oids.out);
  EXPECT_EQ("bigState on(1) off(2)\n", show(box, {"enums", "bigState"}).out);
  for (const char* absent : {"big1", "big3000", "bigUnused"})
    EXPECT_EQ(1, show(box, {"oid", absent}).status) << absent;
  // 3,000 of the input, bigNode, bigBranch, bigRoot, bigState, 8 root
  // lines; the built-in values, three modules and bigState's two.
  EXPECT_EQ("vorn.mdb: 3012 objects, 5 enumeration indexes, 17 values\n", show(box, {"check"}).out);

  // Under -verbose the run says what it left out of the big module: all
  // but its root, branch, node and the object with values.
  RunResult verbose = box.run(with_args({"-check", "-verbose", "-I", "mibs", "in.mib"}));
  EXPECT_NE(
      std::string::npos,
      verbose.err.find(
          "Module BIG-MIB: 3001 of its 3005 object lines left out, not needed by the input.\n"))
      << verbose.err;

  // Named with -m, the big module comes whole, and the two together go
  // beyond what a run holds.
  RunResult whole = box.run(with_args({"-I", "mibs", "-m", "BIG-MIB", "in.mib"}));
  EXPECT_EQ(1, whole.status);
  EXPECT_NE(std::string::npos,
            whole.err.find("!? - Too many MIB definitions (>5000). Exiting ...\n"))
      << whole.err;
}

// The input hangs from B, B from C: C's lines on the way come too, and
// C's other lines do not. A value of several components and a trap of the
// input write arcs of their own, which hang from B's lines as well.
TEST(PulledIn, AChainThroughSeveralModulesComesWhole) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/C-MIB", module_text("C-MIB",
                                      "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                                      "cRoot OBJECT IDENTIFIER ::= { enterprises 77 }\n"
                                      "cNode OBJECT IDENTIFIER ::= { cRoot 3 }\n"
                                      "cOther OBJECT IDENTIFIER ::= { cRoot 4 }\n"));
  box.write("mibs/B-MIB", module_text("B-MIB",
                                      "IMPORTS cNode FROM C-MIB;\n"
                                      "bNode OBJECT IDENTIFIER ::= { cNode 2 }\n"
                                      "bTraps OBJECT IDENTIFIER ::= { cNode 5 }\n"
                                      "bOther OBJECT IDENTIFIER ::= { cNode 6 }\n"));
  box.write(
      "in.mib",
      module_text("VORN-MIB",
                  "IMPORTS bNode, bTraps FROM B-MIB;\n"
                  "inObj OBJECT IDENTIFIER ::= { bNode 1 }\n"
                  "inTrap NOTIFICATION-TYPE STATUS current DESCRIPTION \"\" ::= { bTraps 0 1 }\n"
                  "inOld TRAP-TYPE ENTERPRISE bNode DESCRIPTION \"\" ::= 9\n"));
  RunResult result = box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(0, result.status) << result.describe();
  RunResult oids = show(box, {"oid", "inObj", "inTrap", "inOld", "cRoot"});
  EXPECT_EQ(
      "inObj 1.3.6.1.4.1.77.3.2.1\n"
      "inTrap 1.3.6.1.4.1.77.3.5.0.1\n"
      "inOld 1.3.6.1.4.1.77.3.2.0.9\n"
      "cRoot 1.3.6.1.4.1.77\n",
      oids.out);
  for (const char* absent : {"cOther", "bOther"})
    EXPECT_EQ(1, show(box, {"oid", absent}).status) << absent;
}

// Older vendor modules import from both RFC1213-MIB and IF-MIB, which both
// define the interfaces table. The tree merges each column into one row,
// and the column carries the value list of the module whose row it kept.
TEST(PulledIn, AnObjectThatTwoModulesDefineCarriesOneValueList) {
  Sandbox box;
  box.make_dir("mibs");
  auto interfaces = [](const std::string& status_values) {
    return "interfaces OBJECT IDENTIFIER ::= { mib-2 2 }\n"
           "ifTable OBJECT-TYPE SYNTAX SEQUENCE OF IfEntry ACCESS not-accessible\n"
           "    STATUS mandatory DESCRIPTION \"\" ::= { interfaces 2 }\n"
           "ifEntry OBJECT-TYPE SYNTAX IfEntry ACCESS not-accessible\n"
           "    STATUS mandatory DESCRIPTION \"\" INDEX { ifIndex } ::= { ifTable 1 }\n"
           "IfEntry ::= SEQUENCE { ifIndex INTEGER, ifOperStatus INTEGER }\n"
           "ifIndex OBJECT-TYPE SYNTAX INTEGER ACCESS read-only\n"
           "    STATUS mandatory DESCRIPTION \"\" ::= { ifEntry 1 }\n"
           "ifOperStatus OBJECT-TYPE SYNTAX INTEGER { " +
           status_values +
           " } ACCESS read-only\n"
           "    STATUS mandatory DESCRIPTION \"\" ::= { ifEntry 8 }\n";
  };
  box.write("mibs/RFC1213-MIB",
            module_text("RFC1213-MIB", "IMPORTS mib-2 FROM RFC1155-SMI;\n" +
                                           interfaces("up(1), down(2), testing(3)")));
  box.write("mibs/IF-MIB",
            module_text("IF-MIB", "IMPORTS mib-2 FROM SNMPv2-SMI;\n" +
                                      interfaces("up(1), down(2), testing(3), unknown(4), "
                                                 "dormant(5), notPresent(6), lowerLayerDown(7)")));
  box.write("in.mib", module_text("VORN-MIB",
                                  "IMPORTS ifOperStatus FROM IF-MIB ifIndex FROM RFC1213-MIB;\n"
                                  "vorn OBJECT IDENTIFIER ::= { ifOperStatus 1 }\n"));
  RunResult result = box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(0, result.status) << result.describe();
  RunResult described = show(box, {"describe", "ifOperStatus"});
  bool kept_if_mib = described.out.find("module: IF-MIB\n") != std::string::npos;
  EXPECT_TRUE(kept_if_mib || described.out.find("module: RFC1213-MIB\n") != std::string::npos)
      << described.out;
  EXPECT_EQ(kept_if_mib ? "ifOperStatus up(1) down(2) testing(3) unknown(4) dormant(5) "
                          "notPresent(6) lowerLayerDown(7)\n"
                        : "ifOperStatus up(1) down(2) testing(3)\n",
            show(box, {"enums", "ifOperStatus"}).out);
}

// StorageType and RowPointer are conventions of SNMPv2-TC that the built-in
// types lack: with -I they are known as if that module had been compiled
// (an INTEGER with five values, an OBJECT IDENTIFIER); alone they stay
// unknown, as ever.
TEST(PulledIn, TheConventionsOfSnmpV2TcAreKnown) {
  Sandbox box;
  box.make_dir("mibs");
  box.write(
      "in.mib",
      module_text("VORN-MIB",
                  "IMPORTS enterprises FROM SNMPv2-SMI StorageType, RowPointer FROM SNMPv2-TC;\n"
                  "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n"
                  "vornStorage OBJECT-TYPE SYNTAX StorageType MAX-ACCESS read-create\n"
                  "    STATUS current DESCRIPTION \"\" ::= { vorn 1 }\n"
                  "vornPointer OBJECT-TYPE SYNTAX RowPointer MAX-ACCESS read-only\n"
                  "    STATUS current DESCRIPTION \"\" ::= { vorn 2 }\n"));
  RunResult pulled = box.run(with_args({"-I", "mibs", "in.mib"}));
  EXPECT_EQ(0, pulled.status) << pulled.describe();
  EXPECT_EQ("vornStorage other(1) volatile(2) nonVolatile(3) permanent(4) readOnly(5)\n",
            show(box, {"enums", "vornStorage"}).out);
  EXPECT_NE(std::string::npos, show(box, {"describe", "vornStorage"}).out.find("type: INTEGER\n"));
  EXPECT_NE(std::string::npos, show(box, {"describe", "vornPointer"}).out.find("type: OBJECT\n"));
  // -types lists what the input defines: the conventions are not its own.
  EXPECT_EQ("", box.run(with_args({"-types", "-I", "mibs", "in.mib"})).out);

  RunResult alone = box.run(with_args({"in.mib"}));
  EXPECT_EQ(0, alone.status);
  EXPECT_EQ(1, show(box, {"enums", "vornStorage"}).status);
  EXPECT_NE(std::string::npos, show(box, {"describe", "vornPointer"}).out.find("type: BRANCH\n"));
}

// A note belongs to the file whose line it names, in every pass: a
// pulled-in module that fills the type table and then repeats a type gets
// the table's note in the type pass, which is its own (shown only under
// -verbose, with its file and its own line, never counted).
TEST(PulledIn, ATypePassNoteOfAPulledInModuleIsItsOwn) {
  Sandbox box;
  box.make_dir("mibs");
  // 1,023 types: the 145 built-in ones, the 4 conventions of SNMPv2-TC
  // that -I adds, and 874 entry types of T-MIB (lines 4 to 877); its line
  // 878 repeats one.
  std::string types;
  for (int i = 1; i <= 874; ++i)
    types += "T" + std::to_string(i) + " ::= SEQUENCE { a INTEGER }\n";
  box.write("mibs/T-MIB", module_text("T-MIB",
                                      "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                                      "tRoot OBJECT IDENTIFIER ::= { enterprises 5 }\n" +
                                          types + "T1 ::= SEQUENCE { a INTEGER }\n"));
  box.write("in.mib", module_text("VORN-MIB",
                                  "IMPORTS tRoot FROM T-MIB;\n"
                                  "vorn OBJECT IDENTIFIER ::= { tRoot 1 }\n"));
  RunResult quiet = box.run(with_args({"-check", "-pedantic", "-I", "mibs", "in.mib"}));
  EXPECT_EQ(banner() + "Telvane: 0 error(s).\n", quiet.err);
  EXPECT_EQ(0, quiet.status);
  RunResult verbose =
      box.run(with_args({"-check", "-pedantic", "-verbose", "-I", "mibs", "in.mib"}));
  EXPECT_NE(
      std::string::npos,
      verbose.err.find("Parsing table entry definitions.\n"
                       "mibs/T-MIB: !? - NOTE: Type definition table full (Near line: 878)\n"))
      << verbose.err;
  EXPECT_EQ(0, verbose.status);
}

}  // namespace
}  // namespace telvane::e2e
