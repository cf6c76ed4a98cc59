// The form of a companion file (base/companion_format.h), checked in one
// pass a region of whole lines at a time, so that a file is checked as it
// is read: the tag, the database line with its digest, record headers,
// field lines, escapes, the values whose form the format fixes, and the
// end line with the number of records. The pass finds where each record
// lies; a record read again later is checked against what the pass found.
// A pass may look at the record headers alone, and leave the fields of a
// record until it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "show/database_reader.h"

namespace telvane::show {

// A record as the file holds it: the words of its header line (escaped as
// there) and where its lines lie.
struct CompanionRecord {
  enum class Kind : char { kModule, kObject, kType };
  Kind kind = Kind::kObject;
  std::string_view module;  // for a module record, its own name
  std::string_view name;
  long line = 0;      // of the header line, counted from 1
  size_t offset = 0;  // of the header line in the file
  size_t size = 0;    // of the header line and the field lines
};

enum class CompanionStatus { kSound, kBroken, kForeign };

class CompanionCheck {
 public:
  // How much of each region the pass looks at: every byte of it, or only
  // the lines that begin a record or end the file (and the first line
  // after the database line, which must be one), leaving the fields of a
  // record to check_record when the record is read.
  enum class Depth { kWhole, kHeaders };
  CompanionCheck(const DatabaseDigest& digest, Depth depth) : digest_(digest), depth_(depth) {}
  // Room for the records of a file of `size` bytes, as far as most files
  // hold records: the pass then moves none.
  void reserve(size_t size);

  // Checks the lines of `region`, the bytes of the file from byte `at` on.
  // Every line of a region ends in a line feed, but the last line of the
  // file. False once the file is found broken or foreign.
  bool region(std::string_view region, size_t at);
  // After the last region: kSound when the end line closed the file; else
  // why() says what is wrong, as "line 7: an empty line" for a broken
  // file.
  CompanionStatus finish();
  CompanionStatus status() const { return status_; }
  const std::string& why() const { return why_; }

  // The records found, their header words in `words`; set once finish()
  // found the file sound, and valid while `words` is not changed.
  void take_records(std::vector<CompanionRecord>& records, std::string& words);

  // What is wrong with `bytes`, the lines of `record` read again where the
  // pass found it: "" when they are sound, the line and the fault of a
  // field line as the whole check gives them, or kChanged when they are
  // no longer the record (the file was changed meanwhile).
  static std::string check_record(const CompanionRecord& record, std::string_view bytes);
  static constexpr const char* kChanged = "changed while it was read";

 private:
  bool fail(long line, const std::string& problem);
  bool fail_byte(unsigned char c);
  bool fail_escape(std::string_view from);
  bool head_line(std::string_view line, bool has_feed);
  bool body_line(std::string_view line, size_t at, bool has_feed);
  bool check_field(std::string_view line);
  bool line_ends(const char* start, const char* feed, size_t at);
  bool bytes(const char*& p, const char* stop, const char* end, const char*& start,
             const char* base, size_t at);
  bool whole_region(const char* base, const char* start, const char* end, size_t at);
  bool headers_region(const char* base, const char* start, const char* end, size_t at);
  void close_record(size_t at);

  const DatabaseDigest& digest_;
  Depth depth_;
  CompanionStatus status_ = CompanionStatus::kSound;
  std::string why_;
  long lines_ = 0;  // lines checked
  bool ended_ = false;
  std::vector<CompanionRecord> records_;
  // Each record's header words as it was found, until take_records makes
  // them views: where they start in words_, and the module's size.
  struct Words {
    size_t at, module_size, name_size;
  };
  std::vector<Words> words_at_;
  std::string words_;
};

}  // namespace telvane::show
