// The table of telvane-show's commands and the answers that it runs.
#include "show/command_table.h"

#include <cstdio>

#include "base/companion_format.h"
#include "base/escaped_bytes.h"
#include "show/check_line.h"
#include "show/companion_reader.h"
#include "show/definitions.h"
#include "show/describe.h"
#include "show/enums.h"
#include "show/find.h"
#include "show/json.h"
#include "show/lookups.h"
#include "show/tree_text.h"

namespace telvane::show {

namespace {

// Answers each argument in turn with `each` (a function of the tree, the
// argument, the output and the reason why it was not answered). What a
// command says of an argument it answers (a note) goes out as well as why
// it does not answer one.
template <typename Each>
int answer_each(const Invocation& invocation, const ObjectTree& tree, Writer& out, Each each) {
  bool all = true;
  std::string why;
  for (const std::string& arg : invocation.args) {
    why.clear();
    if (!each(tree, arg, out, why)) all = false;
    if (!why.empty()) tell(why);
    // A fault that reading the companion for this argument found is told
    // here, after what was printed of it.
    if (tree.companion != nullptr) tree.companion->tell_failure();
  }
  return all ? kAllFound : kSomeNotFound;
}

int answer_describe(const Invocation& invocation, const ObjectTree& tree, Writer& out) {
  bool first = true;
  return answer_each(
      invocation, tree, out,
      [&first](const ObjectTree& t, const std::string& arg, Writer& o, std::string& why) {
        return print_description(t, arg, first, o, why);
      });
}

// A kind that find --kind takes: the kinds of records of objects.
bool is_object_kind(std::string_view kind) {
  return kind != kKindTextualConvention && kind != kKindType;
}

// Takes find's --kind options out of its arguments: "--kind K" or
// "--kind=K", K one kind or several joined by commas.
std::string take_kinds(Invocation& invocation) {
  constexpr std::string_view kOption = "--kind";
  std::vector<std::string> patterns;
  const std::vector<std::string>& args = invocation.args;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string list;
    if (arg == kOption) {
      if (i + 1 >= args.size()) return "--kind needs a KIND";
      list = args[++i];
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
        known |= k == kind && is_object_kind(k);
      if (!known) {
        std::string kinds;
        for (std::string_view k : kKinds)
          if (is_object_kind(k)) kinds += (kinds.empty() ? "" : ", ") + std::string(k);
        return "unknown kind '" + kind + "' (find --kind takes " + kinds + ")";
      }
      invocation.kinds.push_back(kind);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (patterns.empty()) return "find takes at least one PATTERN";
  invocation.args = patterns;
  return std::string();
}

int answer_find(const Invocation& invocation, const ObjectTree& tree, Writer& out) {
  // Kinds are what the companion alone knows: without it there is no
  // answer at all.
  if (!invocation.kinds.empty() && whole_companion_of(tree) == nullptr) {
    tell("find --kind needs the companion " + tree.companion->path() +
         ", which telvane -full writes");
    return kTrouble;
  }
  std::vector<std::string> why;
  bool all = print_matches(tree, invocation.args, out, why, invocation.kinds);
  for (const std::string& reason : why)
    tell(reason);
  return all ? kAllFound : kSomeNotFound;
}

// The commands in the order of the help text.
constexpr Command kCommands[] = {
    {"tree", "[NAME|OID]", 0, 1, "at most one NAME",
     "the object tree, or the tree below NAME or OID\n", nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       if (!invocation.args.empty()) return answer_each(invocation, tree, out, print_subtree);
       print_tree(tree, out);
       return kAllFound;
     }},
    {"json", "[NAME|OID]", 0, 1, "at most one NAME",
     "the tree, or the tree below NAME or OID, as JSON\n", nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       if (!invocation.args.empty()) return answer_each(invocation, tree, out, print_json_subtree);
       print_json_tree(tree, out);
       return kAllFound;
     }},
    {"oid", "NAME...", 1, kAnyNumber, "at least one NAME",
     "the OID of each object NAME, or of an instance of it\n"
     "(ifOperStatus.5)\n",
     nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       return answer_each(invocation, tree, out, print_oids);
     }},
    {"name", "OID...", 1, kAnyNumber, "at least one OID",
     "the object at each OID (1.3.6.1.4.1.99.1, .1.3.6.1.2,\n"
     "or a name first: ifEntry.1), with the rest of the OID\n"
     "when it is an instance of that object (ifIndex.5)\n",
     nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       return answer_each(invocation, tree, out, print_name);
     }},
    {"describe", "NAME|OID...", 1, kAnyNumber, "at least one NAME",
     "what the database holds about each object, one field\n"
     "a line: OID, module, parent, type, access, number of\n"
     "children, enumeration\n",
     nullptr, answer_describe},
    {"find", "[--kind KIND[,KIND...]] PATTERN...", 1, kAnyNumber, "at least one PATTERN",
     "NAME OID of every name that matches a shell pattern\n"
     "(*, ?, [...]) without regard to case, in OID order;\n"
     "--kind: only objects of those kinds (scalar, column,\n"
     "notification, ...)\n",
     take_kinds, answer_find},
    {"enums", "NAME...", 1, kAnyNumber, "at least one NAME",
     "the enumeration of each object NAME, or of the\n"
     "built-in EntryStatus, RowStatus, TruthValue and\n"
     "mcCurrentMIB (the modules); a named enumerated type\n"
     "has none of its own: ask for an object of that type\n",
     nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       return answer_each(invocation, tree, out, print_enums);
     }},
    {"check", "", 0, 0, "no arguments",
     "test the whole file, count its records and the objects\n"
     "below names that it does not hold\n",
     nullptr,
     [](const Invocation& invocation, const ObjectTree& tree, Writer& out) {
       print_check(tree, invocation.file, out);
       return kAllFound;
     }},
};

// The column in which the help of each command begins, counted from 0.
constexpr size_t kHelpColumn = 24;

// The lines of the commands in the help text, laid out when the program
// is compiled: printing the help costs no more than printing a fixed text.
struct HelpText {
  // A layout that outgrows this does not compile.
  static constexpr size_t kRoom = 4096;
  char text[kRoom] = {};
  size_t size = 0;
  constexpr void put(std::string_view piece) {
    for (char c : piece)
      text[size++] = c;
  }
  constexpr void put_blanks(size_t count) {
    for (size_t i = 0; i < count; ++i)
      text[size++] = ' ';
  }
};

constexpr HelpText lay_out_help() {
  HelpText help;
  for (const Command& command : kCommands) {
    size_t head = 2 + command.name.size();
    help.put("  ");
    help.put(command.name);
    if (!command.arguments.empty()) {
      head += 1 + command.arguments.size();
      help.put(" ");
      help.put(command.arguments);
    }
    // Two blanks at least between the arguments and the help.
    if (head + 2 <= kHelpColumn) {
      help.put_blanks(kHelpColumn - head);
    } else {
      help.put("\n");
      help.put_blanks(kHelpColumn);
    }
    for (size_t start = 0; start < command.help.size();) {
      size_t end = command.help.find('\n', start) + 1;
      if (start > 0) help.put_blanks(kHelpColumn);
      help.put(command.help.substr(start, end - start));
      start = end;
    }
  }
  return help;
}

constexpr HelpText kCommandHelp = lay_out_help();

}  // namespace

const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

std::string_view command_help() {
  return std::string_view(kCommandHelp.text, kCommandHelp.size);
}

void tell(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kProgram, escaped(why).c_str());
}

}  // namespace telvane::show
