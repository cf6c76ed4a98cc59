// The lines of the modules that are only pulled in for the input (found
// with -I, not named with -m): they are held back while the pass reads, and
// str gets only those that the modules compiled whole need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvane::objects {

struct ObjectPass;

// An object line of a module that is only pulled in, held back until the
// pass knows whether the modules compiled whole need it.
struct HeldLine {
  std::string name;
  int type;
  int access;
  std::string parent;
  int number;
  int uid;
  int parent_uid;
  int module;  // the module whose text wrote it
};

// What the pass keeps of the pulled-in modules while it reads.
struct PulledLines {
  // Whether the lines being written belong to a module compiled whole (the
  // input's, or one named with -m). Always so when nothing is pulled in.
  bool writes_whole = true;
  std::vector<HeldLine> held;  // the lines of the other modules
  // The names that the whole modules need of them: the parents of their
  // lines, and what they import.
  std::vector<std::string> needed_names;
};

// Starts the lines of a file of the compilation, before its first module
// header: the input's are whole, a pulled-in file's are held back.
void start_file_lines(ObjectPass& pass, bool input);

// Starts the lines of the module whose header was just met: whole when it
// stands in the input or is named with -m, else held back.
void start_module_lines(ObjectPass& pass);

// Holds back an object line of a module that is not compiled whole.
void hold_line(ObjectPass& pass, std::string_view name, int type, int access,
               std::string_view parent, int number, int uid, int parent_uid);

// Notes that a line of a module compiled whole hangs from `parent`, which a
// pulled-in module may define. Nothing to note when nothing is pulled in.
void note_needed_parent(ObjectPass& pass, std::string_view parent);

// Where the import clause of the module being read puts the names that it
// imports: what a module compiled whole imports from a pulled-in one is
// needed. nullptr when the names are not wanted.
std::vector<std::string>* imported_names_needed(ObjectPass& pass);

// Writes to str the held lines that the whole modules need: the lines of
// the names they import and of the parents of their lines, and in turn the
// lines of those lines' parents, up to the root. Under -verbose, says for
// each module how many of its lines were left out.
void write_needed_lines(ObjectPass& pass);

}  // namespace telvane::objects
