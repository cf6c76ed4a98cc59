// Follows the tokens of fm5 as the object pass reads them, as far as its
// IMPORTS clauses go (see clause_tracker.h).
#include "imports/clause_tracker.h"

#include <algorithm>
#include <utility>

#include "base/char_class.h"
#include "base/decimal.h"
#include "normalise/token_reader.h"
#include "objects/long_value.h"
#include "tables/import_clause.h"

namespace telvane::imports {

namespace {

// The bytes that the token spacing pass sets apart with blanks.
constexpr bool is_spaced(char c) {
  return c == '(' || c == ')' || c == ',' || c == '{' || c == '}';
}

// The bytes at which the token spacing pass may cut a word: the spaced
// ones and the colon, which may begin an assignment symbol.
constexpr ByteSet kCutBytes = make_byte_set([](int c) { return is_spaced(c) || c == ':'; });

// The text that the object pass keeps of a token: its last
// normalise::kTokenKeep characters.
std::string_view kept(std::string_view token) {
  return token.size() > normalise::kTokenKeep ? token.substr(token.size() - normalise::kTokenKeep)
                                              : token;
}

// The generic traps of SMIv1, whose place SMIv2 gives elsewhere.
constexpr std::string_view kGenericTrapEnterprise = "snmp";

}  // namespace

// The token spacing pass sets ( ) , { } apart, and "::=" where a run of two
// colons or more ends at a '=' (the colons before the last two stay with
// the text before them).
void ClauseTracker::take_word_cut(std::string_view word, bool may_cut) {
  if (!may_cut) {
    take_token(word);
    return;
  }
  const char* begin = word.data();
  const char* end = begin + word.size();
  const char* p = begin;
  while (p != end && !kCutBytes[static_cast<unsigned char>(*p)])
    ++p;
  if (p == end) {
    take_token(word);
    return;
  }
  const char* start = begin;  // of the token in hand
  while (p != end) {
    if (is_spaced(*p)) {
      if (p != start) take_token(std::string_view(start, static_cast<size_t>(p - start)));
      take_token(std::string_view(p, 1));
      start = ++p;
    } else if (*p == ':') {
      const char* colons = p;
      while (p != end && *p == ':')
        ++p;
      if (p - colons >= 2 && p != end && *p == '=') {
        const char* symbol = p - 2;
        if (symbol != start)
          take_token(std::string_view(start, static_cast<size_t>(symbol - start)));
        take_token("::=");
        start = ++p;
      }
    } else {
      ++p;
    }
  }
  if (start != end) take_token(std::string_view(start, static_cast<size_t>(end - start)));
}

void ClauseTracker::take_token(std::string_view token) {
  switch (state_) {
    case State::kNormal:
      take_normal(token);
      break;
    case State::kSkipOne:
    case State::kConventionBase:
      state_ = State::kNormal;
      break;
    case State::kDescription:
      // The remains of a quoted text are passed over up to the closing
      // mark; anything else is read as usual.
      if (token[0] == '"') {
        state_ = State::kDescriptionText;
        skip_quoted(token.substr(1));
      } else {
        state_ = State::kNormal;
        take_normal(token);
      }
      break;
    case State::kDescriptionText:
      skip_quoted(token);
      break;
    case State::kTrap:
      take_trap_token(token);
      break;
    case State::kTrapNumber:
      state_ = State::kNormal;
      if (!is_decimal(kept(token))) take_normal(token);
      break;
    case State::kAssignment:
      if (token == "TEXTUAL-CONVENTION")
        state_ = State::kConvention;
      else if (token[0] == '{')
        state_ = State::kValue;
      else
        state_ = State::kNormal;  // BEGIN, or the base of a type
      value_words_.clear();
      break;
    case State::kConvention:
      if (token == "SYNTAX") state_ = State::kConventionBase;
      break;
    case State::kValue:
    case State::kLongValue:
      take_value_token(token);
      break;
    case State::kBlock:
      if (token[0] == '}') state_ = State::kNormal;
      break;
    case State::kClause:
      take_clause_token(token);
      break;
  }
}

// The keywords that make the object pass read on by itself, and the "{"
// of a brace block. Most tokens begin with none of their first bytes.
void ClauseTracker::take_normal(std::string_view token) {
  if (!kActingTokenStarts[static_cast<unsigned char>(token[0])]) return;
  if (token[0] == '{') {
    state_ = State::kBlock;
    return;
  }
  switch (token.size()) {
    case 2:
      if (token == ":=") state_ = State::kAssignment;
      break;
    case 3:
      if (token == "::=") state_ = State::kAssignment;
      break;
    case 6:
      if (token == "SYNTAX" || token == "ACCESS") state_ = State::kSkipOne;
      break;
    case 7:
      if (token == "IMPORTS") {
        state_ = State::kClause;
        expect_module_ = false;
        pending_.clear();
      }
      break;
    case 9:
      if (token == "TRAP-TYPE") {
        state_ = State::kTrap;
        after_enterprise_ = enterprise_read_ = false;
      }
      break;
    case 10:
      if (token == "MAX-ACCESS" || token == "MIB-ACCESS") state_ = State::kSkipOne;
      break;
    case 11:
      if (token == "DESCRIPTION") state_ = State::kDescription;
      break;
  }
}

// What follows the opening mark up to the closing one is passed over; the
// rest of the token after the closing mark is a token of its own.
void ClauseTracker::skip_quoted(std::string_view rest) {
  size_t mark = rest.find('"');
  if (mark == std::string_view::npos) return;
  state_ = State::kNormal;
  if (mark + 1 < rest.size()) take_token(rest.substr(mark + 1));
}

// The token after the first ENTERPRISE is the enterprise. After the "::="
// the trap's number follows when the enterprise is one.
void ClauseTracker::take_trap_token(std::string_view token) {
  if (after_enterprise_) {
    enterprise_.assign(kept(token));
    enterprise_read_ = true;
    after_enterprise_ = false;
  } else if (!enterprise_read_ && token == "ENTERPRISE") {
    after_enterprise_ = true;
  }
  if (token != "::=") return;
  bool numbered = enterprise_read_ && enterprise_ != kGenericTrapEnterprise &&
                  enterprise_ != "::=" && enterprise_[0] != '{';
  state_ = numbered ? State::kTrapNumber : State::kNormal;
}

// { P N } is read as three tokens. A third that is not "}" makes a longer
// value, read up to its closing token (within objects::kMostValueTokens):
// taken when it has the form of one, else refused, and then the tokens
// after the third are read again.
void ClauseTracker::take_value_token(std::string_view token) {
  if (state_ == State::kValue) {
    if (value_words_.size() < 2) {
      value_words_.emplace_back(kept(token));
      return;
    }
    if (kept(token) == "}") {
      state_ = State::kNormal;
      return;
    }
    state_ = State::kLongValue;
    after_third_.clear();
    bool closed = token[0] == '}';
    if (!closed) value_words_.emplace_back(kept(token));
    if (closed) end_value(true);
    return;
  }
  after_third_.emplace_back(token);
  bool closed = token[0] == '}';
  if (!closed) value_words_.emplace_back(kept(token));
  if (closed || value_words_.size() >= objects::kMostValueTokens) end_value(closed);
}

void ClauseTracker::end_value(bool closed) {
  state_ = State::kNormal;
  if (closed && objects::has_long_value_form(value_words_)) return;
  std::vector<std::string> again;
  again.swap(after_third_);
  for (const std::string& token : again)
    take_token(token);
}

void ClauseTracker::finish() {
  while (state_ == State::kLongValue)
    end_value(false);
}

// The clause reader takes white space and commas as separators and ";" as
// the end of the clause, after which the object pass reads on.
void ClauseTracker::take_clause_token(std::string_view token) {
  if (token == ",") return;
  size_t semicolon = token.find(';');
  std::string_view piece = token.substr(0, semicolon);
  // A word keeps tables::kImportWordChars characters; the one after them
  // is dropped and the rest is the next word.
  while (piece.size() > tables::kImportWordChars) {
    take_clause_word(piece.substr(0, tables::kImportWordChars));
    piece.remove_prefix(tables::kImportWordChars + 1);
  }
  if (!piece.empty()) take_clause_word(piece);
  if (semicolon == std::string_view::npos) return;
  state_ = State::kNormal;
  std::string_view rest = token.substr(semicolon + 1);
  if (!rest.empty()) take_token(rest);
}

// The names of a group wait for its FROM and the module after it.
void ClauseTracker::take_clause_word(std::string_view word) {
  if (expect_module_) {
    expect_module_ = false;
    add_group(word);
  } else if (word == "FROM") {
    expect_module_ = true;
  } else {
    pending_.emplace_back(word);
  }
}

void ClauseTracker::add_group(std::string_view module) {
  std::vector<std::string> names;
  names.swap(pending_);
  if (target_ == nullptr) return;
  auto group = std::find_if(target_->begin(), target_->end(),
                            [module](const ImportGroup& g) { return g.module == module; });
  if (group == target_->end()) {
    target_->push_back(ImportGroup{std::string(module), std::move(names)});
    return;
  }
  for (std::string& name : names)
    group->names.push_back(std::move(name));
}

}  // namespace telvane::imports
