// Placeholder until the unit is written.
#include "normalise/passes.h"
namespace telvane::normalise {
void strip_major_comments(RunContext&, const std::string&, const std::string&) {}
void blank_quoted_text(RunContext&, const std::string&, const std::string&) {}
void report_unbalanced_quote(RunContext&, const std::string&) {}
void strip_inline_comments(RunContext&, const std::string&, const std::string&) {}
}  // namespace telvane::normalise
