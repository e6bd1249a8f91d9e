// Per-value checks of the command builder: presence, conversion with the platform's standard
// conversion (its type-mismatch and overflow errors mapped to the component's numbers), length.
#include "services/check_variant.h"

#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::services {
namespace {

// Settles one value in place and reports its own failures as errors that name the variable. The
// caller maps the column's data type to a value kind and passes that kind to CheckVariant, which
// handles absence first, converts next and measures text last, so the length limit applies to the
// converted text.
std::string VariableText(std::string_view name) {
  return "Variable ='" + std::string(name) + "'";
}

[[noreturn]] void RaiseMissing(std::string_view name) {
  throw ComError(foundation::err::kValueMissing, kCheckVariantSource, VariableText(name));
}

}  // namespace

foundation::VarType ValueTypeOfDataType(int32_t data_type) {
  switch (data_type) {
    case 2: return foundation::VarType::Integer;
    case 3: return foundation::VarType::Long;
    case 4: return foundation::VarType::Single;
    case 5: return foundation::VarType::Double;
    case 6: return foundation::VarType::Currency;
    case 7:
    case 133:
    case 134:
    case 135: return foundation::VarType::Date;
    case 11: return foundation::VarType::Boolean;
    case 14:
    case 20:
    case 129:
    case 131:
    case 200:
    case 201:
    case 202: return foundation::VarType::String;
    case 16: return foundation::VarType::Byte;
    default: return foundation::VarType::Empty;
  }
}

void CheckVariant(std::string_view name, Variant& value, foundation::VarType value_type, int32_t size, bool required) {
  if (value.IsNull() || value.IsEmpty()) {
    if (required) RaiseMissing(name);
    value = Variant::Null();
    return;
  }

  if (value_type != foundation::VarType::Empty && value.type() != value_type) {
    try {
      value = value.ChangeType(value_type);
    } catch (const ComError& error) {
      int32_t number = error.number();
      if (number == foundation::err::kTypeMismatch) {
        number = foundation::err::kCannotParse;
      } else if (number == foundation::err::kOverflow) {
        number = foundation::err::kValueOverflow;
      }
      throw ComError(number, kCheckVariantSource, VariableText(name));
    }
  }

  if (value.IsString()) {
    const int length = foundation::TextLength(value);
    if (length == 0) {
      if (required) RaiseMissing(name);
      return;
    }
    if (size > 0 && size < length) {
      throw ComError(foundation::err::kValueTooLong, kCheckVariantSource,
                     VariableText(name) + " Value = " + value.get<std::string>());
    }
  }
}

}  // namespace davuz::services
