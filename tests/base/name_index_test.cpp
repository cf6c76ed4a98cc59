// The name index: the first position of a name wins, a removed name is
// gone, and a copy or a move answers alike when the original is gone.
#include "base/name_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace telvane {
namespace {

TEST(NameIndex, FirstPositionWinsAndRemoveForgets) {
  NameIndex index;
  std::string name = "a-name-longer-than-a-short-string";
  index.add(name, 3);
  index.add(name, 5);
  index.add("b", 4);
  name.assign("changed");  // the index keeps a copy of its own
  EXPECT_EQ(index.find("a-name-longer-than-a-short-string"), 3);
  EXPECT_EQ(index.find("b"), 4);
  EXPECT_EQ(index.find("c"), -1);
  index.remove("b");
  EXPECT_EQ(index.find("b"), -1);
  index.add("b", 9);
  EXPECT_EQ(index.find("b"), 9);
}

// Tables are copied and moved with the run they belong to.
TEST(NameIndex, CopiesAndMovesOutliveTheOriginal) {
  auto original = std::make_unique<NameIndex>();
  for (int i = 0; i < 100; ++i)
    original->add("name number " + std::to_string(i), i);
  NameIndex copied(*original);
  NameIndex assigned;
  assigned.add("old", 1);
  assigned = *original;
  NameIndex moved(std::move(*original));
  original.reset();
  for (const NameIndex* index : {&copied, &assigned, &moved}) {
    EXPECT_EQ(index->find("name number 0"), 0);
    EXPECT_EQ(index->find("name number 99"), 99);
    EXPECT_EQ(index->find("old"), -1);
  }
}

// Many names that differ only in their last bytes, as a module's names
// do, each found at its own position as the index grows, and none that
// was not added; removing every other one leaves the rest.
TEST(NameIndex, KeepsEveryNameAsItGrows) {
  NameIndex index;
  constexpr int kNames = 5000;
  for (int i = 0; i < kNames; ++i)
    index.add("ifMauAutoNegEntry" + std::to_string(i), i);
  for (int i = 0; i < kNames; ++i) {
    EXPECT_EQ(index.find("ifMauAutoNegEntry" + std::to_string(i)), i);
    EXPECT_EQ(index.find("ifMauAutoNegEntry" + std::to_string(i) + "x"), -1);
  }
  for (int i = 0; i < kNames; i += 2)
    index.remove("ifMauAutoNegEntry" + std::to_string(i));
  for (int i = 0; i < kNames; ++i)
    EXPECT_EQ(index.find("ifMauAutoNegEntry" + std::to_string(i)), i % 2 ? i : -1);
}

}  // namespace
}  // namespace telvane
