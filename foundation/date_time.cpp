// The platform's serial date: whole days since 1899-12-30 and the time of day as fraction
// (before 1899-12-30 the fraction still counts forward from midnight), and its text forms.
#include "foundation/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/com_error.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"

namespace davuz::foundation {

namespace {

// Converts between calendar parts, text and the serial number a DateTime holds. Building goes from
// parts to a day number (DaysFromCivil less kEpochDays) and on to a serial through SerialOf;
// reading goes back through SplitSerial and CivilFromDays. SplitSerial is where a serial is
// clamped and rounded to whole seconds, so Decompose, DatePart, HasTime and the text forms agree
// on the day and on what counts as midnight. Parse answers bad text with nullopt, while FromParts
// raises.
constexpr int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the last months of the year before. That puts the leap day at
  // the end of the counted year, so no month offset depends on leap years.
  y -= m <= 2;
  // The 399 makes the division round down for negative years, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
  // March, 31 for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year and 400-year era; the two must
// change together.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The correction terms take out the leap days before dividing by 365. On the last day of an era,
  // doe 146096, this gives 145999 / 365 = 399; without the final term it would be 400, a year too
  // far.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Equals -25569; subtracting it turns days from 1970 into days from 1899-12-30, adding it turns
// them back.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

/// The serial of a day number (from 1899-12-30) and seconds into that day.
double SerialOf(int64_t days, double seconds) {
  double fraction = seconds / kSecondsPerDay;
  // The fraction moves away from zero on negative days: day -1 at 06:00 is -1.25, not -0.75.
  // SplitSerial relies on this when it takes the fraction's absolute value.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

/// Day number and second of day, rounded to the nearest second.
void SplitSerial(double serial, int64_t& days, int64_t& second_of_day) {
  // Serials outside the calendar (NaN included) are read as the nearest end of it, so that no
  // conversion below leaves the range of its integer type.
  if (!(serial >= -657434.0)) serial = -657434.0;
  // This limit lies at 23:59:59 on 9999-12-31 after rounding, so the carry below cannot reach the
  // year 10000.
  if (serial > 2958465.99999) serial = 2958465.99999;
  // Truncation toward zero, not floor, matches SerialOf: -1.25 splits into day -1 and 0.25, which
  // is 21600 seconds.
  double whole = std::trunc(serial);
  double fraction = std::fabs(serial - whole);
  days = static_cast<int64_t>(whole);
  second_of_day = std::llround(fraction * kSecondsPerDay);
  if (second_of_day >= kSecondsPerDay) {
    second_of_day -= kSecondsPerDay;
    // A time that rounds up to midnight is the start of the next day on the calendar.
    days += 1;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Reads 1..max_digits digits at `pos`.
bool ReadNumber(std::string_view text, size_t& pos, size_t min_digits, size_t max_digits, int& out) {
  // On failure `pos` may already have moved while `out` is unchanged, so callers abandon the parse
  // instead of trying another form. Their limit of four digits keeps `value` well inside int.
  size_t start = pos;
  int value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && pos - start < max_digits) value = value * 10 + (text[pos++] - '0');
  if (pos - start < min_digits) return false;
  out = value;
  return true;
}

// Reads h:nn or hh:nn, then optional :ss and a fraction, leaving `pos` after the last character
// used; the caller decides whether more text may follow.
bool ReadTime(std::string_view text, size_t& pos, int& hour, int& minute, double& second) {
  int sec = 0;
  if (!ReadNumber(text, pos, 1, 2, hour)) return false;
  if (pos >= text.size() || text[pos] != ':') return false;
  ++pos;
  if (!ReadNumber(text, pos, 2, 2, minute)) return false;
  second = 0;
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    if (!ReadNumber(text, pos, 2, 2, sec)) return false;
    second = sec;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      double scale = 0.1;
      size_t start = pos;
      while (pos < text.size() && IsDigit(text[pos])) {
        second += (text[pos++] - '0') * scale;
        scale /= 10;
      }
      // A point needs at least one digit after it, so "12:30:15." is rejected.
      if (pos == start) return false;
    }
  }
  // Ranges are checked once all parts are read; 24:00 and a leap second such as 23:59:60 are
  // refused.
  return hour <= 23 && minute <= 59 && second < 60;
}

}  // namespace

bool DateTime::IsCalendarDate(int year, int month, int day) {
  // The month check must come before the kDays lookup, which it keeps within the table.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  // Checked first because DaysFromCivil would turn 30 February into a day in March without
  // complaint.
  if (!IsCalendarDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    throw ComError(err::kTypeMismatch, "DateTime", "Type mismatch");
  int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  return FromSerial(SerialOf(days, hour * 3600.0 + minute * 60.0 + second));
}

std::optional<DateTime> DateTime::Parse(std::string_view input) {
  std::string_view text = TrimBlanks(input);
  size_t pos = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  // Length alone does not decide: "2024-1-5" also has eight characters, but its separators send it
  // to the other branch.
  bool compact = text.size() == 8;
  for (char c : text) compact = compact && IsDigit(c);
  if (compact) {
    ReadNumber(text, pos, 4, 4, year);
    ReadNumber(text, pos, 2, 2, month);
    ReadNumber(text, pos, 2, 2, day);
  } else {
    if (!ReadNumber(text, pos, 4, 4, year)) return std::nullopt;
    if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return std::nullopt;
    // The second separator must equal the first, so "2024-01/31" is refused.
    char separator = text[pos++];
    if (!ReadNumber(text, pos, 1, 2, month)) return std::nullopt;
    if (pos >= text.size() || text[pos] != separator) return std::nullopt;
    ++pos;
    if (!ReadNumber(text, pos, 1, 2, day)) return std::nullopt;
  }
  if (!IsCalendarDate(year, month, day)) return std::nullopt;
  int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  if (pos == text.size()) return FromSerial(static_cast<double>(days));
  if (compact) return std::nullopt;
  if (text[pos] == 'T') {
    ++pos;
  } else if (text[pos] == ' ') {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  } else {
    return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  double second = 0;
  // Text left over after the time, such as a zone suffix, makes the whole input invalid.
  if (!ReadTime(text, pos, hour, minute, second) || pos != text.size()) return std::nullopt;
  return FromSerial(SerialOf(days, hour * 3600.0 + minute * 60.0 + second));
}

DateTime DateTime::Today() { return Now().DatePart(); }

DateTime DateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0. A leap second reported as 60 is held at 59, since
  // FromParts would raise on it.
  return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec > 59 ? 59 : local.tm_sec);
}

void DateTime::Decompose(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  int64_t days = 0;
  int64_t second_of_day = 0;
  SplitSerial(serial_, days, second_of_day);
  CivilFromDays(days + kEpochDays, year, month, day);
  hour = static_cast<int>(second_of_day / 3600);
  minute = static_cast<int>(second_of_day / 60 % 60);
  second = static_cast<int>(second_of_day % 60);
}

DateTime DateTime::DatePart() const {
  int64_t days = 0;
  int64_t second_of_day = 0;
  // Rounding comes before the time is dropped: a serial less than half a second before midnight
  // gives the next day, the same day Decompose reports.
  SplitSerial(serial_, days, second_of_day);
  return FromSerial(static_cast<double>(days));
}

bool DateTime::HasTime() const {
  int64_t days = 0;
  int64_t second_of_day = 0;
  SplitSerial(serial_, days, second_of_day);
  // A fraction under half a second after midnight rounds to second 0 and counts as no time.
  return second_of_day != 0;
}

namespace {

/// "yyyy-mm-dd", and " hh:nn:ss" after it when `with_time`: the digits written directly (a save
/// prints the date of every record it writes).
std::string DateText(int y, int m, int d, int h, int n, int s, bool with_time) {
  // The direct path below has room for exactly four year digits; snprintf can widen the field.
  if (y < 0 || y > 9999) {
    char buffer[48];
    if (with_time) {
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    } else {
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    }
    return buffer;
  }
  char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
  auto two = [&text](size_t at, int value) {
    text[at] = static_cast<char>('0' + value / 10 % 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  // The year is written as two pairs: 2024 as 20 and 24, and 100 as 01 and 00, giving "0100".
  two(0, y / 100);
  two(2, y % 100);
  two(5, m);
  two(8, d);
  // `text` has no terminating zero, so both returns pass the length explicitly.
  if (!with_time) return std::string(text, 10);
  two(11, h);
  two(14, n);
  two(17, s);
  return std::string(text, sizeof text);
}

}  // namespace

std::string DateTime::ToDateString() const {
  int y, m, d, h, n, s;
  Decompose(y, m, d, h, n, s);
  return DateText(y, m, d, h, n, s, false);
}

std::string DateTime::ToDateTimeString() const {
  int y, m, d, h, n, s;
  Decompose(y, m, d, h, n, s);
  return DateText(y, m, d, h, n, s, true);
}

std::string DateTime::ToString() const { return HasTime() ? ToDateTimeString() : ToDateString(); }

}  // namespace davuz::foundation
