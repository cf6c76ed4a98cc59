// The formatter of the work-file rows: the few printf conversions that the
// passes use, formatted in one pass with exactly the C library's output.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace telvane {

// Formats `format` with `args` into `out` (room for `capacity` bytes, no
// terminator written) and sets `size` to the length of the result. Handles
// %d and %ld with the flags '-' and ' ', %s with '-', a decimal width and
// %%. Returns false, having consumed `args`, for any other conversion or a
// result that does not fit: the caller then formats with vsnprintf.
bool format_row(char* out, size_t capacity, size_t& size, const char* format, va_list args);

}  // namespace telvane
