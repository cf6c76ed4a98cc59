// The database file that telvane writes and telvane-show reads, and the
// type and access codes that its object records, the object lines of the
// work files, the C include and the type listing carry. Every program and
// test takes them from here.
//
// The file: a header line, the tag and a notice ("VORN V4.3/E Telvane"),
// then blank-separated tokens, each followed by one blank: the counts
// N_obj N_idx N_val; N_obj object records "number name parent_uid uid
// flags type access parent"; N_idx enumeration index records "first_value
// count name", where first_value is the 0-based position of the record's
// first value; N_val values "name(number)"; nothing else. Numbers are
// plain decimal.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/version.h"

namespace telvane {

// The version tag that opens the header line. A reader takes the tag alone
// or the tag, a blank and any notice.
inline constexpr std::string_view kDatabaseTag = "VORN V" TELVANE_VERSION_TEXT "/E";
// The notice that telvane writes after the tag.
inline constexpr std::string_view kDatabaseNotice = "Telvane";

// The database that telvane writes, and telvane-show reads, when no other
// file is named.
inline constexpr const char* kDefaultDatabaseName = "vorn.mdb";

// One-byte type codes.
enum TypeCode : std::uint8_t {
  UNKNOWN = 0x00,
  INTEGER = 0x02,
  DISP_STR = 0x03,
  STRING = 0x04,
  BRANCH = 0x05,  // a node that only holds other nodes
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

struct TypeCodeName {
  TypeCode code;
  const char* name;  // as the type listing, the C include and telvane-show write it
};

// Every type code with its name, in the order in which the C include
// defines them.
inline constexpr TypeCodeName kTypeCodeNames[] = {
    {UNKNOWN, "UNKNOWN"},     {INTEGER, "INTEGER"}, {DISP_STR, "DISP_STR"}, {STRING, "STRING"},
    {BRANCH, "BRANCH"},       {OBJECT, "OBJECT"},   {SEQUENCE, "SEQUENCE"}, {IP_ADDR, "IP_ADDR"},
    {PHYS_ADDR, "PHYS_ADDR"}, {COUNTER, "COUNTER"}, {GAUGEVAL, "GAUGEVAL"}, {TIMEVAL, "TIMEVAL"},
};

struct AccessCodeName {
  AccessCode code;
  const char* name;  // as the C include defines it
  const char* word;  // as telvane-show writes it
};

// Every access code with its names, in the order in which the C include
// defines them.
inline constexpr AccessCodeName kAccessCodeNames[] = {
    {READ_ONLY, "READ_ONLY", "read-only"},
    {READ_WRITE, "READ_WRITE", "read-write"},
    {NO_ACCESS, "NO_ACCESS", "not-accessible"},
    {WRITE_ONLY, "WRITE_ONLY", "write-only"},
};

// The name of a type code, or nullptr for a number that is no type code.
constexpr const char* type_code_name(int code) {
  for (const TypeCodeName& entry : kTypeCodeNames)
    if (entry.code == code) return entry.name;
  return nullptr;
}

// The word of an access code, or nullptr for a number that is no access
// code.
constexpr const char* access_code_word(int code) {
  for (const AccessCodeName& entry : kAccessCodeNames)
    if (entry.code == code) return entry.word;
  return nullptr;
}

}  // namespace telvane
