// Process-wide shared property groups: a lock per group for creation and lookup and a lock
// per property for each read or write, so concurrent calls see whole values.
#include "platform/shared_property.h"

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz::platform {

// Shares values across the process in groups that are created on first request. A caller gets a
// group from the manager and a property from the group, then reads or writes through the
// property's own mutex; the manager's and the group's mutexes are held only while an entry is
// found or made. A read followed by a write takes the lock twice, so another thread may write in
// between.
Variant SharedProperty::Value() const {
  std::lock_guard lock(mutex_);
  return value_;
}

void SharedProperty::SetValue(Variant value) {
  std::lock_guard lock(mutex_);
  value_ = std::move(value);
}

SharedPropertyPtr SharedPropertyGroup::CreateProperty(std::string_view name, bool& exists) {
  std::lock_guard lock(mutex_);
  auto it = by_name_.find(name);
  exists = it != by_name_.end();
  // The existing property comes back with its value untouched. Of two threads creating the same
  // name, the second gets exists = true, perhaps before the first has set a value.
  if (exists) return it->second;
  auto property = std::make_shared<SharedProperty>();
  by_name_.emplace(std::string(name), property);
  return property;
}

SharedPropertyPtr SharedPropertyGroup::CreatePropertyByPosition(int position, bool& exists) {
  std::lock_guard lock(mutex_);
  auto it = by_position_.find(position);
  exists = it != by_position_.end();
  if (exists) return it->second;
  auto property = std::make_shared<SharedProperty>();
  by_position_.emplace(position, property);
  return property;
}

SharedPropertyPtr SharedPropertyGroup::Property(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = by_name_.find(name);
  if (it == by_name_.end())
    throw ComError(foundation::err::kInvalidArg, "SharedPropertyGroup",
                   "The property " + std::string(name) + " does not exist.");
  return it->second;
}

SharedPropertyPtr SharedPropertyGroup::PropertyByPosition(int position) const {
  std::lock_guard lock(mutex_);
  auto it = by_position_.find(position);
  if (it == by_position_.end())
    throw ComError(foundation::err::kInvalidArg, "SharedPropertyGroup",
                   "The property at position " + std::to_string(position) + " does not exist.");
  return it->second;
}

SharedPropertyGroupManager& SharedPropertyGroupManager::Instance() {
  static SharedPropertyGroupManager manager;
  return manager;
}

SharedPropertyGroupPtr SharedPropertyGroupManager::CreatePropertyGroup(std::string_view name, LockMode isolation,
                                                                       ReleaseMode release, bool& exists) {
  std::lock_guard lock(mutex_);
  auto it = groups_.find(name);
  if (it != groups_.end()) {
    // The entry of a Standard group outlives the group. Once the last reference is gone, lock()
    // gives null and a new, empty group with the modes of this call takes over the entry.
    if (auto group = it->second.group.lock()) {
      exists = true;
      return group;
    }
  }
  exists = false;
  auto group = std::make_shared<SharedPropertyGroup>(std::string(name), isolation, release);
  // Only a Process group is held by a strong reference here; a Standard group lives as long as its
  // callers keep it.
  Entry entry{release == ReleaseMode::Process ? group : nullptr, group};
  if (it != groups_.end()) {
    it->second = std::move(entry);
  } else {
    groups_.emplace(std::string(name), std::move(entry));
  }
  return group;
}

SharedPropertyGroupPtr SharedPropertyGroupManager::Group(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = groups_.find(name);
  // A Standard group that has already ended gives null too, just like a name never created.
  return it == groups_.end() ? nullptr : it->second.group.lock();
}

}  // namespace davuz::platform
