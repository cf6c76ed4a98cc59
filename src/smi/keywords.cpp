// The words and signs of the SMI grammar.
#include "smi/keywords.h"

#include <array>

namespace telvane::smi {

namespace {

struct SymText {
  Sym sym;
  std::string_view text;
};

constexpr SymText kSymTexts[] = {
    {Sym::kOpenBrace, "{"},
    {Sym::kCloseBrace, "}"},
    {Sym::kOpenParen, "("},
    {Sym::kCloseParen, ")"},
    {Sym::kComma, ","},
    {Sym::kSemicolon, ";"},
    {Sym::kAssign, "::="},
    {Sym::kAssignShort, ":="},
    {Sym::kDefinitions, "DEFINITIONS"},
    {Sym::kBegin, "BEGIN"},
    {Sym::kEnd, "END"},
    {Sym::kImports, "IMPORTS"},
    {Sym::kExports, "EXPORTS"},
    {Sym::kFrom, "FROM"},
    {Sym::kMacro, "MACRO"},
    {Sym::kTextualConvention, "TEXTUAL-CONVENTION"},
    {Sym::kIdentifier, "IDENTIFIER"},
    {Sym::kInteger, "INTEGER"},
    {Sym::kOctet, "OCTET"},
    {Sym::kString, "STRING"},
    {Sym::kBits, "BITS"},
    {Sym::kSequence, "SEQUENCE"},
    {Sym::kOf, "OF"},
    {Sym::kChoice, "CHOICE"},
    {Sym::kSize, "SIZE"},
    {Sym::kImplied, "IMPLIED"},
    {Sym::kImplicit, "IMPLICIT"},
    {Sym::kExplicit, "EXPLICIT"},
    {Sym::kObjectType, "OBJECT-TYPE"},
    {Sym::kModuleIdentity, "MODULE-IDENTITY"},
    {Sym::kObjectIdentity, "OBJECT-IDENTITY"},
    {Sym::kNotificationType, "NOTIFICATION-TYPE"},
    {Sym::kTrapType, "TRAP-TYPE"},
    {Sym::kObjectGroup, "OBJECT-GROUP"},
    {Sym::kNotificationGroup, "NOTIFICATION-GROUP"},
    {Sym::kModuleCompliance, "MODULE-COMPLIANCE"},
    {Sym::kAgentCapabilities, "AGENT-CAPABILITIES"},
    {Sym::kSyntax, "SYNTAX"},
    {Sym::kWriteSyntax, "WRITE-SYNTAX"},
    {Sym::kUnits, "UNITS"},
    {Sym::kAccess, "ACCESS"},
    {Sym::kMaxAccess, "MAX-ACCESS"},
    {Sym::kMinAccess, "MIN-ACCESS"},
    {Sym::kMibAccess, "MIB-ACCESS"},
    {Sym::kStatus, "STATUS"},
    {Sym::kDescription, "DESCRIPTION"},
    {Sym::kReference, "REFERENCE"},
    {Sym::kIndex, "INDEX"},
    {Sym::kAugments, "AUGMENTS"},
    {Sym::kDefval, "DEFVAL"},
    {Sym::kObjects, "OBJECTS"},
    {Sym::kVariables, "VARIABLES"},
    {Sym::kNotifications, "NOTIFICATIONS"},
    {Sym::kEnterprise, "ENTERPRISE"},
    {Sym::kLastUpdated, "LAST-UPDATED"},
    {Sym::kOrganization, "ORGANIZATION"},
    {Sym::kContactInfo, "CONTACT-INFO"},
    {Sym::kRevision, "REVISION"},
    {Sym::kDisplayHint, "DISPLAY-HINT"},
    {Sym::kModule, "MODULE"},
    {Sym::kMandatoryGroups, "MANDATORY-GROUPS"},
    {Sym::kGroup, "GROUP"},
    {Sym::kObject, "OBJECT"},
    {Sym::kProductRelease, "PRODUCT-RELEASE"},
    {Sym::kSupports, "SUPPORTS"},
    {Sym::kIncludes, "INCLUDES"},
    {Sym::kVariation, "VARIATION"},
    {Sym::kCreationRequires, "CREATION-REQUIRES"},
};

constexpr size_t kLongest = 18;
constexpr int kMostOfOneLength = 12;

// The words in capitals by their length, for classify.
struct WordTable {
  struct OfLength {
    std::string_view words[kMostOfOneLength];
    Sym syms[kMostOfOneLength];
    int count = 0;
  };
  std::array<OfLength, kLongest + 1> by_length;
  std::array<std::string_view, static_cast<size_t>(Sym::kCount)> texts;

  WordTable() {
    for (const SymText& entry : kSymTexts) {
      texts[static_cast<size_t>(entry.sym)] = entry.text;
      if (entry.text[0] < 'A' || entry.text[0] > 'Z') continue;
      OfLength& same = by_length[entry.text.size()];
      same.words[same.count] = entry.text;
      same.syms[same.count++] = entry.sym;
    }
  }
};

const WordTable& word_table() {
  static const WordTable kTable;
  return kTable;
}

}  // namespace

// A word in capitals is looked for among those of its length.
Sym classify_word(std::string_view text) {
  char first = text[0];
  if (text.size() == 1) {
    switch (first) {
      case '{':
        return Sym::kOpenBrace;
      case '}':
        return Sym::kCloseBrace;
      case '(':
        return Sym::kOpenParen;
      case ')':
        return Sym::kCloseParen;
      case ',':
        return Sym::kComma;
      case ';':
        return Sym::kSemicolon;
      case '"':
        return Sym::kQuote;
      default:
        return Sym::kWord;
    }
  }
  if (first == ':')
    return text == "::=" ? Sym::kAssign : text == ":=" ? Sym::kAssignShort : Sym::kWord;
  if (first < 'A' || first > 'Z' || text.size() > kLongest) return Sym::kWord;
  const WordTable::OfLength& same = word_table().by_length[text.size()];
  for (int i = 0; i < same.count; ++i)
    if (same.words[i][0] == first && same.words[i] == text) return same.syms[i];
  return Sym::kWord;
}

std::string_view sym_text(Sym sym) {
  return word_table().texts[static_cast<size_t>(sym)];
}

Kind macro_kind(Sym macro) {
  switch (macro) {
    case Sym::kModuleIdentity:
      return Kind::kModuleIdentity;
    case Sym::kObjectIdentity:
      return Kind::kObjectIdentity;
    case Sym::kNotificationType:
      return Kind::kNotification;
    case Sym::kTrapType:
      return Kind::kTrap;
    case Sym::kObjectGroup:
      return Kind::kGroup;
    case Sym::kNotificationGroup:
      return Kind::kNotificationGroup;
    case Sym::kModuleCompliance:
      return Kind::kCompliance;
    case Sym::kAgentCapabilities:
      return Kind::kCapabilities;
    default:
      return Kind::kScalar;
  }
}

}  // namespace telvane::smi
