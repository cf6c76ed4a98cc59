// Placeholder until the unit is written.
#include "objects/parse_objects.h"
namespace telvane::objects {
int parse_objects(RunContext&, const std::string&, const std::string&) {
  return 0;
}
int handle_assignment(RunContext&, Reader&, Writer&) {
  return 0;
}
}  // namespace telvane::objects
