// The standard nodes below the fixed root: written when a line hangs from
// one and no line defines it, with the standard nodes they hang from.
#include "objects/standard_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/writer.h"
#include "support/test_support.h"

namespace telvane::objects {
namespace {

using telvane::testing::read_file;
using telvane::testing::ScratchDir;

// What write_standard_nodes appends to object lines `lines`.
std::string appended(const std::string& lines) {
  ScratchDir dir;
  Writer out;
  EXPECT_TRUE(out.create(dir.file("str")));
  out.puts(lines.c_str());
  write_standard_nodes(out);
  out.close();
  return read_file(dir.file("str")).substr(lines.size());
}

constexpr const char* kMgmtRoot = "mgmt         5  3   /        2  0 0\n";

struct NodeCase {
  const char* title;
  std::string lines;
  std::string appended;
};

void PrintTo(const NodeCase& c, std::ostream* os) {
  *os << c.title;
}

class StandardNodes : public ::testing::TestWithParam<NodeCase> {};

TEST_P(StandardNodes, AreWrittenWhereSomethingHangsFromThem) {
  EXPECT_EQ(appended(GetParam().lines), GetParam().appended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardNodes,
    ::testing::Values(
        NodeCase{"NothingHangsFromThem",
                 std::string(kMgmtRoot) +
                     "foo                    5   3 enterprises           99   1   0\n",
                 ""},
        NodeCase{"AChainUpToTheRoot",
                 "ifLink                 5   3 transmission          99   1   1\n",
                 "mib-2        5  3   mgmt     1  0 0\n"
                 "transmission 5  3   mib-2    10 0 0\n"},
        NodeCase{"ADefinedNodeIsNotWrittenAgain",
                 "mib-2                  5   3 mgmt                   1   1   0\n"
                 "ifLink                 5   3 transmission          99   1   1\n",
                 "transmission 5  3   mib-2    10 0 0\n"},
        NodeCase{"TheSnmpV2BranchesWithoutV2",
                 "fooMIB                 5   3 snmpModules           99   1   1\n"
                 "fooDomain              5   3 snmpDomains           99   1   1\n",
                 "snmpV2       5  3   /        6  0 0\n"
                 "snmpDomains  5  3   snmpV2   1  0 0\n"
                 "snmpModules  5  3   snmpV2   3  0 0\n"},
        // With -V2 the branches are root lines already.
        NodeCase{"TheSnmpV2BranchesWithV2",
                 "snmpV2       5  3   /        6  0 0\n"
                 "snmpModules  5  3   snmpV2   3  0 0\n"
                 "fooMIB                 5   3 snmpModules           99   1   1\n",
                 ""},
        NodeCase{"ZeroDotZero", "fooNone                5   3 zeroDotZero            1   1   1\n",
                 "zeroDotZero  5  3   0        0  0 0\n"}));

}  // namespace
}  // namespace telvane::objects
