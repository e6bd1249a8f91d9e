// Recordset rows as dictionaries and value membership, used where a verification step carries
// a row of a list on as a Dictionary or asks whether a class or id is among a fixed set.
#include "services/row_utils.h"

namespace davuz::services {

foundation::DictionaryPtr RowToDictionary(const Recordset& rs) {
  auto row = Dictionary::Create();
  const auto& fields = rs.Fields();
  for (int field_idx = 0; field_idx < static_cast<int>(fields.size()); ++field_idx) {
    row->Set(fields[static_cast<size_t>(field_idx)].name, rs.Value(field_idx));
  }
  return row;
}

bool InArray(const Variant& value, std::span<const Variant> values) {
  for (const Variant& element : values) {
    if (element == value) return true;
  }
  return false;
}

}  // namespace davuz::services
