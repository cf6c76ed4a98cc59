// Octet-string display hints both ways, on the hints of the standard
// textual conventions, and the hints that are none.
#include "show/display_hint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::show {
namespace {

TEST(DisplayHint, WritesAndReadsBackTheStandardHints) {
  struct Case {
    const char* hint;
    std::string octets;
    const char* text;
  } cases[] = {
      {"1d.1d.1d.1d", std::string("\xc0\xa8\x00\x01", 4), "192.168.0.1"},
      {"2x:2x:2x:2x:2x:2x:2x:2x", std::string("\xfe\x80\0\0\0\0\0\0\0\0\0\0\0\0\0\x01", 16),
       "fe80:0:0:0:0:0:0:1"},
      {"1d.1d.1d.1d%4d", std::string("\x0a\x00\x00\x01\x00\x00\x00\x05", 8), "10.0.0.1%5"},
      {"1x:", std::string("\x00\x01\x02\xab\xcd\xef", 6), "0:1:2:ab:cd:ef"},
      {"255a", "public", "public"},
      {"255a", "", ""},
      // The last part applies again until the octets are used up.
      {"1d.", "\x01\x02\x03\x04\x05", "1.2.3.4.5"},
      // A repeat count, then the values and the terminator.
      {"*1d./1d", std::string("\x02\x0a\x0b\x07", 4), "10.11/7"},
      {"1o", "\x08", "10"},
      {"4d", std::string("\x00\x00\x01\x00", 4), "256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    std::vector<HintPart> parts;
    ASSERT_TRUE(read_octet_hint(c.hint, parts));
    std::string text, back;
    ASSERT_TRUE(write_by_hint(parts, c.octets, text));
    EXPECT_EQ(c.text, text);
    ASSERT_TRUE(read_by_hint(parts, text, back));
    EXPECT_EQ(c.octets, back);
  }
}

TEST(DisplayHint, RefusesWhatIsNoOctetHintOrNotOfItsForm) {
  std::vector<HintPart> parts;
  for (const char* hint : {"", "d-2", "x", "1q", "0a", "*", "1d.*"})
    EXPECT_FALSE(read_octet_hint(hint, parts)) << hint;
  ASSERT_TRUE(read_octet_hint("1d.1d.1d.1d", parts));
  std::string octets;
  for (const char* text : {"1.2.x.4", "256.1.1.1", "1..2", "1.2,3"})
    EXPECT_FALSE(read_by_hint(parts, text, octets)) << text;
  // A number of more octets than a number holds here is written by no hint.
  ASSERT_TRUE(read_octet_hint("9d", parts));
  std::string text;
  EXPECT_FALSE(write_by_hint(parts, "123456789", text));
}

}  // namespace
}  // namespace telvane::show
