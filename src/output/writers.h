// The two output writers: the database file and the C include text.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace output {

// Writes the database file at `path` from tre, enx and enm, through what
// `path` names (base/output_file.h): a file is written under a temporary
// name in its folder and renamed over it only when complete, a link is
// followed and stays, a character device or a FIFO is written in place.
void write_database(RunContext& run, const std::string& path);

// Writes the C include text to standard output from tre, trx, enx and enm.
void write_c_include(RunContext& run);

}  // namespace output
}  // namespace telvane
