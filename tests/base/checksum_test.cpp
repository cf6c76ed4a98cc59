#include "base/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane {
namespace {

// Reference values of 64-bit FNV-1a.
TEST(Checksum, MatchesTheReferenceValues) {
  EXPECT_EQ(checksum_hex(""), "cbf29ce484222325");
  EXPECT_EQ(checksum_hex("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(checksum_hex("foobar"), "85944171f73967e8");
}

TEST(Checksum, PiecesGiveTheSameValueAsTheWhole) {
  Checksum sum;
  sum.add("foo");
  sum.add("bar");
  EXPECT_EQ(sum.hex(), checksum_hex("foobar"));
}

TEST(Checksum, EveryOneByteChangeChangesTheValue) {
  const std::string text = "IF-MIB 1234 if-mib.txt\nend\n";
  const std::string whole = checksum_hex(text);
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int delta : {1, 0x20, 0x80}) {
      std::string changed = text;
      changed[i] = static_cast<char>(changed[i] ^ delta);
      EXPECT_NE(checksum_hex(changed), whole) << "byte " << i;
    }
}

}  // namespace
}  // namespace telvane
