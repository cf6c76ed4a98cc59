// The records of the type, module and import tables that the parsing
// passes fill and the later passes and writers read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/database_format.h"
#include "base/name_index.h"

namespace telvane {

struct TypeEntry {
  std::string name;
  std::uint8_t code = UNKNOWN;
  int enum_index = 0;  // first value in the enumeration value list
  int enum_count = 0;  // 0: not enumerated
};

// Every type name the compiler knows. Entries are only appended and names
// are unique, so a name map gives the same answer as a scan from index 0.
struct TypeTable {
  static constexpr int kCapacity = 1023;  // "Type definition table full", unless -big
  std::vector<TypeEntry> entries;         // entries.size() is type_count
  NameIndex index_of;
  int predefined_count = 0;
  bool derived_full_reported = false;

  int type_count() const { return static_cast<int>(entries.size()); }
};

// Module names by uid. Slot 0 is ROOT-MIB; the compiled modules follow in
// the order of their headers in the work files: with -I or -m the
// pulled-in modules first, then the input's. With -big the table grows
// past its slots, one name per module.
struct ModuleTable {
  static constexpr int kSlots = 255;  // uids 0..254, "MIB name table is full.", unless -big
  std::vector<std::string> names = std::vector<std::string>(kSlots);
  NameIndex first_uid;  // the lowest uid of each name in use
  int current_module = 0;
  NameIndex named;  // the modules named with -m, which are compiled whole
};

struct ImportEntry {
  std::string name;  // a clause word: at most kTextMax - 1 characters
  int uid = 0;
};

// Names defined in other modules, with the uid of the defining module.
struct ImportTable {
  static constexpr int kCapacity = 49;  // "Import table is full.", unless -big
  std::vector<ImportEntry> entries;     // entries.size() is import_count
  NameIndex first_entry;                // the first entry of each name

  // When modules are compiled ahead of the input, each file starts with the
  // seeded table. The names it imports from a module of a file compiled
  // before it are kept here instead, outside the table's capacity, so that
  // they give their module's uid without taking room that the file's own
  // imports would have had alone.
  std::vector<ImportEntry> from_earlier_files;
  NameIndex first_from_earlier_file;
  int first_uid_of_file = 1;  // uid of the first module of the file

  int import_count() const { return static_cast<int>(entries.size()); }
};

}  // namespace telvane
