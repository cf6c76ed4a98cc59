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

// The words in capitals, found by a hash of their length and three of
// their bytes in a table of open addressing: a name that is no word of the
// grammar mostly meets an empty slot at once, a word its own slot.
constexpr size_t kSlots = 256;  // a power of two, well above the words' count

constexpr size_t slot_of(std::string_view word) {
  size_t n = word.size();
  unsigned h = static_cast<unsigned>(n) * 31u + static_cast<unsigned char>(word[0]) * 7u +
               static_cast<unsigned char>(word[n / 2]) * 3u +
               static_cast<unsigned char>(word[n - 1]);
  return h & (kSlots - 1);
}

struct WordTable {
  struct Slot {
    std::string_view word;  // empty when the slot is free
    Sym sym = Sym::kWord;
  };
  std::array<Slot, kSlots> slots{};
  std::array<std::string_view, static_cast<size_t>(Sym::kCount)> texts{};

  constexpr WordTable() {
    for (const SymText& entry : kSymTexts) {
      texts[static_cast<size_t>(entry.sym)] = entry.text;
      if (entry.text[0] < 'A' || entry.text[0] > 'Z') continue;
      size_t at = slot_of(entry.text);
      while (!slots[at].word.empty())
        at = (at + 1) & (kSlots - 1);
      slots[at].word = entry.text;
      slots[at].sym = entry.sym;
    }
  }
};

constexpr WordTable kTable;

// The signs of one byte.
constexpr std::array<Sym, 256> kSigns = [] {
  std::array<Sym, 256> signs{};
  for (Sym& sign : signs)
    sign = Sym::kWord;
  signs['{'] = Sym::kOpenBrace;
  signs['}'] = Sym::kCloseBrace;
  signs['('] = Sym::kOpenParen;
  signs[')'] = Sym::kCloseParen;
  signs[','] = Sym::kComma;
  signs[';'] = Sym::kSemicolon;
  signs['"'] = Sym::kQuote;
  return signs;
}();

}  // namespace

Sym classify_sign(unsigned char sign) {
  return kSigns[sign];
}

Sym classify_word(std::string_view text) {
  if (text[0] == ':')
    return text == "::=" ? Sym::kAssign : text == ":=" ? Sym::kAssignShort : Sym::kWord;
  for (size_t at = slot_of(text);; at = (at + 1) & (kSlots - 1)) {
    const WordTable::Slot& slot = kTable.slots[at];
    if (slot.word.empty()) return Sym::kWord;
    if (slot.word == text) return slot.sym;
  }
}

std::string_view sym_text(Sym sym) {
  return kTable.texts[static_cast<size_t>(sym)];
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
