// OIDs both ways: where a node's OID starts and the numbers of its chain,
// sort keys, and the walk from an OID down to the deepest known node.
#include "show/oids.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/database_format.h"
#include "base/decimal.h"
#include "show/object_tree.h"
#include "show/smi_names.h"

namespace telvane::show {

namespace {

// The bytes of a number in a sort key: the numbers of rows fit an int.
constexpr size_t kKeyBytes = 4;

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// Whether `text` is numbers joined by single dots.
bool dotted_numbers(std::string_view text) {
  for (std::string_view part : split_dots(text))
    if (!is_decimal(part)) return false;
  return true;
}

// The numbers of a heading whose OID is known: a name that the SMI fixes,
// or plain digits written as a number is written (no leading zero), which
// stand for themselves. False for any other name.
bool known_numbers(std::string_view name, std::vector<long long>& numbers) {
  if (fixed_numbers(name, numbers)) return true;
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return false;
  long long value = decimal_value(name);
  if (value < 0) return false;
  numbers.push_back(value);
  return true;
}

// A lookup in progress: the parts of the OID as written (the leading name,
// or numbers as text) and their values (-1 for a name).
struct Query {
  std::vector<std::string_view> parts;
  std::vector<long long> values;
};

void add_numbers(Query& q, std::string_view numbers) {
  if (numbers.empty()) return;
  for (std::string_view part : split_dots(numbers)) {
    q.parts.push_back(part);
    q.values.push_back(decimal_value(part));
  }
}

std::string joined(const Query& q, size_t from) {
  std::string text;
  for (size_t i = from; i < q.parts.size(); ++i) {
    if (i > from) text += '.';
    text.append(q.parts[i].data(), q.parts[i].size());
  }
  return text;
}

// The best node found so far, and how many parts of its query are left.
struct Found {
  Node node;
  size_t left = 0;
  std::string rest;
};

void consider(Found& best, Node node, const Query& q, size_t depth) {
  size_t left = q.parts.size() - depth;
  if (best.node.found() && left >= best.left) return;
  best.node = node;
  best.left = left;
  best.rest = joined(q, depth);
}

// The deepest row reached from `rows` by following `values` from index
// `best.depth`, kept in `best` when it goes deeper than what `best` holds.
// Among equally deep rows the first in tree order wins.
struct Match {
  Node node;
  size_t depth = 0;
};
void descend(const ObjectTree& tree, Rows rows, const std::vector<long long>& values, Match& best) {
  std::vector<Match> stack;
  auto push_matching = [&](Rows rows, size_t depth) {
    if (depth >= values.size()) return;
    for (const int* row = rows.end(); row != rows.begin();) {
      --row;
      if (tree.db->objects[*row].number == values[depth])
        stack.push_back(Match{Node{*row, -1}, depth + 1});
    }
  };
  push_matching(rows, best.depth);
  while (!stack.empty()) {
    Match step = stack.back();
    stack.pop_back();
    if (step.depth > best.depth) best = step;
    push_matching(tree.rows.children(step.node.row), step.depth);
  }
}

// All numbers: from every start whose OID begins the query.
void search_numbers(const ObjectTree& tree, const Query& q, Found& best) {
  for (const OidStarts::Start& start : tree.starts.starts()) {
    size_t n = start.numbers.size();
    if (n > q.values.size() ||
        !std::equal(start.numbers.begin(), start.numbers.end(), q.values.begin()))
      continue;
    Match match{start.node, n};
    descend(tree, tree.rows.arcs_below(start.node), q.values, match);
    consider(best, match.node, q, match.depth);
  }
}

// The query in numbers after `numbers`, the tail of `q` following its
// leading name. `texts` holds the text of the numbers.
Query numeric_query(const std::vector<long long>& numbers, const Query& q,
                    std::vector<std::string>& texts) {
  Query numeric;
  texts.clear();
  texts.reserve(numbers.size());
  for (long long n : numbers) {
    texts.push_back(std::to_string(n));
    numeric.parts.push_back(texts.back());
    numeric.values.push_back(n);
  }
  numeric.parts.insert(numeric.parts.end(), q.parts.begin() + 1, q.parts.end());
  numeric.values.insert(numeric.values.end(), q.values.begin() + 1, q.values.end());
  return numeric;
}

// A name first (q.parts[0]): from each node of that name, in numbers when
// its OID is, else below the node itself; a name that the SMI fixes but
// the database does not hold reads as its numbers.
void search_from_name(const ObjectTree& tree, const Query& q, Found& best) {
  Named named;
  NameLookup lookup = look_up_name(tree, q.parts[0], named);
  std::vector<Node> nodes;
  for (int row : named.rows)
    nodes.push_back(Node{row, -1});
  if (named.heading >= 0) nodes.push_back(Node{-1, named.heading});
  std::vector<std::vector<long long>> searched;
  std::vector<std::string> texts;
  for (Node node : nodes) {
    OidParts parts = oid_parts(tree, node);
    if (!parts.top.empty()) {
      Match match{node, 1};
      descend(tree, tree.rows.arcs_below(node), q.values, match);
      consider(best, match.node, q, match.depth);
    } else if (std::find(searched.begin(), searched.end(), parts.numbers) == searched.end()) {
      searched.push_back(parts.numbers);
      search_numbers(tree, numeric_query(parts.numbers, q, texts), best);
    }
  }
  std::vector<long long> numbers;
  if (lookup == NameLookup::kUnknownName && fixed_numbers(q.parts[0], numbers))
    search_numbers(tree, numeric_query(numbers, q, texts), best);
}

// Where the OID of `node` starts, before the numbers of its chain of
// parents: the numbers of the heading the chain stops at when they are
// known, else that heading's name (`top`). A root row stands for its
// heading `internet`. `rows` is how many rows of the chain follow, the
// node's own row included and a root row left out.
struct OidStart {
  const std::vector<long long>* numbers = nullptr;
  std::string_view top;
  size_t rows = 0;
};
OidStart oid_start(const ObjectTree& tree, Node node) {
  OidStart start;
  int top_row = -1;
  for (int r = node.row; r >= 0; r = tree.rows.parent(r), ++start.rows)
    top_row = r;
  int heading = node.heading;
  if (top_row >= 0) {
    const ObjectRecord& top = tree.db->objects[top_row];
    if (is_root(top)) {
      heading = tree.rows.heading_of(kInternet);
      --start.rows;
    } else {
      heading = tree.rows.heading_of(top.parent);
    }
  }
  if (heading >= 0) {
    start.numbers = tree.starts.heading_numbers(heading);
    if (start.numbers == nullptr) start.top = tree.rows.heading(heading);
  }
  return start;
}

}  // namespace

void OidStarts::build(const RowTree& rows) {
  starts_.clear();
  std::vector<long long> numbers;
  known_numbers(kInternet, numbers);
  for (int row : rows.root_rows())
    starts_.push_back(Start{numbers, Node{row, -1}});
  for (int h = 0; h < rows.heading_count(); ++h) {
    numbers.clear();
    if (known_numbers(rows.heading(h), numbers)) starts_.push_back(Start{numbers, Node{-1, h}});
  }
  std::stable_sort(starts_.begin(), starts_.end(), [](const Start& a, const Start& b) {
    return a.numbers.size() < b.numbers.size();
  });
  heading_start_.assign(static_cast<size_t>(rows.heading_count()), -1);
  for (size_t s = 0; s < starts_.size(); ++s)
    if (starts_[s].node.heading >= 0) heading_start_[starts_[s].node.heading] = static_cast<int>(s);
}

const std::vector<long long>* OidStarts::heading_numbers(int h) const {
  int start = heading_start_[h];
  return start >= 0 ? &starts_[start].numbers : nullptr;
}

OidParts oid_parts(const ObjectTree& tree, Node node) {
  OidParts parts;
  OidStart start = oid_start(tree, node);
  if (start.numbers != nullptr) parts.numbers = *start.numbers;
  parts.top = start.top;
  // The chain from the node up, written from the end back.
  size_t at = parts.numbers.size() + start.rows;
  parts.numbers.resize(at);
  int r = node.row;
  for (size_t i = 0; i < start.rows; ++i, r = tree.rows.parent(r))
    parts.numbers[--at] = tree.db->objects[r].number;
  return parts;
}

std::string oid_text(const OidParts& parts) {
  std::string text(parts.top);
  for (long long n : parts.numbers) {
    if (!text.empty()) text += '.';
    append_decimal(text, n);
  }
  return text;
}

std::string oid_of(const ObjectTree& tree, Node node) {
  return oid_text(oid_parts(tree, node));
}

void append_oid_key(const ObjectTree& tree, Node node, std::string& keys, size_t& numbers_at) {
  OidStart start = oid_start(tree, node);
  const std::vector<long long>* first = start.numbers;
  // A leading 0 or 1 puts the OIDs all in numbers first; a name ends in a
  // NUL so that it sorts before a longer one.
  keys += first != nullptr ? '\0' : '\1';
  if (first == nullptr) {
    keys.append(start.top.data(), start.top.size());
    keys += '\0';
  }
  numbers_at = keys.size();
  size_t count = (first != nullptr ? first->size() : 0) + start.rows;
  keys.resize(numbers_at + kKeyBytes * count);
  char* data = &keys[0];
  // The low bytes of the number, the highest first, stored as one word.
  auto put = [data](size_t at, long long n) {
    std::uint32_t u = static_cast<std::uint32_t>(n);
    unsigned char bytes[kKeyBytes] = {
        static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
        static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    std::memcpy(data + at, bytes, kKeyBytes);
  };
  size_t at = numbers_at;
  if (first != nullptr) {
    for (long long n : *first) {
      put(at, n);
      at += kKeyBytes;
    }
  }
  // The chain from the node up, written from the end of the key back.
  at = keys.size();
  int r = node.row;
  for (size_t i = 0; i < start.rows; ++i, r = tree.rows.parent(r)) {
    at -= kKeyBytes;
    put(at, tree.db->objects[r].number);
  }
}

void append_oid_of_key(std::string_view key, size_t numbers_at, std::string& text) {
  bool first = key[0] == '\0';
  if (!first) text.append(key.substr(1, numbers_at - 2));
  size_t count = (key.size() - numbers_at) / kKeyBytes;
  size_t at = text.size();
  text.resize(at + count * (kDecimalChars<std::uint32_t> + 1));
  for (size_t i = numbers_at; i + kKeyBytes <= key.size(); i += kKeyBytes) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(key.data() + i);
    std::uint32_t n = static_cast<std::uint32_t>(b[0]) << 24 |
                      static_cast<std::uint32_t>(b[1]) << 16 |
                      static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    if (!first) text[at++] = '.';
    first = false;
    at = static_cast<size_t>(write_decimal(&text[at], n) - &text[0]);
  }
  text.resize(at);
}

void visit_in_tree_order(const ObjectTree& tree, const std::function<void(Node)>& visit) {
  std::vector<int> stack;
  auto push = [&stack](Rows rows) {
    for (const int* row = rows.end(); row != rows.begin();)
      stack.push_back(*--row);
  };
  // The root rows are starts of their own: below a heading only its arcs.
  auto visit_below = [&](Node start) {
    visit(start);
    push(tree.rows.arcs_below(start));
    while (!stack.empty()) {
      int row = stack.back();
      stack.pop_back();
      visit(Node{row, -1});
      push(tree.rows.children(row));
    }
  };
  std::vector<const OidStarts::Start*> starts;
  for (const OidStarts::Start& start : tree.starts.starts())
    starts.push_back(&start);
  std::stable_sort(
      starts.begin(), starts.end(),
      [](const OidStarts::Start* a, const OidStarts::Start* b) { return a->numbers < b->numbers; });
  for (const OidStarts::Start* start : starts)
    visit_below(start->node);
  for (int h = 0; h < tree.rows.heading_count(); ++h)
    if (tree.starts.heading_numbers(h) == nullptr) visit_below(Node{-1, h});
}

bool holds_instances(const ObjectTree& tree, Node node) {
  if (node.row < 0 || !tree.rows.children(node).empty() ||
      tree.db->objects[node.row].type == SEQUENCE)
    return false;
  // The rows of the root module are the fixed top of the tree (the root
  // lines and the standard nodes), never an object: enterprises holds no
  // instance even where nothing hangs below it.
  if (tree.db->objects[node.row].uid == kRootModuleUid) return false;
  // A row at the OID of a start shares what lies below that start: a row
  // named internet (from a compiled SNMPv2-SMI) has the objects of the
  // root `/`, which stands for it.
  OidParts parts = oid_parts(tree, node);
  if (!parts.top.empty()) return true;
  for (const OidStarts::Start& start : tree.starts.starts())
    if (start.numbers == parts.numbers && !tree.rows.arcs_below(start.node).empty()) return false;
  return true;
}

bool split_leading_name(const ObjectTree& tree, std::string_view text, std::string_view& name,
                        std::string_view& numbers) {
  Named named;
  std::vector<long long> fixed;
  auto names_something = [&](std::string_view part) {
    return look_up_name(tree, part, named) == NameLookup::kFound || fixed_numbers(part, fixed);
  };
  if (names_something(text)) {
    name = text;
    numbers = std::string_view();
    return true;
  }
  // From the last dot back, as long as only numbers follow.
  for (size_t dot = text.rfind('.'); dot != std::string_view::npos && dot > 0;
       dot = text.rfind('.', dot - 1)) {
    std::string_view tail = text.substr(dot + 1);
    if (!dotted_numbers(tail)) return false;
    if (names_something(text.substr(0, dot))) {
      name = text.substr(0, dot);
      numbers = tail;
      return true;
    }
  }
  return false;
}

void follow_numbers(const ObjectTree& tree, Node node, std::string_view numbers, Node& reached,
                    std::string& rest) {
  Query q;
  add_numbers(q, numbers);
  Match match{node, 0};
  descend(tree, tree.rows.arcs_below(node), q.values, match);
  reached = match.node;
  rest = joined(q, match.depth);
}

OidLookup find_oid(const ObjectTree& tree, const std::string& oid, Node& node, std::string& rest) {
  std::string_view text = oid;
  if (text.size() > 1 && text[0] == '.') text.remove_prefix(1);
  Found best;
  if (dotted_numbers(text)) {
    Query q;
    add_numbers(q, text);
    search_numbers(tree, q, best);
  }
  // A name first; also digits that are no OID known in numbers but a name,
  // such as a heading "007".
  std::string_view name, numbers;
  if (!best.node.found() && split_leading_name(tree, text, name, numbers)) {
    Query q;
    q.parts.push_back(name);
    q.values.push_back(-1);
    add_numbers(q, numbers);
    search_from_name(tree, q, best);
  }
  if (!best.node.found()) {
    // Not found: a name and numbers, or nothing that an OID can be.
    std::vector<std::string_view> parts = split_dots(text);
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].empty() || (i > 0 && !is_decimal(parts[i]))) return OidLookup::kMalformed;
    return OidLookup::kUnknown;
  }
  node = best.node;
  rest = best.rest;
  return OidLookup::kFound;
}

}  // namespace telvane::show
