// The places of the sorted object lines: which lines stand at one place of
// the tree, which at two, and which have a chain that reaches no place.
#include "tree/line_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace telvane {
namespace {

using testing::kRootLines;
using testing::ScratchDir;

// The places of `lines` (read after the root lines) as one character each,
// in the order given: lines with one letter stand at one place, '-' marks
// a chain that reaches none, and '.' a line whose name no other line has,
// which is not placed. With `sorted` the file holds the lines in byte
// order, as the sorter writes them, and the names are found another way.
std::string places_of(const std::string& lines, bool sorted) {
  std::vector<std::string> given;
  std::istringstream in(kRootLines + lines);
  for (std::string line; std::getline(in, line);)
    given.push_back(line);
  std::vector<std::string> file = given;
  if (sorted) std::sort(file.begin(), file.end());
  std::string text;
  for (const std::string& line : file)
    text += line + "\n";
  ScratchDir dir;
  std::vector<int> places = tree::resolve_line_places(dir.write("TLVwork.tre", text));
  if (places.size() != file.size()) return "records: " + std::to_string(places.size());

  std::map<std::string, int> count;
  for (const std::string& line : given)
    ++count[line.substr(0, line.find(' '))];
  std::map<int, char> letters;
  std::string shown;
  for (size_t i = 0; i < given.size(); ++i) {
    int place = places[std::find(file.begin(), file.end(), given[i]) - file.begin()];
    char letter = count[given[i].substr(0, given[i].find(' '))] < 2 ? '.' : '-';
    if (place != tree::kNoPlace)
      letter = letters.try_emplace(place, static_cast<char>('A' + letters.size())).first->second;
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
    {"two modules' enterprises stand where the root line does (the first A)",
     "enterprises 5 3 private 1 1 1\n"
     "enterprises 5 3 private 1 3 3\n",
     "AA"},
    {"two vendors' products and switch below their own roots",
     "vendA 5 3 enterprises 4881 1 0\n"
     "products 5 3 vendA 1 1 1\n"
     "switch 5 3 products 1 1 1\n"
     "vendB 5 3 enterprises 27514 3 0\n"
     "products 5 3 vendB 1 3 3\n"
     "switch 5 3 products 1 3 3\n",
     ".AB.CD"},
    {"one node that two modules define, and what hangs below each",
     "acme 5 3 enterprises 9 1 0\n"
     "acmeBox 5 3 acme 1 1 1\n"
     "acme 5 3 enterprises 9 2 0\n"
     "acmeBox 5 3 acme 1 2 2\n",
     "ABAB"},
    {"a parent without a line of its module is the lines of its name",
     "a 5 3 private 7 4 4\n"
     "a 5 3 private 7 0 0\n"
     "b 5 3 a 1 5 5\n"
     "b 5 3 a 1 4 4\n",
     "AABB"},
    {"fixed names without a line: mib-2 is mgmt.1; iso is a root",
     "x 5 3 mib-2 7 1 2\n"
     "m 5 3 mgmt 1 3 3\n"
     "x 5 3 m 7 3 3\n"
     "std 5 3 iso 0 4 4\n"
     "std 5 3 iso 0 5 5\n",
     "A.ABB"},
    {"a parent name that no line and no fixed arc holds",
     "a 5 3 vendorRoot 1 1 1\n"
     "a 5 3 vendorRoot 1 2 2\n"
     "b 5 3 a 2 1 1\n"
     "b 5 3 a 2 2 2\n",
     "----"},
    {"loops, and lines that hang from one",
     "a 5 3 b 1 1 1\n"
     "b 5 3 a 1 1 1\n"
     "c 5 3 a 2 1 1\n"
     "a 5 3 b 1 3 3\n"
     "b 5 3 a 1 3 3\n"
     "c 5 3 a 2 3 3\n"
     "d 5 3 d 1 1 1\n"
     "d 5 3 d 1 2 2\n",
     "--------"},
    {"a name and module written twice at two places: its children reach none",
     "p 5 3 enterprises 1 1 0\n"
     "p 5 3 enterprises 2 1 0\n"
     "q 5 3 p 1 1 1\n"
     "q 5 3 p 1 2 2\n",
     "AB--"},
    {"a name and module written twice at one place",
     "p 5 3 enterprises 1 1 0\n"
     "p 2 1 enterprises 1 1 0\n"
     "q 5 3 p 1 1 1\n"
     "q 5 3 p 1 3 3\n",
     "AABB"},
    {"the lines of a name at two places: the module's own line, else none",
     "s 5 3 enterprises 1 1 0\n"
     "s 5 3 enterprises 2 2 0\n"
     "t 5 3 s 1 3 3\n"
     "t 5 3 s 1 1 1\n",
     "AB-C"},
};

TEST(LinePlaces, WhichLinesStandAtOnePlace) {
  for (const PlacesCase& c : kPlacesCases) {
    EXPECT_EQ(c.places, places_of(c.lines, false)) << c.what;
    EXPECT_EQ(c.places, places_of(c.lines, true)) << c.what << " (sorted)";
  }
}

// "/" of module 0 is internet, and so is a line named internet below dod
// (a compiled SNMPv2-SMI) and internet without a line of its own.
TEST(LinePlaces, TheRootStandsForInternetAndBlankLinesAreNoRecords) {
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre",
                              "\n\n"
                              "/ 5 3 internet 1 0 0\n"
                              "internet 5 3 dod 1 3 3\n"
                              "x 5 3 / 7 1 1\n"
                              "x 5 3 internet 7 2 2\n"
                              "x 5 3 internet 7 3 3\n");
  std::vector<int> places = tree::resolve_line_places(tre);
  ASSERT_EQ(5u, places.size());
  EXPECT_NE(tree::kNoPlace, places[2]);
  EXPECT_EQ(places[2], places[3]);
  EXPECT_EQ(places[2], places[4]);
}

// The records are read as the reduction reads them: white space of any
// kind between the fields, signs, numbers beyond an int clamped. Reading
// stops at an incomplete record, where the reduction ends the run.
TEST(LinePlaces, RecordsAreReadAsTheReductionReadsThem) {
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre", std::string(kRootLines) +
                                                 "a +5 3 private\n99999999999 1 1\n"
                                                 "a 5 3 private 99999999999 2 2 a 5 3\n"
                                                 "private 1 3 3 b 5 3 private one 1 1\n");
  std::vector<int> places = tree::resolve_line_places(tre);
  ASSERT_EQ(11u, places.size());
  EXPECT_NE(tree::kNoPlace, places[8]);
  EXPECT_EQ(places[8], places[9]);
  EXPECT_NE(places[8], places[10]);
  EXPECT_TRUE(tree::resolve_line_places(dir.file("missing")).empty());
}

// A chain of 100,000 lines is followed without a call per link.
TEST(LinePlaces, ALongChainReachesTheRoot) {
  std::string lines = "n0 5 3 enterprises 1 1 0\n";
  constexpr int kLength = 100000;
  for (int i = 1; i < kLength; ++i)
    lines += "n" + std::to_string(i) + " 5 3 n" + std::to_string(i - 1) + " 1 1 1\n";
  std::string last = "n" + std::to_string(kLength - 1);
  lines += last + " 5 3 n" + std::to_string(kLength - 2) + " 1 2 1\n";
  ScratchDir dir;
  std::string tre = dir.write("TLVwork.tre", kRootLines + lines);
  std::vector<int> places = tree::resolve_line_places(tre);
  ASSERT_EQ(static_cast<size_t>(8 + kLength + 1), places.size());
  EXPECT_NE(tree::kNoPlace, places.back());
  EXPECT_EQ(places[places.size() - 2], places.back());
}

}  // namespace
}  // namespace telvane
