// The assignment handling of the object pass: what follows a "::=" is a
// module header, a textual convention, an object's place in the tree or a
// type defined by another type.
#pragma once

namespace telvane {
namespace objects {

struct ObjectPass;

// Handles one assignment after "::=" (or ":="), history slot 0 being the
// assignment symbol: a module header, a textual convention, an object value
// ({ parent number }, or more components, which writes the object line of
// the declaration in hand, with the arcs on its way) or a type assignment.
void handle_assignment(ObjectPass& pass);

}  // namespace objects
}  // namespace telvane
