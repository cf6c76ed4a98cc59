// Placeholder until the unit is written.
#include "tables/import_clause.h"
namespace telvane::tables {
int read_import_word(Reader&, char*) {
  return -1;
}
void read_import_clause(RunContext&, Reader&) {}
}  // namespace telvane::tables
