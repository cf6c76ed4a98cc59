// Values: enumerations and BITS lists, ranges and sizes and the types they
// restrict, DEFVAL against the object's type, the numbers of OBJECT
// IDENTIFIER values, and the dates of a MODULE-IDENTITY.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "imports/revision_date.h"
#include "lint/checks.h"
#include "lint/nearest.h"
#include "lint/numbers.h"

namespace telvane::lint {

namespace {

// Checks the literal values that definitions hold and reports the bad ones to the Checker.
// check_values is the entry: numbers and dates are checked from the definition alone, and so are
// the labels of an enumeration. Restrictions and DEFVAL also need the type facts that the resolver
// gives, and are passed over when the type is not known. The family of the base type then decides
// which restrictions are allowed, which bounds apply and which form a DEFVAL must have.
constexpr std::int64_t kInteger32Low = -2147483648LL;
constexpr std::int64_t kInteger32High = 2147483647LL;
constexpr std::int64_t kUnsigned32High = 4294967295LL;
constexpr std::int64_t kLongestString = 65535;

// The first token after the first "(" of tokens `first` to `last` whose
// text holds `text`, or `first`: where a limit of a range stands (the
// reader joins its words into one text).
int token_holding(const smi::Model& m, int first, int last, std::string_view text) {
  // Starts at the parenthesis so that a type's name is not taken for a limit: in Integer32 (3..10)
  // the text "3" also occurs in "Integer32". Without a parenthesis `t` runs past `last` and the
  // result is `first`.
  int t = first;
  while (t <= last && m.token_text(t) != "(")
    ++t;
  // An empty text would be found in whichever token came next, so it is not searched for. The
  // result only places a finding; it does not decide whether there is one.
  if (!text.empty())
    for (; t <= last; ++t)
      if (!m.is_quoted(t) && m.token_text(t).find(text) != std::string_view::npos) return t;
  return first;
}

// Labels and numbers are checked apart, so one item can draw both findings. The maps point into
// `s.named`, which must not change meanwhile.
void check_named(Checker& c, const smi::Syntax& s) {
  std::unordered_map<std::string_view, const smi::NamedNumber*> labels;
  std::unordered_map<std::int64_t, const smi::NamedNumber*> numbers;
  for (const smi::NamedNumber& item : s.named) {
    if (!labels.emplace(item.label.text(), &item).second)
      c.add(Code::kEnumDuplicate, item.label.token,
            "label " + quoted(item.label.text()) + " is given twice", "give each label once");
    std::int64_t number = 0;
    // An item whose number is absent or unreadable takes part in the label check alone.
    if (!item.number.present() || !read_integer(item.number.text(), number)) continue;
    // emplace keeps the earlier entry, which supplies the label for the message. In up(1),
    // down(2), on(1) the third item fails to go in, and the finding says that on has the number 1
    // of up.
    auto placed = numbers.emplace(number, &item);
    if (!placed.second)
      c.add(Code::kEnumDuplicate, item.label.token,
            quoted(item.label.text()) + " has the number " + std::to_string(number) + " of " +
                quoted(placed.first->second->label.text()),
            "give each label a number of its own");
  }
}

// Both ends belong to the range.
struct Bounds {
  std::int64_t low;
  std::int64_t high;
};

// Returns false and leaves `b` untouched for a family without integer bounds here, such as
// counters and strings. The caller then passes no bounds on.
bool bounds_of(BaseFamily family, Bounds& b) {
  switch (family) {
    case BaseFamily::kSigned:
      b = {kInteger32Low, kInteger32High};
      return true;
    case BaseFamily::kUnsigned:
    case BaseFamily::kTicks:
      b = {0, kUnsigned32High};
      return true;
    default:
      return false;
  }
}

// The limits of a range or a size: in order, and within what the base
// type holds.
void check_limits(Checker& c, const smi::Syntax& s, const std::vector<smi::Limit>& limits,
                  const Bounds* bounds, const char* what) {
  const smi::Model& m = c.model();
  for (const smi::Limit& limit : limits) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool has_low = read_integer(limit.low, low);
    // A single value such as (5) has an empty `high` and counts as 5..5. An end that cannot be
    // read as an integer is left out of the comparisons, while the other end is still held to the
    // bounds.
    bool has_high = limit.high.empty() ? (high = low, has_low) : read_integer(limit.high, high);
    int at = token_holding(m, s.first_token, s.last_token, limit.low);
    // A reversed range such as 10..1 gets this finding alone, with the hint to write 1..10. The
    // `continue` keeps the bounds check from reporting the same limit again.
    if (has_low && has_high && low > high) {
      c.add(Code::kRangeOrder, at,
            std::string(what) + " " +
                quoted(std::string(limit.low) + ".." + std::string(limit.high)) +
                " has its lower bound above its upper bound",
            "write " + std::string(limit.high) + ".." + std::string(limit.low));
      continue;
    }
    // Without bounds the order of the ends is all that is checked.
    if (bounds == nullptr) continue;
    // One end outside is enough: -1..5 on an unsigned type fails because -1 lies below 0.
    bool outside = (has_low && (low < bounds->low || low > bounds->high)) ||
                   (has_high && (high < bounds->low || high > bounds->high));
    if (outside)
      c.add(Code::kRangeBounds, at,
            std::string(what) + " goes beyond " + std::to_string(bounds->low) + ".." +
                std::to_string(bounds->high),
            "keep it within what the base type holds");
  }
}

// The wording for messages; a family without a case of its own becomes "this type".
const char* family_text(BaseFamily family) {
  switch (family) {
    case BaseFamily::kSigned:
    case BaseFamily::kUnsigned:
      return "an integer type";
    case BaseFamily::kCounter:
      return "a counter";
    case BaseFamily::kTicks:
      return "TimeTicks";
    case BaseFamily::kString:
      return "a string type";
    case BaseFamily::kOid:
      return "OBJECT IDENTIFIER";
    case BaseFamily::kBits:
      return "BITS";
    default:
      return "this type";
  }
}

// The restrictions that a syntax adds, against the base type of its chain.
void check_restrictions(Checker& c, const smi::Syntax& s, const TypeFacts& facts) {
  // The family comes from the base at the end of the type's chain, not from the name that is
  // written, so a convention based on OCTET STRING is judged as a string.
  BaseFamily family = family_of(facts.base);
  if (family == BaseFamily::kUnknown) return;
  std::string base = quoted(facts.base);
  // The branches exclude each other, so a syntax gets at most one finding for a restriction of the
  // wrong kind, with SIZE looked at first. For OCTET STRING (0..10) the second branch applies and
  // the hint is to write SIZE.
  if (!s.sizes.empty() && family != BaseFamily::kString) {
    c.add(Code::kRestrictionType, token_holding(c.model(), s.first_token, s.last_token, "SIZE"),
          std::string("SIZE given to ") + family_text(family) + " (" + base + ")",
          family == BaseFamily::kSigned || family == BaseFamily::kUnsigned ? "write a range"
                                                                           : "remove it");
  } else if (!s.ranges.empty() && (family == BaseFamily::kString || family == BaseFamily::kOid ||
                                   family == BaseFamily::kBits || family == BaseFamily::kCounter ||
                                   family == BaseFamily::kTicks)) {
    int at = token_holding(c.model(), s.first_token, s.last_token, s.ranges.front().low);
    c.add(Code::kRestrictionType, at,
          std::string("a range given to ") + family_text(family) + " (" + base + ")",
          family == BaseFamily::kString ? "write SIZE (...)" : "remove it");
  } else if (s.has_named && family != BaseFamily::kSigned && family != BaseFamily::kBits) {
    // `named` may be empty although `has_named` is set, and front() must not be called on an empty
    // vector; the finding then goes to the first token.
    c.add(Code::kRestrictionType, s.named.empty() ? s.first_token : s.named.front().label.token,
          std::string("named numbers given to ") + family_text(family) + " (" + base + ")",
          "only INTEGER and BITS take named numbers");
  }
  // The limits are checked even if the restriction itself was just reported. A family without
  // bounds gets a null pointer, which leaves only the order check.
  Bounds bounds{};
  bool bounded = bounds_of(family, bounds);
  check_limits(c, s, s.ranges, bounded ? &bounds : nullptr, "range");
  Bounds octets{0, kLongestString};
  check_limits(c, s, s.sizes, family == BaseFamily::kString ? &octets : nullptr, "size");
}

// The limits are alternatives, so one match is enough: with (0 | 5..10) the value 5 is within and
// 3 is not. No limits at all accept every value. A limit that cannot be read gives true, so a
// DEFVAL is not reported on a doubtful range.
bool within(const std::vector<smi::Limit>* limits, std::int64_t value) {
  if (limits == nullptr) return true;
  for (const smi::Limit& limit : *limits) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (!read_integer(limit.low, low)) return true;
    if (limit.high.empty())
      high = low;
    else if (!read_integer(limit.high, high))
      return true;
    if (value >= low && value <= high) return true;
  }
  return false;
}

bool starts_name(std::string_view word) {
  return !word.empty() &&
         ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z'));
}

// Gives the nearest label if there is one, else the whole list, such as "write one of up, down".
std::string label_hint(const std::vector<smi::NamedNumber>& named, std::string_view value) {
  NearestName nearest(value);
  for (const smi::NamedNumber& item : named)
    nearest.offer(item.label.text());
  if (nearest.found()) return nearest.hint();
  std::string labels;
  for (const smi::NamedNumber& item : named)
    labels += (labels.empty() ? "" : ", ") + std::string(item.label.text());
  return "write one of " + labels;
}

// The comparison is exact, case included. The pointer leads into `named` and holds only as long as
// that vector is unchanged.
const smi::NamedNumber* label_named(const std::vector<smi::NamedNumber>& named,
                                    std::string_view label) {
  for (const smi::NamedNumber& item : named)
    if (item.label.text() == label) return &item;
  return nullptr;
}

// Checks one DEFVAL by the family of the object's base type. It keeps references to the checker,
// the definition and the facts, so these must outlive it; check_values builds it and runs it in
// one statement.
class DefvalCheck {
 public:
  DefvalCheck(Checker& c, const smi::Definition& d, const TypeFacts& facts)
      : c_(c), m_(c.model()), d_(d), facts_(facts) {
    first_ = d.clauses().defval.token;
    last_ = d.clauses().defval_last;
  }

  void run() {
    BaseFamily family = family_of(facts_.base);
    if (family == BaseFamily::kUnknown) return;
    // Must come before the value is read, since with an empty DEFVAL `first_` is not a token of
    // the value. BITS accepts it as the empty set; for other families the finding goes to the
    // token before.
    if (last_ < first_) {
      if (family != BaseFamily::kBits) wrong("an empty DEFVAL", first_ - 1);
      return;
    }
    bool single = first_ == last_;
    std::string_view value = m_.token_text(first_);
    if (family == BaseFamily::kBits) {
      bits(single, value);
    } else if (family == BaseFamily::kOid) {
      // An OBJECT IDENTIFIER default is either one unquoted word that begins with a letter or
      // something that opens with a brace. What stands inside the braces is not looked at.
      if (!(single ? starts_name(value) && !m_.is_quoted(first_) : value == "{"))
        wrong("DEFVAL " + shown(), first_);
    } else if (family == BaseFamily::kString) {
      string(single, value);
    } else if (facts_.named != nullptr && (family == BaseFamily::kSigned)) {
      enumeration(single, value);
    } else {
      integer(single, value);
    }
  }

 private:
  std::string shown() const { return single_text(); }
  // Shows the first token only, so a default of several tokens appears in messages by its
  // beginning.
  std::string single_text() const { return c_.text(first_); }
  std::string object() const { return quoted(d_.name.text()); }

  void wrong(const std::string& what, int at) {
    c_.add(Code::kDefvalType, at,
           what + " is not a value of the type of " + object() + " (" + quoted(facts_.base) + ")",
           "write a value of that type");
  }

  void enumeration(bool single, std::string_view value) {
    std::int64_t number = 0;
    if (!single || m_.is_quoted(first_)) {
      // A number is accepted in place of a label if some item has it: with up(1), down(2) the
      // default 2 passes and 3 is reported. The comparison is between values, not between the
      // texts.
      wrong("DEFVAL " + shown(), first_);
    } else if (read_integer(value, number)) {
      bool known = false;
      for (const smi::NamedNumber& item : *facts_.named) {
        std::int64_t n = 0;
        known = known || (read_integer(item.number.text(), n) && n == number);
      }
      if (!known)
        c_.add(Code::kDefvalLabel, first_,
               "DEFVAL " + shown() + " is no number of the enumeration of " + object(),
               label_hint(*facts_.named, value));
    } else if (label_named(*facts_.named, value) == nullptr) {
      c_.add(Code::kDefvalLabel, first_,
             "DEFVAL " + shown() + " is no label of the enumeration of " + object(),
             label_hint(*facts_.named, value));
    }
  }

  void integer(bool single, std::string_view value) {
    std::int64_t number = 0;
    if (!single || m_.is_quoted(first_) || !read_integer(value, number)) {
      wrong("DEFVAL " + shown(), first_);
      return;
    }
    // Reached only with a number that was read; a value of the wrong form has already returned.
    if (!within(facts_.ranges, number))
      c_.add(Code::kDefvalRange, first_,
             "DEFVAL " + shown() + " lies outside the range of " + object(),
             "write a value within its range");
  }

  void string(bool single, std::string_view value) {
    std::uint64_t octets = 0;
    // A quoted string counts by the length of its text. Any other value must be a single token
    // whose octets string_octets can count, or it is reported as the wrong type.
    if (single && m_.is_quoted(first_)) {
      octets = m_.text_of(first_).size();
    } else if (!single || !string_octets(value, octets)) {
      wrong("DEFVAL " + shown(), first_);
      return;
    }
    // The size is compared as a signed number, so a count above INT64_MAX is kept from the cast
    // and gets no range finding.
    if (octets <= static_cast<std::uint64_t>(INT64_MAX) &&
        !within(facts_.sizes, static_cast<std::int64_t>(octets)))
      c_.add(Code::kDefvalRange, first_,
             "DEFVAL " + shown() + " has " + std::to_string(octets) +
                 " octets, outside the size of " + object(),
             "write a value within its size");
  }

  // { label, label ... }; an empty set too.
  void bits(bool single, std::string_view value) {
    if (single || value != "{") {
      wrong("DEFVAL " + shown(), first_);
      return;
    }
    // With no list of labels to compare with, only the opening brace is checked.
    if (facts_.named == nullptr) return;
    // Leaves out the braces at `first_` and `last_`. Each unknown label gets a finding at its own
    // token, and an empty set never enters the loop.
    for (int t = first_ + 1; t < last_; ++t) {
      std::string_view word = m_.token_text(t);
      if (word == "," || m_.is_quoted(t)) continue;
      if (label_named(*facts_.named, word) == nullptr)
        c_.add(Code::kDefvalLabel, t, "DEFVAL bit " + c_.text(t) + " is no label of " + object(),
               label_hint(*facts_.named, word));
    }
  }

  Checker& c_;
  const smi::Model& m_;
  const smi::Definition& d_;
  const TypeFacts& facts_;
  // The value's tokens, both ends included; `last_` below `first_` means an empty DEFVAL.
  int first_ = -1;
  int last_ = -1;
};

void check_numbers(Checker& c, const smi::Definition& d) {
  auto check = [&c](const smi::Word& number) {
    if (!number.present()) return;
    std::uint64_t value = 0;
    bool too_big = false;
    // Two cases are too big: a number that was read but exceeds kLargestArc, such as 4294967296,
    // and one for which read_unsigned fails and sets `too_big`. Text that fails for another reason
    // is not reported here.
    if (read_unsigned(number.text(), value, &too_big) ? value > kLargestArc : too_big)
      c.add(Code::kNumberTooBig, number.token,
            "number " + quoted(number.text()) + " is larger than 4294967295",
            "an OBJECT IDENTIFIER's numbers are unsigned 32-bit values");
  };
  for (const smi::OidComponent& part : d.value)
    check(part.number);
  // A trap's number is held to the same limit as the parts of an OBJECT IDENTIFIER.
  check(d.clauses().trap_number);
}

void check_dates(Checker& c, const smi::Definition& d) {
  auto check = [&c](const smi::Word& date, const char* clause) {
    // A clause that is absent is no mistake here; only a written date that cannot be read is
    // reported.
    if (!date.present() || imports::is_readable_date(date.text())) return;
    c.add(Code::kBadDate, date.token,
          std::string(clause) + " " + quoted(date.text()) + " is no date",
          "write it as YYYYMMDDHHMMZ");
  };
  const smi::MoreClauses& more = d.clauses();
  check(more.last_updated, "LAST-UPDATED");
  for (const smi::Revision& revision : more.revisions)
    check(revision.date, "REVISION");
}

}  // namespace

void check_values(Checker& c) {
  Resolver& r = c.resolver();
  for (const ModuleRef& ref : checked_modules(c)) {
    for_each_checked_definition(c, ref, [&](int, const smi::Definition& d) {
      // Runs before the return for a missing SYNTAX, so that definitions with nothing but an
      // OBJECT IDENTIFIER value have their numbers checked too.
      check_numbers(c, d);
      if (d.kind == smi::Kind::kModuleIdentity) check_dates(c, d);
      const smi::Syntax& s = d.syntax;
      if (!s.present() || d.kind == smi::Kind::kCompliance || d.kind == smi::Kind::kCapabilities)
        return;
      // Needs only the list itself, so duplicates are reported even when the type cannot be
      // resolved.
      if (s.has_named) check_named(c, s);
      TypeFacts facts = r.type_facts(ref, s);
      // Without a known base neither the restrictions nor the DEFVAL can be judged, so both are
      // passed over.
      if (!facts.known) return;
      check_restrictions(c, s, facts);
      if (d.clauses().defval.present()) DefvalCheck(c, d, facts).run();
    });
  }
}

}  // namespace telvane::lint
