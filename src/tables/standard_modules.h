// The standard modules that the import rule names. An IMPORTS group from
// one of them never changes the tables; eight of them define the macros,
// the built-in types and the top of the tree, which the compiler holds
// itself, so the module search never compiles their text.
#pragma once

#include <cstring>
#include <string_view>

namespace telvane::tables {

inline constexpr const char* kStandardModules[] = {
    "RFC1155-SMI", "RFC1065-SMI", "RFC1212-MIB", "RFC1213-MIB", "RFC1158-MIB",
    "RFC1286-MIB", "RFC-1212",    "RFC-1213",    "RFC-1215",    "SNMPv2-SMI",
    "SNMPv2-TC",   "SNMPv2-CONF", "SNMPv2-MIB"};

// The standard modules whose definitions the compiler already holds.
inline constexpr const char* kBuiltInModules[] = {"RFC1155-SMI", "RFC1065-SMI", "SNMPv2-SMI",
                                                  "SNMPv2-TC",   "SNMPv2-CONF", "RFC-1212",
                                                  "RFC-1215",    "RFC1212-MIB"};

template <size_t N>
bool names_one_of(const char* name, const char* const (&names)[N]) {
  for (const char* standard : names)
    if (std::strcmp(name, standard) == 0) return true;
  return false;
}

inline bool is_standard_module(const char* name) {
  return names_one_of(name, kStandardModules);
}

inline bool is_built_in_module(const char* name) {
  return names_one_of(name, kBuiltInModules);
}

// Whether `macro` is one of the statements of SNMPv2-CONF whose SYNTAX and
// access clauses refine objects defined elsewhere: they type nothing and
// give no enumeration (the object pass and the enumeration pass agree).
constexpr bool refines_other_objects(std::string_view macro) {
  return macro == "MODULE-COMPLIANCE" || macro == "AGENT-CAPABILITIES";
}

}  // namespace telvane::tables
