// The description arrays of the command builder, with the growth rule of the class: small
// steps for a few columns, bounded steps for wide tables.
#include "services/field_desc.h"

#include <algorithm>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::services {

const std::vector<FieldDesc>& FieldDescList::Items() const {
  static const std::vector<FieldDesc> kNone;
  return array_ ? array_->items : kNone;
}

void FieldDescList::Add(FieldDesc desc) {
  // An array shared with a copy is copied before it changes.
  if (!array_) {
    array_ = std::make_shared<Array>();
  } else if (array_.use_count() > 1) {
    auto copy = std::make_shared<Array>();
    copy->items = array_->items;
    array_ = std::move(copy);
  }
  std::vector<FieldDesc>& items = array_->items;
  const int new_count = Count() + 1;
  if (new_count > capacity_) {
    const int growth = std::clamp(new_count / 8, 4, 1024);
    capacity_ = std::max(capacity_ + growth, new_count);
    // The storage grows at least by doubling, so that a wide table is not copied at every step.
    items.reserve(std::max(static_cast<size_t>(capacity_), 2 * items.capacity()));
  }
  // The last INSERT text stays valid: its positions still name the same columns.
  items.push_back(std::move(desc));
}

std::string FieldDescList::InsertText(std::string_view table, const std::vector<size_t>& positions,
                                      const std::function<std::string()>& make) const {
  if (!array_) return make();
  Array& array = *array_;
  {
    std::lock_guard lock(array.mutex);
    if (!array.text.empty() && array.text_table == table && array.text_positions == positions) return array.text;
  }
  std::string text = make();
  std::lock_guard lock(array.mutex);
  array.text_table = std::string(table);
  array.text_positions = positions;
  array.text = text;
  return text;
}

const FieldDesc& FieldDescList::Item(int index) const {
  if (index < 1 || index > Count()) {
    throw ComError(foundation::err::kSubscriptOutOfRange, "davuzEvoro", "Subscript out of range");
  }
  return Items()[static_cast<size_t>(index - 1)];
}

void FieldDescList::Clear() {
  array_.reset();
  capacity_ = 0;
}

}  // namespace davuz::services
