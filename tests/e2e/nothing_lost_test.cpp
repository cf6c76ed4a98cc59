// End-to-end checks that no input is lost without a word: a description
// that holds a line starting with "--" keeps the declarations after it, and
// a run that stops on a fatal failure names the work files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

// An object of type INTEGER below vorn with the given description text
// (without its quotes).
std::string object(const std::string& name, int number, const std::string& description) {
  return name +
         " OBJECT-TYPE\n"
         "    SYNTAX INTEGER\n"
         "    ACCESS read-only\n"
         "    STATUS mandatory\n"
         "    DESCRIPTION \"" +
         description + "\"\n    ::= { vorn " + std::to_string(number) + " }\n";
}

// Descriptions whose lines start with "--", each followed by an object, and
// a whole-line comment that holds a double quote outside any quoted text.
std::string dash_lines_module() {
  return "VORN-MIB DEFINITIONS ::= BEGIN\n"
         "IMPORTS enterprises FROM RFC1155-SMI;\n"
         "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n" +
         object("first", 1, "A.\n        -- note.") +
         object("second", 2, "B.\n    -- one line,\n    -- and the last.") +
         "-- a comment line with a quote \" outside any text\n" + object("third", 3, "C.") +
         object("fourth", 4, "D.\n-- the closing line.") +
         "    -- \"a comment again, after the quotes closed\n" + object("fifth", 5, "E.") + "END\n";
}

TEST(DashLineInQuotedText, EveryDeclarationAfterItIsNumberedAsWritten) {
  Sandbox box;
  box.write("in.mib", dash_lines_module());
  Invocation compile;
  compile.args = {"in.mib"};
  RunResult compiled = box.run(compile);
  EXPECT_EQ(banner() + kCreating + "File created.\n", compiled.err);
  EXPECT_EQ(0, compiled.status) << compiled.describe();

  Invocation lookup;
  lookup.program = TELVANE_SHOW_BINARY;
  lookup.args = {"oid", "first", "second", "third", "fourth", "fifth"};
  RunResult looked_up = box.run(lookup);
  EXPECT_EQ(
      "first 1.3.6.1.4.1.4711.1\n"
      "second 1.3.6.1.4.1.4711.2\n"
      "third 1.3.6.1.4.1.4711.3\n"
      "fourth 1.3.6.1.4.1.4711.4\n"
      "fifth 1.3.6.1.4.1.4711.5\n",
      looked_up.out);
  EXPECT_EQ("", looked_up.err);
  EXPECT_EQ(0, looked_up.status);
}

// The sorter holds at most 4,999 lines: with the 8 root lines, 4,992
// objects fill the object lines to 5,000 and end the run. The work
// directory stays for inspection, and the run says where it is.
TEST(FatalExit, NamesTheWorkFilesItLeaves) {
  Sandbox box;
  std::string body = "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n";
  for (int i = 1; i < 4992; ++i)
    body += "o" + std::to_string(i) + " OBJECT IDENTIFIER ::= { vorn " + std::to_string(i) + " }\n";
  box.write("in.mib", module_text("VORN-MIB", body));
  Invocation invocation;
  invocation.args = {"in.mib"};
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();

  std::vector<std::string> dirs = find_work_dirs(box.tmp());
  ASSERT_EQ(1u, dirs.size());
  EXPECT_EQ(banner() + kCreating + "!? - Too many MIB definitions (>5000). Exiting ...\n" +
                "Use -big to lift this limit.\n" + "Work files: '" + dirs[0] + "'\n",
            ended.err);
  EXPECT_TRUE(std::filesystem::exists(dirs[0] + "/TLVwork.str"));
}

}  // namespace
}  // namespace telvane::e2e
