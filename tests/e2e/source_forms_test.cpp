// End to end: source forms of vendor modules that once lost definitions
// without a word are compiled whole: a double quote in a comment, "::="
// glued to the words of a module header, and a line of thousands of
// characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

const std::string kCompiledClean =
    banner() + "Creating local file 'vorn.mdb' - Standby ...\n" + "File created.\n";

// Compiles `source` as the input and returns what telvane-show's `oid`
// prints for `names` (its errors after its output).
struct Compiled {
  RunResult run;
  std::string oids;
};

Compiled compile_source(const std::string& source, const std::vector<std::string>& names) {
  Sandbox box;
  box.write("in.mib", source);
  Compiled compiled;
  compiled.run = box.run(with_args({"in.mib"}));
  Invocation show;
  show.program = TELVANE_SHOW_BINARY;
  show.args = {"oid"};
  show.args.insert(show.args.end(), names.begin(), names.end());
  RunResult shown = box.run(show);
  compiled.oids = shown.out + shown.err;
  return compiled;
}

// A product list as vendors write it, with sizes in inches in the comments
// after the definitions; a description whose lines start with "--" (text,
// not comments); and a quote in a comment after a closed text.
const char* const kQuotesInComments = R"(VORN-MIB DEFINITIONS ::= BEGIN
IMPORTS enterprises FROM RFC1155-SMI;
vorn OBJECT IDENTIFIER ::= { enterprises 4711 }
vornProducts OBJECT IDENTIFIER ::= { vorn 1 }
vorn1760 OBJECT IDENTIFIER ::= { vornProducts 416 } -- Analog/digital voice capable, 19" rack-mount
vorn2600 OBJECT IDENTIFIER ::= { vornProducts 417 }
vorn2610 OBJECT IDENTIFIER ::= { vornProducts 418 } -- 23" rack --- and a 1" gap
vornState OBJECT-TYPE
    SYNTAX INTEGER { up(1), down(2) }
    ACCESS read-only
    STATUS mandatory
    DESCRIPTION "The state of the unit.
        -- this line is text, not a comment,
        -- and so is this one, which closes it."
    REFERENCE "the manual" -- chapter 3, "States
    ::= { vorn 2 }
vornLast OBJECT IDENTIFIER ::= { vorn 3 }
END
)";

TEST(QuoteInComment, OpensNoTextAndTheDefinitionsAfterItAreKept) {
  Compiled c = compile_source(kQuotesInComments,
                              {"vorn1760", "vorn2600", "vorn2610", "vornState", "vornLast"});
  EXPECT_EQ(kCompiledClean, c.run.err);
  EXPECT_EQ(0, c.run.status) << c.run.describe();
  EXPECT_EQ(
      "vorn1760 1.3.6.1.4.1.4711.1.416\n"
      "vorn2600 1.3.6.1.4.1.4711.1.417\n"
      "vorn2610 1.3.6.1.4.1.4711.1.418\n"
      "vornState 1.3.6.1.4.1.4711.2\n"
      "vornLast 1.3.6.1.4.1.4711.3\n",
      c.oids);
}

// "::=" glued to DEFINITIONS, to BEGIN or to both: the module is found, so
// its name counts (no VORN-MIB warning) and its objects are compiled.
TEST(GluedModuleHeader, IsAHeaderInEachOfItsThreeForms) {
  for (const char* header : {"VORN-MIB DEFINITIONS ::=BEGIN", "VORN-MIB DEFINITIONS::= BEGIN",
                             "VORN-MIB DEFINITIONS::=BEGIN"}) {
    SCOPED_TRACE(header);
    Compiled c = compile_source(std::string(header) +
                                    "\n"
                                    "IMPORTS enterprises FROM RFC1155-SMI;\n"
                                    "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n"
                                    "vornState OBJECT-TYPE SYNTAX INTEGER { up(1), down(2) }\n"
                                    "    ACCESS read-only STATUS mandatory DESCRIPTION \"s\"\n"
                                    "    ::= { vorn 1 }\n"
                                    "END\n",
                                {"vornState"});
    EXPECT_EQ(kCompiledClean, c.run.err);
    EXPECT_EQ(0, c.run.status) << c.run.describe();
    EXPECT_EQ("vornState 1.3.6.1.4.1.4711.1\n", c.oids);
  }
}

// One line of definitions, 5,000 characters and more: every definition on
// it is compiled, the last included, and its braces all pair.
TEST(LongLine, ItsTailIsCompiled) {
  std::string line;
  int count = 0;
  while (line.size() < 5000) {
    std::string n = std::to_string(++count);
    line += "vorn" + n + " OBJECT IDENTIFIER ::= { vorn " + n + " } ";
  }
  std::string last = "vorn" + std::to_string(count);
  Compiled c = compile_source(module_text("VORN-MIB",
                                          "IMPORTS enterprises FROM RFC1155-SMI;\n"
                                          "vorn OBJECT IDENTIFIER ::= { enterprises 4711 }\n" +
                                              line + "\n"),
                              {"vorn1", last});
  EXPECT_EQ(kCompiledClean, c.run.err);
  EXPECT_EQ(0, c.run.status) << c.run.describe();
  EXPECT_EQ(
      "vorn1 1.3.6.1.4.1.4711.1\n" + last + " 1.3.6.1.4.1.4711." + std::to_string(count) + "\n",
      c.oids);
}

}  // namespace
}  // namespace telvane::e2e
