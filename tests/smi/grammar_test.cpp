// The grammar reader on small modules run through the passes: the tokens'
// lines and columns, the quoted texts matched to their places, each kind of
// definition with its clauses, reading on after a broken definition with
// the record of where it stopped, and the chains of textual conventions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "driver/run.h"
#include "smi/model.h"
#include "smi/read_definitions.h"
#include "smi/resolve.h"
#include "smi/source_files.h"
#include "smi/texts.h"
#include "smi/token_stream.h"
#include "support/test_support.h"

namespace telvane::smi {
namespace {

using testing::ScratchDir;

// A source compiled by the passes and then read whole.
struct Read {
  // Members are destroyed in reverse order, so the resolver goes before the model it was built
  // from, and the sources before the run they were built from. Keep that order when adding a
  // member.
  ScratchDir dir;
  RunContext run;
  // Null until read() sets it, because it is built from the list of sources that the run holds
  // once the passes are through.
  std::unique_ptr<SourceFiles> sources;
  Model model;

  // Takes the first definition of that name in whatever module, so the sources below keep their
  // names unique across modules. An unknown name fails the test without ending it.
  const Definition& def(const std::string& name) const {
    for (const Definition& d : model.definitions)
      if (d.name.text() == name) return d;
    ADD_FAILURE() << "no definition " << name;
    // Static, so that the returned reference outlives the call. The empty definition lets the
    // caller's next checks fail in the ordinary way instead of reading freed memory.
    static const Definition kNone;
    return kNone;
  }
  // The index is not checked here, so it has to come from a word that the source really holds.
  const SmiToken& token(int index) const { return model.tokens[static_cast<size_t>(index)]; }
  // "LINE:COLUMN" of a token, the line in its file.
  std::string place(int index) const {
    // A token's line counts in the text the passes leave, so it has to be mapped to the source
    // file first. The column already belongs to the source line and is used as it is.
    const SmiToken& t = token(index);
    return std::to_string(sources->place(t.line).line) + ":" + std::to_string(t.column);
  }
  std::string text_as_written(const Word& w) const {
    // The token's line and the sources are passed because a text's indentation is judged by where
    // its opening quote stands. With the quote in column 9, a line indented by nine blanks comes
    // out flush and one indented by eleven keeps two.
    return TextAsWritten(w.text(), token(w.token).line, *sources).str();
  }
  // The facts point into the resolver, which lives as long as the read.
  TypeFacts facts(const std::string& name) {
    // Built on the first call, when the model is complete, and kept for later calls, since the
    // facts already handed out still point into it.
    if (!types) types = std::make_unique<TypeResolver>(model);
    const Definition& d = def(name);
    // The definition's own module goes along so that a type name is looked up from where it is
    // used. In the three-module source below, BType is defined in one module and used in another.
    return types->facts(d.module, d.syntax, d.clauses().hint);
  }
  std::unique_ptr<TypeResolver> types;
};

// Writes the source to a file, runs the passes over it and reads the definitions from what they
// leave, so a test sees the grammar reader on real input. With Columns::kOnDemand the columns are
// not ready on return, and place_token_lines has to be called for the tokens whose place is
// wanted.
std::unique_ptr<Read> read(const std::string& source, Columns columns = Columns::kAll) {
  // On the heap, so that the run and the model keep their addresses when the result is handed to
  // the test.
  auto r = std::make_unique<Read>();
  Options options;
  options.input_name = r->dir.write("input.mib", source);
  r->run = testing::make_run(r->dir, options);
  // Has to be set before the passes run, as the tests read the quoted texts back afterwards.
  r->run.quoted.keep = true;
  ::testing::internal::CaptureStderr();
  // The outcome of the passes is not looked at and what they print is dropped: several sources
  // here are broken on purpose, and the tests judge only the model.
  driver::run_passes(r->run);
  ::testing::internal::GetCapturedStderr();
  r->sources = std::make_unique<SourceFiles>(r->run.sources, r->run.options.input_name);
  read_definitions(r->run, *r->sources, r->model, columns);
  return r;
}

// The tokens of source line `line` as "TEXT@COLUMN", one after the other.
std::string tokens_of_line(const Read& r, long line) {
  // Goes through the whole model and keeps its order, so a token out of place shows up in the
  // comparison. A line without tokens gives an empty string.
  std::string out;
  for (size_t i = 0; i < r.model.tokens.size(); ++i) {
    const SmiToken& t = r.model.tokens[i];
    // Compares lines of the source, not of the passes' output, where a module header spread over
    // two source lines stands on one.
    if (r.sources->place(t.line).line != line) continue;
    if (!out.empty()) out += ' ';
    out += std::string(r.model.token_text(static_cast<int>(i))) + "@" + std::to_string(t.column);
  }
  return out;
}

TEST(SmiTokens, CarryTheirSourceLineAndTheColumnInIt) {
  auto r = read(
      "FOO-MIB\n"
      "  DEFINITIONS ::= BEGIN\n"
      "IMPORTS enterprises FROM RFC1155-SMI;\n"
      "foo OBJECT IDENTIFIER ::= {enterprises 99}  -- a comment { x }\n"
      "\tfooX OBJECT-TYPE SYNTAX INTEGER{up(1),down(2)}\n"
      "  ACCESS read-only STATUS mandatory ::= { foo 1 }\n"
      "END\n");
  // The passes write the header on the line of its BEGIN; its name is
  // found where the source has it.
  EXPECT_EQ(tokens_of_line(*r, 1), "FOO-MIB@1");
  // Two blanks put DEFINITIONS in columns 3 to 13, so '::=' starts at 15 and BEGIN at 19. Columns
  // count from 1.
  EXPECT_EQ(tokens_of_line(*r, 2), "DEFINITIONS@3 ::=@15 BEGIN@19");
  // The comment at the end of the line yields no tokens, so the closing brace at 42 is the last,
  // although the comment has braces of its own.
  EXPECT_EQ(tokens_of_line(*r, 4),
            "foo@1 OBJECT@5 IDENTIFIER@12 ::=@23 {@27 enterprises@28 99@40 }@42");
  // A tab counts one; the passes space out what the source glues.
  EXPECT_EQ(tokens_of_line(*r, 5),
            "fooX@2 OBJECT-TYPE@7 SYNTAX@19 INTEGER@26 {@33 up@34 (@36 1@37 )@38 ,@39 down@40 "
            "(@44 2@45 )@46 }@47");
  ASSERT_EQ(r->model.modules.size(), 1u);
  EXPECT_EQ(r->place(r->model.modules[0].name.token), "1:1");
  EXPECT_EQ(r->place(r->def("fooX").name.token), "5:2");
}

TEST(SmiTokens, QuotedTextsAreMatchedToTheirPlacesAsWritten) {
  auto r = read(
      "BAR-MIB DEFINITIONS ::= BEGIN\n"
      "bar OBJECT-TYPE\n"
      "    SYNTAX Integer32 UNITS \"seconds\" MAX-ACCESS read-only STATUS current\n"
      "    DESCRIPTION\n"
      "        \"First line.\n"
      "         Indented by one:\n"
      "           two more.\n"
      "\n"
      "         Last.\n"
      "        \"\r\n"
      "    REFERENCE \"a\" -- \"not a text\"\n"
      "    ::= { baz 1 }\r\n"
      "END\n");
  const Definition& bar = r->def("bar");
  EXPECT_EQ(bar.clauses().units.text(), "seconds");
  // The place of a text is that of its opening quote: UNITS ends in column 26, so the quote stands
  // at 28.
  EXPECT_EQ(r->place(bar.clauses().units.token), "3:28");
  EXPECT_EQ(r->place(bar.description.token), "5:9");
  // The line break after the last words and the blanks before the closing quote are dropped, while
  // the empty line within the text stays.
  EXPECT_EQ(r->text_as_written(bar.description),
            "First line.\nIndented by one:\n  two more.\n\nLast.");
  // The quoted words in the comment after this text must not be taken for a text, or each later
  // text would be matched one place off.
  EXPECT_EQ(bar.reference.text(), "a");
  EXPECT_EQ(r->place(bar.reference.token), "11:15");
  // After the text of several lines the columns go on in the closing line.
  EXPECT_EQ(tokens_of_line(*r, 12), "::=@5 {@9 baz@11 1@15 }@17");
  // Nothing defines baz, and that is no stop: the grammar reader checks the form of a value, not
  // whether its parent exists.
  EXPECT_TRUE(r->model.stops.empty());
}

// Lines placed one at a time, as the companion's writer places those it
// spells, get the columns of the scan of every line, also after a quoted
// text of several lines.
TEST(SmiTokens, ALinePlacedAloneGetsTheColumnsOfTheWholeScan) {
  // The doubled quote belongs to the text and must not end it, and the lone quote in the comment
  // must not open another. A scan that gets either wrong misplaces the tokens that follow.
  const std::string source =
      "BAR-MIB DEFINITIONS ::= BEGIN\n"
      "bar OBJECT-TYPE DESCRIPTION \"a \"\"b\n"
      "  c\" SYNTAX\tINTEGER { x(1) } -- \"\n"
      "    DEFVAL {x}  ::= { baz 1 }\n"
      "END\n";
  auto all = read(source);
  auto lazy = read(source, Columns::kOnDemand);
  // Both models are indexed with the same numbers below, so a difference in count has to end the
  // test here.
  ASSERT_EQ(all->model.tokens.size(), lazy->model.tokens.size());
  int last = static_cast<int>(lazy->model.tokens.size()) - 1;
  // Tokens that share a line have that line placed several times, so placing it again must not
  // change its columns.
  for (int i = last; i >= 0; --i)  // backwards: no line is reached by a scan from before it
    place_token_lines(*lazy->sources, lazy->model, i, i);
  for (int i = 0; i <= last; ++i)
    EXPECT_EQ(all->place(i), lazy->place(i)) << lazy->model.token_text(i);
  EXPECT_EQ(tokens_of_line(*lazy, 3), "SYNTAX@6 INTEGER@13 {@21 x@23 (@24 1@25 )@26 }@28");
}

TEST(SmiTokens, TwoTextsOnOneLineKeepTheirOrder) {
  auto r = read(
      "BAR-MIB DEFINITIONS ::= BEGIN\n"
      "barId MODULE-IDENTITY LAST-UPDATED \"202401010000Z\" ORGANIZATION \"Acme\"\n"
      "  CONTACT-INFO \"\" DESCRIPTION \"two\nlines\"\n"
      "  REVISION \"202401010000Z\" DESCRIPTION \"first\"\n"
      "  ::= { enterprises 1 }\n"
      "END\n");
  // The same date is written on two lines, so texts cannot be told apart by their content and have
  // to be matched by their order.
  const MoreClauses& c = r->def("barId").clauses();
  EXPECT_EQ(c.last_updated.text(), "202401010000Z");
  EXPECT_EQ(c.organization.text(), "Acme");
  EXPECT_EQ(c.contact.text(), "");
  // An empty text and a missing clause both read as "", and only present() tells them apart.
  EXPECT_TRUE(c.contact.present());
  // The DESCRIPTION after REVISION comes later and belongs to the revision. It must not replace
  // the module's own.
  EXPECT_EQ(r->text_as_written(r->def("barId").description), "two\nlines");
  ASSERT_EQ(c.revisions.size(), 1u);
  EXPECT_EQ(c.revisions[0].description.text(), "first");
}

// A clause that could be mistaken for another's carries its own letter or phrase, so that a text
// filed under the wrong definition is noticed. Changing names, values or imports here means
// changing the checks in the test below.
const char* const kEveryKind = R"(EVERY-MIB DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, OBJECT-IDENTITY, Integer32,
        enterprises FROM SNMPv2-SMI
        TEXTUAL-CONVENTION, RowStatus FROM SNMPv2-TC
        OBJECT-GROUP, NOTIFICATION-GROUP, MODULE-COMPLIANCE, AGENT-CAPABILITIES FROM SNMPv2-CONF;
everyMib MODULE-IDENTITY LAST-UPDATED "202401010000Z" ORGANIZATION "o" CONTACT-INFO "c"
    DESCRIPTION "d" ::= { enterprises 9 }
Colour ::= TEXTUAL-CONVENTION DISPLAY-HINT "d" STATUS current DESCRIPTION "c"
    SYNTAX INTEGER { red(1), green(2) }
Plain ::= OCTET STRING (SIZE (0..8))
everyNode OBJECT IDENTIFIER ::= { everyMib 1 }
everyId OBJECT-IDENTITY STATUS current DESCRIPTION "i" REFERENCE "r" ::= { everyMib 2 }
everyScalar OBJECT-TYPE SYNTAX Colour UNITS "u" MAX-ACCESS read-write STATUS current
    DESCRIPTION "s" DEFVAL { green } ::= { everyNode 1 }
everyTable OBJECT-TYPE SYNTAX SEQUENCE OF EveryEntry MAX-ACCESS not-accessible
    STATUS current DESCRIPTION "t" ::= { everyNode 2 }
everyEntry OBJECT-TYPE SYNTAX EveryEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "e" INDEX { everyIndex, IMPLIED everyName } ::= { everyTable 1 }
EveryEntry ::= SEQUENCE { everyIndex Integer32, everyName OCTET STRING, everyStatus RowStatus }
everyIndex OBJECT-TYPE SYNTAX Integer32 (1..10) MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "x" ::= { everyEntry 1 }
everyName OBJECT-TYPE SYNTAX OCTET STRING (SIZE (1..4)) MAX-ACCESS not-accessible
    STATUS current DESCRIPTION "n" ::= { everyEntry 2 }
everyStatus OBJECT-TYPE SYNTAX RowStatus MAX-ACCESS read-create STATUS current
    DESCRIPTION "r" ::= { everyEntry 3 }
everyExtra OBJECT-TYPE SYNTAX EveryExtra MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "a" AUGMENTS { everyEntry } ::= { everyTable 2 }
everyEvent NOTIFICATION-TYPE OBJECTS { everyScalar, everyStatus } STATUS current
    DESCRIPTION "v" ::= { everyMib 0 1 }
everyGroup OBJECT-GROUP OBJECTS { everyScalar, everyStatus } STATUS current
    DESCRIPTION "g" ::= { everyMib 3 }
everyEvents NOTIFICATION-GROUP NOTIFICATIONS { everyEvent } STATUS current
    DESCRIPTION "h" ::= { everyMib 4 }
everyCompliance MODULE-COMPLIANCE STATUS current DESCRIPTION "m"
    MODULE MANDATORY-GROUPS { everyGroup }
        GROUP everyEvents DESCRIPTION "not the compliance's"
        OBJECT everyScalar SYNTAX Colour { red(1) } MIN-ACCESS read-only DESCRIPTION "x"
    ::= { everyMib 5 }
everyAgent AGENT-CAPABILITIES PRODUCT-RELEASE "1" STATUS current DESCRIPTION "a"
    SUPPORTS EVERY-MIB INCLUDES { everyGroup }
        VARIATION everyScalar ACCESS read-only DESCRIPTION "v"
    ::= { everyMib 6 }
everyTrap TRAP-TYPE ENTERPRISE everyNode VARIABLES { everyScalar } DESCRIPTION "t" ::= 7
END
)";

struct KindCase {
  const char* name;
  Kind kind;
};

TEST(SmiDefinitions, EachKindIsReadWithItsClauses) {
  auto r = read(kEveryKind);
  // OBJECT-TYPE alone gives four of these kinds: everyScalar, everyTable, everyEntry and
  // everyIndex are all written with it and differ in their syntax and their place in the tree.
  const KindCase cases[] = {
      {"everyMib", Kind::kModuleIdentity},
      {"Colour", Kind::kTextualConvention},
      {"Plain", Kind::kType},
      {"everyNode", Kind::kNode},
      {"everyId", Kind::kObjectIdentity},
      {"everyScalar", Kind::kScalar},
      {"everyTable", Kind::kTable},
      {"everyEntry", Kind::kRow},
      {"EveryEntry", Kind::kType},
      {"everyIndex", Kind::kColumn},
      {"everyExtra", Kind::kRow},
      {"everyEvent", Kind::kNotification},
      {"everyGroup", Kind::kGroup},
      {"everyEvents", Kind::kNotificationGroup},
      {"everyCompliance", Kind::kCompliance},
      {"everyAgent", Kind::kCapabilities},
      {"everyTrap", Kind::kTrap},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(r->def(c.name).kind, c.kind) << c.name;
  EXPECT_TRUE(r->model.stops.empty());

  const Definition& scalar = r->def("everyScalar");
  EXPECT_EQ(scalar.status.text(), "current");
  EXPECT_EQ(scalar.access.text(), "read-write");
  EXPECT_EQ(scalar.syntax.type_name.text(), "Colour");
  EXPECT_EQ(scalar.clauses().units.text(), "u");
  EXPECT_EQ(scalar.description.text(), "s");
  // The value { everyNode 1 } is kept as two components, the first with a name and the second with
  // a number.
  ASSERT_EQ(scalar.value.size(), 2u);
  EXPECT_EQ(scalar.value[0].name.text(), "everyNode");
  EXPECT_EQ(scalar.value[1].number.text(), "1");

  const std::vector<IndexItem>& index = r->def("everyEntry").clauses().index;
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].name.text(), "everyIndex");
  EXPECT_FALSE(index[0].implied);
  EXPECT_EQ(index[1].name.text(), "everyName");
  // IMPLIED becomes a flag of the item and is no part of its name.
  EXPECT_TRUE(index[1].implied);
  EXPECT_EQ(r->def("everyExtra").clauses().augments.text(), "everyEntry");
  EXPECT_EQ(r->def("everyStatus").access.text(), "read-create");
  EXPECT_EQ(r->def("everyTable").syntax.type_name.text(), "SEQUENCE OF EveryEntry");

  const Syntax& sequence = r->def("EveryEntry").syntax;
  ASSERT_EQ(sequence.members.size(), 3u);
  EXPECT_EQ(sequence.members[1].name.text(), "everyName");
  EXPECT_EQ(sequence.members[1].type_name.text(), "OCTET STRING");

  const MoreClauses& event = r->def("everyEvent").clauses();
  ASSERT_EQ(event.objects.size(), 2u);
  EXPECT_EQ(event.objects[1].text(), "everyStatus");
  EXPECT_EQ(r->def("everyEvents").clauses().members.at(0).text(), "everyEvent");
  EXPECT_EQ(r->def("everyGroup").clauses().members.size(), 2u);

  // The clauses inside MODULE and SUPPORTS refine other objects.
  const Definition& compliance = r->def("everyCompliance");
  EXPECT_EQ(compliance.description.text(), "m");
  EXPECT_FALSE(compliance.syntax.present());
  EXPECT_EQ(r->def("everyAgent").description.text(), "a");
  EXPECT_FALSE(r->def("everyAgent").access.present());

  const Definition& trap = r->def("everyTrap");
  EXPECT_EQ(trap.clauses().enterprise.text(), "everyNode");
  // The value of a trap is a bare number without braces, kept apart from the components of an
  // ordinary value. Its VARIABLES land in the same list as a notification's OBJECTS.
  EXPECT_EQ(trap.clauses().trap_number.text(), "7");
  EXPECT_EQ(trap.clauses().objects.at(0).text(), "everyScalar");

  // The arcs of a value of several components and of a trap are nodes.
  EXPECT_TRUE(r->def("everyMib.0").implicit);
  // The trap names everyNode as its enterprise, and a trap of SMIv1 translates to
  // enterprise.0.number, here everyNode.0.7, so the arc 0 needs a node. The value { everyMib 0 1 }
  // needs everyMib.0 in the same way.
  EXPECT_TRUE(r->def("everyNode.0").implicit);
  const Module& module = r->model.modules.at(0);
  EXPECT_EQ(module.language, Language::kSMIv2);
  EXPECT_EQ(module.uid, 1);
  // The identity is an index into the model's definitions, not a name.
  EXPECT_EQ(r->model.definitions[static_cast<size_t>(module.identity)].name.text(), "everyMib");
  // The names of all three FROM groups are counted together: six, two and four.
  EXPECT_EQ(module.imports.size(), 12u);
}

struct StopCase {
  const char* title;
  std::string body;      // between the header and a good definition that follows
  std::string expected;  // what the reader expected
  std::string at;        // "LINE:COLUMN" where it stopped
};

// GoogleTest finds this by argument lookup and names a failing case by its title. Without it the
// parameter would be printed as raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.title;
}

class SmiRecovery : public ::testing::TestWithParam<StopCase> {};

TEST_P(SmiRecovery, ReadingStopsThereAndGoesOnAtTheNextDefinition) {
  const StopCase& c = GetParam();
  auto r = read("BAD-MIB DEFINITIONS ::= BEGIN\n" + c.body +
                "good OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
                "    DESCRIPTION \"fine\" ::= { bad 9 }\n"
                "END\n");
  ASSERT_FALSE(r->model.stops.empty());
  // Just the first stop is compared, since skipping to the next definition may leave more.
  const Stop& stop = r->model.stops.front();
  EXPECT_EQ(stop.expected, c.expected);
  EXPECT_EQ(r->place(stop.token), c.at);
  const Definition& good = r->def("good");
  EXPECT_EQ(good.description.text(), "fine");
  // Ends the test if 'good' was not found, since the empty definition has no components to index.
  ASSERT_EQ(good.value.size(), 2u);
  EXPECT_EQ(good.value[1].number.text(), "9");
}

// Each place is that of the first token that does not fit. In the enumeration, 'a(1)' ends in
// column 38 and the stop is at 'b' in column 40. Where the value is missing, the stop is at 3:1,
// the name of the following definition, which must still be read as a definition.
INSTANTIATE_TEST_SUITE_P(
    Broken, SmiRecovery,
    ::testing::Values(
        StopCase{"a word where a clause keyword stands",
                 "one OBJECT-TYPE SYNTAX Integer32 STATUS current BOGUS words\n"
                 "    ::= { bad 1 }\n",
                 "a clause keyword or '::='", "2:49"},
        StopCase{"a definition without its value",
                 "two OBJECT-TYPE SYNTAX Integer32 STATUS current DESCRIPTION \"x\"\n", "'::='",
                 "3:1"},
        StopCase{"SYNTAX without a type", "three OBJECT-TYPE SYNTAX ::= { bad 3 }\n", "a type",
                 "2:26"},
        StopCase{"a missing comma in an enumeration",
                 "four OBJECT-TYPE SYNTAX INTEGER { a(1) b(2) } ::= { bad 4 }\n", "','", "2:40"},
        StopCase{"words where no definition starts", "} } what\n", "a definition", "2:1"},
        StopCase{"an unclosed INDEX", "five OBJECT-TYPE SYNTAX Five INDEX { a, b ::= { bad 5 }\n",
                 "'}'", "2:43"}));

TEST(SmiTypes, ChainsOfTextualConventionsAcrossModules) {
  auto r = read(R"(BASE-MIB DEFINITIONS ::= BEGIN
IMPORTS TEXTUAL-CONVENTION FROM SNMPv2-TC;
AType ::= TEXTUAL-CONVENTION DISPLAY-HINT "1x:" STATUS current DESCRIPTION ""
    SYNTAX OCTET STRING (SIZE (0..16))
BType ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION "" SYNTAX AType (SIZE (6))
Flags ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION "" SYNTAX BITS { a(0), b(1) }
END
USER-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE FROM SNMPv2-SMI DisplayString FROM SNMPv2-TC
        BType, AType, Flags FROM BASE-MIB;
Level ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION "" SYNTAX INTEGER { low(1), high(9) }
useB OBJECT-TYPE SYNTAX BType ::= { user 1 }
useA OBJECT-TYPE SYNTAX AType ::= { user 2 }
useText OBJECT-TYPE SYNTAX DisplayString ::= { user 3 }
useFlags OBJECT-TYPE SYNTAX Flags ::= { user 4 }
useLevel OBJECT-TYPE SYNTAX Level { high(9) } ::= { user 5 }
useRange OBJECT-TYPE SYNTAX Integer32 ('0a'h..255) ::= { user 6 }
END
OLD-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE FROM RFC-1212;
useOld OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory ::= { old 1 }
END
)");
  // BType has no hint of its own, so AType's is taken, while its SIZE (6) hides AType's 0..16. A
  // single size fills low and leaves high empty.
  TypeFacts b = r->facts("useB");
  EXPECT_EQ(b.base, "OCTET STRING");
  EXPECT_EQ(b.hint, "1x:");  // the nearest one up the chain
  ASSERT_NE(b.sizes, nullptr);
  ASSERT_EQ(b.sizes->size(), 1u);
  EXPECT_EQ(b.sizes->at(0).low, "6");  // the innermost
  EXPECT_EQ(b.sizes->at(0).high, "");

  TypeFacts a = r->facts("useA");
  ASSERT_NE(a.sizes, nullptr);
  EXPECT_EQ(a.sizes->at(0).low, "0");
  EXPECT_EQ(a.sizes->at(0).high, "16");

  // No module of this source defines DisplayString, yet its base, hint and size must still be
  // found.
  TypeFacts text = r->facts("useText");
  EXPECT_EQ(text.base, "OCTET STRING");
  EXPECT_EQ(text.hint, "255a");
  ASSERT_NE(text.sizes, nullptr);
  EXPECT_EQ(text.sizes->at(0).high, "255");

  TypeFacts flags = r->facts("useFlags");
  EXPECT_EQ(flags.base, "BITS");
  ASSERT_NE(flags.named, nullptr);
  EXPECT_EQ(flags.named->size(), 2u);

  // An object's own list restricts its type's.
  TypeFacts level = r->facts("useLevel");
  // Level is written as INTEGER, which in an SMIv2 module is reported as Integer32. The object's
  // list names just 'high', so 'low' is gone.
  EXPECT_EQ(level.base, "Integer32");
  ASSERT_NE(level.named, nullptr);
  ASSERT_EQ(level.named->size(), 1u);
  EXPECT_EQ(level.named->at(0).label.text(), "high");

  TypeFacts range = r->facts("useRange");
  ASSERT_NE(range.ranges, nullptr);
  // Bounds are given as decimal text whatever their spelling: '0a'h becomes 10.
  EXPECT_EQ(range.ranges->at(0).low, "10");
  EXPECT_EQ(range.ranges->at(0).high, "255");

  EXPECT_EQ(r->facts("useOld").base, "INTEGER");  // SMIv1 keeps its own name
  EXPECT_TRUE(r->model.stops.empty());
}

}  // namespace
}  // namespace telvane::smi
