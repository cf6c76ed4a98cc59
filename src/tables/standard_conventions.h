// The textual conventions of SNMPv2-TC that the predefined types lack. The
// compiler never compiles that module's text (it holds the rest of it), so
// when imported modules are compiled with the input (-I, -m) it knows these
// too, as if the module had been compiled: the code of each one's syntax,
// and the values of the enumerated one.
#pragma once

#include <string_view>

#include "base/database_format.h"

namespace telvane::tables {

struct StandardConvention {
  const char* name;
  TypeCode code;
  const char* const* values;  // name(number), for an enumerated convention
  int value_count;
};

inline constexpr const char* kStorageTypeValues[] = {"other(1)", "volatile(2)", "nonVolatile(3)",
                                                     "permanent(4)", "readOnly(5)"};

// In the order of the module.
inline constexpr StandardConvention kStandardConventions[] = {
    {"VariablePointer", OBJECT, nullptr, 0},
    {"RowPointer", OBJECT, nullptr, 0},
    {"StorageType", INTEGER, kStorageTypeValues, 5},
    {"TDomain", OBJECT, nullptr, 0},
};

// The convention named `name`, or nullptr.
inline const StandardConvention* standard_convention(std::string_view name) {
  for (const StandardConvention& convention : kStandardConventions)
    if (name == convention.name) return &convention;
  return nullptr;
}

}  // namespace telvane::tables
