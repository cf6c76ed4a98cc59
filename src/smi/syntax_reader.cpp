// The grammar reader's types, values and lists: SYNTAX and its
// refinements, named numbers, ranges and sizes, SEQUENCE types, OBJECT
// IDENTIFIER values, and the brace lists of the clauses.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/decimal.h"
#include "smi/grammar_reader.h"
#include "smi/texts.h"

namespace telvane::smi {

namespace {

// The SMI's own types, which a module names rather than defines.
constexpr std::string_view kBaseNames[] = {"Integer32", "Unsigned32", "Counter32",     "Counter64",
                                           "Gauge32",   "TimeTicks",  "IpAddress",     "Opaque",
                                           "Counter",   "Gauge",      "NetworkAddress"};

// Room taken at once for the items of a list in braces: most lists are
// this short, and each growth of a list costs an allocation.
constexpr size_t kShortList = 4;

bool is_base_name(std::string_view word) {
  for (std::string_view name : kBaseNames)
    if (name.size() == word.size() && name[0] == word[0] && name == word) return true;
  return false;
}

bool starts_value_name(std::string_view word) {
  return !word.empty() && is_alpha(static_cast<unsigned char>(word[0]));
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::string decimal_of(std::string_view text) {
  if (text.size() < 3 || text.front() != '\'') return std::string(text);
  size_t close = text.find('\'', 1);
  if (close == std::string_view::npos || close + 2 != text.size()) return std::string(text);
  char radix_mark = text.back();
  int radix = radix_mark == 'H' || radix_mark == 'h'   ? 16
              : radix_mark == 'B' || radix_mark == 'b' ? 2
                                                       : 0;
  std::string_view digits = text.substr(1, close - 1);
  if (radix == 0 || digits.empty()) return std::string(text);
  std::uint64_t value = 0;
  for (char c : digits) {
    int v = digit_value(c);
    if (v >= radix ||
        value > (UINT64_MAX - static_cast<std::uint64_t>(v)) / static_cast<std::uint64_t>(radix))
      return std::string(text);
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(v);
  }
  return std::to_string(value);
}

// A type: a built-in syntax or the name of a type, with an optional tag of
// the SMI's own modules ([APPLICATION 4] IMPLICIT) and the refinement
// that follows it. False, with nothing read, when no type starts here.
bool GrammarReader::read_type(Syntax& s) {
  size_t start = pos_;
  if (!at_end() && tok().front() == '[') {
    while (!at_end() && tok().back() != ']' && pos_ - start < 4)
      ++pos_;
    ++pos_;
    if (!accept(Sym::kImplicit)) accept(Sym::kExplicit);
  }
  std::string_view t = tok();
  Sym first = sym();
  if (first == Sym::kInteger) {
    s.built_in = BuiltIn::kInteger;
    s.type_name = Word{"INTEGER", here()};
    ++pos_;
  } else if (first == Sym::kOctet) {
    s.built_in = BuiltIn::kOctetString;
    s.type_name = Word{"OCTET STRING", here()};
    ++pos_;
    expect(Sym::kString);
  } else if (first == Sym::kObject) {
    s.built_in = BuiltIn::kObjectIdentifier;
    s.type_name = Word{"OBJECT IDENTIFIER", here()};
    ++pos_;
    expect(Sym::kIdentifier);
  } else if (first == Sym::kBits) {
    s.built_in = BuiltIn::kBits;
    s.type_name = Word{"BITS", here()};
    ++pos_;
  } else if (first == Sym::kSequence) {
    ++pos_;
    if (accept(Sym::kOf)) {
      s.built_in = BuiltIn::kSequenceOf;
      if (!at_end() && starts_value_name(tok())) {
        s.reference = take_word();
        use(s.reference.token, Use::kType);
      } else {
        stop("a row type");
        resumed();
      }
      s.type_name =
          Word{m_.own("SEQUENCE OF " + std::string(s.reference.text())), static_cast<int>(start)};
    } else {
      s.built_in = BuiltIn::kSequence;
      s.type_name = Word{"SEQUENCE", here() - 1};
      read_sequence_members(s);
    }
  } else if (first == Sym::kChoice) {
    s.built_in = BuiltIn::kChoice;
    s.type_name = Word{"CHOICE", here()};
    ++pos_;
    if (at(Sym::kOpenBrace)) skip_braces();
  } else if (first == Sym::kWord && starts_value_name(t)) {
    s.built_in = is_base_name(t) ? BuiltIn::kBaseName : BuiltIn::kReference;
    s.type_name = Word{t, here()};
    s.reference = take_word();
    if (s.built_in == BuiltIn::kReference) use(s.reference.token, Use::kType);
  } else {
    pos_ = start;
    return false;
  }
  s.first_token = static_cast<int>(start);
  read_refinement(s);
  s.last_token = here() - 1;
  return true;
}

// Named numbers or BITS labels in braces, a range, or a size.
void GrammarReader::read_refinement(Syntax& s) {
  if (at(Sym::kOpenBrace) && s.built_in != BuiltIn::kSequence && s.built_in != BuiltIn::kChoice) {
    s.has_named = true;
    read_named_numbers(s.named);
  } else if (at(Sym::kOpenParen)) {
    read_constraint(s);
  }
}

// The items of a list in braces, from after its "{" to its "}", each read
// by `read_item`. A missing comma is noted and the item read all the same;
// where `cut_off` says that the list cannot go on, the "}" is noted as
// missing and reading stops there.
template <typename CutOff, typename ReadItem>
void GrammarReader::read_list_items(CutOff cut_off, ReadItem read_item) {
  bool after_item = false;
  for (;;) {
    if (accept(Sym::kCloseBrace)) return;
    if (cut_off()) {
      stop("'}'");
      resumed();
      return;
    }
    if (accept(Sym::kComma)) {
      after_item = false;
      continue;
    }
    if (after_item) {
      stop("','");
      resumed();
    }
    read_item();
    after_item = true;
  }
}

// { label(number), ... }.
void GrammarReader::read_named_numbers(std::vector<NamedNumber>& named) {
  ++pos_;  // {
  named.reserve(kShortList);
  read_list_items([this] { return list_cut_off(); },
                  [&] {
                    NamedNumber item;
                    item.label = take_word();
                    if (accept(Sym::kOpenParen)) {
                      if (!at(Sym::kCloseParen) && !at_end())
                        item.number = Word{number_text(tok()), here_and_next()};
                      expect(Sym::kCloseParen);
                    } else {
                      stop("'('");
                      resumed();
                    }
                    named.push_back(std::move(item));
                  });
}

// ( range ) or ( SIZE ( sizes ) ).
void GrammarReader::read_constraint(Syntax& s) {
  ++pos_;  // (
  if (accept(Sym::kSize)) {
    if (expect(Sym::kOpenParen)) {
      read_limits(s.sizes);
      expect(Sym::kCloseParen);
    }
  } else {
    read_limits(s.ranges);
  }
  expect(Sym::kCloseParen);
}

// The ranges up to the next ")": "N", "N..M", separated by "|". The passes
// keep "0..255" and "1|4" whole, and a source may space them out, so the
// words are read as one text.
void GrammarReader::read_limits(std::vector<Limit>& limits) {
  std::string joined;
  while (at_word())
    joined += tok(), ++pos_;
  std::string_view text = m_.own(std::move(joined));
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string_view piece = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (!piece.empty()) {
      size_t dots = piece.find("..");
      if (dots == std::string_view::npos)
        limits.push_back(Limit{number_text(piece), std::string_view()});
      else
        limits.push_back(
            Limit{number_text(piece.substr(0, dots)), number_text(piece.substr(dots + 2))});
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
}

// SEQUENCE { column Type, ... }.
void GrammarReader::read_sequence_members(Syntax& s) {
  if (!expect(Sym::kOpenBrace)) return;
  s.members.reserve(kShortList);
  read_list_items([this] { return at_end() || at_assignment() || definition_starts_at(0); },
                  [&] {
                    SequenceMember member;
                    member.name = take_word();
                    use(member.name.token, Use::kSequenceItem);
                    Syntax type;
                    if (!read_type(type)) {
                      stop("a type");
                      resumed();
                    }
                    member.type_name = type.type_name;
                    s.members.push_back(std::move(member));
                  });
}

// Passes over a brace block, nested braces included. False when the
// block is not closed before the next definition or the end.
bool GrammarReader::skip_braces() {
  int depth = 0;
  while (!at_end()) {
    if (at(Sym::kOpenBrace)) {
      ++depth;
    } else if (at(Sym::kCloseBrace)) {
      ++pos_;
      if (--depth == 0) return true;
      continue;
    } else if (depth > 0 && definition_starts_at(0)) {
      break;
    }
    ++pos_;
  }
  stop("'}'");
  resumed();
  return false;
}

void GrammarReader::read_text(Word& w) {
  if (!at_quoted()) {
    stop("a quoted text");
    resumed();
    return;
  }
  w = Word{m_.text_of(here()), here()};
  ++pos_;
}

void GrammarReader::read_clause_word(Word& w) {
  if (at_end() || at_assignment() || at_clause_keyword() || at(Sym::kOpenBrace) ||
      at(Sym::kCloseBrace) || at_quoted()) {
    stop("a word");
    resumed();
    return;
  }
  w = take_word();
}

// { name, name ... }.
void GrammarReader::read_name_list(std::vector<Word>& names, Use use_as) {
  if (!expect(Sym::kOpenBrace)) return;
  read_list_items([this] { return list_cut_off() || at(Sym::kOpenBrace); },
                  [&] {
                    names.push_back(take_word());
                    use(names.back().token, use_as);
                  });
}

// INDEX { [IMPLIED] name, ... }.
void GrammarReader::read_index(std::vector<IndexItem>& index) {
  if (!expect(Sym::kOpenBrace)) return;
  read_list_items([this] { return list_cut_off() || at(Sym::kOpenBrace); },
                  [&] {
                    IndexItem item;
                    item.implied = accept(Sym::kImplied);
                    item.name = take_word();
                    use(item.name.token, Use::kIndex);
                    index.push_back(std::move(item));
                  });
}

// DEFVAL { value }: the value as written, without the outer braces.
void GrammarReader::read_defval(Word& defval, std::int32_t& last_token) {
  if (!at(Sym::kOpenBrace)) {
    stop("'{'");
    resumed();
    return;
  }
  int open = here();
  bool closed = skip_braces();
  int last = here() - (closed ? 2 : 1);
  // From the first token after the brace; an empty value ends before it.
  defval = Word{std::string_view(), open + 1};
  last_token = last;
}

// { parent number }, { parent name(number) ... number }, { 1 3 6 ... }.
void GrammarReader::read_oid_value(Definition& d) {
  ++pos_;  // {
  std::vector<OidComponent>& pool = m_.components;
  size_t first = pool.size();
  for (;;) {
    if (accept(Sym::kCloseBrace)) {
      d.has_value = true;
      break;
    }
    if (at_end() || at_assignment() || at(Sym::kOpenBrace) || definition_starts_at(0)) {
      stop("'}'");
      resumed();
      break;
    }
    OidComponent c;
    std::string_view t = tok();
    if (is_decimal(t)) {
      c.number = take_word();
    } else if (starts_value_name(t)) {
      c.name = take_word();
      if (accept(Sym::kOpenParen)) {
        if (!at(Sym::kCloseParen) && !at_end()) c.number = take_word();
        expect(Sym::kCloseParen);
      }
    } else {
      stop("a name or a number");
      ++pos_;
      resumed();
      continue;
    }
    // The room made for every token is never outgrown; were it, the values
    // read before would be moved from under their definitions.
    if (pool.size() == pool.capacity()) break;
    pool.push_back(c);
  }
  d.value = OidValue(pool.data() + first, static_cast<std::uint32_t>(pool.size() - first));
  if (!d.value.empty() && d.value.front().name.present())
    use(d.value.front().name.token, Use::kParent);
}

std::string_view GrammarReader::number_text(std::string_view text) {
  if (text.empty() || text.front() != '\'') return text;
  return m_.own(decimal_of(text));
}

}  // namespace telvane::smi
