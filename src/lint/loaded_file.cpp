// Reading one file for the lint.
#include "lint/loaded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "normalise/passes.h"
#include "smi/read_definitions.h"

namespace telvane::lint {

namespace {

// Room is taken for one quoted text in this many bytes of the source (as
// the compiler does for -full): a description and its clause are rarely
// shorter.
constexpr size_t kBytesPerText = 48;

// Whether `path` opens as a regular file; its size, or why not.
bool open_as_file(const std::string& path, size_t& size, std::string& failure) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) {
    failure = S_ISDIR(info.st_mode) ? "it is a directory" : "it is no regular file";
    return false;
  }
  size = static_cast<size_t>(info.st_size);
  return true;
}

}  // namespace

int LoadedFile::module_named(std::string_view name) const {
  for (size_t i = 0; i < model.modules.size(); ++i)
    if (model.modules[i].name.text() == name) return static_cast<int>(i);
  return -1;
}

void LoadedFile::release_reading() {
  released_ = true;
  std::vector<smi::SmiToken>().swap(model.tokens);
  std::vector<smi::Stop>().swap(model.stops);
  std::vector<smi::NameUse>().swap(model.uses);
  sources.reset();
}

long LoadedFile::line_of(int token) const {
  return sources->place(model.tokens[static_cast<size_t>(token)].line).line;
}

std::unique_ptr<LoadedFile> load_file(const std::string& path, const WorkPaths& work) {
  auto file = std::make_unique<LoadedFile>();
  file->path = path;
  size_t size = 0;
  file->readable = open_as_file(path, size, file->failure);
  if (!file->readable) return file;
  file->run = std::make_unique<RunContext>();
  RunContext& run = *file->run;
  run.options.lint = true;
  run.options.input_name = path;
  run.work = work;
  run.quoted.keep = true;
  run.quoted.chars.reserve(size);
  run.quoted.texts.reserve(size / kBytesPerText + 1);
  // A fatal failure of a pass ends this file's reading, not the run: the
  // passes' files are closed on the way out, and the model keeps what it
  // holds.
  try {
    UnwindOnFatal unwind;
    normalise::run_text_passes(run);
    file->sources = std::make_unique<smi::SourceFiles>(run.sources, path);
    smi::read_definitions(run, *file->sources, file->model, smi::Columns::kAll);
  } catch (const FatalExit&) {
    file->complete = false;
  }
  // The next file's passes would empty these files again; on a disk, an
  // emptied file that was just written makes the file system write its
  // blocks out first (a guard for files replaced in place), where a
  // removed one costs nothing. Files in memory (outside the directory) are
  // emptied at no cost.
  for (WorkFile f : {WorkFile::fm1, WorkFile::fm2, WorkFile::fm3, WorkFile::fm4, WorkFile::fm5})
    if (work[f].compare(0, work.dir.size(), work.dir) == 0) std::remove(work[f].c_str());
  if (!file->sources) file->sources = std::make_unique<smi::SourceFiles>(run.sources, path);
  return file;
}

}  // namespace telvane::lint
