// The names whose OIDs the SMI fixes, as telvane-show reads them: a chain of
// parents that stops at one of them is written in numbers. The arcs
// themselves are those of base/smi_arcs.h, which the compiler takes too.
#pragma once

#include <string_view>
#include <vector>

namespace telvane::show {

// Sets `numbers` to the OID that the SMI fixes for `name` ("mib-2":
// 1, 3, 6, 1, 2, 1) and returns true; false, with `numbers` empty, for any
// other name. zeroDotZero, 0.0, counts as such a name too.
bool fixed_numbers(std::string_view name, std::vector<long long>& numbers);

// Whether `name` is a root of all OIDs (ccitt, iso, joint-iso-ccitt), which
// no module defines.
bool is_oid_root(std::string_view name);

}  // namespace telvane::show
