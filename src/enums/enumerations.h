// The enumeration pass: built-in enumerations and every enumerated INTEGER
// syntax of the input, into the index file enx and the value file enm.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace enums {

// Pass 12: writes the four built-in blocks, then the values of every
// inline enumeration, named enumerated type and enumerated textual
// convention of fm5, and an index row for every object that has them.
void extract_enumerations(RunContext& run, const std::string& fm5_path);

}  // namespace enums
}  // namespace telvane
