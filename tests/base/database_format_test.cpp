// The codes that the database, the C include, the type listing and
// telvane-show share: what the tables of names do, not what they hold
// (the outputs that spell them are tested where they are written).
#include "base/database_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace telvane {
namespace {

// Whether every character of `text` is one of `allowed` or a letter that
// `is_case` accepts.
bool spelled_with(const std::string& text, bool (*is_case)(char), const char* allowed) {
  if (text.empty()) return false;
  for (char c : text)
    if (!is_case(c) && std::string(allowed).find(c) == std::string::npos) return false;
  return true;
}
bool upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool lower(char c) {
  return c >= 'a' && c <= 'z';
}

// Each code has one name, found for that code and no other, and the C
// include can define it as a macro; a number that is no code has none, so
// the reader writes it as a number.
TEST(TypeCodeName, EachCodeItsOwnNameAndNoneForOtherNumbers) {
  std::set<int> codes;
  std::set<std::string> names;
  for (const TypeCodeName& entry : kTypeCodeNames) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(codes.insert(entry.code).second) << "code twice";
    EXPECT_TRUE(names.insert(entry.name).second) << "name twice";
    EXPECT_STREQ(entry.name, type_code_name(entry.code));
    EXPECT_TRUE(spelled_with(entry.name, upper, "_"));
  }
  for (int number = -1; number <= 256; ++number)
    if (codes.count(number) == 0) {
      EXPECT_EQ(nullptr, type_code_name(number)) << number;
    }
}

// The same for the access codes, whose words are the SMI's own spelling
// (lower case and hyphens) and whose names are macros.
TEST(AccessCodeWord, EachCodeItsOwnWordAndNoneForOtherNumbers) {
  std::set<int> codes;
  std::set<std::string> names, words;
  for (const AccessCodeName& entry : kAccessCodeNames) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(codes.insert(entry.code).second) << "code twice";
    EXPECT_TRUE(names.insert(entry.name).second) << "name twice";
    EXPECT_TRUE(words.insert(entry.word).second) << "word twice";
    EXPECT_STREQ(entry.word, access_code_word(entry.code));
    EXPECT_TRUE(spelled_with(entry.name, upper, "_"));
    EXPECT_TRUE(spelled_with(entry.word, lower, "-"));
  }
  for (int number = -1; number <= 256; ++number)
    if (codes.count(number) == 0) {
      EXPECT_EQ(nullptr, access_code_word(number)) << number;
    }
}

}  // namespace
}  // namespace telvane
