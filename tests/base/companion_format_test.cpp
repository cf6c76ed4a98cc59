/*
 * Checks how a companion file is named after its database, and how its text is escaped to
 * printable ASCII, read back, and refused when malformed.
 */
#include "base/companion_format.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane {
namespace {

TEST(CompanionFormat, NameBesideTheDatabase) {
  struct Case {
    const char* database;
    const char* companion;
  };
  // Only one final lower-case .mdb with something before it is replaced; other names get .mdf
  // appended, so .mdb becomes .mdb.mdf.
  const Case cases[] = {
      {"vorn.mdb", "vorn.mdf"},     {"dir/x.mdb", "dir/x.mdf"}, {"my.db", "my.db.mdf"},
      {"plain", "plain.mdf"},       {".mdb", ".mdb.mdf"},       {"a.mdb.mdb", "a.mdb.mdf"},
      {"vorn.MDB", "vorn.MDB.mdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(companion_name_for(c.database), c.companion) << c.database;
}

TEST(CompanionFormat, EveryByteReadsBackWhole) {
  std::string all;
  for (int c = 0; c < 256; ++c)
    all += static_cast<char>(c);
  for (bool in_header : {false, true}) {
    std::string escaped;
    escape_companion_text(escaped, all, in_header);
    for (char c : escaped) {
      EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << static_cast<int>(c);
      if (in_header) {
        EXPECT_NE(c, ' ');
      }
    }
    std::string back;
    ASSERT_TRUE(unescape_companion_text(escaped, back));
    EXPECT_EQ(back, all);
  }
}

TEST(CompanionFormat, EscapesAsDocumented) {
  std::string out;
  // Backslash and newline have short escapes, the other unprintable bytes take two lower-case hex
  // digits.
  escape_companion_text(out, "a\\b\nc\x1b\xff d");
  EXPECT_EQ(out, "a\\\\b\\nc\\x1b\\xff d");
  out.clear();
  escape_companion_text(out, "a b", true);
  EXPECT_EQ(out, "a\\x20b");
}

TEST(CompanionFormat, RefusesWhatIsNeverWritten) {
  // In order: a lone backslash, an unknown escape, a missing hex digit, a non-hex digit,
  // upper-case hex, a raw tab, a raw non-ASCII byte.
  const char* broken[] = {"\\", "a\\q", "\\x4", "\\x4G", "\\xAB", "tab\there", "\x80"};
  std::string out;
  for (const char* text : broken)
    EXPECT_FALSE(unescape_companion_text(text, out)) << text;
}

}  // namespace
}  // namespace telvane
