// The built-in enumerated types: their names and the value lines that the
// enumeration pass writes first in every value list. The type table takes
// the positions of their values from here, so the two cannot drift apart.
#pragma once

#include <cstddef>

namespace telvane::tables {

struct BuiltinEnumeration {
  const char* name;
  const char* const* lines;  // value lines of the value list, in order
  int count;
};

// The odd column of the comma after "valid(1)" and the spelling "distroy"
// are part of the output that the VORN program reads.
inline constexpr const char* kEntryStatusLines[] = {
    "   \"valid(1)\"        ,\n",
    "   \"creatRequest(2)\"  ,\n",
    "   \"underCreation(3)\" ,\n",
    "   \"invalid(4)\"       ,\n",
};
inline constexpr const char* kRowStatusLines[] = {
    "   \"active(1)\"        ,\n", "   \"notInService(2)\"  ,\n", "   \"notReady(3)\"      ,\n",
    "   \"createAndGo(4)\"   ,\n", "   \"createAndWait(5)\" ,\n", "   \"distroy(6)\"       ,\n",
};
inline constexpr const char* kTruthValueLines[] = {
    "   \"true(1)\"          ,\n",
    "   \"false(2)\"         ,\n",
};

template <size_t N>
constexpr BuiltinEnumeration builtin(const char* name, const char* const (&lines)[N]) {
  return BuiltinEnumeration{name, lines, static_cast<int>(N)};
}

// In the order of the value list: the values of each start where those of
// the one before end.
inline constexpr BuiltinEnumeration kBuiltinEnumerations[] = {
    builtin("EntryStatus", kEntryStatusLines),
    builtin("RowStatus", kRowStatusLines),
    builtin("TruthValue", kTruthValueLines),
};

}  // namespace telvane::tables
