// The findings of one file: where they are placed, which definitions are
// left unchecked, and the order of the checks.
#include <algorithm>

#include "base/escaped_bytes.h"
#include "lint/checks.h"
#include "lint/smi_modules.h"

namespace telvane::lint {

namespace {

// Codes about the characters of the file, which the scan of its bytes finds
// whatever the quotes did to the rest.
bool is_character_code(Code code) {
  return code == Code::kStrayCharacter || code == Code::kTypographicQuote ||
         code == Code::kNonAsciiText || code == Code::kCommentClosed ||
         code == Code::kUnterminatedText || code == Code::kCheckFailed;
}

}  // namespace

std::string quoted(std::string_view name) {
  return "'" + escaped(name) + "'";
}

Checker::Checker(Resolver& resolver, const LoadedFile& file, bool style, std::vector<Finding>& out)
    : resolver_(resolver),
      file_(file),
      style_(style),
      out_(out),
      broken_(file.model.definitions.size(), false) {
  // Marks the definitions that hold a stop. With no stops, or for an implicit definition, the flag
  // stays false.
  const smi::Model& m = file.model;
  std::vector<int> stops;
  stops.reserve(m.stops.size());
  for (const smi::Stop& s : m.stops)
    stops.push_back(s.token);
  // upper_bound below needs the tokens in ascending order.
  std::sort(stops.begin(), stops.end());
  if (stops.empty()) return;
  for (size_t d = 0; d < m.definitions.size(); ++d) {
    const smi::Definition& def = m.definitions[d];
    if (def.implicit || def.first_token < 0) continue;
    // A stop at the token after a definition is where it was cut short
    // (that token starts the next one).
    auto at = std::upper_bound(stops.begin(), stops.end(), def.first_token);
    // For a definition of tokens 10 to 20, upper_bound passes over a stop at 10, which belongs to
    // what came before. A stop at 11 or at 21 marks it broken, one at 22 does not.
    broken_[d] = at != stops.end() && *at <= def.last_token + 1;
  }
}

std::string Checker::text(int token) const {
  // A token out of range gives an empty string, without quotes.
  if (token < 0 || token >= static_cast<int>(model().tokens.size())) return "";
  if (model().is_quoted(token)) return "a quoted text";
  return quoted(model().token_text(token));
}

bool Checker::past_open_text(int token) const {
  // The comparison is strict, so the line on which the quote opens is still checked.
  return open_text_line_ > 0 && token >= 0 && file_.line_of(token) > open_text_line_;
}

void Checker::add_at(Code code, long line, long column, std::string message, std::string hint) {
  if (open_text_line_ > 0 && (line == 0 || line > open_text_line_) && !is_character_code(code))
    return;
  const CodeInfo& info = code_info(code);
  Finding f;
  f.line = line;
  // Columns count from 1 where there is a line; a finding without a line keeps its column as
  // given.
  f.column = line > 0 && column < 1 ? 1 : column;
  f.severity = info.severity;
  f.code = info.id;
  f.message = std::move(message);
  f.hint = std::move(hint);
  out_.push_back(std::move(f));
  if (code == Code::kStrayCharacter || code == Code::kTypographicQuote)
    stray_lines_.push_back(line);
}

bool Checker::has_stray_character(long line) const {
  return std::find(stray_lines_.begin(), stray_lines_.end(), line) != stray_lines_.end();
}

void Checker::add(Code code, int token, std::string message, std::string hint) {
  const smi::Model& m = model();
  if (token < 0 || token >= static_cast<int>(m.tokens.size())) {
    add_after(code, static_cast<int>(m.tokens.size()) - 1, std::move(message), std::move(hint));
    return;
  }
  add_at(code, file_.line_of(token), m.tokens[static_cast<size_t>(token)].column,
         std::move(message), std::move(hint));
}

void Checker::add_after(Code code, int token, std::string message, std::string hint) {
  const smi::Model& m = model();
  if (token < 0 || token >= static_cast<int>(m.tokens.size())) {
    add_at(code, 1, 1, std::move(message), std::move(hint));
    return;
  }
  smi::TextEnd end = m.end_of(token);
  if (end.line <= 0 || end.column <= 0) {
    // Where the token ends is not known (a quoted text never closed).
    add(code, token, std::move(message), std::move(hint));
    // This cannot loop: the token is in range here, so add goes straight to add_at.
    return;
  }
  add_at(code, file_.sources->place(end.line).line, end.column, std::move(message),
         std::move(hint));
}

std::vector<ModuleRef> checked_modules(const Checker& c) {
  std::vector<ModuleRef> refs;
  const smi::Model& m = c.model();
  for (size_t i = 0; i < m.modules.size(); ++i) {
    const smi::Module& mod = m.modules[i];
    // A module without a name token has no header and is left out.
    if (mod.name.token < 0 || is_smi_module(mod.name.text())) continue;
    refs.push_back(ModuleRef{&c.file(), static_cast<int>(i)});
  }
  return refs;
}

bool is_smiv2(const ModuleRef& ref) {
  const smi::Module& mod = ref.mod();
  if (mod.identity >= 0) return true;
  bool v2 = false;
  bool v1 = false;
  for (const smi::Import& import : mod.imports) {
    std::string_view from = import.module.text();
    // This import decides at once, even beside imports from SMIv1 modules; the others are weighed
    // only after the whole list is read.
    if (from == "SNMPv2-SMI") return true;
    v2 = v2 || from == "SNMPv2-TC" || from == "SNMPv2-CONF";
    v1 = v1 || from == "RFC1155-SMI" || from == "RFC1065-SMI" || from == "RFC-1212" ||
         from == "RFC-1215" || from == "RFC1212-MIB";
  }
  return v2 && !v1;
}

bool Checker::ignored(int d) const {
  return std::find(ignored_.begin(), ignored_.end(), d) != ignored_.end();
}

bool names_a_module(std::string_view name) {
  constexpr std::string_view kSuffix = "-MIB";
  // The name must be longer than the suffix, so "-MIB" alone fails and name[0] exists. "IF-MIB"
  // passes, "if-MIB" does not.
  return is_smi_module(name) ||
         (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix &&
          name[0] >= 'A' && name[0] <= 'Z');
}

bool Checker::imports_marked_broken(int module) const {
  return std::find(imports_broken_.begin(), imports_broken_.end(), module) != imports_broken_.end();
}

bool imports_broken(const Checker& c, const ModuleRef& ref) {
  if (c.imports_marked_broken(ref.module)) return true;
  const smi::Module& mod = ref.mod();
  int start = mod.name.token;
  // Without a written definition the limit is the token count, so a stop anywhere after the name
  // counts.
  int first = static_cast<int>(c.model().tokens.size());
  for (int d : mod.definitions) {
    const smi::Definition& def = c.model().definitions[static_cast<size_t>(d)];
    if (!def.implicit && def.first_token >= 0) {
      first = def.first_token;
      break;
    }
  }
  for (const smi::Stop& s : c.model().stops)
    if (s.token > start && s.token <= first) return true;
  return false;
}

std::vector<Finding> check_file(Resolver& resolver, const LoadedFile& file, bool style) {
  std::vector<Finding> findings;
  if (file.released()) return findings;  // checked already
  // The checker writes into findings by reference, so sorting waits until the last check has run.
  Checker c(resolver, file, style, findings);
  check_characters(c);
  // What a stopped reading left in the model is not the whole module.
  if (!file.complete) {
    c.add_at(Code::kCheckFailed, 0, 0,
             "the check stopped: a work file could not be written or read back");
    sort_findings(findings);
    return findings;
  }
  // The open-text line and the stray lines affect only what is asked or added after they are
  // recorded, so moving a check can change which findings appear.
  check_syntax(c);
  check_imports(c);
  check_names(c);
  check_descriptors(c);
  check_clauses(c);
  check_tables(c);
  check_notifications(c);
  check_values(c);
  sort_findings(findings);
  return findings;
}

}  // namespace telvane::lint
