// The key/value bag: a small vector of entries searched without regard to ASCII letter case,
// which keeps insertion order for callers that walk the entries.
#include "foundation/dictionary.h"

namespace davuz::foundation {

std::vector<std::pair<std::string, Variant>>::const_iterator Dictionary::Find(std::string_view key) const {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (EqualsNoCase(it->first, key)) return it;
  return items_.end();
}

Variant Dictionary::Value(std::string_view key) const {
  auto it = Find(key);
  return it == items_.end() ? Variant() : it->second;
}

Variant Dictionary::GetValue(std::string_view key, const Variant& default_value) const {
  auto it = Find(key);
  return it == items_.end() ? default_value : it->second;
}

bool Dictionary::Lookup(std::string_view key) const { return Find(key) != items_.end(); }

void Dictionary::Set(std::string_view key, Variant value) {
  auto it = Find(key);
  if (it == items_.end()) {
    items_.emplace_back(std::string(key), std::move(value));
  } else {
    items_[static_cast<size_t>(it - items_.begin())].second = std::move(value);
  }
}

Variant* Dictionary::ValueSlot(std::string_view key) {
  auto it = Find(key);
  return it == items_.end() ? nullptr : &items_[static_cast<size_t>(it - items_.begin())].second;
}

bool Dictionary::Remove(std::string_view key) {
  auto it = Find(key);
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

DictionaryPtr Dictionary::Copy() const {
  auto copy = Create();
  copy->items_ = items_;
  return copy;
}

}  // namespace davuz::foundation
