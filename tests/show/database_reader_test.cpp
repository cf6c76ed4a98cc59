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

// Where a token ends (a blank of any kind, the end of the file) and what a
// number may be (digits only, leading zeros allowed, up to the largest int).
TEST(ReadDatabase, TokensAndNumbersAtTheirEdges) {
  struct Case {
    std::string records;  // after the header line
    const char* fault;    // "" when the file is sound
  } cases[] = {
      {"0 0 0", ""},
      {"0\r\n0\t0\r\n", ""},
      {"0 0 1 up(1)", ""},
      {"0 1 3\r\n0000000000001 2147483647 x a(1) b(2) c(3)",
       "index 1: first value 1 and count 2147483647 do not fit the value count 3"},
      {"0 1 0 999999999 1234567890 x",
       "index 1: first value 999999999 and count 1234567890 do not fit the value count 0"},
      {"0 1 0 1 2147483648 x", "index 1: number too large, found '2147483648'"},
      {"1 0 0 1 a 0 0 99999999999 5 3 p", "object 1: number too large, found '99999999999'"},
      {"0 0 12x", "value count: expected a number, found '12x'"},
      {std::string("0 0 1\0 up(1)", 12), "value count: expected a number, found '1\\x00'"},
      {"1 0 0 1 a 0 0 0 5 3", "object 1: unexpected end of file"},
      {"0 0 1 up(1", "value 1: expected name(number), found 'up(1'"},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("db", "VORN V4.3/E\n" + c.records);
    Database db;
    ReadResult result = read_database(path, db);
    EXPECT_EQ(*c.fault == '\0' ? ReadStatus::kOk : ReadStatus::kUnsound, result.status)
        << c.records;
    EXPECT_EQ(c.fault, result.text) << c.records;
  }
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
