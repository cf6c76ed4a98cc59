// Placeholder until the unit is written.
#include "output/writers.h"
namespace telvane::output {
void write_c_include(RunContext&) {}
}  // namespace telvane::output
