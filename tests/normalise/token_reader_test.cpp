// The token reader.
#include "normalise/token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reader.h"
#include "base/run_context.h"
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
  normalise::Token token;
  for (;;) {
    int result = normalise::read_token(in, token);
    out.emplace_back(result, token.text());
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
  normalise::Token token;
  ASSERT_EQ(normalise::read_token(in, token), 0);
  EXPECT_EQ(in.line(), 2);
  EXPECT_EQ(in.get(), '\n');
}

// A token left in the reader's buffer lasts until the next read; one that
// is kept survives the reads after it, across the end of the buffer too.
TEST(ReadToken, AKeptTokenSurvivesLaterReads) {
  testing::ScratchDir dir;
  Reader in;
  std::string head = "first" + std::string(Reader::kBufferSize - 15, ' ');
  // The text after the tokens fills the buffer again, over "parent".
  std::string tail(Reader::kBufferSize, 'x');
  ASSERT_TRUE(in.open(dir.write("t", head + "parent 12345678 }\n" + tail)));
  normalise::Token parent;
  normalise::Token other;
  ASSERT_EQ(normalise::read_token(in, other), 0);
  EXPECT_EQ(other.text(), "first");
  ASSERT_EQ(normalise::read_token(in, parent), 0);
  parent.keep();
  ASSERT_EQ(normalise::read_token(in, other), 0);
  EXPECT_EQ(other.text(), "12345678");
  ASSERT_EQ(normalise::read_token(in, other), 0);
  EXPECT_EQ(other.text(), "}");
  EXPECT_EQ(parent.text(), "parent");
}

// Tokens entered into the history without a copy keep their texts when the
// reader's buffer is filled again with other text, and when the reader is
// closed.
TEST(ReadToken, LentTokensSurviveTheRefillAndTheClose) {
  testing::ScratchDir dir;
  RunContext run;
  std::string text;
  for (int i = 0; text.size() < 2 * Reader::kBufferSize + 100; ++i)
    text += "t" + std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  std::string path = dir.write("t", text + "last\n");
  std::vector<std::string> all;
  {
    Reader in;
    ASSERT_TRUE(in.open(path));
    normalise::Token token;
    while (normalise::read_token(in, token) == 0) {
      all.emplace_back(token.text());
      normalise::push_token(run, in, token);
      for (int i = 0; i < TokenHistory::kSlots && i < static_cast<int>(all.size()); ++i)
        ASSERT_EQ(run.history[i], all[all.size() - 1 - i]);
    }
  }
  ASSERT_GE(all.size(), 20u);
  for (int i = 0; i < TokenHistory::kSlots; ++i)
    EXPECT_EQ(run.history[i], all[all.size() - 1 - i]);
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
