// Reading the definitions of a run whole.
#include "smi/read_definitions.h"

#include <memory>
#include <vector>

#include "base/file_failures.h"
#include "base/run_context.h"
#include "smi/file_bytes.h"
#include "smi/grammar_reader.h"
#include "smi/resolve.h"
#include "smi/token_stream.h"

namespace telvane::smi {

namespace {

// The object pass numbers the modules in the order of their headers, and
// also enters a header it meets elsewhere (NAME MACRO ::= BEGIN); so the
// uids are matched by name, each to the first module of that name that
// has none yet.
void assign_module_uids(const RunContext& run, Model& model) {
  std::vector<bool> taken(model.modules.size(), false);
  for (int uid = 1; uid <= run.modules.current_module; ++uid) {
    const std::string& name = run.modules.names[static_cast<size_t>(uid)];
    for (size_t i = 0; i < model.modules.size(); ++i) {
      if (taken[i] || model.modules[i].name.text() != name) continue;
      taken[i] = true;
      model.modules[i].uid = uid;
      break;
    }
  }
}

}  // namespace

std::string_view Model::text_of(int token) const {
  const SmiToken& t = tokens[static_cast<size_t>(token)];
  return (t.flags & kQuotedText) == 0 || t.text == kNoText ? std::string_view() : texts[t.text];
}

// The quote pass noted where the texts lie in fm1; their bytes are mapped
// from there once, for every reading of the run.
void map_quoted_texts(RunContext& run) {
  QuotedTexts& quoted = run.quoted;
  if (quoted.texts.empty() || quoted.chars_owner) return;
  auto fm1 = std::make_shared<FileBytes>();
  const std::string& path = run.work[WorkFile::fm1];
  FileBytes::Result result = fm1->load(path);
  if (result == FileBytes::Result::kCannotOpen) fail(failures::kWorkFileInput, path);
  if (result == FileBytes::Result::kReadError) fail(failures::kReadError, path);
  quoted.chars = fm1->bytes();
  quoted.chars_owner = std::move(fm1);
  if (run.options.lint) quoted.copy_out();
}

void read_definitions(RunContext& run, const SourceFiles& sources, Model& model, Columns columns) {
  map_quoted_texts(run);
  // The lint reads file after file through the same work files.
  bool copy = run.options.lint;
  read_tokens(run.work[WorkFile::fm5], run.quoted, model, copy);
  if (columns == Columns::kAll) place_tokens(sources, model);
  read_grammar(model);
  // A module's header, whose name may stand on a line before its BEGIN,
  // gives the module its line and its file.
  for (Module& module : model.modules) {
    if (module.name.token < 0) continue;
    place_token_lines(sources, model, module.name.token, module.name.token);
    module.segment =
        sources.place(model.tokens[static_cast<size_t>(module.name.token)].line).segment;
  }
  resolve_kinds(model);
  assign_module_uids(run, model);
}

}  // namespace telvane::smi
