// telvane-show: reads a database that telvane wrote and prints its object
// tree (as text or JSON), the OIDs of names and instances, the names of
// OIDs, enumerations, descriptions of objects and the names that match a
// pattern, or checks it.
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "base/companion_format.h"
#include "base/escaped_bytes.h"
#include "base/version.h"
#include "base/writer.h"
#include "show/command_table.h"
#include "show/companion_reader.h"
#include "show/database_reader.h"
#include "show/object_tree.h"

namespace {

using namespace telvane;
using namespace telvane::show;

constexpr const char* kHelpHead =
    "Usage: telvane-show [-f FILE] COMMAND [ARGUMENT...]\n"
    "Reads a database written by telvane and shows what it holds.\n"
    "\n"
    "Commands:\n";

constexpr const char* kHelpTail =
    "\n"
    "A NAME may be MODULE::NAME, the object NAME of that module. An OID is known\n"
    "in numbers from the root / (1.3.6.1) and from the names that the SMI fixes\n"
    "(mib-2 is 1.3.6.1.2.1, enterprises 1.3.6.1.4.1, ...).\n"
    "\n"
    "The companion FILE.mdf that telvane -full writes beside the database adds\n"
    "what each object is: describe and json give every field of its definition\n"
    "(kind, syntax, index, description ...), enums the labels of BITS, find\n"
    "--kind selects by kind, and name and oid write and read instances by the\n"
    "index of their row: vacmGroupName.3.\"public\", ifStackStatus.5.1,\n"
    "ipNetToPhysicalPhysAddress.3.ipv4.\"192.168.0.1\", 'abc' for an IMPLIED\n"
    "string, 0x0a0b for octets that are not printable.\n"
    "\n"
    "Options:\n"
    "  -f FILE         the database to read (default: vorn.mdb; once only)\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n"
    "\n"
    "Exit status: 0 when everything asked for was found (or the file is sound),\n"
    "1 when a name, OID or pattern was not found, 2 for a usage error or a\n"
    "database that cannot be read or is not sound.\n";

// The messages echo what the user typed and the names of the database as
// the text commands print them: escaped (base/escaped_bytes.h). Their own
// words hold no byte that escaping changes, so a whole message is escaped
// at once.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s; try '%s --help'\n", kProgram, escaped(message).c_str(), kProgram);
  return kTrouble;
}

// Help and version go out through the C stream; a failed write is an error.
int print_text(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    std::fwrite(piece.data(), 1, piece.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kAllFound;
  std::fprintf(stderr, "%s: cannot write to standard output\n", kProgram);
  return kTrouble;
}

// Fills `invocation` from the command line; a status to exit with when the
// run ends here (help, version, a usage error), else -1.
int parse_command_line(int argc, char** argv, Invocation& invocation) {
  std::string name;
  int i = 1;
  for (; i < argc && name.empty(); ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return print_text({kHelpHead, command_help(), kHelpTail});
    if (arg == "--version") return print_text({kProgram, " (Telvane) ", kVersion, "\n"});
    if (arg == "-f") {
      if (i + 1 >= argc) return usage_error("-f needs a FILE");
      // One database per run: a second -f would silently replace the first.
      if (invocation.file_given) return usage_error("-f given twice");
      invocation.file = argv[++i];
      invocation.file_given = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option '" + arg + "'");
    } else {
      name = arg;
    }
  }
  if (name.empty()) return usage_error("no command given");
  const Command* command = find_command(name);
  if (command == nullptr) return usage_error("unknown command '" + name + "'");
  invocation.command = command;
  invocation.args.assign(argv + i, argv + argc);
  if (invocation.args.size() < command->least || invocation.args.size() > command->most)
    return usage_error(name + " takes " + std::string(command->takes));
  if (command->take_options != nullptr) {
    std::string problem = command->take_options(invocation);
    if (!problem.empty()) return usage_error(problem);
  }
  return -1;
}

int run(int argc, char** argv) {
  Invocation invocation;
  int status = parse_command_line(argc, argv, invocation);
  if (status >= 0) return status;

  Database db;
  ReadResult read = read_database(invocation.file, db);
  ObjectTree tree;
  if (read.status == ReadStatus::kOk && !build_tree(db, tree, read.text))
    read.status = ReadStatus::kUnsound;
  if (read.status != ReadStatus::kOk) {
    // The reason quotes the bytes of the file that it shows already.
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, escaped(invocation.file).c_str(),
                 read.text.c_str());
    return kTrouble;
  }

  // Read when a command first needs it; a warning says when it is left
  // aside.
  CompanionSource companion(companion_name_for(invocation.file), db,
                            [](const std::string& warning) {
                              std::fprintf(stderr, "%s: %s\n", kProgram, warning.c_str());
                            });
  tree.companion = &companion;

  Writer out;
  out.set_on_error(OnError::kReport);
  out.use_stdout();
  status = invocation.command->answer(invocation, tree, out);
  out.close();
  if (out.failed()) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", kProgram);
    return kTrouble;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit on standard output must fail the write, not kill
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
    return kTrouble;
  }
}
