// The object lines of the work file str, as the object pass writes them:
// the line format and the writers of a declaration's line and of an arc on
// the way to a place.
#pragma once

#include <string_view>

#include "base/format.h"

namespace telvane::objects {

struct ObjectPass;

// One object line of the work file str: name, type, access, parent,
// number, module uid and the parent's module uid.
constexpr RowFormat kObjectLine{"%-20s %3d %3d %-20s %3d %3d %3d\n"};

// Writes one object line to str, or holds it back when the module being
// read is only pulled in (see pulled_lines.h).
void write_object_line(ObjectPass& pass, std::string_view name, int type, int access,
                       std::string_view parent, int number, int uid, int parent_uid);

// The notes on the object line just written for the declaration in hand:
// a value without a declaration head, or a parent named "Unknown".
void report_object_line_notes(ObjectPass& pass);

// Writes the branch line of an arc on the way to a place (a node that a
// value of several components passes, or the 0 arc of a trap's
// enterprise), unless the current module has written it already.
void write_arc_line(ObjectPass& pass, std::string_view name, std::string_view parent, int number,
                    int uid, int parent_uid);

}  // namespace telvane::objects
