// The platform's variant value: the kinds the ledger passes around (empty, null, numbers,
// money, dates, text, objects) and the standard value conversion between them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/com_error.h"
#include "foundation/currency.h"
#include "foundation/date_time.h"
#include "foundation/object.h"

namespace davuz::foundation {

/// Variant kinds with the platform's type codes.
enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,   ///< 16-bit
  Long = 3,      ///< 32-bit
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Boolean = 11,
  Byte = 17,
};

/// The name VarType's kind has in messages ("Long", "Currency").
std::string_view VarTypeName(VarType type);

/// A value of one of the kinds above. Conversions follow the platform's standard value
/// conversion: text to number locale-independently with a point; half-to-even rounding to
/// integers and to Currency; overflow raises 0x8002000A; text that is no number raises
/// 0x80020005; Boolean true is -1 as a number; Empty converts to 0, "" or False; Null raises
/// 0x80020005 for every target but Null itself.
class Variant {
 public:
  struct NullTag {};

  Variant() = default;                         ///< Empty
  Variant(NullTag) : value_(NullTag{}) {}      ///< Null
  Variant(bool value) : value_(value) {}
  Variant(uint8_t value) : value_(value) {}    ///< Byte
  Variant(int16_t value) : value_(value) {}    ///< Integer
  Variant(int32_t value) : value_(value) {}    ///< Long
  Variant(float value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(Currency value) : value_(value) {}
  Variant(DateTime value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(std::string_view value) : value_(std::string(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(ObjectPtr value) : value_(std::move(value)) {}
  template <class T>
    requires std::is_base_of_v<Object, T>
  Variant(std::shared_ptr<T> value) : value_(ObjectPtr(std::move(value))) {}

  static Variant Null() { return Variant(NullTag{}); }
  /// A 64-bit count as Long when it fits, else as Double (the platform has no 64-bit kind here).
  static Variant FromInt64(int64_t value);

  VarType type() const;
  bool IsEmpty() const { return type() == VarType::Empty; }
  bool IsNull() const { return type() == VarType::Null; }
  bool IsObject() const { return type() == VarType::Object; }
  bool IsString() const { return type() == VarType::String; }
  /// Byte, Integer, Long, Single, Double, Currency (and Boolean, as the platform's IsNumeric
  /// counts it) — not text, even numeric text.
  bool IsNumber() const;
  /// Empty or Null, or text that is empty after trimming blanks.
  bool IsBlank() const;

  // Conversions (VariantChangeType). Each raises as described above. Text is read with the
  // grammar of Currency::Parse; whole numbers and Currency are rounded from the written
  // digits, a Double becomes Currency by its exact binary value (Currency::FromDouble); text
  // becomes a Date in the DateTime::Parse forms, a number by its serial.
  bool ToBool() const;
  uint8_t ToByte() const;
  int16_t ToInteger() const;
  int32_t ToLong() const;
  float ToSingle() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  DateTime ToDate() const;
  /// Text as the ledger writes it: Long "123"; Double and Single with the shortest digits
  /// that read back the same value, in fixed notation from 1E-05 up to 1E+15 (1E+07 for
  /// Single) and as "1E+20" / "1.5E-07" beyond; Currency as Currency::ToString; Boolean
  /// "True" / "False"; Date in ISO form "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" (never a
  /// locale form, so that the text reads back the same everywhere).
  std::string ToString() const;
  /// The same value as another kind; Object cannot be a target except from an Object.
  Variant ChangeType(VarType target) const;

  /// The object held, or nullptr for any other kind.
  const ObjectPtr& object() const;
  /// The object held as T, or nullptr when it is no T.
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(object());
  }

  /// Direct access for code that switches on type().
  template <class T>
  const T& get() const { return std::get<T>(value_); }

  /// Equality as the ledger uses it: numbers of any numeric kind equal when their values do
  /// (3 as Integer equals 3.0 as Double and 3 as Currency); text equals text exactly; a number
  /// and numeric text compare as numbers; Empty equals 0 and ""; Null equals nothing, not even
  /// Null; objects equal when they are the same object.
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  std::variant<std::monostate, NullTag, bool, uint8_t, int16_t, int32_t, float, double, Currency,
               DateTime, std::string, ObjectPtr>
      value_;
};

/// The platform's IsDate: a Date, or text in a form clients send ("yyyy-mm-dd",
/// "yyyy-mm-dd hh:nn:ss", "yyyy/mm/dd") that names a real calendar day.
bool IsDate(const Variant& value);

}  // namespace davuz::foundation
