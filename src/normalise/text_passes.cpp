// The five text passes in their order, from the input to fm5: what a
// compilation and a lint of one file both begin with.
#include "base/run_context.h"
#include "normalise/passes.h"

namespace telvane::normalise {

void run_text_passes(RunContext& run) {
  const WorkPaths& w = run.work;
  strip_major_comments(run, run.options.input_name, w[WorkFile::fm1]);
  blank_quoted_text(run, w[WorkFile::fm1], w[WorkFile::fm2]);
  strip_inline_comments(run, w[WorkFile::fm2], w[WorkFile::fm3]);
  extract_module_bodies(run, w[WorkFile::fm3], w[WorkFile::fm4]);
  space_tokens(run, w[WorkFile::fm4], w[WorkFile::fm5]);
}

}  // namespace telvane::normalise
