// The LAST-UPDATED dates by which the module search chooses between files:
// which texts read as dates, and how they compare.
#include "imports/revision_date.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane::imports {
namespace {

TEST(RevisionDate, ReadsTheTwoFormsAndNothingElse) {
  struct Case {
    std::string text;
    std::string key;  // "": no date
  } cases[] = {
      {"201501020304Z", "201501020304"},
      {"9912312359Z", "199912312359"},  // two-digit years are 19YY
      {"0001010000Z", "190001010000"},
      {"199901010000Z", "199901010000"},
      {"201500010000Z", ""},  // month 0
      {"201513010000Z", ""},
      {"201501000000Z", ""},  // day 0
      {"201501320000Z", ""},
      {"201501012400Z", ""},
      {"201501010060Z", ""},
      {"201501010000z", ""},
      {"201501010000", ""},
      {"2015010100000Z", ""},
      {"20150101000Z", ""},
      {"", ""},
      {"Z", ""},
      {"2015-01-01Z", ""},
      // A byte next to the digits in each place of the eight read at once
      // and of the rest.
      {"/01501010000Z", ""},
      {"2:1501010000Z", ""},
      {"2015010\xb0"
       "0000Z",
       ""},
      {"20150101\xc0"
       "000Z",
       ""},
      {"2015010100/0Z", ""},
      {"201501010:00Z", ""},
      {"99123123:9Z", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key, date_key(c.text)) << c.text;
    EXPECT_EQ(!c.key.empty(), is_readable_date(c.text)) << c.text;
  }
  // Keys compare as the dates do.
  EXPECT_LT(date_key("9912312359Z"), date_key("200001010000Z"));
  EXPECT_EQ(date_key("9901010000Z"), date_key("199901010000Z"));
}

}  // namespace
}  // namespace telvane::imports
