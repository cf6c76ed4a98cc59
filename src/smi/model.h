// What the grammar reader learns of the modules of a run: every token with
// its place in the source, every module and definition with its clauses,
// the names used and where, and every place where reading stopped and what
// it expected there. The companion file is written from it, and a checker
// of modules can report from it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::smi {

// A token of fm5 and its place. A quoted text, which fm5 holds as a pair of
// double quotes, is one token whose text is kept in Model::texts. Kept
// small: a module of a hundred thousand tokens holds them all.
struct SmiToken {
  // Where its text starts in Model::chars; for a quoted text, the index
  // of its text in Model::texts (kNoText when none matched).
  std::uint32_t text = 0;
  // The work-file line (the source map names its file and line).
  std::int32_t line = 0;
  // 1-based byte column in the source line, a tab counting one; 0 when
  // the token was not found in its source line. A word ends at column +
  // size; a quoted text where Model::text_ends says.
  std::int32_t column = 0;
  std::uint16_t size = 0;
  std::uint8_t flags = 0;  // TokenFlag
  std::uint8_t sym = 0;    // what word or sign of the grammar it is (a Sym of keywords.h)
};

inline constexpr std::uint32_t kNoText = 0xffffffffu;

enum TokenFlag : std::uint8_t {
  kClauseKeyword = 1,  // opens a clause of a macro: SYNTAX, STATUS ...
  kMacroKeyword = 2,   // names a macro with clauses: OBJECT-TYPE ...
  kAssignment = 4,     // "::=", or ":=" as some modules write it
  kQuotedText = 8,
  kPlaced = 16,  // its column has been looked for
};

// The work-file lines of a quoted text: of its opening quote and of its
// closing quote.
struct TextLines {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// Where a quoted text ends in the source: the line of its closing quote and
// the column after it.
struct TextEnd {
  std::int32_t line = 0;
  std::int32_t column = 0;
};

// A word or a text of a clause, with the token it was read from (-1: the
// clause was not there). The text lies in the model: in a token, a quoted
// text or Model::owned.
struct Word {
  const char* chars = nullptr;
  std::uint32_t size = 0;
  std::int32_t token = -1;

  Word() = default;
  Word(std::string_view text, int at)
      : chars(text.data()), size(static_cast<std::uint32_t>(text.size())), token(at) {}

  std::string_view text() const { return std::string_view(chars, size); }
  bool present() const { return token >= 0; }
};

// A named number of an enumeration or a BITS label.
struct NamedNumber {
  Word label;
  Word number;  // in decimal
};

// One range of a size or value restriction: "N" (high empty) or "N..M",
// numbers in decimal where they could be read as numbers.
struct Limit {
  std::string_view low;
  std::string_view high;
};

// The built-in syntax that a type is written with, or a reference to a
// type by name.
enum class BuiltIn : std::uint8_t {
  kNone,  // nothing could be read
  kReference,
  kInteger,
  kOctetString,
  kObjectIdentifier,
  kBits,
  kSequenceOf,
  kSequence,
  kChoice,
  kBaseName,  // one of the SMI's own types by name: Integer32, Counter, IpAddress ...
};

struct SequenceMember {
  Word name;
  Word type_name;
};

// A SYNTAX as written: its span of tokens, what it names and what it adds.
struct Syntax {
  std::int32_t first_token = -1;  // -1: no SYNTAX
  std::int32_t last_token = -1;
  BuiltIn built_in = BuiltIn::kNone;
  bool has_named = false;
  Word type_name;  // "INTEGER", "OCTET STRING", "IfEntry", "SEQUENCE OF IfEntry" ...
  Word reference;  // the type named (or the row type of SEQUENCE OF)
  std::vector<NamedNumber> named;  // enumeration or BITS labels in braces
  std::vector<Limit> sizes;
  std::vector<Limit> ranges;
  std::vector<SequenceMember> members;  // SEQUENCE { ... }

  bool present() const { return first_token >= 0; }
};

// What a definition is. The first fourteen are the kinds of the companion
// file; OBJECT-TYPE is a scalar until its place says more.
enum class Kind : std::uint8_t {
  kScalar,
  kTable,
  kRow,
  kColumn,
  kNode,
  kNotification,
  kTrap,
  kGroup,
  kNotificationGroup,
  kCompliance,
  kCapabilities,
  kModuleIdentity,
  kObjectIdentity,
  kTextualConvention,
  kType,
  kMacro,  // NAME MACRO ::= BEGIN ... END, in the modules that define the SMI
  kValue,  // a value of another type: x INTEGER ::= 5
};

struct IndexItem {
  Word name;
  bool implied = false;
};

struct Revision {
  Word date;
  Word description;
};

// A component of an OBJECT IDENTIFIER value: a name, a number, or both
// (name(number)).
struct OidComponent {
  Word name;
  Word number;
};

// The components of a value, in order. They lie in Model::components, which
// the reader gives room for them all before it starts, so that they are
// never moved.
class OidValue {
 public:
  OidValue() = default;
  OidValue(const OidComponent* first, std::uint32_t count) : first_(first), count_(count) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const OidComponent& operator[](size_t i) const { return first_[i]; }
  const OidComponent& front() const { return first_[0]; }
  const OidComponent* begin() const { return first_; }
  const OidComponent* end() const { return first_ + count_; }

 private:
  const OidComponent* first_ = nullptr;
  std::uint32_t count_ = 0;
};

// The clauses that only some definitions have, kept apart so that the
// many that have none stay small.
struct MoreClauses {
  Word units;
  Word hint;  // DISPLAY-HINT
  // DEFVAL's value: its tokens from `defval.token`, the first after the
  // opening brace, to `defval_last` (spelled() shows it as written).
  Word defval;
  std::int32_t defval_last = -1;
  std::vector<IndexItem> index;
  Word augments;
  std::vector<Word> objects;  // OBJECTS of a notification, VARIABLES of a trap
  std::vector<Word> members;  // OBJECTS or NOTIFICATIONS of a group
  Word enterprise;
  // MODULE-IDENTITY
  Word last_updated;
  Word organization;
  Word contact;
  std::vector<Revision> revisions;
  Word trap_number;
};

struct Definition {
  Kind kind = Kind::kNode;
  // Defined by a value of another definition: a named arc of it, or an arc
  // without a name that the object pass names by its parent and number.
  bool implicit = false;
  bool has_value = false;
  std::int32_t module = -1;
  std::int32_t first_token = -1;
  std::int32_t last_token = -1;
  Word name;
  Word macro;  // the macro keyword (OBJECT-TYPE ...), or TEXTUAL-CONVENTION
  Word status;
  Word access;  // MAX-ACCESS, ACCESS or MIB-ACCESS as written
  Word description;
  Word reference;
  Syntax syntax;
  // The value after "::=": the components of an OBJECT IDENTIFIER (the
  // number of a trap is MoreClauses::trap_number).
  OidValue value;
  std::unique_ptr<MoreClauses> more;  // null when it has none of them

  // The clauses that only some definitions have, made when first written.
  MoreClauses& more_clauses() {
    if (!more) more = std::make_unique<MoreClauses>();
    return *more;
  }
  // Those clauses, or all of them absent.
  const MoreClauses& clauses() const {
    static const MoreClauses kNone;
    return more ? *more : kNone;
  }
};

enum class Language { kUnknown, kSMIv1, kSMIv2 };

struct Import {
  Word name;
  Word module;
};

// The names of a module's definitions, each with the definition it stands
// for: a table of open addressing in one block, made at the module's size,
// so that a name added costs no allocation of its own.
class NameTable {
 public:
  // Room for `names` names without growing.
  void reserve(size_t names) {
    size_t want = 16;
    while (want < names * 2)
      want *= 2;
    if (want > slots_.size()) rehash(want);
  }
  // The definition of `name`, or -1.
  int find(std::string_view name) const {
    if (slots_.empty()) return -1;
    const Slot& slot = slots_[place_of(name)];
    return slot.definition;
  }
  // The definition of `name`, to be set: -1 when the name is new. The
  // reference holds until the next name is added.
  int& entry(std::string_view name) {
    if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& slot = slots_[place_of(name)];
    if (slot.definition == kEmpty) {
      slot.chars = name.data();
      slot.size = static_cast<std::uint32_t>(name.size());
      slot.definition = -1;
      ++used_;
    }
    return slot.definition;
  }
  // Calls f(definition) for every name of the table, in no order.
  template <typename F>
  void for_each_definition(F f) const {
    for (const Slot& slot : slots_)
      if (slot.definition >= 0) f(slot.definition);
  }

 private:
  static constexpr int kEmpty = -2;
  // A name's bytes lie in the model, as a Word's do.
  struct Slot {
    const char* chars = nullptr;
    std::uint32_t size = 0;
    std::int32_t definition = kEmpty;

    std::string_view name() const { return std::string_view(chars, size); }
  };

  // The slot that holds `name`, or the empty one where it would go. The
  // table is never full, so the walk ends.
  size_t place_of(std::string_view name) const {
    size_t mask = slots_.size() - 1;
    size_t at = std::hash<std::string_view>()(name) & mask;
    while (slots_[at].definition != kEmpty && slots_[at].name() != name)
      at = (at + 1) & mask;
    return at;
  }
  void rehash(size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.definition != kEmpty) slots_[place_of(slot.name())] = slot;
  }

  std::vector<Slot> slots_;  // a power of two of them
  size_t used_ = 0;
};

struct Module {
  Word name;
  int uid = -1;     // its uid in the module table of the run, -1 when it has none
  int segment = 0;  // the file of the compilation it was read from
  Language language = Language::kUnknown;
  std::vector<Import> imports;
  std::vector<int> definitions;  // in source order
  NameTable by_name;             // the first definition of each name
  int identity = -1;             // its MODULE-IDENTITY
  int end_token = -1;            // its END, -1 when the module is never ended
};

// What a name is used as, for a check of the names a module uses.
enum class Use {
  kParent,  // the first component of a value
  kType,    // a type named by a SYNTAX or a SEQUENCE member
  kIndex,   // an INDEX item
  kAugments,
  kObject,  // OBJECTS or VARIABLES of a notification or trap
  kMember,  // a member of a group
  kEnterprise,
  kSequenceItem,  // a column named in a SEQUENCE type
  kGroup,         // MANDATORY-GROUPS, GROUP of a compliance
  kRefined,       // OBJECT of a compliance, VARIATION of capabilities
};

struct NameUse {
  int token;
  int module;
  Use use;
};

// A place where reading stopped: the token that was found instead of what
// was expected, and the token where reading went on (-1: at the end).
struct Stop {
  int token;
  std::string expected;
  int resumed = -1;
};

struct Model {
  std::vector<SmiToken> tokens;
  // The texts of the tokens that are words: fm5 as it is mapped, or where
  // fm5 is written again before the model is done with (the lint, file
  // after file), a copy of the words one after the other. chars_owner keeps
  // them.
  const char* chars = nullptr;
  std::shared_ptr<const void> chars_owner;
  // The quoted texts as the quote pass kept them, without the leading white
  // space of their lines after the first (TextAsWritten gives it back); and
  // where each ends.
  std::vector<std::string_view> texts;  // in the kept texts of the run
  std::vector<TextLines> text_lines;
  std::vector<TextEnd> text_ends;
  std::vector<Module> modules;
  std::vector<Definition> definitions;
  // The components of every value, one value after the other (see
  // OidValue).
  std::vector<OidComponent> components;
  std::vector<NameUse> uses;
  std::vector<Stop> stops;
  // The texts that the reader makes (an arc's name, a value in decimal).
  std::deque<std::string> owned;

  std::string_view own(std::string text) {
    owned.push_back(std::move(text));
    return owned.back();
  }

  // The definition `name` of module `module`, or -1.
  int find(int module, std::string_view name) const {
    if (module < 0) return -1;
    return modules[static_cast<size_t>(module)].by_name.find(name);
  }
  bool is_quoted(int token) const {
    return (tokens[static_cast<size_t>(token)].flags & kQuotedText) != 0;
  }
  // The text of token `token` as fm5 holds it ("\"" for a quoted text).
  std::string_view token_text(int token) const {
    const SmiToken& t = tokens[static_cast<size_t>(token)];
    if ((t.flags & kQuotedText) != 0) return "\"";
    return std::string_view(chars + t.text, t.size);
  }
  // The quoted text of token `token`, empty for any other token.
  std::string_view text_of(int token) const;
  // Where token `token` ends in the source.
  TextEnd end_of(int token) const {
    const SmiToken& t = tokens[static_cast<size_t>(token)];
    if ((t.flags & kQuotedText) != 0 && t.text != kNoText) return text_ends[t.text];
    return TextEnd{t.line, t.column == 0 ? 0 : t.column + t.size};
  }
};

}  // namespace telvane::smi
