// The tree of a database as one JSON document, for scripts and other tools:
// an array of nodes, each with its children nested in OID order.
#pragma once

#include <string>
#include <string_view>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// The whole tree: an array of the headings in the order of `tree`, each
// holding the rows below it.
void print_json_tree(const ObjectTree& tree, Writer& out);

// The tree below `target` (a name, MODULE::NAME or an OID): an array of
// every row of that name, then the heading of that name, as `tree NAME`
// lists them. False, with the reason in `why`, when `target` stands for
// nothing; then nothing is written.
bool print_json_subtree(const ObjectTree& tree, const std::string& target, Writer& out,
                        std::string& why);

// Appends `text` to `json` as a JSON string, quotes included: the quote,
// the backslash and the control characters escaped; valid UTF-8 as it is,
// and each byte that is not part of valid UTF-8 as the character of the
// same number (\u00XX), so that the document is valid whatever bytes a
// name holds.
void append_json_string(std::string_view text, std::string& json);

// Appends `number`, decimal digits with an optional minus sign, as JSON
// writes numbers: no leading zeros, no minus before zero.
void append_json_number(std::string_view number, std::string& json);

}  // namespace telvane::show
