// Placeholder until the unit is written.
#include "objects/object_decl.h"
namespace telvane::objects {
void reset_object_decl(ObjectDecl&) {}
bool is_clear(const ObjectDecl&) {
  return true;
}
std::uint8_t classify_object_type(RunContext&, const char*, const char*) {
  return 5;
}
}  // namespace telvane::objects
