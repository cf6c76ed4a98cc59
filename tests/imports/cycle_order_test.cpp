// The order of the files of an import cycle: after the files whose types
// they use, after the other files they import from where that can be
// kept, and in the order first met where nothing else decides.
#include "imports/cycle_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::imports {
namespace {

struct CycleCase {
  const char* what;
  int files;  // 0..files-1, all of them the cycle, ranked by number
  // "AB" : A imports other names from B; "A=B": A imports a type of B.
  std::vector<std::string> imports;
  std::vector<int> order;
  bool broken;
  std::vector<std::vector<int>> type_cycles;
};

CycleOrder order_of(const CycleCase& c) {
  std::vector<std::vector<ImportEdge>> edges(static_cast<std::size_t>(c.files));
  for (const std::string& i : c.imports) {
    bool type = i.size() == 3;
    edges[static_cast<std::size_t>(i[0] - 'A')].push_back(ImportEdge{i.back() - 'A', type});
  }
  std::vector<int> cycle, rank;
  for (int f = 0; f < c.files; ++f) {
    cycle.push_back(f);
    rank.push_back(f);
  }
  return order_cycle(cycle, edges, rank);
}

TEST(CycleOrder, TypesFirstThenWhatCanBeKept) {
  const CycleCase cases[] = {
      {"no types: the order first met", 2, {"AB", "BA"}, {0, 1}, true, {}},
      {"the later file's type comes first", 2, {"A=B", "BA"}, {1, 0}, true, {}},
      {"the earlier file's type", 2, {"AB", "B=A"}, {0, 1}, true, {}},
      {"every import a type: the order first met", 2, {"A=B", "B=A"}, {0, 1}, false, {{0, 1}}},
      // A ring of three needs one import broken, not two: at the type of
      // A's import of B, B comes first, then A, then C, which imports A.
      {"a ring broken at one import", 3, {"A=B", "BC", "CA"}, {1, 0, 2}, true, {}},
      {"a ring without types", 3, {"AB", "BC", "CA"}, {0, 2, 1}, true, {}},
      {"a cycle of types inside a larger cycle",
       3,
       {"A=B", "B=A", "BC", "C=A"},
       {0, 1, 2},
       true,
       {{0, 1}}},
      {"a cycle of types that imports a type",
       3,
       {"B=C", "C=B", "C=A", "AB"},
       {0, 1, 2},
       true,
       {{1, 2}}},
  };
  for (const CycleCase& c : cases) {
    CycleOrder order = order_of(c);
    EXPECT_EQ(c.order, order.order) << c.what;
    EXPECT_EQ(c.broken, order.broken) << c.what;
    EXPECT_EQ(c.type_cycles, order.type_cycles) << c.what;
  }
}

// The ranks decide among files that nothing else orders, whatever their
// numbers: the input is ranked last.
TEST(CycleOrder, TheRankDecidesWhereNothingElseDoes) {
  std::vector<std::vector<ImportEdge>> edges(3);
  edges[0] = {{1, false}};
  edges[1] = {{2, false}};
  edges[2] = {{0, false}};
  CycleOrder order = order_cycle({0, 1, 2}, edges, {99, 1, 2});
  EXPECT_EQ((std::vector<int>{1, 0, 2}), order.order);
}

}  // namespace
}  // namespace telvane::imports
