// The type, module and import tables shared by the parsing passes and the
// writers: type and access codes, and the table records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace telvane {

// One-byte type codes, as written to the object rows and the C include.
enum TypeCode : std::uint8_t {
  UNKNOWN = 0x00,
  INTEGER = 0x02,
  DISP_STR = 0x03,
  STRING = 0x04,
  BRANCH = 0x05,
  OBJECT = 0x06,
  SEQUENCE = 0x30,
  COUNTER = 0x41,
  GAUGEVAL = 0x42,
  TIMEVAL = 0x43,
  IP_ADDR = 0x60,
  PHYS_ADDR = 0x90,
};

enum AccessCode : std::uint8_t {
  READ_ONLY = 0x01,
  READ_WRITE = 0x02,
  NO_ACCESS = 0x03,
  WRITE_ONLY = 0x04,
};

struct TypeEntry {
  std::string name;
  std::uint8_t code = UNKNOWN;
  int enum_index = 0;  // first value in the enumeration value list
  int enum_count = 0;  // 0: not enumerated
};

// Every type name the compiler knows. Entries are only appended and names
// are unique, so a name map gives the same answer as a scan from index 0.
struct TypeTable {
  static constexpr int kCapacity = 1023;  // "Type definition table full"
  std::vector<TypeEntry> entries;         // entries.size() is type_count
  std::unordered_map<std::string, int> index_of;
  int predefined_count = 0;
  bool derived_full_reported = false;

  int type_count() const { return static_cast<int>(entries.size()); }
};

// Module names by uid. Slot 0 is ROOT-MIB; the input's modules follow in
// the order of their headers.
struct ModuleTable {
  static constexpr int kSlots = 255;  // uids 0..254, "MIB name table is full."
  std::array<std::string, kSlots> names;
  int current_module = 0;
};

struct ImportEntry {
  std::string name;  // at most 259 characters
  int uid = 0;
};

// Names defined in other modules, with the uid of the defining module.
struct ImportTable {
  static constexpr int kCapacity = 49;  // "Import table is full."
  std::vector<ImportEntry> entries;     // entries.size() is import_count

  // When modules are compiled ahead of the input, each file starts with the
  // seeded table. The names it imports from a module of a file compiled
  // before it are kept here instead, outside the table's capacity, so that
  // they give their module's uid without taking room that the file's own
  // imports would have had alone.
  std::vector<ImportEntry> from_earlier_files;
  int first_uid_of_file = 1;  // uid of the first module of the file

  int import_count() const { return static_cast<int>(entries.size()); }
};

}  // namespace telvane
