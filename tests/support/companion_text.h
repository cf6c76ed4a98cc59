// Companion files written by hand for the tests of telvane-show, as
// telvane -full writes them: records and fields escaped by the format's
// own functions, the digest of the database they belong to, and the end
// line with the number of records.
#pragma once

#include <string>
#include <string_view>

#include "base/checksum.h"
#include "base/companion_format.h"

namespace telvane::testing {

class CompanionText {
 public:
  CompanionText& module(std::string_view name) { return header(kRecordModule, "", name); }
  CompanionText& object(std::string_view module, std::string_view name) {
    return header(kRecordObject, module, name);
  }
  CompanionText& type(std::string_view module, std::string_view name) {
    return header(kRecordType, module, name);
  }
  // A field of the record last begun: "KEY VALUE", or "KEY" when empty.
  CompanionText& field(std::string_view key, std::string_view value) {
    records_.append(key.data(), key.size());
    if (!value.empty()) {
      records_ += ' ';
      escape_companion_text(records_, value);
    }
    records_ += '\n';
    return *this;
  }

  // The records alone, as the fuzz entry takes them.
  const std::string& records() const { return records_; }

  // The whole file for a database of these bytes.
  std::string text_for(std::string_view database) const {
    return std::string(kCompanionTag) + "\n" + std::string(kCompanionDatabase) + " " +
           std::to_string(database.size()) + " " + checksum_hex(database) + "\n" + records_ +
           std::string(kCompanionEnd) + " " + std::to_string(count_) + "\n";
  }

 private:
  CompanionText& header(std::string_view kind, std::string_view module, std::string_view name) {
    records_.append(kind.data(), kind.size());
    if (!module.empty()) {
      records_ += ' ';
      escape_companion_text(records_, module, true);
    }
    records_ += ' ';
    escape_companion_text(records_, name, true);
    records_ += '\n';
    ++count_;
    return *this;
  }

  std::string records_;
  size_t count_ = 0;
};

}  // namespace telvane::testing
