// The enumeration pass: built-in enumerations and every enumerated INTEGER
// syntax of the input, into the index file enx and the value file enm.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
class Reader;
class Writer;
namespace enums {

// Pass 12.
void extract_enumerations(RunContext& run, const std::string& fm5_path);

void write_builtin_enumerations(RunContext& run, Writer& index, Writer& values);
int read_text_convention_enumeration(RunContext& run, const std::string& name, Reader& in,
                                     Writer& values);
void read_named_enumeration(RunContext& run, const std::string& name, Reader& in, Writer& values);
int read_enum_values(RunContext& run, Reader& in, Writer& values);

}  // namespace enums
}  // namespace telvane
