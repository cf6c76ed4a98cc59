// Placeholder until the unit is written.
#include "normalise/passes.h"
namespace telvane::normalise {
void space_tokens(RunContext&, const std::string&, const std::string&) {}
}  // namespace telvane::normalise
