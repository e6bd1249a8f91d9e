// The foundation library's list of dictionaries, indexed from 1 as the ledger's clients
// index it: LBound is 1, UBound the count (0 when empty).
#pragma once

#include <memory>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/object.h"

namespace davuz::foundation {

class Vector;
using VectorPtr = std::shared_ptr<Vector>;

/// A shared, growable list of Dictionary items.
class Vector : public Object {
 public:
  static VectorPtr Create() { return std::make_shared<Vector>(); }
  std::string TypeName() const override { return "Vector"; }

  int LBound() const { return 1; }
  int UBound() const { return static_cast<int>(items_.size()); }
  /// The item at 1-based `index`; outside LBound..UBound raises error 9.
  const DictionaryPtr& Item(int index) const;
  void Add(DictionaryPtr item) { items_.push_back(std::move(item)); }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }

  std::vector<DictionaryPtr>::const_iterator begin() const { return items_.begin(); }
  std::vector<DictionaryPtr>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<DictionaryPtr> items_;
};

}  // namespace davuz::foundation
