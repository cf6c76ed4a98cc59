// The two output writers: the database file and the C include text.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace output {

// Writes the database file at `path` from tre, enx and enm. The file is
// written under a temporary name in the same directory and renamed over
// `path` only when complete.
void write_database(RunContext& run, const std::string& path);

// Writes the C include text to standard output from tre, trx, enx and enm.
void write_c_include(RunContext& run);

}  // namespace output
}  // namespace telvane
