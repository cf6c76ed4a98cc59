// The module scan: which headers and which FROM modules a file shows, read
// the way the text passes read it.
#include "imports/module_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace telvane::imports {
namespace {

using telvane::testing::ScratchDir;

// "NAME: FROM1 FROM2" per module, in order.
std::vector<std::string> scan_text(const std::string& text) {
  ScratchDir dir;
  std::vector<ScannedModule> modules;
  EXPECT_TRUE(scan_modules(dir.write("in.mib", text), modules));
  std::vector<std::string> found;
  for (const ScannedModule& m : modules) {
    std::string line = m.name + ":";
    for (const std::string& from : m.imports)
      line += " " + from;
    found.push_back(line);
  }
  return found;
}

struct ScanCase {
  const char* title;
  std::string text;
  std::vector<std::string> modules;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.title;
}

class ModuleScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ModuleScan, FindsTheHeadersAndImportsTheCompilerSees) {
  EXPECT_EQ(scan_text(GetParam().text), GetParam().modules);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleScan,
    ::testing::Values(
        ScanCase{"OneModule",
                 "A-MIB DEFINITIONS ::= BEGIN\n"
                 "IMPORTS x, y FROM B-MIB z FROM SNMPv2-SMI;\n"
                 "END\n",
                 {"A-MIB: B-MIB SNMPv2-SMI"}},
        ScanCase{"EachFromModuleOnceInOrder",
                 "A-MIB DEFINITIONS ::= BEGIN\n"
                 "IMPORTS a FROM C-MIB b FROM B-MIB;\n"
                 "IMPORTS c FROM C-MIB;\n"
                 "END\n",
                 {"A-MIB: C-MIB B-MIB"}},
        ScanCase{"SemicolonGluedToTheModule",
                 "A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB; x FROM C-MIB END\n",
                 {"A-MIB: B-MIB"}},
        ScanCase{"TwoModulesAndProseBetween",
                 "Some text END of prose\n"
                 "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS a FROM X-MIB;\nEND\n"
                 "IMPORTS b FROM NOT-IN-A-MODULE;\n"
                 "B-MIB\n{ iso 3 }\nDEFINITIONS\n::= BEGIN\nIMPORTS c FROM Y-MIB;\nEND\n",
                 {"A-MIB: X-MIB", "B-MIB: Y-MIB"}},
        ScanCase{"CommentsHideHeadersAndImports",
                 "-- C-MIB DEFINITIONS ::= BEGIN\n"
                 "A-MIB DEFINITIONS ::= BEGIN\n"
                 "IMPORTS a FROM B-MIB -- b FROM C-MIB\n"
                 "  c FROM D-MIB;\n"
                 "END\n",
                 {"A-MIB: B-MIB D-MIB"}},
        ScanCase{"QuotedTextIsNoText",
                 "A-MIB DEFINITIONS ::= BEGIN\n"
                 "x OBJECT-TYPE DESCRIPTION \"IMPORTS a FROM Q-MIB;\n"
                 "-- a line of the description, not a comment\n"
                 "\" ::= { y 1 }\n"
                 "IMPORTS b FROM R-MIB;\n"
                 "END\n",
                 {"A-MIB: R-MIB"}},
        // The inline comment pass runs after the quotes are blanked: a quote
        // inside a comment opens a text, and a comment ends at the first
        // line feed, which may lie inside that text.
        ScanCase{"QuoteInsideAComment",
                 "A-MIB DEFINITIONS ::= BEGIN\n"
                 "IMPORTS a FROM B-MIB -- see \"the\n"
                 "note\" c FROM C-MIB;\n"
                 "END\n",
                 {"A-MIB: B-MIB C-MIB"}},
        ScanCase{"NoHeaderNoModule", "IMPORTS a FROM B-MIB;\n", {}},
        ScanCase{"NoFinalLineFeed",
                 "A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB;",
                 {"A-MIB: B-MIB"}},
        ScanCase{"GluedHeaderIsNoHeader", "A-MIB DEFINITIONS::=BEGIN\nEND\n", {}}));

TEST(FirstModuleName, StopsAtTheFirstHeader) {
  ScratchDir dir;
  EXPECT_EQ("A-MIB", first_module_name(dir.write("two",
                                                 "-- B-MIB DEFINITIONS ::= BEGIN\n"
                                                 "A-MIB DEFINITIONS ::= BEGIN\nEND\n"
                                                 "B-MIB DEFINITIONS ::= BEGIN\nEND\n")));
}

TEST(FirstModuleName, GivesNothingForWhatHoldsNoModule) {
  ScratchDir dir;
  EXPECT_EQ("", first_module_name(dir.write("empty", "")));
  EXPECT_EQ("", first_module_name(dir.write("prose", "just text\n")));
  EXPECT_EQ("", first_module_name(dir.write("binary", std::string("\x7f"
                                                                  "ELF\0\0\1",
                                                                  7) +
                                                          "A-MIB DEFINITIONS ::= BEGIN\n")));
  EXPECT_EQ("", first_module_name(dir.path()));
  EXPECT_EQ("", first_module_name(dir.file("missing")));
  // A header that only comes after the search limit is not looked for.
  std::string late(kHeaderSearchLimit + 10, ' ');
  EXPECT_EQ("", first_module_name(dir.write("late", late + "\nA-MIB DEFINITIONS ::= BEGIN\n")));
}

}  // namespace
}  // namespace telvane::imports
