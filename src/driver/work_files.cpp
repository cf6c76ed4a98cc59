// Work files in a private temporary directory, allocation and the abort path.
#include "driver/work_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/run_context.h"
#include "driver/text_io.h"

namespace telvane {

const char* const kWorkFileNames[] = {"TLVwork.fm1", "TLVwork.fm2", "TLVwork.fm3", "TLVwork.fm4",
                                      "TLVwork.fm5", "TLVwork.tre", "TLVwork.str", "TLVwork.trx",
                                      "TLVwork.enx", "TLVwork.enm"};

namespace driver {

namespace {

RunContext* active_run = nullptr;

// The private directory is "TLVwork." and six random characters.
constexpr const char* kPrivateDirTemplate = "TLVwork.XXXXXX";

}  // namespace

std::string select_temp_dir() {
  std::string dir;
  if (const char* tmp = std::getenv("TMP")) {
    dir = tmp;
  } else if (const char* temp = std::getenv("TEMP")) {
    dir = temp;
  } else if (path_exists("/windows/temp")) {
    dir = "/windows/temp";
  } else if (path_exists("/tmp")) {
    dir = "/tmp";
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

void prepare_work_paths(RunContext& run) {
  std::string templ = select_temp_dir() + kPrivateDirTemplate;
  // The longest path is the private directory, a '/' and a base name; the
  // test comes before mkdtemp so that nothing is created for a path that
  // could not be used.
  if (templ.size() + 1 + std::strlen(kWorkFileNames[0]) > kMaxPathLength)
    fatal(-1, "!? - Cannot write '%s' - Exiting.\n", templ.c_str());
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    fatal(-1, "!? - Cannot write '%s' - Exiting.\n", templ.c_str());
  run.work.dir = buffer.data();
  for (int i = 0; i < kWorkFileCount; ++i)
    run.work.files[i] = run.work.dir + "/" + kWorkFileNames[i];
}

void remove_work_files(const RunContext& run) {
  if (run.work.dir.empty()) return;
  for (const std::string& path : run.work.files)
    std::remove(path.c_str());
  rmdir(run.work.dir.c_str());
}

void set_active_run(RunContext* run) {
  active_run = run;
}

void out_of_memory() {
  std::fputs("!? - Not enough memory.\n", stderr);
  abort_run();
}

void abort_run() {
  std::fputs("*** INTERRUPT ***\n", stderr);
  if (active_run != nullptr) {
    if (active_run->options.debug)
      std::fprintf(stderr, "Debug files preserved: '%s/TLVwork.*'\n", active_run->work.dir.c_str());
    else
      remove_work_files(*active_run);
  }
  fatal(1, "%s", "");
}

void* alloc_or_abort(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) out_of_memory();
  return block;
}

char* copy_text_or_abort(const char* text) {
  size_t size = std::strlen(text);
  char* copy = static_cast<char*>(alloc_or_abort(size + 2));
  std::memcpy(copy, text, size + 1);
  return copy;
}

}  // namespace driver
}  // namespace telvane
