// The object pass: parses the declarations of fm5 into object lines in str.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace objects {

// Pass 7: writes the root lines, then the object lines of the declarations
// of fm5: one per accepted object value, with the arcs on its way, and a row
// for each SMIv1 trap of an enterprise. With modules pulled in for the
// input, their lines go to str only where the modules compiled whole need
// them; with -I or -m the standard nodes that the lines hang from follow.
// The modules, imports and derived types go into the run's tables.
void parse_objects(RunContext& run, const std::string& fm5_path, const std::string& str_path);

}  // namespace objects
}  // namespace telvane
