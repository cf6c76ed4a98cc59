// telvane-show: reads a database that telvane wrote and prints its object
// tree, the OIDs of names, the names of OIDs and enumerations, or checks it.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/database_format.h"
#include "base/writer.h"
#include "show/commands.h"
#include "show/database_reader.h"
#include "show/object_tree.h"

#ifndef TELVANE_VERSION
#define TELVANE_VERSION "unknown"
#endif

namespace {

using namespace telvane;
using namespace telvane::show;

// Exit statuses.
constexpr int kAllFound = 0;
constexpr int kSomeNotFound = 1;
constexpr int kTrouble = 2;  // usage, a file that cannot be read, or not sound

constexpr const char* kProgram = "telvane-show";

constexpr const char* kHelp =
    "Usage: telvane-show [-f FILE] COMMAND [ARGUMENT...]\n"
    "Reads a database written by telvane and shows what it holds.\n"
    "\n"
    "Commands:\n"
    "  tree [NAME]     the object tree, or the tree below NAME\n"
    "  oid NAME...     the OID of each object NAME\n"
    "  name OID...     the object at the longest known prefix of each OID\n"
    "                  (1.3.6.1.4.1.99.1.0, .1.3.6.1.2, or a name first: mib-2.2.2.1.1)\n"
    "  enums NAME...   the enumerated values of each object or type NAME\n"
    "  check           test the whole file and count its records\n"
    "\n"
    "Options:\n"
    "  -f FILE         the database to read (default: vorn.mdb)\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n"
    "\n"
    "Exit status: 0 when everything asked for was found (or the file is sound),\n"
    "1 when a name or OID was not found, 2 for a usage error or a database\n"
    "that cannot be read or is not sound.\n";

struct Command {
  std::string file = kDefaultDatabaseName;
  std::string verb;
  std::vector<std::string> args;
};

int usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s; try '%s --help'\n", kProgram, message.c_str(), kProgram);
  return kTrouble;
}

// Help and version go out through the C stream; a failed write is an error.
int print_text(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kAllFound;
  std::fprintf(stderr, "%s: cannot write to standard output\n", kProgram);
  return kTrouble;
}

// The number of arguments each command takes.
struct Arity {
  const char* verb;
  size_t least;
  size_t most;
  const char* what;  // what is missing or too much, for the message
};
constexpr size_t kMany = static_cast<size_t>(-1);
constexpr Arity kCommands[] = {
    {"tree", 0, 1, "at most one NAME"},     {"oid", 1, kMany, "at least one NAME"},
    {"name", 1, kMany, "at least one OID"}, {"enums", 1, kMany, "at least one NAME"},
    {"check", 0, 0, "no arguments"},
};

// Fills `command` from the command line; a status to exit with when the
// run ends here (help, version, a usage error), else -1.
int parse_command_line(int argc, char** argv, Command& command) {
  int i = 1;
  for (; i < argc && command.verb.empty(); ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return print_text(kHelp);
    if (arg == "--version")
      return print_text(std::string(kProgram) + " (Telvane) " + TELVANE_VERSION + "\n");
    if (arg == "-f") {
      if (i + 1 >= argc) return usage_error("-f needs a FILE");
      command.file = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option '" + arg + "'");
    } else {
      command.verb = arg;
    }
  }
  if (command.verb.empty()) return usage_error("no command given");
  command.args.assign(argv + i, argv + argc);
  for (const Arity& a : kCommands) {
    if (command.verb != a.verb) continue;
    if (command.args.size() < a.least || command.args.size() > a.most)
      return usage_error(command.verb + " takes " + a.what);
    return -1;
  }
  return usage_error("unknown command '" + command.verb + "'");
}

void not_found(const char* format, const std::string& what) {
  std::fprintf(stderr, "%s: ", kProgram);
  std::fprintf(stderr, format, what.c_str());
  std::fputc('\n', stderr);
}

// Runs the command on the loaded tree; the exit status.
int answer(const Command& command, const ObjectTree& tree, Writer& out) {
  const Database& db = *tree.db;
  bool all = true;
  if (command.verb == "tree") {
    if (command.args.empty())
      print_tree(tree, out);
    else if (!print_subtree(tree, command.args[0], out))
      all = false, not_found("no object named '%s'", command.args[0]);
  } else if (command.verb == "oid") {
    for (const std::string& name : command.args)
      if (!print_oids(tree, name, out)) all = false, not_found("no object named '%s'", name);
  } else if (command.verb == "name") {
    for (const std::string& oid : command.args) {
      OidLookup found = print_name(tree, oid, out);
      if (found == OidLookup::kUnknown) all = false, not_found("no object on %s", oid);
      if (found == OidLookup::kMalformed) all = false, not_found("not an OID: '%s'", oid);
    }
  } else if (command.verb == "enums") {
    for (const std::string& name : command.args)
      if (!print_enums(db, name, out)) all = false, not_found("no enumeration named '%s'", name);
  } else if (command.verb == "check") {
    out.printf("%s: %zu objects, %zu enumeration indexes, %zu values\n", command.file.c_str(),
               db.objects.size(), db.indexes.size(), db.values.size());
  }
  return all ? kAllFound : kSomeNotFound;
}

int run(int argc, char** argv) {
  Command command;
  int status = parse_command_line(argc, argv, command);
  if (status >= 0) return status;

  Database db;
  ReadResult read = read_database(command.file, db);
  ObjectTree tree;
  if (read.status == ReadStatus::kOk && !build_tree(db, tree, read.text))
    read.status = ReadStatus::kUnsound;
  if (read.status != ReadStatus::kOk) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, command.file.c_str(), read.text.c_str());
    return kTrouble;
  }

  Writer out;
  out.set_on_error(OnError::kReport);
  out.use_stdout();
  status = answer(command, tree, out);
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
