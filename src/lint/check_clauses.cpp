// The rules of the two versions of the SMI: an SMIv2 module's
// MODULE-IDENTITY, the clauses that each macro must have, the values that
// an access or a status may take, and the constructs of one version used
// in a module of the other.
#include <string>

#include "lint/checks.h"
#include "lint/nearest.h"
#include "smi/keywords.h"

namespace telvane::lint {

namespace {

// These lists both test a value and supply, in this order, the choices named in a hint, so a word
// added or removed changes the verdict and the advice together.
constexpr std::string_view kSmiv2Access[] = {"not-accessible", "accessible-for-notify", "read-only",
                                             "read-write", "read-create"};
// Three of these four words are also SMIv2 accesses. Only write-only belongs to SMIv1 alone, while
// accessible-for-notify and read-create belong to SMIv2 alone.
constexpr std::string_view kSmiv1Access[] = {"read-only", "read-write", "write-only",
                                             "not-accessible"};
// The two versions share deprecated and obsolete, so only current, or mandatory and optional, can
// show that a status was written for the other version.
constexpr std::string_view kSmiv2Status[] = {"current", "deprecated", "obsolete"};
constexpr std::string_view kSmiv1Status[] = {"mandatory", "optional", "deprecated", "obsolete"};

// The size is deduced from the table passed, so the tables may differ in length. The comparison is
// exact and respects case: "Read-Only" is in neither access table.
template <size_t N>
bool one_of(std::string_view word, const std::string_view (&words)[N]) {
  for (std::string_view w : words)
    if (w == word) return true;
  return false;
}

// Makes the hint for a value that neither version knows. A near spelling is suggested by itself;
// otherwise the whole table is written out, as in "write one of current, deprecated, obsolete".
template <size_t N>
std::string nearest_of(std::string_view word, const std::string_view (&words)[N]) {
  NearestName nearest(word);
  for (std::string_view w : words)
    nearest.offer(w);
  if (nearest.found()) return nearest.hint();
  std::string all;
  for (std::string_view w : words)
    all += (all.empty() ? "" : ", ") + std::string(w);
  return "write one of " + all;
}

// These four kinds share one set of required clauses, and check_access judges no other kind, so a
// kind left out here would escape both checks.
bool is_object_type(smi::Kind kind) {
  return kind == smi::Kind::kScalar || kind == smi::Kind::kTable || kind == smi::Kind::kRow ||
         kind == smi::Kind::kColumn;
}

// Whether a clause keyword `clause` stands among the tokens of `d` before
// its value (and before the first MODULE of a compliance, whose own clauses
// come first).
bool has_clause(const smi::Model& m, const smi::Definition& d, smi::Sym clause) {
  for (int t = d.first_token; t <= d.last_token; ++t) {
    auto sym = static_cast<smi::Sym>(m.tokens[static_cast<size_t>(t)].sym);
    // The wanted keyword is tested before the stops below, and last_token is included in the walk.
    if (sym == clause) return true;
    // Stopping here keeps a clause of an inner part from counting as one of the definition's own.
    // It also keeps a word after the assignment from being taken for a clause.
    if (sym == smi::Sym::kModule || sym == smi::Sym::kSupports ||
        (m.tokens[static_cast<size_t>(t)].flags & smi::kAssignment) != 0)
      return false;
  }
  return false;
}

// "OBJECT-TYPE 'ifIndex'": the macro that a definition is written with,
// and its name.
std::string what(const smi::Definition& d) {
  // A definition written without a macro reads as "definition 'name'".
  return (d.macro.present() ? std::string(d.macro.text()) : std::string("definition")) + " " +
         quoted(d.name.text());
}

void missing(Checker& c, const smi::Definition& d, const char* clause) {
  // An absent clause has no token to point at, so the finding is placed on the definition's name.
  c.add(Code::kMissingClause, d.name.token, what(d) + " has no " + clause + " clause",
        std::string("add its ") + clause);
}

// Takes a definition by its kind and reports each absent clause separately, so one definition can
// give several findings. The version matters only for objects: it picks the name of the access
// clause and decides whether DESCRIPTION is required.
void check_required_clauses(Checker& c, const smi::Definition& d, bool v2) {
  const smi::Model& m = c.model();
  const smi::MoreClauses& more = d.clauses();
  // Objects are finished here and must not reach the shared STATUS and DESCRIPTION tests at the
  // end, which would report them a second time and demand a DESCRIPTION in SMIv1 too.
  if (is_object_type(d.kind)) {
    if (!d.syntax.present()) missing(c, d, "SYNTAX");
    if (!d.access.present()) missing(c, d, v2 ? "MAX-ACCESS" : "ACCESS");
    if (!d.status.present()) missing(c, d, "STATUS");
    if (v2 && !d.description.present()) missing(c, d, "DESCRIPTION");
    return;
  }
  // Kinds with a list of their own return from their case. Those that break go on to the shared
  // STATUS and DESCRIPTION tests, and a kind not named here needs no clause.
  switch (d.kind) {
    case smi::Kind::kModuleIdentity:
      if (!more.last_updated.present()) missing(c, d, "LAST-UPDATED");
      if (!more.organization.present()) missing(c, d, "ORGANIZATION");
      if (!more.contact.present()) missing(c, d, "CONTACT-INFO");
      if (!d.description.present()) missing(c, d, "DESCRIPTION");
      return;
    case smi::Kind::kTextualConvention:
      if (!d.status.present()) missing(c, d, "STATUS");
      if (!d.description.present()) missing(c, d, "DESCRIPTION");
      if (!d.syntax.present()) missing(c, d, "SYNTAX");
      return;
    case smi::Kind::kTrap:
      if (!has_clause(m, d, smi::Sym::kEnterprise)) missing(c, d, "ENTERPRISE");
      return;
    // Both sorts of group need their member list as well as the shared clauses, hence a break
    // where the cases above return.
    case smi::Kind::kGroup:
      if (!has_clause(m, d, smi::Sym::kObjects)) missing(c, d, "OBJECTS");
      break;
    case smi::Kind::kNotificationGroup:
      if (!has_clause(m, d, smi::Sym::kNotifications)) missing(c, d, "NOTIFICATIONS");
      break;
    case smi::Kind::kNotification:
    case smi::Kind::kObjectIdentity:
    case smi::Kind::kCompliance:
    case smi::Kind::kCapabilities:
      break;
    default:
      return;
  }
  if (!d.status.present()) missing(c, d, "STATUS");
  if (!d.description.present()) missing(c, d, "DESCRIPTION");
}

void check_access(Checker& c, const smi::Definition& d, bool v2) {
  if (!d.access.present() || !is_object_type(d.kind)) return;
  const smi::Model& m = c.model();
  // The access value directly follows its keyword, so the token before it tells ACCESS from
  // MAX-ACCESS.
  int keyword = d.access.token - 1;
  auto sym = static_cast<smi::Sym>(m.tokens[static_cast<size_t>(keyword)].sym);
  std::string_view value = d.access.text();
  // A keyword of the wrong version ends the check, so that one mistake gives one finding: "ACCESS
  // write-only" in an SMIv2 module is reported for ACCESS and not again for write-only.
  if (v2 && sym == smi::Sym::kAccess) {
    c.add(Code::kSmiv1InSmiv2, keyword, "ACCESS is SMIv1: an SMIv2 module writes MAX-ACCESS",
          "write MAX-ACCESS");
    return;
  }
  if (!v2 && sym == smi::Sym::kMaxAccess) {
    c.add(Code::kSmiv2InSmiv1, keyword, "MAX-ACCESS is SMIv2: an SMIv1 module writes ACCESS",
          "write ACCESS, or import from SNMPv2-SMI");
    return;
  }
  // write-only is the one SMIv1 access absent from the SMIv2 table, so a single comparison
  // separates a value of the other version from an unknown one.
  if (v2 && !one_of(value, kSmiv2Access)) {
    if (value == "write-only")
      c.add(Code::kSmiv1InSmiv2, d.access.token, "access 'write-only' is SMIv1 only",
            "write read-write");
    else
      c.add(Code::kBadAccess, d.access.token, "unknown access " + quoted(value),
            nearest_of(value, kSmiv2Access));
  } else if (!v2 && !one_of(value, kSmiv1Access)) {
    // In an SMIv1 module read-create fails the first table but is in the SMIv2 one, so it is
    // reported as a mix of versions; "read-onyl" is in neither and gets a spelling hint.
    if (one_of(value, kSmiv2Access))
      c.add(Code::kSmiv2InSmiv1, d.access.token, "access " + quoted(value) + " is SMIv2 only",
            "write one of read-only, read-write, write-only, not-accessible");
    else
      c.add(Code::kBadAccess, d.access.token, "unknown access " + quoted(value),
            nearest_of(value, kSmiv1Access));
  }
}

void check_status(Checker& c, const smi::Definition& d, bool v2) {
  // The status value of a capabilities statement is not judged here, though check_required_clauses
  // still asks for the clause.
  if (!d.status.present() || d.kind == smi::Kind::kCapabilities) return;
  std::string_view value = d.status.text();
  // mandatory and optional are the values that reach the version message here; deprecated and
  // obsolete have already passed as SMIv2 values.
  if (v2 && !one_of(value, kSmiv2Status)) {
    if (one_of(value, kSmiv1Status))
      c.add(Code::kSmiv1InSmiv2, d.status.token,
            "status " + quoted(value) + " is SMIv1: SMIv2 writes current, deprecated or obsolete",
            "write current");
    else
      c.add(Code::kBadStatus, d.status.token, "unknown status " + quoted(value),
            nearest_of(value, kSmiv2Status));
  } else if (!v2 && !one_of(value, kSmiv1Status)) {
    // Only current can match here, since the other SMIv2 values are valid in SMIv1 too.
    if (one_of(value, kSmiv2Status))
      c.add(Code::kSmiv2InSmiv1, d.status.token,
            "status " + quoted(value) +
                " is SMIv2: SMIv1 writes mandatory, optional, deprecated "
                "or obsolete",
            "write mandatory, or import from SNMPv2-SMI");
    else
      c.add(Code::kBadStatus, d.status.token, "unknown status " + quoted(value),
            nearest_of(value, kSmiv1Status));
  }
}

// TRAP-TYPE in SMIv2, the SMIv2 macros in SMIv1, and the base types of one
// version in the other.
void check_version(Checker& c, const smi::Definition& d, bool v2) {
  std::string_view macro = d.macro.present() ? d.macro.text() : std::string_view();
  if (v2 && d.kind == smi::Kind::kTrap)
    c.add(Code::kSmiv1InSmiv2, d.macro.token, "TRAP-TYPE is SMIv1: SMIv2 writes NOTIFICATION-TYPE",
          "write a NOTIFICATION-TYPE");
  // MODULE-IDENTITY and TEXTUAL-CONVENTION are absent from this list because either one makes its
  // module SMIv2.
  if (!v2 && (d.kind == smi::Kind::kNotification || d.kind == smi::Kind::kObjectIdentity ||
              d.kind == smi::Kind::kGroup || d.kind == smi::Kind::kNotificationGroup ||
              d.kind == smi::Kind::kCompliance || d.kind == smi::Kind::kCapabilities))
    c.add(Code::kSmiv2InSmiv1, d.macro.token,
          quoted(macro) + " is SMIv2, in a module that imports from no SMIv2 module",
          "import it from the SMIv2 module that defines it");
  // The macro tests come before this return so that definitions without a SYNTAX, such as
  // notifications and groups, still get them.
  if (!d.syntax.present()) return;
  std::string_view type = d.syntax.type_name.text();
  // check_names leaves these types out of its import check, so they are reported here alone.
  if (v2 && d.syntax.built_in == smi::BuiltIn::kBaseName &&
      (type == "Counter" || type == "Gauge" || type == "NetworkAddress"))
    c.add(Code::kSmiv1InSmiv2, d.syntax.type_name.token,
          "type " + quoted(type) + " is SMIv1: SMIv2 writes " +
              (type == "Counter" ? "Counter32"
               : type == "Gauge" ? "Gauge32"
                                 : "IpAddress"),
          "use the SMIv2 type");
  // BITS has a built-in value of its own instead of being a base name, so it needs a separate
  // test.
  if (!v2 && ((d.syntax.built_in == smi::BuiltIn::kBaseName &&
               (type == "Counter32" || type == "Counter64" || type == "Gauge32" ||
                type == "Integer32" || type == "Unsigned32")) ||
              d.syntax.built_in == smi::BuiltIn::kBits))
    c.add(Code::kSmiv2InSmiv1, d.syntax.type_name.token,
          "type " + quoted(type) + " is SMIv2, in a module that imports from no SMIv2 module",
          "import it from SNMPv2-SMI");
}

// An SMIv2 module has one MODULE-IDENTITY, its first definition.
void check_module_identity(Checker& c, const ModuleRef& ref) {
  const smi::Model& m = c.model();
  const smi::Module& mod = ref.mod();
  int first = -1;
  int identities = 0;
  for (int d : mod.definitions) {
    const smi::Definition& def = m.definitions[static_cast<size_t>(d)];
    // Implicit and ignored definitions count neither as the first definition nor as an identity.
    if (def.implicit || c.ignored(d)) continue;
    // Set before the kind is tested, so that a MODULE-IDENTITY in first place finds itself in
    // `first` and passes.
    if (first < 0) first = d;
    if (def.kind != smi::Kind::kModuleIdentity) continue;
    // The count goes up whichever branch follows. With definitions a, X, b, Y, where X and Y are
    // identities, X is reported as coming after a and Y as the second; a third identity would add
    // no finding.
    if (++identities == 1 && first != d) {
      const smi::Definition& before = m.definitions[static_cast<size_t>(first)];
      c.add(Code::kModuleIdentity, def.name.token, "MODULE-IDENTITY is not the first definition",
            "move it before " + quoted(before.name.text()) + " (line " +
                std::to_string(c.file().line_of(before.name.token)) + ")");
    } else if (identities == 2) {
      c.add(Code::kModuleIdentity, def.name.token, "a second MODULE-IDENTITY in the module",
            "an SMIv2 module has one");
    }
  }
  // With no identity to point at, the finding goes to the module's name.
  if (identities == 0)
    c.add(Code::kModuleIdentity, mod.name.token,
          "SMIv2 module " + quoted(mod.name.text()) + " has no MODULE-IDENTITY",
          "add one as its first definition");
}

}  // namespace

// The version is settled once for each module and handed to every check, so modules of different
// versions in one file are each judged by their own rules. The four checks of a definition are
// independent, and one definition may draw findings from several.
void check_clauses(Checker& c) {
  for (const ModuleRef& ref : checked_modules(c)) {
    bool v2 = is_smiv2(ref);
    if (v2) check_module_identity(c, ref);
    for_each_checked_definition(c, ref, [&](int, const smi::Definition& d) {
      check_required_clauses(c, d, v2);
      check_access(c, d, v2);
      check_status(c, d, v2);
      check_version(c, d, v2);
    });
  }
}

}  // namespace telvane::lint
