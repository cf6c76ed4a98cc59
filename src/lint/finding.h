// What the lint reports: a finding is one mistake at one place of a source
// file, with its severity, its code, a message and a hint of how to mend it.
#pragma once

#include <string>
#include <vector>

namespace telvane::lint {

enum class Severity { kError, kWarning, kStyle };

// "error", "warning" or "style".
const char* severity_name(Severity severity);

struct Finding {
  long line = 0;  // in the file; 0 with column 0 when the finding has no place
  long column = 0;
  Severity severity = Severity::kError;
  const char* code = "";
  std::string message;  // printable ASCII: names in it are escaped
  std::string hint;     // empty when there is none
};

// The findings of one file, in the order of their places once sorted.
struct FileFindings {
  std::string path;
  bool pulled_in = false;  // a module that an input imports, not an input
  std::vector<Finding> findings;
};

// Orders findings by line, then column, keeping the order of checks among
// findings of one place.
void sort_findings(std::vector<Finding>& findings);

}  // namespace telvane::lint
