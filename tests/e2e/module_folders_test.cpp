// End-to-end runs that name the module folders as the peers' users do: -I
// with a list of folders, TELVANE_MIBDIRS, a module name as the input,
// -m ALL for every module of the folders, and -which to ask which file holds
// a module. Small folders written for the tests; the copies of A-MIB in two
// folders hang aRoot at different numbers, so the OIDs tell which was taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// A-MIB below mib-2 at `number`, with its LAST-UPDATED.
std::string a_mib(const std::string& number, const std::string& date = "200001010000Z") {
  return "A-MIB DEFINITIONS ::= BEGIN\n"
         "IMPORTS MODULE-IDENTITY, mib-2 FROM SNMPv2-SMI;\n"
         "aRoot MODULE-IDENTITY LAST-UPDATED \"" +
         date +
         "\"\n"
         "  ORGANIZATION \"o\" CONTACT-INFO \"c\" DESCRIPTION \"d\" ::= { mib-2 " +
         number +
         " }\n"
         "END\n";
}

constexpr const char* kBOverA =
    "B-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS aRoot FROM A-MIB;\n"
    "bNode OBJECT IDENTIFIER ::= { aRoot 1 }\n"
    "END\n";

// An input that needs bNode, and through it aRoot.
const std::string kInput = module_text("IN-MIB",
                                       "IMPORTS bNode FROM B-MIB;\n"
                                       "inObj OBJECT IDENTIFIER ::= { bNode 5 }\n");

// Folder one holds A-MIB at 900; folder two holds A-MIB at 901 and B-MIB.
void write_two_folders(const Sandbox& box) {
  box.make_dir("one");
  box.make_dir("two");
  box.write("one/A-MIB.txt", a_mib("900"));
  box.write("two/A-MIB.txt", a_mib("901"));
  box.write("two/B-MIB.txt", kBOverA);
  box.write("in.mib", kInput);
}

std::string database(const Sandbox& box) {
  return read_file(box.path("vorn.mdb")).value_or("<missing>");
}

Invocation with_mibdirs(std::vector<std::string> args, const std::string& folders) {
  Invocation invocation = with_args(std::move(args));
  invocation.env = {{"TELVANE_MIBDIRS", folders}};
  return invocation;
}

// -I takes a list of folders separated by ':', searched in its order like
// repeated -I options; empty parts are passed over, and a folder of the
// list that cannot be read ends the run as a lone -I does.
TEST(ModuleFolders, AColonListIsTheFoldersInItsOrder) {
  Sandbox box;
  write_two_folders(box);
  RunResult result = box.run(with_args({"-I", "one:two", "in.mib"}));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ("inObj 1.3.6.1.2.1.900.1.5\n", oids(box, {"inObj"}));
  const std::string in_order = database(box);
  box.run(with_args({"-I", "one", "-I", "two", "in.mib"}));
  EXPECT_EQ(in_order, database(box));
  box.run(with_args({"-I", ":one::two:", "in.mib"}));
  EXPECT_EQ(in_order, database(box));
  box.run(with_args({"-I", "two:one", "in.mib"}));
  EXPECT_EQ("inObj 1.3.6.1.2.1.901.1.5\n", oids(box, {"inObj"}));

  result = box.run(with_args({"-I", "one:nodir:two", "in.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "!? - Cannot read directory 'nodir' - Exiting.\n", result.err);
}

// A folder whose name holds ':' is one folder when it exists as a whole;
// when it does not, the name is a list.
TEST(ModuleFolders, AFolderNameWithAColonIsOneFolderWhenItExists) {
  Sandbox box;
  write_two_folders(box);
  box.make_dir("one:two");
  box.write("one:two/A-MIB.txt", a_mib("902"));
  box.write("one:two/B-MIB.txt", kBOverA);
  RunResult result = box.run(with_args({"-check", "-verbose", "-I", "one:two", "in.mib"}));
  EXPECT_NE(std::string::npos, result.err.find("Importing module A-MIB from 'one:two/A-MIB.txt'\n"))
      << result.err;
  box.run(with_args({"-I", "one:two", "in.mib"}));
  EXPECT_EQ("inObj 1.3.6.1.2.1.902.1.5\n", oids(box, {"inObj"}));
}

// TELVANE_MIBDIRS alone is enough to search the imports and to use -m: the
// run is the run with its folders given with -I. With -I its folders come
// after those of -I. A folder of the variable that cannot be read is left
// out (said under -verbose); set and empty, it changes nothing.
TEST(ModuleFolders, TheVariableIsSearchedAfterTheIncludeFolders) {
  Sandbox box;
  write_two_folders(box);
  box.run(with_args({"-I", "one:two", "in.mib"}));
  const std::string with_include = database(box);
  RunResult result = box.run(with_mibdirs({"in.mib"}, "one:two"));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ(with_include, database(box));

  result = box.run(with_mibdirs({"-I", "two", "in.mib"}, "one"));
  EXPECT_EQ(1, result.status) << result.err;
  EXPECT_EQ("inObj 1.3.6.1.2.1.901.1.5\n", oids(box, {"inObj"}));

  box.write("plain.mib", module_text("PLAIN-MIB"));
  result = box.run(with_mibdirs({"-m", "B-MIB", "plain.mib"}, "one:two"));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ("bNode 1.3.6.1.2.1.900.1\n", oids(box, {"bNode"}));

  result = box.run(with_mibdirs({"-check", "-verbose", "in.mib"}, "nodir:one:two"));
  EXPECT_EQ(0u, result.err.find(banner() + "Module folder of TELVANE_MIBDIRS not read: 'nodir'\n" +
                                "Importing module A-MIB from 'one/A-MIB.txt'\n"))
      << result.err;
  result = box.run(with_mibdirs({"in.mib"}, "nodir:one:two"));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ(with_include, database(box));

  box.run(with_args({"in.mib"}));
  const std::string alone = database(box);
  for (const char* folders : {"", "nodir"}) {
    result = box.run(with_mibdirs({"in.mib"}, folders));
    EXPECT_EQ(banner() + kCreating + kDone, result.err) << folders;
    EXPECT_EQ(alone, database(box)) << folders;
  }
  result = box.run(with_mibdirs({"-m", "B-MIB", "in.mib"}, "nodir"));
  EXPECT_EQ(banner() + "!? - No import directory (-I) given to find module 'B-MIB' - Exiting.\n",
            result.err);
}

// An input that names no file and that folders are given for is a module:
// the file that -m would take for it is compiled as the input. Without
// folders, a missing file keeps its message; a directory given as the input
// is refused as a directory, with folders or without.
TEST(ModuleFolders, AModuleNameIsCompiledAsTheInput) {
  Sandbox box;
  write_two_folders(box);
  box.run(with_args({"-I", "one:two", "two/B-MIB.txt"}));
  const std::string from_file = database(box);
  RunResult result = box.run(with_args({"-I", "one:two", "B-MIB"}));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ(from_file, database(box));
  EXPECT_EQ("bNode 1.3.6.1.2.1.900.1\n", oids(box, {"bNode"}));
  result = box.run(with_mibdirs({"B-MIB"}, "one:two"));
  EXPECT_EQ(from_file, database(box));
  // The name typed at the prompt, with the variable's folders.
  Invocation prompted = with_mibdirs({}, "one:two");
  prompted.stdin_text = "B-MIB\n";
  result = box.run(prompted);
  EXPECT_EQ(
      "Enter the name of input ASN.1 file, CR for default.\n"
      "ENTER - ASN.1 FILE (CR=ASN.1)> ",
      result.out);
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ(from_file, database(box));

  result = box.run(with_args({"-check", "-verbose", "-I", "one:two", "B-MIB"}));
  EXPECT_EQ(0u, result.err.find(banner() + "Importing module A-MIB from 'one/A-MIB.txt'\n" +
                                "Input module B-MIB from 'two/B-MIB.txt'\n"))
      << result.err;

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"-I", "one:two", "NOPE-MIB"},
       kCreating +
           "!? - Cannot open 'NOPE-MIB': no such file, and no module of that name in the import "
           "directories - Exiting.\n"},
      {{"NOPE-MIB"}, "!? - Cannot open 'NOPE-MIB' - Exiting.\n"},
      {{"B-MIB"}, "!? - Cannot open 'B-MIB' - Exiting.\n"},
      {{"-I", "one", "two"},
       "!? - Cannot open 'two' - Exiting.\n'two' is a directory, not a MIB file.\n"},
  };
  for (const Case& c : cases) {
    result = box.run(with_args(c.args));
    EXPECT_EQ(1, result.status) << c.args.back();
    EXPECT_EQ(banner() + c.err, result.err);
    EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  }
}

// -m ALL compiles every module of the folders whole, each once: from the
// first folder that holds it, and there from its latest revision.
TEST(ModuleFolders, AllModulesOfTheFoldersEachOnceFromTheRightFile) {
  Sandbox box;
  write_two_folders(box);
  box.make_dir("three");
  // Two revisions of C-MIB in the third folder, the later not named for it.
  box.write("three/C-MIB.my",
            "C-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS MODULE-IDENTITY FROM SNMPv2-SMI;\n"
            "cRoot MODULE-IDENTITY LAST-UPDATED \"9901010000Z\"\n"
            "  ORGANIZATION \"o\" CONTACT-INFO \"c\" DESCRIPTION \"d\"\n"
            "  ::= { enterprises 70 }\n"
            "END\n");
  box.write("three/c-new.my",
            "C-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS MODULE-IDENTITY FROM SNMPv2-SMI;\n"
            "cRoot MODULE-IDENTITY LAST-UPDATED \"201901010000Z\"\n"
            "  ORGANIZATION \"o\" CONTACT-INFO \"c\" DESCRIPTION \"d\"\n"
            "  ::= { enterprises 71 }\n"
            "cOther OBJECT IDENTIFIER ::= { cRoot 2 }\n"
            "END\n");
  box.write("plain.mib",
            module_text("PLAIN-MIB", "plain OBJECT IDENTIFIER ::= { enterprises 5 }\n"));
  RunResult result =
      box.run(with_args({"-check", "-verbose", "-m", "ALL", "-I", "one:two:three", "plain.mib"}));
  EXPECT_EQ(0u, result.err.find(banner() + "Importing module A-MIB from 'one/A-MIB.txt'\n" +
                                "Importing module B-MIB from 'two/B-MIB.txt'\n" +
                                "Importing module C-MIB from 'three/c-new.my'\n" +
                                "Module C-MIB: passed over 'three/C-MIB.my' (LAST-UPDATED "
                                "9901010000Z) for 'three/c-new.my' (LAST-UPDATED 201901010000Z)\n" +
                                "Removing major comments.\n"))
      << result.err;
  // Nothing of them is left out: every module is compiled whole.
  EXPECT_EQ(std::string::npos, result.err.find("left out")) << result.err;

  result = box.run(with_args({"-m", "ALL", "-I", "one:two:three", "plain.mib"}));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  EXPECT_EQ(
      "aRoot 1.3.6.1.2.1.900\n"
      "bNode 1.3.6.1.2.1.900.1\n"
      "cOther 1.3.6.1.4.1.71.2\n"
      "plain 1.3.6.1.4.1.5\n",
      oids(box, {"aRoot", "bNode", "cOther", "plain"}));
  // The 8 root lines, mib-2 that aRoot hangs from, and the five objects;
  // the built-in enumerations' 12 values and the five modules with ROOT-MIB.
  EXPECT_EQ("vorn.mdb: 14 objects, 4 enumeration indexes, 17 values\n", show_check(box));

  // A module of the folders given as the input is compiled once, as the input.
  result = box.run(with_args({"-check", "-verbose", "-m", "ALL", "-I", "one:two:three", "B-MIB"}));
  EXPECT_EQ(0u, result.err.find(banner() + "Importing module A-MIB from 'one/A-MIB.txt'\n" +
                                "Importing module C-MIB from 'three/c-new.my'\n"))
      << result.err;
  EXPECT_NE(std::string::npos, result.err.find("Input module B-MIB from 'two/B-MIB.txt'\n"));
  EXPECT_EQ(std::string::npos, result.err.find("Importing module B-MIB")) << result.err;

  result = box.run(with_args({"-m", "ALL", "plain.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + "!? - No import directory (-I) given to find module 'ALL' - Exiting.\n",
            result.err);
}

// A folder of 300 modules is one database with -big; without it the run
// ends at the module table, naming the option, before any work file.
TEST(ModuleFolders, AllModulesOfALargeFolderNeedBig) {
  Sandbox box;
  box.make_dir("many");
  constexpr int kModules = 300;
  for (int i = 0; i < kModules; ++i) {
    std::string n = std::to_string(i);
    box.write("many/M" + n + "-MIB.txt",
              module_text("M" + n + "-MIB", "m" + n + " OBJECT IDENTIFIER ::= { enterprises " +
                                                std::to_string(1000 + i) + " }\n"));
  }
  box.write("plain.mib", module_text("PLAIN-MIB"));
  RunResult result = box.run(with_args({"-m", "ALL", "-I", "many", "plain.mib"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() + kCreating +
                "!? - MIB name table is full with the imported modules - Exiting.\n"
                "Use -big to lift this limit.\n",
            result.err);
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));

  result = box.run(with_args({"-big", "-m", "ALL", "-I", "many", "plain.mib"}));
  EXPECT_EQ(banner() + kCreating + kDone, result.err);
  // The 8 root lines and one object a module; the built-in values, ROOT-MIB,
  // the 300 modules and PLAIN-MIB.
  EXPECT_EQ("vorn.mdb: 308 objects, 4 enumeration indexes, 314 values\n", show_check(box));
  EXPECT_EQ("m299 1.3.6.1.4.1.1299\n", oids(box, {"m299"}));
}

// -which: the file that the search takes for each module named and the
// files passed over, or every module of the folders; nothing compiled, no
// work file, the answer on standard output.
TEST(ModuleFolders, WhichTellsTheFileOfEachModule) {
  Sandbox box;
  write_two_folders(box);
  box.write("two/a-old.txt", a_mib("903", "9001010000Z"));
  box.write("two/a-new.txt", a_mib("904", "201001010000Z"));
  box.write("two/notes.txt", "no module here\n");
  RunResult result =
      box.run(with_args({"-which", "-I", "one:two", "B-MIB", "A-MIB", "NOPE-MIB", "SNMPv2-SMI"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner(), result.err);
  EXPECT_EQ(
      "B-MIB - two/B-MIB.txt\n"
      "A-MIB 200001010000Z one/A-MIB.txt\n"
      "NOPE-MIB not found\n"
      "SNMPv2-SMI built in\n",
      result.out);

  result = box.run(with_args({"-which", "-I", "two", "A-MIB"}));
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(
      "A-MIB 201001010000Z two/a-new.txt\n"
      "  passed over 200001010000Z two/A-MIB.txt\n"
      "  passed over 9001010000Z two/a-old.txt\n",
      result.out);

  // Every module, by name, with -I or the variable; -w is -which. Options
  // may come after the names, which the named form answers the same here.
  const std::string every =
      "A-MIB 200001010000Z one/A-MIB.txt\n"
      "B-MIB - two/B-MIB.txt\n";
  for (const Invocation& run :
       {with_args({"-which", "-I", "one:two"}), with_mibdirs({"-w"}, "one:two"),
        with_args({"-I", "one", "A-MIB", "-verbose", "-which", "-I", "two", "B-MIB"})}) {
    result = box.run(run);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(banner(), result.err);
    EXPECT_EQ(every, result.out);
  }
  EXPECT_EQ((std::vector<std::string>{"in.mib", "one/", "one/A-MIB.txt", "two/", "two/A-MIB.txt",
                                      "two/B-MIB.txt", "two/a-new.txt", "two/a-old.txt",
                                      "two/notes.txt"}),
            list_tree(box.cwd()));
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));

  result = box.run(with_args({"-which", "A-MIB"}));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(banner() +
                "!? - No import directory (-I or TELVANE_MIBDIRS) given to look in - "
                "Exiting.\n",
            result.err);
  EXPECT_EQ("", result.out);
}

}  // namespace
}  // namespace telvane::e2e
