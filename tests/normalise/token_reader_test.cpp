// The token reader.
#include "normalise/token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reader.h"
#include "base/writer.h"
#include "support/test_support.h"

namespace telvane {
namespace {

// Every read_token result for `text`, as (result, token) pairs up to -1.
std::vector<std::pair<int, std::string>> tokens_of(const std::string& text) {
  testing::ScratchDir dir;
  Reader in;
  EXPECT_TRUE(in.open(dir.write("t", text)));
  std::vector<std::pair<int, std::string>> out;
  char buffer[kTokenMax];
  for (;;) {
    int result = normalise::read_token(in, buffer);
    out.emplace_back(result, buffer);
    if (result == -1) return out;
  }
}

using Tokens = std::vector<std::pair<int, std::string>>;

TEST(ReadToken, SkipsWhiteSpaceAndNulAndConsumesTheEndingByte) {
  EXPECT_EQ(tokens_of(" \n  abc def"), (Tokens{{0, "abc"}, {-1, "def"}}));
  EXPECT_EQ(tokens_of(" \n  abc def\n"), (Tokens{{0, "abc"}, {0, "def"}, {-1, ""}}));
  EXPECT_EQ(tokens_of(std::string("\0\0x\t\r\v\fy ", 10)), (Tokens{{0, "x"}, {0, "y"}, {-1, ""}}));
  EXPECT_EQ(tokens_of("   \n\t"), (Tokens{{-1, ""}}));
  EXPECT_EQ(tokens_of(""), (Tokens{{-1, ""}}));
}

TEST(ReadToken, LeavesTheStreamJustBehindTheEndingByte) {
  testing::ScratchDir dir;
  Reader in;
  ASSERT_TRUE(in.open(dir.write("t", "ab\n\ncd")));
  char buffer[kTokenMax];
  ASSERT_EQ(normalise::read_token(in, buffer), 0);
  EXPECT_EQ(in.line(), 2);
  EXPECT_EQ(in.get(), '\n');
}

TEST(ReadToken, LongTokenKeepsItsLast257Characters) {
  std::string long_token;
  for (int i = 0; i < 300; ++i)
    long_token += static_cast<char>('a' + i % 26);
  Tokens t = tokens_of(long_token + " x\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].second, long_token.substr(300 - normalise::kTokenKeep));
  EXPECT_EQ(t[1].second, "x");
  EXPECT_EQ(tokens_of(std::string(257, 'q') + "\n")[0].second, std::string(257, 'q'));
}

}  // namespace
}  // namespace telvane
