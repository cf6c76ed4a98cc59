// Reads the companion of a database (its form is described in
// base/companion_format.h): one pass through a small buffer finds and
// checks the record headers, and the records that a command asks for are
// read back and checked then. A command that needs a few records costs
// the pass and those records, not the memory of the whole file nor a
// check of every byte; one that needs thousands reads it whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "show/companion_check.h"
#include "show/database_reader.h"

namespace telvane::show {

// A field of a record, its value read back whole.
struct CompanionField {
  std::string key;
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

class Companion {
 public:
  Companion() = default;
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;
  ~Companion();

  // Checks the whole text of a companion (CompanionCheck): kBroken, with
  // the line and the fault in `why` ("line 7: an empty line"), or kForeign
  // when it names another database than `digest`.
  CompanionStatus load(std::string_view text, const DatabaseDigest& digest, std::string& why);
  // The same for the file open on `fd`, which the companion takes over,
  // read through a buffer of its own: the record headers, the digest and
  // the end line are checked, and each record whole when it is read
  // (failure()). A failed read is kBroken, "cannot read the file".
  CompanionStatus read(int fd, const DatabaseDigest& digest, std::string& why);

  // The record of that kind, module and name (names as they are, not
  // escaped), the first when several have them; nullptr when none has.
  const CompanionRecord* find(CompanionRecord::Kind kind, std::string_view module,
                              std::string_view name) const;
  // Every record of that kind and name, of any module, in file order.
  std::vector<const CompanionRecord*> named(CompanionRecord::Kind kind,
                                            std::string_view name) const;
  const std::vector<CompanionRecord>& records() const { return records_; }

  // The fields of `record`, their values read back. None once failure()
  // tells of a fault.
  CompanionFields fields(const CompanionRecord& record) const;
  // Reads the whole file, when read() read only its headers, and checks it
  // whole; false once failure() tells of a fault.
  bool read_all() const;
  // What was found wrong after read() found the file sound: a fault in the
  // fields of a record read later ("line 57: an empty line"), or that the
  // file was changed while it was read. Empty while nothing was.
  const std::string& failure() const { return failure_; }

 private:
  bool record_bytes(const CompanionRecord& record, std::string& room,
                    std::string_view& bytes) const;
  void index_names() const;

  DatabaseDigest digest_;
  int fd_ = -1;
  std::vector<CompanionRecord> records_;
  std::string words_;  // the records' header words
  // The whole file, once it is read whole: at once for load(), after
  // kReadsBeforeWhole records for read().
  mutable std::string text_;
  mutable bool whole_ = false;
  mutable size_t reads_ = 0;
  mutable std::string failure_;
  // Records by kind and name, through a table built after a few lookups:
  // slot -> first record of a chain, next_[r] -> the next of that name.
  mutable size_t lookups_ = 0;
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
  // The same, checked whole first: for the commands that read every
  // record.
  const Companion* get_whole();
  const std::string& path() const { return path_; }
  // Says once, through `warn`, that the companion holds what the database
  // does not: for a description made without it.
  void note_absent();
  // Tells, through `warn`, of a fault found in a record read since the
  // companion was read, and leaves it aside; nothing when none was read.
  void tell_failure();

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
