// The standard value conversion as a table of kinds by targets, with the rounding, overflow
// and type-mismatch cases that the ledger's SQL building and checks depend on.
#include "foundation/vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "foundation/error_numbers.h"

namespace davuz {
namespace {

// Builds money from text, so an expected value such as 1.0002 is exact and passes through no
// double.
Currency Cy(std::string_view text) { return Currency::Parse(text); }
DateTime Day(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return DateTime::FromParts(y, m, d, h, n, s); }

// One row of the conversion table. The C++ type of the literal selects the input kind, so 2.5f and
// 2.5 test different conversions.
struct ConversionCase {
  Variant input;
  foundation::VarType target;
  Variant expected;    // ignored when error != 0
  // Rows that leave this out expect success, because 0 means no error.
  int32_t error = 0;   // expected ComError number
};

constexpr int32_t kMismatch = foundation::err::kTypeMismatch;
constexpr int32_t kOverflow = foundation::err::kOverflow;
const Variant kNull = Variant::Null();
// An Empty value that fills the expected column of rows that must fail; it is not compared there.
const Variant kAny;

// Labels a value in failure messages. ToString raises for values without a text form, such as
// Null, and the label then falls back to the kind's name, so that building a trace message cannot
// end the test.
std::string Describe(const Variant& v) {
  std::string kind(foundation::VarTypeName(v.type()));
  try {
    return kind + "(" + v.ToString() + ")";
  } catch (const ComError&) {
    return kind;
  }
}

// Conversion yields either a value of exactly the target kind or a ComError. Text that is not a
// number, such as "12abc" or "&H1F", is a type mismatch, while a readable number outside the
// target's range is an overflow. Null converts to nothing but Null, whereas Empty acts as 0,
// False, or an empty string. True counts as -1, which is why it overflows Byte.
TEST(VariantTest, ConversionTable) {
  // Ties go to the even neighbour, and the range is checked after rounding. So 254.5 becomes 254
  // and fits Byte, -0.4 becomes 0 and fits too, but 32767.5 becomes 32768 and overflows Integer.
  // Money of -2.5001 is past the tie and gives -3. For Currency the source matters: a double is
  // rounded by its exact stored value, text by its written digits. The double 1.00015 is stored
  // just above the tie and gives 1.0002, while the text "1.00025" is a true tie and also gives
  // 1.0002, the even fourth decimal.
  const ConversionCase cases[] = {
      // Text to whole numbers: point, blanks, exponent, half to even, range.
      {"1.5", foundation::VarType::Long, int32_t{2}},
      {"2.5", foundation::VarType::Long, int32_t{2}},
      {"3.5", foundation::VarType::Long, int32_t{4}},
      {"-2.5", foundation::VarType::Long, int32_t{-2}},
      {" 12 ", foundation::VarType::Long, int32_t{12}},
      {"-3", foundation::VarType::Long, int32_t{-3}},
      {"+7", foundation::VarType::Long, int32_t{7}},
      {"1e3", foundation::VarType::Long, int32_t{1000}},
      {"2147483647", foundation::VarType::Long, int32_t{2147483647}},
      {"2147483648", foundation::VarType::Long, kAny, kOverflow},
      {"2147483647.5", foundation::VarType::Long, kAny, kOverflow},
      {"99999999999999999999999", foundation::VarType::Long, kAny, kOverflow},
      {"", foundation::VarType::Long, kAny, kMismatch},
      {"   ", foundation::VarType::Long, kAny, kMismatch},
      {"abc", foundation::VarType::Long, kAny, kMismatch},
      {"12abc", foundation::VarType::Long, kAny, kMismatch},
      {"1,5", foundation::VarType::Long, kAny, kMismatch},
      {"&H1F", foundation::VarType::Long, kAny, kMismatch},
      {"-32768", foundation::VarType::Integer, int16_t{-32768}},
      {"32768", foundation::VarType::Integer, kAny, kOverflow},
      {"255", foundation::VarType::Byte, uint8_t{255}},
      {"256", foundation::VarType::Byte, kAny, kOverflow},
      // Floating and money to whole numbers.
      {2.5, foundation::VarType::Long, int32_t{2}},
      {3.5, foundation::VarType::Long, int32_t{4}},
      {-2.5, foundation::VarType::Long, int32_t{-2}},
      {-3.5, foundation::VarType::Long, int32_t{-4}},
      {1e10, foundation::VarType::Long, kAny, kOverflow},
      {std::nan(""), foundation::VarType::Long, kAny, kOverflow},
      {32767.5, foundation::VarType::Integer, kAny, kOverflow},
      {-0.4, foundation::VarType::Byte, uint8_t{0}},
      {254.5, foundation::VarType::Byte, uint8_t{254}},
      {int32_t{-1}, foundation::VarType::Byte, kAny, kOverflow},
      {int32_t{32768}, foundation::VarType::Integer, kAny, kOverflow},
      {2.5f, foundation::VarType::Integer, int16_t{2}},
      {Cy("2.5"), foundation::VarType::Long, int32_t{2}},
      {Cy("3.5"), foundation::VarType::Long, int32_t{4}},
      {Cy("-2.5"), foundation::VarType::Long, int32_t{-2}},
      {Cy("-2.5001"), foundation::VarType::Long, int32_t{-3}},
      {Cy("3000000000"), foundation::VarType::Long, kAny, kOverflow},
      {DateTime::FromSerial(45000.6), foundation::VarType::Long, int32_t{45001}},
      // Boolean, Empty and Null as numbers.
      {true, foundation::VarType::Long, int32_t{-1}},
      {false, foundation::VarType::Integer, int16_t{0}},
      {true, foundation::VarType::Byte, kAny, kOverflow},
      {true, foundation::VarType::Double, -1.0},
      {true, foundation::VarType::Currency, Cy("-1")},
      {Variant(), foundation::VarType::Long, int32_t{0}},
      {Variant(), foundation::VarType::Double, 0.0},
      {Variant(), foundation::VarType::Currency, Currency()},
      {kNull, foundation::VarType::Long, kAny, kMismatch},
      {kNull, foundation::VarType::Double, kAny, kMismatch},
      {kNull, foundation::VarType::Currency, kAny, kMismatch},
      {kNull, foundation::VarType::String, kAny, kMismatch},
      {kNull, foundation::VarType::Boolean, kAny, kMismatch},
      {kNull, foundation::VarType::Date, kAny, kMismatch},
      {kNull, foundation::VarType::Empty, kAny, kMismatch},
      // Text to Double.
      {"1.5", foundation::VarType::Double, 1.5},
      {" 12 ", foundation::VarType::Double, 12.0},
      {"1e3", foundation::VarType::Double, 1000.0},
      {"+.5", foundation::VarType::Double, 0.5},
      {"-0.25E-2", foundation::VarType::Double, -0.0025},
      {"1e400", foundation::VarType::Double, kAny, kOverflow},
      {"1e-400", foundation::VarType::Double, 0.0},
      {"inf", foundation::VarType::Double, kAny, kMismatch},
      {"0x10", foundation::VarType::Double, kAny, kMismatch},
      {"", foundation::VarType::Double, kAny, kMismatch},
      {"1e300", foundation::VarType::Single, kAny, kOverflow},
      {Cy("1.2345"), foundation::VarType::Double, 1.2345},
      // To Currency: exact decimal of the double, half to even at four decimals.
      {0.30000000000000004, foundation::VarType::Currency, Cy("0.3")},
      {6.8123445, foundation::VarType::Currency, Cy("6.8123")},  // stored 6.81234450000000002489...
      {1.00015, foundation::VarType::Currency, Cy("1.0002")},    // stored just above the tie
      {2.00025, foundation::VarType::Currency, Cy("2.0002")},    // stored just below the tie
      {0.00005, foundation::VarType::Currency, Cy("0.0001")},    // stored 0.0000500000000000000024...
      {1e16, foundation::VarType::Currency, kAny, kOverflow},
      {std::numeric_limits<double>::infinity(), foundation::VarType::Currency, kAny, kOverflow},
      {"1.00025", foundation::VarType::Currency, Cy("1.0002")},  // text rounds its written digits
      {"1.00035", foundation::VarType::Currency, Cy("1.0004")},
      {"-1.00035", foundation::VarType::Currency, Cy("-1.0004")},
      {"922337203685477.5807", foundation::VarType::Currency, Currency::FromRaw(std::numeric_limits<int64_t>::max())},
      {"922337203685477.5808", foundation::VarType::Currency, kAny, kOverflow},
      {"1.5x", foundation::VarType::Currency, kAny, kMismatch},
      {int32_t{5}, foundation::VarType::Currency, Cy("5")},
      // To Boolean.
      {"True", foundation::VarType::Boolean, true},
      {"false", foundation::VarType::Boolean, false},
      {" TRUE ", foundation::VarType::Boolean, true},
      {"0", foundation::VarType::Boolean, false},
      {"-2.5", foundation::VarType::Boolean, true},
      {"yes", foundation::VarType::Boolean, kAny, kMismatch},
      {"", foundation::VarType::Boolean, kAny, kMismatch},
      {0.0, foundation::VarType::Boolean, false},
      {Cy("0.0001"), foundation::VarType::Boolean, true},
      {Variant(), foundation::VarType::Boolean, false},
      // To String: how the platform prints each kind (dates in ISO form).
      {int32_t{123}, foundation::VarType::String, "123"},
      {int16_t{-7}, foundation::VarType::String, "-7"},
      {0.1, foundation::VarType::String, "0.1"},
      {-2.5, foundation::VarType::String, "-2.5"},
      {100.0, foundation::VarType::String, "100"},
      {0.30000000000000004, foundation::VarType::String, "0.30000000000000004"},
      {123456789012345.0, foundation::VarType::String, "123456789012345"},
      {1e15, foundation::VarType::String, "1E+15"},
      {1e20, foundation::VarType::String, "1E+20"},
      {0.00001, foundation::VarType::String, "0.00001"},
      {1.5e-7, foundation::VarType::String, "1.5E-07"},
      {0.1f, foundation::VarType::String, "0.1"},
      {Cy("149.99"), foundation::VarType::String, "149.99"},
      {Cy("-0.0001"), foundation::VarType::String, "-0.0001"},
      {Cy("100"), foundation::VarType::String, "100"},
      {true, foundation::VarType::String, "True"},
      {false, foundation::VarType::String, "False"},
      {Day(2024, 2, 29), foundation::VarType::String, "2024-02-29"},
      {Day(2024, 2, 29, 13, 5, 9), foundation::VarType::String, "2024-02-29 13:05:09"},
      {Variant(), foundation::VarType::String, ""},
      // To Date: the parsed forms and the serial.
      {"2024-02-29", foundation::VarType::Date, Day(2024, 2, 29)},
      {"2024/03/01", foundation::VarType::Date, Day(2024, 3, 1)},
      {"20240301", foundation::VarType::Date, Day(2024, 3, 1)},
      {"2024-03-01 08:30:00", foundation::VarType::Date, Day(2024, 3, 1, 8, 30)},
      {"2023-02-29", foundation::VarType::Date, kAny, kMismatch},
      {"hello", foundation::VarType::Date, kAny, kMismatch},
      {int32_t{45351}, foundation::VarType::Date, Day(2024, 2, 29)},
      {45351.5, foundation::VarType::Date, Day(2024, 2, 29, 12)},
      {1e9, foundation::VarType::Date, kAny, kOverflow},
      {Variant(), foundation::VarType::Date, DateTime()},
      // Null and Empty as targets.
      {kNull, foundation::VarType::Null, kNull},
      {int32_t{3}, foundation::VarType::Empty, Variant()},
  };
  // The trace names input and target, since the rows have no names of their own. A date serial
  // shows how to read a row: 45351 is 2024-02-29, and 45351.5 is noon of that day because the
  // fraction is the part of the day.
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.input) + " -> " + std::string(foundation::VarTypeName(c.target)));
    // Failing rows are checked by error number alone and leave the loop body early, so their
    // placeholder in the expected column is not used.
    if (c.error != 0) {
      try {
        Variant result = c.input.ChangeType(c.target);
        // Reports a conversion that succeeded by mistake and goes on with the remaining rows.
        ADD_FAILURE() << "no error; got " << Describe(result);
      } catch (const ComError& e) {
        // Both numbers go through HexNumber, so a failed check prints them in the same form.
        EXPECT_EQ(e.HexNumber(), ComError(c.error, "", "").HexNumber());
      }
      continue;
    }
    Variant result = c.input.ChangeType(c.target);
    // Equality alone would accept the wrong kind, since the text "2" equals the number 2.
    EXPECT_EQ(result.type(), c.target);
    // Comparing would fail even for a correct result, so the check of the kind has to do for this
    // target.
    if (c.target == foundation::VarType::Null) continue;  // Null equals nothing
    EXPECT_TRUE(result == c.expected) << "got " << Describe(result);
  }
}

TEST(VariantTest, ObjectsConvertOnlyToObject) {
  Variant dict(Dictionary::Create());
  // The result still refers to the same dictionary, because objects are equal only when they are
  // the same object.
  EXPECT_TRUE(dict.ChangeType(foundation::VarType::Object) == dict);
  // Even Boolean is refused: holding an object does not count as true.
  for (foundation::VarType target : {foundation::VarType::Long, foundation::VarType::String,
                                     foundation::VarType::Boolean, foundation::VarType::Currency}) {
    EXPECT_THROW(dict.ChangeType(target), ComError);
  }
  // The other direction is closed as well; a number is not wrapped into an object.
  EXPECT_THROW(Variant(int32_t{1}).ChangeType(foundation::VarType::Object), ComError);
  // Asking a value of another kind for its object gives a null pointer and raises nothing, so
  // callers can test the result.
  EXPECT_EQ(Variant(int32_t{1}).object(), nullptr);
  EXPECT_NE(dict.As<Dictionary>(), nullptr);
}

TEST(VariantTest, EqualityAcrossKinds) {
  // Kept in a variable so that one row can put the same object on both sides; another row pairs it
  // with a second, equally empty dictionary and expects inequality.
  auto dict = Dictionary::Create();
  struct Case {
    Variant a, b;
    bool equal;
  };
  // Text against a number is compared by value, so "3.0" and " 3 " both equal 3, and text that is
  // no number is unequal without raising. Text against text is exact and case counts. Empty equals
  // both 0 and "" but not "0", so two values that each equal a third need not equal each other.
  // Null equals nothing, not even another Null; code that looks for Null has to ask IsNull.
  const Case cases[] = {
      {int16_t{3}, 3.0, true},
      {int32_t{3}, Cy("3"), true},
      {uint8_t{3}, int32_t{3}, true},
      {0.1, Cy("0.1"), true},
      {Cy("0.1"), Cy("0.10"), true},
      {Cy("0.1"), Cy("0.1001"), false},
      {"3", int32_t{3}, true},
      {"3.0", int32_t{3}, true},
      {int32_t{3}, " 3 ", true},
      {"0.1", 0.1, true},
      {"0.10001", Cy("0.1"), false},
      {"abc", int32_t{3}, false},
      {true, int32_t{-1}, true},
      {true, "True", true},
      {Variant(), int32_t{0}, true},
      {Variant(), "", true},
      {Variant(), "0", false},
      {Variant(), Variant(), true},
      {Variant::Null(), Variant::Null(), false},
      {Variant::Null(), int32_t{0}, false},
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {Day(2024, 1, 1), "2024-01-01", true},
      {Day(2024, 1, 1), Day(2024, 1, 1), true},
      {dict, dict, true},
      {dict, Dictionary::Create(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.a) + " == " + Describe(c.b));
    EXPECT_EQ(c.a == c.b, c.equal);
    // The swapped order must agree, so a rule that handles a kind on one side only is caught.
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(VariantTest, IsDateAcceptsCalendarDatesInClientForms) {
  struct Case {
    Variant value;
    bool is_date;
  };
  // IsDate is narrower than conversion to Date: "20240301" and the serial 45351 both convert in
  // the table above, yet text without separators and plain numbers are not dates here. Days are
  // checked against the calendar, including the century rule: 2000 is a leap year because 400
  // divides it, 1900 is not. An hour of 24 and a "T" between date and time are refused, and blanks
  // around the text are allowed. Null and Empty answer false and raise nothing.
  const Case cases[] = {
      {"2024-02-29", true},     {"2023-02-29", false},          {"2024-02-30", false},
      {"2024-04-31", false},    {"1900-02-29", false},          {"2000-02-29", true},
      {"2024/12/31", true},     {"2024-12-31 23:59:59", true},  {"2024-12-31 24:00:00", false},
      {"2024-13-01", false},    {" 2024-01-05 ", true},         {"20241231", false},
      {"2024-01-05T10:00:00", false}, {"", false},              {"abc", false},
      {Day(2024, 1, 5), true},  {int32_t{45000}, false},        {Variant::Null(), false},
      {Variant(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.value));
    EXPECT_EQ(foundation::IsDate(c.value), c.is_date);
  }
}

TEST(VariantTest, KindPredicates) {
  // IsNumber goes by the kind and not by the content: Boolean and Currency count, while the text
  // "1" and a date do not, although both can be converted to numbers.
  EXPECT_TRUE(Variant(true).IsNumber());
  EXPECT_TRUE(Variant(Cy("1")).IsNumber());
  EXPECT_FALSE(Variant("1").IsNumber());
  EXPECT_FALSE(Variant(Day(2024, 1, 1)).IsNumber());
  // Blank covers text made of spaces alone as well as Null, so it is wider than a comparison with
  // the empty string.
  EXPECT_TRUE(Variant("  ").IsBlank());
  EXPECT_TRUE(Variant::Null().IsBlank());
  EXPECT_FALSE(Variant("x").IsBlank());
  EXPECT_EQ(Variant::FromInt64(5).type(), foundation::VarType::Long);
  // 2 to the power 40 is 1099511627776, too large for the 32-bit Long, so the value becomes a
  // Double, which still holds it exactly.
  EXPECT_EQ(Variant::FromInt64(int64_t{1} << 40).type(), foundation::VarType::Double);
  EXPECT_EQ(foundation::VarTypeName(foundation::VarType::Currency), "Currency");
}

}  // namespace
}  // namespace davuz
