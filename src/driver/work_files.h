// The work files: a private directory for each run in the temporary
// directory, the ten paths in it, and their removal.
#pragma once

namespace telvane {

struct RunContext;

namespace driver {

// Picks the temporary directory (TMP, else TEMP, else /windows/temp, else
// /tmp, else the root), makes the run's private directory "TLVwork.XXXXXX"
// in it (mode 0700) and fills run.work. Ends the run with status -1 when
// the directory cannot be made or a path would be too long.
void prepare_work_paths(RunContext& run);

// Deletes the ten work files (missing ones are passed over) and then the
// private directory.
void remove_work_files(const RunContext& run);

}  // namespace driver
}  // namespace telvane
