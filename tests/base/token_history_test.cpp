// The token history: the twenty newest tokens, and the texts it refuses.
#include "base/token_history.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane {
namespace {

TEST(TokenHistory, KeepsTheTwentyNewestTokens) {
  TokenHistory history;
  EXPECT_STREQ(history[0], "");
  for (int i = 1; i <= 21; ++i)
    history.push(("A" + std::to_string(i)).c_str());
  EXPECT_STREQ(history[0], "A21");
  EXPECT_STREQ(history[1], "A20");
  EXPECT_STREQ(history[19], "A2");
}

TEST(TokenHistory, IgnoresEmptyAndOverlongTexts) {
  TokenHistory history;
  history.push("::=");
  history.push("BEGIN");
  history.push("");
  history.push(std::string(260, 'x').c_str());
  EXPECT_STREQ(history[0], "BEGIN");
  EXPECT_STREQ(history[1], "::=");
  history.push(std::string(259, 'y').c_str());
  EXPECT_EQ(std::string(history[0]), std::string(259, 'y'));
}

}  // namespace
}  // namespace telvane
