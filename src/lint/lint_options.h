// What a lint run is asked to do: the files, where their imports are
// looked for, which findings to leave out and count, and the form of the
// report.
#pragma once

#include <string>
#include <vector>

#include "lint/codes.h"
#include "lint/report.h"

namespace telvane::lint {

struct LintOptions {
  std::vector<std::string> files;        // in the order given
  std::vector<std::string> import_dirs;  // -I, searched in order
  std::vector<Code> excluded;            // -exclude
  bool verbose = false;                  // also the findings of the modules that the inputs import
  bool pedantic = false;                 // warnings and style findings count as errors; style shown
  Format format = Format::kText;

  bool excludes(const char* id) const {
    for (Code code : excluded)
      if (code_info(code).id == std::string(id)) return true;
    return false;
  }
};

}  // namespace telvane::lint
