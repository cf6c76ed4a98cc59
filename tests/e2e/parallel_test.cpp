// Sixteen compilations at once, sharing one TMP, each on its own input and
// in its own mode: every one must produce exactly what it produces when it
// runs alone, and none may leave anything in TMP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

constexpr int kRuns = 16;

// Input i: a module of its own name with objects, an enumeration, a
// textual convention and a table, in sizes that differ from run to run so
// that the runs overlap at different passes.
std::string input_for(int i) {
  std::string name = "P" + std::to_string(i) + "-MIB";
  std::string text = name + " DEFINITIONS ::= BEGIN\n";
  text += "IMPORTS enterprises FROM RFC1155-SMI;\n";
  text += "Level" + std::to_string(i) +
          " ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"l\"\n"
          "  SYNTAX INTEGER { low(1), high(" +
          std::to_string(i + 2) + ") }\n";
  text += "p" + std::to_string(i) + " OBJECT IDENTIFIER ::= { enterprises " +
          std::to_string(100 + i) + " }\n";
  int objects = 20 + 25 * i;
  for (int k = 1; k <= objects; ++k) {
    text += "o" + std::to_string(k) + " OBJECT-TYPE\n  SYNTAX " +
            (k % 3 == 0 ? "Level" + std::to_string(i) : std::string("INTEGER { on(1), off(2) }")) +
            "\n  ACCESS read-only\n  DESCRIPTION \"object " + std::to_string(k) + "\"\n  ::= { p" +
            std::to_string(i) + " " + std::to_string(k) + " }\n";
  }
  // Odd runs also define the same node twice, for the reduction.
  if (i % 2 == 1) text += "o1 OBJECT IDENTIFIER ::= { p" + std::to_string(i) + " 1 }\n";
  return text + "END\n";
}

std::vector<std::string> mode_for(int i) {
  static const std::vector<std::vector<std::string>> kModes = {
      {}, {"-geninc"}, {"-types"}, {"-check", "-verbose"}, {"-V2"}, {"-nomerge", "-pedantic"}};
  return kModes[i % kModes.size()];
}

Invocation invocation_for(const Sandbox& box, const std::string& dir, int i) {
  Invocation invocation;
  invocation.cwd = box.path(dir);
  invocation.args = mode_for(i);
  invocation.args.push_back("in.mib");
  return invocation;
}

TEST(SharedTmp, SixteenRunsAtOnceMatchTheSameRunsAlone) {
  Sandbox box;
  std::vector<Process> running;
  for (int i = 0; i < kRuns; ++i) {
    for (const char* kind : {"together", "alone"}) {
      std::string dir = kind + std::to_string(i);
      box.make_dir(dir);
      box.write(dir + "/in.mib", input_for(i));
    }
  }
  for (int i = 0; i < kRuns; ++i)
    running.push_back(box.start(invocation_for(box, "together" + std::to_string(i), i)));
  std::vector<RunResult> together;
  for (Process& process : running)
    together.push_back(process.wait());

  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    std::string dir = "alone" + std::to_string(i);
    RunResult alone = box.run(invocation_for(box, dir, i));
    ASSERT_FALSE(alone.timed_out);
    EXPECT_EQ(alone.status, together[i].status) << together[i].describe();
    EXPECT_EQ(alone.err, together[i].err);
    EXPECT_EQ(alone.out, together[i].out);
    std::string together_dir = "together" + std::to_string(i);
    EXPECT_EQ(read_file(box.path(dir + "/vorn.mdb")),
              read_file(box.path(together_dir + "/vorn.mdb")));
    EXPECT_EQ(list_tree(box.path(dir)), list_tree(box.path(together_dir)));
  }
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
}

}  // namespace
}  // namespace telvane::e2e
