// The reader and the writer of decimal numbers: where a text stops being a
// number or the number outgrows its bound, and the texts of the extremes.
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace telvane {
namespace {

TEST(DecimalValue, ReadsDigitsUpToTheBoundAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    unsigned long long most;
    long long value;
    bool decimal;  // is_decimal
  };
  const Case cases[] = {
      {"0", INT_MAX, 0, true},
      {"007", INT_MAX, 7, true},
      {"2147483647", INT_MAX, INT_MAX, true},
      {"2147483648", INT_MAX, -1, true},
      {"00000000000000000000002147483647", INT_MAX, INT_MAX, true},
      {"99999999999999999999999999999999", INT_MAX, -1, true},
      {"4294967295", 4294967295ull, 4294967295ll, true},
      {"4294967296", 4294967295ull, -1, true},
      {"999999999999999999", kMostDecimalBound, 999999999999999999ll, true},
      {"18446744073709551615", kMostDecimalBound, -1, true},
      {"", INT_MAX, -1, false},
      {"-1", INT_MAX, -1, false},
      {"+1", INT_MAX, -1, false},
      {"1 ", INT_MAX, -1, false},
      {"12x", INT_MAX, -1, false},
      {"\xb1", INT_MAX, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, decimal_value(c.text, c.most));
    EXPECT_EQ(c.decimal, is_decimal(c.text));
  }
  EXPECT_EQ(3u, leading_digits("123abc"));
  EXPECT_EQ(0u, leading_digits("x1"));
  EXPECT_EQ(0u, leading_digits(""));
}

// A stream reader adds digit by digit and cannot look ahead: the value
// must stop growing past the bound, however many digits follow.
TEST(AddDecimalDigit, StopsGrowingPastTheBound) {
  unsigned long long value = 0;
  for (int i = 0; i < 100; ++i)
    add_decimal_digit(value, '9', INT_MAX);
  EXPECT_GT(value, static_cast<unsigned long long>(INT_MAX));
  EXPECT_LT(value, 10ull * INT_MAX + 10);
}

template <typename Integer>
std::string text_of(Integer value) {
  std::string text;
  append_decimal(text, value);
  return text;
}

TEST(WriteDecimal, WritesTheExtremesOfEachType) {
  EXPECT_EQ("0", text_of(0));
  EXPECT_EQ("-2147483648", text_of(INT_MIN));
  EXPECT_EQ("2147483647", text_of(INT_MAX));
  EXPECT_EQ("-9223372036854775808", text_of(LLONG_MIN));
  EXPECT_EQ("18446744073709551615", text_of(ULLONG_MAX));
  EXPECT_EQ("4294967295", text_of(UINT32_MAX));
  std::string text = "a.";
  append_decimal(text, -5L);
  EXPECT_EQ("a.-5", text);
}

}  // namespace
}  // namespace telvane
