// The module index of one -I folder: the names of its entries, each with
// the modules that the file holds and the LAST-UPDATED of each, what each
// module imports from where, the stamp of the folder that the list is true
// for, and a checksum of it all. The text of an index file is defined here
// once, for the search that writes it and reads it back, the tests and the
// fuzzer.
//
//   telvane module index 2\n
//   folder DEVICE INODE MTIME_S MTIME_NS CTIME_S CTIME_NS SIZE\n
//   files N\n
//   LENGTH NAME MODULES\n        (N entries, names in byte order, each
//   MODULE DATE\n                 followed by its MODULES modules)
//   check CHECKSUM\n
//   imports\n
//   FROM NAME NAME;FROM NAME\n    (a line for each module above, in order)
//   end\n
//   check CHECKSUM\n
//
// Numbers are decimal without leading zeros. NAME is the entry's name in
// the folder, LENGTH bytes long, any byte but '/' and NUL. MODULE and DATE
// are words: printable bytes without blanks; DATE is the module's
// LAST-UPDATED where it reads as a date, else "-". An entry that is no
// regular file or holds no module has none. A module's line of imports
// holds its groups, ';' between them, each the module imported from and
// the names taken from it, one blank between them; it is empty when the
// module imports nothing. Each CHECKSUM is checksum_hex (base/checksum.h)
// of its part: the first of every byte before it, the second of the bytes
// from "imports" on. A search looks only at the entries and their modules
// (it reads the imports of the files it compiles from the files
// themselves), and a vendor's index is mostly imports: so the imports are
// a part of their own, whose checksum is taken only when they are asked
// for.
//
// The file comes from outside the run (another run, another program, a
// damaged disk): reading it checks every field and every bound of the
// first part and its checksum, and that the imports part holds a line for
// each module and ends with a check line, and an index that is not of this
// form is refused whole; the imports are refused when they are read and
// their checksum does not match, or their words are not of the form. A
// name is checked to be plain (is_plain_file_name) wherever it is made a
// path.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imports/module_scan.h"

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

// An entry of the folder with the modules of the file.
struct IndexedFile {
  std::string name;
  std::vector<ScannedModule> modules;

  bool operator==(const IndexedFile& other) const {
    return name == other.name && modules == other.modules;
  }
};

// The largest index file that is written or read. A folder whose index
// would be larger is searched without one.
constexpr std::size_t kIndexMaxBytes = 64u << 20;
// The longest file name that an index holds (NAME_MAX on Linux; no name
// that readdir gives is longer).
constexpr std::size_t kIndexMaxNameBytes = 255;

// An index as read: its text, and where each entry's and module's fields
// lie in it. The import groups are kept as the text of their lines and
// read only when asked for.
struct FolderIndex {
  struct Entry {
    std::size_t name_at, name_size;
    std::size_t first_module, module_count;  // in `modules`
  };
  struct Module {
    std::size_t entry;  // in `entries`
    std::size_t name_at, name_size;
    std::size_t date_at, date_size;        // empty: no date
    std::size_t imports_at, imports_size;  // its line of imports, without the line feed
  };
  FolderStamp stamp;
  std::string text;
  std::vector<Entry> entries;    // in byte order of the names
  std::vector<Module> modules;   // in the order of their entries
  std::size_t imports_at = 0;    // where the imports part begins
  bool imports_checked = false;  // its checksum was taken ...
  bool imports_whole = false;    // ... and it matched

  // Whether the folder has an entry of this name.
  bool lists(std::string_view name) const;

  std::string_view name(const Entry& e) const { return view(e.name_at, e.name_size); }
  std::string_view name(const Module& m) const { return view(m.name_at, m.name_size); }
  std::string_view date(const Module& m) const { return view(m.date_at, m.date_size); }
  // The first module named `module` of entry `e`, or nullptr.
  const Module* find(const Entry& e, std::string_view module) const;
  // Takes the checksum of the imports part (once). False when it does not
  // match.
  bool read_imports();
  // The modules of entry `e` whole, as the module scan gives them, the
  // imports part read first. False when that or one of the entry's lines
  // of imports is not of the index's form.
  bool read_modules(const Entry& e, std::vector<ScannedModule>& modules);

 private:
  std::string_view view(std::size_t at, std::size_t size) const { return {text.data() + at, size}; }
};

// Whether `name` can stand for a file directly in a folder: 1 to
// kIndexMaxNameBytes bytes, no '/', no NUL, not "." or "..".
bool is_plain_file_name(std::string_view name);

// Whether `word` is a word of the index: 1 to kTextMax printable bytes,
// no blank. Every module name that the module scan gives is one, but for
// the empty name of a header that has no word before it; and every FROM
// module and imported name, which hold no ';' either (the clause reader
// ends at one).
bool is_index_word(std::string_view word);

// The text of the index of a folder with `stamp` and `files`, in byte
// order of their names. Every name must pass is_plain_file_name, every
// module name, FROM module and imported name is_index_word (the last two
// without ';'), and every date must be empty or readable
// (revision_date.h).
std::string format_folder_index(const FolderStamp& stamp, const std::vector<IndexedFile>& files);

// Reads `text` into `index`. False, with `index` of no use, unless its
// first part is of the form above with the right checksum, with names of
// 1 to kIndexMaxNameBytes bytes in strictly rising byte order, and the
// imports part follows with a line for each module. What is accepted, and
// whose imports read, is written back the same by format_folder_index.
bool parse_folder_index(std::string text, FolderIndex& index);

// The name of the index file of the folder with `stamp` in the cache
// folder: the folder's device and inode, the same for every path that
// leads to it.
std::string folder_index_file_name(const FolderStamp& stamp);

}  // namespace telvane::imports
