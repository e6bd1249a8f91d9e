// The 1-based list of dictionaries shared between components: bounds checks raise the
// platform's subscript-out-of-range error with the source "Vector".
#include "foundation/vector.h"

#include "foundation/com_error.h"
#include "foundation/error_numbers.h"

namespace davuz::foundation {

const DictionaryPtr& Vector::Item(int index) const {
  if (index < 1 || index > UBound())
    throw ComError(err::kSubscriptOutOfRange, "Vector", "Subscript out of range");
  return items_[static_cast<size_t>(index - 1)];
}

}  // namespace davuz::foundation
