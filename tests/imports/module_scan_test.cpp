// The module scan: which headers, dates and FROM modules with their names
// a file shows, read the way the text passes read it.
#include "imports/module_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reader.h"
#include "support/test_support.h"

namespace telvane::imports {
namespace {

using telvane::testing::ScratchDir;

// "NAME DATE: FROM1(a,b) FROM2()" per module, in order; the date only
// where there is one.
std::vector<std::string> describe(const std::vector<ScannedModule>& modules) {
  std::vector<std::string> found;
  for (const ScannedModule& m : modules) {
    std::string line = m.name + (m.last_updated.empty() ? "" : " " + m.last_updated) + ":";
    for (const ImportGroup& group : m.imports) {
      line += " " + group.module + "(";
      for (std::size_t i = 0; i < group.names.size(); ++i)
        line += (i == 0 ? "" : ",") + group.names[i];
      line += ")";
    }
    found.push_back(line);
  }
  return found;
}

std::vector<std::string> scan_text(const std::string& text) {
  ScratchDir dir;
  std::vector<ScannedModule> modules;
  EXPECT_TRUE(scan_modules(dir.write("in.mib", text), modules));
  return describe(modules);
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

const std::string kHeader = "A-MIB DEFINITIONS ::= BEGIN\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleScan,
    ::testing::Values(
        ScanCase{"OneModule",
                 kHeader + "IMPORTS x, y FROM B-MIB z FROM SNMPv2-SMI;\nEND\n",
                 {"A-MIB: B-MIB(x,y) SNMPv2-SMI(z)"}},
        ScanCase{"EachFromModuleOnceInOrderWithAllItsNames",
                 kHeader + "IMPORTS a FROM C-MIB b FROM B-MIB;\n"
                           "IMPORTS c FROM C-MIB FROM D-MIB;\n"
                           "END\n",
                 {"A-MIB: C-MIB(a,c) B-MIB(b) D-MIB()"}},
        ScanCase{"ImportsGluedToAParenthesis",
                 kHeader +
                     "x(IMPORTS a FROM B-MIB; y,IMPORTS b FROM C-MIB; zIMPORTS c FROM D-MIB;\n"
                     "END\n",
                 {"A-MIB: B-MIB(a) C-MIB(b)"}},
        ScanCase{"SemicolonGluedToTheModule",
                 "A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB; x FROM C-MIB END\n",
                 {"A-MIB: B-MIB(a)"}},
        ScanCase{"NamesAfterTheLastGroupAreDropped",
                 kHeader + "IMPORTS a FROM B-MIB c d;\nIMPORTS e FROM C-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a) C-MIB(e)"}},
        ScanCase{"TwoModulesAndProseBetween",
                 "Some text END of prose\n"
                 "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS a FROM X-MIB;\nEND\n"
                 "IMPORTS b FROM NOT-IN-A-MODULE;\n"
                 "B-MIB\n{ iso 3 }\nDEFINITIONS\n::= BEGIN\nIMPORTS c FROM Y-MIB;\nEND\n",
                 {"A-MIB: X-MIB(a)", "B-MIB: Y-MIB(c)"}},
        ScanCase{"CommentsHideHeadersAndImports",
                 "-- C-MIB DEFINITIONS ::= BEGIN\n" + kHeader +
                     "IMPORTS a FROM B-MIB -- b FROM C-MIB\n"
                     "  c FROM D-MIB;\n"
                     "END\n",
                 {"A-MIB: B-MIB(a) D-MIB(c)"}},
        ScanCase{"QuotedTextIsNoText",
                 kHeader + "x OBJECT-TYPE DESCRIPTION \"IMPORTS a FROM Q-MIB;\n"
                           "-- a line of the description, not a comment\n"
                           "\" ::= { y 1 }\n"
                           "IMPORTS b FROM R-MIB;\n"
                           "END\n",
                 {"A-MIB: R-MIB(b)"}},
        // A quote in a comment is comment text: it opens nothing, on a
        // line of its own or after a definition.
        ScanCase{"AQuoteInACommentOpensNothing",
                 kHeader + "IMPORTS a FROM B-MIB -- see \"the\n"
                           "c FROM C-MIB;\n"
                           "  -- 19\" rack-mount\n"
                           "x OBJECT IDENTIFIER ::= { y 1 } -- 19\" rack\n"
                           "IMPORTS d FROM D-MIB;\n"
                           "END\n",
                 {"A-MIB: B-MIB(a) C-MIB(c) D-MIB(d)"}},
        ScanCase{"DashesInAQuotedTextAreText",
                 kHeader + "x DESCRIPTION \"a -- b \" IMPORTS c FROM C-MIB;\n"
                           "END\n",
                 {"A-MIB: C-MIB(c)"}},
        ScanCase{"GluedHeaders",
                 "A-MIB DEFINITIONS ::=BEGIN\nIMPORTS a FROM X-MIB;\nEND\n"
                 "B-MIB DEFINITIONS::= BEGIN\nIMPORTS b FROM X-MIB;\nEND\n"
                 "C-MIB DEFINITIONS::=BEGIN\nIMPORTS c FROM X-MIB;\nEND\n"
                 "D-MIB\nDEFINITIONS::=\nBEGIN\nEND\n",
                 {"A-MIB: X-MIB(a)", "B-MIB: X-MIB(b)", "C-MIB: X-MIB(c)", "D-MIB:"}},
        ScanCase{"GluedOtherwiseIsNoHeader",
                 "A-MIB DEFINITIONS:: = BEGIN\nB-MIB DEFINITIONS ::= BEGINS\n"
                 "C-MIB DEFINITIONS ::=BEGIN-X\nEND\n",
                 {":"}},
        ScanCase{"ALongLineKeepsItsTail",
                 kHeader + "IMPORTS a FROM B-MIB" + std::string(5000, ' ') + "c FROM C-MIB;\n" +
                     std::string(1100, ' ') + "IMPORTS d FROM D-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a) C-MIB(c) D-MIB(d)"}},
        ScanCase{"ANulByteEndsTheLinesText",
                 kHeader + "IMPORTS a FROM B-MIB" + std::string(1, '\0') +
                     " c FROM C-MIB;\nd FROM D-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a) D-MIB(d)"}},
        ScanCase{"TheDateOfTheModuleIdentity",
                 kHeader + "IMPORTS a FROM B-MIB;\n"
                           "aMIB MODULE-IDENTITY\n"
                           "  LAST-UPDATED \"201501020304Z\"\n"
                           "  ORGANIZATION \"x\"\n"
                           "  REVISION \"202001010000Z\"\n"
                           "END\n"
                           "B-MIB DEFINITIONS ::= BEGIN\nbMIB MODULE-IDENTITY "
                           "LAST-UPDATED\"9901010000Z\" END\n",
                 {"A-MIB 201501020304Z: B-MIB(a)", "B-MIB 9901010000Z:"}},
        ScanCase{"NoDateThatIsNone",
                 kHeader + "LAST-UPDATED \"201501020304Z\"\nEND\n" +  // no MODULE-IDENTITY
                     "B-MIB DEFINITIONS ::= BEGIN\nb MODULE-IDENTITY LAST-UPDATED "
                     "\"2015\n01020304Z\" END\n" +
                     "C-MIB DEFINITIONS ::= BEGIN\nc MODULE-IDENTITY LAST-UPDATED \"20151302000Z\" "
                     "END\n" +
                     "D-MIB DEFINITIONS ::= BEGIN\nd MODULE-IDENTITY LAST-UPDATED x "
                     "\"201501010000Z\" END\n" +
                     "E-MIB DEFINITIONS ::= BEGIN\ne MODULE-IDENTITY LAST-UPDATED \"201501010000Z "
                     "\" END\n",
                 {"A-MIB:", "B-MIB:", "C-MIB:", "D-MIB:", "E-MIB:"}},
        // The passes take a file without a header as one body.
        ScanCase{"NoHeaderOneBodyWithoutAName",
                 "IMPORTS a FROM B-MIB;\nEND\nx { IMPORTS b FROM C-MIB; }\n",
                 {": B-MIB(a)"}},
        // The object pass reads some tokens as parts of something else:
        // an IMPORTS there starts no clause.
        // Outside a module a brace block is dropped up to its "}", line
        // feeds and all, and ends no word: the word after it starts over
        // the one in hand, so the header's name is the word before that.
        ScanCase{"ALineFeedInABraceBlockEndsNoWord",
                 "X\nA-MIB{\n x }DEFINITIONS ::= BEGIN\nIMPORTS a FROM B-MIB;\nEND\n",
                 {"X: B-MIB(a)"}},
        ScanCase{"TheWordOfASyntaxOrAnAccess",
                 kHeader + "x OBJECT-TYPE SYNTAX IMPORTS a FROM B-MIB;\n"
                           "MAX-ACCESS IMPORTS c FROM C-MIB;\n"
                           "IMPORTS d FROM D-MIB;\nEND\n",
                 {"A-MIB: D-MIB(d)"}},
        ScanCase{"ABraceBlock",
                 kHeader + "X ::= SEQUENCE { IMPORTS a FROM B-MIB; }\nIMPORTS c FROM C-MIB;\nEND\n",
                 {"A-MIB: C-MIB(c)"}},
        ScanCase{"ATextualConventionUpToTheWordAfterItsSyntax",
                 kHeader + "T ::= TEXTUAL-CONVENTION STATUS current IMPORTS a FROM B-MIB;\n"
                           "SYNTAX IMPORTS\nIMPORTS c FROM C-MIB;\nEND\n",
                 {"A-MIB: C-MIB(c)"}},
        ScanCase{"ATrapUpToItsNumber",
                 kHeader + "t TRAP-TYPE ENTERPRISE e IMPORTS a FROM B-MIB; ::= 1\n"
                           "IMPORTS c FROM C-MIB;\n"
                           "u TRAP-TYPE ENTERPRISE snmp ::= IMPORTS d FROM D-MIB;\nEND\n",
                 {"A-MIB: C-MIB(c) D-MIB(d)"}},
        // A value of more than two components is read to its closing
        // token; one that is refused is read again from its fourth.
        ScanCase{"ObjectValues",
                 kHeader + "x OBJECT IDENTIFIER ::= { IMPORTS 1 }\n"
                           "x OBJECT IDENTIFIER ::= { iso 3 6 IMPORTS(1) 7 }\n"
                           "y OBJECT IDENTIFIER ::= { y 1 z IMPORTS b FROM C-MIB; }\nEND\n",
                 {"A-MIB: C-MIB(b)"}},
        // The clause reader takes what the object pass hands it: brackets
        // are names, a long word is cut, a clause runs on to its ";".
        ScanCase{"TheWordsOfAClause",
                 kHeader + "IMPORTS a(b), {c} FROM B-MIB " + std::string(300, 'x') +
                     " FROM C-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a,(,b,),{,c,}) C-MIB(" + std::string(258, 'x') + "," +
                  std::string(41, 'x') + ")"}},
        ScanCase{"AClauseRunsOnIntoTheNextModule",
                 kHeader + "IMPORTS a FROM B-MIB x\nEND\n"
                           "C-MIB DEFINITIONS ::= BEGIN\ny FROM D-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a)", "C-MIB: D-MIB(x,END,C-MIB,DEFINITIONS,::=,BEGIN,y)"}},
        // A header inside a module is written again where it ends: right
        // after a BEGIN that ends its line, else before the next word.
        ScanCase{"AHeaderInAModuleJoinsTheWordsBesideIt",
                 kHeader + "IMPORTS a FROM\nB-MIB DEFINITIONS ::= BEGIN\nx FROM C-MIB;\n"
                           "IMPORTS b FROM\nD-MIB DEFINITIONS ::= BEGIN y FROM E-MIB;\nEND\n",
                 {"A-MIB: B-MIB(a)",
                  "B-MIB: C-MIB(DEFINITIONS,::=,BEGINB-MIB,DEFINITIONS,::=,BEGIN,x) D-MIB(b)",
                  "D-MIB: E-MIB(DEFINITIONS,::=,BEGIN,D-MIB,DEFINITIONS,::=,BEGINy)"}},
        ScanCase{"NoFinalLineFeed",
                 "A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB;",
                 {"A-MIB: B-MIB(a)"}}));

// The reader hands a line over in the pieces that its buffer holds: a "--"
// or a word that the end of the buffer splits is the same as one that it
// does not.
TEST(ModuleScan, APieceOfALineEndsWhereTheBufferEnds) {
  const std::string first = kHeader + "IMPORTS a FROM ";
  std::string split_word = first + std::string(Reader::kBufferSize - first.size() - 2, ' ') +
                           "B-MIB c FROM C-MIB;\nEND\n";
  ASSERT_EQ("B-", split_word.substr(Reader::kBufferSize - 2, 2));
  EXPECT_EQ(scan_text(split_word), std::vector<std::string>{"A-MIB: B-MIB(a) C-MIB(c)"});
  std::string split_comment = first + "B-MIB" +
                              std::string(Reader::kBufferSize - first.size() - 6, ' ') +
                              "-- c FROM C-MIB;\nd FROM D-MIB;\nEND\n";
  ASSERT_EQ("--", split_comment.substr(Reader::kBufferSize - 1, 2));
  EXPECT_EQ(scan_text(split_comment), std::vector<std::string>{"A-MIB: B-MIB(a) D-MIB(d)"});
}

// The scan reads the text as far as its last keyword (BEGIN, IMPORTS,
// MODULE-IDENTITY, LAST-UPDATED) matters; one that the end of a buffer
// cuts is found, and so is what a clause that it begins reads after it.
TEST(ModuleScan, AKeywordThatTheEndOfABufferCutsIsFound) {
  const std::string head = kHeader + "x OBJECT IDENTIFIER ::= { y 1 }\n";
  const size_t at = Reader::kBufferSize - 3;
  std::string text = head + "--" + std::string(at - head.size() - 3, ' ') + "\n" +
                     "IMPORTS a FROM B-MIB\nc\n" + std::string(70000, '\n') + "FROM C-MIB;\nEND\n";
  ASSERT_EQ("IMP", text.substr(at, 3));
  EXPECT_EQ(scan_text(text), std::vector<std::string>{"A-MIB: B-MIB(a) C-MIB(c)"});
  ScratchDir dir;
  EXPECT_EQ(describe(scan_listed_file(dir.write("in.mib", text))),
            std::vector<std::string>{"A-MIB: B-MIB(a) C-MIB(c)"});
}

TEST(ImportGroup, BringsATypeWhenANameBeginsWithACapital) {
  EXPECT_TRUE(brings_type(ImportGroup{"B-MIB", {"ifIndex", "InterfaceIndex"}}));
  EXPECT_FALSE(brings_type(ImportGroup{"B-MIB", {"ifIndex", "zeroDotZero", "1x", "-X"}}));
  EXPECT_FALSE(brings_type(ImportGroup{"B-MIB", {}}));
}

TEST(ScanListedFile, GivesEveryModuleOfAFileThatHoldsText) {
  ScratchDir dir;
  EXPECT_EQ(
      describe(scan_listed_file(dir.write("two",
                                          "-- B-MIB DEFINITIONS ::= BEGIN\n"
                                          "A-MIB DEFINITIONS ::= BEGIN\nEND\n"
                                          "B-MIB DEFINITIONS ::= BEGIN\nIMPORTS x FROM A-MIB;\n" +
                                              std::string("\0\1\n", 3) + "END\n"))),
      (std::vector<std::string>{"A-MIB:", "B-MIB: A-MIB(x)"}));
}

TEST(ScanListedFile, GivesNothingForWhatHoldsNoModule) {
  ScratchDir dir;
  std::string late(kHeaderSearchLimit + 10, ' ');
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"empty", dir.write("empty", "")},
      {"prose", dir.write("prose", "just text\n")},
      {"binary", dir.write("binary", std::string("\x7f"
                                                 "ELF\0\0\1",
                                                 7) +
                                         "A-MIB DEFINITIONS ::= BEGIN\n")},
      {"a NUL on the header's line",
       dir.write("nul", std::string("A-MIB DEFINITIONS ::= BEGIN \0\n", 30))},
      {"a folder", dir.path()},
      {"missing", dir.file("missing")},
      {"a header only after the search limit",
       dir.write("late", late + "\nA-MIB DEFINITIONS ::= BEGIN\n")},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(scan_listed_file(c.path).empty()) << c.what;
}

}  // namespace
}  // namespace telvane::imports
