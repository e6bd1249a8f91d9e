// Conversions of the caller's option values for the statements of queries and lists; every refusal
// names the key and the value, so that a bad option never turns into a broken statement.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/localization.h"
#include "services/option_values.h"

namespace davuz::services {
namespace {

std::string Shown(const Variant& value) {
  try {
    return value.IsObject() ? std::string("<object>") : value.ToString();
  } catch (const std::exception&) {
    return "?";
  }
}

[[noreturn]] void Refuse(std::string_view key, const Variant& value, std::string_view what, std::string_view source) {
  throw ComError(foundation::err::kTypeMismatch, std::string(source),
                 "Invalid value of \"" + std::string(key) + "\": '" + Shown(value) + "' is not " + std::string(what));
}

}  // namespace

int64_t IdValue(const Dictionary& prop, std::string_view key, int32_t default_value, std::string_view source) {
  const Variant value = prop.GetValue(key, default_value);
  if (value.IsObject() || value.IsNull()) Refuse(key, value, "a number", source);
  try {
    return value.ToLong();
  } catch (const ComError& error) {
    if (error.number() != foundation::err::kOverflow) Refuse(key, value, "a number", source);
  }
  // A number beyond 32 bits is still a number: as an id it matches nothing, and its text in
  // the statement says so. Beyond 64 bits it is held at the nearest end.
  double number = 0;
  try {
    number = value.ToDouble();
  } catch (const ComError&) {
    Refuse(key, value, "a number", source);
  }
  if (std::isnan(number)) Refuse(key, value, "a number", source);
  if (number >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (number <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(number));
}

Currency AmountValue(const Dictionary& prop, std::string_view key, std::string_view source) {
  const Variant value = prop.Value(key);
  if (value.IsBlank()) return Currency();
  if (value.IsObject()) Refuse(key, value, "an amount", source);
  try {
    return value.ToCurrency();
  } catch (const ComError&) {
    Refuse(key, value, "an amount", source);
  }
}

DateTime DateValue(const Variant& value, std::string_view key, std::string_view source) {
  if (value.IsEmpty()) return DateTime();
  if (value.IsNull() || value.IsObject()) Refuse(key, value, "a date", source);
  if (value.type() == foundation::VarType::Date) return value.ToDate();
  if (value.IsString()) {
    const std::optional<DateTime> parsed = DateTime::Parse(foundation::TrimBlanks(value.ToString()));
    if (!parsed) Refuse(key, value, "a date", source);
    return *parsed;
  }
  try {
    return value.ToDate();
  } catch (const ComError&) {
    Refuse(key, value, "a date", source);
  }
}

std::string DateText(const Variant& value, std::string_view key, std::string_view source) {
  if (value.IsBlank()) return "";
  return DateValue(value, key, source).ToDateString();
}

std::string TextValue(const Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return "";
  return value.ToString();
}

std::string Label(std::string_view key, std::string_view language_id) {
  return foundation::LiteralBody(frame::LoadLangString(key, language_id));
}

}  // namespace davuz::services
