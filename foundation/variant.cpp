// The variant value and the platform's standard value conversion between its kinds: exact
// decimal reading of text, half-to-even rounding, overflow and type-mismatch errors.
#include "foundation/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/com_error.h"
#include "foundation/decimal_text_internal.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"

namespace davuz::foundation {

namespace {

// Indexes of the alternatives of Variant::value_.
enum Index : size_t {
  // The order must match the alternatives of value_ in variant.h, as type() switches on these
  // indexes. They are not VarType codes: Boolean has index 2 but code 11. IsNumber also relies on
  // kBoolIdx to kCurrencyIdx standing together.
  kEmptyIdx, kNullIdx, kBoolIdx, kByteIdx, kIntegerIdx, kLongIdx, kSingleIdx, kDoubleIdx,
  kCurrencyIdx, kDateIdx, kStringIdx, kObjectIdx
};

// The serials of 0100-01-01 and 9999-12-31 23:59:59, the range of the platform's date.
constexpr double kMinDateSerial = -657434.0;
// 23:59:59 is about 0.999988 of a day, so the fraction .99999 admits the last second and still
// stops short of the next midnight.
constexpr double kMaxDateSerial = 2958465.99999;

// The noreturn mark lets a switch case end in this call without a break: control never falls into
// the case below.
[[noreturn]] void RaiseMismatch() { throw ComError(err::kTypeMismatch, "Variant", "Type mismatch"); }
[[noreturn]] void RaiseOverflow() { throw ComError(err::kOverflow, "Variant", "Overflow"); }

// Strips line breaks as well as blanks, unlike TrimBlanks. The result is a view into the caller's
// text and must not outlive it.
std::string_view TrimText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

/// A double rounded half to even to a whole number in [low, high]; NaN and anything outside
/// overflow.
int64_t RoundToRange(double value, int64_t low, int64_t high) {
  // NaN compares false with both bounds, so it would slip through the range test below and reach a
  // cast with no defined result.
  if (std::isnan(value)) RaiseOverflow();
  double rounded = std::nearbyint(value);  // the default rounding mode rounds ties to even
  // The range is tested after rounding: for a Byte, 255.4 becomes 255 and passes, while 255.5
  // becomes 256 and overflows.
  if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high)) RaiseOverflow();
  return static_cast<int64_t>(rounded);
}

/// Locale-independent text to double with the grammar of ScanDecimal.
double ParseDouble(std::string_view input) {
  std::string_view text = TrimText(input);
  // The scan decides what counts as a number, so from_chars below only sees text that this grammar
  // has accepted.
  auto number = detail::ScanDecimal(text);
  if (!number) RaiseMismatch();
  if (number->digits.empty()) return 0.0;
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Below the smallest double rounds to zero; above the largest overflows.
    if (number->exponent + static_cast<int64_t>(number->digits.size()) < 0) return number->negative ? -0.0 : 0.0;
    RaiseOverflow();
  }
  if (ec != std::errc() || end != text.data() + text.size()) RaiseMismatch();
  return value;
}

/// Shortest round-trip digits, in fixed notation for ordinary magnitudes and as "1E+20" /
/// "1.5E-07" beyond them, the way the platform prints floating values.
template <class Float>
std::string FormatFloating(Float value, int max_fixed_exponent) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Negative zero also compares equal to 0, so it prints without a sign.
  if (value == 0) return "0";
  char buffer[64];
  // Without a precision argument to_chars writes the shortest digits that read back as the same
  // value. The scientific form puts them in one layout to take apart: 1234.5 comes as
  // "1.2345e+03", giving digits "12345" and exponent 3.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e_pos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_pos))
    if (c != '.') digits += c;
  int exponent = 0;
  // Skips a plus sign in the exponent, which from_chars would refuse; a minus is left for it to
  // read.
  std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+'), text.data() + text.size(), exponent);
  std::string out = negative ? "-" : "";
  // For a Double, whose limit is 15, 1E+14 is still written out and 1E+15 is not. At the small end
  // 0.00001 has exponent -5 and stays fixed, while 0.000001 becomes "1E-06".
  if (exponent >= max_fixed_exponent || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int magnitude = exponent < 0 ? -exponent : exponent;
    // Pads the exponent to at least two digits: "1.5E-07", but "1E+100".
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // For 0.00012 the digits are "12" and the exponent -4, so three zeros follow the point.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
    out += digits;
    // Fills up to the units place: 1500 has digits "15" and exponent 3, so 3 + 1 - 2 = 2 zeros are
    // added.
    out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    // The point goes after exponent + 1 digits: "12345" with exponent 3 gives "1234.5".
    out += digits.substr(0, static_cast<size_t>(exponent) + 1);
    out += '.';
    out += digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return out;
}

// Date counts as floating because its value is a double serial; operator== uses this to choose
// between comparing doubles and comparing Currency.
bool IsFloatingIndex(size_t index) { return index == kSingleIdx || index == kDoubleIdx || index == kDateIdx; }

}  // namespace

std::string_view VarTypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: return "Object";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
  }
  // Reached only by a value cast to VarType that is none of its enumerators.
  return "Unknown";
}

Variant Variant::FromInt64(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int32_t>(value));
  // 2147483648 is the first count to become a Double. Beyond 2^53 a Double no longer holds every
  // whole number, so larger counts may be rounded.
  return Variant(static_cast<double>(value));
}

VarType Variant::type() const {
  switch (value_.index()) {
    case kEmptyIdx: return VarType::Empty;
    case kNullIdx: return VarType::Null;
    case kBoolIdx: return VarType::Boolean;
    case kByteIdx: return VarType::Byte;
    case kIntegerIdx: return VarType::Integer;
    case kLongIdx: return VarType::Long;
    case kSingleIdx: return VarType::Single;
    case kDoubleIdx: return VarType::Double;
    case kCurrencyIdx: return VarType::Currency;
    case kDateIdx: return VarType::Date;
    case kStringIdx: return VarType::String;
    default: return VarType::Object;
  }
}

bool Variant::IsNumber() const {
  size_t index = value_.index();
  // The range ends just before kDateIdx, so a Date is no number here although it converts to one.
  return index >= kBoolIdx && index <= kCurrencyIdx;
}

bool Variant::IsBlank() const {
  if (IsEmpty() || IsNull()) return true;
  // TrimText drops line breaks too, so text holding only "\r\n" is blank.
  return IsString() && TrimText(std::get<std::string>(value_)).empty();
}

namespace {

/// The value as a whole number in [low, high], for the integer targets.
int64_t ToIntegral(const Variant& v, int64_t low, int64_t high) {
  int64_t result = 0;
  // Floating kinds and Date return straight from RoundToRange, which checks the bounds before its
  // cast. The other kinds leave a whole number in result for the shared range check at the end.
  switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: RaiseMismatch();
    case VarType::Boolean: result = v.get<bool>() ? -1 : 0; break;
    case VarType::Byte: result = v.get<uint8_t>(); break;
    case VarType::Integer: result = v.get<int16_t>(); break;
    case VarType::Long: result = v.get<int32_t>(); break;
    case VarType::Single: return RoundToRange(v.get<float>(), low, high);
    case VarType::Double: return RoundToRange(v.get<double>(), low, high);
    case VarType::Date: return RoundToRange(v.get<DateTime>().serial(), low, high);
    case VarType::Currency:
      // Divides the scaled integer directly, so no double comes in between: 2.5 rounds to 2 and
      // 3.5 to 4.
      result = static_cast<int64_t>(detail::RoundDivHalfEven(v.get<Currency>().raw(), Currency::kScale));
      break;
    case VarType::String: {
      auto number = detail::ScanDecimal(v.get<std::string>());
      if (!number) RaiseMismatch();
      // Rounds from the written digits, not from a double. Text that is no number is a mismatch,
      // while a number too large for 64 bits is an overflow.
      if (!detail::ScaleToInt64(*number, 0, result)) RaiseOverflow();
      break;
    }
    case VarType::Object: RaiseMismatch();
  }
  // Catches values that fit their own kind but not the target, such as Long 40000 converted to
  // Integer.
  if (result < low || result > high) RaiseOverflow();
  return result;
}

}  // namespace

bool Variant::ToBool() const {
  switch (type()) {
    case VarType::Empty: return false;
    case VarType::Null: RaiseMismatch();
    case VarType::Boolean: return get<bool>();
    case VarType::Byte: return get<uint8_t>() != 0;
    case VarType::Integer: return get<int16_t>() != 0;
    case VarType::Long: return get<int32_t>() != 0;
    case VarType::Single: return get<float>() != 0;
    case VarType::Double: return get<double>() != 0;
    case VarType::Currency: return !get<Currency>().IsZero();
    case VarType::Date: return get<DateTime>().serial() != 0;
    case VarType::String: {
      std::string_view text = TrimText(get<std::string>());
      // The words are tried before the number scan, in any letter case and with surrounding blanks
      // ignored.
      if (EqualsNoCase(text, "true")) return true;
      if (EqualsNoCase(text, "false")) return false;
      auto number = detail::ScanDecimal(text);
      if (!number) RaiseMismatch();
      // Zero scans to no digits, so "0.00" is False. Nothing is rounded here, so "0.0001" is True.
      return !number->digits.empty();
    }
    case VarType::Object: RaiseMismatch();
  }
  RaiseMismatch();
}

// The narrowing cast loses nothing, since ToIntegral has already raised for anything outside the
// bounds passed to it; ToInteger and ToLong rely on the same.
uint8_t Variant::ToByte() const { return static_cast<uint8_t>(ToIntegral(*this, 0, 255)); }

int16_t Variant::ToInteger() const {
  return static_cast<int16_t>(ToIntegral(*this, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int32_t Variant::ToLong() const {
  return static_cast<int32_t>(ToIntegral(*this, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float Variant::ToSingle() const {
  double value = ToDouble();
  // Tested before the cast, because narrowing a finite double beyond the float range is undefined.
  // Infinity and NaN skip the test and carry over as they are.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) RaiseOverflow();
  return static_cast<float>(value);
}

double Variant::ToDouble() const {
  switch (type()) {
    case VarType::Empty: return 0.0;
    case VarType::Null: RaiseMismatch();
    case VarType::Boolean: return get<bool>() ? -1.0 : 0.0;
    case VarType::Byte: return get<uint8_t>();
    case VarType::Integer: return get<int16_t>();
    case VarType::Long: return get<int32_t>();
    case VarType::Single: return get<float>();
    case VarType::Double: return get<double>();
    case VarType::Currency: return get<Currency>().ToDouble();
    case VarType::Date: return get<DateTime>().serial();
    case VarType::String: return ParseDouble(get<std::string>());
    case VarType::Object: RaiseMismatch();
  }
  RaiseMismatch();
}

Currency Variant::ToCurrency() const {
  // Whole kinds are exact through FromUnits, and floating kinds and Date go through FromDouble.
  // Text goes to Currency::Parse without passing through a double, so its written digits decide
  // the rounding.
  switch (type()) {
    case VarType::Empty: return Currency();
    case VarType::Null: RaiseMismatch();
    case VarType::Boolean: return Currency::FromUnits(get<bool>() ? -1 : 0);
    case VarType::Byte: return Currency::FromUnits(get<uint8_t>());
    case VarType::Integer: return Currency::FromUnits(get<int16_t>());
    case VarType::Long: return Currency::FromUnits(get<int32_t>());
    case VarType::Single: return Currency::FromDouble(get<float>());
    case VarType::Double: return Currency::FromDouble(get<double>());
    case VarType::Currency: return get<Currency>();
    case VarType::Date: return Currency::FromDouble(get<DateTime>().serial());
    case VarType::String: return Currency::Parse(get<std::string>());
    case VarType::Object: RaiseMismatch();
  }
  RaiseMismatch();
}

DateTime Variant::ToDate() const {
  double serial = 0;
  switch (type()) {
    case VarType::Empty: return DateTime();
    case VarType::Null: RaiseMismatch();
    case VarType::Date: return get<DateTime>();
    case VarType::String: {
      auto date = DateTime::Parse(get<std::string>());
      if (!date) RaiseMismatch();
      return *date;
    }
    case VarType::Object: RaiseMismatch();
    default: serial = ToDouble(); break;
  }
  // Written as a negated "inside the range" so that NaN, which fails both comparisons, raises as
  // well.
  if (!(serial >= kMinDateSerial && serial <= kMaxDateSerial)) RaiseOverflow();
  return DateTime::FromSerial(serial);
}

std::string Variant::ToString() const {
  switch (type()) {
    case VarType::Empty: return std::string();
    // Null has no text, so callers that may hold one must test first, as TextLength does.
    case VarType::Null: RaiseMismatch();
    case VarType::Boolean: return get<bool>() ? "True" : "False";
    case VarType::Byte: return std::to_string(get<uint8_t>());
    case VarType::Integer: return std::to_string(get<int16_t>());
    case VarType::Long: return std::to_string(get<int32_t>());
    // The float itself is passed, not a double made from it: 0.1 held as Single prints "0.1",
    // where the widened value would show digits such as 0.10000000149.
    case VarType::Single: return FormatFloating(get<float>(), 7);
    case VarType::Double: return FormatFloating(get<double>(), 15);
    case VarType::Currency: return get<Currency>().ToString();
    case VarType::Date: return get<DateTime>().ToString();
    case VarType::String: return get<std::string>();
    case VarType::Object: RaiseMismatch();
  }
  RaiseMismatch();
}

Variant Variant::ChangeType(VarType target) const {
  // Null is settled before the switch; otherwise a change to Empty would quietly succeed.
  if (IsNull()) {
    if (target == VarType::Null) return *this;
    RaiseMismatch();
  }
  switch (target) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Null();
    case VarType::Boolean: return Variant(ToBool());
    case VarType::Byte: return Variant(ToByte());
    case VarType::Integer: return Variant(ToInteger());
    case VarType::Long: return Variant(ToLong());
    case VarType::Single: return Variant(ToSingle());
    case VarType::Double: return Variant(ToDouble());
    case VarType::Currency: return Variant(ToCurrency());
    case VarType::Date: return Variant(ToDate());
    case VarType::String: return Variant(ToString());
    case VarType::Object:
      if (IsObject()) return *this;
      RaiseMismatch();
  }
  RaiseMismatch();
}

const ObjectPtr& Variant::object() const {
  // The function returns a reference, so other kinds need an empty pointer that outlives the call.
  // A reference to a held object pointer is good only while this Variant lives and keeps its
  // value.
  static const ObjectPtr kNone;
  if (const ObjectPtr* held = std::get_if<ObjectPtr>(&value_)) return *held;
  return kNone;
}

namespace {

/// A number compared with numeric text: as doubles when the number is floating, else
/// exactly as decimals (text with more than four decimals never equals a Currency).
bool NumberEqualsText(const Variant& number, const std::string& text) {
  // Despite its name this is a 0 or 1 flag, set for Single and Double, and not an index into
  // value_.
  size_t index = static_cast<size_t>(number.type() == VarType::Single || number.type() == VarType::Double);
  if (number.type() == VarType::Date) {
    // Text that reads as a date is compared as a date. Other text falls through to the number path
    // and is compared with the serial.
    auto date = DateTime::Parse(text);
    if (date) return *date == number.get<DateTime>();
  }
  if (number.type() == VarType::Boolean) {
    // Text other than the two words goes on as a number, where True is -1: "-1" equals True and
    // "1" does not.
    std::string_view trimmed = TrimText(text);
    if (EqualsNoCase(trimmed, "true")) return number.get<bool>();
    if (EqualsNoCase(trimmed, "false")) return !number.get<bool>();
  }
  auto decimal = detail::ScanDecimal(text);
  if (!decimal) return false;
  if (index != 0 || number.type() == VarType::Date) {
    // ParseDouble raises when the number is too large, as for "1E400"; a comparison has to answer
    // false instead.
    try {
      return ParseDouble(text) == number.ToDouble();
    } catch (const ComError&) {
      return false;
    }
  }
  // Rounding to four places would make "1.23456" equal to 1.2346, so text with finer digits is
  // refused first.
  if (decimal->exponent < -4) return false;
  int64_t raw = 0;
  if (!detail::ScaleToInt64(*decimal, 4, raw)) return false;
  // Both sides are counts of ten-thousandths: "3" scales to 30000, as does Long 3.
  return raw == number.ToCurrency().raw();
}

}  // namespace

bool operator==(const Variant& a, const Variant& b) {
  VarType ta = a.type();
  VarType tb = b.type();
  // The order of these tests matters: Null and Object are settled first because the conversions
  // further down raise for them.
  if (ta == VarType::Null || tb == VarType::Null) return false;
  if (ta == VarType::Object || tb == VarType::Object) return ta == tb && a.object() == b.object();
  if (ta == VarType::Empty && tb == VarType::Empty) return true;
  if (ta == VarType::String && tb == VarType::String) return a.get<std::string>() == b.get<std::string>();
  // Empty equals text only when the text is "", so it differs from "0" although it equals the
  // number 0. Equality is therefore not transitive and cannot serve for grouping mixed kinds.
  if (ta == VarType::Empty) return tb == VarType::String ? b.get<std::string>().empty() : !b.ToBool();
  if (tb == VarType::Empty) return ta == VarType::String ? a.get<std::string>().empty() : !a.ToBool();
  if (ta == VarType::String) return NumberEqualsText(b, a.get<std::string>());
  if (tb == VarType::String) return NumberEqualsText(a, b.get<std::string>());
  // Both numeric (Boolean and Date included).
  if (IsFloatingIndex(a.value_.index()) || IsFloatingIndex(b.value_.index())) return a.ToDouble() == b.ToDouble();
  // Only Boolean, Byte, Integer, Long and Currency are left. Each fits Currency exactly, so this
  // neither rounds nor overflows.
  return a.ToCurrency() == b.ToCurrency();
}

bool IsDate(const Variant& value) {
  if (value.type() == VarType::Date) return true;
  if (!value.IsString()) return false;
  // Trimming comes first so that position 4 counts from the first real character; the length test
  // then has to precede the indexing.
  std::string_view text = TrimText(value.get<std::string>());
  // Only the separated forms clients send: not "20240131", not the ISO 'T' form.
  if (text.size() < 8 || (text[4] != '-' && text[4] != '/') || text.find('T') != std::string_view::npos) return false;
  // The test above looks only at length, one separator and the letter T, so the parse still
  // decides whether the text is a date.
  return DateTime::Parse(text).has_value();
}

}  // namespace davuz::foundation
