// The type table: predefined types, entry types of the input, derived types,
// and the -types listing.
#pragma once

#include <string>
#include <string_view>

namespace telvane {
struct RunContext;
class Reader;
namespace tables {

// Registers the 145 predefined types (142 names, then EntryStatus,
// RowStatus and TruthValue with their enumeration positions), and when
// imported modules are looked for, the conventions of SNMPv2-TC that those
// lack.
void init_type_table(RunContext& run);

// Index of the entry named exactly `name`, or -1.
int find_type(const RunContext& run, std::string_view name);

// Pass 6: registers every X of "X ::= SEQUENCE" in fm5 as a BRANCH type.
void scan_entry_types(RunContext& run, const std::string& fm5_path);

// Registers `name` with the code of `base` (X ::= Y, or a textual
// convention whose syntax starts with Y). `stream` gives the line numbers.
void register_derived_type(RunContext& run, const Reader& stream, const char* name,
                           std::string_view base);

// Writes the types that the input added to standard output.
void list_types(RunContext& run);

}  // namespace tables
}  // namespace telvane
