// Placeholder until the unit is written.
#include "tables/module_table.h"
namespace telvane::tables {
void init_tables(RunContext&) {}
void add_module(RunContext&, const char*) {}
int find_module(const RunContext&, const char*) {
  return -1;
}
int find_import(const RunContext&, const char*) {
  return -1;
}
bool add_import(RunContext&, const char*, int) {
  return false;
}
int parent_module_uid(const RunContext&, const char*) {
  return 0;
}
}  // namespace telvane::tables
