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

// The sym of a token's text (kWord for any word that is none of them).
Sym classify(std::string_view text);

// The text of a sym (empty for kWord), for what a reader expected.
std::string_view sym_text(Sym sym);

// The TokenFlag bits of a sym.
std::uint8_t sym_flags(Sym sym);

// The kind of definition that a macro with clauses makes.
Kind macro_kind(Sym macro);

}  // namespace telvane::smi
