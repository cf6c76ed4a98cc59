// The places of the sorted object lines: which lines stand at one place of
// the tree, which at two, and which have a chain that reaches no place.
#include "tree/line_places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace telvane {
namespace {

using testing::ScratchDir;

// The eight root lines, as the object pass writes them.
const char* const kRootLines =
    "/            5  3   internet 1  0 0\n"
    "directory    5  3   /        1  0 0\n"
    "mgmt         5  3   /        2  0 0\n"
    "experimental 5  3   /        3  0 0\n"
    "private      5  3   /        4  0 0\n"
    "enterprises  5  3   private  1  0 0\n"
    "nmenv        5  3   /        98 0 0\n"
    "nmAgentTable 48 3   /        99 0 0\n";

// The places of the root lines and then of `lines` as one letter each, in
// file order: lines with one letter stand at one place, '-' marks a chain
// that reaches none. The root lines take A to H (F is enterprises), and
// only the letters of `lines` are shown.
std::string places_of(const std::string& lines) {
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre", kRootLines + lines);
  std::vector<int> places = tree::resolve_line_places(tre);
  std::map<int, char> letters;
  std::string shown;
  for (size_t i = 0; i < places.size(); ++i) {
    char letter = '-';
    if (places[i] != tree::kNoPlace)
      letter =
          letters.try_emplace(places[i], static_cast<char>('A' + letters.size())).first->second;
    if (i >= 8) shown += letter;
  }
  return shown;
}

struct PlacesCase {
  const char* what;
  const char* lines;  // fields: name type access parent number uid parent_uid
  const char* places;
};

const PlacesCase kPlacesCases[] = {
    {"two modules' enterprises stand where the root line does",
     "enterprises 5 3 private 1 1 1\n"
     "enterprises 5 3 private 1 3 3\n",
     "FF"},
    {"two vendors' switch below their own roots",
     "vendA 5 3 enterprises 4881 1 0\n"
     "products 5 3 vendA 1 1 1\n"
     "switch 5 3 products 1 1 1\n"
     "vendB 5 3 enterprises 27514 3 0\n"
     "products 5 3 vendB 1 3 3\n"
     "switch 5 3 products 1 3 3\n",
     "IJKLMN"},
    {"one node that two modules define, and what hangs below each",
     "acme 5 3 enterprises 9 1 0\n"
     "acmeBox 5 3 acme 1 1 1\n"
     "acme 5 3 enterprises 9 2 0\n"
     "acmeBox 5 3 acme 1 2 2\n",
     "IJIJ"},
    {"a parent without a line of its module is its name's only line",
     "a 5 3 private 7 4 4\n"
     "b 5 3 a 1 5 5\n"
     "c 5 3 private 7 0 0\n",
     "IJI"},
    {"fixed names without a line: mib-2 is mgmt.1, iso the top of the tree",
     "x 5 3 mib-2 7 1 2\n"
     "m 5 3 mgmt 1 3 3\n"
     "x 5 3 m 7 3 3\n"
     "std 5 3 iso 0 4 4\n",
     "IJIK"},
    {"a parent name that no line and no fixed arc holds",
     "a 5 3 vendorRoot 1 1 1\n"
     "b 5 3 a 2 1 1\n",
     "--"},
    {"a loop, and a line that hangs from it",
     "a 5 3 b 1 1 1\n"
     "b 5 3 a 1 1 1\n"
     "c 5 3 a 2 1 1\n"
     "d 5 3 d 1 1 1\n",
     "----"},
    {"a name and module written twice at two places: its children reach none",
     "p 5 3 enterprises 1 1 0\n"
     "p 5 3 enterprises 2 1 0\n"
     "q 5 3 p 1 1 1\n",
     "IJ-"},
    {"a name and module written twice at one place",
     "p 5 3 enterprises 1 1 0\n"
     "p 2 1 enterprises 1 1 0\n"
     "q 5 3 p 1 1 1\n",
     "IIJ"},
    {"a parent of another module whose lines stand at two places",
     "s 5 3 enterprises 1 1 0\n"
     "s 5 3 enterprises 2 2 0\n"
     "t 5 3 s 1 3 3\n",
     "IJ-"},
};

TEST(LinePlaces, WhichLinesStandAtOnePlace) {
  for (const PlacesCase& c : kPlacesCases)
    EXPECT_EQ(c.places, places_of(c.lines)) << c.what;
}

TEST(LinePlaces, TheRootStandsForInternetAndBlankLinesAreNoRecords) {
  ScratchDir dir;
  // "/" of module 0 is internet; a line named internet below dod (a
  // compiled SNMPv2-SMI) stands at the same place.
  std::string tre = dir.write("TLVwork.tre",
                              "\n\n"
                              "/ 5 3 internet 1 0 0\n"
                              "internet 5 3 dod 1 1 1\n");
  std::vector<int> places = tree::resolve_line_places(tre);
  ASSERT_EQ(2u, places.size());
  EXPECT_NE(tree::kNoPlace, places[0]);
  EXPECT_EQ(places[0], places[1]);
}

TEST(LinePlaces, ReadingStopsAtAnIncompleteRecord) {
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre", std::string(kRootLines) + "a 5 3 private one 1 1\n");
  EXPECT_EQ(8u, tree::resolve_line_places(tre).size());
  EXPECT_TRUE(tree::resolve_line_places(dir.file("missing")).empty());
}

// A chain of 100,000 lines is followed without a call per link.
TEST(LinePlaces, ALongChainReachesTheRoot) {
  std::string lines = "n0 5 3 enterprises 1 1 0\n";
  constexpr int kLength = 100000;
  for (int i = 1; i < kLength; ++i)
    lines += "n" + std::to_string(i) + " 5 3 n" + std::to_string(i - 1) + " 1 1 1\n";
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre", kRootLines + lines);
  std::vector<int> places = tree::resolve_line_places(tre);
  ASSERT_EQ(static_cast<size_t>(8 + kLength), places.size());
  EXPECT_NE(tree::kNoPlace, places.back());
}

}  // namespace
}  // namespace telvane
