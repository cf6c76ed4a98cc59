// The findings in the three forms the lint writes on standard output: a
// line each for people and editors, one JSON document, or a SARIF 2.1.0 log
// for code-scanning services.
#pragma once

#include <vector>

#include "base/writer.h"
#include "lint/finding.h"

namespace telvane::lint {

enum class Format { kText, kJson, kSarif };

// What the findings of the inputs count to: the exit status is `counted`,
// at most 255.
struct Totals {
  int errors = 0;
  int warnings = 0;
  int style = 0;
  int counted = 0;
};

// "FILE:LINE:COLUMN: SEVERITY: MESSAGE[; HINT] [CODE]", one line each.
void write_text(Writer& out, const FileFindings& file);

// One document: the files with their findings, and the totals.
void write_json(Writer& out, const std::vector<FileFindings>& files, const Totals& totals);

// One run of the tool "telvane" with every code as a rule.
void write_sarif(Writer& out, const std::vector<FileFindings>& files);

}  // namespace telvane::lint
