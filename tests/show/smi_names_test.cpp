// The SMI's fixed names as the reader reads them: what the walk up the
// arcs gives, checked against the arcs themselves rather than a copy of
// their OIDs.
#include "show/smi_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/root_row.h"
#include "base/smi_arcs.h"

namespace telvane::show {
namespace {

TEST(FixedNumbers, EachArcIsItsParentsNumbersAndItsOwn) {
  for (const SmiArc& arc : kSmiArcs) {
    SCOPED_TRACE(std::string(arc.name));
    std::vector<long long> numbers, parent;
    ASSERT_TRUE(fixed_numbers(arc.name, numbers));
    if (arc.parent.empty()) {
      EXPECT_EQ(std::vector<long long>{arc.number}, numbers);
      EXPECT_TRUE(is_oid_root(arc.name));
      continue;
    }
    EXPECT_FALSE(is_oid_root(arc.name));
    ASSERT_TRUE(fixed_numbers(arc.parent, parent));
    parent.push_back(arc.number);
    EXPECT_EQ(parent, numbers);
  }
}

TEST(FixedNumbers, ZeroDotZeroAndNamesTheSmiDoesNotFix) {
  std::vector<long long> numbers;
  ASSERT_TRUE(fixed_numbers("zeroDotZero", numbers));
  EXPECT_EQ((std::vector<long long>{0, 0}), numbers);
  EXPECT_TRUE(fixed_numbers(kInternet, numbers));
  EXPECT_EQ((std::vector<long long>{1, 3, 6, 1}), numbers);
  for (const char* other : {"", "ifTable", "Internet", "mib-2.1", "0"}) {
    EXPECT_FALSE(fixed_numbers(other, numbers)) << other;
    EXPECT_TRUE(numbers.empty()) << other;
    EXPECT_FALSE(is_oid_root(other)) << other;
  }
}

}  // namespace
}  // namespace telvane::show
