// The lookups both ways, with the instances that the companion reads and
// writes by the index of a row.
#include "show/lookups.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/database_format.h"
#include "base/root_row.h"
#include "show/answer_text.h"
#include "show/definitions.h"
#include "show/instances.h"
#include "show/targets.h"

namespace telvane::show {

namespace {

// Why `text`, a name followed by numbers, names no instance: the numbers
// go on below `reached`, which holds objects or is a table.
std::string no_instance(const ObjectTree& tree, std::string_view text, Node reached,
                        std::string_view rest) {
  std::string why = "no object named " + quoted(text) + ": ";
  std::string_view name = tree.rows.name(reached);
  if (reached.row >= 0 && tree.db->objects[reached.row].type == SEQUENCE)
    return why + quoted(name) + " is a table; its instances follow its columns";
  if (reached.row >= 0 && tree.db->objects[reached.row].uid == kRootModuleUid &&
      tree.rows.children(reached).empty())
    return why + quoted(name) + " is a node of the fixed top of the tree, which holds no instances";
  std::string_view number = rest.substr(0, rest.find('.'));
  return why + quoted(name) + " has objects below it, none numbered " + std::string(number);
}

// Whether the OID reaches far enough: all of it is known, or what is left
// is an instance of the node reached.
bool reaches(const ObjectTree& tree, Node node, const std::string& rest) {
  return rest.empty() || holds_instances(tree, node);
}

// The line of `name`: "GIVEN NAME", and ".INSTANCE" when there is one.
void write_name_line(Writer& out, std::string_view given, std::string_view name,
                     std::string_view instance) {
  write_view(out, given);
  out.put(' ');
  write_view(out, name);
  // An instance as write_instance writes it holds printable characters
  // alone, and its backslashes stand before quotes it holds: it is written
  // as it is, so that it reads back.
  if (!instance.empty()) {
    out.put('.');
    out.write(instance.data(), instance.size());
  }
  out.put('\n');
}

// Why an instance is not of the form of its object, for a note or a
// refusal.
std::string instance_problem(const InstanceForm& form, const std::string& why) {
  if (form.of == InstanceForm::Of::kIndex) return "not of the index of " + form.row + ": " + why;
  if (form.of == InstanceForm::Of::kUnreadable)
    return "the index of " + form.row + " cannot be read: " + why;
  return why;
}

// The instance `rest` of `node` as its form writes it, into `text`; when
// the numbers do not fit, `text` keeps them and `note` says why.
void instance_text(const ObjectTree& tree, Node node, const std::string& rest,
                   std::string_view given, std::string& text, std::string& note) {
  text = rest;
  const Companion* companion = companion_of(tree);
  if (companion == nullptr || rest.empty()) return;
  InstanceForm form = instance_form(tree, *companion, node);
  std::string written, why;
  if (write_instance(form, rest, written, why))
    text = written;
  else
    note = "note: " + std::string(given) + ": " + instance_problem(form, why);
}

// The places where `text` may be cut into a name or an OID and an
// instance written by its values (a quoted string, hexadecimal or a
// label): the dots outside quotes after which such an instance follows,
// the last first, so that the longest name wins.
std::vector<size_t> instance_cuts(std::string_view text) {
  std::vector<size_t> dots;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      if (dots.empty()) return {};  // no name holds a quote
      quote = c;
    } else if (c == '.') {
      dots.push_back(i);
    }
  }
  std::vector<size_t> cuts;
  std::vector<std::string_view> elements;
  for (size_t k = dots.size(); k-- > 0;) {
    if (!split_instance(text.substr(dots[k] + 1), elements)) continue;
    if (std::any_of(elements.begin(), elements.end(), is_symbolic_element)) cuts.push_back(dots[k]);
  }
  return cuts;
}

// The first element of an instance text, for a message.
std::string first_element(std::string_view instance) {
  std::vector<std::string_view> elements;
  if (!split_instance(instance, elements)) return std::string(instance);
  return std::string(elements[0]);
}

// oid of a name, or a name and numbers, followed by an instance written by
// its values: the "NAME OID" lines of print_oids. False when no cut of
// `text` leads with a name; else `any` tells whether a line was written,
// and `why` why not.
bool symbolic_oids(const ObjectTree& tree, const Companion& companion, const std::string& text,
                   Writer& out, bool& any, std::string& why) {
  for (size_t cut : instance_cuts(text)) {
    std::string_view head = std::string_view(text).substr(0, cut), leading = head, numbers;
    std::string_view tail = std::string_view(text).substr(cut + 1);
    Named named;
    if (look_up_name(tree, head, named) != NameLookup::kFound &&
        (!split_leading_name(tree, head, leading, numbers) ||
         look_up_name(tree, leading, named) != NameLookup::kFound))
      continue;
    bool several = named.rows.size() > 1;
    any = false;
    why = "no object named " + quoted(text);
    for (int row : named.rows) {
      Node reached;
      std::string rest;
      follow_numbers(tree, Node{row, -1}, numbers, reached, rest);
      std::string instance = rest.empty() ? std::string(tail) : rest + "." + std::string(tail);
      if (!holds_instances(tree, reached)) {
        if (!any) why = no_instance(tree, text, reached, first_element(instance));
        continue;
      }
      InstanceForm form = instance_form(tree, companion, reached);
      std::string encoded, problem;
      if (!read_instance(form, instance, encoded, problem)) {
        if (!any) why = "no object named " + quoted(text) + ": " + instance_problem(form, problem);
        continue;
      }
      write_oid_line(tree, text, Node{row, -1}, oid_of(tree, reached) + "." + encoded, several,
                     out);
      any = true;
    }
    if (any) why.clear();
    return true;
  }
  return false;
}

// name of an OID or a name, followed by an instance written by its
// values: the line of print_name, the instance written as its form writes
// it. kNoCut when no cut of `text` leads to an object.
enum class Symbolic { kNoCut, kFound, kRefused };
Symbolic symbolic_name(const ObjectTree& tree, const Companion& companion, const std::string& text,
                       Writer& out, std::string& why) {
  for (size_t cut : instance_cuts(text)) {
    Node node;
    std::string rest;
    if (find_oid(tree, text.substr(0, cut), node, rest) != OidLookup::kFound) continue;
    std::string instance = text.substr(cut + 1);
    if (!rest.empty()) instance = rest + "." + instance;
    if (!holds_instances(tree, node)) {
      why = "no object on " + text + " (nearest: " + std::string(tree.rows.name(node)) + "." +
            instance + ")";
      return Symbolic::kRefused;
    }
    InstanceForm form = instance_form(tree, companion, node);
    std::string numbers, written, problem;
    if (!read_instance(form, instance, numbers, problem) ||
        !write_instance(form, numbers, written, problem)) {
      why = "no object on " + text + ": " + instance_problem(form, problem);
      return Symbolic::kRefused;
    }
    write_name_line(out, text, tree.rows.name(node), written);
    why.clear();
    return Symbolic::kFound;
  }
  return Symbolic::kNoCut;
}

}  // namespace

bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why) {
  Named named;
  NameLookup lookup = look_up_name(tree, name, named);
  std::string_view leading = name, instance;
  if (lookup != NameLookup::kFound && (!split_leading_name(tree, name, leading, instance) ||
                                       look_up_name(tree, leading, named) != NameLookup::kFound)) {
    // An instance written by its values ("public", ipv4) needs the
    // companion to be read back into numbers.
    const Companion* companion = companion_of(tree);
    bool any = false;
    if (companion != nullptr && lookup != NameLookup::kUnknownModule &&
        symbolic_oids(tree, *companion, name, out, any, why))
      return any;
    why = name_not_found(lookup, name);
    return false;
  }
  std::vector<Node> nodes;
  for (int row : named.rows)
    nodes.push_back(Node{row, -1});
  if (named.rows.empty()) nodes.push_back(Node{-1, named.heading});
  bool several = named.rows.size() > 1, any = false;
  std::string refused, note;
  for (Node node : nodes) {
    std::string oid = oid_of(tree, node);
    if (!instance.empty()) {
      Node reached;
      std::string rest;
      follow_numbers(tree, node, instance, reached, rest);
      if (!rest.empty() && !holds_instances(tree, reached)) {
        if (refused.empty()) refused = no_instance(tree, name, reached, rest);
        continue;
      }
      oid += '.';
      oid.append(instance.data(), instance.size());
      // The numbers are taken as they are; the companion tells when they
      // are no instance of the object's index.
      std::string text;
      if (note.empty()) instance_text(tree, reached, rest, name, text, note);
    }
    write_oid_line(tree, name, node, oid, several && node.row >= 0, out);
    any = true;
  }
  why = any ? note : refused;
  return any;
}

bool print_name(const ObjectTree& tree, const std::string& oid, Writer& out, std::string& why) {
  Node node;
  std::string rest;
  OidLookup found = find_oid(tree, oid, node, rest);
  std::string known;
  if (found == OidLookup::kFound) {
    known = std::string(tree.rows.name(node));
    if (!rest.empty()) known += "." + rest;
  }
  if (found != OidLookup::kFound) {
    const Companion* companion = companion_of(tree);
    Symbolic symbolic =
        companion != nullptr ? symbolic_name(tree, *companion, oid, out, why) : Symbolic::kNoCut;
    if (symbolic != Symbolic::kNoCut) return symbolic == Symbolic::kFound;
  }
  if (found != OidLookup::kFound || !reaches(tree, node, rest)) {
    why = oid_not_found(found, oid, known);
    return false;
  }
  // The instance as the companion writes it by the object's index; the
  // numbers, with a note, when they do not fit it.
  std::string instance, note;
  instance_text(tree, node, rest, oid, instance, note);
  write_name_line(out, oid, tree.rows.name(node), instance);
  why = note;
  return true;
}

}  // namespace telvane::show
