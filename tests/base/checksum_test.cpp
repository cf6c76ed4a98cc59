/*
 * Compares checksums with reference constants, then with each other: a text added in pieces must
 * match the whole, and a text with one byte altered must not.
 */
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
  // Pieces of every length around the eight bytes that a round takes.
  const std::string text = "telvane module index 2\nfolder 1 2 3 4 5 6 7\nfiles 0\nend\n";
  // The cuts at 0 and at text.size() leave one piece empty, so adding nothing must not disturb the
  // sum.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Checksum pieces;
    pieces.add(text.substr(0, cut));
    pieces.add(text.substr(cut));
    EXPECT_EQ(pieces.hex(), checksum_hex(text)) << cut;
  }
  EXPECT_EQ(checksum_hex("12345678"), "173932c41a90a42d");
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
