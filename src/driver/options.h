// The command line: banner, options, usage text and the input-name prompt.
#pragma once

namespace telvane {
struct Options;
namespace driver {

// The prompt's answer when nothing is typed.
constexpr const char* kDefaultInputName = "ASN.1";

void write_banner();

// Fills `options` from the command line (argc >= 2) or ends the process.
void parse_options(int argc, char** argv, Options& options);

// The prompt path of a run started without arguments: database mode with
// the typed name. Ends the process when the name does not exist.
void prompt_for_options(Options& options);

}  // namespace driver
}  // namespace telvane
