// The object pass: root lines, the keyword dispatch, the declaration notes
// and their line numbers, and the fatal file errors.
#include "objects/parse_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "base/reader.h"
#include "base/run_context.h"
#include "objects/object_pass_support.h"
#include "support/test_support.h"
#include "tables/module_table.h"
#include "tables/type_table.h"

namespace telvane::objects {
namespace {

using telvane::testing::expect_pass_case;
using telvane::testing::make_run;
using telvane::testing::object_line;
using telvane::testing::PassCase;
using telvane::testing::read_file;
using telvane::testing::run_object_pass;
using telvane::testing::ScratchDir;

// Runs the pass over a module that has a head and an END but no declaration, with the v2 branches
// off and then on. The "::=" of the module head must give no object line in either setting.
TEST(ParseObjects, AnInputWithoutDeclarationsGivesTheRootLinesAlone) {
  for (bool v2 : {false, true}) {
    ScratchDir dir;
    Options options;
    options.v2_branches = v2;
    RunContext run = make_run(dir, options);
    run_object_pass(run, "M DEFINITIONS ::= BEGIN\nEND\n");
    // The whole file is compared because run_object_pass checks only how it begins: a stray line
    // after the root lines would pass there and fail here.
    EXPECT_EQ(read_file(run.work[WorkFile::str]),
              std::string(testing::kRootLines) + (v2 ? testing::kV2RootLines : ""));
  }
}

// Takes one small module through the whole pass and checks the object lines, the notes, the error
// count and the module table together. The IMPORTS clause, the enumeration and the quoted
// description must leave no line of their own.
TEST(ParseObjects, CompilesTheFooMibExample) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  auto result = run_object_pass(run,
                                " FOO-MIB DEFINITIONS ::= BEGIN\n"
                                "IMPORTS enterprises FROM RFC1155-SMI ;\n"
                                "foo OBJECT IDENTIFIER ::= { enterprises 99 }\n"
                                "fooStatus OBJECT-TYPE\n"
                                "SYNTAX INTEGER { up ( 1 ) , down ( 2 ) }\n"
                                "ACCESS read-only\n"
                                "DESCRIPTION\n"
                                "\" \"\n"
                                "::= { foo 1 }\n"
                                "END\n");
  // The last three columns are the object number, the module uid and the parent's uid. foo gets
  // type 5, access 3, number 99 and uid 1, and its parent enterprises counts under uid 0.
  // fooStatus gets type 2 from INTEGER and access 1 from read-only; foo belongs to the same
  // module, so its parent uid is 1 too.
  EXPECT_EQ(result.objects,
            "foo                    5   3 enterprises           99   1   0\n"
            "fooStatus              2   1 foo                    1   1   1\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.error_count, 0);
  EXPECT_EQ(run.modules.current_module, 1);
  // The names are indexed by module uid, so this entry belongs to the uid 1 seen in both object
  // lines.
  EXPECT_EQ(run.modules.names[1], "FOO-MIB");
  EXPECT_EQ(run.imports.import_count(), 8);
}

TEST(ParseObjects, WritesItsProgressLineUnderVerbose) {
  ScratchDir dir;
  Options options;
  options.verbose = true;
  RunContext run = make_run(dir, options);
  // With nothing declared, the progress line is all that reaches standard error. expect_pass_case
  // strips that line before it compares the notes.
  EXPECT_EQ(run_object_pass(run, "END\n").err, "Parsing objects.\n");
}

// The spelling is matched exactly, with no folding of case, and the keyword before it (ACCESS,
// MAX-ACCESS or MIB-ACCESS) does not change the code.
TEST(ParseObjects, AccessClausesKnowOnlyTheListedSpellings) {
  struct AccessCase {
    const char* clause;
    int access;
  };
  // Code 3 is both the result of not-accessible and the fallback for a spelling that is not
  // listed, the same code an object without an access clause gets. So read-create gives 2, while
  // READ-CREATE and accessible-for-notify end at 3.
  const AccessCase cases[] = {
      {"ACCESS read-only", 1},
      {"ACCESS READ-ONLY", 1},
      {"ACCESS write-only", 4},
      {"ACCESS WRITE-ONLY", 4},
      {"ACCESS read-write", 2},
      {"ACCESS READ-WRITE", 2},
      {"MAX-ACCESS read-create", 2},
      {"MAX-ACCESS READ-CREATE", 3},
      {"MAX-ACCESS not-accessible", 3},
      {"MIB-ACCESS read-only", 1},
      {"MAX-ACCESS accessible-for-notify", 3},
  };
  // Each clause gets its own directory and run, so no access value or module state can leak from
  // one row to the next.
  for (const AccessCase& c : cases) {
    ScratchDir dir;
    RunContext run = make_run(dir);
    auto result = run_object_pass(
        run, std::string("x OBJECT-TYPE SYNTAX INTEGER ") + c.clause + " ::= { foo 1 }\n");
    EXPECT_EQ(result.objects, object_line("x", 2, c.access, "foo", 1, 0, 0)) << c.clause;
  }
}

class Dispatch : public ::testing::TestWithParam<PassCase> {};

// The checks are in expect_pass_case: a fresh run with the case's options, then the object lines,
// standard error and the error count. Most cases turn verbose on so that an unexpected quiet note
// fails them as well.
TEST_P(Dispatch, ReactsToTheDeclarationKeywords) {
  expect_pass_case(GetParam());
}

const char* const kObscureLine3 = "!? - NOTE: Obscure declaration syntax (Near line: 3)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        PassCase{"ObjectTypeWithClauses",
                 "sysDescr OBJECT-TYPE\nSYNTAX DisplayString\nACCESS read-only\n"
                 "STATUS mandatory\nDESCRIPTION\n\" \"\n::= { system 1 }\n",
                 true, false, object_line("sysDescr", 3, 1, "system", 1, 0, 0), "", 0},
        PassCase{"OnlyTheFirstSyntaxWordCounts",
                 "ifTable OBJECT-TYPE SYNTAX SEQUENCE OF IfEntry ACCESS not-accessible "
                 "::= { interfaces 2 }\n",
                 true, false, object_line("ifTable", 48, 3, "interfaces", 2, 0, 0), "", 0},
        PassCase{"SyntaxObjectIdentifierIsNoBranchHead",
                 "x OBJECT-TYPE SYNTAX OBJECT IDENTIFIER ACCESS read-only ::= { foo 2 }\n", true,
                 false, object_line("x", 6, 1, "foo", 2, 0, 0), "", 0},
        PassCase{"SyntaxAsTheLastToken", "x OBJECT-TYPE SYNTAX\n", true, false, "",
                 "NOTE: Unknown object type '': branch assumed.\n", 0},
        PassCase{
            "BranchMacros",
            "a MODULE-IDENTITY ::= { foo 1 }\nb OBJECT-IDENTITY ::= { foo 2 }\n"
            "c OBJECT-GROUP ::= { foo 3 }\nd NOTIFICATION-TYPE ::= { foo 4 }\n"
            "e MODULE-COMPLIANCE ::= { foo 5 }\nf NOTIFICATION-GROUP ::= { foo 6 }\n"
            "g AGENT-CAPABILITIES ::= { foo 7 }\n",
            true, true,
            object_line("a", 5, 3, "foo", 1, 0, 0) + object_line("b", 5, 3, "foo", 2, 0, 0) +
                object_line("c", 5, 3, "foo", 3, 0, 0) + object_line("d", 5, 3, "foo", 4, 0, 0) +
                object_line("e", 5, 3, "foo", 5, 0, 0) + object_line("f", 5, 3, "foo", 6, 0, 0) +
                object_line("g", 5, 3, "foo", 7, 0, 0),
            "", 0},
        // IF-MIB's notification group, with its clauses: a branch of its own
        // name, where it was an object named Unknown with a note.
        PassCase{"NotificationGroupWithItsClauses",
                 "linkUpDownNotificationsGroup NOTIFICATION-GROUP\n"
                 "NOTIFICATIONS { linkUp , linkDown }\nSTATUS current\nDESCRIPTION \" \"\n"
                 "::= { ifGroups 14 }\n",
                 true, true,
                 object_line("linkUpDownNotificationsGroup", 5, 3, "ifGroups", 14, 0, 0), "", 0},
        // The SYNTAX and access clauses of a compliance or a capabilities
        // statement refine objects defined elsewhere: no type lookup and no
        // note, and the statement's own line stays a branch. The next head
        // types its object as ever.
        PassCase{"RefinementsChangeNothing",
                 "x OBJECT-TYPE SYNTAX DisplayString ACCESS read-only ::= { foo 1 }\n"
                 "c MODULE-COMPLIANCE MODULE OBJECT x SYNTAX INTEGER { a ( 1 ) }\n"
                 "MIN-ACCESS read-only OBJECT y SYNTAX NoSuchType WRITE-SYNTAX Nope\n"
                 "::= { foo 2 }\n"
                 "d AGENT-CAPABILITIES SUPPORTS M INCLUDES { g } VARIATION x SYNTAX Counter\n"
                 "ACCESS read-write ::= { foo 3 }\n"
                 "z OBJECT-TYPE SYNTAX Counter ACCESS read-write ::= { foo 4 }\n"
                 "w MODULE-COMPLIANCE OBJECT x SYNTAX INTEGER\n"
                 "v OBJECT-TYPE SYNTAX INTEGER ACCESS read-only ::= { foo 5 }\n",
                 true, true,
                 object_line("x", 3, 1, "foo", 1, 0, 0) + object_line("c", 5, 3, "foo", 2, 0, 0) +
                     object_line("d", 5, 3, "foo", 3, 0, 0) +
                     object_line("z", 0x41, 2, "foo", 4, 0, 0) +
                     object_line("v", 2, 1, "foo", 5, 0, 0),
                 "!? - NOTE: Obscure declaration syntax (Near line: 9)\n", 1},
        PassCase{
            "FirstClosingBraceEndsASkip",
            "x OBJECT IDENTIFIER ::= { foo 1 }\n{ a { b }x y OBJECT IDENTIFIER ::= { foo 2 } }\n",
            true, false,
            object_line("x", 5, 3, "foo", 1, 0, 0) + object_line("y", 5, 3, "foo", 2, 0, 0), "", 0},
        PassCase{"UnclosedBlockEndsThePass", "{ x OBJECT IDENTIFIER ::= { foo 1\n", true, false, "",
                 "", 0},
        // Only a token that begins with "}" ends a block, NUL bytes before it
        // skipped; the block's tokens are not acted on.
        PassCase{"BraceInsideATokenDoesNotEndASkip",
                 std::string("{ a} b\0} x OBJECT IDENTIFIER ::= { foo 1 } }\ny OBJECT IDENTIFIER "
                             "::= { foo 2 }\n",
                             79),
                 true, false, object_line("y", 5, 3, "foo", 2, 0, 0), "", 0},
        PassCase{"BraceAfterNulBytesEndsASkip",
                 std::string("{ a \0\0}\0 x OBJECT IDENTIFIER ::= { foo 1 }\n", 43), true, false,
                 object_line("x", 5, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"TrapAfterAnUnfinishedDeclaration",
                 "a OBJECT-TYPE SYNTAX INTEGER\nt TRAP-TYPE ENTERPRISE foo\n::= 5\n"
                 "b OBJECT-TYPE SYNTAX INTEGER ::= { foo 4 }\n",
                 true, false,
                 object_line("foo.0", 5, 3, "foo", 0, 0, 0) +
                     object_line("t", 5, 3, "foo.0", 5, 0, 0) +
                     object_line("b", 2, 3, "foo", 4, 0, 0),
                 kObscureLine3, 0},
        PassCase{"UnfinishedDeclarationUnderVerbose",
                 "a OBJECT-TYPE SYNTAX INTEGER\nb OBJECT-TYPE\nSYNTAX INTEGER ::= { foo 1 }\n",
                 true, false, object_line("b", 2, 3, "foo", 1, 0, 0), kObscureLine3, 0},
        PassCase{"UnfinishedDeclarationWithoutOptions",
                 "a OBJECT-TYPE SYNTAX INTEGER\nb OBJECT-TYPE\nSYNTAX INTEGER ::= { foo 1 }\n",
                 false, false, object_line("b", 2, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"UnfinishedDeclarationUnderPedantic",
                 "a OBJECT-TYPE SYNTAX INTEGER\nb OBJECT-TYPE\nSYNTAX INTEGER ::= { foo 1 }\n",
                 false, true, object_line("b", 2, 3, "foo", 1, 0, 0), kObscureLine3, 1},
        PassCase{"ObscureAssignmentIsAlwaysShown", "x OBJECT IDENTIFIER := { foo 4 }\n", false,
                 false, object_line("x", 5, 3, "foo", 4, 0, 0),
                 "!? - NOTE: Obscure assignment syntax (Near line: 1)\n", 0},
        PassCase{"ObscureAssignmentUnderPedantic", "x OBJECT IDENTIFIER\n:=\n{ foo 4 }\n", false,
                 true, object_line("x", 5, 3, "foo", 4, 0, 0),
                 "!? - NOTE: Obscure assignment syntax (Near line: 3)\n", 1},
        PassCase{"DescriptionAfterANumber",
                 "x OBJECT IDENTIFIER ::= { foo 1 y }\nDESCRIPTION \" \"\n", true, false, "",
                 "!? - NOTE: Improper assignment format (Near line: 1)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 2)\n",
                 0},
        PassCase{"DescriptionSkipsCharactersUpToTheClosingQuote",
                 "a OBJECT-TYPE SYNTAX INTEGER ACCESS read-only DESCRIPTION\n\" b OBJECT-TYPE\n\" "
                 "::= { foo 1 }\n",
                 true, false, object_line("a", 2, 1, "foo", 1, 0, 0), "", 0},
        PassCase{"DescriptionWithoutQuote", "DESCRIPTION x OBJECT IDENTIFIER ::= { foo 1 }\n", true,
                 false, object_line("x", 5, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"UnclosedDescriptionEndsThePass",
                 "DESCRIPTION \" x OBJECT IDENTIFIER ::= { foo 1 }\n", true, false, "", "", 0},
        PassCase{"ImportsClauseIsNotDispatched",
                 "x OBJECT-TYPE\nIMPORTS OBJECT-TYPE FROM A ;\n::= { foo 1 }\n", true, false,
                 object_line("x", 5, 3, "foo", 1, 0, 0),
                 "NOTE: Reference to unknown import 'A'\n"
                 "NOTE: Unknown object type 'OBJECT-TYPE': branch assumed.\n",
                 0}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.title; });

// Checks the last two columns, the object's own module uid and its parent's. Both modules stand in
// one text, so A is already known when B imports from it.
TEST(ParseObjects, ImportedParentsCarryTheUidOfTheirModule) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  auto result = run_object_pass(run,
                                " A DEFINITIONS ::= BEGIN\n"
                                "a1 OBJECT IDENTIFIER ::= { enterprises 5 }\n"
                                "END\n"
                                " B DEFINITIONS ::= BEGIN\n"
                                "IMPORTS a1 FROM A ;\n"
                                "b1 OBJECT IDENTIFIER ::= { a1 1 }\n"
                                "b2 OBJECT IDENTIFIER ::= { mib-2 9 }\n"
                                "b3 OBJECT IDENTIFIER ::= { b1 1 }\n"
                                "b4 OBJECT IDENTIFIER ::= { private 7 }\n"
                                "END\n");
  // A has uid 1 and B has uid 2. b1 hangs from a1, which B imports from A, so its line ends in 2
  // and 1. b2, b3 and b4 have parents that B does not import, and these count under B's own uid 2,
  // even mib-2 and private. In A, enterprises gets parent uid 0 without an import.
  EXPECT_EQ(result.objects, object_line("a1", 5, 3, "enterprises", 5, 1, 0) +
                                object_line("b1", 5, 3, "a1", 1, 2, 1) +
                                object_line("b2", 5, 3, "mib-2", 9, 2, 2) +
                                object_line("b3", 5, 3, "b1", 1, 2, 2) +
                                object_line("b4", 5, 3, "private", 7, 2, 2));
  EXPECT_EQ(result.err, "");
}

// A declaration that one pass leaves unfinished (type and number set) does
// not reach the next pass: each starts with a clear declaration.
TEST(ParseObjects, EachPassStartsWithAClearDeclaration) {
  ScratchDir dir;
  Options options;
  // The note about an unfinished declaration is quiet, so without verbose a leftover from the
  // first pass would not show on standard error.
  options.verbose = true;
  RunContext run = make_run(dir, options);
  // The "y" after the 4 makes the value a refused one: no line is written, while the type INTEGER
  // and the number 4 stay set when the text ends.
  auto unfinished = run_object_pass(run, "y OBJECT-TYPE SYNTAX INTEGER ::= { foo 4 y }\n");
  EXPECT_EQ(unfinished.objects, "");
  // The second pass must use the same run, since state kept there is what could carry over. Its
  // branch head would meet the leftover type and number and add an obscure declaration note after
  // the progress line.
  auto result = run_object_pass(run, "x OBJECT IDENTIFIER ::= { foo 1 }\n");
  EXPECT_EQ(result.err, "Parsing objects.\n");
  EXPECT_EQ(result.objects, object_line("x", 5, 3, "foo", 1, 0, 0));
}

// A "::=" that came with the end of input would read an empty type name
// and report it; the same "::=" ended by a line feed does.
TEST(ParseObjects, ATokenEndedByTheEndOfInputIsNotActedOn) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  // history[0] holds the newest token recorded. The text stops right after OBJECT-TYPE with no
  // line feed, so that token is not recorded and "x" stays the newest.
  run_object_pass(run, "x OBJECT-TYPE");
  EXPECT_EQ(run.history[0], "x");
  // The run has no options set, yet the note expected further down does appear, so an empty
  // standard error here shows that the "::=" was not acted on rather than that its note was
  // hidden.
  auto cut = run_object_pass(run, "T ::=");
  EXPECT_EQ(cut.err, "");
  EXPECT_EQ(run.history[0], "T");
  auto ended = run_object_pass(run, "T ::=\n");
  EXPECT_EQ(ended.err, "!? - NOTE: Unknown type declaration '' (Near line: 2)\n");
  EXPECT_EQ(run.history[0], "::=");
  // The counterpart of the first input: with a line feed after it, OBJECT-TYPE is recorded.
  run_object_pass(run, "y OBJECT-TYPE\n");
  EXPECT_EQ(run.history[0], "OBJECT-TYPE");
}

// A block is passed over where its text lies in the reader's buffer; a
// token that the buffer's end cuts is read whole, so a "}" that starts the
// next buffer ends the block only when a token starts there.
TEST(ParseObjects, ABlockAcrossTheReadersBufferEndsAtItsClosingToken) {
  // Moves the brace from three bytes before the end of the first buffer to three bytes after its
  // start in the next, so that the cut falls before, on and after it.
  for (int shift = -3; shift <= 3; ++shift) {
    // With "ab" the brace is the tail of the token "ab}" and must not end the block; with a blank
    // before it, the brace starts a token and does.
    for (const char* before_brace : {"ab", " "}) {
      SCOPED_TRACE(std::to_string(shift) + " '" + before_brace + "'");
      std::string fm5 = "{ ";
      std::string word = "filler ";
      size_t brace_at = Reader::kBufferSize + shift;
      // Stops while at least three bytes remain before the brace. The append below then adds one
      // to seven letters, so its unsigned count cannot wrap, and leaves two bytes for what
      // precedes the brace.
      while (fm5.size() + word.size() + 2 < brace_at)
        fm5 += word;
      fm5.append(brace_at - 2 - fm5.size(), 'w');
      // Both variants add exactly two bytes, which keeps the brace at brace_at.
      fm5 += before_brace[0] == ' ' ? "w " : before_brace;
      fm5 += "} x OBJECT IDENTIFIER ::= { foo 1 } }\ny OBJECT IDENTIFIER ::= { foo 2 }\n";
      // Guards the arithmetic above: if the brace were elsewhere, the buffer's edge would go
      // untested while the test still passed.
      ASSERT_EQ(fm5[brace_at], '}');
      ScratchDir dir;
      RunContext run = make_run(dir);
      std::string x = object_line("x", 5, 3, "foo", 1, 0, 0);
      std::string y = object_line("y", 5, 3, "foo", 2, 0, 0);
      // When the brace ends the block, x is declared and the later lone "}" does no harm. When it
      // does not, the skip runs on to the "}" after "foo 1", so x's declaration is swallowed and
      // only y remains.
      EXPECT_EQ(run_object_pass(run, fm5).objects, before_brace[0] == ' ' ? x + y : y);
    }
  }
}

// The refused value leaves name, type, access and the number just read in
// place: a second value without a number writes them all.
TEST(ParseObjects, ARefusedValueLeavesTheDeclarationAsItWas) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  // The first value reads 5 and is refused for the "y" after it. The second has no head of its own
  // and "abc" is no number, so it can supply only the parent.
  auto result = run_object_pass(
      run, "x OBJECT-TYPE SYNTAX Counter ACCESS read-only ::= { foo 5 y }\n::= { bar abc }\n");
  // Name, type, access and the number 5 come from the refused declaration, and bar from the second
  // value.
  EXPECT_EQ(result.objects, object_line("x", COUNTER, READ_ONLY, "bar", 5, 0, 0));
  EXPECT_EQ(result.err, "!? - NOTE: Improper assignment format (Near line: 1)\n");
}

}  // namespace
}  // namespace telvane::objects
