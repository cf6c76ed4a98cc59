// The formatter of the work-file rows.
#include "base/format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"

namespace telvane {

namespace {

// The text of a %d or %ld conversion without its padding: sign (or the
// blank of the ' ' flag) and digits, ending at `buffer_end`. The rows are
// formatted here rather than through the writer of base/decimal.h: a
// field's digits are written from the last one back into the field
// itself, already blanked and of a width counted first, with no copy, and
// the passes that write rows by the thousand take fewer instructions so.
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
      int precision = c.star_precision ? va_arg(args, int) : -1;
      text = va_arg(args, const char*);
      if (text == nullptr) return false;  // the C library's own way
      if (precision < 0) {
        length = std::strlen(text);
      } else {
        // At most `precision` characters, which need not end with a NUL.
        const void* nul = std::memchr(text, '\0', static_cast<size_t>(precision));
        length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text)
                                : static_cast<size_t>(precision);
      }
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

// Room for a number: a sign (or the blank of the ' ' flag) and the 19
// digits of a 64-bit long make 20 characters; one more to spare.
constexpr size_t kMaxNumberSize = 21;

namespace {

// Copies a literal text to `p`: a short one as its whole block (see
// RowFormat::kLiteralBlock), which the room of the row allows for. Returns
// the end of the text.
template <typename Literal>
char* put_literal(char* p, const Literal& literal) {
  if (literal.size <= RowFormat::kLiteralBlock)
    std::memcpy(p, literal.block, RowFormat::kLiteralBlock);
  else
    std::memcpy(p, literal.text, literal.size);
  return p + literal.size;
}

// Writes a %d or %ld field at `p`, where blanks lie already: the length of
// the number is counted first, then its text is written in place, from its
// last digit back. Returns the end of the field.
char* put_number(char* p, long value, const Conversion& c) {
  // Most numbers of the rows (types, access codes, uids, flags) are a
  // single digit, put at its place in the field at once.
  if (value >= 0 && value < 10 && !c.space) {
    size_t width = std::max(static_cast<size_t>(c.width), size_t{1});
    p[c.left ? 0 : width - 1] = static_cast<char>('0' + value);
    return p + width;
  }
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  size_t length = value < 0 || c.space ? 2 : 1;
  for (unsigned long rest = magnitude; rest >= 10; rest /= 10)
    ++length;
  size_t width = std::max(static_cast<size_t>(c.width), length);
  format_integer(value, c.space, c.left ? p + length : p + width);
  return p + width;
}

}  // namespace

size_t RowFormat::max_size(const RowValue* values, int count) const {
  size_t size = tail_.size + kLiteralBlock;
  for (int i = 0; i < count_ && i < count; ++i) {
    size_t width = static_cast<size_t>(fields_[i].conversion.width);
    size_t length = values[i].is_text ? values[i].text_size() : kMaxNumberSize;
    size += fields_[i].before.size + std::max(width, length);
  }
  return size;
}

// The room of the row is blanked first, in one piece: then each field's
// text only has to be put at its place, left or right in the field.
size_t RowFormat::write(char* out, size_t room, const RowValue* values, int count) const {
  if (count != count_) std::abort();
  std::memset(out, ' ', room);
  char* p = out;
  for (int i = 0; i < count_; ++i) {
    const Field& field = fields_[i];
    const Conversion& c = field.conversion;
    const RowValue& value = values[i];
    if (value.is_text != (c.kind == 's')) std::abort();
    p = put_literal(p, field.before);
    if (!value.is_text) {
      p = put_number(p, value.number, c);
      continue;
    }
    size_t length = value.text_size();
    size_t width = std::max(static_cast<size_t>(c.width), length);
    char* q = c.left ? p : p + width - length;
    if (value.quoted) *q++ = '"';
    copy_bytes(q, value.text.data(), value.text.size());
    if (value.quoted) q[value.text.size()] = '"';
    p += width;
  }
  return static_cast<size_t>(put_literal(p, tail_) - out);
}

}  // namespace telvane
