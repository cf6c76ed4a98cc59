// The shell-style patterns of `find`: each kind of element, case, the
// edges of sets, and a pattern whose stars would take exponential time in
// a plain recursive match.
#include "show/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane::show {
namespace {

TEST(MatchesPattern, ShellElementsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"ifIndex", "ifindex", true},
      {"IFINDEX", "ifIndex", true},
      {"ifIndex", "ifIndexes", false},
      {"if*", "if", true},
      {"if*", "ifOperStatus", true},
      {"*Status", "ifOperStatus", true},
      {"*status", "ifOperState", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"if?ndex", "ifIndex", true},
      {"if?ndex", "ifndex", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*a*", "bab", true},
      {"[abc]x", "Bx", true},
      {"[abc]x", "dx", false},
      {"[a-f]1", "E1", true},
      {"[A-F]1", "e1", true},
      {"[a-f]1", "g1", false},
      {"[!a-f]1", "g1", true},
      {"[^a-f]1", "a1", false},
      {"[]x]", "]", true},
      {"[]x]", "X", true},
      {"[a-]", "-", true},
      {"[ab", "[ab", true},
      {"[ab", "a", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a\\", "a\\", true},
      {"mib-?", "mib-2", true},
      {"*::*", "a::b", true},
      {"ab*ba", "aba", false},
      {"ab*ba", "abba", true},
      {"*aba*ba", "ababa", true},
      {"*TEMP*", "ifTemperature", true},
      {"a**b", "ab", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, matches_pattern(c.pattern, c.name)) << c.pattern << " on " << c.name;
    EXPECT_EQ(c.match, NamePattern(c.pattern).matches(c.name)) << c.pattern << " on " << c.name;
  }
}

// The search for the pieces between stars against the general match, on
// every pair of a set of patterns and names where pieces overlap, repeat,
// or reach over each other at the ends.
TEST(NamePattern, StarsAndPlainCharactersMatchAsTheGeneralMatch) {
  const char* patterns[] = {"",      "*",    "a",    "A*",    "*a",   "*a*",     "a*a",
                            "*aa*",  "aa*a", "a*aa", "*a*b",  "b*a*", "*ab*ab*", "ab*b*ab",
                            "**b**", "ab",   "*ba*", "a*b*a", "*aab*"};
  const char* names[] = {"",    "a",    "b",    "ab",   "ba",   "aa",     "aab",
                         "aba", "abab", "abba", "baab", "aaab", "ababab", "bAaB"};
  for (const char* pattern : patterns) {
    NamePattern compiled(pattern);
    for (const char* name : names)
      EXPECT_EQ(matches_pattern(pattern, name), compiled.matches(name))
          << pattern << " on " << name;
  }
}

TEST(MatchesPattern, ManyStarsOnALongName) {
  std::string name(4000, 'a');
  EXPECT_FALSE(matches_pattern("*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(matches_pattern("*a*a*a*a*a*a*a*a*a*a", name));
}

}  // namespace
}  // namespace telvane::show
