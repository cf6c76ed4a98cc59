// The IMPORTS clauses of the module bodies as the object pass reads them.
// The pass takes some tokens as parts of something else (the word after a
// SYNTAX or an access clause, a brace block, a trap up to its "::=", a
// textual convention up to its SYNTAX, an object value, the quotes after a
// DESCRIPTION), so a token IMPORTS starts a clause only where the pass
// starts one, and the words of a clause are those that its reader takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "imports/module_scan.h"

namespace telvane::imports {

// The first bytes of the tokens that the object pass acts on by reading on
// (IMPORTS, SYNTAX, the access keywords, DESCRIPTION, TRAP-TYPE, "::=",
// ":=") and of a brace block's "{".
inline constexpr ByteSet kActingTokenStarts = make_byte_set([](int c) {
  return c == '{' || c == ':' || c == 'S' || c == 'A' || c == 'M' || c == 'I' || c == 'T' ||
         c == 'D';
});

class ClauseTracker {
 public:
  // Where the FROM groups go from now on: each group is added to the one
  // of its module there, or appended.
  void set_target(std::vector<ImportGroup>* target) { target_ = target; }
  // A word of the bodies as the module-body pass writes them (what stands
  // between two runs of white space), which the token spacing pass may cut
  // into several tokens where it holds one of ( ) , { } : (`may_cut`: it
  // may hold one).
  void take_word(std::string_view word, bool may_cut) {
    // Most words are one token that the object pass only enters into its
    // history.
    if (state_ == State::kNormal && !may_cut &&
        !kActingTokenStarts[static_cast<unsigned char>(word[0])])
      return;
    take_word_cut(word, may_cut);
  }
  // The end of the input: a value whose closing token never came is
  // refused, and the tokens after its third are read again.
  void finish();
  // Whether the tracker is in the middle of something whose end could
  // still make or read a clause: a clause, or a long value that may be
  // refused and its tokens read again. Otherwise no group comes any more
  // unless a token IMPORTS does.
  bool in_clause_or_value() const {
    return state_ == State::kClause || state_ == State::kLongValue;
  }

 private:
  enum class State {
    kNormal,
    kSkipOne,          // after SYNTAX or an access keyword: its word
    kDescription,      // after DESCRIPTION: the remains of a quoted text, if they follow
    kDescriptionText,  // up to the closing quote mark
    kTrap,             // a TRAP-TYPE up to its "::="
    kTrapNumber,       // after it: the trap's number, if one follows
    kAssignment,       // after "::=": the word that tells what is assigned
    kConvention,       // a TEXTUAL-CONVENTION up to its SYNTAX
    kConventionBase,   // the word after that SYNTAX
    kValue,            // the first three tokens of an object value
    kLongValue,        // a value of more than two components, up to its closing token
    kBlock,            // a brace block, up to its closing token
    kClause,           // an IMPORTS clause, up to its ";"
  };

  void take_word_cut(std::string_view word, bool may_cut);
  void take_token(std::string_view token);
  void take_normal(std::string_view token);
  void take_trap_token(std::string_view token);
  void take_value_token(std::string_view token);
  void skip_quoted(std::string_view rest);
  void end_value(bool closed);
  void take_clause_token(std::string_view token);
  void take_clause_word(std::string_view word);
  void add_group(std::string_view module);

  std::vector<ImportGroup>* target_ = nullptr;
  State state_ = State::kNormal;
  // A trap: whether ENTERPRISE came, and the token after it.
  bool after_enterprise_ = false;
  bool enterprise_read_ = false;
  std::string enterprise_;
  // An object value: its tokens as the pass keeps them, and the tokens
  // read after its third, whole, to be read again if it is refused.
  std::vector<std::string> value_words_;
  std::vector<std::string> after_third_;
  // A clause: the names read since it began or since the last group.
  bool expect_module_ = false;
  std::vector<std::string> pending_;
};

}  // namespace telvane::imports
