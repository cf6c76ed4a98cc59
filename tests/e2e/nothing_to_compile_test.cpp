// End to end: a database run on a file that holds nothing to compile (no
// module header and no definition: an empty file, a binary file, prose)
// leaves the database it would replace as it was and says so; a file of
// definitions without a header, or a run that compiles a module of the
// import path, still writes the database.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

const std::string kNoHeader = "!? - NOTE: No BEGIN / END keywords.\n";

// A good module, compiled first to put a database in place.
const std::string kGoodModule =
    module_text("VORN-MIB",
                "IMPORTS enterprises FROM RFC1155-SMI;\n"
                "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n"
                "vornState OBJECT-TYPE SYNTAX INTEGER { up(1), down(2) } ACCESS read-only\n"
                "    STATUS mandatory DESCRIPTION \"s\" ::= { vorn 1 }\n");

// What a run that found nothing to compile prints: the notes, the line
// that names the database not written, then the end of every run without
// VORN-MIB, and no "File created.".
std::string nothing_err(const std::string& name, const std::string& creating = kCreating) {
  return banner() + creating + kNoHeader + "!? - Nothing to compile: '" + name +
         "' not written.\n" + kVornWarning + "Telvane: 2 error(s).\n";
}

struct EmptyInput {
  const char* name;
  std::string content;
};

// The start of an executable: NUL bytes, control bytes, bytes from 0x80 up.
const char kBinary[] =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\0\0\x03\0>\0\x01\0\0\0\x80\xff\xfe\n\x90\x90";

const EmptyInput kNothing[] = {
    {"empty", ""},
    {"binary", std::string(kBinary, sizeof kBinary - 1)},
    {"prose",
     "Release notes\n\nThis archive holds the device's MIB files; see the vendor's\n"
     "site -- or the \"readme\" -- for how to load them.\n"},
};

TEST(NothingToCompile, AnExistingDatabaseStaysByteForByte) {
  for (const EmptyInput& input : kNothing) {
    SCOPED_TRACE(input.name);
    Sandbox box;
    box.write("good.mib", kGoodModule);
    ASSERT_EQ(0, box.run(with_args({"good.mib"})).status);
    const std::string before = box.read("vorn.mdb");
    ASSERT_NE("", before);

    box.write("in.mib", input.content);
    RunResult run = box.run(with_args({"in.mib"}));
    EXPECT_EQ(nothing_err("vorn.mdb"), run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(2, run.status) << run.describe();
    EXPECT_EQ(before, box.read("vorn.mdb"));
    EXPECT_EQ(std::vector<std::string>({"good.mib", "in.mib", "vorn.mdb"}), list_tree(box.cwd()));
    EXPECT_EQ(std::vector<std::string>(), list_tree(box.tmp()));
  }
}

// The line names the database of -out; a name that did not exist is not
// made. With -V2 the root lines are more, and still nothing to compile.
TEST(NothingToCompile, NamesTheOutputNameAndMakesNoFile) {
  Sandbox box;
  box.write("in.mib", "");
  RunResult out = box.run(with_args({"-out", "new.mdb", "in.mib"}));
  EXPECT_EQ(nothing_err("new.mdb", "Creating local file 'new.mdb' - Standby ...\n"), out.err);
  EXPECT_EQ(2, out.status);
  RunResult v2 = box.run(with_args({"-V2", "in.mib"}));
  EXPECT_EQ(nothing_err("vorn.mdb"), v2.err);
  EXPECT_EQ(2, v2.status);
  EXPECT_EQ(std::vector<std::string>({"in.mib"}), list_tree(box.cwd()));
}

// Definitions without a header are compiled as one body, as ever, also one
// that only repeats a node of the fixed top of the tree.
TEST(NothingToCompile, DefinitionsWithoutAHeaderStillCompile) {
  for (const char* definitions : {"vornNode OBJECT IDENTIFIER ::= { enterprises 4711 }\n",
                                  "enterprises OBJECT IDENTIFIER ::= { private 1 }\n"}) {
    SCOPED_TRACE(definitions);
    Sandbox box;
    box.write("good.mib", kGoodModule);
    ASSERT_EQ(0, box.run(with_args({"good.mib"})).status);
    const std::string before = box.read("vorn.mdb");
    box.write("in.mib", std::string("-- no module header\n") + definitions);
    RunResult run = box.run(with_args({"in.mib"}));
    EXPECT_EQ(
        banner() + kCreating + kNoHeader + kVornWarning + "Telvane: 2 error(s).\nFile created.\n",
        run.err);
    EXPECT_EQ(2, run.status);
    std::string after = box.read("vorn.mdb");
    EXPECT_NE(before, after);
    EXPECT_EQ(std::string::npos, after.find("vornState"));
  }
}

// A run that compiles a module found with -I and -m has found a header,
// whatever its input holds: the database is written.
TEST(NothingToCompile, AModuleOfTheImportPathIsSomethingToCompile) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/VORN-MIB.txt", kGoodModule);
  box.write("in.mib", "");
  RunResult run = box.run(with_args({"-I", "mibs", "-m", "VORN-MIB", "in.mib"}));
  EXPECT_EQ(banner() + kCreating + kNoHeader + "Telvane: 1 error(s).\nFile created.\n", run.err);
  EXPECT_EQ(1, run.status);
  Invocation show;
  show.program = TELVANE_SHOW_BINARY;
  show.args = {"oid", "vornState"};
  EXPECT_EQ("vornState 1.3.6.1.4.1.4711.1\n", box.run(show).out);
}

}  // namespace
}  // namespace telvane::e2e
