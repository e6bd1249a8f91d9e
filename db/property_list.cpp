// Lookup in the connection's property list; a missing name fails as ADO's collections do, so
// that a caller reading an absent capability sees the same error it would on the platform.
#include "db/property_list.h"

#include "db/driver/error_list.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::db {

const Property* PropertyList::Find(std::string_view name) const {
  for (const auto& item : items_) {
    if (foundation::EqualsNoCase(item.name, name)) return &item;
  }
  return nullptr;
}

const Variant& PropertyList::Item(std::string_view name) const {
  if (const Property* found = Find(name)) return found->value;
  throw ComError(foundation::err::kItemNotFound, kErrorSource,
                 "Item cannot be found in the collection corresponding to the requested name: " + std::string(name));
}

}  // namespace davuz::db
