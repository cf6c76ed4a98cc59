// Helpers for the unit tests.
#include "support/test_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "driver/work_files.h"
#include "tables/module_table.h"

namespace telvane::testing {

// Gives each test a directory of its own on disk and a run context tied to it. The constructor
// makes the directory, the destructor removes it with its contents, and make_run points the work
// files into it before it sets up the tables, so the ScratchDir must outlive the work on those
// files.
ScratchDir::ScratchDir() {
  const char* base = std::getenv("TELVANE_TEST_TMP");
  std::string templ = std::string(base != nullptr ? base : "/tmp") + "/tlvtest.XXXXXX";
  std::vector<char> buffer(templ.begin(), templ.end());
  // mkdtemp fills in the X characters in place, so it needs a writable, null-terminated copy.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  // With an error_code, a failed removal does not throw a filesystem_error out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  std::string path = file(name);
  write_file(path, content);
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

RunContext make_run(const ScratchDir& dir, const Options& options) {
  RunContext run;
  run.options = options;
  run.work.dir = dir.path();
  for (int i = 0; i < kWorkFileCount; ++i)
    run.work.files[i] = dir.file(kWorkFileNames[i]);
  tables::init_tables(run);
  return run;
}

}  // namespace telvane::testing
