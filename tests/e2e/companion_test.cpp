// End to end: -full writes the companion of the database beside it, with a
// record for each row of the database that a module defines and for each
// type, read back here field by field; it is refused where the database is
// no regular file, written only when the database is, and leaves every
// other run as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/checksum.h"
#include "base/companion_format.h"
#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

// Every kind of definition and every field that the companion holds. A
// tab, a comment after a clause and a text of several lines with its own
// indentation stand where the passes move text about.
const char* const kModule = R"(VORN-MIB DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, OBJECT-IDENTITY, Integer32, Counter64,
        enterprises FROM SNMPv2-SMI
        TEXTUAL-CONVENTION, DisplayString, RowStatus FROM SNMPv2-TC
        OBJECT-GROUP, NOTIFICATION-GROUP, MODULE-COMPLIANCE, AGENT-CAPABILITIES FROM SNMPv2-CONF;

vorn MODULE-IDENTITY
    LAST-UPDATED "202401010000Z"
    ORGANIZATION "Vorn"
    CONTACT-INFO
        "Vorn support
         vorn@example.org"
    DESCRIPTION "The module that the VORN program reads."
    REVISION "202401010000Z"
    DESCRIPTION "First."
    ::= { enterprises 4711 }

VornLabel ::= TEXTUAL-CONVENTION
    DISPLAY-HINT "32a"
    STATUS current
    DESCRIPTION "A short label."
    REFERENCE "The label rules."
    SYNTAX DisplayString (SIZE (0..32))

VornMode ::= TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "How it runs."
    SYNTAX INTEGER { idle(1), busy(2), off(3) }

VornEntry ::= SEQUENCE { vornIndex Integer32, vornName VornLabel, vornStatus RowStatus }

vornObjects OBJECT IDENTIFIER ::= { vorn 1 }
vornId OBJECT-IDENTITY STATUS current DESCRIPTION "An identity." ::= { vorn 2 }

vornMode OBJECT-TYPE
	SYNTAX VornMode { idle(1), busy(2) }  -- not off
    UNITS "modes"
    MAX-ACCESS read-write
    STATUS current
    DESCRIPTION
        "The mode:
         idle, or
           busy."
    REFERENCE "Section 2."
    DEFVAL { idle }
    ::= { vornObjects 1 }
vornFlags OBJECT-TYPE
    SYNTAX BITS { red(0), green(1) }
    MAX-ACCESS read-only
    STATUS deprecated
    DESCRIPTION "Flags."
    DEFVAL { { red, green } }
    ::= { vornObjects 2 }
vornOctets OBJECT-TYPE
    SYNTAX Counter64 MAX-ACCESS read-only STATUS current DESCRIPTION "Octets."
    ::= { vornObjects 3 }
vornTable OBJECT-TYPE
    SYNTAX SEQUENCE OF VornEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "A table." ::= { vornObjects 4 }
vornEntry OBJECT-TYPE
    SYNTAX VornEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "A row." INDEX { vornIndex, IMPLIED vornName } ::= { vornTable 1 }
vornIndex OBJECT-TYPE
    SYNTAX Integer32 (1..100 | 200) MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "An index." ::= { vornEntry 1 }
vornName OBJECT-TYPE
    SYNTAX VornLabel MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "A name." ::= { vornEntry 2 }
vornStatus OBJECT-TYPE
    SYNTAX RowStatus MAX-ACCESS read-create STATUS current
    DESCRIPTION "A status." ::= { vornEntry 3 }
vornExtra OBJECT-TYPE
    SYNTAX VornEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "More." AUGMENTS { vornEntry } ::= { vornTable 2 }
vornEvent NOTIFICATION-TYPE
    OBJECTS { vornMode, vornStatus } STATUS current DESCRIPTION "An event."
    ::= { vorn 0 1 }
vornGroup OBJECT-GROUP
    OBJECTS { vornMode, vornFlags } STATUS current DESCRIPTION "A group."
    ::= { vorn 3 }
vornEvents NOTIFICATION-GROUP
    NOTIFICATIONS { vornEvent } STATUS current DESCRIPTION "Events."
    ::= { vorn 4 }
vornCompliance MODULE-COMPLIANCE
    STATUS current DESCRIPTION "Compliance."
    MODULE MANDATORY-GROUPS { vornGroup }
        OBJECT vornMode MIN-ACCESS read-only DESCRIPTION "Read only will do."
    ::= { vorn 5 }
vornCaps AGENT-CAPABILITIES
    PRODUCT-RELEASE "1" STATUS current DESCRIPTION "Capabilities."
    SUPPORTS VORN-MIB INCLUDES { vornGroup }
    ::= { vorn 6 }
vornTrap TRAP-TYPE
    ENTERPRISE vornObjects
    VARIABLES { vornMode }
    DESCRIPTION "A trap."
    ::= 7
END
)";

// The source line of the first line of `text` that starts with `start`.
std::string line_of(const std::string& text, const std::string& start) {
  // The line feed in front of the pattern ties the match to the start of a line, so a name inside
  // a clause is not found. The very first line of the text has no feed before it and cannot be
  // looked up.
  size_t at = text.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at) + 1, '\n') +
                        1);
}

// A companion read back: its header lines, then each record's header line
// and its fields as "KEY VALUE" with the value unescaped, in order.
struct Companion {
  // The first line of the file, which names the format.
  std::string tag;
  // The second line, which holds the size and checksum of the database that the companion belongs
  // to.
  std::string database;
  // The record headers in file order. They are kept beside the map because the map sorts its keys
  // and would lose that order.
  std::vector<std::string> headers;
  std::map<std::string, std::vector<std::string>> fields;  // by record header
  // The last line, which carries the number of records.
  std::string end;
};

// Splits the text into lines, takes the first two and the last as the frame, and files what lies
// between under the record header seen last. Format errors are reported as non-fatal failures, so
// the caller still gets whatever could be read and its own comparisons show the rest.
Companion read_companion(const std::string& text) {
  Companion c;
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last line feed is not turned into a line. The variable start is left just past
  // that feed, which is what the next check relies on.
  for (size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
    lines.push_back(text.substr(start, feed - start));
  EXPECT_EQ(start, text.size()) << "the file ends with a line feed";
  // Tag, database line and end line need three lines at the least; with fewer, the fields stay
  // empty and the caller's comparisons fail.
  if (lines.size() < 3) return c;
  c.tag = lines[0];
  c.database = lines[1];
  c.end = lines.back();
  std::string header;
  // Starts after the two head lines and stops before the end line.
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string key = line.substr(0, line.find(' '));
    // Words are counted as blanks plus one: "module VORN-MIB" has 2, "object VORN-MIB vorn" has 3.
    size_t words = static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
    // The key alone does not make a record header; the number of words must fit as well, otherwise
    // the line is read as a field of the current record.
    bool record =
        (key == std::string(kRecordModule) && words == 2) ||
        ((key == std::string(kRecordObject) || key == std::string(kRecordType)) && words == 3);
    if (record) {
      header = line;
      c.headers.push_back(header);
      continue;
    }
    // A field's value is unescaped before it is stored, so the expectations can be written as
    // plain text with real line feeds.
    std::string value;
    size_t blank = line.find(' ');
    // Everything after the first blank is the value, further blanks included. A line without a
    // blank is a key with no value.
    std::string escaped = blank == std::string::npos ? "" : line.substr(blank + 1);
    EXPECT_TRUE(unescape_companion_text(escaped, value)) << line;
    // A key without a value is stored bare, so it stays distinct from a key followed by an empty
    // value, which keeps its blank. Repeated keys such as "enum" or "revision" are appended in
    // file order, not merged.
    c.fields[header].push_back(key + (blank == std::string::npos ? "" : " " + value));
  }
  return c;
}

// Compiles kModule once and checks the result from the outside in: the streams and the directory,
// the frame of the companion, the order of its records, and then the fields of each record.
TEST(Companion, HoldsEveryFieldOfEveryKindOfDefinition) {
  Sandbox box;
  box.write("in.mib", kModule);
  RunResult run = box.run(with_args({"-full", "in.mib"}));
  // The whole of standard error is compared, so a warning about any definition in kModule would
  // fail here too.
  EXPECT_EQ(banner() + kCreating + "File created.\n", run.err);
  EXPECT_EQ(0, run.status) << run.describe();
  // The listing is exact: the database and its companion are the new files, with no temporary file
  // beside them.
  EXPECT_EQ((std::vector<std::string>{"in.mib", "vorn.mdb", "vorn.mdf"}), list_tree(box.cwd()));
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));

  std::string database = box.read("vorn.mdb");
  Companion c = read_companion(box.read("vorn.mdf"));
  EXPECT_EQ(std::string(kCompanionTag), c.tag);
  // The expected size and checksum are computed from the bytes of the database on disk, so the
  // line fails if the database changes after the companion was made for it.
  EXPECT_EQ("database " + std::to_string(database.size()) + " " + checksum_hex(database),
            c.database);
  // Looks up line numbers in kModule itself, so the module can gain or lose lines without edits
  // below. The first line that starts with the pattern wins: "vornEvent" finds the notification
  // because it stands before "vornEvents", and "VornEntry" differs from "vornEntry" by case.
  auto line = [](const std::string& start) { return "line " + line_of(kModule, start); };

  // One module record, then the records of its rows and types in the
  // order of their definitions; an arc of a value, a node of its own.
  const std::vector<std::string> headers = {"module VORN-MIB",
                                            "object VORN-MIB vorn",
                                            "type VORN-MIB VornLabel",
                                            "type VORN-MIB VornMode",
                                            "type VORN-MIB VornEntry",
                                            "object VORN-MIB vornObjects",
                                            "object VORN-MIB vornId",
                                            "object VORN-MIB vornMode",
                                            "object VORN-MIB vornFlags",
                                            "object VORN-MIB vornOctets",
                                            "object VORN-MIB vornTable",
                                            "object VORN-MIB vornEntry",
                                            "object VORN-MIB vornIndex",
                                            "object VORN-MIB vornName",
                                            "object VORN-MIB vornStatus",
                                            "object VORN-MIB vornExtra",
                                            "object VORN-MIB vornEvent",
                                            "object VORN-MIB vorn.0",
                                            "object VORN-MIB vornGroup",
                                            "object VORN-MIB vornEvents",
                                            "object VORN-MIB vornCompliance",
                                            "object VORN-MIB vornCaps",
                                            "object VORN-MIB vornTrap",
                                            "object VORN-MIB vornObjects.0"};
  // Compares order as well as content, and so also rules out records beyond the listed ones, which
  // the loop over the headers below would not notice.
  EXPECT_EQ(headers, c.headers);
  // The module record is counted along with the objects and types, so 24 headers give "end 24".
  EXPECT_EQ("end " + std::to_string(headers.size()), c.end);

  using Fields = std::vector<std::string>;
  // The fields of each record in file order. A column shows what its type gives it: vornName has
  // the hint and size of VornLabel, vornStatus the six values of RowStatus. Where the object
  // narrows the type its own list counts, so vornMode has no "off". Shared indentation goes and
  // the rest stays: the lines of its description at 9 and 11 blanks come out at 0 and 2. The nodes
  // vorn.0 and vornObjects.0 have no definition of their own and take the line of the value or
  // ENTERPRISE clause that implies them.
  const std::map<std::string, Fields> expected = {
      {"module VORN-MIB",
       {"file in.mib", "language SMIv2", "line 1", "identity vorn", "last-updated 202401010000Z",
        "organization Vorn", "contact-info Vorn support\nvorn@example.org",
        "description The module that the VORN program reads.", "revision 202401010000Z",
        "revision-description First."}},
      {"object VORN-MIB vorn",
       {"kind module-identity", line("vorn MODULE-IDENTITY"),
        "description The module that the VORN program reads."}},
      {"type VORN-MIB VornLabel",
       {"kind textual-convention", line("VornLabel"), "status current",
        "syntax DisplayString (SIZE (0..32))", "type-name DisplayString", "base OCTET STRING",
        "hint 32a", "size 0..32", "description A short label.", "reference The label rules."}},
      {"type VORN-MIB VornMode",
       {"kind textual-convention", line("VornMode"), "status current",
        "syntax INTEGER { idle(1), busy(2), off(3) }", "type-name INTEGER", "base Integer32",
        "enum idle 1", "enum busy 2", "enum off 3", "description How it runs."}},
      {"type VORN-MIB VornEntry",
       {"kind type", line("VornEntry"),
        "syntax SEQUENCE { vornIndex Integer32, vornName VornLabel, vornStatus RowStatus }",
        "type-name SEQUENCE"}},
      {"object VORN-MIB vornObjects", {"kind node", line("vornObjects")}},
      {"object VORN-MIB vornId",
       {"kind object-identity", line("vornId"), "status current", "description An identity."}},
      {"object VORN-MIB vornMode",
       {"kind scalar", line("vornMode"), "status current", "access read-write",
        "syntax VornMode { idle(1), busy(2) }", "type-name VornMode", "base Integer32",
        "enum idle 1", "enum busy 2", "units modes", "defval idle",
        "description The mode:\nidle, or\n  busy.", "reference Section 2."}},
      {"object VORN-MIB vornFlags",
       {"kind scalar", line("vornFlags"), "status deprecated", "access read-only",
        "syntax BITS { red(0), green(1) }", "type-name BITS", "base BITS", "bits red 0",
        "bits green 1", "defval { red, green }", "description Flags."}},
      {"object VORN-MIB vornOctets",
       {"kind scalar", line("vornOctets"), "status current", "access read-only", "syntax Counter64",
        "type-name Counter64", "base Counter64", "description Octets."}},
      {"object VORN-MIB vornTable",
       {"kind table", line("vornTable"), "status current", "access not-accessible",
        "syntax SEQUENCE OF VornEntry", "type-name SEQUENCE OF VornEntry", "description A table."}},
      {"object VORN-MIB vornEntry",
       {"kind row", line("vornEntry"), "status current", "access not-accessible",
        "syntax VornEntry", "type-name VornEntry", "description A row.", "index vornIndex",
        "index IMPLIED vornName"}},
      {"object VORN-MIB vornIndex",
       {"kind column", line("vornIndex"), "status current", "access not-accessible",
        "syntax Integer32 (1..100 | 200)", "type-name Integer32", "base Integer32",
        "range 1..100|200", "description An index."}},
      {"object VORN-MIB vornName",
       {"kind column", line("vornName"), "status current", "access not-accessible",
        "syntax VornLabel", "type-name VornLabel", "base OCTET STRING", "hint 32a", "size 0..32",
        "description A name."}},
      {"object VORN-MIB vornStatus",
       {"kind column", line("vornStatus"), "status current", "access read-create",
        "syntax RowStatus", "type-name RowStatus", "base Integer32", "enum active 1",
        "enum notInService 2", "enum notReady 3", "enum createAndGo 4", "enum createAndWait 5",
        "enum destroy 6", "description A status."}},
      {"object VORN-MIB vornExtra",
       {"kind row", line("vornExtra"), "status current", "access not-accessible",
        "syntax VornEntry", "type-name VornEntry", "description More.", "augments vornEntry"}},
      {"object VORN-MIB vornEvent",
       {"kind notification", line("vornEvent"), "status current", "description An event.",
        "varbind vornMode", "varbind vornStatus"}},
      {"object VORN-MIB vorn.0", {"kind node", "line " + line_of(kModule, "    ::= { vorn 0 1 }")}},
      {"object VORN-MIB vornGroup",
       {"kind group", line("vornGroup"), "status current", "description A group.",
        "member vornMode", "member vornFlags"}},
      {"object VORN-MIB vornEvents",
       {"kind notification-group", line("vornEvents"), "status current", "description Events.",
        "member vornEvent"}},
      {"object VORN-MIB vornCompliance",
       {"kind compliance", line("vornCompliance"), "status current", "description Compliance."}},
      {"object VORN-MIB vornCaps",
       {"kind capabilities", line("vornCaps"), "status current", "description Capabilities."}},
      {"object VORN-MIB vornTrap",
       {"kind trap", line("vornTrap"), "description A trap.", "varbind vornMode",
        "enterprise vornObjects"}},
      {"object VORN-MIB vornObjects.0",
       {"kind node", "line " + line_of(kModule, "    ENTERPRISE vornObjects")}},
  };
  for (const std::string& header : headers) {
    auto want = expected.find(header);
    // Must be fatal, since the next line dereferences the iterator. It fires when a header is
    // added to the list above without an entry in the map.
    ASSERT_NE(want, expected.end()) << header;
    // A record missing from the companion yields an empty list here, so it shows up as a failed
    // comparison. The order of the fields counts.
    EXPECT_EQ(want->second, c.fields[header]) << header;
  }
}

// What every field is read back as, whatever bytes it holds: the escapes
// of the format for a backslash, a line feed and bytes outside ASCII.
TEST(Companion, AnyByteOfATextReadsBackWhole) {
  Sandbox box;
  // One description holds a backslash, a two-byte UTF-8 character, a tab and a line break followed
  // by five blanks of indentation.
  box.write(
      "in.mib",
      "VORN-MIB DEFINITIONS ::= BEGIN\n"
      "vorn OBJECT-IDENTITY STATUS current\n"
      "    DESCRIPTION \"back\\slash, caf\xc3\xa9,\tand\n     two lines\" ::= { enterprises 9 }\n"
      "END\n");
  RunResult run = box.run(with_args({"-full", "in.mib"}));
  EXPECT_EQ(0, run.status) << run.describe();
  std::string text = box.read("vorn.mdf");
  // Checks the spelling in the file itself, because a round trip alone would also pass if writer
  // and reader shared a mistake. The backslash is doubled, the line feed becomes \n, and the tab
  // and both bytes of the accented letter become \x with two hex digits in lower case.
  EXPECT_NE(std::string::npos,
            text.find("description back\\\\slash, caf\\xc3\\xa9,\\x09and\\ntwo lines\n"))
      << text;
  Companion c = read_companion(text);
  // Unescaping restores the original bytes. The five blanks before "two lines" are absent because
  // they were dropped as indentation, not lost by the escapes.
  EXPECT_EQ((std::vector<std::string>{"kind object-identity", "line 2", "status current",
                                      "description back\\slash, caf\xc3\xa9,\tand\ntwo lines"}),
            c.fields["object VORN-MIB vorn"]);
}

// The companion stands beside the database, named after it.
TEST(Companion, IsNamedAfterTheDatabase) {
  // The name given to -out and the companion name that must follow from it.
  struct NameCase {
    const char* out;
    const char* companion;
  };
  // The ending .mdb is replaced by .mdf; the other name, my.db, keeps its ending and has .mdf
  // added, giving my.db.mdf.
  for (const NameCase& n : {NameCase{"my.mdb", "my.mdf"}, NameCase{"my.db", "my.db.mdf"}}) {
    Sandbox box;
    box.write("in.mib", kModule);
    // An older file under the companion's name must be replaced without complaint.
    box.write(n.companion, "an old companion\n");
    RunResult run = box.run(with_args({"-full", "-out", n.out, "in.mib"}));
    EXPECT_EQ(0, run.status) << run.describe();
    // The listing is sorted, so the expected names have to stand in sorted order; they do for both
    // rows.
    EXPECT_EQ((std::vector<std::string>{"in.mib", n.out, n.companion}), list_tree(box.cwd()));
    // Position 0 means that the new text starts the file, so the old content was replaced and not
    // appended to.
    EXPECT_EQ(0u, box.read(n.companion).find(std::string(kCompanionTag) + "\n")) << n.out;
  }
}

// A device or a directory as the database or the companion is refused
// before any work is done: the companion names the database by its bytes,
// and is renamed into place. (A FIFO that nobody reads is refused already
// by the test of the name that -out gives.)
TEST(Companion, IsRefusedBesideWhatIsNoRegularFile) {
  // A command line and the path that the refusal must name.
  struct RefusedCase {
    const char* title;
    std::vector<std::string> args;
    const char* named;
  };
  const RefusedCase cases[] = {
      {"a device as the database", {"-full", "-out", "/dev/null", "in.mib"}, "/dev/null"},
      {"a directory as the companion", {"-full", "in.mib"}, "vorn.mdf"},
  };
  for (const RefusedCase& c : cases) {
    Sandbox box;
    box.write("in.mib", kModule);
    // Made for both rows. In the row with the device it is not what the message names, and it must
    // simply survive the run.
    box.make_dir("vorn.mdf");
    RunResult run = box.run(with_args(c.args));
    // The message follows the banner directly, without the kCreating text that compiling runs
    // print, which shows that the refusal comes before that stage.
    EXPECT_EQ(
        banner() + "!? - Option -full needs regular files: '" + c.named + "' is none - Exiting.\n",
        run.err)
        << c.title;
    EXPECT_EQ(1, run.status) << c.title;
    // The directory is still there, shown with its slash, and no vorn.mdb has appeared.
    EXPECT_EQ((std::vector<std::string>{"in.mib", "vorn.mdf/"}), list_tree(box.cwd())) << c.title;
    // An early refusal leaves no private work directory behind either.
    EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp())) << c.title;
  }
  Sandbox box;
  box.write("in.mib", kModule);
  // A plain open of a FIFO for writing waits until somebody reads it, so a run that opened this
  // one without testing it first would hang. Nothing reads it here.
  ASSERT_EQ(0, mkfifo(box.path("db").c_str(), 0600));
  RunResult fifo = box.run(with_args({"-full", "-out", "db", "in.mib"}));
  EXPECT_EQ(1, fifo.status) << fifo.describe();
  // Only the name is looked for, because this refusal comes from a different check with a message
  // of its own.
  EXPECT_NE(std::string::npos, fifo.err.find("'db'")) << fifo.err;
  // The FIFO is kept and no companion stands beside it.
  EXPECT_EQ((std::vector<std::string>{"db", "in.mib"}), list_tree(box.cwd()));
}

// Without a database there is no companion, and -full changes nothing else:
// the same output, the same database, the same work files.
TEST(Companion, OtherRunsAreAsWithoutIt) {
  // Each mode runs once as it stands and once with -full in front. Which of them write a database
  // is not listed here but found from the plain run.
  const std::vector<std::vector<std::string>> modes = {{"in.mib"},
                                                       {"-check", "in.mib"},
                                                       {"-geninc", "in.mib"},
                                                       {"-types", "in.mib"},
                                                       {"-d", "in.mib"}};
  for (const std::vector<std::string>& mode : modes) {
    // Two separate sandboxes with the same input, so neither run can see or overwrite the other's
    // files.
    Sandbox plain;
    Sandbox full;
    plain.write("in.mib", kModule);
    full.write("in.mib", kModule);
    std::vector<std::string> with_full = mode;
    with_full.insert(with_full.begin(), "-full");
    RunResult a = plain.run(with_args(mode));
    RunResult b = full.run(with_args(with_full));
    // The mode's option names it in failures; the run with just the input file has none and is
    // called "database".
    std::string title = mode.size() > 1 ? mode[0] : "database";
    EXPECT_EQ(a.out, b.out) << title;
    EXPECT_EQ(a.status, b.status) << title;
    // Only the work directory's name differs.
    EXPECT_EQ(reported_work_dir(a.err).empty(), reported_work_dir(b.err).empty()) << title;
    // A run that keeps its work files prints the directory's name, which differs from run to run,
    // so the texts are compared whole only where no such name is reported.
    if (reported_work_dir(a.err).empty()) {
      EXPECT_EQ(a.err, b.err) << title;
    }
    // Listings show a work directory under the fixed name TLVwork.XXXXXX, so the two trees can be
    // compared even though the real names differ. This covers the names of the work files, not
    // their contents.
    EXPECT_EQ(list_tree(plain.tmp()), list_tree(full.tmp())) << title;
    std::vector<std::string> files = list_tree(plain.cwd());
    // Taken from the plain run, so a companion is expected exactly where a database is written
    // without -full, and one that turned up in another mode would fail the listing below.
    bool database = std::find(files.begin(), files.end(), "vorn.mdb") != files.end();
    if (database) files.push_back("vorn.mdf");
    // The added name is put in its place because list_tree returns sorted entries.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, list_tree(full.cwd())) << title;
    if (database) {
      // Byte for byte the same: -full adds a file but must not alter the database.
      EXPECT_EQ(plain.read("vorn.mdb"), full.read("vorn.mdb")) << title;
    }
  }
}

// A companion that cannot be written whole ends the run as a database that
// cannot: "Cannot write" naming it, status 1, and no temporary file left.
// Its text keeps the indentation that the work files lose, so it is the one
// file that a limit on file sizes stops.
TEST(Companion, ThatCannotBeWrittenLeavesNothingHalfDone) {
  std::string lines;
  // The first line is indented by one blank and the other 39 by 200. Indentation shared by the
  // lines of a text is dropped, so the shallow first line is what lets the deep ones keep theirs.
  // That is up to 39 * 200 = 7800 blanks, while the forty lines without indentation would come to
  // 200 bytes.
  for (int i = 0; i < 40; ++i)
    lines += std::string(i == 0 ? 1 : 200, ' ') + "line\n";
  std::string module =
      "VORN-MIB DEFINITIONS ::= BEGIN\nvorn OBJECT-IDENTITY STATUS current\n"
      "    DESCRIPTION \"text\n" +
      lines + "\" ::= { enterprises 9 }\nEND\n";
  Sandbox box;
  box.write("in.mib", module);
  // An earlier companion whose survival is checked after the failed run.
  box.write("vorn.mdf", "the companion before\n");
  Invocation invocation = with_args({"-full", "in.mib"});
  // The limit lies between the two outputs: the database fits below 4096 bytes and the companion
  // does not. The input is larger than that too, but it is written before the run starts and only
  // read during it.
  invocation.file_size_limit = 4096;
  RunResult cut = box.run(invocation);
  EXPECT_EQ(1, cut.status) << cut.describe();
  EXPECT_NE(std::string::npos, cut.err.find("!? - Cannot write 'vorn.mdf' - Exiting.\n"))
      << cut.err;
  // The success line must not appear, even though the database itself has been written by then.
  EXPECT_EQ(std::string::npos, cut.err.find("File created.")) << cut.err;
  // The old companion is whole, so the new text was not written over it in place.
  EXPECT_EQ("the companion before\n", box.read("vorn.mdf"));
  // The new database stays after the failure, so status 1 does not mean that nothing was produced.
  // No partly written file remains next to it.
  EXPECT_EQ((std::vector<std::string>{"in.mib", "vorn.mdb", "vorn.mdf"}), list_tree(box.cwd()));

  // The same command without the limit, in the same sandbox, works over the database and the old
  // companion that the failed run left.
  RunResult whole = box.run(with_args({"-full", "in.mib"}));
  EXPECT_EQ(0, whole.status) << whole.describe();
  // Confirms that the companion really exceeds the limit used above, so the first run failed for
  // its size. If the text ever shrank below 4096 bytes, this would show that the test no longer
  // tests anything.
  EXPECT_LT(4096u, box.read("vorn.mdf").size());
}

}  // namespace
}  // namespace telvane::e2e
