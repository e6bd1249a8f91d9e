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
#include <vector>

#include "foundation/variant.h"

namespace davuz {

/// Rows of a fixed number of columns, appended at the end and assigned cell by cell. Reading
/// gives each value as a Variant by value; rows and their values read like a vector of vectors
/// (`rows[r][c]`, `rows.at(r).at(c)`, range-for over rows and over a row's values).
class RecordsetRows {
 public:
  class Row;

  /// Iterates the values of a row (as Variants, made when dereferenced).
  class ValueIterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Variant;
    using difference_type = std::ptrdiff_t;
    using reference = Variant;
    using pointer = void;
    ValueIterator() = default;
    ValueIterator(const RecordsetRows* rows, size_t row, size_t column) : rows_(rows), row_(row), column_(column) {}
    Variant operator*() const { return rows_->Get(row_, column_); }
    ValueIterator& operator++() { ++column_; return *this; }
    ValueIterator operator++(int) { ValueIterator before = *this; ++column_; return before; }
    friend bool operator==(const ValueIterator& a, const ValueIterator& b) { return a.column_ == b.column_; }

   private:
    const RecordsetRows* rows_ = nullptr;
    size_t row_ = 0;
    size_t column_ = 0;
  };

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

  /// Iterates the rows.
  class RowIterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using reference = Row;
    using pointer = void;
    RowIterator() = default;
    RowIterator(const RecordsetRows* rows, size_t row) : rows_(rows), row_(row) {}
    Row operator*() const { return Row(rows_, row_); }
    RowIterator& operator++() { ++row_; return *this; }
    RowIterator operator++(int) { RowIterator before = *this; ++row_; return before; }
    friend bool operator==(const RowIterator& a, const RowIterator& b) { return a.row_ == b.row_; }

   private:
    const RecordsetRows* rows_ = nullptr;
    size_t row_ = 0;
  };

  RecordsetRows() = default;
  explicit RecordsetRows(size_t columns) : columns_(columns), recent_(columns) {}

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
  RowIterator begin() const { return {this, 0}; }
  RowIterator end() const { return {this, rows_}; }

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
  /// Per column, the arena cells of texts stored lately, by a hash of the text.
  std::vector<std::array<uint64_t, kRecentTexts>> recent_;
};

}  // namespace davuz
