// Small helpers over rows and lists of values that several verification steps share: a
// recordset row as a Dictionary and the membership test of a value in a list.
#pragma once

#include <span>

#include "foundation/vocabulary.h"

namespace davuz::services {

/// The current row of `rs` as a new Dictionary: one entry per field, key = field name, in field
/// order. The recordset's position does not change; at EOF/BOF the recordset's error is raised.
foundation::DictionaryPtr RowToDictionary(const Recordset& rs);

/// True when some element of `values` equals `value` (numbers compare across numeric kinds),
/// searching from the first element. An empty list gives false.
bool InArray(const Variant& value, std::span<const Variant> values);

}  // namespace davuz::services
