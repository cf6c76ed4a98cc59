// The command line: banner, options, usage text and the input-name prompt.
#pragma once

#include <string>

namespace telvane {
struct Options;
namespace driver {

// The prompt's answer when nothing is typed.
constexpr const char* kDefaultInputName = "ASN.1";

void write_banner();
void write_usage();

// Fills `options` from the command line (argc >= 2) or ends the process.
void parse_options(int argc, char** argv, Options& options);

// Reads the input name typed at the prompt from standard input. Line ends
// and the end of input finish it; blanks and tabs vanish from it.
std::string prompt_input_name();

// The prompt path of a run started without arguments: database mode with
// the typed name. Ends the process when the name does not exist.
void prompt_for_options(Options& options);

}  // namespace driver
}  // namespace telvane
