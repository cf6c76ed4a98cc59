// The module index of one -I folder: the names of its entries, each with
// the module header that the file starts with, and the stamp of the folder
// that the list is true for. The text of an index file is defined here
// once, for the search that writes it and reads it back, the tests and the
// fuzzer.
//
//   telvane module index 1\n
//   folder DEVICE INODE MTIME_S MTIME_NS CTIME_S CTIME_NS SIZE\n
//   files N\n
//   MODULE LENGTH NAME\n        (N lines, names in byte order)
//   end\n
//
// Numbers are decimal without leading zeros. NAME is the entry's name in
// the folder, LENGTH bytes long, any byte but '/' and NUL; MODULE is the
// first module header of the file, printable bytes without blanks, or
// nothing for an entry that is no regular file or holds no header. The
// file comes from outside the run (another run, another program, a damaged
// disk): reading it checks every field and every bound, and a file that is
// not of this form is refused whole; a name is checked to be plain
// (is_plain_file_name) wherever it is made a path.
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

// An entry of the folder.
struct HeaderEntry {
  std::string name;    // the entry's name in the folder
  std::string module;  // the file's first module header; empty: none
};

// The longest index file that is read; a larger one is refused.
constexpr std::size_t kIndexMaxBytes = 64u << 20;
// The longest file name that an index holds (NAME_MAX on Linux; no name
// that readdir gives is longer).
constexpr std::size_t kIndexMaxNameBytes = 255;

// An index as read: its text, and where each entry's fields lie in it.
struct FolderIndex {
  struct Entry {
    std::uint32_t name_at, name_size, module_at, module_size;
  };
  FolderStamp stamp;
  std::string text;
  std::vector<Entry> entries;  // in byte order of the names

  // Whether the folder has an entry of this name.
  bool lists(std::string_view name) const;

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

// The text of the index of a folder with `stamp` and `entries`, in byte
// order of their names. Every name must pass the first test above, every
// module that is not empty the second.
std::string format_folder_index(const FolderStamp& stamp, const std::vector<HeaderEntry>& entries);

// Reads `text` into `index`. False, with `index` of no use, unless the
// text is of the form above, with names of 1 to kIndexMaxNameBytes bytes
// in strictly rising byte order, and no more than kIndexMaxBytes. What is
// accepted is written back the same by format_folder_index.
bool parse_folder_index(std::string text, FolderIndex& index);

// The name of the index file of the folder with `stamp` in the cache
// folder: the folder's device and inode, the same for every path that
// leads to it.
std::string folder_index_file_name(const FolderStamp& stamp);

}  // namespace telvane::imports
