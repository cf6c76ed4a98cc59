// Helpers for the unit tests: a scratch directory per test, whole-file
// reads and writes, and a fresh run context.
#pragma once

#include <string>

#include "base/database_format.h"
#include "base/run_context.h"

namespace telvane::testing {

// A directory of its own for one test, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `content` to `name` and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// A run context whose work files lie in `dir`, with the tables set up as at
// start-up (init_tables).
RunContext make_run(const ScratchDir& dir, const Options& options = Options());

// The eight root lines that the object pass writes first into str, for
// the tests of that pass and of the passes that read its lines.
inline const char* const kRootLines =
    "/            5  3   internet 1  0 0\n"
    "directory    5  3   /        1  0 0\n"
    "mgmt         5  3   /        2  0 0\n"
    "experimental 5  3   /        3  0 0\n"
    "private      5  3   /        4  0 0\n"
    "enterprises  5  3   private  1  0 0\n"
    "nmenv        5  3   /        98 0 0\n"
    "nmAgentTable 48 3   /        99 0 0\n";

// The header line that telvane writes at the top of a database.
inline std::string database_header() {
  return std::string(kDatabaseTag) + " " + std::string(kDatabaseNotice) + "\n";
}

}  // namespace telvane::testing
