// ADO data type codes as the ledger's type table (t_DataTypeInfo) and the recordset fields
// use them, and the variant kind each code's values take.
#pragma once

#include <optional>

#include "foundation/variant.h"

namespace davuz::foundation::ado {

inline constexpr int kEmpty = 0;
inline constexpr int kTinyInt = 16;
inline constexpr int kSmallInt = 2;
inline constexpr int kInteger = 3;
inline constexpr int kBigInt = 20;
inline constexpr int kUnsignedTinyInt = 17;
inline constexpr int kSingle = 4;
inline constexpr int kDouble = 5;
inline constexpr int kCurrency = 6;
inline constexpr int kDate = 7;
inline constexpr int kBSTR = 8;
inline constexpr int kBoolean = 11;
inline constexpr int kVariant = 12;
inline constexpr int kDecimal = 14;
inline constexpr int kChar = 129;
inline constexpr int kWChar = 130;
inline constexpr int kNumeric = 131;
inline constexpr int kDBDate = 133;
inline constexpr int kDBTimeStamp = 135;
inline constexpr int kVarChar = 200;
inline constexpr int kLongVarChar = 201;
inline constexpr int kVarWChar = 202;
inline constexpr int kLongVarWChar = 203;

/// True for the text types: BSTR, Char, WChar, VarChar, LongVarChar, VarWChar, LongVarWChar.
bool IsTextType(int type);

/// The variant kind the values of ADO type `type` take: SmallInt Integer, Integer Long, the
/// tiny integers Byte, Single, Double, Currency, the date types Date, Boolean, the text types
/// String. None for the exact numbers (BigInt, Decimal, Numeric), Variant and the rest, whose
/// handling differs between parameters, fields and drivers.
std::optional<VarType> ValueKindOf(int type);

}  // namespace davuz::foundation::ado
