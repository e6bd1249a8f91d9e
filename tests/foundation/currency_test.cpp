// Money: exact sums and their overflow, the plain decimal text used in SQL, parsing, and the
// half-to-even rounding of products and quotients with rates.
#include "foundation/vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "foundation/error_numbers.h"

namespace davuz {
namespace {

// Amounts are held as a 64-bit count of ten-thousandths, which the tests read with raw() and build
// with FromRaw. The cases go through sums, text, doubles, shares and factors, and each group
// checks its rounding near ties and its failure at the ends of the range. Rounding differs by
// operation: parsing and the double operations send exact ties to the even digit, while Share
// sends them away from zero. Cy keeps the tables in decimal text, and ErrorOf turns an expected
// ComError into a number to compare.
Currency Cy(std::string_view text) { return Currency::Parse(text); }
const Currency kMax = Currency::FromRaw(std::numeric_limits<int64_t>::max());
const Currency kMin = Currency::FromRaw(std::numeric_limits<int64_t>::min());

// Returns 0 when the action finishes without an error, so a missing overflow shows up as 0 against
// the expected number. An exception of another type is not caught and fails the test.
int32_t ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

TEST(CurrencyTest, ExactArithmeticAndOverflow) {
  // With binary doubles this equality would not hold; counts of ten-thousandths give 1000 + 2000 =
  // 3000.
  EXPECT_EQ(Cy("0.1") + Cy("0.2"), Cy("0.3"));
  EXPECT_EQ(Cy("149.99") - Cy("150"), Cy("-0.01"));
  EXPECT_EQ(-Cy("5.5"), Cy("-5.5"));
  EXPECT_EQ(Cy("-2.5").Abs(), Cy("2.5"));
  EXPECT_EQ(Cy("1.2345").MulInt(3), Cy("3.7035"));
  Currency sum;
  sum += Cy("10");
  sum -= Cy("0.0001");
  // 10 is 100000 ten-thousandths, less one.
  EXPECT_EQ(sum.raw(), 99999);
  EXPECT_LT(Cy("-1"), Cy("0"));
  EXPECT_EQ(Cy("0").Sign(), 0);
  EXPECT_EQ(Cy("-3").Sign(), -1);
  EXPECT_EQ(Currency::FromUnits(-2).raw(), -20000);

  EXPECT_EQ(ErrorOf([] { (void)(kMax + Currency::FromRaw(1)); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)(kMin - Currency::FromRaw(1)); }), foundation::err::kOverflow);
  // The range has one more negative value than positive: the minimum ends in .5808 and the maximum
  // in .5807. Negating the minimum, or taking its absolute value, therefore has no result that
  // fits.
  EXPECT_EQ(ErrorOf([] { (void)-kMin; }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)kMin.Abs(); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)kMax.MulInt(2); }), foundation::err::kOverflow);
  // The units are multiplied by 10000, so a thousandth of the 64-bit maximum still ends up about
  // ten times too large.
  EXPECT_EQ(ErrorOf([] { (void)Currency::FromUnits(std::numeric_limits<int64_t>::max() / 1000); }),
            foundation::err::kOverflow);
}

TEST(CurrencyTest, TextRoundTrip) {
  struct Case {
    int64_t raw;
    const char* text;
  };
  // Trailing zeros are dropped, so 5000 prints as "0.5" and 1000000 as "100". The row of -1 checks
  // that the sign survives when the whole part is zero.
  const Case cases[] = {
      {1499900, "149.99"}, {-1, "-0.0001"}, {1000000, "100"}, {0, "0"}, {5000, "0.5"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Currency::FromRaw(c.raw).ToString(), c.text);
    EXPECT_EQ(Currency::Parse(c.text).raw(), c.raw);
  }
}

TEST(CurrencyTest, ParseForms) {
  struct Case {
    const char* text;
    int64_t raw;
    int32_t error;
  };
  // The fifth decimal and beyond are rounded, with exact ties going to the even digit: 0.00005 is
  // 0.5 of a step and gives 0, 0.00015 is 1.5 and gives 2, and -0.00025 is -2.5 and gives -2.
  // Malformed text is a type mismatch, but a well-formed number that is too large is an overflow,
  // even when its exponent does not fit in 32 bits.
  const Case cases[] = {
      {"  -0.0001 ", -1, 0},
      {"+3", 30000, 0},
      {"1.", 10000, 0},
      {".5", 5000, 0},
      {"1e-4", 1, 0},
      {"1.5E3", 15000000, 0},
      {"0.00005", 0, 0},
      {"0.00015", 2, 0},
      {"0.000150001", 2, 0},
      {"-0.00025", -2, 0},
      {"0.00004999", 0, 0},
      {"1e-30", 0, 0},
      {"000012.3400", 123400, 0},
      {"1,000", 0, foundation::err::kTypeMismatch},
      {"1 000", 0, foundation::err::kTypeMismatch},
      {"", 0, foundation::err::kTypeMismatch},
      {"-", 0, foundation::err::kTypeMismatch},
      {"1e", 0, foundation::err::kTypeMismatch},
      {"$5", 0, foundation::err::kTypeMismatch},
      {"1e20", 0, foundation::err::kOverflow},
      {"-922337203685477.5809", 0, foundation::err::kOverflow},
      {"1e999999999999", 0, foundation::err::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.error != 0) {
      EXPECT_EQ(ErrorOf([&] { (void)Currency::Parse(c.text); }), c.error);
      continue;
    }
    EXPECT_EQ(Currency::Parse(c.text).raw(), c.raw);
  }
  EXPECT_FALSE(Currency::TryParse("abc").has_value());
  EXPECT_EQ(Currency::TryParse("2.5")->raw(), 25000);
  // An empty result stands only for malformed text; a number out of range still raises.
  EXPECT_EQ(ErrorOf([] { (void)Currency::TryParse("1e30"); }), foundation::err::kOverflow);
}

TEST(CurrencyTest, FromDoubleUsesTheExactBinaryValue) {
  struct Case {
    double value;
    int64_t raw;
  };
  // The stored binary value decides, not the decimal as written. Parsed as text, 0.00005 gives 0
  // and -0.00015 gives -2, but as doubles they lie just beyond and just short of the tie and give
  // 1 and -1. The large row would come out as 9223372036854769664 if it were scaled by 10000 in a
  // double.
  const Case cases[] = {
      {0.30000000000000004, 3000},
      {6.8123445, 68123},       // 6.81234450000000002489... : fifth decimal 4
      {1.00015, 10002},         // 1.00015000000000009450... : above the tie
      {2.00025, 20002},         // 2.00024999999999986144... : below the tie
      {0.00005, 1},             // 0.0000500000000000000023960... : above the tie
      {-0.00015, -1},           // -0.000149999999999999986... : short of the tie
      {922337203685477.0, 9223372036854770000},
      {-0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Currency::FromDouble(c.value).raw(), c.raw);
  }
  EXPECT_EQ(ErrorOf([] { (void)Currency::FromDouble(std::nan("")); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)Currency::FromDouble(1e15); }), foundation::err::kOverflow);
}

// Share multiplies by the first argument and divides by the second, rounding once at the end: 200
// x 1 / 3 gives 66.6667. Half a step becomes a whole one here, where MulDouble by 0.5 gives 0. A
// zero divisor gives 0 instead of an error.
TEST(CurrencyTest, ShareRoundsHalfAwayFromZeroToTheMoneyColumn) {
  EXPECT_EQ(Cy("100").Share(Cy("1"), Cy("3")), Cy("33.3333"));
  EXPECT_EQ(Cy("200").Share(Cy("1"), Cy("3")), Cy("66.6667"));
  EXPECT_EQ(Cy("-200").Share(Cy("1"), Cy("3")), Cy("-66.6667"));
  EXPECT_EQ(Cy("0.0001").Share(Cy("1"), Cy("2")), Cy("0.0001"));
  EXPECT_EQ(Cy("-0.0001").Share(Cy("1"), Cy("2")), Cy("-0.0001"));
  EXPECT_EQ(Cy("50").Share(Cy("-10"), Cy("-100")), Cy("5"));
  EXPECT_EQ(Cy("50").Share(Cy("10"), Cy("0")), Cy("0"));
  // The product of the raw values needs about 126 bits before the division brings it back into
  // range.
  EXPECT_EQ(kMax.Share(kMax, kMax), kMax);
  EXPECT_EQ(ErrorOf([] { (void)kMax.Share(Cy("2"), Cy("1")); }), foundation::err::kOverflow);
}

TEST(CurrencyTest, MulAndDivByDoubleRoundHalfEven) {
  struct Case {
    const char* amount;
    char op;
    double factor;
    const char* expected;
  };
  // In steps, 0.0003 x 0.5 is 1.5 and goes to 2, while 0.0001 x 0.5 is 0.5 and goes to 0. The last
  // row must keep all its digits, although a double cannot hold that raw value.
  const Case cases[] = {
      // 100 x 6.8123445 is 681.23445000000000248974...: just above the tie, so up.
      {"100", '*', 6.8123445, "681.2345"},
      {"12345.6789", '*', 0.0001234, "1.5235"},
      {"1000", '*', 1.1, "1100"},
      {"149.99", '*', 0.07, "10.4993"},
      {"0.0001", '*', 0.5, "0"},        // exact tie: to even 0
      {"0.0003", '*', 0.5, "0.0002"},   // exact tie: to even 2
      {"-0.0003", '*', 0.5, "-0.0002"},
      {"0.0001", '*', 1.5, "0.0002"},
      {"-7", '*', -1.0, "7"},
      {"5", '*', 0.0, "0"},
      {"1", '/', 3.0, "0.3333"},
      {"2", '/', 3.0, "0.6667"},
      {"681.2345", '/', 6.8123445, "100"},
      {"0.0001", '/', 2.0, "0"},
      {"0.0003", '/', 2.0, "0.0002"},
      {"-0.0003", '/', -2.0, "0.0002"},
      {"1", '/', 1e20, "0"},
      {"922337203685477.5807", '/', 1.0, "922337203685477.5807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + c.op + std::to_string(c.factor));
    Currency amount = Cy(c.amount);
    Currency result = c.op == '*' ? amount.MulDouble(c.factor) : amount.DivDouble(c.factor);
    EXPECT_EQ(result.ToString(), c.expected);
  }
  EXPECT_EQ(ErrorOf([] { (void)kMax.MulDouble(1.1); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)Cy("900000000000000").MulDouble(1e10); }), foundation::err::kOverflow);
  // Division by zero is reported as an overflow, the same as a quotient too large to hold.
  EXPECT_EQ(ErrorOf([] { (void)Cy("1").DivDouble(0.0); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)Cy("1").DivDouble(1e-20); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)kMax.DivDouble(0.5); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([] { (void)Cy("1").MulDouble(std::nan("")); }), foundation::err::kOverflow);
}

}  // namespace
}  // namespace davuz
