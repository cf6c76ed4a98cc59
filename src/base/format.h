// The formatter of the work-file rows: the few printf conversions that the
// passes use, formatted in one pass with exactly the C library's output,
// and the row formats taken apart once for the rows written by the
// thousand.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace telvane {

// Formats `format` with `args` into `out` (room for `capacity` bytes, no
// terminator written) and sets `size` to the length of the result. Handles
// %d and %ld with the flags '-' and ' ', %s with '-' and the precision
// ".*" (an int before the text: at most that many characters of it), a
// decimal width and %%. Returns false, having consumed `args`, for any
// other conversion or a result that does not fit: the caller then formats
// with vsnprintf.
bool format_row(char* out, size_t capacity, size_t& size, const char* format, va_list args);

// One conversion of a format: flags, width and kind.
struct Conversion {
  bool left = false;   // '-'
  bool space = false;  // ' '
  int width = 0;
  bool star_precision = false;  // ".*"
  bool is_long = false;         // 'l'
  char kind = 0;                // 'd', 's' or '%'
  const char* end = nullptr;    // just past the conversion
};

// Widths beyond this are left to the C library.
constexpr int kMaxFastWidth = 4096;

// Parses the conversion that starts at the '%' `p`. False for anything but
// the conversions that format_row handles.
constexpr bool parse_conversion(const char* p, Conversion& c) {
  ++p;
  for (;; ++p) {
    if (*p == '-')
      c.left = true;
    else if (*p == ' ')
      c.space = true;
    else
      break;
  }
  // The width is read in the format's own terminated text, digit by digit
  // up to the first byte that is no digit, as printf reads it: no text of
  // known length for the decimal reader of base/decimal.h.
  if (*p >= '1' && *p <= '9') {
    while (*p >= '0' && *p <= '9') {
      c.width = c.width * 10 + (*p - '0');
      if (c.width > kMaxFastWidth) return false;
      ++p;
    }
  }
  if (*p == '.') {
    if (p[1] != '*') return false;
    c.star_precision = true;
    p += 2;
  }
  if (*p == 'l') {
    c.is_long = true;
    ++p;
  }
  c.kind = *p;
  c.end = p + 1;
  switch (c.kind) {
    case 'd':
      return !c.star_precision;
    case 's':
      return !c.space && !c.is_long;
    case '%':
      return !c.left && !c.space && c.width == 0 && !c.is_long && !c.star_precision;
    default:
      return false;
  }
}

// A text that a row writes between double quotes, for %s: the quotes count
// in the field's width.
struct Quoted {
  std::string_view text;
};

// A value of a row: a number for %d and %ld, a text for %s.
struct RowValue {
  RowValue(int value) : number(value) {}
  RowValue(long value) : number(value) {}
  RowValue(std::string_view value) : text(value), is_text(true) {}
  RowValue(const char* value) : text(value), is_text(true) {}
  RowValue(const std::string& value) : text(value), is_text(true) {}
  RowValue(Quoted value) : text(value.text), is_text(true), quoted(true) {}

  // The length of the text as written.
  size_t text_size() const { return text.size() + (quoted ? 2 : 0); }

  long number = 0;
  std::string_view text;
  bool is_text = false;
  bool quoted = false;
};

// A row format of the work files taken apart when the compiler itself is
// compiled: each conversion with the literal text before it, so that a row
// costs no parsing and a text no strlen. It takes the conversions of
// format_row except %%; a format with anything else, or with more than
// kMaxFields conversions, does not compile.
class RowFormat {
 public:
  static constexpr int kMaxFields = 10;
  // A literal text of at most this many bytes (most are " , " or the like)
  // is kept in the format itself, followed by blanks up to this size, and
  // copied as one block of this size, without a look at its length.
  static constexpr size_t kLiteralBlock = 16;

  constexpr explicit RowFormat(const char* format) {
    const char* literal = format;
    const char* p = format;
    for (; *p != '\0'; ++p) {
      if (*p != '%') continue;
      Conversion c;
      if (!parse_conversion(p, c) || c.kind == '%' || c.star_precision || count_ == kMaxFields)
        throw "not a row format";
      fields_[count_].before = make_literal(literal, static_cast<size_t>(p - literal));
      fields_[count_].conversion = c;
      ++count_;
      literal = c.end;
      p = c.end - 1;
    }
    tail_ = make_literal(literal, static_cast<size_t>(p - literal));
  }

  // The room that the row of `values` needs: the most bytes that it can
  // take, and the block that a literal copy may write past them.
  size_t max_size(const RowValue* values, int count) const;

  // Writes the row of `values` into `out`, whose `room` is max_size() of
  // the values (all of it is written, blanks after the row), and returns
  // the length of the row. Values that do not fit the format in number or
  // kind are a mistake in the compiler itself: the process aborts.
  size_t write(char* out, size_t room, const RowValue* values, int count) const;

 private:
  struct Literal {
    const char* text = nullptr;
    size_t size = 0;
    char block[kLiteralBlock] = {};  // the text and blanks, when it fits
  };
  struct Field {
    Literal before;  // the literal text before the conversion
    Conversion conversion;
  };

  static constexpr Literal make_literal(const char* text, size_t size) {
    Literal literal;
    literal.text = text;
    literal.size = size;
    for (size_t i = 0; i < kLiteralBlock; ++i)
      literal.block[i] = i < size ? text[i] : ' ';
    return literal;
  }

  Field fields_[kMaxFields] = {};
  int count_ = 0;
  Literal tail_;  // the literal text after the last conversion
};

}  // namespace telvane
