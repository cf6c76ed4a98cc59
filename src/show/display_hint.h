// The DISPLAY-HINT of an octet string (RFC 2579, 3.1): the octets of a
// value written as the hint says ("1d.1d.1d.1d" writes 192.168.0.1), and
// such a text read back into its octets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvane::show {

// One part of a hint: an optional repeat indicator '*', the number of
// octets that one application takes, the format (d, x, o, a or t) and the
// optional separator and terminator characters (0 for none).
struct HintPart {
  bool repeat = false;
  unsigned octets = 0;
  char format = 0;
  char separator = 0;
  char terminator = 0;
};

// Reads an octet-string hint; false when `hint` is not one (an integer
// hint such as "d-2", or nothing).
bool read_octet_hint(std::string_view hint, std::vector<HintPart>& parts);

// Writes `octets` by the hint's parts: the last part applies again until
// the octets are used up. Numbers in hexadecimal are written without
// leading zeros, as agents and snmptranslate write them. False when an
// application of d, x or o takes more octets than a number holds here
// (eight).
bool write_by_hint(const std::vector<HintPart>& parts, std::string_view octets, std::string& text);

// Reads `text` back into octets by the hint's parts: a number takes its
// part's whole number of octets, the highest first; characters are taken
// up to the part's number of octets or its separator. False when the text
// is not of the hint's form.
bool read_by_hint(const std::vector<HintPart>& parts, std::string_view text, std::string& octets);

}  // namespace telvane::show
