// End-to-end runs with -I and -m where modules of two vendors define the
// same names below their own roots: each vendor's objects stay below its
// own root, while a node that several modules define at one place is still
// one row.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/show_runs.h"

namespace telvane::e2e {
namespace {

// A vendor's SMI module: its root below enterprises, and the generic
// products and switch below it.
std::string vendor_smi(const std::string& module, const std::string& root, int number) {
  return module_text(module, "IMPORTS enterprises FROM SNMPv2-SMI;\n" + root +
                                 " OBJECT IDENTIFIER ::= { enterprises " + std::to_string(number) +
                                 " }\n"
                                 "products OBJECT IDENTIFIER ::= { " +
                                 root +
                                 " 1 }\n"
                                 "switch OBJECT IDENTIFIER ::= { products 1 }\n");
}

// A module that hangs a branch and an object of its own from its vendor's
// switch.
std::string switch_module(const std::string& module, const std::string& vendor,
                          const std::string& prefix, int number) {
  return module_text(module, "IMPORTS switch FROM " + vendor + ";\n" + prefix +
                                 "Mgmt OBJECT IDENTIFIER ::= { switch " + std::to_string(number) +
                                 " }\n" + prefix + "Obj OBJECT IDENTIFIER ::= { " + prefix +
                                 "Mgmt 1 }\n");
}

// The object records of the database whose name is `name`, each as its
// eight tokens: number, name, parent's module, module, duplicate flag,
// type, access, parent.
std::vector<std::string> records_named(const std::string& database, const std::string& name) {
  std::istringstream in(database.substr(database.find('\n') + 1));
  int objects = 0;
  int indexes = 0;
  int values = 0;
  in >> objects >> indexes >> values;
  std::vector<std::string> found;
  for (int i = 0; i < objects; ++i) {
    std::string tokens[8];
    for (std::string& token : tokens)
      in >> token;
    if (tokens[1] != name) continue;
    std::string record = tokens[0];
    for (int t = 1; t < 8; ++t)
      record += " " + tokens[t];
    found.push_back(record);
  }
  return found;
}

// The module uid of each compiled module, from the values of mcCurrentMIB
// (a module's value is its uid and one).
std::map<std::string, int> module_uids(const Sandbox& box) {
  std::istringstream in(show(box, {"enums", "mcCurrentMIB"}).out);
  std::map<std::string, int> uids;
  std::string value;
  in >> value;  // the name mcCurrentMIB
  while (in >> value) {
    size_t open = value.find('(');
    uids[value.substr(0, open)] = std::stoi(value.substr(open + 1)) - 1;
  }
  return uids;
}

TEST(SharedNames, EachVendorsObjectsStayBelowItsOwnRoot) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/VENDA-SMI", vendor_smi("VENDA-SMI", "vendA", 4881));
  box.write("mibs/VENDB-SMI", vendor_smi("VENDB-SMI", "vendB", 27514));
  box.write("mibs/A-MIB", switch_module("A-MIB", "VENDA-SMI", "a", 5));
  box.write("mibs/B-MIB", switch_module("B-MIB", "VENDB-SMI", "b", 6));
  // A second module of vendor A that defines the vendor's root again, as
  // a local copy: that node stands at one place and stays one row.
  box.write("mibs/A2-MIB", module_text("A2-MIB",
                                       "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                                       "vendA OBJECT IDENTIFIER ::= { enterprises 4881 }\n"
                                       "a2Obj OBJECT IDENTIFIER ::= { vendA 9 }\n"));
  box.write("in.mib", module_text("VORN-MIB",
                                  "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                                  "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n"));
  RunResult run =
      box.run(with_args({"-I", "mibs", "-m", "A-MIB", "-m", "B-MIB", "-m", "A2-MIB", "in.mib"}));
  EXPECT_EQ(banner() + "Creating local file 'vorn.mdb' - Standby ...\nFile created.\n", run.err);
  EXPECT_EQ(0, run.status) << run.describe();

  EXPECT_EQ(
      "aObj 1.3.6.1.4.1.4881.1.1.5.1\n"
      "bObj 1.3.6.1.4.1.27514.1.1.6.1\n"
      "aMgmt 1.3.6.1.4.1.4881.1.1.5\n"
      "bMgmt 1.3.6.1.4.1.27514.1.1.6\n"
      "a2Obj 1.3.6.1.4.1.4881.9\n"
      "vendA 1.3.6.1.4.1.4881\n"
      "switch 1.3.6.1.4.1.4881.1.1 [VENDA-SMI]\n"
      "switch 1.3.6.1.4.1.27514.1.1 [VENDB-SMI]\n",
      show(box, {"oid", "aObj", "bObj", "aMgmt", "bMgmt", "a2Obj", "vendA", "switch"}).out);

  // The rows: each switch is its vendor's own, named twice and marked so;
  // each module's branch hangs from its own vendor's switch.
  std::map<std::string, int> uid = module_uids(box);
  ASSERT_EQ(7u, uid.size()) << show(box, {"enums", "mcCurrentMIB"}).out;
  auto text = [](int number) { return std::to_string(number); };
  std::string database = box.read("vorn.mdb");
  int vend_a = uid["VENDA-SMI"];
  int vend_b = uid["VENDB-SMI"];
  EXPECT_EQ((std::vector<std::string>{
                "1 switch " + text(vend_a) + " " + text(vend_a) + " 1 5 3 products",
                "1 switch " + text(vend_b) + " " + text(vend_b) + " 1 5 3 products",
            }),
            records_named(database, "switch"));
  EXPECT_EQ((std::vector<std::string>{"5 aMgmt " + text(vend_a) + " " + text(uid["A-MIB"]) +
                                      " 0 5 3 switch"}),
            records_named(database, "aMgmt"));
  EXPECT_EQ((std::vector<std::string>{"6 bMgmt " + text(vend_b) + " " + text(uid["B-MIB"]) +
                                      " 0 5 3 switch"}),
            records_named(database, "bMgmt"));
  // The two lines of vendA merged into one row, that of the module
  // compiled later.
  int later = std::max(vend_a, uid["A2-MIB"]);
  EXPECT_EQ((std::vector<std::string>{"4881 vendA 0 " + text(later) + " 0 5 3 enterprises"}),
            records_named(database, "vendA"));
  // 8 root lines; vendA, its products and switch; vendB, its products and
  // switch; two lines of each switch module, a2Obj and vorn. The values:
  // the 12 built-in ones and the 7 modules of mcCurrentMIB.
  EXPECT_EQ("vorn.mdb: 20 objects, 4 enumeration indexes, 19 values\n", show(box, {"check"}).out);
}

}  // namespace
}  // namespace telvane::e2e
