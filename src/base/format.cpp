// The formatter of the work-file rows.
#include "base/format.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace telvane {

namespace {

// One conversion of a format: flags, width and kind.
struct Conversion {
  bool left = false;   // '-'
  bool space = false;  // ' '
  int width = 0;
  bool is_long = false;       // 'l'
  char kind = 0;              // 'd', 's' or '%'
  const char* end = nullptr;  // just past the conversion
};

// Widths beyond this are left to the C library.
constexpr int kMaxFastWidth = 4096;

// Parses the conversion that starts at the '%' `p`. False for anything but
// the conversions that format_row handles.
bool parse_conversion(const char* p, Conversion& c) {
  ++p;
  for (;; ++p) {
    if (*p == '-')
      c.left = true;
    else if (*p == ' ')
      c.space = true;
    else
      break;
  }
  if (*p >= '1' && *p <= '9') {
    while (*p >= '0' && *p <= '9') {
      c.width = c.width * 10 + (*p - '0');
      if (c.width > kMaxFastWidth) return false;
      ++p;
    }
  }
  if (*p == 'l') {
    c.is_long = true;
    ++p;
  }
  c.kind = *p;
  c.end = p + 1;
  switch (c.kind) {
    case 'd':
      return true;
    case 's':
      return !c.space && !c.is_long;
    case '%':
      return !c.left && !c.space && c.width == 0 && !c.is_long;
    default:
      return false;
  }
}

// The text of a %d or %ld conversion without its padding: sign (or the
// blank of the ' ' flag) and digits, ending at `buffer_end`.
const char* format_integer(long value, bool space, char* buffer_end) {
  char* p = buffer_end;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    *--p = '-';
  else if (space)
    *--p = ' ';
  return p;
}

void fill_blanks(char* to, size_t count) {
  for (size_t i = 0; i < count; ++i)
    to[i] = ' ';
}

}  // namespace

bool format_row(char* out, size_t capacity, size_t& size, const char* format, va_list args) {
  size_t n = 0;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      if (n == capacity) return false;
      out[n++] = *p++;
      continue;
    }
    Conversion c;
    if (!parse_conversion(p, c)) return false;
    p = c.end;
    const char* text;
    size_t length;
    char digits[32];
    if (c.kind == '%') {
      text = "%";
      length = 1;
    } else if (c.kind == 's') {
      text = va_arg(args, const char*);
      if (text == nullptr) text = "(null)";
      length = std::strlen(text);
    } else {
      long value = c.is_long ? va_arg(args, long) : va_arg(args, int);
      char* end = digits + sizeof digits;
      text = format_integer(value, c.space, end);
      length = static_cast<size_t>(end - text);
    }
    size_t width = std::max(length, static_cast<size_t>(c.width));
    if (capacity - n < width) return false;
    size_t pad = width - length;
    char* field = out + n;
    if (!c.left) fill_blanks(field, pad);
    copy_bytes(field + (c.left ? 0 : pad), text, length);
    if (c.left) fill_blanks(field + length, pad);
    n += width;
  }
  size = n;
  return true;
}

}  // namespace telvane
