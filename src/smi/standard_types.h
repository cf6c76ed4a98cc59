// The types of the modules that the compiler never compiles (SNMPv2-TC and
// the SMI modules, whose text it holds itself) and of RFC1213-MIB, which a
// module compiled alone often imports its DisplayString from: where a chain
// of textual conventions ends when it leaves the modules of the run.
#pragma once

#include <string_view>
#include <vector>

#include "smi/model.h"

namespace telvane::smi {

struct StandardType {
  std::string_view module;
  std::string_view name;
  std::string_view base;   // one of the companion's base types
  std::string_view hint;   // DISPLAY-HINT, empty when none
  std::string_view sizes;  // as the companion writes them: "0..255", "8|11"
  std::string_view ranges;
  std::string_view named;  // "label number" pairs, blank-separated: "true 1 false 2"
};

// The type `name` of `module`, or nullptr.
const StandardType* standard_type(std::string_view module, std::string_view name);
// The type `name` of any of these modules (SNMPv2-TC first), or nullptr.
const StandardType* standard_type(std::string_view name);

// A standard type's `sizes` or `ranges` as limits, and its `named` as named
// numbers, added to the lists given; the words point into the text.
void add_limits(std::string_view text, std::vector<Limit>& limits);
void add_named(std::string_view text, std::vector<NamedNumber>& named);

}  // namespace telvane::smi
