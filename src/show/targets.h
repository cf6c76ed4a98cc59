// What a name or an OID that the user gives stands for, and the reasons
// that the commands give when one stands for nothing.
#pragma once

#include <string>
#include <string_view>

#include "show/object_tree.h"

namespace telvane::show {

// The rows, or else the heading, that a target of tree, describe and json
// stands for: a name, MODULE::NAME, or an OID of which the whole is known
// (a row name wins over the same text read as an OID). False, with the
// reason in `why`, when it stands for nothing.
bool resolve_target(const ObjectTree& tree, const std::string& text, Named& named,
                    std::string& why);

// Why a name was not found: "no object named 'x'", or "no module named
// 'M'" when `text` is M::NAME and no module is named M.
std::string name_not_found(NameLookup lookup, std::string_view text);

// Why an OID was not found; `nearest` is the known prefix and the rest
// when there is one.
std::string oid_not_found(OidLookup lookup, const std::string& oid, const std::string& nearest);

}  // namespace telvane::show
