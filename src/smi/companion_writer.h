// -full: the companion file of the database, what the compiler read of each
// definition beyond what the database holds, written beside it.
#pragma once

#include <functional>
#include <string>

namespace telvane {
struct RunContext;
class Writer;
namespace smi {

// Reads the definitions of the run whole and writes the companion of the
// database at `database_path`, which the run has just written whole: under
// the name companion_name_for gives, with the database's size and checksum
// as read back from it.
void write_companion(RunContext& run, const std::string& database_path);

// Writes a file at `path` with `write`, under a temporary name beside it
// that is renamed to it only when complete; a failure ends the run with
// "Cannot create" or "Cannot write" naming `path`, and leaves what was
// there, unless it comes once the new file is written out (closing it or
// renaming it), when the old one is already removed.
void write_file_whole(const std::string& path, const std::function<void(Writer&)>& write);

}  // namespace smi
}  // namespace telvane
