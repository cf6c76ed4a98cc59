// The pieces of text that the answers of telvane-show share: the texts of
// the database and of the command line written escaped, the names of
// codes, quoted words and counts for messages, and the line of a name
// and its OID.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/escaped_bytes.h"
#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// Every text of a line that comes from the database or from the command
// line (names, modules, OIDs, which may begin with a name, enumeration
// values, the file's name) goes out through here, escaped, so that no byte
// of it reaches the terminal as a control sequence. The fixed words
// between them are written as they are.
inline void write_view(Writer& out, std::string_view text) {
  write_escaped(out, text);
}

// The name of a type or access code; a number that is no code is written
// in decimal.
inline std::string code_name(const char* name, int code) {
  return name != nullptr ? name : std::to_string(code);
}

// `text` in single quotes, for a message.
inline std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// "COUNT ONE" or "COUNT MANY": "1 object", "2 objects".
inline std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "NAME OID", and " [MODULE]" for a row whose name stands in several.
inline void write_oid_line(const ObjectTree& tree, std::string_view name, Node node,
                           const std::string& oid, bool with_module, Writer& out) {
  write_view(out, name);
  out.put(' ');
  write_view(out, oid);
  if (with_module) {
    out.write(" [");
    write_view(out, tree.modules.name(tree.db->objects[node.row].uid));
    out.put(']');
  }
  out.put('\n');
}

}  // namespace telvane::show
