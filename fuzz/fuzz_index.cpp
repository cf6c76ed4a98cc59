// Fuzzing entry of the module index, a file that comes from outside the
// run: any bytes are read as an index, and what the reader accepts must
// write back to the same bytes. Then the bytes, given the stamp of a real
// folder in place of their second line, are that folder's index for a
// module search, which must never take a file other than the one that
// starts with the module asked for: a crafted index may hide a module,
// never replace it or lead out of the folder.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imports/module_index.h"
#include "imports/module_search.h"
#include "scratch_dir.h"

namespace {

using telvane::imports::FolderIndex;
using telvane::imports::HeaderEntry;

std::string scratch_dir;
std::string mibs;
std::string cache;

void write_bytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The modules of the folder, each in the one file that starts with it.
struct Module {
  const char* name;
  const char* file;  // nullptr: in no file of the folder
};
const Module kModules[] = {
    {"A-MIB", "a.my"},     {"B-MIB", "b.my"},  {"OUT-MIB", nullptr},
    {"NONE-MIB", nullptr}, {"C-MIB", nullptr},
};

telvane::imports::FolderStamp stamp_of(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) std::abort();
  return telvane::imports::folder_stamp(info);
}

// `bytes` with its second line replaced by the folder line of the real
// folder, so that the search takes them for the folder's index.
std::string for_real_folder(const std::string& bytes) {
  std::string real = telvane::imports::format_folder_index(stamp_of(mibs), {});
  size_t first = bytes.find('\n');
  if (first == std::string::npos) return bytes;
  size_t second = bytes.find('\n', first + 1);
  size_t real_first = real.find('\n');
  size_t real_second = real.find('\n', real_first + 1);
  std::string folder_line = real.substr(real_first + 1, real_second - real_first);
  return bytes.substr(0, first + 1) + folder_line +
         (second == std::string::npos ? "" : bytes.substr(second + 1));
}

void check_search(const std::vector<std::string>& asked) {
  telvane::imports::ModuleSearch search;
  search.dirs = {mibs};
  search.index_dir = cache;
  for (const std::string& name : asked) {
    int file = telvane::imports::find_module_file(search, name);
    if (file < 0) continue;
    const std::string& path = search.files[file].path;
    const char* expected = nullptr;
    for (const Module& m : kModules)
      if (name == m.name) expected = m.file;
    if (expected == nullptr || path != mibs + "/" + expected) {
      std::fprintf(stderr, "module %s taken from %s\n", name.c_str(), path.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch_dir = telvane::fuzzing::make_scratch_dir("tlvindexfuzz");
  mibs = scratch_dir + "/mibs";
  cache = scratch_dir + "/cache";
  if (mkdir(mibs.c_str(), 0700) != 0 || mkdir(cache.c_str(), 0700) != 0 ||
      mkdir((mibs + "/sub").c_str(), 0700) != 0)
    std::abort();
  write_bytes(mibs + "/a.my", "A-MIB DEFINITIONS ::= BEGIN\nEND\n");
  write_bytes(mibs + "/b.my", "-- b\nB-MIB DEFINITIONS ::= BEGIN\nEND\n");
  write_bytes(mibs + "/notes.txt", "no module\n");
  // A file outside the folder that an index might try to lead to.
  write_bytes(scratch_dir + "/out.my", "OUT-MIB DEFINITIONS ::= BEGIN\nEND\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FolderIndex index;
  std::vector<std::string> asked;
  for (const Module& m : kModules)
    asked.push_back(m.name);
  if (telvane::imports::parse_folder_index(bytes, index)) {
    std::vector<HeaderEntry> entries;
    for (const FolderIndex::Entry& e : index.entries) {
      entries.push_back(HeaderEntry{std::string(index.name(e)), std::string(index.module(e))});
      if (asked.size() < 16) asked.push_back(entries.back().module);
    }
    if (telvane::imports::format_folder_index(index.stamp, entries) != bytes) {
      std::fprintf(stderr, "an accepted index does not write back the same\n");
      std::abort();
    }
  }
  write_bytes(cache + "/" + telvane::imports::folder_index_file_name(stamp_of(mibs)),
              for_real_folder(bytes));
  check_search(asked);
  return 0;
}
