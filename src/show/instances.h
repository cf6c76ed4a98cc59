// The instances of objects by what the companion says of them: a
// scalar's instance is 0, a column's follows the INDEX of its row (or of
// the row it AUGMENTS), each index object read by its syntax. The numbers
// of an instance are written as snmptranslate writes them (3."public",
// ipv4."192.168.0.1", 'abc'), and such a text is read back into numbers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "show/companion_reader.h"
#include "show/object_tree.h"

namespace telvane::show {

// One element of an INDEX, by the syntax of its object.
struct IndexPart {
  enum class Form { kInteger, kIpAddress, kNetworkAddress, kString, kOid };
  std::string name;  // the index object
  Form form = Form::kInteger;
  bool implied = false;  // no length prefix: the rest of the instance
  long long fixed = -1;  // the octets of a string of fixed size, else -1
  std::vector<std::pair<std::string, long long>> labels;  // an enumeration
  std::string hint;                                       // an octet string's DISPLAY-HINT
  bool address_type = false;  // an InetAddressType: it tells the address after it
  bool address = false;       // an InetAddress, written by the hint of its type
};

// What the instances of a node are.
struct InstanceForm {
  enum class Of { kUnknown, kScalar, kIndex, kUnreadable };
  Of of = Of::kUnknown;  // kUnknown: the companion does not say (written as numbers)
  std::string row;       // the row whose INDEX it is
  std::vector<IndexPart> parts;
  std::string problem;  // kUnreadable: why the index cannot be read
  // The hints of an InetAddress by the label of the InetAddressType before
  // it: ipv4 by the hint of InetAddressIPv4, and so on.
  std::vector<std::pair<std::string, std::string>> address_hints;
};

InstanceForm instance_form(const ObjectTree& tree, const Companion& companion, Node node);

// Writes `numbers` (dotted, the instance after the node's OID) by the
// form: integers as numbers or their labels, strings by their hint, in
// quotes when printable (single quotes for one without a length prefix:
// IMPLIED or of fixed size), else as 0x and two hexadecimal digits an
// octet; IpAddress and OBJECT IDENTIFIER values as numbers. False, with
// the reason in `why`, when the numbers do not fit the form.
bool write_instance(const InstanceForm& form, std::string_view numbers, std::string& text,
                    std::string& why);

// Reads an instance written as write_instance writes it, or in numbers,
// or any mix of the two element by element, back into dotted numbers.
// False, with the reason in `why`, when `text` is not an instance of the
// form.
bool read_instance(const InstanceForm& form, std::string_view text, std::string& numbers,
                   std::string& why);

// Splits an instance text at its dots, a quoted string being one element
// whatever it holds. False when a quote is not closed or an element is
// empty.
bool split_instance(std::string_view text, std::vector<std::string_view>& elements);

// Whether `element` (of split_instance) is written as an instance's value
// is, and not in numbers: a quoted string, 0x and hexadecimal digits, or a
// label.
bool is_symbolic_element(std::string_view element);

}  // namespace telvane::show
