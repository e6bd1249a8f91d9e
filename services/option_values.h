// How the queries and lists turn the caller's option values into SQL text: ids as numbers,
// dates as "yyyy-mm-dd", texts as literal bodies; a value that is none of these is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::services {

/// The value of `key` (or `default_value` when absent) as an integer: a number beyond 32 bits
/// keeps its value (beyond 64 bits the nearest end), so that an id out of range matches
/// nothing instead of failing. A value that is no number raises 0x80020005 with `source`,
/// naming the key and the value.
int64_t IdValue(const Dictionary& prop, std::string_view key, int32_t default_value, std::string_view source);

/// The value of `key` as an amount (0 when absent or blank). A value that is no number raises
/// 0x80020005 with `source`, naming the key and the value.
Currency AmountValue(const Dictionary& prop, std::string_view key, std::string_view source);

/// A date value as "yyyy-mm-dd": Empty, Null and blank text give "" (so that the comparison
/// lists nothing, as the database reads '' as 1900-01-01); a Date, a serial number or a date
/// text give the day. Any other text raises 0x80020005 with `source`, naming `key`.
std::string DateText(const Variant& value, std::string_view key, std::string_view source);

/// A value as a date for tests of the zero date: Empty gives the zero date; text that is no
/// date raises 0x80020005 with `source`, naming `key`.
DateTime DateValue(const Variant& value, std::string_view key, std::string_view source);

/// The text of a value (Empty and Null give "").
std::string TextValue(const Variant& value);

/// The message `key` in `language_id`, ready to stand between single quotes.
std::string Label(std::string_view key, std::string_view language_id);

}  // namespace davuz::services
