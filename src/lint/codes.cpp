// The lint's codes and their texts.
#include "lint/codes.h"

#include <algorithm>

namespace telvane::lint {

namespace {

// These three stand in the severity column of kCodes, one letter each so that a row stays
// readable. The unnamed namespace keeps such short names from clashing with those of other source
// files.
constexpr Severity E = Severity::kError;
// Four rows carry this severity: non-ascii-text, comment-closed, name-hyphen and sequence-order.
// Moving a row between E and W changes the severity of every finding that add_at makes with its
// code, since the checks do not pass a severity of their own.
constexpr Severity W = Severity::kWarning;
// Only unused-import has this severity. Checker::add_at does not filter by severity, so a check
// that makes style findings has to ask wants_style() before it adds them; giving another row this
// severity does not by itself hide its findings.
constexpr Severity S = Severity::kStyle;

// One row for each code: the code, its id, its severity, then a one-line summary, an explanation
// and the usual remedy. The rows must stand in the order of the enumerators of Code, because
// code_info finds a row by its position and does not look at the code written in it. The ids must
// differ from one another, since find_code stops at the first match. Of a row, add_at copies only
// the severity and the id into a finding; the message and the hint of the finding come from the
// check that reports it.
constexpr CodeInfo kCodes[] = {
    {Code::kUnreadableFile, "unreadable-file", E, "The file cannot be read.",
     "The file does not exist, is no regular file, or cannot be opened for reading; nothing of it "
     "is checked.",
     "Give the path of a readable MIB file."},
    {Code::kCheckFailed, "check-failed", E, "The file could not be checked to the end.",
     "A work file of the check could not be written or read back (a full disk, a file size "
     "limit); the findings of the file are those found before.",
     "Make room in the temporary directory (TMP) and check the file again."},
    {Code::kStrayCharacter, "stray-character", E,
     "A byte that is no printable ASCII character stands outside any quoted text and comment.",
     "MIB modules are written in ASCII. The compiler reads such a byte as a blank, which can "
     "split a word in two or glue what was meant apart.",
     "Remove the byte, or replace it with the ASCII character that was meant."},
    {Code::kTypographicQuote, "typographic-quote", E,
     "A typographic quote stands where a double quote (\") was meant.",
     "Only the ASCII double quote opens and closes a quoted text; a typographic one (as a word "
     "processor writes them) leaves the text unquoted, and its words are read as definitions.",
     "Replace the typographic quotes with ASCII double quotes."},
    {Code::kNonAsciiText, "non-ascii-text", W,
     "A quoted text holds a byte that is no printable ASCII character.",
     "The SMI allows only ASCII in quoted texts; other bytes (typographic quotes, accented "
     "letters, control characters) show differently in every tool that reads the module.",
     "Write the text in ASCII."},
    {Code::kCommentClosed, "comment-closed", W,
     "A second \"--\" closes a comment, and definitions follow it on the same line.",
     "ASN.1 ends a comment at a second \"--\" as well as at the end of the line, but this "
     "compiler, like many tools, reads a comment to the end of its line: what follows the closing "
     "\"--\" is lost.",
     "Put what follows the comment on a line of its own."},
    {Code::kUnterminatedText, "unterminated-text", E, "A quoted text is never closed.",
     "A double quote opens a text that runs to the next double quote: when one is missing, the "
     "texts pair wrongly from there on and the definitions between them are read as text.",
     "Add the closing double quote."},
    {Code::kSyntaxError, "syntax-error", E,
     "The module does not follow the grammar of the SMI here.",
     "Reading found something other than what the grammar allows at this place (a missing "
     "comma, brace, parenthesis, semicolon or keyword); the definition is read on from the next "
     "place that makes sense.",
     "Write what the hint says was expected."},
    {Code::kUnknownKeyword, "unknown-keyword", E, "A word in capitals is no keyword of the SMI.",
     "A macro name or a clause keyword is misspelt, so the definition or the clause is not "
     "recognised.",
     "Spell the keyword as the hint says."},
    {Code::kMissingEnd, "missing-end", E, "A module is not ended by END.",
     "Every module ends with the keyword END; without it the module runs on to the end of the "
     "file or into the next module.",
     "Add END after the module's last definition."},
    {Code::kNoModule, "no-module", E, "The file holds no module header.",
     "A module starts with \"NAME DEFINITIONS ::= BEGIN\"; without one the compiler reads the "
     "whole file as the body of a module without a name.",
     "Start the module with its header."},
    {Code::kUnknownName, "unknown-name", E, "A name is used that is defined nowhere.",
     "A parent, a type, an INDEX, AUGMENTS, OBJECTS, VARIABLES or ENTERPRISE item or a group "
     "member names nothing that the module defines or imports, nor anything of the modules it "
     "imports from.",
     "Correct the name (the hint gives the nearest one defined), or define or import it."},
    {Code::kNotImported, "not-imported", E,
     "A name is used that is defined elsewhere but not imported.",
     "A module may use the names of another module only when its IMPORTS clause takes them; "
     "this holds for the SMI's own macros, types and nodes as well.",
     "Add the name to the IMPORTS clause, from the module that the hint names."},
    {Code::kImportNotDefined, "import-not-defined", E,
     "A name is imported from a module that does not define it.",
     "The module named after FROM has no definition of that name (a misspelling, or the name "
     "lives in another module).",
     "Import the name from the module that defines it."},
    {Code::kModuleNotFound, "module-not-found", E,
     "A module imported from is in none of the -I directories.",
     "The names imported from it cannot be checked, nor anything that depends on them.",
     "Add the directory that holds the module with -I."},
    {Code::kDuplicateName, "duplicate-name", E, "A name is defined twice in one module.",
     "Every descriptor and type name of a module must be unique; which definition a user of the "
     "name gets is left to chance.",
     "Rename or remove one of the definitions."},
    {Code::kDuplicateOid, "duplicate-oid", E,
     "Two definitions of one module are registered at the same OBJECT IDENTIFIER.",
     "An OBJECT IDENTIFIER names exactly one definition; two at one place are a copy left in by "
     "mistake or a number given twice.",
     "Give one of them another number."},
    {Code::kNameCase, "name-case", E, "A name does not start with the case that the SMI asks.",
     "Descriptors (the names of objects, nodes, notifications, groups) start with a lower-case "
     "letter; the names of types and textual conventions with an upper-case one.",
     "Change the first letter's case."},
    {Code::kNameHyphen, "name-hyphen", W, "A descriptor of an SMIv2 module holds a hyphen.",
     "SMIv2 does not allow hyphens in descriptors (only modules converted from SMIv1 keep "
     "them); many code generators cannot map such names.",
     "Write the name in mixed case without the hyphen."},
    {Code::kNameUnderscore, "name-underscore", E, "A name holds an underscore.",
     "Neither ASN.1 nor the SMI allows underscores in names.",
     "Write the name in mixed case without the underscore."},
    {Code::kNameLength, "name-length", E, "A name is longer than 64 characters.",
     "The SMI limits descriptors and type names to 64 characters.", "Shorten the name."},
    {Code::kUnusedImport, "unused-import", S, "An imported name is never used.",
     "The IMPORTS clause takes a name that nothing in the module uses.",
     "Remove the name from the IMPORTS clause."},
    {Code::kModuleIdentity, "module-identity", E,
     "An SMIv2 module lacks its MODULE-IDENTITY, or it is not the first definition.",
     "An SMIv2 module has exactly one MODULE-IDENTITY, which comes right after the IMPORTS "
     "clause.",
     "Put one MODULE-IDENTITY first in the module."},
    {Code::kMissingClause, "missing-clause", E, "A definition lacks a clause that it must have.",
     "OBJECT-TYPE needs SYNTAX, MAX-ACCESS (ACCESS in SMIv1) and STATUS, and in SMIv2 "
     "DESCRIPTION; the other macros of SMIv2 need STATUS and DESCRIPTION.",
     "Add the clause."},
    {Code::kBadAccess, "bad-access", E, "An access value is not one that the SMI allows.",
     "SMIv2's MAX-ACCESS takes not-accessible, accessible-for-notify, read-only, read-write or "
     "read-create; SMIv1's ACCESS takes read-only, read-write, write-only or not-accessible.",
     "Write one of the allowed values."},
    {Code::kBadStatus, "bad-status", E, "A status value is not one that the SMI allows.",
     "SMIv2's STATUS takes current, deprecated or obsolete; SMIv1's takes mandatory, optional, "
     "deprecated or obsolete.",
     "Write one of the allowed values."},
    {Code::kSmiv1InSmiv2, "smiv1-in-smiv2", E, "An SMIv1 construct is used in an SMIv2 module.",
     "ACCESS, TRAP-TYPE, the types Counter, Gauge and NetworkAddress, the status mandatory and "
     "optional and the access write-only belong to SMIv1; SMIv2 has its own forms.",
     "Use the SMIv2 form: MAX-ACCESS, NOTIFICATION-TYPE, Counter32, Gauge32, IpAddress, "
     "current."},
    {Code::kSmiv2InSmiv1, "smiv2-in-smiv1", E, "An SMIv2 construct is used in an SMIv1 module.",
     "MAX-ACCESS, NOTIFICATION-TYPE, BITS and the types Counter32, Counter64, Gauge32, Integer32 "
     "and Unsigned32 need the SMIv2 modules; an SMIv1 module (one that imports from none of "
     "them) cannot use them.",
     "Import from SNMPv2-SMI and write the module in SMIv2, or use the SMIv1 forms."},
    {Code::kTableWithoutRow, "table-without-row", E, "A table has no row defined below it.",
     "A table (SYNTAX SEQUENCE OF) must have its row, an OBJECT-TYPE at number 1 below it.",
     "Define the row below the table."},
    {Code::kRowWithoutIndex, "row-without-index", E, "A row has neither INDEX nor AUGMENTS.",
     "A row says how its instances are numbered, with INDEX or AUGMENTS.", "Add the INDEX clause."},
    {Code::kRowNumber, "row-number", E, "A row is not registered at number 1 below its table.",
     "The SMI registers the row of a table at number 1 below the table.",
     "Give the row the number 1."},
    {Code::kIndexNotColumn, "index-not-column", E,
     "An INDEX item names something that is no column or scalar.",
     "The items of an INDEX are objects with a value (columns, usually of the row itself); a "
     "table, a row, a node or a notification cannot index a row.",
     "Name the column that holds the index."},
    {Code::kSequenceMember, "sequence-member", E,
     "A row's SEQUENCE type and its columns do not name the same objects.",
     "The SEQUENCE type of a row lists exactly the columns defined below the row.",
     "Make the SEQUENCE list the row's columns."},
    {Code::kSequenceOrder, "sequence-order", W,
     "A row's SEQUENCE type lists its columns out of their order.",
     "The SEQUENCE type lists the columns in the order of their numbers.",
     "List the columns in the order of their numbers."},
    {Code::kSequenceType, "sequence-type", E,
     "A SEQUENCE member's type differs from its column's SYNTAX.",
     "The type given with a column in the row's SEQUENCE type is the column's SYNTAX.",
     "Give the member the column's type."},
    {Code::kTableAccess, "table-access", E, "A table or a row is not not-accessible.",
     "Tables and rows hold no value of their own: their access is not-accessible.",
     "Write not-accessible."},
    {Code::kReadCreateScalar, "read-create-scalar", E, "A scalar has the access read-create.",
     "Only columns of a table whose rows can be created take read-create.", "Write read-write."},
    {Code::kEnumDuplicate, "enum-duplicate", E,
     "An enumeration or BITS list holds a label or a number twice.",
     "Each label and each number of an enumeration (each bit of BITS) is given once.",
     "Remove or renumber the repeated item."},
    {Code::kDefvalLabel, "defval-label", E, "A DEFVAL is no label of the object's enumeration.",
     "The default value of an enumerated object (or of a BITS object) is one of its labels.",
     "Write one of the labels (the hint gives the nearest)."},
    {Code::kDefvalType, "defval-type", E, "A DEFVAL is not of the object's type.",
     "The default value takes the form of the SYNTAX: a number for integers, a quoted or hex "
     "string for OCTET STRING, a name for OBJECT IDENTIFIER, a set of labels for BITS.",
     "Write a value of the object's type."},
    {Code::kDefvalRange, "defval-range", E, "A DEFVAL lies outside the object's range or size.",
     "The default value must be one of the values that the SYNTAX allows.",
     "Write a value within the range or size."},
    {Code::kRangeOrder, "range-order", E, "A range has its lower bound above its upper bound.",
     "A range is written \"lower..upper\".", "Swap the bounds."},
    {Code::kRangeBounds, "range-bounds", E, "A range goes beyond what its base type can hold.",
     "Integer32 holds -2147483648..2147483647, Unsigned32, Gauge32 and TimeTicks "
     "0..4294967295, and an OCTET STRING 0..65535 octets.",
     "Keep the range within the base type."},
    {Code::kRestrictionType, "restriction-type", E,
     "A size, range or enumeration is given to a type that cannot take it.",
     "SIZE restricts OCTET STRING (and types made from it), a range restricts integers, named "
     "numbers restrict INTEGER and BITS; counters and TimeTicks take none.",
     "Use the restriction that fits the base type, or none."},
    {Code::kNumberTooBig, "number-too-big", E,
     "A number of an OBJECT IDENTIFIER is larger than 4294967295.",
     "Each number of an OBJECT IDENTIFIER is an unsigned 32-bit value.", "Use a smaller number."},
    {Code::kBadDate, "bad-date", E, "A LAST-UPDATED or REVISION is no date.",
     "Dates are written \"YYYYMMDDHHMMZ\" (or, in old modules, \"YYMMDDHHMMZ\"), with a month, "
     "day, hour and minute that exist.",
     "Write the date in that form."},
    {Code::kNotificationObject, "notification-object", E,
     "An object of a notification or trap cannot be sent with it.",
     "The OBJECTS of a NOTIFICATION-TYPE (and the VARIABLES of a TRAP-TYPE) are scalars or "
     "columns that are accessible: not tables, rows or nodes, and not not-accessible.",
     "Name an accessible scalar or column, or make the object accessible-for-notify."},
};

// The size of the whole array divided by the size of one row is the number of rows. A code added
// without a row, or a row without a code, therefore stops the build, where code_info could
// otherwise read past the end of the table. Only the number is compared, not the order: two rows
// that changed places would still compile, and each of the two codes would then get the id,
// severity and texts of the other. A new row has to go to the same position as its enumerator.
static_assert(sizeof kCodes / sizeof kCodes[0] == static_cast<size_t>(Code::kCount),
              "one entry for every code");

}  // namespace

// Gives the word for a severity as a string literal, which lives as long as the program and must
// not be freed or changed by the caller. The switch has no default, so a compiler that warns about
// unhandled enumerators can point here when a severity is added.
const char* severity_name(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kStyle:
      return "style";
  }
  // Reached only with a value that none of the cases names. It is then called an error, the
  // gravest of the three, and the caller gets a usable string rather than null.
  return "error";
}

void sort_findings(std::vector<Finding>& findings) {
  // The sort has to be stable: findings at the same line and column keep the order in which they
  // were added, which is the order of the checks. With std::sort their order would be unspecified,
  // and the same input could be listed differently from one library to another.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    // The column counts only when the lines are equal. Findings at 12:5, 3:40 and 12:2 come out as
    // 3:40, 12:2, 12:5. Two findings at the same place give false both ways round, as the sort
    // requires of its comparison; with <= in place of < that would no longer hold.
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

// Returns a reference into the constant table, so nothing is copied and the reference stays valid
// for the whole run. add_at calls this for each finding that it keeps, and the lookup costs one
// index however many codes there are.
const CodeInfo& code_info(Code code) {
  // The value of the code is the row number: value 2 gives the third row, stray-character. There
  // is no check of the range, so the caller must pass a real code. Code::kCount is not one; its
  // value is the number of rows, one past the last valid index.
  return kCodes[static_cast<size_t>(code)];
}

// Hands out the whole table for a caller that goes through every code, in the order of the rows.
// The table itself is hidden in the unnamed namespace, so this and the two lookups beside it are
// the ways to reach it from other files.
const CodeInfo* all_codes(size_t& count) {
  // The returned pointer does not carry the length of the array, so the count goes out through the
  // parameter, overwriting whatever the caller had there. It is the same division as in the
  // static_assert and so equals Code::kCount; valid indexes run from 0 to count - 1.
  count = sizeof kCodes / sizeof kCodes[0];
  return kCodes;
}

// The reverse of code_info: from the id, as it is written in a finding, back to the row. It
// compares the id with one row after another, so it suits a single lookup better than a call for
// each finding.
const CodeInfo* find_code(std::string_view id) {
  // The loop variable must be a reference. Its address is what the function returns, and it has to
  // point into kCodes; the address of a copy would be dangling once the function returned.
  for (const CodeInfo& info : kCodes)
    if (id == info.id) return &info;
  // An id that no row has gives null, so the caller must test the pointer before using it.
  // "bad-date" finds its row, while "Bad-Date" and "bad" both end here, as neither case nor a
  // partial match is forgiven.
  return nullptr;
}

}  // namespace telvane::lint
