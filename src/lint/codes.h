// The kinds of mistake that the lint finds, each with its code, its
// severity and the texts that describe it (SARIF's rules take them; the
// man page lists every code with an example).
#pragma once

#include <cstddef>
#include <string_view>

#include "lint/finding.h"

namespace telvane::lint {

enum class Code {
  // The file and its characters.
  kUnreadableFile,
  kCheckFailed,
  kStrayCharacter,
  kTypographicQuote,
  kNonAsciiText,
  kCommentClosed,
  kUnterminatedText,
  // Syntax.
  kSyntaxError,
  kUnknownKeyword,
  kMissingEnd,
  kNoModule,
  // Names.
  kUnknownName,
  kNotImported,
  kImportNotDefined,
  kModuleNotFound,
  kDuplicateName,
  kDuplicateOid,
  kNameCase,
  kNameHyphen,
  kNameUnderscore,
  kNameLength,
  kUnusedImport,
  // The rules of the SMI versions.
  kModuleIdentity,
  kMissingClause,
  kBadAccess,
  kBadStatus,
  kSmiv1InSmiv2,
  kSmiv2InSmiv1,
  // Tables.
  kTableWithoutRow,
  kRowWithoutIndex,
  kRowNumber,
  kIndexNotColumn,
  kSequenceMember,
  kSequenceOrder,
  kSequenceType,
  kTableAccess,
  kReadCreateScalar,
  // Values.
  kEnumDuplicate,
  kDefvalLabel,
  kDefvalType,
  kDefvalRange,
  kRangeOrder,
  kRangeBounds,
  kRestrictionType,
  kNumberTooBig,
  kBadDate,
  // Notifications.
  kNotificationObject,
  kCount
};

struct CodeInfo {
  Code code;
  const char* id;  // as findings and -exclude name it: "unknown-name"
  Severity severity;
  const char* summary;      // one line
  const char* explanation;  // what the SMI asks, and why it matters
  const char* help;         // how to mend it
};

const CodeInfo& code_info(Code code);
// Every code, in the order above.
const CodeInfo* all_codes(size_t& count);
// The code named `id`, or nullptr.
const CodeInfo* find_code(std::string_view id);

}  // namespace telvane::lint
