// A MIB file read for the lint: the text passes run over it alone, then the
// grammar reader reads its modules whole into a model, each token with its
// line and column. Each file is read once, whether it is an input or a
// module that an input imports.
#pragma once

#include <memory>
#include <string>

#include "base/run_context.h"
#include "smi/model.h"
#include "smi/source_files.h"

namespace telvane::lint {

struct LoadedFile {
  std::string path;
  // False when the file could not be opened as a regular file; `failure`
  // says why.
  bool readable = false;
  std::string failure;
  // False when a fatal failure of a pass (a work file that could not be
  // written) stopped the reading: the model holds what was read before.
  bool complete = true;
  // The run of the passes, which keeps the quoted texts that the model
  // points into.
  std::unique_ptr<RunContext> run;
  std::unique_ptr<smi::SourceFiles> sources;
  smi::Model model;

  // Gives back what only the file's own check reads: its tokens, the
  // places where reading stopped, the names used and where, and its bytes.
  // What the checks of the files that import it read (its modules and
  // their definitions, with their names and values) stays. A file is
  // checked at most once, so this follows its check, or its reading when
  // it is not to be checked; without it a run over thousands of files
  // would hold all of them at once.
  void release_reading();
  bool released() const { return released_; }

  // The module of the model named `name`, or -1.
  int module_named(std::string_view name) const;
  // The line in the file of token `token`.
  long line_of(int token) const;

 private:
  bool released_ = false;
};

// Reads `path` with the work files of `work` (a directory of the lint's
// own, which the passes overwrite file by file).
std::unique_ptr<LoadedFile> load_file(const std::string& path, const WorkPaths& work);

}  // namespace telvane::lint
