// The lines of the modules that are only pulled in for the input (found
// with -I, not named with -m): of those, str gets only what the modules
// compiled whole need.
#pragma once

namespace telvane::objects {

struct ObjectPass;

// Starts the lines of a file of the compilation, before its first module
// header: the input's are whole, a pulled-in file's are held back.
void start_file_lines(ObjectPass& pass, bool input);

// Starts the lines of the module whose header was just met: whole when it
// stands in the input or is named with -m, else held back.
void start_module_lines(ObjectPass& pass);

// Writes to str the held lines that the whole modules need: the lines of
// the names they import and of the parents of their lines, and in turn the
// lines of those lines' parents, up to the root. Under -verbose, says for
// each module how many of its lines were left out.
void write_needed_lines(ObjectPass& pass);

}  // namespace telvane::objects
