// The words and signs of the SMI grammar that the reader acts on: each
// token is classified once, when it is read, so that the reader tests a
// byte where it would compare texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "smi/model.h"

namespace telvane::smi {

enum class Sym : std::uint8_t {
  kWord,   // any other token: a name, a number ...
  kQuote,  // a quoted text
  // Signs.
  kOpenBrace,
  kCloseBrace,
  kOpenParen,
  kCloseParen,
  kComma,
  kSemicolon,
  kAssign,       // ::=
  kAssignShort,  // :=, as some modules write it
  // Words of the module structure and of types.
  kDefinitions,
  kBegin,
  kEnd,
  kImports,
  kExports,
  kFrom,
  kMacro,
  kTextualConvention,
  kIdentifier,
  kInteger,
  kOctet,
  kString,
  kBits,
  kSequence,
  kOf,
  kChoice,
  kSize,
  kImplied,
  kImplicit,
  kExplicit,
  // The macros with clauses.
  kObjectType,
  kModuleIdentity,
  kObjectIdentity,
  kNotificationType,
  kTrapType,
  kObjectGroup,
  kNotificationGroup,
  kModuleCompliance,
  kAgentCapabilities,
  // The clause keywords. OBJECT opens a clause of a compliance and begins
  // OBJECT IDENTIFIER.
  kSyntax,
  kWriteSyntax,
  kUnits,
  kAccess,
  kMaxAccess,
  kMinAccess,
  kMibAccess,
  kStatus,
  kDescription,
  kReference,
  kIndex,
  kAugments,
  kDefval,
  kObjects,
  kVariables,
  kNotifications,
  kEnterprise,
  kLastUpdated,
  kOrganization,
  kContactInfo,
  kRevision,
  kDisplayHint,
  kModule,
  kMandatoryGroups,
  kGroup,
  kObject,
  kProductRelease,
  kSupports,
  kIncludes,
  kVariation,
  kCreationRequires,
  kCount
};

struct SymText {
  Sym sym;
  std::string_view text;
};

inline constexpr SymText kSymTexts[] = {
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

namespace keyword_detail {

// A word's bytes as the classifier compares them: for a word of eight
// bytes or more its first and its last eight (which overlap below sixteen),
// for a shorter one its first and last four, or two, read as little-endian
// numbers. Words of the same length are equal when both numbers are (up
// to sixteen bytes; a longer word is compared whole as well).
struct WordKey {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
};

constexpr std::uint64_t bytes_at(std::string_view word, size_t at, size_t count) {
  std::uint64_t value = 0;
  for (size_t i = 0; i < count; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(word[at + i])} << (8 * i);
  return value;
}

constexpr size_t key_width(size_t size) {
  return size >= 8 ? 8 : size >= 4 ? 4 : 2;
}

constexpr WordKey key_of_word(std::string_view word) {
  size_t width = key_width(word.size());
  return WordKey{bytes_at(word, 0, width), bytes_at(word, word.size() - width, width)};
}

// The same for a token at run time: the same bytes, read in one load each.
inline WordKey key_of_token(std::string_view token) {
  const char* p = token.data();
  size_t n = token.size();
  WordKey key;
  if (n >= 8) {
    std::memcpy(&key.head, p, 8);
    std::memcpy(&key.tail, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    key = WordKey{head, tail};
  } else {
    std::uint16_t head, tail;
    std::memcpy(&head, p, 2);
    std::memcpy(&tail, p + n - 2, 2);
    key = WordKey{head, tail};
  }
  return key;
}

// The words in capitals, found by a hash of their length and three of
// their bytes in a table of open addressing: a name that is no word of
// the grammar mostly meets an empty slot at once, a word its own slot.
inline constexpr size_t kSlots = 256;  // a power of two, well above the words' count

constexpr size_t slot_of(std::string_view word) {
  size_t n = word.size();
  unsigned h = static_cast<unsigned>(n) * 31u + static_cast<unsigned char>(word[0]) * 7u +
               static_cast<unsigned char>(word[n / 2]) * 3u +
               static_cast<unsigned char>(word[n - 1]);
  return h & (kSlots - 1);
}

struct Slot {
  std::string_view word;  // empty when the slot is free
  WordKey key;
  Sym sym = Sym::kWord;
};

struct WordTable {
  Slot slots[kSlots];
  Sym signs[256];  // the signs of one byte
};

constexpr WordTable make_word_table() {
  WordTable table{};
  for (Sym& sign : table.signs)
    sign = Sym::kWord;
  for (const SymText& entry : kSymTexts) {
    if (entry.text.size() == 1) {
      table.signs[static_cast<unsigned char>(entry.text[0])] = entry.sym;
      continue;
    }
    if (entry.text[0] < 'A' || entry.text[0] > 'Z') continue;
    size_t at = slot_of(entry.text);
    while (!table.slots[at].word.empty())
      at = (at + 1) & (kSlots - 1);
    table.slots[at].word = entry.text;
    table.slots[at].key = key_of_word(entry.text);
    table.slots[at].sym = entry.sym;
  }
  // A quoted text, which fm5 holds as a pair of double quotes.
  table.signs[static_cast<unsigned char>('"')] = Sym::kQuote;
  return table;
}

inline constexpr WordTable kWordTable = make_word_table();

// The sym of a word of two bytes or more in capitals.
inline Sym classify_capitals(std::string_view text) {
  WordKey key = key_of_token(text);
  for (size_t at = slot_of(text);; at = (at + 1) & (kSlots - 1)) {
    const Slot& slot = kWordTable.slots[at];
    if (slot.word.empty()) return Sym::kWord;
    if (slot.word.size() == text.size() && slot.key.head == key.head && slot.key.tail == key.tail &&
        (text.size() <= 16 || slot.word == text))
      return slot.sym;
  }
}

}  // namespace keyword_detail

// The sym of a token's text (kWord for any word that is none of them).
// Every word of the grammar is written in capitals, and every sign is one
// of a few bytes, so most tokens (names, numbers) are told apart by their
// first byte here.
inline Sym classify(std::string_view text) {
  if (text.empty()) return Sym::kWord;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (text.size() == 1) return keyword_detail::kWordTable.signs[first];
  if (first >= 'A' && first <= 'Z') return keyword_detail::classify_capitals(text);
  if (first == ':')
    return text == "::=" ? Sym::kAssign : text == ":=" ? Sym::kAssignShort : Sym::kWord;
  return Sym::kWord;
}

// The text of a sym (empty for kWord), for what a reader expected.
std::string_view sym_text(Sym sym);

// The TokenFlag bits of a sym.
constexpr std::uint8_t flags_of_sym(Sym sym) {
  if (sym >= Sym::kSyntax && sym <= Sym::kCreationRequires) return kClauseKeyword;
  if (sym >= Sym::kObjectType && sym <= Sym::kAgentCapabilities) return kMacroKeyword;
  if (sym == Sym::kAssign || sym == Sym::kAssignShort) return kAssignment;
  if (sym == Sym::kQuote) return kQuotedText;
  return 0;
}

namespace keyword_detail {

struct SymFlags {
  std::uint8_t of[static_cast<size_t>(Sym::kCount)];
};

constexpr SymFlags make_sym_flags() {
  SymFlags flags{};
  for (size_t i = 0; i < static_cast<size_t>(Sym::kCount); ++i)
    flags.of[i] = flags_of_sym(static_cast<Sym>(i));
  return flags;
}

inline constexpr SymFlags kSymFlags = make_sym_flags();

}  // namespace keyword_detail

inline std::uint8_t sym_flags(Sym sym) {
  return keyword_detail::kSymFlags.of[static_cast<size_t>(sym)];
}

// The kind of definition that a macro with clauses makes.
Kind macro_kind(Sym macro);

}  // namespace telvane::smi
