// The object pass: parses the declarations of fm5 into object lines in str.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
class Reader;
class Writer;
namespace objects {

// Pass 7: writes the root lines, then one object line per accepted object
// assignment.
void parse_objects(RunContext& run, const std::string& fm5_path, const std::string& str_path);

// Handles one assignment after "::=" (or ":="): a module header, a textual
// convention, an object value { parent number } or a type assignment.
void handle_assignment(RunContext& run, Reader& in, Writer& out);

}  // namespace objects
}  // namespace telvane
