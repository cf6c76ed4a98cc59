// The names of the type and access codes.
#include "base/database_format.h"

#include <gtest/gtest.h>

#include <utility>

namespace telvane {
namespace {

TEST(TypeCodeName, SpellsEveryCodeAndNoneForOthers) {
  const std::pair<int, const char*> names[] = {
      {0x00, "UNKNOWN"},  {0x02, "INTEGER"}, {0x03, "DISP_STR"}, {0x04, "STRING"},
      {0x05, "BRANCH"},   {0x06, "OBJECT"},  {0x30, "SEQUENCE"}, {0x41, "COUNTER"},
      {0x42, "GAUGEVAL"}, {0x43, "TIMEVAL"}, {0x60, "IP_ADDR"},  {0x90, "PHYS_ADDR"}};
  for (const auto& n : names)
    EXPECT_STREQ(type_code_name(n.first), n.second) << n.first;
  for (int other : {0x01, 0x07, 0xFF, -1})
    EXPECT_EQ(type_code_name(other), nullptr) << other;
}

TEST(AccessCodeWord, SpellsEveryCodeAndNoneForOthers) {
  const std::pair<int, const char*> words[] = {
      {1, "read-only"}, {2, "read-write"}, {3, "not-accessible"}, {4, "write-only"}};
  for (const auto& w : words)
    EXPECT_STREQ(access_code_word(w.first), w.second) << w.first;
  for (int other : {0, 5, -1})
    EXPECT_EQ(access_code_word(other), nullptr) << other;
}

}  // namespace
}  // namespace telvane
