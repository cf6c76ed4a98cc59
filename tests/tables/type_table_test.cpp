// The type table: predefined entries, the entry-type pass, derived types and
// the -types listing.
#include "tables/type_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "support/test_support.h"

namespace telvane::tables {
namespace {

using telvane::testing::make_run;
using telvane::testing::ScratchDir;

// Rows that matter of the 142 predefined names: the first and last name of
// each code, and the names whose code does not follow their look.
struct PredefinedRow {
  const char* name;
  int position;
  std::uint8_t code;
};

constexpr PredefinedRow kPredefinedRows[] = {
    {"INTEGER", 0, INTEGER},
    {"UInteger32", 3, INTEGER},
    {"BITMAP", 9, INTEGER},
    {"IfIndex", 29, INTEGER},
    {"VpiInteger", 58, INTEGER},
    {"DisplayString", 59, DISP_STR},
    {"InternationalDisplayString", 62, DISP_STR},
    {"STRING", 63, STRING},
    {"OCTET", 64, STRING},
    {"SystemID", 82, STRING},
    {"OBJECT", 83, OBJECT},
    {"DateAndTime", 86, OBJECT},
    {"ProductID", 89, OBJECT},
    {"SEQUENCE", 90, SEQUENCE},
    {"COUNTER", 91, COUNTER},
    {"InterfaceIndex", 95, COUNTER},
    {"GAUGE", 96, GAUGEVAL},
    {"Unsigned32", 99, GAUGEVAL},
    {"UInteger", 106, GAUGEVAL},
    {"TIME", 107, TIMEVAL},
    {"TimeTicks", 109, TIMEVAL},
    {"Timeout", 114, TIMEVAL},
    {"IP_ADDR", 115, IP_ADDR},
    {"RouterID", 119, IP_ADDR},
    {"PHYS_ADDR", 120, PHYS_ADDR},
    {"X121Address", 141, PHYS_ADDR},
};

TEST(InitTypeTable, Registers142NamesThenTheThreeEnumeratedTypes) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  ASSERT_EQ(run.types.type_count(), 145);
  EXPECT_EQ(run.types.predefined_count, 145);
  for (const PredefinedRow& row : kPredefinedRows) {
    ASSERT_EQ(find_type(run, row.name), row.position) << row.name;
    EXPECT_EQ(run.types.entries[row.position].code, row.code) << row.name;
  }
  // Every name is found at its own place, so none stands twice, and only
  // the last three are enumerated.
  for (int i = 0; i < 145; ++i) {
    const TypeEntry& entry = run.types.entries[i];
    EXPECT_EQ(find_type(run, entry.name.c_str()), i) << entry.name;
    if (i < 142) {
      EXPECT_EQ(entry.enum_count, 0) << entry.name;
    }
  }
  EXPECT_EQ(find_type(run, "Time"), 50);
  EXPECT_EQ(run.types.entries[50].code, INTEGER);

  struct Enumerated {
    const char* name;
    int enum_index;
    int enum_count;
  };
  const Enumerated enumerated[] = {
      {"EntryStatus", 0, 4}, {"RowStatus", 4, 6}, {"TruthValue", 10, 2}};
  int index = 142;
  for (const Enumerated& e : enumerated) {
    const TypeEntry& entry = run.types.entries[index];
    EXPECT_EQ(entry.name, e.name);
    EXPECT_EQ(entry.code, INTEGER);
    EXPECT_EQ(entry.enum_index, e.enum_index);
    EXPECT_EQ(entry.enum_count, e.enum_count);
    EXPECT_EQ(find_type(run, e.name), index);
    ++index;
  }
}

TEST(FindType, MatchesWholeNamesExactly) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  EXPECT_EQ(find_type(run, "Counter"), 92);
  for (const char* absent : {"counter", "Count", "Counter ", "", "INTEGERS", "integer"})
    EXPECT_EQ(find_type(run, absent), -1) << "'" << absent << "'";
}

// Runs the entry-type pass on `fm5` and returns what it wrote to stderr.
std::string scan(RunContext& run, const ScratchDir& dir, const std::string& fm5) {
  std::string path = dir.write("TLVwork.fm5", fm5);
  ::testing::internal::CaptureStderr();
  scan_entry_types(run, path);
  return ::testing::internal::GetCapturedStderr();
}

TEST(ScanEntryTypes, RegistersEveryNewNameAssignedASequence) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  std::string err = scan(run, dir,
                         "M DEFINITIONS ::= BEGIN\n"
                         "counter ::= SEQUENCE { a INTEGER }\n"
                         "Counter ::= SEQUENCE { b INTEGER }\n"
                         "XEntry ::= SEQUENCE OF Y\n"
                         "counter ::= SEQUENCE { c INTEGER }\n"
                         "Z ::= INTEGER\n"
                         "END\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(run.error_count, 0);
  ASSERT_EQ(run.types.type_count(), 147);
  const char* added[] = {"counter", "XEntry"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.types.entries[145 + i].name, added[i]);
    EXPECT_EQ(run.types.entries[145 + i].code, BRANCH);
  }
  EXPECT_EQ(run.history[0], "END");
}

TEST(ScanEntryTypes, WritesItsProgressLineUnderVerbose) {
  ScratchDir dir;
  Options verbose;
  verbose.verbose = true;
  RunContext run = make_run(dir, verbose);
  EXPECT_EQ(scan(run, dir, "A ::= SEQUENCE { }\n"), "Parsing table entry definitions.\n");
}

// 878 names fill the table to 1023 entries; the next entry type ends the pass
// with one NOTE, and nothing after it is read. The note's line is that of
// the reading position, past the white space that ends SEQUENCE: the next
// line where SEQUENCE ends its own.
TEST(ScanEntryTypes, StopsWithOneNoteWhenTheTableIsFull) {
  struct Layout {
    const char* after_sequence;
    int note_line;
  };
  for (const Layout& layout : {Layout{" { a b }\n", 879}, Layout{"\n{ a b }\n", 1758}}) {
    std::string fm5;
    for (int i = 0; i < 880; ++i)
      fm5 += "T" + std::to_string(i) + " ::= SEQUENCE" + layout.after_sequence;
    for (bool pedantic : {false, true}) {
      ScratchDir dir;
      Options options;
      options.pedantic = pedantic;
      RunContext run = make_run(dir, options);
      EXPECT_EQ(scan(run, dir, fm5), "!? - NOTE: Type definition table full (Near line: " +
                                         std::to_string(layout.note_line) +
                                         ")\nUse -big to lift this limit.\n");
      EXPECT_EQ(run.types.type_count(), 1023);
      EXPECT_EQ(run.types.entries[1022].name, "T877");
      EXPECT_EQ(find_type(run, "T878"), -1);
      EXPECT_EQ(run.history[0], "SEQUENCE");
      EXPECT_EQ(run.history[2], "T878");
      EXPECT_EQ(run.error_count, pedantic ? 1 : 0);
    }
  }
}

// The pass looks for SEQUENCE in the reader's buffer and walks back from
// it; what it finds, and the history it leaves for the object pass, must be
// what reading every token gives. The inputs glue and space the words in
// every way that the token rules tell apart (NUL bytes, a long token's
// tail, white space that fills a buffer), at the start of the input and
// across the reader's buffers.
std::vector<std::string> entry_types_by_reading(RunContext& run, const std::string& path) {
  Reader in;
  EXPECT_TRUE(in.open(path));
  std::vector<std::string> names;
  normalise::Token token;
  while (normalise::read_token(in, token) == 0) {
    normalise::push_token(run, in, token);
    if (run.history[0] == "SEQUENCE" && run.history[1] == "::=")
      names.push_back(run.history.c_str(2));
  }
  return names;
}

std::string random_fm5(std::mt19937& random, size_t size) {
  using namespace std::string_literals;  // for the words that hold NUL bytes
  static const std::string kWords[] = {
      "SEQUENCE"s,   "::="s,   "XEntry"s,    "OF"s,        "Q"s,    "SEQ"s,
      "UENCE"s,      "{"s,     "SEQUENCEx"s, "xSEQUENCE"s, "::=:"s, std::string(300, 'L') + "Entry",
      "SEQUENCE\0"s, "::=\0"s, "\0Y"s,       "Entry\0Z"s};
  static const std::string kSpaces[] = {" "s,  "\n"s,  "\t"s,  "\r\n"s,
                                        "  "s, "\0 "s, " \0"s, "\0\0 \0"s};
  std::string text;
  while (text.size() < size) {
    // A third of the words are names of their own, so that every entry
    // type found is a new one, and one in six each is "::=" and SEQUENCE.
    switch (random() % 6) {
      case 0:
      case 1:
        text += "N" + std::to_string(text.size());
        break;
      case 2:
        text += "::=";
        break;
      case 3:
        text += "SEQUENCE";
        break;
      default:
        text += kWords[random() % std::size(kWords)];
    }
    if (random() % 8 == 0) continue;  // glued to the next word
    text += random() % 5000 == 0 ? std::string(70000, ' ') : kSpaces[random() % std::size(kSpaces)];
  }
  return text;
}

// Scans `fm5` after a pass that left `left` in the history, checks the
// types found and the history left against reading every token, and
// returns how many types were found.
size_t expect_scan_as_reading(const std::string& fm5, const std::vector<std::string>& left) {
  ScratchDir dir;
  Options big;  // room for every name
  big.big = true;
  RunContext run = make_run(dir, big);
  RunContext reading = make_run(dir, big);
  for (const std::string& token : left) {
    normalise::push_token(run, token);
    normalise::push_token(reading, token);
  }
  EXPECT_EQ(scan(run, dir, fm5), "");
  std::vector<std::string> expected;
  for (const std::string& name : entry_types_by_reading(reading, dir.file("TLVwork.fm5")))
    if (find_type(reading, name) < 0 &&
        std::find(expected.begin(), expected.end(), name) == expected.end())
      expected.push_back(name);
  std::vector<std::string> found;
  for (int i = run.types.predefined_count; i < run.types.type_count(); ++i)
    found.push_back(run.types.entries[i].name);
  EXPECT_EQ(found, expected);
  for (int i = 0; i < TokenHistory::kSlots; ++i)
    EXPECT_EQ(run.history[i], reading.history[i]) << "slot " << i;
  return found.size();
}

TEST(ScanEntryTypes, FindsWhatReadingEveryTokenFinds) {
  using namespace std::string_literals;
  struct Case {
    std::string fm5;
    std::vector<std::string> left;
    size_t found;
  };
  const Case cases[] = {
      {"SEQUENCE { a }\n", {"Before", "::="}, 1},  // the name and "::=" left by the pass before
      {"::= SEQUENCE { a }\n", {"Before", "Name"}, 1},
      {"X ::= SEQUENCE", {}, 0},  // ended by the input, not by white space
      {"X ::=\0 SEQUENCE\n"s, {}, 0},
      {"X ::= \0SEQUENCE\n"s, {}, 1},
      {"X ::= SEQUENCE\0\n"s, {}, 0},
      {"X\0Y ::=\n\n SEQUENCE OF Z\n"s, {}, 1},
      {"X ::= xSEQUENCE\nY ::= SEQUENCEx\n", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fm5);
    EXPECT_EQ(expect_scan_as_reading(c.fm5, c.left), c.found);
  }
  std::mt19937 random(34);
  size_t found = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    size_t size = round < 50 ? random() % 200 : 150000 + random() % 100000;
    found += expect_scan_as_reading(random_fm5(random, size), {"Before", "::="});
  }
  EXPECT_GT(found, 300u);  // the inputs hold enough to tell
}

// A reader standing on line 3, for the "Near line" of the derived-type notes.
class DerivedTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stream.open(dir.write("lines", "one\ntwo\nthree\n")));
    for (int i = 0; i < 8; ++i)
      stream.get();
  }

  std::string derive(const char* name, const char* base) {
    ::testing::internal::CaptureStderr();
    register_derived_type(run, stream, name, base);
    return ::testing::internal::GetCapturedStderr();
  }

  ScratchDir dir;
  RunContext run = make_run(dir);
  Reader stream;
};

struct DeriveCase {
  const char* title;
  std::vector<std::pair<const char*, const char*>> definitions;  // name ::= base
  std::vector<std::pair<const char*, std::uint8_t>> added;
  std::string err;
};

void PrintTo(const DeriveCase& c, std::ostream* os) {
  *os << c.title;
}

class DeriveCases : public DerivedTypes, public ::testing::WithParamInterface<DeriveCase> {};

TEST_P(DeriveCases, RegistersNamesWithTheCodeOfTheirBase) {
  const DeriveCase& c = GetParam();
  std::string err;
  for (const auto& d : c.definitions)
    err += derive(d.first, d.second);
  EXPECT_EQ(err, c.err);
  ASSERT_EQ(run.types.type_count(), 145 + static_cast<int>(c.added.size()));
  for (size_t i = 0; i < c.added.size(); ++i) {
    const TypeEntry& entry = run.types.entries[145 + i];
    EXPECT_EQ(entry.name, c.added[i].first);
    EXPECT_EQ(entry.code, c.added[i].second);
    EXPECT_EQ(entry.enum_count, 0);
  }
  EXPECT_EQ(run.error_count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveCases,
    ::testing::Values(
        DeriveCase{"StringAndDisplayString",
                   {{"MyOctets", "OCTET"}, {"MyText", "DisplayString"}},
                   {{"MyOctets", STRING}, {"MyText", DISP_STR}},
                   ""},
        DeriveCase{
            "ChainInOrder", {{"X", "Gauge32"}, {"Y", "X"}}, {{"X", GAUGEVAL}, {"Y", GAUGEVAL}}, ""},
        DeriveCase{"ChainOutOfOrder",
                   {{"Y", "X"}, {"X", "Gauge32"}},
                   {{"X", GAUGEVAL}},
                   "!? - NOTE: Unknown type declaration 'X' (Near line: 3)\n"},
        DeriveCase{
            "FirstDefinitionWins", {{"X", "Gauge32"}, {"X", "INTEGER"}}, {{"X", GAUGEVAL}}, ""},
        DeriveCase{"PredefinedNameKept", {{"Counter", "INTEGER"}}, {}, ""},
        DeriveCase{"SequenceBaseIgnored", {{"XEntry", "SEQUENCE"}}, {}, ""},
        DeriveCase{"EnumerationNotInherited", {{"Flag", "TruthValue"}}, {{"Flag", INTEGER}}, ""},
        DeriveCase{"EmptyBase",
                   {{"T", ""}},
                   {},
                   "!? - NOTE: Unknown type declaration '' (Near line: 3)\n"}),
    [](const ::testing::TestParamInfo<DeriveCase>& info) { return info.param.title; });

TEST_F(DerivedTypes, FullTableIsReportedOnceAndLaterNamesAreDropped) {
  run.options.pedantic = true;
  for (int i = 0; i < 878; ++i)
    ASSERT_EQ(derive(("T" + std::to_string(i)).c_str(), "INTEGER"), "");
  ASSERT_EQ(run.types.type_count(), 1023);

  const char* full =
      "!? - NOTE: Type definition table full (Near line: 3)\nUse -big to lift this limit.\n";
  // The full test comes first, so even a known name meets it.
  EXPECT_EQ(derive("Counter", "INTEGER"), full);
  EXPECT_EQ(derive("New", "INTEGER"), "");
  EXPECT_EQ(derive("New2", "Nope"), "!? - NOTE: Unknown type declaration 'Nope' (Near line: 3)\n");
  EXPECT_EQ(run.types.type_count(), 1023);
  EXPECT_EQ(run.error_count, 2);

  // The entry-type pass has its own report.
  EXPECT_EQ(scan(run, dir, "A ::= SEQUENCE { }\n"),
            "!? - NOTE: Type definition table full (Near line: 1)\nUse -big to lift this limit.\n");
}

// With -big the table takes every name: 1,000 entry types and 1,000
// derived types after the 145 predefined ones, without a note.
TEST_F(DerivedTypes, BigTakesEveryName) {
  run.options.big = true;
  std::string fm5;
  for (int i = 0; i < 1000; ++i)
    fm5 += "E" + std::to_string(i) + " ::= SEQUENCE { a b }\n";
  EXPECT_EQ(scan(run, dir, fm5), "");
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(derive(("T" + std::to_string(i)).c_str(), "E999"), "");
  EXPECT_EQ(run.types.type_count(), 2145);
  EXPECT_EQ(find_type(run, "E999"), 1144);
  EXPECT_EQ(find_type(run, "T999"), 2144);
  EXPECT_EQ(run.types.entries[2144].code, BRANCH);
  EXPECT_EQ(run.error_count, 0);
}

TEST(ListTypes, ListsTheAddedTypesInInsertionOrder) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  Reader stream;
  ASSERT_TRUE(stream.open(dir.write("empty", "")));
  scan(run, dir, "fooEntry ::= SEQUENCE { }\n");
  register_derived_type(run, stream, "Status", "INTEGER");
  register_derived_type(run, stream, "AVeryLongTypeNameOfMoreThanThirty", "IpAddress");
  register_derived_type(run, stream, "Odd", "INTEGER");
  run.types.entries[146].enum_index = 12;  // as the enumeration pass leaves it
  run.types.entries[146].enum_count = 3;
  run.types.entries[148].code = 0x07;

  ::testing::internal::CaptureStdout();
  list_types(run);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "fooEntry                       ::= BRANCH\n"
            "Status                         ::= ENUMVAL\n"
            "AVeryLongTypeNameOfMoreThanThirty ::= IP_ADDR\n"
            "Odd                            ::= NODEF\n");
}

TEST(ListTypes, AnInputWithoutTypesListsNothing) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  ::testing::internal::CaptureStdout();
  list_types(run);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(ListTypesDeathTest, AFailedWriteEndsTheRun) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  scan(run, dir, "fooEntry ::= SEQUENCE { }\n");
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::exit(99);
        list_types(run);
      },
      ::testing::ExitedWithCode(1), "Cannot write 'standard output' - Exiting\\.");
}

}  // namespace
}  // namespace telvane::tables
