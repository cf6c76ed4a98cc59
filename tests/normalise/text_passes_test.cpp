// The five text passes on small inputs: the bytes they write, the notes
// they give and what the notes count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/reader.h"
#include "base/run_context.h"
#include "normalise/passes.h"
#include "support/test_support.h"

namespace telvane {
namespace {

using testing::read_file;
using testing::ScratchDir;
using PassFn = std::function<void(RunContext&, const std::string&, const std::string&)>;

struct PassResult {
  std::string output;
  std::string diagnostics;
  int error_count;
};

PassResult run_pass(const PassFn& pass, const std::string& input, bool pedantic = false) {
  ScratchDir dir;
  Options options;
  options.pedantic = pedantic;
  RunContext run = testing::make_run(dir, options);
  std::string in = dir.write("in", input);
  ::testing::internal::CaptureStderr();
  pass(run, in, dir.file("out"));
  std::string diagnostics = ::testing::internal::GetCapturedStderr();
  return {read_file(dir.file("out")), diagnostics, run.error_count};
}

struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

// Pass 1: whole-line comments and leading white space.
class StripMajorComments : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripMajorComments, WritesTheExpectedLines) {
  PassResult r = run_pass(normalise::strip_major_comments, GetParam().input);
  EXPECT_EQ(r.output, GetParam().expected);
  EXPECT_EQ(r.diagnostics, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StripMajorComments,
    ::testing::Values(
        TextCase{"indent_and_comment", "  abc  \n \t -- note\nx--y\n", "abc  \n\nx--y\n\n"},
        TextCase{"empty_input", "", "\n"}, TextCase{"no_final_line_feed", "abc", "abc\n"},
        TextCase{"blank_lines_kept", "\n\n  \n", "\n\n\n\n"},
        TextCase{"three_dashes", "---x\n", "\n\n"},
        TextCase{"nul_ends_the_line_text", std::string("ab\0cd\nef", 8), "ab\nef\n"},
        TextCase{"long_line_keeps_1023", "   " + std::string(2000, 'a') + "\nb\n",
                 std::string(1020, 'a') + "\nb\n\n"},
        TextCase{"text_at_index_1022_dropped", std::string(1022, ' ') + "x\nb", "\nb\n"},
        TextCase{"text_at_index_1021_kept", std::string(1021, ' ') + "x\n", "x\n\n"},
        // A quoted text is open after an odd number of quotes: a line that
        // starts with "--" is then part of it, not a comment, and the
        // closing quote on it counts.
        TextCase{"dash_line_in_quoted_text", "D \"A.\n   -- note.\"\n-- c\n",
                 "D \"A.\n-- note.\"\n\n\n"},
        TextCase{"dash_lines_until_the_quote_closes", "\"a\n--b\n  --\"\"\"c\n-- d\"\n-- e\n",
                 "\"a\n--b\n--\"\"\"c\n\n\n\n"},
        // The quotes of a comment line are not text and do not count.
        TextCase{"quote_in_comment_line", "-- don't \"say\n  -- \"\na \"b\"\n-- c\n",
                 "\n\na \"b\"\n\n\n"},
        // Only the quotes before a NUL are written, and only they count.
        TextCase{"quote_after_nul_not_counted", std::string("a\0\"\n-- c\n", 9), "a\n\n\n"}));

// Pass 2: quoted texts.
TEST(BlankQuotedText, ReducesStringsToAPairOfQuotesAndKeepsLineFeeds) {
  PassResult r = run_pass(normalise::blank_quoted_text,
                          "a \"hello\" b \"x\" \"\"\nDESCRIPTION \"one\ntwo\nthree\" ::= c\n");
  EXPECT_EQ(r.output, "a \" \"  b \" \"  \" \" \nDESCRIPTION \" \" \n\n ::= c\n\n");
  EXPECT_EQ(r.error_count, 0);
}

TEST(BlankQuotedText, UnterminatedStringIsLocatedAfterTheLastAssignment) {
  const std::string input =
      "a ::= 1\n"
      "x DESCRIPTION \"fine\"\n"
      "b ::= 2\n"
      "\n"
      "c REFERENCE \"ok\" DESCRIPTION \"never closed\n"
      "more\n";
  for (bool pedantic : {false, true}) {
    PassResult r = run_pass(normalise::blank_quoted_text, input, pedantic);
    EXPECT_EQ(
        r.output,
        "a ::= 1\nx DESCRIPTION \" \" \nb ::= 2\n\nc REFERENCE \" \"  DESCRIPTION \" \" \n\n\n");
    EXPECT_EQ(r.diagnostics, "!? - NOTE: Unbalanced double quote mark (After line: 5)\n");
    EXPECT_EQ(r.error_count, pedantic ? 2 : 1);
  }
}

TEST(BlankQuotedText, UnterminatedStringWithoutAssignmentSearchesFromTheStart) {
  PassResult r = run_pass(normalise::blank_quoted_text, "\n\nx \"abc\n");
  EXPECT_EQ(r.diagnostics, "!? - NOTE: Unbalanced double quote mark (After line: 3)\n");
}

// Pass 3: inline comments and non-printing bytes.
class StripInlineComments : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripInlineComments, WritesTheExpectedText) {
  PassResult r = run_pass(normalise::strip_inline_comments, GetParam().input);
  EXPECT_EQ(r.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, StripInlineComments,
    ::testing::Values(TextCase{"comment_after_text", "ab -- c -- d\nd\n", " ab \nd\n\n"},
                      TextCase{"single_dash_kept", "a-b\n", " a-b\n\n"},
                      TextCase{"control_and_high_bytes", "\x01\x80\t\f", "   \t\f\n"},
                      TextCase{"comment_at_end_of_input", "x --y", " x \n\n"},
                      TextCase{"carriage_return_kept", "a\r\n", " a\r\n\n"},
                      TextCase{"empty", "", " \n"}));

// Pass 4: module bodies.
TEST(ExtractModuleBodies, KeepsTheBodyUnderANormalisedHeader) {
  PassResult r = run_pass(normalise::extract_module_bodies,
                          " prose\nFOO-MIB { iso 3\n 6 } DEFINITIONS\n ::= BEGIN IMPORTS x;\n"
                          "y\nEND\ntrailer\n\n");
  EXPECT_EQ(r.output, "\n\n\nFOO-MIB DEFINITIONS ::= BEGIN IMPORTS x;\ny\nEND\n\n\n");
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(r.error_count, 0);
}

TEST(ExtractModuleBodies, NameDirectlyBeforeTheBraceSurvives) {
  PassResult r = run_pass(normalise::extract_module_bodies, " A{ 1 } DEFINITIONS ::= BEGIN\nEND\n");
  EXPECT_EQ(r.output, "A DEFINITIONS ::= BEGIN\nEND\n");
}

TEST(ExtractModuleBodies, JoinedHeaderWordsAreNoHeader) {
  PassResult r = run_pass(normalise::extract_module_bodies, " A DEFINITIONS::=BEGIN\nx\n");
  EXPECT_EQ(r.diagnostics, "!? - NOTE: No BEGIN / END keywords.\n");
  EXPECT_EQ(r.output, " A DEFINITIONS::=BEGIN\nx\n");
  EXPECT_EQ(r.error_count, 1);
}

TEST(ExtractModuleBodies, UnpairedHeadersAndEndsAreReportedWithTheirLines) {
  const std::string input =
      " END\n"
      "A DEFINITIONS ::= BEGIN\n"
      "B DEFINITIONS ::= BEGIN x\n"
      "END\n";
  for (bool pedantic : {false, true}) {
    PassResult r = run_pass(normalise::extract_module_bodies, input, pedantic);
    EXPECT_EQ(r.diagnostics,
              "!? - NOTE: Too many END keywords (Near line: 2)\n"
              "!? - NOTE: Too many BEGIN keywords (Near line: 3)\n");
    EXPECT_EQ(r.error_count, pedantic ? 4 : 2);
    // The second header is copied while inside (with the blank after its
    // BEGIN), then written again.
    EXPECT_EQ(r.output,
              "\nA DEFINITIONS ::= BEGIN\nB DEFINITIONS ::= BEGIN B DEFINITIONS ::= BEGINx\nEND\n");
  }
}

TEST(ExtractModuleBodies, TwoModulesKeepBothBodiesAndDropTheTextBetween) {
  PassResult r = run_pass(normalise::extract_module_bodies,
                          " A DEFINITIONS ::= BEGIN\na\nEND\nbetween text\n"
                          "B DEFINITIONS ::= BEGIN\nb\nEND\n");
  EXPECT_EQ(r.output, "A DEFINITIONS ::= BEGIN\na\nEND\n\nB DEFINITIONS ::= BEGIN\nb\nEND\n");
}

// A body longer than the reader's buffer goes out whole, whichever of its
// words the end of the buffer cuts, and its END is found there too; the
// history ends with the last words of the input.
TEST(ExtractModuleBodies, ABodyAcrossTheReadersBufferIsCopiedWhole) {
  const std::string header = " A DEFINITIONS ::= BEGIN\n";
  for (size_t shift = 0; shift < 8; ++shift) {
    std::string body;
    for (int i = 0; body.size() < Reader::kBufferSize - header.size() - shift; ++i)
      body += i % 7 == 0 ? "word\n" : i % 5 == 0 ? std::string(300, 'z') + "  " : "w{1} ";
    body.resize(Reader::kBufferSize - header.size() - shift);
    body += " ";
    ScratchDir dir;
    RunContext run = testing::make_run(dir, Options());
    std::string in = dir.write("in", header + body + "END\ntrailer x\n");
    normalise::extract_module_bodies(run, in, dir.file("out"));
    EXPECT_EQ(read_file(dir.file("out")), "A DEFINITIONS ::= BEGIN\n" + body + "END\n\n") << shift;
    EXPECT_EQ(run.history[0], "x");
    EXPECT_EQ(run.history[1], "trailer");
    EXPECT_EQ(run.history[2], "END");
    EXPECT_EQ(run.error_count, 0);
  }
}

// Pass 5: token spacing and braces.
TEST(SpaceTokens, SpacesBracketsAndCommasAndKeepsOtherPunctuation) {
  PassResult r = run_pass(normalise::space_tokens, "INTEGER{up(1),down(2)}\tx ::= 0..255;\r\n");
  EXPECT_EQ(r.output, "INTEGER { up ( 1 )  , down ( 2 )  }  x ::= 0..255;\r\n\n");
  EXPECT_EQ(r.diagnostics, "");
}

TEST(SpaceTokens, NestedAndUnpairedBracesAreReported) {
  struct Case {
    std::string input;
    std::string diagnostics;
    int errors;
  };
  const Case cases[] = {
      {"{ a\n{ b } c\n}\n",
       "!? - NOTE: Unmatched '{' brackets (Near line: 2)\n"
       "!? - NOTE: Unmatched '}' bracket (Near line: 3)\n",
       2},
      {"} a\n", "!? - NOTE: Unmatched '}' bracket (Near line: 1)\n", 1},
      {"{ a\n", "!? - NOTE: Unbalanced '{ }' brackets.\n", 1},
      {"{ a } { b }\n", "", 0},
  };
  for (const Case& c : cases) {
    for (bool pedantic : {false, true}) {
      PassResult r = run_pass(normalise::space_tokens, c.input, pedantic);
      EXPECT_EQ(r.diagnostics, c.diagnostics) << c.input;
      EXPECT_EQ(r.error_count, pedantic ? 2 * c.errors : c.errors) << c.input;
    }
  }
}

// A brace that opens right inside another is a nested pair (DEFVAL { { a,
// b } }); every other brace opened while one is open is reported as before.
TEST(SpaceTokens, BraceOpenedRightInsideAnotherIsANestedPair) {
  struct Case {
    std::string input;
    std::string diagnostics;
    int errors;
  };
  const Case cases[] = {
      {"DEFVAL { { a, b } }\n", "", 0},
      {"DEFVAL {\n\n  {a}\n}\n", "", 0},
      {"x {{}} y { }\n", "", 0},
      {"{ { { a } } }\n",
       "!? - NOTE: Unmatched '{' brackets (Near line: 1)\n"
       "!? - NOTE: Unmatched '}' bracket (Near line: 1)\n"
       "!? - NOTE: Unmatched '}' bracket (Near line: 1)\n",
       3},
      {"{ ( { a } ) }\n",
       "!? - NOTE: Unmatched '{' brackets (Near line: 1)\n"
       "!? - NOTE: Unmatched '}' bracket (Near line: 1)\n",
       2},
      {"{ {\n", "!? - NOTE: Unbalanced '{ }' brackets.\n", 1},
  };
  for (const Case& c : cases) {
    for (bool pedantic : {false, true}) {
      PassResult r = run_pass(normalise::space_tokens, c.input, pedantic);
      EXPECT_EQ(r.diagnostics, c.diagnostics) << c.input;
      EXPECT_EQ(r.error_count, pedantic ? 2 * c.errors : c.errors) << c.input;
    }
  }
  // The text itself is spaced as ever.
  EXPECT_EQ(run_pass(normalise::space_tokens, "{{a}}\n").output, " {  { a }  } \n\n");
}

// "::=" glued to a word on either side becomes a token of its own; the
// blank goes only where a word touches it.
TEST(SpaceTokens, AssignmentGluedToAWordIsSpacedApart) {
  const TextCase cases[] = {
      {"GluedBefore", "DtmfCode::= TEXTUAL-CONVENTION\n", "DtmfCode ::= TEXTUAL-CONVENTION\n\n"},
      {"GluedAfter", "x ::=INTEGER\n", "x ::= INTEGER\n\n"},
      {"GluedBoth", "DtmfCode::=TEXTUAL-CONVENTION\n", "DtmfCode ::= TEXTUAL-CONVENTION\n\n"},
      {"BesideABrace", "a::={b 1}\n", "a ::= { b 1 } \n\n"},
      {"AfterATab", "a\t::=b\n", "a ::= b\n\n"},
      {"MoreColons", "a:::=b\n", "a: ::= b\n\n"},
      {"TwoSymbols", "a::=::=b\n", "a ::= ::= b\n\n"},
      {"SpacedAlready", "x ::= y\n", "x ::= y\n\n"},
      {"NoAssignment", "a:b a::b a:=b a:: =b\n", "a:b a::b a:=b a:: =b\n\n"},
      {"ColonsAtTheEnd", "a::", "a::\n"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(run_pass(normalise::space_tokens, c.input).output, c.expected) << c.name;
}

}  // namespace
}  // namespace telvane
