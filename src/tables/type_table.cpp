// Placeholder until the unit is written.
#include "tables/type_table.h"
namespace telvane::tables {
void init_type_table(RunContext&) {}
int find_type(const RunContext&, const char*) {
  return -1;
}
void scan_entry_types(RunContext&, const std::string&) {}
void register_derived_type(RunContext&, const Reader&, const char*, const char*) {}
void list_types(RunContext&) {}
const char* type_code_name(int) {
  return "NODEF";
}
}  // namespace telvane::tables
