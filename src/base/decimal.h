// Decimal numbers, read and written: the one reader of the numbers that
// the two programs take from files and command lines, and the one writer
// of the numbers that they write.
#pragma once

#include <charconv>
#include <climits>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "base/char_class.h"

namespace telvane {

// Reading.

// Whether `text` is a decimal number: one digit or more and nothing else.
constexpr bool is_decimal(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!is_digit(static_cast<unsigned char>(c))) return false;
  return true;
}

// How many decimal digits `text` starts with.
constexpr size_t leading_digits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_digit(static_cast<unsigned char>(text[n])))
    ++n;
  return n;
}

// The largest bound that the readers take: a value at most this, times
// ten, plus a digit, still fits, and the value fits a long long.
inline constexpr unsigned long long kMostDecimalBound = (ULLONG_MAX - 9) / 10;
static_assert(kMostDecimalBound <= LLONG_MAX);

// Appends the decimal digit `c` to `value` unless `value` is above `most`
// (at most kMostDecimalBound) already: past `most` it stops growing, below
// ten times `most` plus ten, so that no run of digits overflows it.
constexpr void add_decimal_digit(unsigned long long& value, int c, unsigned long long most) {
  if (value <= most) value = value * 10 + static_cast<unsigned>(c - '0');
}

// The value of the decimal number `text` when it is one (is_decimal) and
// its value is at most `most` (at most kMostDecimalBound: an int by
// default); -1 for any other text. Leading zeros count for nothing.
constexpr long long decimal_value(std::string_view text, unsigned long long most = INT_MAX) {
  if (text.empty()) return -1;
  unsigned long long value = 0;
  for (char c : text) {
    unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (digit > 9) return -1;
    value = value * 10 + digit;
    if (value > most) return -1;
  }
  return static_cast<long long>(value);
}

// Writing.

// The most characters of a number of type Integer in decimal: a minus
// sign and its digits.
template <typename Integer>
inline constexpr size_t kDecimalChars = std::numeric_limits<Integer>::digits10 + 2;

// Writes `value` in decimal at `to`, a minus sign first when it is
// negative, and returns the end of the text: at most
// kDecimalChars<Integer> characters, no terminator.
template <typename Integer>
char* write_decimal(char* to, Integer value) {
  return std::to_chars(to, to + kDecimalChars<Integer>, value).ptr;
}

// Appends `value` in decimal to `text`.
template <typename Integer>
void append_decimal(std::string& text, Integer value) {
  char digits[kDecimalChars<Integer>];
  text.append(digits, static_cast<size_t>(write_decimal(digits, value) - digits));
}

}  // namespace telvane
