// The command line: banner, options, usage text and the input-name prompt.
#pragma once

namespace telvane {
struct Options;
namespace lint {
struct LintOptions;
}
namespace driver {

// The prompt's answer when nothing is typed.
constexpr const char* kDefaultInputName = "ASN.1";

void write_banner();

// Fills `options` from the command line (argc >= 2) or ends the process.
void parse_options(int argc, char** argv, Options& options);

// The prompt path of a run started without arguments: database mode with
// the typed name. Ends the process when the name does not exist.
void prompt_for_options(Options& options);

// Whether the command line asks for -lint, in any place before "--".
bool lint_requested(int argc, char** argv);

// Fills `options` from a -lint command line, or ends the process: every
// argument that starts with '-' is an option (up to "--"), every other one
// a file to check.
void parse_lint_options(int argc, char** argv, lint::LintOptions& options);

}  // namespace driver
}  // namespace telvane
