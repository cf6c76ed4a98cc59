// The five text passes that turn a MIB source into the spaced token stream
// fm5. Each keeps every line feed in place, so line N of each work file is
// line N of the sources read one after the other (with -I or -m the
// pulled-in files before the input); the run's source map tells which file
// and which of its lines that is.
#pragma once

#include <cstddef>
#include <string>

namespace telvane {
struct RunContext;
namespace normalise {

// The module search's reading of a line when it looks for module headers:
// at most kLineKeep characters, and nothing when the first non-blank
// stands at kLastTextIndex or later. (The first pass keeps every line
// whole.)
inline constexpr size_t kLineKeep = 1023;
inline constexpr size_t kLastTextIndex = kLineKeep - 1;

// Pass 1: drops whole-line comments and leading white space; every line is
// kept whole, whatever its length, in memory that does not grow with it.
void strip_major_comments(RunContext& run, const std::string& input_path,
                          const std::string& fm1_path);

// Pass 2: reduces every quoted text to "\" \" " and its line feeds; an
// unterminated string is counted and located by report_unbalanced_quote.
// A double quote inside a "--" comment is comment text and opens nothing.
void blank_quoted_text(RunContext& run, const std::string& fm1_path, const std::string& fm2_path);
void report_unbalanced_quote(RunContext& run, const std::string& fm2_path);

// Pass 3: drops the remaining "--" comments and turns non-printing bytes
// into blanks; the output starts with one blank.
void strip_inline_comments(RunContext& run, const std::string& fm2_path,
                           const std::string& fm3_path);

// Pass 4: keeps only the module bodies, each under a normalised
// "NAME DEFINITIONS ::= BEGIN" header; reports unpaired headers and ENDs.
void extract_module_bodies(RunContext& run, const std::string& fm3_path,
                           const std::string& fm4_path);

// Pass 5: spaces out parentheses, braces and commas and checks that braces
// pair without nesting.
void space_tokens(RunContext& run, const std::string& fm4_path, const std::string& fm5_path);

// Passes 1 to 5 in their order, from the run's input to its fm5.
void run_text_passes(RunContext& run);

}  // namespace normalise
}  // namespace telvane
