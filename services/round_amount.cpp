// Rounding of amounts and ratios: the value is written as decimal text with fifteen significant
// digits; a short decimal tail gets one more digit 1 so that the final half-to-even rounding
// moves an exact half away from zero.
#include "services/round_amount.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace davuz::services {
namespace {

/// The platform's text form of a double: fifteen significant digits, no trailing zeros,
/// exponent form for very small and very large magnitudes.
std::string DoubleText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

/// `text` (a plain decimal with a point) padded with zeros to `places` decimals.
std::string PadDecimals(std::string text, size_t places) {
  size_t point = text.find('.');
  if (point == std::string::npos) {
    text += '.';
    point = text.size() - 1;
  }
  size_t have = text.size() - point - 1;
  if (have < places) text.append(places - have, '0');
  return text;
}

/// Half-to-even rounding of the double to `decimals` places, through its exact decimal value.
double RoundHalfEven(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return std::strtod(buffer, nullptr);
}

}  // namespace

double RoundAmount(const Variant& value, int decimals) {
  double number = value.IsNull() ? 0.0 : value.ToDouble();
  if (std::fabs(number) > kRoundAmountLimit) number = 0.0;
  if (number == 0.0) return 0.0;
  if (decimals < 0) decimals = 0;

  std::string text = DoubleText(number);
  size_t point = text.find('.');
  if (point != std::string::npos && text.find_first_of("eE") == std::string::npos &&
      text.size() - point - 1 < static_cast<size_t>(decimals) + 2) {
    // At most decimals + 1 places: padding to decimals + 1 places changes nothing but the
    // length, and the appended 1 lifts an exact half off the tie.
    std::string lifted = PadDecimals(text, static_cast<size_t>(decimals) + 1) + "1";
    number = std::strtod(lifted.c_str(), nullptr);
  }
  return RoundHalfEven(number, decimals);
}

}  // namespace davuz::services
