// Object values of more than two components. SMI writes a place as the arcs
// from a known node down to the object: { mib-2 snmpDot3MauMgt(26) 4 },
// { adslAtucTraps 0 1 }, { iso 3 6 1 4 1 555 }. The walk from the first
// name passes the fixed top of the tree (iso, org, dod, the root lines,
// mib-2 and transmission) without writing anything, then writes a branch
// line for every arc left before the last, which places the object.
#include "objects/long_value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/char_class.h"
#include "base/decimal.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/root_row.h"
#include "base/run_context.h"
#include "base/smi_arcs.h"
#include "normalise/token_reader.h"
#include "objects/object_decl.h"
#include "objects/object_lines.h"
#include "objects/object_pass.h"
#include "objects/root_lines.h"
#include "tables/module_table.h"

namespace telvane::objects {

namespace {

struct Component {
  std::string_view name;  // empty for a bare number
  int number;             // -1 when it does not fit an int
};

// A name of a node: no bracket or comma, and no number.
bool is_name(std::string_view word) {
  if (word.empty()) return false;
  unsigned char first = static_cast<unsigned char>(word[0]);
  if (first == '(' || first == ')' || first == ',' || first == '{' || first == '}') return false;
  if (is_digit(first)) return false;
  return !((first == '-' || first == '+') && word.size() > 1 &&
           is_digit(static_cast<unsigned char>(word[1])));
}

// words[at], words[at + 1], words[at + 2] are "(", a decimal number and ")".
bool has_number_in_parentheses(const std::vector<std::string>& words, size_t at) {
  return at + 2 < words.size() && words[at] == "(" && is_decimal(words[at + 1]) &&
         words[at + 2] == ")";
}

// Parses P [ ( n ) ] c1 ... ck (the words between the braces). False when
// they have another form or fewer than two components.
bool parse_components(const std::vector<std::string>& words, std::vector<Component>& components) {
  if (!is_name(words[0])) return false;
  size_t at = has_number_in_parentheses(words, 1) ? 4 : 1;
  while (at < words.size()) {
    const std::string& word = words[at];
    if (is_decimal(word)) {
      components.push_back(Component{std::string_view(), static_cast<int>(decimal_value(word))});
      at += 1;
    } else if (is_name(word) && has_number_in_parentheses(words, at + 1)) {
      components.push_back(Component{word, static_cast<int>(decimal_value(words[at + 2]))});
      at += 4;
    } else {
      return false;
    }
  }
  return components.size() >= 2;
}

// Where the walk stands: a node and the module uid that the lines below it
// take as their parent's.
struct Place {
  std::string name;  // as the lines below it name their parent: "/" for the root
  int uid;
  bool is_root() const { return name == kRootName; }
  // What an arc without a name below it is named after.
  std::string_view arc_base() const { return is_root() ? kInternet : std::string_view(name); }
};

// A node with a name of its own; internet is the root.
Place named_place(const RunContext& run, std::string_view name) {
  bool root = name == kInternet;
  std::string lookup(root ? kInternet : name);
  return Place{root ? std::string(kRootName) : lookup,
               tables::parent_module_uid(run, lookup.c_str())};
}

// iso, org and dod: the arcs on the way from the top of the tree down to
// internet, which is the root.
bool is_above_root(const Place& place) {
  return is_above_internet(place.name);
}

// Writes the line of the arc `c` below `place` and moves there. A named arc
// belongs to the current module; an arc without a name is named after its
// place ("adslAtucTraps.0") and belongs to the module of its parent, so
// that every module that passes it writes the same line.
void write_arc(ObjectPass& pass, Place& place, const Component& c) {
  RunContext& run = pass.run;
  if (!c.name.empty()) {
    write_arc_line(pass, c.name, place.name, c.number, run.modules.current_module, place.uid);
    place = named_place(run, c.name);
    return;
  }
  std::string name(place.arc_base());
  name += '.';
  name += std::to_string(c.number);
  write_arc_line(pass, name, place.name, c.number, place.uid, place.uid);
  place.name = std::move(name);
}

// Places the declaration in hand at the arc numbered `number` below `place`,
// as a value { place number } would.
void place_object(ObjectPass& pass, const Place& place, int number) {
  RunContext& run = pass.run;
  ObjectDecl& decl = pass.decl;
  if (place.name == kInternet) {
    reset_object_decl(decl);
    return;
  }
  decl.number = number;
  decl.parent = place.name;
  if (decl.type == UNKNOWN)
    decl.type =
        classify_object_type(run, decl.name, run.history[1], place_of(run.sources, pass.in));
  write_object_line(pass, decl.name, decl.type, decl.access, decl.parent, decl.number,
                    run.modules.current_module, place.uid);
  report_object_line_notes(pass);
  reset_object_decl(decl);
}

// The walk from P through the components: the moves through the fixed top
// write nothing; every other arc before the last writes its line.
void place_components(ObjectPass& pass, std::string_view first,
                      const std::vector<Component>& components) {
  RunContext& run = pass.run;
  Place place = named_place(run, first);
  size_t last = components.size() - 1;
  size_t at = 0;
  for (; at < last && is_above_root(place); ++at) {
    const SmiArc* arc = smi_arc_below(place.name, components[at].number);
    if (arc == nullptr) break;
    place = named_place(run, arc->name);
  }
  for (; at < last; ++at) {
    const RootLine* line =
        fixed_line_below(place.name, components[at].number, run.options.v2_branches);
    if (line == nullptr) break;
    place = named_place(run, line->name);
  }
  bool wrote_arcs = at < last;
  for (; at < last; ++at)
    write_arc(pass, place, components[at]);
  const Component& object = components[last];
  // A child of internet is given by the root lines, and internet is the
  // root itself: nothing to write.
  if (!wrote_arcs && (place.is_root() || (place.name == kInternetArc->parent &&
                                          object.number == kInternetArc->number))) {
    reset_object_decl(pass.decl);
    return;
  }
  place_object(pass, place, object.number);
}

}  // namespace

bool has_long_value_form(const std::vector<std::string>& words) {
  std::vector<Component> components;
  return !words.empty() && parse_components(words, components);
}

bool place_long_value(ObjectPass& pass, normalise::Token& first, normalise::Token& second,
                      normalise::Token& third) {
  Reader& in = pass.in;
  Reader::Mark behind_third = in.mark();
  std::vector<std::string> words{std::string(first.text()), std::string(second.text())};
  bool closed = third.starts_with('}');
  if (!closed) words.emplace_back(third.text());
  normalise::Token token;
  while (!closed && words.size() < kMostValueTokens) {
    if (normalise::read_token(in, token) != 0) break;
    closed = token.starts_with('}');
    if (!closed) words.emplace_back(token.text());
  }
  std::vector<Component> components;
  if (!closed || !parse_components(words, components)) {
    in.seek(behind_third);
    return false;
  }
  for (const Component& c : components) {
    if (c.number < 0) {
      pass.decl.number = -1;
      report_at_line(pass.run, DiagnosticKind::WARNING, in,
                     "!? - NOTE: Bad object number for instance (Near line: %ld)\n");
      return true;
    }
  }
  place_components(pass, words[0], components);
  return true;
}

}  // namespace telvane::objects
