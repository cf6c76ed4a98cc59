// The LAST-UPDATED date of a module, by which the module search chooses
// between files that hold the same module: the newest revision wins.
#pragma once

#include <string>
#include <string_view>

namespace telvane::imports {

// The longest LAST-UPDATED text that can be a date ("YYYYMMDDHHMMZ").
inline constexpr std::size_t kLongDateSize = 13;
// The SMIv1-era form of two-digit years, "YYMMDDHHMMZ", read as 19YY.
inline constexpr std::size_t kShortDateSize = 11;

namespace detail {

inline bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

inline int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace detail

// The date of a LAST-UPDATED text as twelve digits "YYYYMMDDHHMM", which
// compare as dates do, or "" when the text is no date: it must be one of
// the two forms above exactly, with a month, day, hour and minute that
// exist (the day is not checked against the month).
inline std::string date_key(std::string_view text) {
  if ((text.size() != kLongDateSize && text.size() != kShortDateSize) || text.back() != 'Z')
    return "";
  std::string_view digits = text.substr(0, text.size() - 1);
  if (!detail::all_digits(digits)) return "";
  std::string key =
      text.size() == kShortDateSize ? "19" + std::string(digits) : std::string(digits);
  int month = detail::two_digits(key, 4), day = detail::two_digits(key, 6);
  int hour = detail::two_digits(key, 8), minute = detail::two_digits(key, 10);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return "";
  return key;
}

// Whether `text` is a LAST-UPDATED that can be read as a date.
inline bool is_readable_date(std::string_view text) {
  return !date_key(text).empty();
}

}  // namespace telvane::imports
