// Work files in a private temporary directory.
#include "driver/work_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/file_failures.h"
#include "base/interrupt.h"
#include "base/reader.h"
#include "base/run_context.h"

namespace telvane::driver {

namespace {

// The private directory is "TLVwork." and six random characters.
constexpr const char* kPrivateDirTemplate = "TLVwork.XXXXXX";

// The directory text of the rule of prepare_work_paths, ending with '/'.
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

}  // namespace

void prepare_work_paths(RunContext& run) {
  std::string templ = select_temp_dir() + kPrivateDirTemplate;
  // The longest path is the private directory, a '/' and a base name; the
  // test comes before mkdtemp so that nothing is created for a path that
  // could not be used.
  if (templ.size() + 1 + std::strlen(kWorkFileNames[0]) > kTextMax)
    fail(failures::kWorkDirectory, templ);
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  // An interrupt removes the directory unless -d keeps it; it is
  // registered before a signal can be taken, so none finds it unregistered.
  bool made;
  {
    interrupt::HoldSignals hold;
    made = mkdtemp(buffer.data()) != nullptr;
    if (made) {
      run.work.dir = buffer.data();
      for (int i = 0; i < kWorkFileCount; ++i)
        run.work.files[i] = run.work.dir + "/" + kWorkFileNames[i];
      if (!run.options.debug) interrupt::register_work_files(run.work);
    }
  }
  if (!made) fail(failures::kWorkDirectory, templ);
}

void remove_work_files(const RunContext& run) {
  if (run.work.dir.empty()) return;
  interrupt::HoldSignals hold;
  for (const std::string& path : run.work.files)
    std::remove(path.c_str());
  rmdir(run.work.dir.c_str());
  interrupt::unregister_work_files();
}

}  // namespace telvane::driver
