// The scratch directory of a fuzz entry: made once per fuzzing process in
// the temporary directory and removed, with what it holds, when the process
// exits.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace telvane::fuzzing {

// Makes "<temporary directory>/<prefix>.XXXXXX" and returns its path; the
// process aborts when it cannot (a fuzzer without its directory finds
// nothing worth reporting).
inline std::string make_scratch_dir(const char* prefix) {
  static std::string made;
  std::string templ = std::filesystem::temp_directory_path().string() + "/" + prefix + ".XXXXXX";
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) std::abort();
  made = buffer.data();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return made;
}

}  // namespace telvane::fuzzing
