// The enumeration pass: the built-in enumerations and the named values of
// the enumerated INTEGER syntaxes of fm5, into the value file enm, and the
// index file enx of the objects that have values.
#pragma once

#include <string>

namespace telvane {
struct RunContext;
namespace enums {

// Pass 12: writes the four built-in blocks, then, in the order of fm5, the
// values of each named enumerated type and enumerated textual convention
// (kept in the type's entry; the type gets no index row), and for each
// object whose syntax is an inline enumeration or an enumerated type an
// index row that points at its own values or at the type's. Refinements in
// compliance and capabilities statements give none; with -I or -m neither
// does an object that the reduction merged into another module's row or
// that a pulled-in module left out, and a convention of SNMPv2-TC gets its
// values when an object first needs them.
// Leaves the number of values in run.enum_total.
void extract_enumerations(RunContext& run, const std::string& fm5_path);

}  // namespace enums
}  // namespace telvane
