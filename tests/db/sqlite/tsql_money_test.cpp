// Tests of money's exact text conversions: what a literal or a text becomes as ten-thousandths,
// the scaled form a comparison keeps, and CONVERT's text of an amount.
#include "db/sqlite/tsql_money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace davuz::db::sqlite {
namespace {

// The int64 range is lopsided by one ten-thousandth: 922337203685477.5808 overflows, while the
// same amount with a minus sign is exactly the smallest value. Rounding comes before the range
// check, so a fifth decimal of 5 can push the largest amount over. Empty text reads as 0, but a
// lone point is no number.
TEST(MoneyTextTest, TextReadsAsSqlServerConvertsItToMoney) {
  struct Case {
    const char* text;
    MoneyText result;
    // Ten-thousandths, compared for Ok rows only; the 0 in the other rows is a filler.
    int64_t raw;
  } cases[] = {
      {"0.00005", MoneyText::Ok, 1},         // half away from zero at the fourth decimal
      {"-0.00005", MoneyText::Ok, -1},
      {"0.00004999", MoneyText::Ok, 0},
      {" 5 ", MoneyText::Ok, 50000},
      {"", MoneyText::Ok, 0},
      {"$1.5", MoneyText::Ok, 15000},
      {"+.25", MoneyText::Ok, 2500},
      {"922337203685477.5807", MoneyText::Ok, std::numeric_limits<int64_t>::max()},
      {"-922337203685477.5808", MoneyText::Ok, std::numeric_limits<int64_t>::min()},
      {"922337203685477.58075", MoneyText::Overflow, 0},  // rounds past the top
      {"922337203685477.5808", MoneyText::Overflow, 0},
      {"99999999999999999999999", MoneyText::Overflow, 0},
      {"1e5", MoneyText::NotNumber, 0},
      {"abc", MoneyText::NotNumber, 0},
      {".", MoneyText::NotNumber, 0},
      {"1.2.3", MoneyText::NotNumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t raw = 0;
    EXPECT_EQ(MoneyOfText(c.text, raw), c.result);
    if (c.result == MoneyText::Ok) {
      EXPECT_EQ(raw, c.raw);
    }
  }
}

// The point moves four places right without rounding: 1.23456 gives 12345.6, where money itself
// would round to 12346. Needless zeros go at both ends, so 00012.5000 gives 125000.
TEST(MoneyTextTest, ComparisonsKeepTheDecimalsBeyondTheFourth) {
  struct Case {
    const char* text;
    // Empty where the text is no plain decimal, exponents included.
    const char* scaled;
  } cases[] = {
      {"1.23456", "12345.6"}, {"-3", "-30000"}, {"0.00001", "0.1"}, {"0.1", "1000"},
      {"00012.5000", "125000"}, {"0", "0"},    {"1e5", ""},          {"x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledDecimalText(c.text), c.scaled) << c.text;
}

// Dropped decimals round half away from zero: -1250 is -0.1250 and prints as -0.13. An amount that
// rounds to zero loses its sign, as -49 does.
TEST(MoneyTextTest, AmountsPrintAsConvertWritesThem) {
  struct Case {
    int64_t raw;
    int decimals;
    bool commas;
    const char* text;
  } cases[] = {
      {12345671250, 2, false, "1234567.13"},
      {12345671250, 2, true, "1,234,567.13"},
      {12345671250, 4, false, "1234567.1250"},
      {-1250, 2, false, "-0.13"},
      {-49, 2, false, "0.00"},
      {std::numeric_limits<int64_t>::max(), 4, true, "922,337,203,685,477.5807"},
      {std::numeric_limits<int64_t>::min(), 4, false, "-922337203685477.5808"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoneyToText(c.raw, c.decimals, c.commas), c.text) << c.raw;
}

}  // namespace
}  // namespace davuz::db::sqlite
