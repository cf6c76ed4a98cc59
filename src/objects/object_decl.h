// The declaration record of the object pass: what the keywords of a
// declaration have set of the object in hand, whether the record is clear,
// and the fallback type of an object whose syntax names no known type.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/database_format.h"
#include "base/short_text.h"

namespace telvane {

struct RunContext;
struct NotePlace;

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

}  // namespace objects
}  // namespace telvane
