// The connection's property list: the database system's name, version and capabilities by
// the names ADO gives them ("DBMS Name", "Multiple Results", "String Functions").
#pragma once

#include <string_view>
#include <vector>

#include "db/driver/driver.h"

namespace davuz::db {

/// Properties by name; names match without regard to letter case.
class PropertyList {
 public:
  PropertyList() = default;
  explicit PropertyList(std::vector<Property> items) : items_(std::move(items)) {}

  /// The value of `name`; a name not in the list raises ComError 0x800A0CC1 naming it.
  const Variant& Item(std::string_view name) const;
  /// The property called `name`, or nullptr.
  const Property* Find(std::string_view name) const;
  size_t Count() const { return items_.size(); }
  const std::vector<Property>& Items() const { return items_; }

 private:
  std::vector<Property> items_;
};

}  // namespace davuz::db
