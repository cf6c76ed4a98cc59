// The object pass: parses the declarations of fm5 into object lines in str.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace objects {

// Pass 7: writes the root lines, then one object line per accepted object
// assignment.
void parse_objects(RunContext& run, const std::string& fm5_path, const std::string& str_path);

}  // namespace objects
}  // namespace telvane
