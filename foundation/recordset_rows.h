// The rows of a recordset held compactly: one 8-byte cell and one kind byte a value, text of up
// to eight bytes inside its cell and longer text in blocks of the row set, where a text that a
// column held a little earlier is shared rather than stored again. A Variant is made only when a
// value is read, so a list of many thousand rows costs little more than its values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/variant.h"

namespace davuz::foundation {

/// Rows of a fixed number of columns, appended at the end and assigned cell by cell. Reading
/// gives each value as a Variant by value; rows and their values read like a vector of vectors
/// (`rows[r][c]`, `rows.at(r).at(c)`, range-for over rows and over a row's values).
class RecordsetRows {
 public:
  class Row;

  /// Iterates positions of the row set, making each item when dereferenced: the values of a
  /// row (Item = Variant) or the rows (Item = Row).
  template <class Item>
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using reference = Item;
    using pointer = void;
    Iterator() = default;
    Iterator(const RecordsetRows* rows, size_t row, size_t position) : rows_(rows), row_(row), position_(position) {}
    Item operator*() const {
      if constexpr (std::is_same_v<Item, Variant>) {
        return rows_->Get(row_, position_);
      } else {
        return Item(rows_, position_);
      }
    }
    Iterator& operator++() { ++position_; return *this; }
    Iterator operator++(int) { Iterator before = *this; ++position_; return before; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }

   private:
    const RecordsetRows* rows_ = nullptr;
    size_t row_ = 0;        ///< the row whose values are iterated
    size_t position_ = 0;   ///< the value's column, or the row
  };
  using ValueIterator = Iterator<Variant>;

  /// One row: its values by position.
  class Row {
   public:
    Row(const RecordsetRows* rows, size_t row) : rows_(rows), row_(row) {}
    size_t size() const { return rows_->Columns(); }
    bool empty() const { return size() == 0; }
    Variant operator[](size_t column) const { return rows_->Get(row_, column); }
    /// The value at `column`; std::out_of_range past the last column.
    Variant at(size_t column) const;
    Variant front() const { return (*this)[0]; }
    Variant back() const { return (*this)[size() - 1]; }
    ValueIterator begin() const { return {rows_, row_, 0}; }
    ValueIterator end() const { return {rows_, row_, size()}; }
    /// The values as a vector, for code that keeps a row apart from its recordset.
    std::vector<Variant> ToVector() const;

   private:
    const RecordsetRows* rows_;
    size_t row_;
  };

  using RowIterator = Iterator<Row>;

  RecordsetRows() = default;
  explicit RecordsetRows(size_t columns) : columns_(columns) {}

  size_t Columns() const { return columns_; }
  /// Sets the number of columns; only while there are no rows.
  void SetColumns(size_t columns);

  size_t size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  Row operator[](size_t row) const { return Row(this, row); }
  /// The row at `row`; std::out_of_range past the last row.
  Row at(size_t row) const;
  Row front() const { return Row(this, 0); }
  Row back() const { return Row(this, rows_ - 1); }
  RowIterator begin() const { return {this, 0, 0}; }
  RowIterator end() const { return {this, 0, rows_}; }

  /// Every row's values, for code that keeps the rows apart from their recordset.
  std::vector<std::vector<Variant>> ToVectors() const;

  /// Removes every row (the columns stay).
  void Clear();

  /// Appends a row of Empty values and returns its index.
  size_t AppendEmptyRow();
  /// Appends a row of one value a column (std::invalid_argument otherwise). With no columns
  /// and no rows yet the first row sets the number of columns.
  void AppendRow(std::span<const Variant> values);

  /// The value of a cell, made as a Variant.
  Variant Get(size_t row, size_t column) const;
  /// The kind of a cell's value without making it.
  VarType TypeAt(size_t row, size_t column) const;
  /// Assigns a cell.
  void Set(size_t row, size_t column, const Variant& value);
  /// Assigns a cell text (the bytes are copied).
  void SetText(size_t row, size_t column, std::string_view text);

 private:
  // The kind byte of a cell. Inline text keeps its length in the kind: kInlineText + length.
  enum Kind : uint8_t {
    kEmpty = 0, kNull, kBool, kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate,
    kArenaText,  ///< the cell holds the block, offset and length of text in text_
    kLargeText,  ///< the cell holds an index into large_text_
    kObject,     ///< the cell holds an index into objects_
    kInlineText, ///< kInlineText + n: n bytes (up to 8) in the cell itself
  };
  static constexpr size_t kInlineMax = 8;
  static constexpr size_t kRowsPerBlock = 512;
  static constexpr size_t kTextBlock = 64 * 1024;
  static constexpr size_t kArenaTextMax = 4096;  ///< longer text has a string of its own
  static constexpr size_t kRecentTexts = 16;  ///< texts remembered a column, for sharing

  struct CellBlock {
    std::vector<uint64_t> cells;
    std::vector<uint8_t> kinds;
  };

  size_t CellIndex(size_t row, size_t column) const { return (row % kRowsPerBlock) * columns_ + column; }
  const CellBlock& BlockOf(size_t row) const { return cells_[row / kRowsPerBlock]; }
  CellBlock& BlockOf(size_t row) { return cells_[row / kRowsPerBlock]; }
  std::string_view ArenaText(uint64_t cell) const;
  uint64_t StoreText(size_t column, std::string_view text);
  void Put(size_t row, size_t column, uint8_t kind, uint64_t cell);

  size_t columns_ = 0;
  size_t rows_ = 0;
  std::vector<CellBlock> cells_;
  std::vector<std::vector<char>> text_;  ///< blocks of text of at most kTextBlock bytes each
  std::vector<std::string> large_text_;
  std::vector<ObjectPtr> objects_;
  /// Per column, the arena cells of texts stored lately, by a hash of the text (made with the
  /// first such text: most row sets hold none).
  std::vector<std::array<uint64_t, kRecentTexts>> recent_;
};

}  // namespace davuz::foundation
