// Placeholder until the unit is written.
#include "enums/enumerations.h"
namespace telvane::enums {
void extract_enumerations(RunContext&, const std::string&) {}
void write_builtin_enumerations(RunContext&, Writer&, Writer&) {}
int read_text_convention_enumeration(RunContext&, const std::string&, Reader&, Writer&) {
  return 0;
}
void read_named_enumeration(RunContext&, const std::string&, Reader&, Writer&) {}
int read_enum_values(RunContext&, Reader&, Writer&) {
  return 0;
}
}  // namespace telvane::enums
