// The foundation library's key/value bag: text keys matched without regard to letter case,
// insertion order kept, absent keys read as Empty. Passed by reference between components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/object.h"
#include "foundation/text.h"  // EqualsNoCase, the key comparison
#include "foundation/variant.h"

namespace davuz::foundation {

class Dictionary;
using DictionaryPtr = std::shared_ptr<Dictionary>;

/// Keys compare without regard to ASCII letter case; the case of the first insertion is kept.
class Dictionary : public Object {
 public:
  static DictionaryPtr Create() { return std::make_shared<Dictionary>(); }
  std::string TypeName() const override { return "Dictionary"; }

  /// The value under `key`, Empty when absent.
  Variant Value(std::string_view key) const;
  /// The value under `key`, or `default_value` when absent.
  Variant GetValue(std::string_view key, const Variant& default_value) const;
  /// True when `key` is present (even with an Empty value).
  bool Lookup(std::string_view key) const;
  /// Adds `key` or replaces its value in place (its position is kept).
  void Set(std::string_view key, Variant value);
  /// The value under `key`, to be changed in place; null when absent.
  Variant* ValueSlot(std::string_view key);
  /// The value under `key`, to be read without a copy; null when absent.
  const Variant* ValueSlot(std::string_view key) const;
  /// Removes `key`; false when absent.
  bool Remove(std::string_view key);
  void Clear() {
    items_.clear();
    signatures_.clear();
  }

  size_t Count() const { return items_.size(); }
  /// Entries in insertion order, with each key as first added.
  const std::vector<std::pair<std::string, Variant>>& Items() const { return items_; }
  /// A new dictionary with the same entries (objects inside are shared, not copied).
  DictionaryPtr Copy() const;

 private:
  /// A key's length and three of its letters folded to lower case: two keys equal without
  /// regard to case have the same signature, so a search compares letters only where the
  /// signature matches (rows of thirty columns are searched for each column they are written with).
  static uint32_t Signature(std::string_view key);
  /// The position of `key`, or Count() when absent.
  size_t Find(std::string_view key) const;
  size_t Find(std::string_view key, uint32_t signature) const;
  std::vector<std::pair<std::string, Variant>> items_;
  std::vector<uint32_t> signatures_;  ///< of items_[k].first, at k
};

}  // namespace davuz::foundation
