// Reads the companion of a database (its form is described in
// base/companion_format.h): checks that it names the database it stands
// beside and that every line is of the format, and keeps where each record
// lies, so that a command finds the few records it needs without reading
// the fields of the others back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

// A record as the file holds it: the words of its header line (escaped as
// there) and its field lines.
struct CompanionRecord {
  enum class Kind : char { kModule, kObject, kType };
  Kind kind = Kind::kObject;
  std::string_view module;  // for a module record, its own name
  std::string_view name;
  long line = 0;            // of the header line, counted from 1
  std::string_view fields;  // the field lines, each with its line feed
};

// A field of a record, its value read back whole.
struct CompanionField {
  std::string_view key;
  std::string value;
};

// The fields of a record in the order of the file.
struct CompanionFields {
  std::vector<CompanionField> list;
  // The value of the first field `key`, or nullptr. Not on a temporary:
  // the values live in the list.
  const std::string* first(std::string_view key) const&;
  const std::string* first(std::string_view key) const&& = delete;
  // The values of every field `key`, in order.
  std::vector<const std::string*> all(std::string_view key) const&;
  std::vector<const std::string*> all(std::string_view key) const&& = delete;
};

enum class CompanionStatus { kSound, kBroken, kForeign };

class Companion {
 public:
  // Takes the bytes of a companion file and checks them: the tag line, the
  // database line, which must name `digest`, every record and field line,
  // every escape, the values of the fields whose form the format fixes
  // (line, enum, bits, size, range, index) and the end line with the
  // number of records. kBroken, with the line and the fault in `why`
  // ("line 7: an empty line"), or kForeign when it names another database.
  CompanionStatus load(std::string text, const DatabaseDigest& digest, std::string& why);

  // The record of that kind, module and name (names as they are, not
  // escaped), the first when several have them; nullptr when none has.
  const CompanionRecord* find(CompanionRecord::Kind kind, std::string_view module,
                              std::string_view name) const;
  // Every record of that kind and name, of any module, in file order.
  std::vector<const CompanionRecord*> named(CompanionRecord::Kind kind,
                                            std::string_view name) const;
  const std::vector<CompanionRecord>& records() const { return records_; }

  // The fields of `record`, their values read back.
  CompanionFields fields(const CompanionRecord& record) const;

 private:
  void index_names() const;

  std::string text_;
  std::vector<CompanionRecord> records_;
  // Records by kind and name, through a table built at the first lookup:
  // slot -> first record of a chain, next_[r] -> the next of that name.
  mutable std::vector<int> slots_;
  mutable std::vector<int> next_;
};

// A header word read back: `word` without its escapes.
std::string companion_word(std::string_view word);

// The companion beside a database, read the first time a command asks for
// it. A missing file is no companion; one that cannot be read, that is
// broken or that names another database is left aside with a warning
// (given to `warn` once, without the program's name).
class CompanionSource {
 public:
  CompanionSource(std::string path, const Database& db,
                  std::function<void(const std::string&)> warn);
  // The companion, or nullptr when there is none to read.
  const Companion* get();
  const std::string& path() const { return path_; }
  // Says once, through `warn`, that the companion holds what the database
  // does not: for a description made without it.
  void note_absent();

 private:
  std::string path_;
  const Database& db_;
  std::function<void(const std::string&)> warn_;
  bool tried_ = false;
  bool usable_ = false;
  bool noted_ = false;
  Companion companion_;
};

}  // namespace telvane::show
