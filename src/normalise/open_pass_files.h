// Opening the input and output of a text pass, with the failure messages
// that the text passes share.
#pragma once

#include <string>

namespace telvane {
class Reader;
class Writer;
namespace normalise {

// Opens `in_path` for reading and creates `out_path`; a failure ends the
// run with status -1 ("Cannot find" for the input, "Cannot write" for the
// output).
void open_pass_files(Reader& in, const std::string& in_path, Writer& out,
                     const std::string& out_path);

}  // namespace normalise
}  // namespace telvane
