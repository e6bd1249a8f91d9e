// Exact reading of decimal text for the foundation's conversions: the digits and the power of
// ten, so that money and whole numbers are rounded from the text itself, never via a double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace davuz::foundation::detail {

/// A decimal number as written: value = (negative ? -1 : 1) * digits * 10^exponent, with
/// no leading or trailing zeros in `digits` (empty for zero).
struct DecimalText {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
};

/// Reads optional sign, digits, optional point and fraction, optional exponent; blanks around
/// are ignored. nullopt when the text is no such number (also for "").
std::optional<DecimalText> ScanDecimal(std::string_view text);

/// value * 10^scale rounded half to even to a whole number; false when it leaves int64.
bool ScaleToInt64(const DecimalText& number, int scale, int64_t& out);

/// n / d rounded half to even (d > 0).
__int128 RoundDivHalfEven(__int128 n, __int128 d);

}  // namespace davuz::foundation::detail
