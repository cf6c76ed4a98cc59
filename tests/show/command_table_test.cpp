// The table of telvane-show's commands as the help text shows it: every
// command is listed and found by its name, and its lines fit a terminal
// of 80 columns.
#include "show/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace telvane::show {
namespace {

TEST(CommandTable, EveryCommandOfTheHelpIsFoundAndItsLinesFitTheTerminal) {
  std::string_view help = command_help();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ('\n', help.back());
  size_t commands = 0;
  for (size_t start = 0; start < help.size();) {
    size_t end = help.find('\n', start);
    std::string_view line = help.substr(start, end - start);
    EXPECT_LE(line.size(), 79u) << line;
    // A line of a command starts with two blanks and its name; the lines
    // of its help with more blanks.
    if (line.size() > 2 && line[2] != ' ') {
      std::string_view name = line.substr(2, line.find(' ', 2) - 2);
      const Command* command = find_command(name);
      ASSERT_NE(nullptr, command) << name;
      EXPECT_LE(command->least, command->most) << name;
      ++commands;
    }
    start = end + 1;
  }
  EXPECT_EQ(8u, commands);
  EXPECT_EQ(nullptr, find_command("trees"));
  EXPECT_EQ(nullptr, find_command(""));
}

}  // namespace
}  // namespace telvane::show
