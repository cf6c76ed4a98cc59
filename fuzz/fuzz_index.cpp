// Fuzzing entry of the module index, a file that comes from outside the
// run. An input is the body of an index without its two check lines: the
// entry writes them, before the line "imports" and at the end, so that
// the fuzzed bodies reach the reader and are not all refused for their
// checksums (which the unit tests try on their own). What the reader
// accepts (with all its lines of imports) must write back to the same
// bytes.
//
// Then the body, given the stamp of a real folder in place of its second
// line and sealed again, is that folder's index for a module search,
// which must never take a file that does not hold the module with the
// date it says, nor one outside the folder: a crafted index may hide a
// module, never replace it or lead out of the folder. And an index whose
// entries are what a fresh reading of the folder gives must give the
// same files as a search without any index.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/checksum.h"
#include "imports/module_index.h"
#include "imports/module_scan.h"
#include "imports/module_search.h"
#include "scratch_dir.h"

namespace {

using telvane::imports::FolderIndex;
using telvane::imports::IndexedFile;
using telvane::imports::ModuleChoice;
using telvane::imports::ModuleSearch;
using telvane::imports::ScannedModule;

std::string scratch_dir;
std::string mibs;
std::string cache;

void write_bytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The files of the folder: B-MIB in two, of which the later revision wins,
// one module named by its file, a file without a module, a folder, and
// outside the folder a file of a module, for an index that tries to lead
// out of it.
struct File {
  const char* name;
  const char* text;
};
const File kFiles[] = {
    {"D-MIB.txt", "D-MIB DEFINITIONS ::= BEGIN\nEND\n"},
    {"a.my",
     "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS Tc FROM B-MIB enterprises FROM SNMPv2-SMI;\nEND\n"},
    {"b.my",
     "-- b\nB-MIB DEFINITIONS ::= BEGIN\n"
     "bMIB MODULE-IDENTITY LAST-UPDATED \"201501010000Z\"\nEND\n"},
    {"c.my",
     "B-MIB DEFINITIONS ::= BEGIN\n"
     "cMIB MODULE-IDENTITY LAST-UPDATED \"202101010000Z\"\nEND\n"
     "C-MIB DEFINITIONS ::= BEGIN\nEND\n"},
    {"notes.txt", "no module\n"},
};
const char* const kModules[] = {"A-MIB", "B-MIB", "C-MIB", "D-MIB", "OUT-MIB", "NONE-MIB"};

// `body` with its check lines: one after the part before its first line
// "imports", one at the end of the part from there on (of the whole body
// when there is no such line).
std::string sealed(const std::string& body) {
  size_t imports = body.compare(0, 8, "imports\n") == 0 ? 0 : body.find("\nimports\n");
  if (imports == std::string::npos) return body + "check " + telvane::checksum_hex(body) + "\n";
  if (imports != 0) ++imports;
  std::string head = body.substr(0, imports), rest = body.substr(imports);
  return head + "check " + telvane::checksum_hex(head) + "\n" + rest + "check " +
         telvane::checksum_hex(rest) + "\n";
}

telvane::imports::FolderStamp stamp_of(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) std::abort();
  return telvane::imports::folder_stamp(info);
}

// `body` with its second line replaced by the folder line of the real
// folder, so that the search takes it for the folder's index.
std::string for_real_folder(const std::string& body) {
  std::string real = telvane::imports::format_folder_index(stamp_of(mibs), {});
  size_t first = body.find('\n');
  if (first == std::string::npos) return body;
  size_t second = body.find('\n', first + 1);
  size_t real_first = real.find('\n');
  size_t real_second = real.find('\n', real_first + 1);
  std::string folder_line = real.substr(real_first + 1, real_second - real_first);
  return body.substr(0, first + 1) + folder_line +
         (second == std::string::npos ? "" : body.substr(second + 1));
}

// The folder as a fresh reading of it lists it, and the files that a
// search without any index takes.
std::vector<IndexedFile> fresh_listing;
std::vector<std::string> fresh_files;

std::string file_of(ModuleSearch& search, const ModuleChoice& choice) {
  return choice.file < 0 ? "" : search.files[static_cast<size_t>(choice.file)].path;
}

void check_search(const std::vector<std::string>& asked, bool true_index) {
  ModuleSearch search;
  search.dirs = {mibs};
  search.index_dir = cache;
  for (size_t i = 0; i < asked.size(); ++i) {
    const std::string& name = asked[i];
    ModuleChoice choice = telvane::imports::find_module(search, name);
    std::string path = file_of(search, choice);
    if (true_index && i < fresh_files.size() && path != fresh_files[i])
      finding("the folder's own index gives " + name + " from '" + path + "', not '" +
              fresh_files[i] + "'");
    if (path.empty()) continue;
    std::string file_name = path.substr(mibs.size() + 1);
    if (path.compare(0, mibs.size() + 1, mibs + "/") != 0 ||
        !telvane::imports::is_plain_file_name(file_name))
      finding("module " + name + " taken from outside the folder: " + path);
    std::vector<ScannedModule> modules;
    if (!telvane::imports::scan_modules(path, modules)) finding("cannot read " + path);
    const ScannedModule* held = nullptr;
    for (const ScannedModule& m : modules)
      if (m.name == name && held == nullptr) held = &m;
    if (held == nullptr) finding("module " + name + " taken from " + path + ", which lacks it");
    if (held->last_updated != choice.last_updated)
      finding("module " + name + " taken with the date '" + choice.last_updated + "'");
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
  for (const File& f : kFiles)
    write_bytes(mibs + "/" + f.name, f.text);
  write_bytes(scratch_dir + "/out.my", "OUT-MIB DEFINITIONS ::= BEGIN\nEND\n");
  for (const File& f : kFiles)
    fresh_listing.push_back(
        IndexedFile{f.name, telvane::imports::listed_modules(mibs + "/" + f.name)});
  fresh_listing.push_back(IndexedFile{"sub", {}});
  ModuleSearch fresh;
  fresh.dirs = {mibs};
  for (const char* name : kModules)
    fresh_files.push_back(file_of(fresh, telvane::imports::find_module(fresh, name)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  FolderIndex index;
  std::vector<std::string> asked(std::begin(kModules), std::end(kModules));
  bool true_index = false;
  if (telvane::imports::parse_folder_index(sealed(body), index)) {
    std::vector<IndexedFile> files;
    bool all_read = true;
    for (const FolderIndex::Entry& e : index.entries) {
      files.push_back(IndexedFile{std::string(index.name(e)), {}});
      all_read = index.read_modules(e, files.back().modules) && all_read;
      for (const ScannedModule& m : files.back().modules)
        if (asked.size() < 16) asked.push_back(m.name);
    }
    if (all_read && telvane::imports::format_folder_index(index.stamp, files) != sealed(body))
      finding("an accepted index does not write back the same");
    true_index = all_read && files == fresh_listing;
  }
  write_bytes(cache + "/" + telvane::imports::folder_index_file_name(stamp_of(mibs)),
              sealed(for_real_folder(body)));
  check_search(asked, true_index);
  return 0;
}
