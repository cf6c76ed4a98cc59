// Runs with -big, which lifts the capacities of a run: a module of 20,000
// objects and 2,000 types, 300 modules through -m, and one FROM group of 60
// names, each also without -big, where the limits hold as before and their
// messages say how to lift them. The inputs are generated here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/database_format.h"
#include "e2e/harness.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// The start of every database: the header line and the three counts.
std::string database_head(int objects, int indexes, int values) {
  return std::string(kDatabaseTag) + " " + std::string(kDatabaseNotice) + "\n" +
         std::to_string(objects) + " " + std::to_string(indexes) + " " + std::to_string(values) +
         " ";
}

// ---------------------------------------------------------------------------
// One module of 2,000 tables below vorn: each a table, its entry, the entry
// type and 8 columns, 11 lines from line 4 on, so table t's entry type
// stands on line 11 t - 5. That makes 20,001 objects with vorn and 2,000
// entry types.

constexpr int kTables = 2000;
constexpr int kColumns = 8;

std::string big_module() {
  std::string text =
      "VORN-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS enterprises FROM RFC1155-SMI;\n"
      "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n";
  for (int t = 1; t <= kTables; ++t) {
    std::string n = std::to_string(t);
    text += "bigT" + n + "Table OBJECT-TYPE SYNTAX SEQUENCE OF BigT" + n +
            "Entry ACCESS not-accessible STATUS mandatory ::= { vorn " + n + " }\n";
    text += "bigT" + n + "Entry OBJECT-TYPE SYNTAX BigT" + n +
            "Entry ACCESS not-accessible STATUS mandatory ::= { bigT" + n + "Table 1 }\n";
    text += "BigT" + n + "Entry ::= SEQUENCE { bigT" + n + "C1 INTEGER }\n";
    for (int c = 1; c <= kColumns; ++c)
      text += "bigT" + n + "C" + std::to_string(c) +
              " OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory ::= { bigT" + n +
              "Entry " + std::to_string(c) + " }\n";
  }
  return text + "END\n";
}

TEST(Big, ModuleOfTwentyThousandObjectsAndTwoThousandTypes) {
  Sandbox box;
  box.write("in.mib", big_module());

  RunResult compiled = box.run(with_args({"-big", "in.mib"}));
  EXPECT_EQ(0, compiled.status) << compiled.describe();
  EXPECT_EQ(banner() + kCreating + kFileCreated, compiled.err);
  // The 8 root lines and 20,001 objects; the built-in enumerations with
  // ROOT-MIB and VORN-MIB as the values of mcCurrentMIB.
  std::string db = box.read("vorn.mdb");
  EXPECT_EQ(0u, db.find(database_head(20009, 4, 14)));
  EXPECT_NE(std::string::npos, db.find(" 8 bigT2000C8 1 1 0 2 1 bigT2000Entry ")) << db.size();

  RunResult checked = show(box, {"check"});
  EXPECT_EQ("vorn.mdb: 20009 objects, 4 enumeration indexes, 14 values\n", checked.out);
  RunResult looked_up = show(box, {"oid", "bigT1C1", "bigT2000C8", "bigT1234Entry"});
  EXPECT_EQ(
      "bigT1C1 1.3.6.1.4.1.4711.1.1.1\n"
      "bigT2000C8 1.3.6.1.4.1.4711.2000.1.8\n"
      "bigT1234Entry 1.3.6.1.4.1.4711.1234.1\n",
      looked_up.out);
  EXPECT_EQ(0, looked_up.status) << looked_up.err;

  // Every entry type is registered, in the order of the input.
  std::string listing;
  for (int t = 1; t <= kTables; ++t) {
    std::string name = "BigT" + std::to_string(t) + "Entry";
    listing += name + std::string(30 - name.size(), ' ') + " ::= BRANCH\n";
  }
  RunResult types = box.run(with_args({"-types", "-big", "in.mib"}));
  EXPECT_EQ(0, types.status) << types.describe();
  EXPECT_EQ(listing, types.out);
}

// Without -big the limits hold: the 879th entry type meets the full type
// table, and the sorter refuses the object lines; both messages are
// followed by the line that names the option.
TEST(Big, WithoutItTheSameModuleMeetsTheLimits) {
  Sandbox box;
  box.write("in.mib", big_module());
  RunResult ended = box.run(with_args({"in.mib"}));
  EXPECT_EQ(1, ended.status) << ended.describe();
  std::vector<std::string> dirs = find_work_dirs(box.tmp());
  ASSERT_EQ(1u, dirs.size());
  EXPECT_EQ(banner() + kCreating + "!? - NOTE: Type definition table full (Near line: " +
                std::to_string(11 * 879 - 5) + ")\n" + kLiftHint +
                "!? - Too many MIB definitions (>5000). Exiting ...\n" + kLiftHint +
                "Work files: '" + dirs[0] + "'\n",
            ended.err);
  EXPECT_EQ("", box.read("vorn.mdb"));
}

// ---------------------------------------------------------------------------
// 300 modules through -m, each with one node below enterprises, and the
// input below the last of them: the modules take uids 1 to 300 in the order
// named, the input 301.

constexpr int kModules = 300;

struct ManyModules {
  Sandbox box;
  std::vector<std::string> args;

  ManyModules() {
    box.make_dir("mibs");
    args = {"-I", "mibs"};
    for (int i = 1; i <= kModules; ++i) {
      std::string n = std::to_string(i);
      box.write(
          "mibs/M" + n + "-MIB",
          module_text("M" + n + "-MIB", "IMPORTS enterprises FROM SNMPv2-SMI;\nm" + n +
                                            " OBJECT IDENTIFIER ::= { enterprises " + n + " }\n"));
      args.push_back("-m");
      args.push_back("M" + n + "-MIB");
    }
    box.write("in.mib", module_text("VORN-MIB",
                                    "IMPORTS m300 FROM M300-MIB;\n"
                                    "vorn OBJECT IDENTIFIER ::= { m300 1 }\n"));
  }

  RunResult run(std::vector<std::string> options) const {
    std::vector<std::string> all = std::move(options);
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("in.mib");
    Invocation invocation = with_args(all);
    invocation.env.push_back(EnvChange{"TELVANE_CACHE_DIR", std::string()});
    return box.run(invocation);
  }
};

TEST(Big, ThreeHundredModulesThroughM) {
  ManyModules set;
  RunResult compiled = set.run({"-big"});
  EXPECT_EQ(0, compiled.status) << compiled.describe();
  EXPECT_EQ(banner() + kCreating + kFileCreated, compiled.err);

  // 8 root lines, 300 nodes and vorn; twelve built-in values and 302
  // modules, ROOT-MIB included. The uids are written whole.
  std::string db = set.box.read("vorn.mdb");
  EXPECT_EQ(0u, db.find(database_head(309, 4, 314)));
  EXPECT_NE(std::string::npos, db.find(" 1 vorn 300 301 0 5 3 m300 ")) << db;
  EXPECT_NE(std::string::npos, db.find(" 256 m256 0 256 0 5 3 enterprises ")) << db;
  EXPECT_NE(std::string::npos, db.find(" M300-MIB(301) VORN-MIB(302) ")) << db;

  RunResult checked = show(set.box, {"check"});
  EXPECT_EQ("vorn.mdb: 309 objects, 4 enumeration indexes, 314 values\n", checked.out);
  RunResult described = show(set.box, {"describe", "vorn"});
  EXPECT_EQ(
      "name: vorn\n"
      "oid: 1.3.6.1.4.1.300.1\n"
      "module: VORN-MIB\n"
      "parent: m300\n"
      "type: BRANCH\n"
      "access: not-accessible\n"
      "children: 0\n",
      described.out);
  EXPECT_EQ(0, described.status) << described.err;
}

TEST(Big, ThreeHundredModulesWithoutItEndTheRun) {
  ManyModules set;
  RunResult ended = set.run({});
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(banner() + kCreating +
                "!? - MIB name table is full with the imported modules - Exiting.\n" + kLiftHint,
            ended.err);
  EXPECT_EQ("", set.box.read("vorn.mdb"));
}

// The C include text declares the uids as one byte: with uids above 255 it
// is refused before any of it is written. The first row that holds one is
// vorn (number 1), whose parent's module is M300-MIB.
TEST(Big, IncludeTextRefusesUidsAboveOneByte) {
  ManyModules set;
  RunResult refused = set.run({"-big", "-geninc"});
  EXPECT_EQ(1, refused.status) << refused.describe();
  EXPECT_EQ("", refused.out);
  std::vector<std::string> dirs = find_work_dirs(set.box.tmp());
  ASSERT_EQ(1u, dirs.size());
  EXPECT_EQ(banner() +
                "!? - Module uid 300 ('M300-MIB') is too big for the C include file (at most "
                "255) - Exiting.\n" +
                "Work files: '" + dirs[0] + "'\n",
            refused.err);
}

// ---------------------------------------------------------------------------
// One FROM group of 60 names from A-MIB, the first module of the input (uid
// 1), and an object below each name in B-MIB (uid 2). Without -big 49 names
// wait for their FROM and 41 of them fit the import table beside its 8
// seeded names: n1 to n41 give A-MIB's uid, the others B-MIB's, and the
// full table is reported once. With -big all 60 give A-MIB's uid.

std::string group_of_sixty() {
  std::string text = "A-MIB DEFINITIONS ::= BEGIN\nEND\nB-MIB DEFINITIONS ::= BEGIN\nIMPORTS";
  for (int i = 1; i <= 60; ++i)
    text += (i == 1 ? " n" : ", n") + std::to_string(i);
  text += " FROM A-MIB;\n";
  for (int i = 1; i <= 60; ++i)
    text += "x" + std::to_string(i) + " OBJECT IDENTIFIER ::= { n" + std::to_string(i) + " " +
            std::to_string(i) + " }\n";
  return text + "END\n";
}

TEST(Big, OneFromGroupOfSixtyNames) {
  for (bool big : {false, true}) {
    Sandbox box;
    box.write("in.mib", group_of_sixty());
    std::vector<std::string> args = {"in.mib"};
    if (big) args.insert(args.begin(), "-big");
    RunResult compiled = box.run(with_args(args));
    EXPECT_EQ(1, compiled.status) << compiled.describe();
    std::string full = big ? "" : "!? - NOTE: Import table is full.\n" + kLiftHint;
    EXPECT_EQ(banner() + kCreating + full + kVornWarning + "Telvane: 1 error(s).\n" + kFileCreated,
              compiled.err);
    std::string db = box.read("vorn.mdb");
    for (int i = 1; i <= 60; ++i) {
      std::string n = std::to_string(i);
      int parent_uid = big || i <= 41 ? 1 : 2;
      EXPECT_NE(std::string::npos, db.find(" " + n + " x" + n + " " + std::to_string(parent_uid) +
                                           " 2 0 5 3 n" + n + " "))
          << "x" << n << (big ? " with -big" : "");
    }
  }
}

}  // namespace
}  // namespace telvane::e2e
