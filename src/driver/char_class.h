// Character classes of the C locale, independent of the process locale:
// bytes from 0x80 up are neither white space nor printable.
#pragma once

namespace telvane {

inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_print(int c) { return c >= 0x20 && c <= 0x7e; }

}  // namespace telvane
