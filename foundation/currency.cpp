// Exact money arithmetic: sums and differences in int64, products with rates worked out
// exactly in 128-bit integers from the double's binary value, rounded half to even.
#include "foundation/currency.h"

#include <cmath>
#include <limits>

#include "foundation/com_error.h"
#include "foundation/decimal_text_internal.h"
#include "foundation/error_numbers.h"

namespace davuz::foundation {

namespace {

[[noreturn]] void RaiseOverflow() { throw ComError(err::kOverflow, "Currency", "Overflow"); }

int64_t Checked(__int128 raw) {
  if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
    RaiseOverflow();
  return static_cast<int64_t>(raw);
}

int BitLength(unsigned __int128 value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

unsigned __int128 Magnitude(__int128 value) {
  return value < 0 ? static_cast<unsigned __int128>(-(value + 1)) + 1 : static_cast<unsigned __int128>(value);
}

/// A finite double as mantissa * 2^exponent with an integral mantissa below 2^53.
void SplitDouble(double value, int64_t& mantissa, int& exponent) {
  int binary_exponent = 0;
  double fraction = std::frexp(value, &binary_exponent);
  mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  exponent = binary_exponent - 53;
}

/// n * 2^exponent rounded half to even, as a Currency raw value; |n| < 2^120.
int64_t ScaleByPowerOfTwo(__int128 n, int exponent) {
  if (n == 0) return 0;
  if (exponent >= 0) {
    if (BitLength(Magnitude(n)) + exponent > 64) RaiseOverflow();
    return Checked(n * (static_cast<__int128>(1) << exponent));
  }
  int shift = -exponent;
  if (shift > 124) return 0;  // |n| < 2^120 is below half of 2^shift
  return Checked(detail::RoundDivHalfEven(n, static_cast<__int128>(1) << shift));
}

}  // namespace

Currency Currency::FromUnits(int64_t units) { return FromRaw(Checked(static_cast<__int128>(units) * kScale)); }

// The double's exact binary value times 10,000, rounded half to even: 0.30000000000000004 is
// 3000.0000000000004440892... scaled, so 0.3; a rate written 6.81234450 is stored as
// 6.81234450000000002489... and gives 6.8123; 1.00015 is stored just above the tie and gives
// 1.0002, 2.00025 just below and gives 2.0002. Text goes through Parse, which rounds the
// written digits instead.
Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) RaiseOverflow();
  if (std::fabs(value) >= 1e15) RaiseOverflow();
  int64_t mantissa = 0;
  int exponent = 0;
  SplitDouble(value, mantissa, exponent);
  return FromRaw(ScaleByPowerOfTwo(static_cast<__int128>(mantissa) * kScale, exponent));
}

Currency Currency::Parse(std::string_view text) {
  auto number = detail::ScanDecimal(text);
  if (!number) throw ComError(err::kTypeMismatch, "Currency", "Type mismatch");
  int64_t raw = 0;
  if (!detail::ScaleToInt64(*number, 4, raw)) RaiseOverflow();
  return FromRaw(raw);
}

std::optional<Currency> Currency::TryParse(std::string_view text) {
  auto number = detail::ScanDecimal(text);
  if (!number) return std::nullopt;
  int64_t raw = 0;
  if (!detail::ScaleToInt64(*number, 4, raw)) RaiseOverflow();
  return FromRaw(raw);
}

std::string Currency::ToString() const {
  unsigned __int128 magnitude = Magnitude(raw_);
  uint64_t units = static_cast<uint64_t>(magnitude / kScale);
  uint64_t fraction = static_cast<uint64_t>(magnitude % kScale);
  std::string out = raw_ < 0 ? "-" : "";
  out += std::to_string(units);
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
  }
  return out;
}

Currency Currency::Abs() const { return raw_ < 0 ? -*this : *this; }

Currency Currency::operator+(Currency other) const {
  return FromRaw(Checked(static_cast<__int128>(raw_) + other.raw_));
}

Currency Currency::operator-(Currency other) const {
  return FromRaw(Checked(static_cast<__int128>(raw_) - other.raw_));
}

Currency Currency::operator-() const { return FromRaw(Checked(-static_cast<__int128>(raw_))); }

Currency Currency::MulInt(int64_t factor) const {
  return FromRaw(Checked(static_cast<__int128>(raw_) * factor));
}

Currency Currency::Share(Currency part, Currency whole) const {
  if (whole.IsZero()) return Currency{};
  const __int128 product = static_cast<__int128>(raw_) * part.raw_;
  const __int128 divisor = whole.raw_;
  __int128 quotient = product / divisor;
  const __int128 rest = product % divisor;
  const __int128 abs_rest = rest < 0 ? -rest : rest;
  const __int128 abs_divisor = divisor < 0 ? -divisor : divisor;
  if (abs_rest * 2 >= abs_divisor) quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
  return FromRaw(Checked(quotient));
}

// amount * factor = raw * mantissa * 2^exponent / 10,000 exactly; the product raw * mantissa
// stays below 2^116, so the only rounding is the final half-to-even step.
Currency Currency::MulDouble(double factor) const {
  if (!std::isfinite(factor)) RaiseOverflow();
  if (raw_ == 0 || factor == 0.0) return Currency();
  int64_t mantissa = 0;
  int exponent = 0;
  SplitDouble(factor, mantissa, exponent);
  return FromRaw(ScaleByPowerOfTwo(static_cast<__int128>(raw_) * mantissa, exponent));
}

// amount / divisor = raw * 2^-exponent / mantissa exactly, rounded half to even.
Currency Currency::DivDouble(double divisor) const {
  if (std::isnan(divisor) || divisor == 0.0) RaiseOverflow();
  if (std::isinf(divisor) || raw_ == 0) return Currency();
  int64_t mantissa = 0;
  int exponent = 0;
  SplitDouble(divisor, mantissa, exponent);
  __int128 n = raw_;
  if (exponent >= 0) {
    // The divisor is at least 2^52 * 2^exponent; past 2^64 the quotient is below one half.
    if (exponent > 11) return Currency();
    __int128 d = static_cast<__int128>(mantissa) * (static_cast<__int128>(1) << exponent);
    if (d < 0) {
      d = -d;
      n = -n;
    }
    return FromRaw(Checked(detail::RoundDivHalfEven(n, d)));
  }
  int shift = -exponent;
  // |raw| * 2^shift / |mantissa| with |mantissa| < 2^53: beyond 2^118 the quotient overflows.
  if (BitLength(Magnitude(n)) + shift > 118) RaiseOverflow();
  n *= static_cast<__int128>(1) << shift;
  __int128 d = mantissa;
  if (d < 0) {
    d = -d;
    n = -n;
  }
  return FromRaw(Checked(detail::RoundDivHalfEven(n, d)));
}

}  // namespace davuz::foundation
