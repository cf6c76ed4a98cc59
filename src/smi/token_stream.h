// The tokens of fm5 for the grammar reader, read through the passes' own
// token reader: each with its source line and its column in that line, and
// each quoted text (a pair of double quotes in fm5) as one token with the
// text that the quote pass kept of it.
#pragma once

#include <string>

#include "base/quoted_texts.h"
#include "smi/model.h"
#include "smi/source_files.h"

namespace telvane::smi {

// Reads fm5 at `fm5_path` into model.tokens, and into model.texts the
// quoted texts that the quote pass kept (the model points into them). A quoted text is matched to
// its pair of quotes by line and by order within the line; a pair that no
// kept text matches has none (kNoText).
// With `copy` the words are copied out of fm5, for a run that writes fm5
// again before it is done with the model; else the model keeps fm5 mapped.
void read_tokens(const std::string& fm5_path, const QuotedTexts& quoted, Model& model, bool copy);

// Finds the column of every token of model.tokens in its source line. The
// passes move text only within a line (they space it out, drop comments and
// quoted texts), so the tokens of a line stand in its source line in order,
// after white space, non-printing bytes, comments ("--" to the end of the
// line, outside a quoted text) and quoted texts. A module header, which the
// passes write on the line of its BEGIN, is looked for on earlier lines too.
void place_tokens(const SourceFiles& sources, Model& model);

// The same for the lines that hold tokens `first` to `last` only, each
// line from its first token on (a line placed before is left as it is): a
// line is read as it stands, starting inside a quoted text when the texts
// that the quote pass kept say so.
void place_token_lines(const SourceFiles& sources, Model& model, int first, int last);

}  // namespace telvane::smi
