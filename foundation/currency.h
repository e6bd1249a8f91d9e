// Exact money: a 64-bit integer scaled by 10,000, the range and rounding of the platform's
// currency type. Amounts never pass through a double except where a rate multiplies them.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace davuz::foundation {

/// Fixed-point money with four decimals: range ±922,337,203,685,477.5807.
class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  /// The value whose scaled integer is `raw` (raw 15000 is 1.5).
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  /// Whole units; overflow raises 0x8002000A.
  static Currency FromUnits(int64_t units);
  /// The double's exact binary value rounded half to even to four decimals (0.30000000000000004
  /// gives 0.3; 1.00015, stored just above the tie, gives 1.0002; 2.00025, stored just below,
  /// gives 2.0002). NaN, infinities and overflow raise 0x8002000A.
  static Currency FromDouble(double value);
  /// Locale-independent decimal text with a point: optional sign, digits, optional fraction,
  /// optional exponent, surrounding blanks ignored. More than four decimals round half to even.
  /// Unconvertible text raises 0x80020005, out of range 0x8002000A.
  static Currency Parse(std::string_view text);
  /// As Parse, but nullopt instead of raising on text that is no number.
  static std::optional<Currency> TryParse(std::string_view text);

  constexpr int64_t raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  /// Plain decimal text with a point, no grouping, no trailing zeros: "149.99", "-0.0001", "100".
  std::string ToString() const;

  constexpr bool IsZero() const { return raw_ == 0; }
  constexpr bool IsNegative() const { return raw_ < 0; }
  /// -1, 0 or 1.
  constexpr int Sign() const { return (raw_ > 0) - (raw_ < 0); }
  Currency Abs() const;

  // Exact arithmetic; overflow raises 0x8002000A.
  Currency operator+(Currency other) const;
  Currency operator-(Currency other) const;
  Currency operator-() const;
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }
  /// Multiplication by an integer count, exact.
  Currency MulInt(int64_t factor) const;
  /// Multiplication and division by a rate or quantity: the exact decimal product of the
  /// amount and the double, rounded half to even to four decimals.
  Currency MulDouble(double factor) const;
  Currency DivDouble(double divisor) const;
  /// The share of this amount that `part` is of `whole`: amount × part / whole worked out
  /// exactly, rounded half away from zero to four decimals, as the money column that stores it
  /// would keep it; 0 when `whole` is 0. A result out of range raises 0x8002000A.
  Currency Share(Currency part, Currency whole) const;

  friend constexpr auto operator<=>(Currency, Currency) = default;
  friend constexpr bool operator==(Currency, Currency) = default;

 private:
  int64_t raw_ = 0;
};

}  // namespace davuz::foundation
