// Reads the definitions of every module of a run whole, after the passes:
// the tokens of fm5 with their places, the quoted texts that the quote pass
// kept, the grammar, the kinds, and each module's uid in the run's module
// table. Runs only when something asks for it (-full); a plain compilation
// never reads its definitions twice.
#pragma once

#include "smi/model.h"
#include "smi/source_files.h"

namespace telvane {
struct RunContext;
namespace smi {

// The model points into the quoted texts that the quote pass kept in `run`.
// Which tokens are given their columns: all of them, or (kOnDemand) only
// the module headers, the rest left to place_token_lines.
enum class Columns { kAll, kOnDemand };

void read_definitions(RunContext& run, const SourceFiles& sources, Model& model,
                      Columns columns = Columns::kAll);

}  // namespace smi
}  // namespace telvane
