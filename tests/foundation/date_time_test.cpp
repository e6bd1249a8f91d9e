// The serial date: calendar validity, the serial of known days, the text forms read and
// written, and dates before 1899-12-30 whose time still counts forward.
#include "foundation/vocabulary.h"

#include <gtest/gtest.h>

#include "foundation/error_numbers.h"

namespace davuz {
namespace {

// A DateTime is a count of days from 1899-12-30 with the time of day as a fraction, and these
// tests enter it through parts, serials and text. Impossible parts raise ComError, while
// impossible text gives an empty optional. The first table checks IsCalendarDate and FromParts
// against each other, so the two cannot drift apart. Its rows cover the century rule, by which
// 1900 has no 29 February but 2000 has one, and years just outside 100 to 9999.
TEST(DateTimeTest, CalendarValidity) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  const Case cases[] = {
      {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2024, 2, 30, false}, {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
      {2024, 0, 1, false}, {2024, 1, 0, false},  {99, 1, 1, false},     {10000, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(DateTime::IsCalendarDate(c.y, c.m, c.d), c.valid);
    if (!c.valid) {
      try {
        DateTime::FromParts(c.y, c.m, c.d);
        ADD_FAILURE() << "accepted";
      } catch (const ComError& e) {
        EXPECT_EQ(e.number(), foundation::err::kTypeMismatch);
      }
    }
  }
  EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24, 0, 0), ComError);
}

TEST(DateTimeTest, SerialsAndDecomposition) {
  EXPECT_EQ(DateTime::FromParts(1899, 12, 30).serial(), 0.0);
  // 31 December is day 1, so the first day of 1900 is day 2.
  EXPECT_EQ(DateTime::FromParts(1900, 1, 1).serial(), 2.0);
  EXPECT_EQ(DateTime::FromParts(2024, 2, 29).serial(), 45351.0);
  EXPECT_EQ(DateTime::FromParts(100, 1, 1).serial(), -657434.0);
  EXPECT_EQ(DateTime::FromParts(2024, 2, 29, 12).serial(), 45351.5);
  // Before the zero date the fraction still counts forward from midnight: -1.25 is
  // 1899-12-29 06:00.
  EXPECT_EQ(DateTime::FromParts(1899, 12, 29, 6).serial(), -1.25);
  EXPECT_EQ(DateTime::FromSerial(-1.25).ToDateTimeString(), "1899-12-29 06:00:00");
  // Both ends of the range, printed with their leading zeros.
  EXPECT_EQ(DateTime::FromParts(100, 1, 2, 3, 4, 5).ToDateTimeString(), "0100-01-02 03:04:05");
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59).ToDateTimeString(), "9999-12-31 23:59:59");
  EXPECT_EQ(DateTime::FromParts(2026, 3, 15).ToDateString(), "2026-03-15");

  int y, m, d, h, n, s;
  DateTime::FromParts(9999, 12, 31, 23, 59, 59).Decompose(y, m, d, h, n, s);
  // Collecting the six outputs in vectors compares them in one step and prints them all on
  // failure.
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s}), (std::vector<int>{9999, 12, 31, 23, 59, 59}));
  // Rounds to the nearest second, carrying into the next day.
  EXPECT_EQ(DateTime::FromSerial(45351.9999999).ToString(), "2024-03-01");
  EXPECT_EQ(DateTime::FromParts(2024, 2, 29, 13, 5, 9).DatePart(), DateTime::FromParts(2024, 2, 29));
  EXPECT_TRUE(DateTime::FromParts(2024, 2, 29, 0, 0, 1).HasTime());
  EXPECT_FALSE(DateTime().HasTime());
  // A default value is day zero, and ToString leaves out the time when it is midnight.
  EXPECT_EQ(DateTime().ToString(), "1899-12-30");
  EXPECT_FALSE(DateTime::Today().HasTime());
  EXPECT_LE(DateTime::Today(), DateTime::Now());
}

TEST(DateTimeTest, ParseForms) {
  struct Case {
    const char* text;
    const char* parsed;  // ToString of the result, nullptr when rejected
  };
  // Month, day and hour may have one digit, but the year needs four, and both date separators must
  // be the same. Fractions of a second are accepted without showing in the text. Midnight written
  // out prints as the bare date. Rejected rows include dates that do not exist, hour 24, minute 60
  // and characters left over after a valid date.
  const Case cases[] = {
      {"2024-02-29", "2024-02-29"},
      {"2024-1-5", "2024-01-05"},
      {"2024/12/31", "2024-12-31"},
      {"20240301", "2024-03-01"},
      {" 2024-03-01 ", "2024-03-01"},
      {"2024-03-01 08:30", "2024-03-01 08:30:00"},
      {"2024-03-01 8:30:15", "2024-03-01 08:30:15"},
      {"2024-03-01T08:30:15", "2024-03-01 08:30:15"},
      {"2024/03/01 23:59:59", "2024-03-01 23:59:59"},
      {"2024-03-01 08:30:15.400", "2024-03-01 08:30:15"},
      {"2024-03-01 00:00:00", "2024-03-01"},
      {"2023-02-29", nullptr},
      {"2024-02-30 10:00", nullptr},
      {"2024-03-01 24:00", nullptr},
      {"2024-03-01 12:60", nullptr},
      {"2024-03/01", nullptr},
      {"24-03-01", nullptr},
      {"2024-03-01x", nullptr},
      {"20240230", nullptr},
      {"", nullptr},
      {"today", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = DateTime::Parse(c.text);
    if (c.parsed == nullptr) {
      EXPECT_FALSE(parsed.has_value());
    } else {
      // The check has to stop the test here, because the next line reads the optional's value.
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(parsed->ToString(), c.parsed);
    }
  }
}

}  // namespace
}  // namespace davuz
