// The LAST-UPDATED date of a module, by which the module search chooses
// between files that hold the same module: the newest revision wins.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace telvane::imports {

// The longest LAST-UPDATED text that can be a date ("YYYYMMDDHHMMZ").
inline constexpr std::size_t kLongDateSize = 13;
// The SMIv1-era form of two-digit years, "YYMMDDHHMMZ", read as 19YY.
inline constexpr std::size_t kShortDateSize = 11;

namespace detail {

inline int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace detail

// Whether `text` is a LAST-UPDATED that can be read as a date: one of the
// two forms above exactly, with a month, day, hour and minute that exist
// (the day is not checked against the month).
inline bool is_readable_date(std::string_view text) {
  std::size_t size = text.size();
  if ((size != kLongDateSize && size != kShortDateSize) || text[size - 1] != 'Z') return false;
  // The first eight digits at once: a byte below '0' wraps when '0' is
  // taken from it, one above '9' passes 0x7F when 0x46 is added; either
  // sets its top bit. (Module indexes hold a date for every module.)
  std::uint64_t eight;
  std::memcpy(&eight, text.data(), 8);
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  if ((((eight - 0x3030303030303030ull) | (eight + 0x4646464646464646ull)) & kTops) != 0)
    return false;
  for (std::size_t i = 8; i + 1 < size; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  std::size_t at = size == kShortDateSize ? 2 : 4;  // the month
  int month = detail::two_digits(text, at), day = detail::two_digits(text, at + 2);
  int hour = detail::two_digits(text, at + 4), minute = detail::two_digits(text, at + 6);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59;
}

// The date of a LAST-UPDATED text as twelve digits "YYYYMMDDHHMM", which
// compare as dates do, or "" when the text is no readable date.
inline std::string date_key(std::string_view text) {
  if (!is_readable_date(text)) return "";
  std::string_view digits = text.substr(0, text.size() - 1);
  return text.size() == kShortDateSize ? "19" + std::string(digits) : std::string(digits);
}

}  // namespace telvane::imports
