// The key/value bag: a small vector of entries searched without regard to ASCII letter case,
// which keeps insertion order for callers that walk the entries.
#include "foundation/dictionary.h"

#include <algorithm>

namespace davuz::foundation {

uint32_t Dictionary::Signature(std::string_view key) {
  // Folded as EqualsNoCase folds: ASCII capitals only.
  auto fold = [](char c) -> uint32_t {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
  };
  if (key.empty()) return 0;
  const auto length = static_cast<uint32_t>(key.size());
  return (length << 24) ^ (fold(key.back()) << 16) ^ (fold(key[key.size() / 2]) << 8) ^ fold(key[key.size() / 3]);
}

size_t Dictionary::Find(std::string_view key) const { return Find(key, Signature(key)); }

size_t Dictionary::Find(std::string_view key, uint32_t signature) const {
  for (size_t at = 0; at < signatures_.size(); ++at) {
    if (signatures_[at] == signature && EqualsNoCase(items_[at].first, key)) return at;
  }
  return items_.size();
}

Variant Dictionary::Value(std::string_view key) const {
  const size_t at = Find(key);
  return at == items_.size() ? Variant() : items_[at].second;
}

Variant Dictionary::GetValue(std::string_view key, const Variant& default_value) const {
  const size_t at = Find(key);
  return at == items_.size() ? default_value : items_[at].second;
}

bool Dictionary::Lookup(std::string_view key) const { return Find(key) != items_.size(); }

void Dictionary::Set(std::string_view key, Variant value) {
  const uint32_t signature = Signature(key);
  const size_t at = Find(key, signature);
  if (at == items_.size()) {
    if (items_.size() == items_.capacity()) {
      // Rows are built key by key, a few dozen of them: room for sixteen at first, then twice
      // as much, for both lists at once.
      const size_t room = std::max<size_t>(16, 2 * items_.size());
      items_.reserve(room);
      signatures_.reserve(room);
    }
    items_.emplace_back(std::string(key), std::move(value));
    signatures_.push_back(signature);
  } else {
    items_[at].second = std::move(value);
  }
}

Variant* Dictionary::ValueSlot(std::string_view key) {
  const size_t at = Find(key);
  return at == items_.size() ? nullptr : &items_[at].second;
}

const Variant* Dictionary::ValueSlot(std::string_view key) const {
  const size_t at = Find(key);
  return at == items_.size() ? nullptr : &items_[at].second;
}

bool Dictionary::Remove(std::string_view key) {
  const size_t at = Find(key);
  if (at == items_.size()) return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  signatures_.erase(signatures_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

DictionaryPtr Dictionary::Copy() const {
  auto copy = Create();
  copy->items_ = items_;
  copy->signatures_ = signatures_;
  return copy;
}

}  // namespace davuz::foundation
