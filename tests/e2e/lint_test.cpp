// End to end: telvane -lint on files written for the tests. The report on
// standard output in its three forms, the exit status as the count of
// errors, the files it leaves (none), what it says of imported modules, the
// same report from any number of worker processes, and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/json_value.h"

namespace telvane::e2e {
namespace {

// Each test writes small MIB modules into a Sandbox, runs the program on them and compares output
// and exit status with exact expectations. The module texts here are shared, and some tests make
// variants by replacing a piece of kGood. Expected findings name lines and columns in these texts,
// so adding a line or shifting a word in a module means changing the expectations too. JSON and
// SARIF reports go through parse_json and are checked field by field.
const char* const kGood =
    "GOOD-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
    "goodMIB MODULE-IDENTITY\n"
    "    LAST-UPDATED \"202401010000Z\"\n"
    "    ORGANIZATION \"Example\"\n"
    "    CONTACT-INFO \"nobody\"\n"
    "    DESCRIPTION \"A good module.\"\n"
    "    ::= { enterprises 99990 }\n"
    "goodValue OBJECT-TYPE\n"
    "    SYNTAX Integer32 (0..10)\n"
    "    MAX-ACCESS read-only\n"
    "    STATUS current\n"
    "    DESCRIPTION \"A value.\"\n"
    "    ::= { goodMIB 1 }\n"
    "END\n";

// Two errors and a warning.
const char* const kBad =
    "BAD-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
    "badMIB MODULE-IDENTITY\n"
    "    LAST-UPDATED \"202401010000Z\"\n"
    "    ORGANIZATION \"Example\"\n"
    "    CONTACT-INFO \"nobody\"\n"
    "    DESCRIPTION \"A module with mistakes.\"\n"
    "    ::= { enterprises 99991 }\n"
    "badValue OBJECT-TYPE\n"
    "    SYNTAX Integer32 (10..0)\n"
    "    MAX-ACCESS read-only\n"
    "    STATUS curent\n"
    "    DESCRIPTION \"A value.\"\n"
    "    ::= { badMIB 1 }\n"
    "bad-name OBJECT-TYPE\n"
    "    SYNTAX Integer32\n"
    "    MAX-ACCESS read-only\n"
    "    STATUS current\n"
    "    DESCRIPTION \"Another.\"\n"
    "    ::= { badMIB 2 }\n"
    "END\n";

const std::string kBadFindings =
    "BAD-MIB.mib:10:23: error: range '10..0' has its lower bound above its upper bound; write "
    "0..10 [range-order]\n"
    "BAD-MIB.mib:12:12: error: unknown status 'curent'; did you mean 'current'? [bad-status]\n"
    "BAD-MIB.mib:15:1: warning: descriptor 'bad-name' holds a hyphen, which SMIv2 does not allow "
    "[name-hyphen]\n";

// A module that imports from OTHER-MIB, which has a mistake of its own.
std::string importer(const std::string& name) {
  return name +
         " DEFINITIONS ::= BEGIN\n"
         "IMPORTS MODULE-IDENTITY, OBJECT-TYPE FROM SNMPv2-SMI\n"
         "    otherMIB, OtherMode FROM OTHER-MIB;\n"
         "user MODULE-IDENTITY\n"
         "    LAST-UPDATED \"202401010000Z\" ORGANIZATION \"x\" CONTACT-INFO \"x\"\n"
         "    DESCRIPTION \"x\" ::= { otherMIB 7 }\n"
         "userMode OBJECT-TYPE\n"
         "    SYNTAX OtherMode MAX-ACCESS read-only STATUS current DESCRIPTION \"x\"\n"
         "    DEFVAL { of }\n"
         "    ::= { user 1 }\n"
         "END\n";
}

const char* const kOther =
    "OTHER-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI\n"
    "    TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
    "otherMIB MODULE-IDENTITY\n"
    "    LAST-UPDATED \"2024\" ORGANIZATION \"x\" CONTACT-INFO \"x\"\n"
    "    DESCRIPTION \"x\" ::= { enterprises 99996 }\n"
    "OtherMode ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"x\"\n"
    "    SYNTAX INTEGER { on(1), off(2) }\n"
    "END\n";

// Takes `args` by value because it puts -lint in front of them. `env` applies to this run.
RunResult lint(const Sandbox& box, std::vector<std::string> args, std::vector<EnvChange> env = {}) {
  args.insert(args.begin(), "-lint");
  Invocation invocation = with_args(args);
  invocation.env = std::move(env);
  return box.run(invocation);
}

TEST(Lint, WritesItsFindingsAloneAndExitsWithTheErrorCount) {
  Sandbox box;
  box.write("GOOD-MIB.mib", kGood);
  box.write("BAD-MIB.mib", kBad);
  RunResult run = lint(box, {"GOOD-MIB.mib", "BAD-MIB.mib"});
  EXPECT_EQ(run.out, kBadFindings);
  EXPECT_EQ(run.err, "");
  // The two errors of kBad; its warning is printed but not counted.
  EXPECT_EQ(run.status, 2);
  // Nothing is written: no database, no work files.
  EXPECT_EQ(list_tree(box.cwd()), (std::vector<std::string>{"BAD-MIB.mib", "GOOD-MIB.mib"}));
  EXPECT_EQ(list_tree(box.tmp()), std::vector<std::string>{});

  // With no findings the report is empty: there is no summary line to expect.
  RunResult clean = lint(box, {"GOOD-MIB.mib"});
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.status, 0);

  // A file given twice is reported twice, also under another name.
  RunResult twice = lint(box, {"BAD-MIB.mib", "./BAD-MIB.mib"});
  std::string again = kBadFindings;
  // The new text is nine characters long and contains BAD-MIB itself, two characters in. Searching
  // on from at + 9 steps over it; from an earlier place the loop would find it again and never
  // end.
  for (size_t at = again.find("BAD-MIB"); at != std::string::npos;
       at = again.find("BAD-MIB", at + 9))
    again.replace(at, 7, "./BAD-MIB");
  EXPECT_EQ(twice.out, kBadFindings + again);
  // Two errors for each of the two names, though both lead to one file.
  EXPECT_EQ(twice.status, 4);
}

TEST(Lint, AFileThatCannotBeReadIsAnErrorAndTheOthersAreStillChecked) {
  Sandbox box;
  box.write("BAD-MIB.mib", kBad);
  box.make_dir("folder");
  RunResult run = lint(box, {"missing.mib", "folder", "BAD-MIB.mib"});
  EXPECT_EQ(run.out,
            "missing.mib:0:0: error: cannot read the file: No such file or directory "
            "[unreadable-file]\n"
            "folder:0:0: error: cannot read the file: it is a directory [unreadable-file]\n" +
                kBadFindings);
  // One error for the missing file, one for the folder and two from BAD-MIB. The first two have no
  // place in a text, hence 0:0.
  EXPECT_EQ(run.status, 4);
}

TEST(Lint, PedanticCountsWarningsAndShowsStyle) {
  Sandbox box;
  std::string text = kGood;
  text.replace(text.find("Integer32, enterprises"), 22, "Integer32, Gauge32, enterprises");
  // The search text is longer than the part replaced: 9 covers goodValue and leaves OBJECT-TYPE
  // standing.
  text.replace(text.find("goodValue OBJECT-TYPE"), 9, "good-value");
  box.write("GOOD-MIB.mib", text);
  const std::string warning =
      "GOOD-MIB.mib:9:1: warning: descriptor 'good-value' holds a hyphen, which SMIv2 does not "
      "allow [name-hyphen]\n";
  const std::string style =
      "GOOD-MIB.mib:2:50: style: 'Gauge32' is imported from 'SNMPv2-SMI' but never used; remove "
      "it from the IMPORTS clause [unused-import]\n";
  RunResult plain = lint(box, {"GOOD-MIB.mib"});
  EXPECT_EQ(plain.out, warning);
  EXPECT_EQ(plain.status, 0);
  RunResult pedantic = lint(box, {"-pedantic", "GOOD-MIB.mib"});
  EXPECT_EQ(pedantic.out, style + warning);
  EXPECT_EQ(pedantic.status, 2);
  // -e is the short form of -exclude. An excluded finding is neither printed nor counted, even
  // under -pedantic.
  RunResult excluded =
      lint(box, {"-pedantic", "-exclude", "name-hyphen", "-e", "unused-import", "GOOD-MIB.mib"});
  EXPECT_EQ(excluded.out, "");
  EXPECT_EQ(excluded.status, 0);
}

TEST(Lint, TheExitStatusStopsAt255) {
  Sandbox box;
  std::string text = kGood;
  std::string objects;
  // Each object hangs from the undefined name nowhere, which gives one error for each of the 300.
  for (int i = 0; i < 300; ++i)
    objects +=
        "x" + std::to_string(i) + " OBJECT IDENTIFIER ::= { nowhere " + std::to_string(i) + " }\n";
  text.replace(text.find("END\n"), 4, objects + "END\n");
  box.write("MANY-MIB.mib", text);
  RunResult run = lint(box, {"MANY-MIB.mib"});
  // An exit status has eight bits: 300 would arrive as 44, and 256 as 0, which reads as success.
  // The report itself is not cut short, as the line count shows.
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 300);
}

TEST(Lint, JsonIsOneDocumentOfFilesAndFindings) {
  Sandbox box;
  box.write("GOOD-MIB.mib", kGood);
  box.write("BAD-MIB.mib", kBad);
  RunResult run = lint(box, {"-json", "GOOD-MIB.mib", "BAD-MIB.mib"});
  EXPECT_EQ(run.status, 2);
  JsonValue doc;
  std::string error;
  // ASSERT ends the test here on a bad document, since the lookups below would find nothing in it.
  // The raw output is printed to show why.
  ASSERT_TRUE(parse_json(run.out, doc, error)) << error << "\n" << run.out;
  const JsonValue* files = doc.get("files");
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->items.size(), 2u);
  EXPECT_EQ(files->items[0].get("file")->text, "GOOD-MIB.mib");
  // A file without findings is still listed, with an empty array.
  EXPECT_TRUE(files->items[0].get("findings")->items.empty());
  const JsonValue& bad = files->items[1];
  EXPECT_EQ(bad.get("file")->text, "BAD-MIB.mib");
  EXPECT_FALSE(bad.get("imported")->boolean);
  const std::vector<JsonValue>& findings = bad.get("findings")->items;
  ASSERT_EQ(findings.size(), 3u);
  const JsonValue& status = findings[1];
  EXPECT_EQ(status.get("file")->text, "BAD-MIB.mib");
  // JsonValue keeps numbers as written, so they are compared as text.
  EXPECT_EQ(status.get("line")->text, "12");
  EXPECT_EQ(status.get("column")->text, "12");
  EXPECT_EQ(status.get("severity")->text, "error");
  EXPECT_EQ(status.get("code")->text, "bad-status");
  // The text report joins message and hint with "; "; in JSON they are separate members.
  EXPECT_EQ(status.get("message")->text, "unknown status 'curent'");
  EXPECT_EQ(status.get("hint")->text, "did you mean 'current'?");
  // The key is present with the value null when there is no hint. Were it missing, get() would
  // return nullptr.
  EXPECT_EQ(findings[2].get("hint")->kind, JsonValue::Kind::kNull);
  EXPECT_EQ(doc.get("errors")->text, "2");
  EXPECT_EQ(doc.get("warnings")->text, "1");
}

TEST(Lint, SarifHoldsWhatACodeScanningServiceReads) {
  Sandbox box;
  box.write("BAD-MIB.mib", kBad);
  RunResult run = lint(box, {"-sarif", "BAD-MIB.mib"});
  EXPECT_EQ(run.status, 2);
  JsonValue doc;
  std::string error;
  ASSERT_TRUE(parse_json(run.out, doc, error)) << error << "\n" << run.out;
  EXPECT_EQ(doc.get("version")->text, "2.1.0");
  EXPECT_NE(doc.get("$schema")->text.find("sarif-2.1.0"), std::string::npos);
  // at(0) throws on an empty array, which fails the test instead of reading outside the vector.
  const JsonValue& sarif_run = doc.get("runs")->items.at(0);
  const JsonValue& driver = *sarif_run.get("tool")->get("driver");
  EXPECT_EQ(driver.get("name")->text, "telvane");
  EXPECT_FALSE(driver.get("version")->text.empty());
  EXPECT_FALSE(driver.get("informationUri")->text.empty());
  // Gathers the ids of the declared rules, so that each result below can be checked to name one of
  // them.
  std::set<std::string> rules;
  for (const JsonValue& rule : driver.get("rules")->items) {
    rules.insert(rule.get("id")->text);
    for (const char* text : {"shortDescription", "fullDescription", "help"})
      EXPECT_FALSE(rule.get(text)->get("text")->text.empty()) << rule.get("id")->text;
  }
  const std::vector<JsonValue>& results = sarif_run.get("results")->items;
  // Has to stop the test on another count, because the loop indexes `levels` and `lines`, three
  // entries each, by result.
  ASSERT_EQ(results.size(), 3u);
  const char* const levels[] = {"error", "error", "warning"};
  const char* const lines[] = {"10", "12", "15"};
  for (size_t i = 0; i < results.size(); ++i) {
    const JsonValue& r = results[i];
    EXPECT_EQ(rules.count(r.get("ruleId")->text), 1u) << r.get("ruleId")->text;
    EXPECT_EQ(r.get("level")->text, levels[i]);
    EXPECT_FALSE(r.get("message")->get("text")->text.empty());
    const JsonValue& place = *r.get("locations")->items.at(0).get("physicalLocation");
    EXPECT_EQ(place.get("artifactLocation")->get("uri")->text, "BAD-MIB.mib");
    EXPECT_EQ(place.get("region")->get("startLine")->text, lines[i]);
  }
  EXPECT_EQ(results[1]
                .get("locations")
                ->items.at(0)
                .get("physicalLocation")
                ->get("region")
                ->get("startColumn")
                ->text,
            "12");
}

// Every code that a report can name is in the man page, with an example.
TEST(Lint, EveryCodeIsInTheManPage) {
  Sandbox box;
  box.write("GOOD-MIB.mib", kGood);
  // SARIF lists its rules even when nothing is found, so a clean module is enough to get the
  // codes.
  RunResult run = lint(box, {"-sarif", "GOOD-MIB.mib"});
  JsonValue doc;
  std::string error;
  ASSERT_TRUE(parse_json(run.out, doc, error)) << error;
  std::optional<std::string> page = read_file(std::string(TELVANE_SOURCE_DIR) + "/doc/telvane.1");
  ASSERT_TRUE(page.has_value());
  const JsonValue& driver = *doc.get("runs")->items.at(0).get("tool")->get("driver");
  // Without a lower bound an empty list would let the loop below pass with nothing checked.
  ASSERT_GT(driver.get("rules")->items.size(), 40u);
  for (const JsonValue& rule : driver.get("rules")->items) {
    std::string id = rule.get("id")->text;
    std::string escaped;
    // The man page source writes a hyphen as \-, so bad-status is looked for as a line ending in
    // ".B bad\-status".
    for (char ch : id)
      escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(page->find(".B " + escaped + "\n"), std::string::npos) << id;
  }
}

TEST(Lint, AnImportedModulesFindingsShowOnceUnderVerboseAndCountNothing) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/OTHER-MIB", kOther);
  box.write("A-MIB.mib", importer("A-MIB"));
  box.write("B-MIB.mib", importer("B-MIB"));
  const std::string a =
      "A-MIB.mib:9:14: error: DEFVAL 'of' is no label of the enumeration of 'userMode'; did you "
      "mean 'on'? [defval-label]\n";
  std::string b = a;
  // Replaces just the first letter, that of the file name; the two modules are otherwise the same,
  // so line and column stay.
  b.replace(0, 1, "B");
  const std::string other =
      "mibs/OTHER-MIB:5:18: error: LAST-UPDATED '2024' is no date; write it as YYYYMMDDHHMMZ "
      "[bad-date]\n";
  RunResult plain = lint(box, {"-I", "mibs", "A-MIB.mib", "B-MIB.mib"});
  // One error from each input. The mistake in OTHER-MIB is not mentioned without -verbose.
  EXPECT_EQ(plain.out, a + b);
  EXPECT_EQ(plain.status, 2);
  RunResult verbose = lint(box, {"-I", "mibs", "-verbose", "A-MIB.mib", "B-MIB.mib"});
  // Both inputs import OTHER-MIB, yet its finding is printed once, ahead of theirs, and the status
  // stays 2.
  EXPECT_EQ(verbose.out, other + a + b);
  EXPECT_EQ(verbose.status, 2);
  // Without -I the imports are taken on trust.
  RunResult alone = lint(box, {"A-MIB.mib"});
  // With OTHER-MIB not found the labels of OtherMode are unknown, so the DEFVAL is not reported.
  EXPECT_EQ(alone.out, "");
  // The folders of TELVANE_MIBDIRS are searched as those of -I are; one that
  // cannot be read is left out, and said under -verbose.
  const std::vector<EnvChange> folders = {{"TELVANE_MIBDIRS", std::string("nodir:mibs")}};
  RunResult from_variable = lint(box, {"-verbose", "A-MIB.mib"}, folders);
  EXPECT_EQ(from_variable.out, other + a);
  EXPECT_EQ(from_variable.err, "Module folder of TELVANE_MIBDIRS not read: 'nodir'\n");
  // The same variable without -verbose: the unreadable nodir is passed over in silence.
  EXPECT_EQ(lint(box, {"A-MIB.mib"}, folders).err, "");
}

// Worker processes take runs of the inputs: the report is the same as from
// one process, in the order of the inputs.
TEST(Lint, AnyNumberOfWorkersGivesTheSameReport) {
  Sandbox box;
  box.make_dir("mibs");
  box.write("mibs/OTHER-MIB", kOther);
  std::vector<std::string> args = {"-verbose", "-I", "mibs"};
  for (int i = 0; i < 12; ++i) {
    std::string name = "M" + std::to_string(i) + "-MIB.mib";
    // The three kinds take turns: four bad files with two errors each, four good ones and four
    // importers with one error each, which makes the 12 expected below. Importers are spread over
    // the list, so that several workers meet OTHER-MIB.
    box.write(name, i % 3 == 0 ? kBad : i % 3 == 1 ? kGood : importer("M" + std::to_string(i)));
    args.push_back(name);
  }
  RunResult one = lint(box, args, {{"TELVANE_LINT_JOBS", std::string("1")}});
  EXPECT_EQ(one.status, 12);
  // Uneven and even shares of the 12 files, up to one worker for each file.
  for (const char* jobs : {"2", "5", "12"}) {
    RunResult many = lint(box, args, {{"TELVANE_LINT_JOBS", std::string(jobs)}});
    EXPECT_EQ(many.out, one.out) << jobs;
    EXPECT_EQ(many.status, one.status) << jobs;
  }
  // The workers, too, leave nothing behind in the temporary folder.
  EXPECT_EQ(list_tree(box.tmp()), std::vector<std::string>{});
}

// A failure in one file's check (a work file that cannot be written, under
// a file size limit here) is that file's finding; the others are checked.
TEST(Lint, AFatalFailureInOneFileEndsOnlyItsCheck) {
  Sandbox box;
  std::string big = kGood;
  std::string objects;
  // Numbers start at 2 because goodValue already has goodMIB 1. The 4000 lines make a text of well
  // over 100 KiB, far above the limit set below.
  for (int i = 0; i < 4000; ++i)
    objects += "g" + std::to_string(i) + " OBJECT IDENTIFIER ::= { goodMIB " +
               std::to_string(i + 2) + " }\n";
  big.replace(big.find("END\n"), 4, objects + "END\n");
  box.write("BIG-MIB.mib", big);
  box.write("BAD-MIB.mib", kBad);
  Invocation invocation = with_args({"-lint", "BIG-MIB.mib", "BAD-MIB.mib"});
  // The limit belongs to the run, so box.write could still create the large input.
  invocation.file_size_limit = 64 * 1024;
  RunResult run = box.run(invocation);
  EXPECT_EQ(run.out,
            "BIG-MIB.mib:0:0: error: the check stopped: a work file could not be written or read "
            "back [check-failed]\n" +
                kBadFindings);
  EXPECT_NE(run.err.find("Cannot write"), std::string::npos) << run.err;
  // One error for the stopped check and two from BAD-MIB, which comes after it and is still
  // checked in full.
  EXPECT_EQ(run.status, 3);
  // The failed check has to clear away its unfinished work files as well.
  EXPECT_EQ(list_tree(box.tmp()), std::vector<std::string>{});
}

TEST(Lint, CommandLine) {
  Sandbox box;
  box.write("GOOD-MIB.mib", kGood);
  // A name that starts with a dash, for the run with "--" at the end.
  box.write("-dash.mib", kBad);
  const std::string help = "Type 'telvane -help' for help.\n";
  struct Line {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  // With -lint given, a wrong command line prints no banner; the last two rows lack it and so
  // expect one. The unreadable folder is no mistake of usage, so its message comes without the
  // help line.
  const Line lines[] = {
      {{"-lint"}, "!? - No input file specified.\n" + help, 1},
      {{"-lint", "-geninc", "GOOD-MIB.mib"},
       "!? - Option '-geninc' cannot be used with -lint.\n" + help,
       1},
      {{"-lint", "-json", "-sarif", "GOOD-MIB.mib"},
       "!? - Options -json and -sarif cannot be used together.\n" + help,
       1},
      {{"-lint", "-exclude", "no-such-code", "GOOD-MIB.mib"},
       "!? - Unknown code 'no-such-code' for -exclude.\n" + help,
       1},
      {{"-lint", "-exclude"}, "!? - No code specified for -exclude.\n" + help, 1},
      {{"-lint", "-q", "GOOD-MIB.mib"}, "!? - Unknown option '-q'.\n" + help, 1},
      {{"-lint", "-I", "nowhere", "GOOD-MIB.mib"},
       "!? - Cannot read directory 'nowhere' - Exiting.\n",
       1},
      {{"-json", "GOOD-MIB.mib"}, banner() + "!? - Option '-json' needs -lint.\n" + help, 1},
      {{"GOOD-MIB.mib", "-sarif"}, banner() + "!? - Option '-sarif' needs -lint.\n" + help, 1},
  };
  for (const Line& line : lines) {
    RunResult run = box.run(with_args(line.args));
    // Messages about the command line go to standard error, which keeps the report on standard
    // output empty.
    EXPECT_EQ(run.out, "") << line.args.back();
    EXPECT_EQ(run.err, line.err) << line.args.back();
    EXPECT_EQ(run.status, line.status) << line.args.back();
  }
  // After "--" every argument is a file; -lint may come after other options.
  RunResult dashed = box.run(with_args({"-V2", "-lint", "--", "-dash.mib"}));
  EXPECT_EQ(dashed.status, 2);
  // Ten characters are the file name and its colon, enough to show that the name was taken as a
  // file and not as an option.
  EXPECT_EQ(dashed.out.substr(0, 10), "-dash.mib:");
}

}  // namespace
}  // namespace telvane::e2e
