// The token history: the twenty newest tokens, and the texts it refuses.
#include "base/token_history.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane {
namespace {

TEST(TokenHistory, KeepsTheTwentyNewestTokens) {
  TokenHistory history;
  EXPECT_EQ(history[0], "");
  EXPECT_STREQ(history.c_str(0), "");
  for (int i = 1; i <= 21; ++i)
    history.push("A" + std::to_string(i));
  EXPECT_EQ(history[0], "A21");
  EXPECT_EQ(history[1], "A20");
  EXPECT_EQ(history[19], "A2");
  EXPECT_STREQ(history.c_str(19), "A2");
}

TEST(TokenHistory, IgnoresEmptyAndOverlongTexts) {
  TokenHistory history;
  history.push("::=");
  history.push("BEGIN");
  history.push("");
  history.push(std::string(260, 'x'));
  EXPECT_EQ(history[0], "BEGIN");
  EXPECT_EQ(history[1], "::=");
  history.push(std::string(259, 'y'));
  EXPECT_EQ(history[0], std::string(259, 'y'));
  EXPECT_STREQ(history.c_str(0), std::string(259, 'y').c_str());
}

// A lent token is read where it lies until keep_lent copies it; from then
// on its owner may change the text. c_str copies the one token it is asked
// for.
TEST(TokenHistory, LentTokensAreCopiedWhenKept) {
  TokenHistory history;
  std::string buffer = "alpha beta";
  history.push("::=");
  history.lend(std::string_view(buffer.data(), 5));
  history.lend(std::string_view(buffer.data() + 6, 4));
  EXPECT_EQ(history[0], "beta");
  EXPECT_EQ(history[1], "alpha");
  EXPECT_STREQ(history.c_str(1), "alpha");
  buffer[6] = 'z';
  EXPECT_EQ(history[0], "zeta");
  history.keep_lent();
  buffer.assign(buffer.size(), '#');
  EXPECT_EQ(history[0], "zeta");
  EXPECT_EQ(history[1], "alpha");
  EXPECT_EQ(history[2], "::=");
  history.lend("");
  history.lend(std::string_view(buffer.data(), 0));
  EXPECT_EQ(history[0], "zeta");
}

}  // namespace
}  // namespace telvane
