// The five text passes on small inputs: the bytes they write, the notes
// they give and what the notes count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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
        // A line is never cut, however long, wherever its text starts;
        // one longer than the reader's buffer is read in pieces.
        TextCase{"long_line_kept_whole", "   " + std::string(5000, 'a') + "\nb\n",
                 std::string(5000, 'a') + "\nb\n\n"},
        TextCase{"text_far_right_kept", std::string(5000, ' ') + "x\nb", "x\nb\n"},
        TextCase{"comment_far_right_dropped", std::string(5000, ' ') + "-- x \"\n-- y\n", "\n\n\n"},
        TextCase{"line_beyond_the_buffer",
                 std::string(3 * Reader::kBufferSize, ' ') + "x -- \"q" +
                     std::string(Reader::kBufferSize, 'z') + "\n-- y\n",
                 "x -- \"q" + std::string(Reader::kBufferSize, 'z') + "\n\n\n"},
        TextCase{"comment_beyond_the_buffer",
                 std::string(3 * Reader::kBufferSize, '\t') + "-- \"" +
                     std::string(Reader::kBufferSize, 'z') + "\n-- y\n",
                 "\n\n\n"},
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
        TextCase{"quote_after_nul_not_counted", std::string("a\0\"\n-- c\n", 9), "a\n\n\n"},
        // A quote in a comment after a definition is comment text and opens
        // no text, so the comment line after it is dropped. Dashes inside a
        // text are text, and the quote after them closes it.
        TextCase{"quote_in_trailing_comment", "a ::= 1 -- 19\" rack\n-- c\n",
                 "a ::= 1 -- 19\" rack\n\n\n"},
        TextCase{"dashes_inside_a_text", "D \"a -- b\n-- c\" -- \"d\n-- e\n",
                 "D \"a -- b\n-- c\" -- \"d\n\n\n"},
        TextCase{"single_dash_before_a_quote", "a -\"b\n-- c\"\n-- d\n", "a -\"b\n-- c\"\n\n\n"}));

// A line that the end of the reader's buffer cuts is read in pieces: each
// of these lines, cut there at every place, gives what it gives whole.
TEST(StripMajorComments, ALineCutByTheBufferEndGivesWhatItGivesWhole) {
  const std::string lines = std::string("   -- c \"q\n") +  // comment line, its quote no text
                            "a -- \"b\n" +                  // quote in a trailing comment
                            "-- d\n" +                      // comment line
                            "  x\"y\n" +                    // opens a text
                            "-- e\"\n" +                    // part of it, closes it
                            "-\n" + "z\n" + std::string("  ab\0\"c\n", 9) + "-- f\n" + "--";
  const std::string kept = std::string("\n") + "a -- \"b\n" + "\n" + "x\"y\n" + "-- e\"\n" + "-\n" +
                           "z\n" + "ab\n" + "\n" + "\n";
  for (size_t cut = 1; cut < lines.size(); ++cut) {
    std::string filler(Reader::kBufferSize - cut - 1, 'f');
    PassResult r = run_pass(normalise::strip_major_comments, filler + "\n" + lines);
    EXPECT_EQ(r.output, filler + "\n" + kept) << cut;
  }
}

// A quote or a NUL at every place of lines of every length up to past two
// steps of sixteen bytes (the pass looks for the line's end, its quotes and
// its NULs sixteen bytes at a time), each line followed by a comment line,
// which is text while a quote is open.
TEST(StripMajorComments, QuotesAndNulsAtEveryPlaceOfALine) {
  std::string input, expected;
  bool in_quote = false;
  for (size_t length = 1; length < 40; ++length) {
    for (size_t place = 0; place < length; ++place) {
      for (char mark : {'"', '\0'}) {
        std::string line(length, 'w');
        line[place] = mark;
        input += "  " + line + "\n-- c\n";
        std::string kept = line.substr(0, mark == '\0' ? place : length);
        if (mark == '"') in_quote = !in_quote;
        expected += kept + "\n" + (in_quote ? "-- c\n" : "\n");
      }
    }
  }
  EXPECT_EQ(run_pass(normalise::strip_major_comments, input).output, expected + "\n");
}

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

// Outside a text, "--" starts a comment up to the line feed, and a quote in
// it is copied like any other byte; inside a text dashes are text.
TEST(BlankQuotedText, AQuoteInACommentOpensNoText) {
  const TextCase cases[] = {
      {"after_a_definition", "a ::= 1 -- 19\" rack\nb ::= 2\n",
       "a ::= 1 -- 19\" rack\nb ::= 2\n\n"},
      {"after_a_text", "x \"a -- b\" -- \"c\"\n\"d\"\n", "x \" \"  -- \"c\"\n\" \" \n\n"},
      {"three_dashes", "a ---\"b\n\"c\"\n", "a ---\"b\n\" \" \n\n"},
      {"dashes_apart", "a -\"b\"- \"c\" - -\"d\"\n", "a -\" \" - \" \"  - -\" \" \n\n"},
      {"dash_before_a_line_feed", "a -\n-\"b\"\n", "a -\n-\" \" \n\n"},
  };
  for (const TextCase& c : cases) {
    PassResult r = run_pass(normalise::blank_quoted_text, c.input);
    EXPECT_EQ(r.output, c.expected) << c.name;
    EXPECT_EQ(r.diagnostics, "") << c.name;
    EXPECT_EQ(r.error_count, 0) << c.name;
  }
}

// The same where the end of the reader's buffer falls anywhere in the
// lines: between the two dashes, between a dash and the quote.
TEST(BlankQuotedText, ACommentCutByTheBufferEndIsStillAComment) {
  const std::string lines = "a -- \"q\n\"r\" - -\"s\"\n";
  const std::string blanked = "a -- \"q\n\" \"  - -\" \" \n\n";
  for (size_t cut = 1; cut < lines.size(); ++cut) {
    std::string filler(Reader::kBufferSize - cut - 1, 'f');
    PassResult r = run_pass(normalise::blank_quoted_text, filler + "\n" + lines);
    EXPECT_EQ(r.output, filler + "\n" + blanked) << cut;
  }
}

// The quote that the note names is never one in a comment, also where the
// last "::=" stands in that comment.
TEST(BlankQuotedText, UnterminatedStringIsNeverOneInAComment) {
  const TextCase cases[] = {
      {"comment_after_the_assignment", "a ::= 1 -- 19\" rack\n\nb DESCRIPTION \"never\nc\n", "3"},
      {"assignment_in_the_comment", "x -- see a ::= b \"q\ny \"open\n", "2"},
  };
  for (const TextCase& c : cases) {
    PassResult r = run_pass(normalise::blank_quoted_text, c.input);
    EXPECT_EQ(r.diagnostics,
              "!? - NOTE: Unbalanced double quote mark (After line: " + c.expected + ")\n")
        << c.name;
    EXPECT_EQ(r.error_count, 1) << c.name;
  }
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

// Every byte value, at each of sixteen places after a run of letters (the
// passes look at their input sixteen bytes at a time), with the text
// around it, and the same text written one byte at a time by the rules of
// the pass.
std::string every_byte_at_every_place() {
  std::string text;
  for (int c = 0; c < 256; ++c)
    for (int place = 0; place < 16; ++place)
      text += std::string(static_cast<size_t>(place + 16), 'a') + static_cast<char>(c) + 'b';
  return text;
}

bool is_printing_or_space(unsigned char c) {
  return (c >= 0x20 && c <= 0x7e) || c == ' ' || (c >= '\t' && c <= '\r');
}

TEST(StripInlineComments, EveryByteValueAtEveryPlace) {
  std::string input = every_byte_at_every_place();
  std::string expected = " ";
  for (char c : input)
    expected += is_printing_or_space(static_cast<unsigned char>(c)) ? c : ' ';
  EXPECT_EQ(run_pass(normalise::strip_inline_comments, input).output, expected + "\n");
}

TEST(SpaceTokens, EveryByteValueAtEveryPlace) {
  std::string input = every_byte_at_every_place();
  std::string expected;
  for (char c : input) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == ',' || c == '{' || c == '}')
      expected += std::string(" ") + c + " ";
    else
      expected += !is_printing_or_space(u) || c == '\t' || c == '\f' ? ' ' : c;
  }
  EXPECT_EQ(run_pass(normalise::space_tokens, input).output, expected + "\n");
}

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

// "::=" glued to DEFINITIONS, to BEGIN or to both still makes a header,
// written in the fixed form.
TEST(ExtractModuleBodies, AssignmentGluedToTheHeaderWordsMakesAHeader) {
  const std::string forms[] = {"A DEFINITIONS ::=BEGIN", "A DEFINITIONS::= BEGIN",
                               "A DEFINITIONS::=BEGIN", "A { iso 3 }DEFINITIONS::=BEGIN",
                               "A DEFINITIONS\n::=BEGIN"};
  for (const std::string& form : forms) {
    ScratchDir dir;
    RunContext run = testing::make_run(dir, Options());
    std::string in = dir.write("in", " prose\n" + form + " IMPORTS x;\nEND\n");
    ::testing::internal::CaptureStderr();
    normalise::extract_module_bodies(run, in, dir.file("out"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << form;
    std::string lines(static_cast<size_t>(std::count(form.begin(), form.end(), '\n')), '\n');
    EXPECT_EQ(read_file(dir.file("out")),
              "\n" + lines + "A DEFINITIONS ::= BEGIN IMPORTS x;\nEND\n")
        << form;
    EXPECT_TRUE(run.found.module_header) << form;
  }
}

// Words that only look like a header are none: the whole input is the body.
TEST(ExtractModuleBodies, OtherGluedWordsAreNoHeader) {
  for (const std::string form : {" A DEFINITIONS::=BEGINS\nx\n", " A DEFINITION::=BEGIN\nx\n",
                                 " A DEFINITIONS:: =BEGIN\n"}) {
    ScratchDir dir;
    RunContext run = testing::make_run(dir, Options());
    std::string in = dir.write("in", form);
    ::testing::internal::CaptureStderr();
    normalise::extract_module_bodies(run, in, dir.file("out"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "!? - NOTE: No BEGIN / END keywords.\n");
    EXPECT_EQ(read_file(dir.file("out")), form);
    EXPECT_EQ(run.error_count, 1);
    EXPECT_FALSE(run.found.module_header) << form;
  }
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

// Inside a module only the words that may end a header or the module are
// looked at where they lie: words of those lengths ending alike, long
// words, and the END itself at every place of a block and around the end of
// the reader's buffer. The body is copied whole, the text after END goes,
// and the history shows the last twenty words read, as if each had been
// entered (a word's first 259 characters).
TEST(ExtractModuleBodies, OnlyHeaderAndEndWordsAreLookedAtAndTheHistoryIsWhole) {
  const std::string header = "A DEFINITIONS ::= BEGIN\n";
  std::string pieces;
  for (int i = 0; pieces.size() < Reader::kBufferSize + 3000; ++i) {
    pieces += i % 4 == 0   ? "AND FOUND END1 xEND ::=BEGINs DEFINITIONS::=BEGINN\n"
              : i % 4 == 1 ? std::string(300, 'w') + "N " + std::string(i % 17, 'x') + " "
              : i % 4 == 2 ? "BEGINx ENDED\tBEGIN\x0bEND:\n"
                           : "w ";
  }
  for (size_t shift : {size_t{0}, size_t{1}, size_t{7}, size_t{15}, size_t{16}, size_t{2900}}) {
    std::string body = std::string(shift, ' ') + pieces;
    std::string text = header + body + "END\ntrailer words\n";
    ScratchDir dir;
    RunContext run = testing::make_run(dir, Options());
    std::string in = dir.write("in", text);
    normalise::extract_module_bodies(run, in, dir.file("out"));
    EXPECT_EQ(read_file(dir.file("out")), header + body + "END\n\n") << shift;
    std::vector<std::string> words;
    std::istringstream read(text);
    for (std::string word; read >> word;)
      words.push_back(word.substr(0, kTextMax));
    for (int i = 0; i < TokenHistory::kSlots; ++i)
      ASSERT_EQ(run.history[i], words[words.size() - 1 - static_cast<size_t>(i)])
          << shift << " " << i;
    EXPECT_EQ(run.error_count, 0) << shift;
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
