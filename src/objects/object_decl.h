// The object pass's working state (the declaration being parsed), the
// fallback type classification and the object line format, shared by the
// object parser and the assignments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/database_format.h"
#include "base/format.h"
#include "base/short_text.h"
#include "base/source_map.h"
#include "objects/standard_nodes.h"

namespace telvane {

struct RunContext;
class Reader;
class Writer;

namespace objects {

// Name of an object or parent while none is known.
inline constexpr std::string_view kUnknownName = "Unknown";

// What the object parser has learnt about the declaration in hand.
struct ObjectDecl {
  int number = -1;                // -1: none read yet
  ShortText name = kUnknownName;  // no declaration head yet
  std::uint8_t type = UNKNOWN;    // until a head or SYNTAX sets it
  std::uint8_t access = NO_ACCESS;
  ShortText parent = kUnknownName;
  // A MODULE-COMPLIANCE or AGENT-CAPABILITIES: its SYNTAX and access
  // clauses refine objects defined elsewhere and change nothing here.
  bool refines = false;
};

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

// The object pass in progress: the run, fm5 being read, str being written
// and the declaration in hand. The pass keeps it to itself; only the tables
// and the token history go on to later passes.
struct ObjectPass {
  RunContext& run;
  Reader& in;
  Writer& out;
  ObjectDecl decl;
  StandardNodeUse standard_nodes;  // noted only when imports are looked for
  // The arcs written in the current module on the way to a value's or a
  // trap's place, by name and parent: each is written once per module.
  std::unordered_set<std::string> arcs_written;
  // With modules pulled in for the input: whether the lines being written
  // belong to a module compiled whole (the input's, or one named with -m);
  // the lines of the other modules, held back; and the names that the
  // whole modules need of them (the parents of their lines, and what they
  // import).
  bool writes_whole = true;
  std::vector<HeldLine> held_lines;
  std::vector<std::string> needed_names;
};

// A declaration head that meets a declaration which is not clear, or a
// module header or DESCRIPTION in an odd place.
inline constexpr const char* kObscureDeclarationNote =
    "!? - NOTE: Obscure declaration syntax (Near line: %ld)\n";

// Puts every field back to its start value.
void reset_object_decl(ObjectDecl& decl);

// Makes the declaration clear: every field but the name back to its start
// value.
void clear_object_decl(ObjectDecl& decl);

// Clear: number -1, type 0, access 3 and parent "Unknown" (the name does not
// count). A head that meets a declaration that is not clear reports it.
bool is_clear(const ObjectDecl& decl);

// Type code of an object whose type word is not a known type: tables by
// their name, entries by their name or type word, anything else a branch
// (with a quiet note naming the type word, which belongs at `at`).
std::uint8_t classify_object_type(RunContext& run, std::string_view name,
                                  std::string_view type_word, const NotePlace& at);

// Reads the decimal number at the start of `word`, with an optional sign;
// what follows the digits is ignored ("12abc" gives 12). False, leaving
// `number` alone, when the word does not begin with a number. A number that
// does not fit a signed 32-bit integer gives -1, which callers refuse.
bool parse_object_number(std::string_view word, int& number);

// One object line of the work file str: name, type, access, parent,
// number, module uid and the parent's module uid.
constexpr RowFormat kObjectLine{"%-20s %3d %3d %-20s %3d %3d %3d\n"};

// Writes one object line to str.
void write_object_line(ObjectPass& pass, std::string_view name, int type, int access,
                       std::string_view parent, int number, int uid, int parent_uid);

// The notes on the object line just written for the declaration in hand:
// a value without a declaration head, or a parent named "Unknown".
void report_object_line_notes(ObjectPass& pass);

// Writes the branch line of an arc on the way to a place (a node that a
// value of several components passes, or the 0 arc of a trap's
// enterprise), unless the current module has written it already.
void write_arc_line(ObjectPass& pass, std::string_view name, std::string_view parent, int number,
                    int uid, int parent_uid);

}  // namespace objects
}  // namespace telvane
