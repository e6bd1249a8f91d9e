// The value check that the command builder runs per column before it binds a value: required
// values present, the value converted to the column's kind, texts not longer than the column.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::services {

/// Source of the value errors raised by CheckVariant.
inline constexpr const char* kCheckVariantSource = "DAZUD.Globals.CheckVariant";

/// The value kind that carries a column of ADO type `data_type`: 2 Integer, 3 Long, 4 Single,
/// 5 Double, 6 Currency, 7/133/134/135 Date, 11 Boolean, 16 Byte, and text for 14, 20, 129,
/// 131, 200, 201, 202 (decimal, numeric and 64-bit integers travel as text). Any other type
/// (byte arrays included, which no column of the ledger uses) gives Empty: no conversion.
foundation::VarType ValueTypeOfDataType(int32_t data_type);

/// Checks `value` of the variable `name` in place:
/// - Null or Empty: raises 0x80044043 ("Variable ='name'") when `required`, else becomes Null;
/// - another kind than `value_type` is converted; a type mismatch raises 0x80044044, an
///   overflow 0x80044045, any other failure its own number, all with "Variable ='name'";
/// - text: empty and `required` raises 0x80044043; longer than `size` characters (when size
///   > 0) raises 0x80044046 "Variable ='name' Value = <text>".
/// All errors carry the source "DAZUD.Globals.CheckVariant". `value_type` Empty leaves the
/// value's kind as given.
void CheckVariant(std::string_view name, Variant& value, foundation::VarType value_type, int32_t size, bool required);

}  // namespace davuz::services
