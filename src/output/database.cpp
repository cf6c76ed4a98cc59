// Placeholder until the unit is written.
#include "output/writers.h"
namespace telvane::output {
void write_database(RunContext&, const std::string&) {}
}  // namespace telvane::output
