// telvane-show: reads a database that telvane wrote and prints its object
// tree (as text or JSON), the OIDs of names and instances, the names of
// OIDs, enumerations, descriptions of objects and the names that match a
// pattern, or checks it.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/companion_format.h"
#include "base/database_format.h"
#include "base/escaped_bytes.h"
#include "base/version.h"
#include "base/writer.h"
#include "show/check_line.h"
#include "show/companion_reader.h"
#include "show/database_reader.h"
#include "show/definitions.h"
#include "show/describe.h"
#include "show/enums.h"
#include "show/find.h"
#include "show/json.h"
#include "show/lookups.h"
#include "show/object_tree.h"
#include "show/tree_text.h"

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
    "  tree [NAME|OID]       the object tree, or the tree below NAME or OID\n"
    "  json [NAME|OID]       the tree, or the tree below NAME or OID, as JSON\n"
    "  oid NAME...           the OID of each object NAME, or of an instance of it\n"
    "                        (ifOperStatus.5)\n"
    "  name OID...           the object at each OID (1.3.6.1.4.1.99.1, .1.3.6.1.2,\n"
    "                        or a name first: ifEntry.1), with the rest of the OID\n"
    "                        when it is an instance of that object (ifIndex.5)\n"
    "  describe NAME|OID...  what the database holds about each object, one field\n"
    "                        a line: OID, module, parent, type, access, number of\n"
    "                        children, enumeration\n"
    "  find [--kind KIND[,KIND...]] PATTERN...\n"
    "                        NAME OID of every name that matches a shell pattern\n"
    "                        (*, ?, [...]) without regard to case, in OID order;\n"
    "                        --kind: only objects of those kinds (scalar, column,\n"
    "                        notification, ...)\n"
    "  enums NAME...         the enumeration of each object NAME, or of the\n"
    "                        built-in EntryStatus, RowStatus, TruthValue and\n"
    "                        mcCurrentMIB (the modules); a named enumerated type\n"
    "                        has none of its own: ask for an object of that type\n"
    "  check                 test the whole file, count its records and the objects\n"
    "                        below names that it does not hold\n"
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

struct Command {
  std::string file = kDefaultDatabaseName;
  bool file_given = false;
  std::string verb;
  std::vector<std::string> args;
  std::vector<std::string> kinds;  // find --kind
};

// The messages echo what the user typed and the names of the database as
// the text commands print them: escaped (base/escaped_bytes.h). Their own
// words hold no byte that escaping changes, so a whole message is escaped
// at once.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s; try '%s --help'\n", kProgram, escaped(message).c_str(), kProgram);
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
    {"tree", 0, 1, "at most one NAME"},         {"json", 0, 1, "at most one NAME"},
    {"oid", 1, kMany, "at least one NAME"},     {"name", 1, kMany, "at least one OID"},
    {"enums", 1, kMany, "at least one NAME"},   {"describe", 1, kMany, "at least one NAME"},
    {"find", 1, kMany, "at least one PATTERN"}, {"check", 0, 0, "no arguments"},
};

// Takes find's --kind options out of its arguments: "--kind K" or
// "--kind=K", K one kind or several joined by commas. A status to exit
// with for a usage error, else -1.
int take_kinds(Command& command) {
  constexpr std::string_view kOption = "--kind";
  std::vector<std::string> patterns;
  for (size_t i = 0; i < command.args.size(); ++i) {
    std::string_view arg = command.args[i];
    std::string list;
    if (arg == kOption) {
      if (i + 1 >= command.args.size()) return usage_error("--kind needs a KIND");
      list = command.args[++i];
    } else if (arg.substr(0, kOption.size() + 1) == "--kind=") {
      list = std::string(arg.substr(kOption.size() + 1));
    } else {
      patterns.push_back(std::string(arg));
      continue;
    }
    for (size_t start = 0;;) {
      size_t comma = list.find(',', start);
      std::string kind = list.substr(start, comma - start);
      bool known = false;
      for (std::string_view k : kKinds)
        known |= k == kind && k != kKindTextualConvention && k != kKindType;
      if (!known) {
        std::string kinds;
        for (std::string_view k : kKinds)
          if (k != kKindTextualConvention && k != kKindType)
            kinds += (kinds.empty() ? "" : ", ") + std::string(k);
        return usage_error("unknown kind '" + kind + "' (find --kind takes " + kinds + ")");
      }
      command.kinds.push_back(kind);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (patterns.empty()) return usage_error("find takes at least one PATTERN");
  command.args = patterns;
  return -1;
}

// Fills `command` from the command line; a status to exit with when the
// run ends here (help, version, a usage error), else -1.
int parse_command_line(int argc, char** argv, Command& command) {
  int i = 1;
  for (; i < argc && command.verb.empty(); ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return print_text(kHelp);
    if (arg == "--version")
      return print_text(std::string(kProgram) + " (Telvane) " + std::string(kVersion) + "\n");
    if (arg == "-f") {
      if (i + 1 >= argc) return usage_error("-f needs a FILE");
      // One database per run: a second -f would silently replace the first.
      if (command.file_given) return usage_error("-f given twice");
      command.file = argv[++i];
      command.file_given = true;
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
    return command.verb == "find" ? take_kinds(command) : -1;
  }
  return usage_error("unknown command '" + command.verb + "'");
}

void not_found(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kProgram, escaped(why).c_str());
}

// Runs the command on the loaded tree; the exit status.
int answer(const Command& command, const ObjectTree& tree, Writer& out) {
  using Answer = bool (*)(const ObjectTree&, const std::string&, Writer&, std::string&);
  static const std::pair<const char*, Answer> kEach[] = {{"tree", print_subtree},
                                                         {"json", print_json_subtree},
                                                         {"oid", print_oids},
                                                         {"name", print_name},
                                                         {"enums", print_enums}};
  bool all = true;
  if (command.verb == "tree" && command.args.empty()) {
    print_tree(tree, out);
  } else if (command.verb == "json" && command.args.empty()) {
    print_json_tree(tree, out);
  } else if (command.verb == "check") {
    print_check(tree, command.file, out);
  } else if (command.verb == "find") {
    // Kinds are what the companion alone knows: without it there is no
    // answer at all.
    if (!command.kinds.empty() && whole_companion_of(tree) == nullptr) {
      not_found("find --kind needs the companion " + tree.companion->path() +
                ", which telvane -full writes");
      return kTrouble;
    }
    std::vector<std::string> why;
    all = print_matches(tree, command.args, out, why, command.kinds);
    for (const std::string& reason : why)
      not_found(reason);
  } else {
    // What a command says of an argument it answers (a note) goes out as
    // well as why it does not answer one.
    bool first = true;
    std::string why;
    for (const std::string& arg : command.args) {
      why.clear();
      bool found = false;
      if (command.verb == "describe") {
        found = print_description(tree, arg, first, out, why);
      } else {
        for (const auto& [verb, each] : kEach)
          if (command.verb == verb) found = each(tree, arg, out, why);
      }
      if (!found) all = false;
      if (!why.empty()) not_found(why);
      // A fault that reading the companion for this argument found is
      // told here, after what was printed of it.
      if (tree.companion != nullptr) tree.companion->tell_failure();
    }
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
    // The reason quotes the bytes of the file that it shows already.
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, escaped(command.file).c_str(),
                 read.text.c_str());
    return kTrouble;
  }

  // Read when a command first needs it; a warning says when it is left
  // aside.
  CompanionSource companion(companion_name_for(command.file), db, [](const std::string& warning) {
    std::fprintf(stderr, "%s: %s\n", kProgram, warning.c_str());
  });
  tree.companion = &companion;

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
