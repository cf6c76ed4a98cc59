// The words and signs of the SMI grammar that the reader acts on: each
// token is classified once, when it is read, so that the reader tests a
// byte where it would compare texts.
#pragma once

#include <cstdint>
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

// The sym of a sign of one byte (kWord for any other byte), and of a word
// of two bytes or more that starts with a capital or a colon (see
// classify).
Sym classify_sign(unsigned char sign);
Sym classify_word(std::string_view text);

// The sym of a token's text (kWord for any word that is none of them).
// Every word of the grammar is written in capitals, and every sign is one
// of a few bytes, so most tokens (names, numbers) are told apart by their
// first byte here.
inline Sym classify(std::string_view text) {
  if (text.empty()) return Sym::kWord;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (text.size() == 1) return classify_sign(first);
  if ((first >= 'A' && first <= 'Z') || first == ':') return classify_word(text);
  return Sym::kWord;
}

// The text of a sym (empty for kWord), for what a reader expected.
std::string_view sym_text(Sym sym);

// The TokenFlag bits of a sym.
inline std::uint8_t sym_flags(Sym sym) {
  if (sym >= Sym::kSyntax && sym <= Sym::kCreationRequires) return kClauseKeyword;
  if (sym >= Sym::kObjectType && sym <= Sym::kAgentCapabilities) return kMacroKeyword;
  if (sym == Sym::kAssign || sym == Sym::kAssignShort) return kAssignment;
  if (sym == Sym::kQuote) return kQuotedText;
  return 0;
}

// The kind of definition that a macro with clauses makes.
Kind macro_kind(Sym macro);

}  // namespace telvane::smi
