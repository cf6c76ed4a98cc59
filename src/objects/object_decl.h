// The object pass's working state (the declaration being parsed), the
// fallback type classification and the object line format, shared by the
// object parser and the assignments.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/database_format.h"
#include "base/format.h"
#include "base/short_text.h"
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
// (with a quiet note naming the type word).
std::uint8_t classify_object_type(RunContext& run, std::string_view name,
                                  std::string_view type_word);

// One object line of the work file str: name, type, access, parent,
// number, module uid and the parent's module uid.
constexpr RowFormat kObjectLine{"%-20s %3d %3d %-20s %3d %3d %3d\n"};

}  // namespace objects
}  // namespace telvane
