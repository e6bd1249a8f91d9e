// The platform's date: days since 30 December 1899 with the time of day as the fraction,
// with the text forms the ledger reads and writes ("yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss").
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace davuz::foundation {

/// A calendar date and time of day, held as the platform's serial date.
class DateTime {
 public:
  /// The zero date, 1899-12-30 00:00:00.
  constexpr DateTime() = default;
  static constexpr DateTime FromSerial(double serial) { DateTime d; d.serial_ = serial; return d; }
  /// A calendar date and time; raises 0x80020005 when the date is not on the calendar
  /// (30 February) or a time part is out of range. Years 100 to 9999.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  /// Parses "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.fff]]", "yyyy/mm/dd[ time]", "yyyymmdd" and an
  /// ISO 'T' between date and time. nullopt for anything else or a date not on the calendar.
  static std::optional<DateTime> Parse(std::string_view text);
  static DateTime Today();
  static DateTime Now();
  /// True when the parts name a real calendar day.
  static bool IsCalendarDate(int year, int month, int day);

  constexpr double serial() const { return serial_; }
  /// Splits into parts, rounding to the nearest second.
  void Decompose(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
  /// The day without the time.
  DateTime DatePart() const;
  bool HasTime() const;
  /// "yyyy-mm-dd".
  std::string ToDateString() const;
  /// "yyyy-mm-dd hh:nn:ss" (the canonical form stored by the embedded database).
  std::string ToDateTimeString() const;
  /// "yyyy-mm-dd" at midnight, else "yyyy-mm-dd hh:nn:ss".
  std::string ToString() const;

  friend constexpr auto operator<=>(DateTime, DateTime) = default;
  friend constexpr bool operator==(DateTime, DateTime) = default;

 private:
  double serial_ = 0.0;
};

}  // namespace davuz::foundation
