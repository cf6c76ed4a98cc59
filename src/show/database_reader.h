// Reads a database file that telvane wrote (its form is described in
// base/database_format.h) back into memory, and tells exactly where a file
// that is not such a database goes wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/checksum.h"

namespace telvane::show {

// The eight tokens of an object record, which the file holds in the order
// number, name, parent_uid, uid, flags, type, access, parent; the two names
// are held first, which leaves no padding between the fields.
struct ObjectRecord {
  std::string_view name;
  std::string_view parent;  // the parent's name
  int number = 0;           // the object's number under its parent
  int parent_uid = 0;       // module uid of the parent's module
  int uid = 0;              // module uid of the declaring module
  int flags = 0;            // 1 when the name stands in more than one row
  int type = 0;
  int access = 0;
};

struct IndexRecord {
  int first = 0;  // position of the first value
  int count = 0;
  std::string_view name;  // object or type name
};

// The records point into `bytes`, the file after its header line, read
// whole: a vector keeps its storage when the database moves. The header
// line is kept only as its size and checksum, for the digest of the file
// (database_digest).
struct Database {
  std::vector<ObjectRecord> objects;
  std::vector<IndexRecord> indexes;
  std::vector<std::string_view> values;
  std::vector<char> bytes;
  Checksum header_checksum;
  long long header_size = 0;
};

// The size and checksum_hex of every byte of the file that `db` was read
// from: what a companion names as the database it belongs to.
struct DatabaseDigest {
  long long size = 0;
  std::string checksum;
};
DatabaseDigest database_digest(const Database& db);

enum class ReadStatus { kOk, kCannotOpen, kCannotRead, kUnsound };

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  // Why, for the message "telvane-show: FILE: <text>": the reason a file
  // cannot be opened, or the place and the fault of an unsound one, as in
  // "object 57: expected a number, found 'xyz'".
  std::string text;
};

// Reads the database at `path` into `db` (emptied first) and checks
// everything the format promises: the header, the counts, the number of
// tokens of each record, numbers where numbers belong, every index range
// within the values, the form name(number) of each value and nothing after
// the last one. Records are counted from 1 in the messages. Memory grows
// with the tokens read, never with a count that the file states alone:
// room for records is made ahead only as far as the file's size allows.
ReadResult read_database(const std::string& path, Database& db);

// Splits a value "name(number)" into its two parts. The name may be empty
// or hold parentheses itself ("1)b(2)" is name "1)b", number 2); the number
// is decimal with an optional minus sign. False when `value` has not that form.
bool split_value(std::string_view value, std::string_view& name, std::string_view& number);

// `token` for a message: in single quotes, bytes outside printable ASCII
// and the backslash as \xNN, a long token cut with its length added.
std::string quote_token(std::string_view token);
// The same for the first bytes of a text of `full_size` bytes.
std::string quote_bytes(std::string_view shown, size_t full_size);

}  // namespace telvane::show
