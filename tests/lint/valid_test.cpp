// Valid modules in the forms that trip checkers up give no finding: line
// ends and white space of every kind, comments closed in the middle of a
// line, the largest numbers, forward references, modules that define the
// SMI's macros, and SMIv1.
#include <gtest/gtest.h>

#include <string>

#include "lint/lint_fixture.h"

namespace telvane::lint {
namespace {

using testing::kSmiv1Module;
using testing::kSmiv2Module;
using testing::lint_text;
using testing::listed;

// Replaces every occurrence of from. The search resumes behind the inserted text, so "\n" can
// become "\r\n" without its own new line feed being found again. An empty from would match at
// every step and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Replaces only the first occurrence of from, so a pattern has to be long enough for its first
// match to be the wanted place.
std::string with_one(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // A pattern that no longer occurs in the module fails the test here; otherwise the unchanged
  // module would be linted and the case would pass without testing its form. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ValidModule, InUnusualFormsGivesNoFinding) {
  struct Form {
    const char* name;
    std::string text;
  };
  // Each text is a valid module with a small edit. The forward references are made by cutting a
  // definition out with the inner with_one and putting it back before "END\n" with the outer one.
  // This relies on the first "END\n" in the module being its last word. The object number
  // 4294967295 is 2^32 - 1, the top of the 32-bit range.
  const Form forms[] = {
      {"CRLF line ends", replaced(kSmiv2Module, "\n", "\r\n")},
      {"tabs", replaced(kSmiv2Module, "    ", "\t")},
      {"form feeds and no final line end",
       replaced(with_one(kSmiv2Module, "END\n", "END"), "\n\n", "\n\f\n")},
      {"comments closed by -- in the middle of a line",
       with_one(with_one(kSmiv2Module, "    SYNTAX Counter32\n",
                         "    SYNTAX Counter32 -- a count -- of events -- and more\n"),
                "testObjects OBJECT IDENTIFIER",
                "-- the objects -- of the module\n-------- a rule --------\ntestObjects OBJECT "
                "IDENTIFIER")},
      {"a double quote in a comment", with_one(kSmiv2Module, "testGroups OBJECT IDENTIFIER",
                                               "-- a 19\" rack\ntestGroups OBJECT IDENTIFIER")},
      {"the largest object number",
       with_one(kSmiv2Module, "{ testMIB 4 }", "{ testMIB 4294967295 }")},
      {"a textual convention used before it is defined",
       with_one(with_one(kSmiv2Module,
                         "TestLevel ::= TEXTUAL-CONVENTION\n    STATUS current\n    DESCRIPTION "
                         "\"A level.\"\n    SYNTAX INTEGER { low(1), high(2) }\n",
                         ""),
                "END\n",
                "TestLevel ::= TEXTUAL-CONVENTION\n    STATUS current\n    DESCRIPTION \"A "
                "level.\"\n    SYNTAX INTEGER { low(1), high(2) }\n\nEND\n")},
      {"a parent defined after its children",
       with_one(with_one(kSmiv2Module, "testObjects OBJECT IDENTIFIER ::= { testMIB 1 }\n", ""),
                "END\n", "testObjects OBJECT IDENTIFIER ::= { testMIB 1 }\n\nEND\n")},
      {"SMIv1 with a table and a trap", kSmiv1Module},
      {"SMIv1 in CRLF and tabs", replaced(replaced(kSmiv1Module, "\n", "\r\n"), "    ", "\t")},
  };
  for (const Form& form : forms) {
    auto l = lint_text(form.text);
    // An empty listing means no finding of any severity; a failure prints the findings themselves,
    // and the remaining forms still run.
    EXPECT_EQ(listed(l->findings), "") << form.name;
  }
}

// The modules that define the SMI's macros: their macro bodies and the
// names they define are the SMI's own.
TEST(ValidModule, ThatDefinesMacrosGivesNoFinding) {
  // The macro's own END comes before the module's END and must not be taken for it. DisplayString
  // is used in the macro body without being imported, and ObjectName is imported for use in that
  // body alone; neither may give a finding.
  const std::string traps =
      "RFC-1215 DEFINITIONS ::= BEGIN\n"
      "\n"
      "IMPORTS\n"
      "    ObjectName\n"
      "        FROM RFC1155-SMI;\n"
      "\n"
      "TRAP-TYPE MACRO ::=\n"
      "BEGIN\n"
      "    TYPE NOTATION ::= \"ENTERPRISE\" value\n"
      "                          (enterprise OBJECT IDENTIFIER)\n"
      "                      VarPart\n"
      "                      DescrPart\n"
      "    VALUE NOTATION ::= value (VALUE INTEGER)\n"
      "    VarPart ::= \"VARIABLES\" \"{\" VarTypes \"}\" | empty\n"
      "    VarTypes ::= VarType | VarTypes \",\" VarType\n"
      "    VarType ::= value (vartype ObjectName)\n"
      "    DescrPart ::= \"DESCRIPTION\" value (description DisplayString) | empty\n"
      "END\n"
      "\n"
      "END\n";
  // Here the macro stands beside an ordinary definition, in a module that also imports a name and
  // uses it outside the macro.
  const std::string own =
      "TEST-MACRO-MIB DEFINITIONS ::= BEGIN\n"
      "\n"
      "IMPORTS enterprises FROM RFC1155-SMI;\n"
      "\n"
      "testMacros OBJECT IDENTIFIER ::= { enterprises 99997 }\n"
      "\n"
      "TEST-STATEMENT MACRO ::=\n"
      "BEGIN\n"
      "    TYPE NOTATION ::= \"PART\" value (part OBJECT IDENTIFIER)\n"
      "    VALUE NOTATION ::= value (VALUE OBJECT IDENTIFIER)\n"
      "END\n"
      "\n"
      "END\n";
  for (const std::string& text : {traps, own}) {
    auto l = lint_text(text);
    EXPECT_EQ(listed(l->findings), "") << text;
  }
}

// With a folder to search, what a module imports is checked against the
// module that defines it, across files: the names and the labels of a
// textual convention of the other file. A '@' marks where a finding is
// expected.
TEST(ImportedModule, IsCheckedAgainstTheModuleThatDefinesIt) {
  ::telvane::testing::ScratchDir folder;
  ::telvane::testing::ScratchDir empty;
  // Only this module is written to the folder. The modules it imports from are not there, yet the
  // sound case below expects no finding about them.
  folder.write("OTHER-MIB",
               "OTHER-MIB DEFINITIONS ::= BEGIN\n"
               "IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI\n"
               "    TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
               "otherMIB MODULE-IDENTITY\n"
               "    LAST-UPDATED \"202401010000Z\" ORGANIZATION \"x\" CONTACT-INFO \"x\"\n"
               "    DESCRIPTION \"x\" ::= { enterprises 99996 }\n"
               "OtherMode ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"x\"\n"
               "    SYNTAX INTEGER { on(1), off(2) }\n"
               "END\n");
  // testStorage of the other module's type, and its DEFVAL.
  auto module = [](const std::string& import, const std::string& syntax,
                   const std::string& defval) {
    // The new import goes in before the semicolon that closes the import list. StorageType leaves
    // the imports because testStorage, changed in the outermost edit, no longer uses it. That edit
    // matches the clauses from SYNTAX to DEFVAL as one piece, so type and default change together.
    // The arguments are pasted in as given, so they may carry an '@'.
    return with_one(with_one(with_one(kSmiv2Module, "        FROM SNMPv2-CONF;",
                                      "        FROM SNMPv2-CONF\n    " + import + ";"),
                             "RowStatus, StorageType\n", "RowStatus\n"),
                    "    SYNTAX StorageType\n    MAX-ACCESS read-write\n    STATUS current\n"
                    "    DESCRIPTION \"Where it is kept.\"\n    DEFVAL { nonVolatile }",
                    "    SYNTAX " + syntax +
                        "\n    MAX-ACCESS read-write\n    STATUS current\n"
                        "    DESCRIPTION \"Where it is kept.\"\n    DEFVAL { " +
                        defval + " }");
  };
  // The baseline: with the right name, label and folder there is no finding, so those of the cases
  // below come from the one thing each changes.
  auto sound = lint_text(module("OtherMode FROM OTHER-MIB", "OtherMode", "off"), {folder.path()});
  EXPECT_EQ(listed(sound->findings), "");

  struct Broken {
    std::string text;
    std::string dir;
    // Written without line and column, which the place of the mark supplies.
    std::vector<std::string> expected;  // one for each '@', in order
  };
  // One misspelt import gives two findings: the unknown name at the import, and the real name at
  // its use, which is now imported by nothing. With the empty folder only the missing module is
  // reported, not the type or the label that depend on it.
  const Broken cases[] = {
      {module("@OtherMod FROM OTHER-MIB", "@OtherMode", "off"),
       folder.path(),
       {"error import-not-defined: 'OtherMod' is not defined in 'OTHER-MIB'; did you mean "
        "'OtherMode'?",
        "error not-imported: 'OtherMode' is used but not imported; import it from OTHER-MIB"}},
      {module("OtherMode FROM OTHER-MIB", "OtherMode", "@of"),
       folder.path(),
       {"error defval-label: DEFVAL 'of' is no label of the enumeration of 'testStorage'; did "
        "you mean 'on'?"}},
      {module("OtherMode FROM @OTHER-MIB", "OtherMode", "off"),
       empty.path(),
       {"error module-not-found: module 'OTHER-MIB' is in none of the -I directories; add the "
        "directory that holds it with -I"}},
  };
  for (const Broken& b : cases) {
    std::string text;
    std::string expected;
    long line = 1;
    long column = 1;
    size_t next = 0;
    // Takes the marks out and turns each into a position in the text that is linted. A mark
    // advances neither count: in "ab@c" on the first line it stands for 1:3, the place of 'c'.
    // Columns count bytes from 1, a tab being one.
    for (char ch : b.text) {
      if (ch == '@') {
        expected +=
            std::to_string(line) + ":" + std::to_string(column) + " " + b.expected[next++] + "\n";
        continue;
      }
      text += ch;
      column = ch == '\n' ? 1 : column + 1;
      line += ch == '\n';
    }
    // An expected finding left over has no mark and so no position, which would make the
    // comparison below meaningless.
    ASSERT_EQ(next, b.expected.size());
    auto l = lint_text(text, {b.dir});
    // The whole listing is compared, so an additional finding, or the same ones in another order,
    // fails as well.
    EXPECT_EQ(listed(l->findings), expected);
  }
}

}  // namespace
}  // namespace telvane::lint
