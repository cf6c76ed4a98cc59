// The module index of one -I folder: which file of the folder starts with
// which module header, and the stamp of the folder that the list is true
// for. The text of an index file is defined here once, for the search that
// writes it and reads it back, the tests and the fuzzer.
//
//   telvane module index 1\n
//   folder DEVICE INODE MTIME_S MTIME_NS CTIME_S CTIME_NS SIZE\n
//   files N\n
//   MODULE LENGTH NAME\n        (N lines, names in byte order)
//   end\n
//
// Numbers are decimal without leading zeros. MODULE is the file's first
// module header, printable bytes without blanks; NAME is the file's name
// in the folder, LENGTH bytes long, any byte but '/' and NUL. The file
// comes from outside the run (another run, another program, a damaged
// disk), so reading it checks every field and every bound, and a file that
// is not exactly of this form is refused whole.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::imports {

// Where a folder is and when it last changed, as stat tells it: a file
// added, removed or renamed in it changes its times, a folder put in its
// place has another inode. Signed values are kept in their unsigned form.
struct FolderStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t mtime_s = 0;
  std::uint64_t mtime_ns = 0;
  std::uint64_t ctime_s = 0;
  std::uint64_t ctime_ns = 0;
  std::uint64_t size = 0;

  bool operator==(const FolderStamp& other) const;
};

FolderStamp folder_stamp(const struct stat& info);

// A file of the folder that starts with a module header.
struct HeaderEntry {
  std::string name;    // the file's name in the folder
  std::string module;  // its first module header
};

// The longest index file that is read; a larger one is refused.
constexpr std::size_t kIndexMaxBytes = 64u << 20;
// The longest file name that an index holds (NAME_MAX on Linux).
constexpr std::size_t kIndexMaxNameBytes = 255;

// An index as read: its text, and where each entry's fields lie in it.
struct FolderIndex {
  struct Entry {
    std::uint32_t name_at, name_size, module_at, module_size;
  };
  FolderStamp stamp;
  std::string text;
  std::vector<Entry> entries;  // in byte order of the names

  std::string_view name(const Entry& e) const { return {text.data() + e.name_at, e.name_size}; }
  std::string_view module(const Entry& e) const {
    return {text.data() + e.module_at, e.module_size};
  }
};

// Whether `name` can stand for a file directly in a folder: 1 to
// kIndexMaxNameBytes bytes, no '/', no NUL, not "." or "..".
bool is_plain_file_name(std::string_view name);

// Whether `module` is a module name as the header search gives it: 1 to
// kTextMax printable bytes, no blank.
bool is_index_module_name(std::string_view module);

// The text of the index of a folder with `stamp` whose files, in byte
// order of their names, start with the headers in `entries`. Every entry
// must pass the two tests above.
std::string format_folder_index(const FolderStamp& stamp, const std::vector<HeaderEntry>& entries);

// Reads `text` into `index`. False, with `index` of no use, unless the
// text is exactly of the form above, with plain names in strictly rising
// byte order and no more than kIndexMaxBytes.
bool parse_folder_index(std::string text, FolderIndex& index);

// The name of the index file of the folder with `stamp` in the cache
// folder: the folder's device and inode, the same for every path that
// leads to it.
std::string folder_index_file_name(const FolderStamp& stamp);

}  // namespace telvane::imports
