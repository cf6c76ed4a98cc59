// The standard nodes below the fixed root: written when a line hangs from
// one and no line defines it, with the standard nodes they hang from.
#include "objects/standard_nodes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/writer.h"
#include "support/test_support.h"

namespace telvane::objects {
namespace {

using telvane::testing::read_file;
using telvane::testing::ScratchDir;

// In each pair the name marks a node as defined and the parent marks it as used. The expected text
// is the whole file, as no root lines are written here.
struct NodeCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> lines;  // name, parent
  bool v2_branches;
  std::string written;
};

void PrintTo(const NodeCase& c, std::ostream* os) {
  *os << c.title;
}

class StandardNodes : public ::testing::TestWithParam<NodeCase> {};

TEST_P(StandardNodes, AreWrittenWhereSomethingHangsFromThem) {
  const NodeCase& c = GetParam();
  StandardNodeUse use;
  // Every line is noted before anything is written, because a definition may follow its first use:
  // in ADefinedNodeIsNotWrittenAgain, mib-2 is defined after transmission is used.
  for (const auto& [name, parent] : c.lines)
    note_object_line(use, name, parent);
  ScratchDir dir;
  Writer out;
  ASSERT_TRUE(out.create(dir.file("str")));
  write_standard_nodes(use, c.v2_branches, out);
  out.close();
  EXPECT_EQ(read_file(dir.file("str")), c.written);
}

// A used node brings in its undefined standard parents, written ahead of it: ifLink needs
// transmission, which needs mib-2, and the chain stops at mgmt, a root line. The order written
// does not follow the input: snmpModules is used first but comes after snmpDomains. snmpProxys,
// from which nothing hangs, is left out. zeroDotZero is written even with the v2 branches on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardNodes,
    ::testing::Values(
        NodeCase{"NothingHangsFromThem", {{"foo", "enterprises"}, {"mgmtX", "mgmt"}}, false, ""},
        NodeCase{"AChainUpToTheRoot",
                 {{"ifLink", "transmission"}},
                 false,
                 "mib-2        5  3   mgmt     1  0 0\n"
                 "transmission 5  3   mib-2    10 0 0\n"},
        NodeCase{"ADefinedNodeIsNotWrittenAgain",
                 {{"ifLink", "transmission"}, {"mib-2", "mgmt"}},
                 false,
                 "transmission 5  3   mib-2    10 0 0\n"},
        NodeCase{"TheSnmpV2BranchesWithoutV2",
                 {{"fooMIB", "snmpModules"}, {"fooDomain", "snmpDomains"}},
                 false,
                 "snmpV2       5  3   /        6  0 0\n"
                 "snmpDomains  5  3   snmpV2   1  0 0\n"
                 "snmpModules  5  3   snmpV2   3  0 0\n"},
        // With -V2 the branches are root lines already.
        NodeCase{"TheSnmpV2BranchesWithV2", {{"fooMIB", "snmpModules"}}, true, ""},
        NodeCase{"ZeroDotZero",
                 {{"fooNone", "zeroDotZero"}},
                 true,
                 "zeroDotZero  5  3   0        0  0 0\n"}));

}  // namespace
}  // namespace telvane::objects
