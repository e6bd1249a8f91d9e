// Descriptions of the columns and filter parameters that a command builder may write: the
// caller's name, type, size and rules, with the database's binding type for each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::services {

/// One described column or filter parameter.
struct FieldDesc {
  std::string Name;
  int32_t DataType = 0;    ///< ADO type given by the caller
  int32_t Size = 0;        ///< size given by the caller (characters for text)
  int16_t ActualType = 0;  ///< the type table's FActualType
  int32_t ActualSize = 0;  ///< FActualSize, or Size when the type table has none
  int16_t BindType = 0;    ///< FBindType: the ADO type of the parameter that carries the value
  bool Required = false;
  Variant Default;         ///< Empty when the caller gave none
};

/// A growable array of descriptions numbered from 1. When full, it grows by the new count / 8
/// slots, at least 4 and at most 1024, and always at least to the new count. Copies share one
/// array until one of them changes (each record a builder writes takes the described columns
/// of its table anew).
class FieldDescList {
 public:
  void Add(FieldDesc desc);
  int Count() const { return static_cast<int>(Items().size()); }
  int Capacity() const { return capacity_; }
  /// The description at 1-based `index`; outside 1..Count raises error 9.
  const FieldDesc& Item(int index) const;
  void Clear();

  std::vector<FieldDesc>::const_iterator begin() const { return Items().begin(); }
  std::vector<FieldDesc>::const_iterator end() const { return Items().end(); }

  /// The INSERT text into `table` of the described columns at `positions` (0-based, in
  /// description order), as `make` builds it. The copies of a list keep the last such text of
  /// their shared array and give it again for the same table and columns without building it:
  /// the rows a writer inserts with one list mostly fill the same columns.
  std::string InsertText(std::string_view table, const std::vector<size_t>& positions,
                         const std::function<std::string()>& make) const;

 private:
  /// The descriptions, shared by the copies of a list until one of them changes, and the last
  /// INSERT text made over them.
  struct Array {
    std::vector<FieldDesc> items;
    std::mutex mutex;  ///< guards the last text: the copies of a list may be used apart
    std::string text_table;
    std::vector<size_t> text_positions;
    std::string text;
  };
  const std::vector<FieldDesc>& Items() const;

  std::shared_ptr<Array> array_;  ///< null while empty
  int capacity_ = 0;
};

}  // namespace davuz::services
