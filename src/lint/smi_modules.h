// What the modules that define the SMI itself give to the modules that
// import from them: their macros, types and nodes by name. The compiler
// holds these modules' definitions and never reads their files, so the lint
// knows them by heart too: a module may import OBJECT-TYPE from RFC-1212 or
// SNMPv2-SMI, but not from SNMPv2-TC.
#pragma once

#include <string_view>

namespace telvane::lint {

enum class StandardKind { kMacro, kType, kNode };

struct StandardName {
  std::string_view module;
  std::string_view name;
  StandardKind kind;
};

// Whether `module` is one of the SMI's own modules, whose definitions the
// compiler holds.
bool is_smi_module(std::string_view module);

// The name `name` as module `module` defines it, or nullptr (also for a
// module that is none of the SMI's).
const StandardName* standard_name(std::string_view module, std::string_view name);

// The module of the SMI that a module should import `name` from: of SMIv2
// when `smiv2`, of SMIv1 otherwise, or either when only one defines it;
// nullptr when none does.
const StandardName* standard_home(std::string_view name, bool smiv2);

// Calls `visit(const StandardName&)` for every name of the SMI's modules.
template <typename Visit>
void for_each_standard_name(Visit&& visit);

// The ASN.1 roots of the OBJECT IDENTIFIER tree, which every module knows
// without importing them: ccitt, iso and joint-iso-ccitt.
bool is_asn1_root(std::string_view name);

namespace detail {
const StandardName* standard_names(size_t& count);
}

template <typename Visit>
void for_each_standard_name(Visit&& visit) {
  size_t count = 0;
  const StandardName* names = detail::standard_names(count);
  for (size_t i = 0; i < count; ++i)
    visit(names[i]);
}

}  // namespace telvane::lint
