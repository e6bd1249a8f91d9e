// The variant kinds of the ADO data types: one table for the parameters, the recordset fields
// and the drivers' columns.
#include "foundation/ado_types.h"

namespace davuz::foundation::ado {

bool IsTextType(int type) {
  switch (type) {
    case kBSTR:
    case kChar:
    case kWChar:
    case kVarChar:
    case kLongVarChar:
    case kVarWChar:
    case kLongVarWChar:
      return true;
    default:
      return false;
  }
}

std::optional<VarType> ValueKindOf(int type) {
  if (IsTextType(type)) return VarType::String;
  switch (type) {
    case kSmallInt: return VarType::Integer;
    case kInteger: return VarType::Long;
    case kTinyInt:
    case kUnsignedTinyInt: return VarType::Byte;
    case kSingle: return VarType::Single;
    case kDouble: return VarType::Double;
    case kCurrency: return VarType::Currency;
    case kDate:
    case kDBDate:
    case kDBTimeStamp: return VarType::Date;
    case kBoolean: return VarType::Boolean;
    default: return std::nullopt;
  }
}

}  // namespace davuz::foundation::ado
