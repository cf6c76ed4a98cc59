// The commands of telvane-show, each stated once in one table: its name,
// its arguments, its lines of the help text and the function that answers
// it. The command line, the help text and the dispatch all go by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/database_format.h"
#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

inline constexpr const char* kProgram = "telvane-show";

// Exit statuses.
inline constexpr int kAllFound = 0;
inline constexpr int kSomeNotFound = 1;
inline constexpr int kTrouble = 2;  // usage, a file that cannot be read, or not sound

struct Command;

// What the command line asks for.
struct Invocation {
  std::string file = kDefaultDatabaseName;
  bool file_given = false;
  const Command* command = nullptr;
  std::vector<std::string> args;
  std::vector<std::string> kinds;  // find --kind
};

// A number of arguments without a bound.
inline constexpr size_t kAnyNumber = static_cast<size_t>(-1);

struct Command {
  std::string_view name;
  std::string_view arguments;  // as the help text shows them; empty for none
  size_t least;                // how many arguments it takes
  size_t most;
  std::string_view takes;  // the same in words, for the usage error: "at least one NAME"
  std::string_view help;   // its lines of the help text, each ended by a line feed
  // Takes the command's own options out of `args`, when it has any: the
  // message of a usage error, or empty.
  std::string (*take_options)(Invocation& invocation);
  // Answers the command on the tree read; the exit status.
  int (*answer)(const Invocation& invocation, const ObjectTree& tree, Writer& out);
};

// The command named `name`, or nullptr.
const Command* find_command(std::string_view name);

// The lines of the help text that list the commands: each command's name
// and arguments, then its help, every line of which begins in the same
// column; on a line of its own when the name and the arguments leave no
// room before that column.
std::string_view command_help();

// Writes `why` to standard error after the program's name, escaped
// (base/escaped_bytes.h): why an argument was not answered, or a note on
// what was.
void tell(const std::string& why);

}  // namespace telvane::show
