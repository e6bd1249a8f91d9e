// The description arrays of the command builder, with the growth rule of the class: small
// steps for a few columns, bounded steps for wide tables.
#include "services/field_desc.h"

#include <algorithm>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::services {

const std::vector<FieldDesc>& FieldDescList::Items() const {
  static const std::vector<FieldDesc> kNone;
  return items_ ? *items_ : kNone;
}

void FieldDescList::Add(FieldDesc desc) {
  // An array shared with a copy is copied before it changes.
  if (!items_) {
    items_ = std::make_shared<std::vector<FieldDesc>>();
  } else if (items_.use_count() > 1) {
    items_ = std::make_shared<std::vector<FieldDesc>>(*items_);
  }
  std::vector<FieldDesc>& items = *items_;
  const int new_count = Count() + 1;
  if (new_count > capacity_) {
    const int growth = std::clamp(new_count / 8, 4, 1024);
    capacity_ = std::max(capacity_ + growth, new_count);
    // The storage grows at least by doubling, so that a wide table is not copied at every step.
    items.reserve(std::max(static_cast<size_t>(capacity_), 2 * items.capacity()));
  }
  items.push_back(std::move(desc));
}

const FieldDesc& FieldDescList::Item(int index) const {
  if (index < 1 || index > Count()) {
    throw ComError(foundation::err::kSubscriptOutOfRange, "davuzEvoro", "Subscript out of range");
  }
  return Items()[static_cast<size_t>(index - 1)];
}

void FieldDescList::Clear() {
  items_.reset();
  capacity_ = 0;
}

}  // namespace davuz::services
