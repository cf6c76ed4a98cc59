// The database reader: every field of a record as read, the value form, and
// how a fault is shown.
#include "show/database_reader.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace telvane::show {
namespace {

TEST(ReadDatabase, KeepsEveryFieldOfEveryRecord) {
  testing::ScratchDir dir;
  // Any white space between tokens is taken, as the C library's reads do.
  std::string path = dir.write("db",
                               "VORN V4.3/E notice of any words\n"
                               "2 1 3\t1 / 0 0 0 5 3 internet\n"
                               "4294 x-y 7 8 1 65 4 / 1 2 x-y a(1) 1)b(-2) (3) ");
  Database db;
  ReadResult result = read_database(path, db);
  ASSERT_EQ(ReadStatus::kOk, result.status) << result.text;
  ASSERT_EQ(2u, db.objects.size());
  const ObjectRecord& o = db.objects[1];
  EXPECT_EQ(4294, o.number);
  EXPECT_EQ("x-y", o.name);
  EXPECT_EQ(7, o.parent_uid);
  EXPECT_EQ(8, o.uid);
  EXPECT_EQ(1, o.flags);
  EXPECT_EQ(65, o.type);
  EXPECT_EQ(4, o.access);
  EXPECT_EQ("/", o.parent);
  ASSERT_EQ(1u, db.indexes.size());
  EXPECT_EQ(1, db.indexes[0].first);
  EXPECT_EQ(2, db.indexes[0].count);
  EXPECT_EQ("x-y", db.indexes[0].name);
  EXPECT_EQ((std::vector<std::string_view>{"a(1)", "1)b(-2)", "(3)"}), db.values);
}

TEST(ReadDatabase, AnUnsoundFileLeavesNothingBehind) {
  testing::ScratchDir dir;
  std::string path = dir.write("db", "VORN V4.3/E\n1 0 1 1 / 0 0 0 5 3 internet bad ");
  Database db;
  ReadResult result = read_database(path, db);
  EXPECT_EQ(ReadStatus::kUnsound, result.status);
  EXPECT_EQ("value 1: expected name(number), found 'bad'", result.text);
  EXPECT_TRUE(db.objects.empty());
}

TEST(SplitValue, TakesTheLastParenthesisAsTheNumber) {
  struct Case {
    const char* value;
    bool ok;
    const char* name;
    const char* number;
  } cases[] = {
      {"up(1)", true, "up", "1"},
      {"a(-1)", true, "a", "-1"},
      {"1)b(2)", true, "1)b", "2"},
      {"(1)", true, "", "1"},
      {"x(123456789012345678901)", true, "x", "123456789012345678901"},
      {"a()", false, "", ""},
      {"a(-)", false, "", ""},
      {"a(1", false, "", ""},
      {"a(1)b", false, "", ""},
      {"a(1x)", false, "", ""},
      {"a1)", false, "", ""},
      {")", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string_view name, number;
    EXPECT_EQ(c.ok, split_value(c.value, name, number)) << c.value;
    if (!c.ok) continue;
    EXPECT_EQ(c.name, name) << c.value;
    EXPECT_EQ(c.number, number) << c.value;
  }
}

}  // namespace
}  // namespace telvane::show
