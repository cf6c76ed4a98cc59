// Targets given by name or by OID, and why one stands for nothing.
#include "show/targets.h"

#include "base/char_class.h"
#include "show/answer_text.h"

namespace telvane::show {

namespace {

// Whether a target that names nothing was meant as an OID: it holds a dot
// or starts with a digit. The reason then speaks of an OID.
bool looks_like_oid(std::string_view text) {
  return text.find('.') != std::string_view::npos ||
         (!text.empty() && is_digit(static_cast<unsigned char>(text[0])));
}

}  // namespace

std::string name_not_found(NameLookup lookup, std::string_view text) {
  if (lookup == NameLookup::kUnknownModule) return "no module named " + quoted(module_part(text));
  return "no object named " + quoted(text);
}

std::string oid_not_found(OidLookup lookup, const std::string& oid, const std::string& nearest) {
  if (lookup == OidLookup::kMalformed) return "not an OID: " + quoted(oid);
  std::string_view bare = oid;
  if (bare.size() > 1 && bare[0] == '.') bare.remove_prefix(1);
  if (nearest.empty() || nearest == bare) return "no object on " + oid;
  return "no object on " + oid + " (nearest: " + nearest + ")";
}

bool resolve_target(const ObjectTree& tree, const std::string& text, Named& named,
                    std::string& why) {
  NameLookup lookup = look_up_name(tree, text, named);
  if (lookup == NameLookup::kFound) return true;
  if (lookup == NameLookup::kUnknownModule) {
    why = name_not_found(lookup, text);
    return false;
  }
  Node node;
  std::string rest;
  OidLookup found = find_oid(tree, text, node, rest);
  if (found == OidLookup::kFound && rest.empty()) {
    if (node.row >= 0) named.rows.push_back(node.row);
    named.heading = node.heading;
    return true;
  }
  if (!looks_like_oid(text)) {
    why = name_not_found(lookup, text);
    return false;
  }
  std::string nearest;
  if (found == OidLookup::kFound) nearest = std::string(tree.rows.name(node)) + "." + rest;
  why = oid_not_found(found, text, nearest);
  return false;
}

}  // namespace telvane::show
