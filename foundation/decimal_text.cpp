// Exact decimal text scanning and half-to-even scaling shared by Currency and Variant, so
// that "0.00005" or "2.5" round by their written digits.
#include "foundation/decimal_text_internal.h"

#include <limits>

namespace davuz::foundation::detail {

namespace {
// Turns decimal text into a sign, significant digits and a power of ten, then scales that to a
// 64-bit integer without going through a double. ScanDecimal produces the normalized DecimalText
// that ScaleToInt64 expects, with no leading or trailing zeros and no digits at all for zero.
// RoundDivHalfEven applies the same tie rule to 128-bit quotients, for values that do not come
// from text.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<DecimalText> ScanDecimal(std::string_view text) {
  size_t pos = 0;
  size_t end = text.size();
  while (pos < end && IsBlank(text[pos])) ++pos;
  while (end > pos && IsBlank(text[end - 1])) --end;
  DecimalText number;
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
    number.negative = text[pos] == '-';
    ++pos;
  }
  std::string digits;
  int64_t fraction_digits = 0;
  bool any_digit = false;
  while (pos < end && IsDigit(text[pos])) {
    digits += text[pos++];
    any_digit = true;
  }
  if (pos < end && text[pos] == '.') {
    ++pos;
    while (pos < end && IsDigit(text[pos])) {
      digits += text[pos++];
      ++fraction_digits;
      any_digit = true;
    }
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, while "." or a lone sign
  // does not.
  if (!any_digit) return std::nullopt;
  int64_t exponent = 0;
  if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool exponent_negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
      exponent_negative = text[pos] == '-';
      ++pos;
    }
    if (pos >= end || !IsDigit(text[pos])) return std::nullopt;
    while (pos < end && IsDigit(text[pos])) {
      // Saturate: any exponent this large overflows or rounds to zero anyway.
      if (exponent < 1000000000) exponent = exponent * 10 + (text[pos] - '0');
      ++pos;
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Anything left over, including a blank inside the number, rejects the whole text.
  if (pos != end) return std::nullopt;
  size_t first = digits.find_first_not_of('0');
  // Zero drops its exponent, so "0e99" cannot be taken for an overflow.
  if (first == std::string::npos) {
    number.digits.clear();
    number.exponent = 0;
    return number;
  }
  size_t last = digits.find_last_not_of('0');
  number.digits = digits.substr(first, last - first + 1);
  // Makes up for the point and the trimmed zeros: "12.500" keeps "125" with exponent 0 - 3 + 2 =
  // -1, which is 12.5.
  number.exponent = exponent - fraction_digits + static_cast<int64_t>(digits.size() - 1 - last);
  return number;
}

// Returns false when the rounded result does not fit in int64, leaving `out` at 0.
bool ScaleToInt64(const DecimalText& number, int scale, int64_t& out) {
  out = 0;
  if (number.digits.empty()) return true;
  const int64_t n = static_cast<int64_t>(number.digits.size());
  const int64_t shift = number.exponent + scale;
  unsigned __int128 magnitude = 0;
  if (shift >= 0) {
    // The first digit is not zero, so 20 digits or more exceed int64. Stopping here also bounds
    // the loops and keeps `magnitude` within 128 bits.
    if (n + shift > 19) return false;
    for (char c : number.digits) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    for (int64_t k = 0; k < shift; ++k) magnitude *= 10;
  } else {
    const int64_t drop = -shift;
    // A negative count means the scaled value is below 0.1: nothing is read and the result is 0.
    const int64_t kept = n - drop;
    if (kept > 19) return false;
    for (int64_t k = 0; k < kept; ++k)
      magnitude = magnitude * 10 + static_cast<unsigned>(number.digits[static_cast<size_t>(k)] - '0');
    // The first dropped digit decides; exactly five with nothing after it is the tie.
    if (kept >= 0) {
      char first_dropped = number.digits[static_cast<size_t>(kept)];
      bool more_after = kept + 1 < n;
      // At scale 4, "0.00015" keeps 1, which is odd, and the tie goes up to 2; "0.00005" keeps 0,
      // which is even, and stays 0.
      if (first_dropped > '5' || (first_dropped == '5' && (more_after || (magnitude & 1) != 0)))
        magnitude += 1;
    }
  }
  const unsigned __int128 limit = number.negative
                                      ? static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + 1
                                      : static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max());
  if (magnitude > limit) return false;
  if (number.negative) {
    // 2^63 has no positive int64 form, so the minimum is assigned directly instead of negated.
    out = magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  } else {
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

// `d` must be positive; callers move its sign to `n` first. Rounding works on the magnitude, so
// signs are symmetric: 7 / 2 gives 4, and -5 / 2 gives -2.
__int128 RoundDivHalfEven(__int128 n, __int128 d) {
  bool negative = n < 0;
  // Adding 1 before negating avoids overflow at the lowest 128-bit value.
  unsigned __int128 a = negative ? static_cast<unsigned __int128>(-(n + 1)) + 1 : static_cast<unsigned __int128>(n);
  unsigned __int128 ud = static_cast<unsigned __int128>(d);
  unsigned __int128 q = a / ud;
  unsigned __int128 r = a % ud;
  unsigned __int128 twice = r * 2;  // r < d < 2^126 for every caller, so no overflow
  if (twice > ud || (twice == ud && (q & 1) != 0)) ++q;
  __int128 result = static_cast<__int128>(q);
  return negative ? -result : result;
}

}  // namespace davuz::foundation::detail
