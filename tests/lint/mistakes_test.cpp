// One mistake a case: a valid module edited to hold it, and the finding it
// must give, at the place of the offending token. Each edit puts a '@'
// where a finding is expected (the '@' is taken out before the check), so
// the line and column follow from the module as written; the findings of a
// case come in the order of their markers. The unedited module is the
// case's repaired twin and gives no finding.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lint/lint_fixture.h"

namespace telvane::lint {
namespace {

using testing::kSmiv1Module;
using testing::kSmiv2Module;
using testing::lint_text;
using testing::listed;

// One finding as the table states it. It holds no position: that comes from the '@' markers, the
// first marker giving the place of the first entry, the second marker that of the second, and so
// on.
struct Expected {
  // Compared along with the code and the place, so a rule whose severity changes needs its rows in
  // the table changed too.
  Severity severity;
  // The code is compared as a whole string. The wording of a finding's message is not part of the
  // comparison.
  const char* code;
};

// One row of the table. The rows are written as plain aggregates, so the order of these fields is
// the order in which each row is written.
struct Case {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores only, as googletest demands of parameter names.
  const char* name;
  const char* module;
  // Pairs of the text to find and the text to put there, applied in turn, so a later edit searches
  // what the earlier ones left. The first text must occur exactly once at that moment. An edit
  // need not hold a marker: type_name_in_lower_case marks the renamed definition, and its other
  // two edits only carry the new name to the places that use it.
  std::vector<std::pair<std::string, std::string>> edits;
  // In the order of the markers in the finished text, not in the order of the edits. In
  // smiv2_type_in_smiv1 the SYNTAX edit is written first, yet unused-import leads the list,
  // because its marker is in the imports, above the object.
  std::vector<Expected> findings;
};

// Short forms that keep a row's expected findings on one line.
constexpr Severity E = Severity::kError;
constexpr Severity W = Severity::kWarning;
constexpr Severity S = Severity::kStyle;

// googletest prints a parameter with this operator when it reports a case. Without it the report
// would show the raw bytes of the struct. It has to stay in the namespace of Case to be found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

// For something left out, the marker is where the linter reports the gap: right after the last
// token before a missing comma, but at the module name where FROM is missing. Search texts often
// include indentation, a line end or a neighbouring clause, just to be unique in the module. An
// edit can also cause a second finding, which must then be listed or avoided: smiv1_type_in_smiv2
// drops Counter32 from the imports too. In typographic_quotes the literal is split after \x9c,
// since a hex escape would otherwise take in the 'A' that follows.
const Case kCases[] = {
    // Syntax.
    {"missing_end",
     kSmiv2Module,
     {{"    ::= { testGroups 3 }\n\nEND\n", "    ::= { testGroups 3 }@\n\n"}},
     {{E, "missing-end"}}},
    {"missing_comma_in_enumeration",
     kSmiv2Module,
     {{"INTEGER { low(1), high(2) }", "INTEGER { low(1)@ high(2) }"}},
     {{E, "syntax-error"}}},
    {"missing_comma_in_sequence",
     kSmiv2Module,
     {{"    testIndex Integer32,\n", "    testIndex Integer32@\n"}},
     {{E, "syntax-error"}}},
    {"missing_semicolon_after_imports",
     kSmiv2Module,
     {{"FROM SNMPv2-CONF;", "FROM SNMPv2-CONF@"}},
     {{E, "syntax-error"}}},
    {"missing_closing_brace",
     kSmiv2Module,
     {{"INDEX { testIndex }", "INDEX { testIndex@"}},
     {{E, "syntax-error"}}},
    {"missing_closing_parenthesis",
     kSmiv2Module,
     {{"Integer32 (1..100)", "Integer32 (1..100@"}},
     {{E, "syntax-error"}}},
    {"missing_from_in_imports",
     kSmiv2Module,
     {{"        FROM SNMPv2-TC\n", "        @SNMPv2-TC\n"}},
     {{E, "syntax-error"}}},
    {"missing_assignment",
     kSmiv2Module,
     {{"    ::= { testObjects 1 }", "    @{ testObjects 1 }"}},
     {{E, "syntax-error"}}},
    {"missing_closing_quote",
     kSmiv2Module,
     {{"DESCRIPTION \"A count.\"", "DESCRIPTION @\"A count."}},
     {{E, "unterminated-text"}}},
    {"misspelt_macro",
     kSmiv2Module,
     {{"testCount OBJECT-TYPE", "testCount @OBJECT-TPYE"}},
     {{E, "unknown-keyword"}}},
    {"misspelt_clause_keyword",
     kSmiv2Module,
     {{"    SYNTAX Counter32\n", "    @SYNTAXX Counter32\n"}},
     {{E, "unknown-keyword"}}},
    {"misspelt_header_keyword",
     kSmiv2Module,
     {{"TEST-MIB DEFINITIONS ::= BEGIN", "TEST-MIB @DEFINITONS ::= BEGIN"}},
     {{E, "unknown-keyword"}}},
    // Names.
    {"misspelt_parent",
     kSmiv2Module,
     {{"    ::= { testObjects 1 }", "    ::= { @testObjets 1 }"}},
     {{E, "unknown-name"}}},
    {"index_defined_nowhere",
     kSmiv2Module,
     {{"INDEX { testIndex }", "INDEX { @testIndx }"}},
     {{E, "unknown-name"}}},
    {"augments_defined_nowhere",
     kSmiv2Module,
     {{"AUGMENTS { testEntry }", "AUGMENTS { @testEntri }"}},
     {{E, "unknown-name"}}},
    {"notification_object_defined_nowhere",
     kSmiv2Module,
     {{"OBJECTS { testLevel }", "OBJECTS { @testLevl }"}},
     {{E, "unknown-name"}}},
    {"group_member_defined_nowhere",
     kSmiv2Module,
     {{"OBJECTS { testCount, testName,", "OBJECTS { testCount, @testNam,"}},
     {{E, "unknown-name"}}},
    {"type_used_but_not_imported",
     kSmiv2Module,
     {{"Unsigned32, Counter32, enterprises", "Unsigned32, enterprises"},
      {"    SYNTAX Counter32\n", "    SYNTAX @Counter32\n"}},
     {{E, "not-imported"}}},
    {"node_used_but_not_imported",
     kSmiv2Module,
     {{"Counter32, enterprises\n", "Counter32\n"},
      {"{ enterprises 99999 }", "{ @enterprises 99999 }"}},
     {{E, "not-imported"}}},
    {"macro_used_but_not_imported",
     kSmiv2Module,
     {{"NOTIFICATION-TYPE, OBJECT-IDENTITY,", "NOTIFICATION-TYPE,"},
      {"testIdentity OBJECT-IDENTITY", "testIdentity @OBJECT-IDENTITY"}},
     {{E, "not-imported"}}},
    {"imported_name_not_defined_by_its_module",
     kSmiv2Module,
     {{"RowStatus, StorageType\n", "RowStatus, StorageType, @Counter64\n"}},
     {{E, "import-not-defined"}}},
    {"descriptor_defined_twice",
     kSmiv2Module,
     {{"testGroups OBJECT IDENTIFIER ::= { testMIB 3 }",
       "testGroups OBJECT IDENTIFIER ::= { testMIB 3 }\n@testObjects OBJECT IDENTIFIER ::= { "
       "testMIB 9 }"}},
     {{E, "duplicate-name"}}},
    {"two_objects_at_one_oid",
     kSmiv2Module,
     {{"testGroups OBJECT IDENTIFIER ::= { testMIB 3 }",
       "@testGroups OBJECT IDENTIFIER ::= { testMIB 2 }"}},
     {{E, "duplicate-oid"}}},
    {"descriptor_in_upper_case",
     kSmiv2Module,
     {{"testIdentity OBJECT-IDENTITY", "@TestIdentity OBJECT-IDENTITY"}},
     {{E, "name-case"}}},
    {"type_name_in_lower_case",
     kSmiv2Module,
     {{"TestLevel ::= TEXTUAL-CONVENTION", "@testLevelType ::= TEXTUAL-CONVENTION"},
      {"    SYNTAX TestLevel\n", "    SYNTAX testLevelType\n"},
      {"    testLevel TestLevel,", "    testLevel testLevelType,"}},
     {{E, "name-case"}}},
    {"descriptor_with_hyphen",
     kSmiv2Module,
     {{"testIdentity OBJECT-IDENTITY", "@test-identity OBJECT-IDENTITY"}},
     {{W, "name-hyphen"}}},
    {"descriptor_with_underscore",
     kSmiv2Module,
     {{"testIdentity OBJECT-IDENTITY", "@test_identity OBJECT-IDENTITY"}},
     {{E, "name-underscore"}}},
    {"descriptor_over_64_characters",
     kSmiv2Module,
     {{"testIdentity OBJECT-IDENTITY",
       "@testIdentityWithANameThatGoesOnAndOnFarBeyondWhatTheStructureOfManagementAllows "
       "OBJECT-IDENTITY"}},
     {{E, "name-length"}}},
    {"unused_import",
     kSmiv2Module,
     {{"Integer32, Unsigned32,", "Integer32, @Gauge32, Unsigned32,"}},
     {{S, "unused-import"}}},
    // SMIv2 rules.
    {"module_identity_not_first",
     kSmiv2Module,
     {{"testMIB MODULE-IDENTITY",
       "testFirst OBJECT IDENTIFIER ::= { enterprises 99998 }\n\n@testMIB MODULE-IDENTITY"}},
     {{E, "module-identity"}}},
    {"status_missing",
     kSmiv2Module,
     {{"testCount OBJECT-TYPE\n    SYNTAX Counter32\n    MAX-ACCESS read-only\n    STATUS "
       "current\n",
       "@testCount OBJECT-TYPE\n    SYNTAX Counter32\n    MAX-ACCESS read-only\n"}},
     {{E, "missing-clause"}}},
    {"description_missing",
     kSmiv2Module,
     {{"testIdentity OBJECT-IDENTITY\n    STATUS current\n    DESCRIPTION \"An identity.\"\n",
       "@testIdentity OBJECT-IDENTITY\n    STATUS current\n"}},
     {{E, "missing-clause"}}},
    {"max_access_misspelt",
     kSmiv2Module,
     {{"    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"A count.\"",
       "    MAX-ACCESS @read-onyl\n    STATUS current\n    DESCRIPTION \"A count.\""}},
     {{E, "bad-access"}}},
    {"status_misspelt",
     kSmiv2Module,
     {{"    STATUS current\n    DESCRIPTION \"A name.\"",
       "    STATUS @curent\n    DESCRIPTION \"A name.\""}},
     {{E, "bad-status"}}},
    {"smiv1_access_in_smiv2",
     kSmiv2Module,
     {{"    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"A count.\"",
       "    @ACCESS read-only\n    STATUS current\n    DESCRIPTION \"A count.\""}},
     {{E, "smiv1-in-smiv2"}}},
    {"smiv1_status_in_smiv2",
     kSmiv2Module,
     {{"    STATUS current\n    DESCRIPTION \"A name.\"",
       "    STATUS @mandatory\n    DESCRIPTION \"A name.\""}},
     {{E, "smiv1-in-smiv2"}}},
    {"smiv1_type_in_smiv2",
     kSmiv2Module,
     {{"    SYNTAX Counter32\n", "    SYNTAX @Counter\n"},
      {"Unsigned32, Counter32,", "Unsigned32,"}},
     {{E, "smiv1-in-smiv2"}}},
    {"smiv2_type_in_smiv1",
     kSmiv1Module,
     {{"    SYNTAX Counter\n", "    SYNTAX @Counter32\n"},
      {"enterprises, Counter FROM", "enterprises, @Counter FROM"}},
     {{S, "unused-import"}, {E, "smiv2-in-smiv1"}}},
    {"smiv2_access_in_smiv1",
     kSmiv1Module,
     {{"    ACCESS read-only\n    STATUS mandatory\n    DESCRIPTION \"A count.\"",
       "    @MAX-ACCESS read-only\n    STATUS mandatory\n    DESCRIPTION \"A count.\""}},
     {{E, "smiv2-in-smiv1"}}},
    {"smiv2_status_in_smiv1",
     kSmiv1Module,
     {{"    STATUS optional\n", "    STATUS @current\n"}},
     {{E, "smiv2-in-smiv1"}}},
    // Tables.
    {"table_without_row",
     kSmiv2Module,
     {{"testTable OBJECT-TYPE", "@testTable OBJECT-TYPE"},
      {"::= { testTable 1 }", "::= { testObjects 9 }"}},
     {{E, "table-without-row"}}},
    {"row_without_index",
     kSmiv2Module,
     {{"testEntry OBJECT-TYPE", "@testEntry OBJECT-TYPE"}, {"    INDEX { testIndex }\n", ""}},
     {{E, "row-without-index"}}},
    {"row_not_at_number_one",
     kSmiv2Module,
     {{"::= { testTable 1 }", "::= { testTable @2 }"}},
     {{E, "row-number"}}},
    {"index_names_no_column",
     kSmiv2Module,
     {{"INDEX { testIndex }", "INDEX { @testObjects }"}},
     {{E, "index-not-column"}}},
    {"sequence_member_misspelt",
     kSmiv2Module,
     {{"    testLevel TestLevel,", "    @testLevle TestLevel,"}},
     {{E, "sequence-member"}}},
    {"sequence_lacks_a_column",
     kSmiv2Module,
     {{"    testLevel TestLevel,\n", ""}, {"testLevel OBJECT-TYPE", "@testLevel OBJECT-TYPE"}},
     {{E, "sequence-member"}}},
    {"sequence_out_of_order",
     kSmiv2Module,
     {{"    testLevel TestLevel,\n    testStatus RowStatus\n",
       "    testStatus RowStatus,\n    @testLevel TestLevel\n"}},
     {{W, "sequence-order"}}},
    {"sequence_member_of_another_type",
     kSmiv2Module,
     {{"    testIndex Integer32,", "    testIndex @DisplayString,"}},
     {{E, "sequence-type"}}},
    {"table_not_not_accessible",
     kSmiv2Module,
     {{"SEQUENCE OF TestEntry\n    MAX-ACCESS not-accessible",
       "SEQUENCE OF TestEntry\n    MAX-ACCESS @read-only"}},
     {{E, "table-access"}}},
    {"row_not_not_accessible",
     kSmiv2Module,
     {{"SYNTAX TestEntry\n    MAX-ACCESS not-accessible",
       "SYNTAX TestEntry\n    MAX-ACCESS @read-only"}},
     {{E, "table-access"}}},
    {"read_create_scalar",
     kSmiv2Module,
     {{"    MAX-ACCESS read-write\n    STATUS current\n    DESCRIPTION \"A name.\"",
       "    MAX-ACCESS @read-create\n    STATUS current\n    DESCRIPTION \"A name.\""}},
     {{E, "read-create-scalar"}}},
    // Values.
    {"enumeration_number_twice",
     kSmiv2Module,
     {{"INTEGER { low(1), high(2) }", "INTEGER { low(1), @high(1) }"}},
     {{E, "enum-duplicate"}}},
    {"enumeration_label_twice",
     kSmiv2Module,
     {{"INTEGER { low(1), high(2) }", "INTEGER { low(1), high(2), @high(3) }"}},
     {{E, "enum-duplicate"}}},
    {"bits_label_twice",
     kSmiv2Module,
     {{"BITS { red(0), green(1), blue(2) }", "BITS { red(0), green(1), blue(2), @green(3) }"}},
     {{E, "enum-duplicate"}}},
    {"defval_no_label",
     kSmiv2Module,
     {{"DEFVAL { low }", "DEFVAL { @lowest }"}},
     {{E, "defval-label"}}},
    {"defval_no_bit",
     kSmiv2Module,
     {{"DEFVAL { { red, blue } }", "DEFVAL { { red, @yellow } }"}},
     {{E, "defval-label"}}},
    {"defval_no_label_of_an_imported_convention",
     kSmiv2Module,
     {{"DEFVAL { nonVolatile }", "DEFVAL { @nonvolatile }"}},
     {{E, "defval-label"}}},
    {"defval_of_another_type",
     kSmiv2Module,
     {{"DEFVAL { \"none\" }", "DEFVAL { @5 }"}},
     {{E, "defval-type"}}},
    {"defval_beyond_the_size",
     kSmiv2Module,
     {{"DEFVAL { \"none\" }", "DEFVAL { @\"a name far longer than the thirty-two octets\" }"}},
     {{E, "defval-range"}}},
    {"range_min_above_max",
     kSmiv2Module,
     {{"Integer32 (1..100)", "Integer32 (@100..1)"}},
     {{E, "range-order"}}},
    {"range_beyond_the_base_type",
     kSmiv2Module,
     {{"Integer32 (1..100)", "Integer32 (@1..4294967295)"}},
     {{E, "range-bounds"}}},
    {"size_on_an_integer",
     kSmiv2Module,
     {{"Integer32 (1..100)", "Integer32 (@SIZE (1..100))"}},
     {{E, "restriction-type"}}},
    {"range_on_a_string",
     kSmiv2Module,
     {{"DisplayString (SIZE (0..32))", "DisplayString (@0..32)"}},
     {{E, "restriction-type"}}},
    {"range_on_a_counter",
     kSmiv2Module,
     {{"    SYNTAX Counter32\n", "    SYNTAX Counter32 (@0..10)\n"}},
     {{E, "restriction-type"}}},
    {"object_number_beyond_32_bits",
     kSmiv2Module,
     {{"{ testMIB 1 }", "{ testMIB @4294967296 }"}},
     {{E, "number-too-big"}}},
    {"last_updated_no_date",
     kSmiv2Module,
     {{"LAST-UPDATED \"202401010000Z\"", "LAST-UPDATED @\"2024-01-01\""}},
     {{E, "bad-date"}}},
    {"revision_no_date",
     kSmiv2Module,
     {{"REVISION \"202401010000Z\"", "REVISION @\"202413010000Z\""}},
     {{E, "bad-date"}}},
    // Notifications.
    {"notification_object_not_accessible",
     kSmiv2Module,
     {{"OBJECTS { testLevel }", "OBJECTS { @testIndex }"}},
     {{E, "notification-object"}}},
    {"notification_object_a_table",
     kSmiv2Module,
     {{"OBJECTS { testLevel }", "OBJECTS { @testTable }"}},
     {{E, "notification-object"}}},
    {"trap_enterprise_defined_nowhere",
     kSmiv1Module,
     {{"ENTERPRISE testV1\n", "ENTERPRISE @testV\n"}},
     {{E, "unknown-name"}}},
    {"trap_variable_defined_nowhere",
     kSmiv1Module,
     {{"VARIABLES { testV1Count }", "VARIABLES { @testV1Cnt }"}},
     {{E, "unknown-name"}}},
    {"trap_in_smiv2",
     kSmiv2Module,
     {{"testGroups OBJECT IDENTIFIER",
       "testTrap @TRAP-TYPE\n    ENTERPRISE testMIB\n    ::= 1\n\ntestGroups OBJECT IDENTIFIER"}},
     {{E, "smiv1-in-smiv2"}}},
    // Characters.
    {"typographic_quotes",
     kSmiv2Module,
     {{"DESCRIPTION \"A count.\"",
       "DESCRIPTION @\xe2\x80\x9c"
       "A count.\xe2\x80\x9d"}},
     {{E, "typographic-quote"}}},
    {"stray_character",
     kSmiv2Module,
     {{"    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"A count.\"",
       "    MAX-ACCESS@\x01read-only\n    STATUS current\n    DESCRIPTION \"A count.\""}},
     {{E, "stray-character"}}},
    {"non_ascii_in_a_text",
     kSmiv2Module,
     {{"DESCRIPTION \"A count.\"", "DESCRIPTION \"A count in @\xc2\xb5s.\""}},
     {{W, "non-ascii-text"}}},
    {"definitions_after_a_closed_comment",
     kSmiv2Module,
     {{"testCount OBJECT-TYPE\n    SYNTAX Counter32\n    MAX-ACCESS read-only\n    STATUS current\n"
       "    DESCRIPTION \"A count.\"",
       "@testCount OBJECT-TYPE\n    SYNTAX Counter32\n    MAX-ACCESS read-only\n"
       "    STATUS current -- counted -- @DESCRIPTION \"A count.\""}},
     {{E, "missing-clause"}, {W, "comment-closed"}}},
};

// The module with the case's edits made, the markers taken out, and the
// places where they stood.
struct Edited {
  // What is given to the linter. It has no '@' left in it, so the places below are positions in
  // this text.
  std::string text;
  // Line and column of the character that followed each marker, both counted from 1, in the order
  // the markers stand in the text.
  std::vector<std::pair<long, long>> places;
};

// Works in two passes: first all the replacements, with the markers still in the text, then one
// walk that takes the markers out and counts positions. Counting has to wait for the last edit,
// since an edit higher up can add or remove lines and so move the markers below it.
Edited edit(const Case& c) {
  Edited e;
  std::string text = c.module;
  for (const auto& change : c.edits) {
    size_t at = text.find(change.first);
    // EXPECT and not ASSERT, because ASSERT leaves the function with a plain return, which a
    // function that returns a value can't use. The failure is recorded and the loop goes on by
    // hand.
    EXPECT_NE(at, std::string::npos) << "edit not found: " << change.first;
    // Calling replace at npos would throw std::out_of_range. If the skipped edit held a marker,
    // the count of places then falls short and the test stops at its ASSERT.
    if (at == std::string::npos) continue;
    // A second match would make it unclear which place the case means, as only the first is
    // replaced. The check has to come before the replacement, whose new text may well contain the
    // old one, as when an edit only adds a marker or a further line.
    EXPECT_EQ(text.find(change.first, at + 1), std::string::npos) << "edit twice: " << change.first;
    text.replace(at, change.first.size(), change.second);
  }
  long line = 1;
  long column = 1;
  for (char ch : text) {
    // Any '@' counts as a marker, so neither the modules nor the edits may hold one of their own,
    // such as a mail address in a contact text. The column is not advanced: in "    ::= {
    // @testObjets 1 }" the marker is met at column 11, and the 't' after it then takes column 11
    // in the cleaned text.
    if (ch == '@') {
      e.places.emplace_back(line, column);
      continue;
    }
    e.text += ch;
    // The line end belongs to the line it closes; the next character is at column 1 of the
    // following line.
    if (ch == '\n') {
      ++line;
      column = 1;
    } else {
      // Columns are counted in bytes, with a tab as one. In the cases with non-ASCII text the
      // marker stands before the first such byte, so their places would be the same if characters
      // were counted.
      ++column;
    }
  }
  return e;
}

// Needs no state or set-up of its own; it exists to give the test below its Case through
// GetParam().
class Mistake : public ::testing::TestWithParam<Case> {};

// Writes the expected and the reported findings as text, one to a line in the form line:column
// severity code, and compares the two strings. A finding too many, one missing, one moved or a
// changed order therefore all fail the case, and the difference is readable.
TEST_P(Mistake, GivesItsFindingAtTheOffendingToken) {
  const Case& c = GetParam();
  Edited e = edit(c);
  // Has to end the test here on a mismatch, since the loop below reads places by the index of the
  // finding and would run past the end with too few markers.
  ASSERT_EQ(e.places.size(), c.findings.size()) << "one marker for each finding";
  auto l = lint_text(e.text);
  std::string expected;
  for (size_t i = 0; i < c.findings.size(); ++i) {
    // Joins the place of marker i to the severity and code of entry i. For two_objects_at_one_oid
    // that is the start of the testGroups line with an error of code duplicate-oid.
    Finding f;
    f.line = e.places[i].first;
    f.column = e.places[i].second;
    f.severity = c.findings[i].severity;
    f.code = c.findings[i].code;
    expected += std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
                severity_name(f.severity) + " " + f.code + "\n";
  }
  std::string got;
  // Takes the findings in the order the linter gives them, without sorting, so that order is
  // tested as well.
  for (const Finding& f : l->findings)
    got += std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
           severity_name(f.severity) + " " + f.code + "\n";
  // On a failure the full listing of the findings is added to the message.
  EXPECT_EQ(got, expected) << listed(l->findings);
}

// Makes one test of each row, named like
// Table/Mistake.GivesItsFindingAtTheOffendingToken/missing_end, so a single case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, Mistake, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Without this function the tests would be named by their index in the
                           // table, and inserting a row would rename those after it.
                           return std::string(info.param.name);
                         });

// The twins of every case: the modules as they are give no finding, not
// even of style.
TEST(Mistake, TheRepairedModulesGiveNoFinding) {
  // Every case rests on this: a finding in an unedited module would also turn up in the cases
  // built from it and fail them for a reason that has nothing to do with their edits. The modules
  // are passed directly, not through edit(), so no marker is taken out of them.
  for (const char* module : {kSmiv2Module, kSmiv1Module}) {
    auto l = lint_text(module);
    // Comparing the listing with an empty string, rather than a count with zero, shows the
    // unwanted findings when it fails. As an EXPECT, it lets the second module be checked even if
    // the first one fails.
    EXPECT_EQ(listed(l->findings), "");
  }
}

}  // namespace
}  // namespace telvane::lint
