// Placeholder until the unit is written.
#include "normalise/passes.h"
namespace telvane::normalise {
void extract_module_bodies(RunContext&, const std::string&, const std::string&) {}
}  // namespace telvane::normalise
