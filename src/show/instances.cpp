// Instances by their index: the form of a node's instances found through
// the companion, and the numbers of an instance written and read back.
#include "show/instances.h"

#include "base/char_class.h"
#include "base/companion_format.h"
#include "base/decimal.h"
#include "show/definitions.h"
#include "show/display_hint.h"

namespace telvane::show {

namespace {

using Kind = CompanionRecord::Kind;
using Form = IndexPart::Form;

// The largest number of an OID that an SNMP message carries.
constexpr unsigned long long kMostSubIdentifier = 4294967295ull;
// A number above this can't stand for one octet of a string or an address. The decoder checks it
// before it casts numbers to char, where 256 would turn into 0 without a word.
constexpr unsigned long long kMostOctet = 255;
// How many rows a chain of AUGMENTS may pass through: a chain longer than
// any MIB has is a cycle.
constexpr int kMostAugments = 16;

// The textual conventions whose hints write an InetAddress, by the label
// of the InetAddressType that tells its kind.
constexpr std::string_view kAddressTypeName = "InetAddressType";
// An index object whose type name is this gets `address` set, and its hint is then looked up by
// the label of the address type decoded before it, not taken from its own record.
constexpr std::string_view kAddressName = "InetAddress";
// Ties a label of the address type's enumeration to the textual convention whose hint writes such
// an address. instance_form looks the convention up in the companion, and keeps its hint under the
// label.
struct AddressConvention {
  std::string_view label;
  std::string_view convention;
};
constexpr AddressConvention kAddressConventions[] = {
    {"ipv4", "InetAddressIPv4"},   {"ipv6", "InetAddressIPv6"}, {"ipv4z", "InetAddressIPv4z"},
    {"ipv6z", "InetAddressIPv6z"}, {"dns", "InetAddressDNS"},
};

// The way a base type is laid out in an instance. Types that share a form share its whole path
// through Decoder and Encoder.
struct BaseForm {
  std::string_view base;
  Form form;
};
// The names are compared exactly with the base type in the companion's record. An index object of
// a base type that is not in this table makes the form of its whole row unreadable, so a new type
// needs a line here.
constexpr BaseForm kBaseForms[] = {
    {"Integer32", Form::kInteger},
    {"INTEGER", Form::kInteger},
    {"Unsigned32", Form::kInteger},
    {"Gauge32", Form::kInteger},
    {"Gauge", Form::kInteger},
    {"Counter32", Form::kInteger},
    {"Counter", Form::kInteger},
    {"Counter64", Form::kInteger},
    {"TimeTicks", Form::kInteger},
    {"IpAddress", Form::kIpAddress},
    {"NetworkAddress", Form::kNetworkAddress},
    {"OCTET STRING", Form::kString},
    {"Opaque", Form::kString},
    {"BITS", Form::kString},
    {"OBJECT IDENTIFIER", Form::kOid},
};

// The digits of a number of an enumeration: so many always fit a long
// long; a longer text is refused, leading zeros and all.
constexpr size_t kMostSignedDigits = 18;

// A number with an optional minus sign that fits a long long.
bool read_signed(std::string_view text, long long& value) {
  // The sign is taken off first, so the limit on digits counts digits only: "-5" is read as the
  // magnitude 5 and negated to -5.
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // A text that is too long gets -1, the same as one that decimal_value refuses, so that one test
  // below covers both. `value` is left alone when the function returns false.
  long long magnitude =
      text.size() > kMostSignedDigits ? -1 : decimal_value(text, kMostDecimalBound);
  if (magnitude < 0) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// A decimal number of an OID, at most kMostSubIdentifier.
bool read_sub_identifier(std::string_view text, unsigned long long& value) {
  // The bound fits a long long with room to spare, so a negative result can only mean a refusal,
  // and the cast below loses nothing.
  long long read = decimal_value(text, kMostSubIdentifier);
  if (read < 0) return false;
  value = static_cast<unsigned long long>(read);
  return true;
}

// The octets of a string of fixed size: a size of one value, or -1.
long long fixed_size(const std::string* size) {
  // A size of several alternatives has no one length. "4" gives 4, "4..4" gives 4 too as both ends
  // are equal, while "0..255" and "4|16" give -1, so such strings carry a length prefix unless
  // they are IMPLIED.
  if (size == nullptr || size->find('|') != std::string::npos) return -1;
  std::string_view text = *size;
  size_t dots = text.find("..");
  std::string_view low = text.substr(0, dots);
  if (dots != std::string_view::npos && text.substr(dots + 2) != low) return -1;
  return decimal_value(low);
}

// The index element `name` from its object's record.
bool read_part(const CompanionFields& fields, IndexPart& part, std::string& problem) {
  // Without a base type the layout of the numbers is unknown, and every index element after this
  // one would be read from the wrong place, so the whole form is given up with a reason.
  const std::string* base = fields.first(kKeyBase);
  if (base == nullptr) {
    problem = "the companion gives no base type of " + part.name;
    return false;
  }
  const BaseForm* found = nullptr;
  for (const BaseForm& b : kBaseForms)
    if (*base == b.base) found = &b;
  if (found == nullptr) {
    problem = part.name + " is of base type " + *base + ", which no index takes";
    return false;
  }
  part.form = found->form;
  if (part.form == Form::kString) {
    part.fixed = fixed_size(fields.first(kKeySize));
    if (const std::string* hint = fields.first(kKeyHint)) part.hint = *hint;
  }
  // An enumeration value is a label, a blank and its number, split at the last blank: "up 1" gives
  // the label "up" and the number 1. An entry whose number cannot be read is passed over, and that
  // value is then written as a number.
  for (const std::string* value : fields.all(kKeyEnum)) {
    size_t blank = value->rfind(' ');
    long long number = 0;
    if (blank != std::string::npos &&
        read_signed(std::string_view(*value).substr(blank + 1), number))
      part.labels.emplace_back(value->substr(0, blank), number);
  }
  // An address and its type are told by the name of the textual convention, since their base types
  // alone look like those of any other string or integer.
  if (const std::string* type = fields.first(kKeyTypeName)) {
    part.address_type = *type == kAddressTypeName;
    part.address = *type == kAddressName;
  }
  return true;
}

// The row record whose INDEX the instances of `row` follow: `row` itself,
// or the row it augments, and so on.
const CompanionRecord* indexed_row(const ObjectTree& tree, const Companion& companion,
                                   const CompanionRecord* row, CompanionFields& fields,
                                   std::string& problem) {
  // Each turn looks at one row and moves on to the row it augments. Two rows that augment each
  // other would go round for ever, so the bound on hops ends the walk with a reason.
  for (int hop = 0; hop < kMostAugments; ++hop) {
    // `fields` belongs to the caller: on success it holds the fields of the row returned, and
    // instance_form reads the INDEX from it.
    fields = companion.fields(*row);
    if (!fields.all(kKeyIndex).empty()) return row;
    const std::string* augments = fields.first(kKeyAugments);
    std::string name = companion_word(row->name);
    if (augments == nullptr) {
      problem = name + " has no INDEX";
      return nullptr;
    }
    // The augmented name is looked up from the module of the row that augments it, which may
    // change at each hop.
    row = object_named(tree, companion, *augments, companion_word(row->module));
    if (row == nullptr) {
      problem = name + " augments " + *augments + ", which the companion does not describe";
      return nullptr;
    }
  }
  problem = "the rows that " + companion_word(row->name) + " augments augment each other";
  return nullptr;
}

// A form that keeps its reason: write_instance and read_instance both fail on it with `problem` as
// their message.
InstanceForm unreadable(std::string row, std::string problem) {
  InstanceForm form;
  form.of = InstanceForm::Of::kUnreadable;
  form.row = std::move(row);
  form.problem = std::move(problem);
  return form;
}

// Whether `label` can stand for its number in an instance: a word of
// letters, digits and hyphens that begins with a letter, as SMI labels
// are, so that the instance text stays printable and reads back.
bool is_plain_label(std::string_view label) {
  if (label.empty() || !is_alpha(static_cast<unsigned char>(label[0]))) return false;
  for (char c : label)
    if (!is_alnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

// The label of `value` in the part's enumeration, or "" for none.
std::string_view label_of(const IndexPart& part, unsigned long long value) {
  // Negative numbers are passed over, as the numbers of an OID are unsigned. A value whose label
  // is not plain is written as its number: a label "1st" begins with a digit and is never put into
  // an instance.
  for (const auto& [label, number] : part.labels)
    if (number >= 0 && static_cast<unsigned long long>(number) == value && is_plain_label(label))
      return label;
  return std::string_view();
}

// Null when no hint was kept for the label, which includes the empty label of an address type
// whose number has no name. The caller then goes on without a hint.
const std::string* address_hint(const InstanceForm& form, std::string_view label) {
  for (const auto& [type, hint] : form.address_hints)
    if (type == label) return &hint;
  return nullptr;
}

// The hint that writes `part`, an InetAddress by the label of the type
// before it.
std::string_view hint_of(const InstanceForm& form, const IndexPart& part,
                         std::string_view type_label) {
  if (!part.address) return part.hint;
  const std::string* hint = address_hint(form, type_label);
  return hint != nullptr ? std::string_view(*hint) : std::string_view();
}

// True for an empty text as well, so an empty string is written as a pair of quotes and not as a
// bare "0x".
bool all_printable(std::string_view text) {
  for (char c : text)
    if (!is_print(static_cast<unsigned char>(c))) return false;
  return true;
}

// Puts a backslash before the quote in use and before each backslash, so that split_instance finds
// the right closing quote and unquoted gets the same text back. The other kind of quote needs no
// escape.
std::string quoted_octets(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote || c == '\\') out += '\\';
    out += c;
  }
  return out + quote;
}

// Two digits for each octet, high half first and zeros kept: the octets 10 and 255 give "0x0aff".
// The even count of digits is what is_hex_element asks for on the way back.
std::string hex_form(std::string_view octets) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "0x";
  for (char c : octets) {
    unsigned char u = static_cast<unsigned char>(c);
    out += kHex[u >> 4];
    out += kHex[u & 0xf];
  }
  return out;
}

// A string value as an instance writes it: by its hint when the hint
// writes it in printable characters that read back to the same octets,
// else as it is when it is printable (and its hint would not read it as
// other octets), else in hexadecimal.
std::string string_text(std::string_view octets, std::string_view hint, char quote) {
  std::vector<HintPart> parts;
  std::string written, back;
  bool hinted = !hint.empty() && read_octet_hint(hint, parts);
  // The hint's text is read back and compared because a hint may lose something: a text that reads
  // back as other octets would name another instance.
  if (hinted && write_by_hint(parts, octets, written) && all_printable(written) &&
      read_by_hint(parts, written, back) && back == octets)
    return quoted_octets(written, quote);
  // The encoder tries the hint on any quoted text. Printable octets that the hint would read as
  // something else must therefore not be quoted as they are, and fall through to hexadecimal,
  // which no hint touches.
  if (all_printable(octets) && (!hinted || !read_by_hint(parts, octets, back) || back == octets))
    return quoted_octets(octets, quote);
  return hex_form(octets);
}

std::string count_text(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Decodes the numbers of an instance by an index.
struct Decoder {
  // Parts are decoded in index order, with `at` on the first number not yet used. A method that
  // returns false has set `why`, and the decoder is not used after that.
  const InstanceForm& form;
  const std::vector<unsigned long long>& values;
  std::string& why;
  size_t at = 0;

  size_t left() const { return values.size() - at; }

  bool ends_before(const IndexPart& part) {
    why = "the instance ends before " + part.name;
    return false;
  }

  // `count` numbers, each an octet when `octets`.
  bool take(const IndexPart& part, size_t count, bool octets, const char* what) {
    // Checks only, and moves nothing: the caller takes the numbers afterwards. The count has to be
    // tested first, since the loop over the octets reads values[i] up to at + count.
    if (left() < count) {
      if (left() == 0) return ends_before(part);
      why = part.name + " takes " + std::to_string(count) + " " + what + ", " +
            count_text(left(), "number follows", "numbers follow");
      return false;
    }
    if (octets)
      for (size_t i = at; i < at + count; ++i)
        if (values[i] > kMostOctet) {
          why = part.name + ": " + std::to_string(values[i]) + " is no octet";
          return false;
        }
    return true;
  }

  // Writes the next `count` numbers with dots and moves past them. The caller has already made
  // sure that so many are left.
  std::string numbers(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i, ++at)
      text += (i > 0 ? "." : "") + std::to_string(values[at]);
    return text;
  }

  // A length prefix, and that many numbers after it.
  bool length(const IndexPart& part, unsigned long long& count) {
    if (left() == 0) return ends_before(part);
    count = values[at];
    // One of the numbers left is the prefix itself, hence the minus one; it can't wrap, as nothing
    // left was dealt with above. With 3.97.98 the prefix asks for 3 and only 2 follow, so it
    // fails.
    if (count > left() - 1) {
      why = part.name + ": a length of " + std::to_string(count) + ", and " +
            count_text(left() - 1, "number follows", "numbers follow") + " it";
      return false;
    }
    ++at;
    return true;
  }

  bool string(const IndexPart& part, std::string_view type_label, std::string& text) {
    unsigned long long count = 0;
    char quote = '\'';
    // A fixed size needs no prefix, and an IMPLIED string runs to the end of the instance. The
    // others begin with their length: 2.97.98 is written "ab" in double quotes, while a fixed or
    // IMPLIED string of 97.98 gets single quotes.
    if (part.fixed >= 0) {
      count = static_cast<unsigned long long>(part.fixed);
    } else if (part.implied) {
      count = left();
    } else {
      if (!length(part, count)) return false;
      quote = '"';
    }
    if (!take(part, count, true, "octets")) return false;
    std::string octets;
    for (size_t i = 0; i < count; ++i)
      octets += static_cast<char>(values[at++]);
    text = string_text(octets, hint_of(form, part, type_label), quote);
    return true;
  }

  bool part(const IndexPart& part, std::string& type_label, std::string& text) {
    switch (part.form) {
      case Form::kInteger: {
        if (left() == 0) return ends_before(part);
        std::string_view label = label_of(part, values[at]);
        // The label is kept for the address that comes later in the index, whose hint hangs on it.
        // A type number without a label leaves it empty, and the address is then written without a
        // hint.
        if (part.address_type) type_label = std::string(label);
        text = label.empty() ? numbers(1) : std::string(label);
        // numbers(1) has moved past the value when there is no label; with a label nothing has, so
        // it is done here.
        if (!label.empty()) ++at;
        return true;
      }
      case Form::kIpAddress:
        if (!take(part, 4, true, "octets")) return false;
        text = numbers(4);
        return true;
      case Form::kNetworkAddress:
        if (left() == 0) return ends_before(part);
        if (values[at] != 1) {
          why = part.name + ": a NetworkAddress of kind 1 (IpAddress) only";
          return false;
        }
        ++at;
        if (!take(part, 4, true, "octets")) return false;
        text = "1." + numbers(4);
        return true;
      case Form::kOid: {
        if (part.implied) {
          if (left() == 0) return ends_before(part);
          text = numbers(left());
          return true;
        }
        unsigned long long count = 0;
        size_t prefix = at;
        if (!length(part, count)) return false;
        at = prefix;
        text = numbers(static_cast<size_t>(count) + 1);
        return true;
      }
      case Form::kString:
        return string(part, type_label, text);
    }
    return false;
  }
};

bool read_values(std::string_view numbers, std::vector<unsigned long long>& values,
                 std::string& why) {
  // No numbers at all is not an error here: the decoder then fails on the first part that needs
  // one, with the name of that part in its message.
  values.clear();
  if (numbers.empty()) return true;
  for (;;) {
    size_t dot = numbers.find('.');
    std::string_view part = numbers.substr(0, dot);
    unsigned long long value = 0;
    if (!read_sub_identifier(part, value)) {
      why = std::string(part) + " is above " + std::to_string(kMostSubIdentifier) +
            ", the largest number of an OID";
      return false;
    }
    values.push_back(value);
    if (dot == std::string_view::npos) return true;
    numbers.remove_prefix(dot + 1);
  }
}

bool is_quoted(std::string_view element) {
  return !element.empty() && (element[0] == '"' || element[0] == '\'');
}

bool is_hex_element(std::string_view element) {
  // The digits must make whole octets: "0x0a" is one octet, "0xa" is refused, and "0x" alone is an
  // empty string.
  if (element.size() < 2 || element[0] != '0' || (element[1] != 'x' && element[1] != 'X'))
    return false;
  for (char c : element.substr(2))
    if (!is_digit(static_cast<unsigned char>(c)) && !((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
      return false;
  return element.size() % 2 == 0;
}

std::string unquoted(std::string_view element) {
  // Undoes quoted_octets: the first and last characters are dropped, and a backslash gives way to
  // the character after it. The element must be one that split_instance has found closed.
  std::string text;
  for (size_t i = 1; i + 1 < element.size(); ++i) {
    if (element[i] == '\\' && i + 2 < element.size()) ++i;
    text += element[i];
  }
  return text;
}

std::string hex_octets(std::string_view element) {
  std::string octets;
  // Works only on elements that is_hex_element accepts. Setting the bit 0x20 makes a capital
  // letter small, so 'A' and 'a' both give 10.
  auto value = [](char c) {
    return is_digit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
  };
  for (size_t i = 2; i + 1 < element.size(); i += 2)
    octets += static_cast<char>(value(element[i]) * 16 + value(element[i + 1]));
  return octets;
}

// An element for a message: in quotes, unless it is a quoted string.
std::string shown_element(std::string_view element) {
  if (is_quoted(element)) return std::string(element);
  return "'" + std::string(element) + "'";
}

// Reads the elements of an instance text by an index.
struct Encoder {
  // The mirror of Decoder: `at` is the next element to read, and `values` grows as elements are
  // read. After a failure `values` may hold part of an instance, so read_instance joins it only
  // when every part has succeeded.
  const InstanceForm& form;
  const std::vector<std::string_view>& elements;
  std::vector<unsigned long long>& values;
  std::string& why;
  size_t at = 0;

  size_t left() const { return elements.size() - at; }

  bool ends_before(const IndexPart& part) {
    why = "the instance ends before " + part.name;
    return false;
  }

  // `count` elements in numbers, each at most `most`.
  bool numbers(const IndexPart& part, size_t count, unsigned long long most, const char* what) {
    if (left() < count) {
      if (left() == 0) return ends_before(part);
      why = part.name + " takes " + std::to_string(count) + " " + what + ", " +
            count_text(left(), "number follows", "numbers follow");
      return false;
    }
    // Each element is checked and stored in turn. `most` keeps octets to 255 where a string or an
    // address is meant, and lets the numbers of an OID go up to the full sub-identifier.
    for (size_t i = 0; i < count; ++i, ++at) {
      unsigned long long value = 0;
      if (!read_sub_identifier(elements[at], value) || value > most) {
        why = part.name + " takes " + what + ", not " + shown_element(elements[at]);
        return false;
      }
      values.push_back(value);
    }
    return true;
  }

  // A length in numbers, then that many numbers, each at most `most`.
  bool length_then(const IndexPart& part, unsigned long long most, const char* what) {
    unsigned long long count = 0;
    if (left() == 0) return ends_before(part);
    if (!read_sub_identifier(elements[at], count)) {
      why = part.name + " takes " + (part.form == Form::kString ? "a string" : "numbers") +
            " or a length, not " + shown_element(elements[at]);
      return false;
    }
    // The length is itself a number of the instance, so it is stored before the numbers it counts:
    // the elements 2, 97 and 98 give 2.97.98.
    values.push_back(count);
    ++at;
    if (count > left()) {
      why = part.name + ": a length of " + std::to_string(count) + ", and " +
            count_text(left(), "number follows", "numbers follow") + " it";
      return false;
    }
    return numbers(part, static_cast<size_t>(count), most, what);
  }

  bool string(const IndexPart& part, std::string_view type_label) {
    std::string_view element = elements[at];
    // A string may also be given in bare numbers, laid out as in the OID: with a length in front
    // unless the size is fixed or the string is IMPLIED.
    if (!is_quoted(element) && !is_hex_element(element)) {
      if (part.fixed >= 0)
        return numbers(part, static_cast<size_t>(part.fixed), kMostOctet, "octets");
      if (part.implied) return numbers(part, left(), kMostOctet, "octets");
      return length_then(part, kMostOctet, "octets");
    }
    std::string octets;
    if (is_hex_element(element)) {
      octets = hex_octets(element);
    } else {
      octets = unquoted(element);
      std::vector<HintPart> hint;
      std::string read;
      std::string_view text = hint_of(form, part, type_label);
      // A quoted text is read by the hint where there is one that can read it, and else stands for
      // its own characters. Hexadecimal skips this, as it already gives the octets.
      if (!text.empty() && read_octet_hint(text, hint) && read_by_hint(hint, octets, read))
        octets = read;
    }
    ++at;
    // The size is compared after the hint has been applied, so it counts octets and not the
    // characters that were typed.
    if (part.fixed >= 0 && octets.size() != static_cast<size_t>(part.fixed)) {
      why = part.name + " takes " + std::to_string(part.fixed) + " octets, " +
            shown_element(element) + " holds " + std::to_string(octets.size());
      return false;
    }
    // Only a string of variable size that is not IMPLIED gets its length in front: "ab" becomes
    // 2.97.98, but 97.98 where the size is fixed at 2.
    if (part.fixed < 0 && !part.implied) values.push_back(octets.size());
    for (char c : octets)
      values.push_back(static_cast<unsigned char>(c));
    return true;
  }

  bool ip_address(const IndexPart& part) {
    std::string_view element = elements[at];
    // Bare numbers take four elements, while a quoted address is a single element that holds its
    // own dots, and is split again here. The pieces point into `text`, which has to live as long
    // as they are read.
    if (!is_quoted(element)) return numbers(part, 4, kMostOctet, "octets");
    std::vector<std::string_view> octets;
    std::string text = unquoted(element);
    if (!split_instance(text, octets) || octets.size() != 4) {
      why = part.name + " takes an IpAddress, not " + shown_element(element);
      return false;
    }
    ++at;
    for (std::string_view octet : octets) {
      unsigned long long value = 0;
      if (!read_sub_identifier(octet, value) || value > kMostOctet) {
        why = part.name + " takes an IpAddress, not " + shown_element(element);
        return false;
      }
      values.push_back(value);
    }
    return true;
  }

  bool integer(const IndexPart& part, std::string& type_label) {
    std::string_view element = elements[at];
    unsigned long long value = 0;
    // A number is tried before the labels, and is accepted even when the enumeration does not name
    // it. For an address type its label is looked up, so that 1 and "ipv4" lead to the same hint
    // if the enumeration pairs them.
    if (read_sub_identifier(element, value)) {
      ++at;
      values.push_back(value);
      if (part.address_type) type_label = std::string(label_of(part, value));
      return true;
    }
    for (const auto& [label, number] : part.labels) {
      // A label with a negative number can't be part of an OID, so it is passed over and the
      // element ends up refused as no label.
      if (label != element || number < 0) continue;
      ++at;
      values.push_back(static_cast<unsigned long long>(number));
      if (part.address_type) type_label = label;
      return true;
    }
    why = part.labels.empty() ? part.name + " takes a number, not " + shown_element(element)
                              : shown_element(element) + " is no label of " + part.name;
    return false;
  }

  bool part(const IndexPart& part, std::string& type_label) {
    // The methods called below read elements[at] without a check of their own, and rely on this
    // one.
    if (left() == 0) return ends_before(part);
    switch (part.form) {
      case Form::kInteger:
        return integer(part, type_label);
      case Form::kIpAddress:
        return ip_address(part);
      case Form::kNetworkAddress:
        if (elements[at] != "1") {
          why = part.name + ": a NetworkAddress of kind 1 (IpAddress) only";
          return false;
        }
        return numbers(part, 5, kMostSubIdentifier, "numbers");
      case Form::kOid:
        if (part.implied) return numbers(part, left(), kMostSubIdentifier, "numbers");
        return length_then(part, kMostSubIdentifier, "numbers");
      case Form::kString:
        return string(part, type_label);
    }
    return false;
  }
};

std::string joined(const std::vector<unsigned long long>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += (i > 0 ? "." : "") + std::to_string(values[i]);
  return text;
}

}  // namespace

// Finds how the instances of a node are written. Only scalars and columns get a form of their own
// here; a column gets its index from the row above it, or from the row which that one augments.
InstanceForm instance_form(const ObjectTree& tree, const Companion& companion, Node node) {
  InstanceForm form;
  if (node.row < 0) return form;
  const CompanionRecord* record = record_of_row(tree, companion, node.row);
  if (record == nullptr) return form;
  CompanionFields fields = companion.fields(*record);
  const std::string* kind = fields.first(kKeyKind);
  if (kind != nullptr && *kind == kKindScalar) form.of = InstanceForm::Of::kScalar;
  if (kind == nullptr || *kind != kKindColumn) return form;
  int parent = tree.rows.parent(node.row);
  if (parent < 0) return form;
  std::string row_name(tree.db->objects[parent].name);
  const CompanionRecord* row = record_of_row(tree, companion, parent);
  if (row == nullptr) return unreadable(row_name, "the companion does not describe " + row_name);
  std::string problem;
  // From here on `row` and `fields` are those of the row that has the INDEX, which may not be the
  // column's parent. The index objects are looked up from that row's module, where its INDEX names
  // them.
  row = indexed_row(tree, companion, row, fields, problem);
  if (row == nullptr) return unreadable(row_name, problem);
  form.row = companion_word(row->name);
  std::string module = companion_word(row->module);
  for (const std::string* index : fields.all(kKeyIndex)) {
    IndexPart part;
    std::string_view name = *index;
    // The blank is part of the test, so that an object whose name merely begins with the same
    // letters is not cut short.
    if (name.substr(0, kKeyImplied.size() + 1) == std::string(kKeyImplied) + " ") {
      part.implied = true;
      name.remove_prefix(kKeyImplied.size() + 1);
    }
    part.name = std::string(name);
    const CompanionRecord* object = object_named(tree, companion, name, module);
    if (object == nullptr)
      return unreadable(form.row, "the companion does not describe the index object " + part.name);
    if (!read_part(companion.fields(*object), part, problem)) return unreadable(form.row, problem);
    form.parts.push_back(std::move(part));
  }
  // The hints don't depend on which part is the address type, so they are gathered once, at the
  // first such part. A convention that the companion lacks, or that has no hint, is left out.
  for (const IndexPart& part : form.parts) {
    if (!part.address_type) continue;
    for (const AddressConvention& c : kAddressConventions) {
      std::vector<const CompanionRecord*> types = companion.named(Kind::kType, c.convention);
      if (types.empty()) continue;
      CompanionFields fields = companion.fields(*types[0]);
      if (const std::string* hint = fields.first(kKeyHint))
        form.address_hints.emplace_back(std::string(c.label), *hint);
    }
    break;
  }
  // Set last, when each part has been read, so a form marked kIndex always has its full list of
  // parts.
  form.of = InstanceForm::Of::kIndex;
  return form;
}

// Turns the numbers after a node's OID into text, part by part. When it returns false because of a
// later part, `text` may already hold the earlier ones and is of no use.
bool write_instance(const InstanceForm& form, std::string_view numbers, std::string& text,
                    std::string& why) {
  std::vector<unsigned long long> values;
  switch (form.of) {
    case InstanceForm::Of::kUnknown:
      text = std::string(numbers);
      return true;
    case InstanceForm::Of::kUnreadable:
      why = form.problem;
      return false;
    case InstanceForm::Of::kScalar:
      if (numbers == "0") {
        text = "0";
        return true;
      }
      why = "the instance of a scalar is 0";
      return false;
    case InstanceForm::Of::kIndex:
      break;
  }
  if (!read_values(numbers, values, why)) return false;
  Decoder decoder{form, values, why};
  std::string type_label, part_text;
  text.clear();
  for (size_t i = 0; i < form.parts.size(); ++i) {
    if (!decoder.part(form.parts[i], type_label, part_text)) return false;
    text += (i > 0 ? "." : "") + part_text;
  }
  // The index must use up the numbers exactly; any left over mean that this is no instance of the
  // row.
  if (decoder.left() > 0) {
    why = count_text(decoder.left(), "number follows", "numbers follow") + " the index";
    return false;
  }
  return true;
}

// The way back from write_instance: the text is split at its dots, and each part of the index
// takes the elements it needs. `numbers` is set only on success. The elements are views into
// `text`, so it must outlive the call.
bool read_instance(const InstanceForm& form, std::string_view text, std::string& numbers,
                   std::string& why) {
  std::vector<std::string_view> elements;
  if (!split_instance(text, elements)) {
    why = "not an instance: " + shown_element(text);
    return false;
  }
  switch (form.of) {
    case InstanceForm::Of::kUnknown:
      // Without a known index only plain numbers can be passed on, since a label or a quoted
      // string needs a part to give it a meaning.
      for (std::string_view element : elements)
        if (!is_decimal(element)) {
          why = "the companion does not tell how its instances are written";
          return false;
        }
      numbers = std::string(text);
      return true;
    case InstanceForm::Of::kUnreadable:
      why = form.problem;
      return false;
    case InstanceForm::Of::kScalar:
      if (text == "0") {
        numbers = "0";
        return true;
      }
      why = "the instance of a scalar is 0";
      return false;
    case InstanceForm::Of::kIndex:
      break;
  }
  std::vector<unsigned long long> values;
  Encoder encoder{form, elements, values, why};
  std::string type_label;
  for (const IndexPart& part : form.parts)
    if (!encoder.part(part, type_label)) return false;
  if (encoder.left() > 0) {
    why = shown_element(elements[encoder.at]) + " follows the index";
    return false;
  }
  numbers = joined(values);
  return true;
}

// Splits at the dots outside quotes, and keeps the quotes on the elements: 'a.b'.5 gives 'a.b' and
// 5. An empty text, an empty element, a dot at the end, an open quote and text right after a
// closing quote are all refused.
bool split_instance(std::string_view text, std::vector<std::string_view>& elements) {
  elements.clear();
  size_t i = 0, n = text.size();
  if (n == 0) return false;
  for (;;) {
    size_t start = i;
    if (text[i] == '"' || text[i] == '\'') {
      char quote = text[i++];
      // A backslash skips the character after it, so an escaped quote doesn't end the element. A
      // backslash at the very end takes `i` past `n`, which is why the test below is >= and not
      // ==.
      while (i < n && text[i] != quote)
        i += text[i] == '\\' ? 2 : 1;
      if (i >= n) return false;
      ++i;
    } else {
      while (i < n && text[i] != '.')
        ++i;
    }
    if (i == start) return false;
    elements.push_back(text.substr(start, i - start));
    if (i == n) return true;
    if (text[i] != '.' || i + 1 == n) return false;
    ++i;
  }
}

bool is_symbolic_element(std::string_view element) {
  // True for what is not a bare number: quotes, hexadecimal or a word that begins with a letter.
  // "0xa" is none of these, as its digits make no whole octet and it begins with a digit.
  return is_quoted(element) || is_hex_element(element) ||
         (!element.empty() && is_alpha(static_cast<unsigned char>(element[0])));
}

}  // namespace telvane::show
