// The companion of a database: what the compiler read of each definition
// beyond the name, number, codes and enumerations that the database holds
// (its kind, syntax, description, index ...). `telvane -full` writes it
// beside the database, telvane-show reads it when it belongs to the
// database it stands beside. Both take the format from here.
//
// The file is text, one line a field:
//
//   telvane companion 1\n                 the tag and the format's version
//   database SIZE CHECKSUM\n              the database it belongs to: its size
//                                         in bytes and checksum_hex of its bytes
//   RECORD ...                            the records (below)
//   end COUNT\n                           the number of records; nothing follows
//
// A record is a header line and the field lines that follow it, up to the
// next header or the end line:
//
//   module NAME\n                         a module of the run
//   object MODULE NAME\n                  a definition that is a row of the database
//   type MODULE NAME\n                    a textual convention or a type assignment
//   KEY VALUE\n                           a field; "KEY\n" when the value is empty
//
// The records of a module follow its module record, in the order of their
// definitions in the source. Field keys are the kKey* names below, each in
// the record kinds that the comment beside it gives; a key that may stand
// more than once (enum, bits, index, varbind, member, revision) keeps the
// source's order. A reader passes over keys it does not know, so fields can
// be added without a new version; anything else that is not of this form
// makes the whole file broken.
//
// Names and values are escaped (escape_companion_text): a backslash is
// "\\", a line feed "\n", and every other byte outside 0x20 to 0x7E
// "\xHH" with two lower-case hexadecimal digits; in a header line a blank
// inside a name is "\x20" as well, so that the names stay one word each.
// Any byte sequence therefore reads back whole.
#pragma once

#include <string>
#include <string_view>

namespace telvane {

inline constexpr std::string_view kCompanionTag = "telvane companion 1";
inline constexpr std::string_view kCompanionDatabase = "database";
inline constexpr std::string_view kCompanionEnd = "end";

// The companion's file name for a database name: a trailing ".mdb"
// replaced by ".mdf", else ".mdf" appended (vorn.mdb -> vorn.mdf,
// my.db -> my.db.mdf).
inline std::string companion_name_for(std::string_view database_name) {
  constexpr std::string_view kDatabaseSuffix = ".mdb";
  std::string name(database_name);
  if (name.size() > kDatabaseSuffix.size() &&
      std::string_view(name).substr(name.size() - kDatabaseSuffix.size()) == kDatabaseSuffix)
    name.resize(name.size() - kDatabaseSuffix.size());
  name += ".mdf";
  return name;
}

// Record headers.
inline constexpr std::string_view kRecordModule = "module";
inline constexpr std::string_view kRecordObject = "object";
inline constexpr std::string_view kRecordType = "type";

// Fields of a module record.
inline constexpr std::string_view kKeyFile = "file";          // the file it was read from, as named
inline constexpr std::string_view kKeyLanguage = "language";  // "SMIv1" or "SMIv2"
inline constexpr std::string_view kKeyIdentity = "identity";  // its MODULE-IDENTITY's name
inline constexpr std::string_view kKeyLastUpdated = "last-updated";
inline constexpr std::string_view kKeyOrganization = "organization";
inline constexpr std::string_view kKeyContactInfo = "contact-info";
// A REVISION's date; the revision's DESCRIPTION follows it as the next field.
inline constexpr std::string_view kKeyRevision = "revision";
inline constexpr std::string_view kKeyRevisionDescription = "revision-description";

// Fields of every record.
inline constexpr std::string_view kKeyLine = "line";  // source line of the name, in its file
inline constexpr std::string_view kKeyDescription = "description";
inline constexpr std::string_view kKeyReference = "reference";

// Fields of object and type records.
inline constexpr std::string_view kKeyKind = "kind";      // one of the kKind* words
inline constexpr std::string_view kKeyStatus = "status";  // as written
inline constexpr std::string_view kKeyAccess = "access";  // MAX-ACCESS or ACCESS as written
// The SYNTAX clause as written, runs of white space as one blank:
// "INTEGER { up(1), down(2) }", "OCTET STRING (SIZE (0..255))".
inline constexpr std::string_view kKeySyntax = "syntax";
// The type that the syntax names: "INTEGER", "OCTET STRING", "InterfaceIndex",
// "SEQUENCE OF IfEntry", "IfEntry".
inline constexpr std::string_view kKeyTypeName = "type-name";
// The base type reached through the textual conventions: one of kBaseTypes.
inline constexpr std::string_view kKeyBase = "base";
// The DISPLAY-HINT in effect: the object's type's own, else the nearest
// one up the chain of conventions.
inline constexpr std::string_view kKeyHint = "hint";
// The size and value limits in effect, the innermost of the chain: ranges
// separated by "|", each "N" or "N..M", numbers in decimal ("0..255",
// "6", "1..4|8").
inline constexpr std::string_view kKeySize = "size";
inline constexpr std::string_view kKeyRange = "range";
// "LABEL NUMBER": a named number of the values in effect (the object's own
// list where it restricts its type, else its type's), and of BITS.
inline constexpr std::string_view kKeyEnum = "enum";
inline constexpr std::string_view kKeyBits = "bits";
inline constexpr std::string_view kKeyUnits = "units";
// DEFVAL's value as written, without the outer braces, white space folded.
inline constexpr std::string_view kKeyDefval = "defval";
// A row's INDEX, one field per element in order: "NAME", or "IMPLIED NAME"
// for an IMPLIED last element. AUGMENTS names the row it augments.
inline constexpr std::string_view kKeyIndex = "index";
inline constexpr std::string_view kKeyImplied = "IMPLIED";
inline constexpr std::string_view kKeyAugments = "augments";
// The OBJECTS of a notification and the VARIABLES of a trap, in order: the
// objects whose values it carries. (Not "object", which opens a record.)
inline constexpr std::string_view kKeyObject = "varbind";
// The OBJECTS or NOTIFICATIONS of a group, in order.
inline constexpr std::string_view kKeyMember = "member";
inline constexpr std::string_view kKeyEnterprise = "enterprise";  // a trap's ENTERPRISE

// The kinds of definitions.
inline constexpr std::string_view kKindScalar = "scalar";
inline constexpr std::string_view kKindTable = "table";
inline constexpr std::string_view kKindRow = "row";
inline constexpr std::string_view kKindColumn = "column";
inline constexpr std::string_view kKindNode = "node";  // OBJECT IDENTIFIER
inline constexpr std::string_view kKindNotification = "notification";
inline constexpr std::string_view kKindTrap = "trap";
inline constexpr std::string_view kKindGroup = "group";
inline constexpr std::string_view kKindNotificationGroup = "notification-group";
inline constexpr std::string_view kKindCompliance = "compliance";
inline constexpr std::string_view kKindCapabilities = "capabilities";
inline constexpr std::string_view kKindModuleIdentity = "module-identity";
inline constexpr std::string_view kKindObjectIdentity = "object-identity";
inline constexpr std::string_view kKindTextualConvention = "textual-convention";
inline constexpr std::string_view kKindType = "type";  // NAME ::= SYNTAX without the macro

inline constexpr std::string_view kKinds[] = {kKindScalar,
                                              kKindTable,
                                              kKindRow,
                                              kKindColumn,
                                              kKindNode,
                                              kKindNotification,
                                              kKindTrap,
                                              kKindGroup,
                                              kKindNotificationGroup,
                                              kKindCompliance,
                                              kKindCapabilities,
                                              kKindModuleIdentity,
                                              kKindObjectIdentity,
                                              kKindTextualConvention,
                                              kKindType};

// The base types: SMIv2's, then SMIv1's own.
inline constexpr std::string_view kBaseTypes[] = {
    "Integer32", "Unsigned32", "Counter32", "Counter64",    "Gauge32",
    "TimeTicks", "IpAddress",  "Opaque",    "OCTET STRING", "OBJECT IDENTIFIER",
    "BITS",      "INTEGER",    "Counter",   "Gauge",        "NetworkAddress"};

// Appends `text` escaped as above; with `in_header`, a blank is escaped too.
inline void escape_companion_text(std::string& out, std::string_view text, bool in_header = false) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c > 0x7e || (in_header && c == ' ')) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
}

// Reads `text` back into `out`. False when it holds a backslash that
// begins none of the three escapes, or a byte that is never written as it
// is (a line feed, a byte outside 0x20 to 0x7E).
inline bool unescape_companion_text(std::string_view text, std::string& out) {
  auto hex_value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7e) return false;
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    if (i + 1 >= text.size()) return false;
    char e = text[++i];
    if (e == '\\') {
      out += '\\';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 'x' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace telvane
