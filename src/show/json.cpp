// The JSON export: every node's fields, its enumerations and its children,
// written depth first on a stack of its own (a chain of parents may be as
// long as the file).
#include "show/json.h"

#include <algorithm>
#include <vector>

#include "base/database_format.h"
#include "base/decimal.h"
#include "show/definitions.h"
#include "show/targets.h"

namespace telvane::show {

namespace {

constexpr size_t kIndentStep = 2;

// The length of the valid UTF-8 sequence at the start of `text`, or 0:
// no overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t utf8_length(std::string_view text) {
  auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  auto follows = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

void append_escape(unsigned char c, std::string& json) {
  static const char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      json += "\\\"";
      return;
    case '\\':
      json += "\\\\";
      return;
    case '\b':
      json += "\\b";
      return;
    case '\f':
      json += "\\f";
      return;
    case '\n':
      json += "\\n";
      return;
    case '\r':
      json += "\\r";
      return;
    case '\t':
      json += "\\t";
      return;
    default:
      json += "\\u00";
      json += kHex[c >> 4];
      json += kHex[c & 0xF];
  }
}

// A code by its name, or its decimal number when it is no code, as a string.
void append_code(const char* name, int code, std::string& json) {
  json += '"';
  if (name != nullptr)
    json += name;
  else
    append_decimal(json, code);
  json += '"';
}

// The enumeration index records of the database in order of name (file
// order within a name), so that each row finds its own at once.
std::vector<int> indexes_by_name(const Database& db) {
  std::vector<int> order(db.indexes.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&db](int a, int b) { return db.indexes[a].name < db.indexes[b].name; });
  return order;
}

// Writes nodes and what lies below them into one buffer, flushed to the
// writer as it grows.
struct JsonWriter {
  const ObjectTree& tree;
  Writer& out;
  std::vector<int> indexes;
  std::string json;
  std::string oid;  // the OID of the node last opened
  const Companion* companion = nullptr;

  void flush_if_full() {
    if (json.size() >= Writer::kBufferSize) flush();
  }
  void flush() {
    out.write(json.data(), json.size());
    json.clear();
  }
  void indent(size_t depth) { json.append(depth * kIndentStep, ' '); }
  void key(const char* name) {
    json += ", \"";
    json += name;
    json += "\": ";
  }

  void enumerations(std::string_view name) {
    const Database& db = *tree.db;
    auto first =
        std::lower_bound(indexes.begin(), indexes.end(), name,
                         [&db](int i, std::string_view n) { return db.indexes[i].name < n; });
    json += '[';
    for (auto i = first; i != indexes.end() && db.indexes[*i].name == name; ++i) {
      const IndexRecord& r = db.indexes[*i];
      if (i != first) json += ", ";
      json += '[';
      for (int v = r.first; v < r.first + r.count; ++v) {
        std::string_view value_name, number;
        split_value(db.values[v], value_name, number);
        if (v != r.first) json += ", ";
        json += "{\"name\": ";
        append_json_string(value_name, json);
        json += ", \"number\": ";
        append_json_number(number, json);
        json += '}';
      }
      json += ']';
    }
    json += ']';
  }

  // The node's fields up to the opening of its children; `oid` holds its OID.
  void open(Node node, size_t depth) {
    indent(depth);
    json += "{\"name\": ";
    append_json_string(tree.rows.name(node), json);
    key("oid");
    append_json_string(oid, json);
    if (node.row >= 0) {
      const ObjectRecord& o = tree.db->objects[node.row];
      key("module");
      append_json_string(tree.modules.name(o.uid), json);
      key("parent");
      append_json_string(o.parent, json);
      key("type");
      append_code(type_code_name(o.type), o.type, json);
      key("access");
      append_code(access_code_word(o.access), o.access, json);
      key("enums");
      enumerations(o.name);
      // What the companion holds of the row, under a key of its own: its
      // access as written, say, beside the database's access code.
      if (companion != nullptr) {
        Definition definition;
        if (definition_of_row(tree, node.row, companion, definition))
          append_definition_json(*companion, definition, json);
      }
    }
    key("children");
    json += '[';
  }

  // The OID of `row`, a child of the node whose OID is the first
  // `parent_length` bytes of `oid`.
  void child_oid(int row, size_t parent_length) {
    if (tree.rows.parent(row) < 0) {
      oid = oid_of(tree, row);  // below a heading, or a root row
      return;
    }
    oid.resize(parent_length);
    oid += '.';
    append_decimal(oid, tree.db->objects[row].number);
  }

  // `top` and everything below it, at `depth`.
  void subtree(Node top, size_t depth) {
    struct Level {
      Rows rows;
      size_t done;
      size_t depth;
      size_t oid_length;  // of the node whose children these are
    };
    std::vector<Level> stack;
    oid = oid_of(tree, top);
    open(top, depth);
    auto enter = [&](Node node, size_t at) {
      Rows below = tree.rows.children(node);
      if (below.empty())
        json += "]}";
      else
        stack.push_back(Level{below, 0, at + 1, oid.size()});
    };
    enter(top, depth);
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.done == level.rows.size()) {
        json += '\n';
        indent(level.depth - 1);
        json += "]}";
        stack.pop_back();
        continue;
      }
      int row = level.rows.first[level.done++];
      json += level.done == 1 ? "\n" : ",\n";
      size_t at = level.depth;
      child_oid(row, level.oid_length);
      open(Node{row, -1}, at);
      enter(Node{row, -1}, at);  // may move `level`
      flush_if_full();
    }
  }

  void document(const std::vector<Node>& tops) {
    json += '[';
    for (size_t i = 0; i < tops.size(); ++i) {
      json += i == 0 ? "\n" : ",\n";
      subtree(tops[i], 1);
    }
    json += tops.empty() ? "]\n" : "\n]\n";
    flush();
  }
};

void write_document(const ObjectTree& tree, const std::vector<Node>& tops,
                    const Companion* companion, Writer& out) {
  JsonWriter writer{tree, out, indexes_by_name(*tree.db), std::string(), std::string(), companion};
  writer.json.reserve(2 * Writer::kBufferSize);
  writer.document(tops);
}

}  // namespace

void append_json_number(std::string_view number, std::string& json) {
  bool negative = !number.empty() && number[0] == '-';
  if (negative) number.remove_prefix(1);
  size_t first = number.find_first_not_of('0');
  if (first == std::string_view::npos) {
    json += '0';
    return;
  }
  if (negative) json += '-';
  json.append(number.data() + first, number.size() - first);
}

void append_json_string(std::string_view text, std::string& json) {
  json += '"';
  for (size_t i = 0; i < text.size();) {
    // A run of bytes that stand for themselves is taken at once: most of
    // a name or a description.
    size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x20 &&
           static_cast<unsigned char>(text[run]) < 0x80 && text[run] != '"' && text[run] != '\\')
      ++run;
    json.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t length = utf8_length(text.substr(i));
      if (length > 0) {
        json.append(text.data() + i, length);
        i += length;
        continue;
      }
    }
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
      append_escape(c, json);
    else
      json += static_cast<char>(c);
    ++i;
  }
  json += '"';
}

void print_json_tree(const ObjectTree& tree, Writer& out) {
  std::vector<Node> tops;
  for (int h = 0; h < tree.rows.heading_count(); ++h)
    tops.push_back(Node{-1, h});
  write_document(tree, tops, whole_companion_of(tree), out);
}

bool print_json_subtree(const ObjectTree& tree, const std::string& target, Writer& out,
                        std::string& why) {
  Named named;
  if (!resolve_target(tree, target, named, why)) return false;
  std::vector<Node> tops;
  for (int row : named.rows)
    tops.push_back(Node{row, -1});
  if (named.heading >= 0) tops.push_back(Node{-1, named.heading});
  write_document(tree, tops, companion_of(tree), out);
  return true;
}

}  // namespace telvane::show
