// The compact rows of a recordset: cells of eight bytes with a kind byte beside them, text in
// blocks shared by the whole row set, and the Variant of a cell made on reading.
#include "foundation/recordset_rows.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace davuz::foundation {

namespace {

// An arena text cell: block (32 bits), offset in the block (16 bits), length (16 bits).
constexpr uint64_t ArenaCell(size_t block, size_t offset, size_t length) {
  // Block 2, offset 10, length 5 gives 0x2000A0005. Nothing is masked, so an offset or length
  // above 0xFFFF would spill into the neighbouring part.
  return (static_cast<uint64_t>(block) << 32) | (static_cast<uint64_t>(offset) << 16) | static_cast<uint64_t>(length);
}
constexpr size_t ArenaBlock(uint64_t cell) { return static_cast<size_t>(cell >> 32); }
constexpr size_t ArenaOffset(uint64_t cell) { return static_cast<size_t>((cell >> 16) & 0xFFFF); }
constexpr size_t ArenaLength(uint64_t cell) { return static_cast<size_t>(cell & 0xFFFF); }

// Copies the value's bytes rather than converting it, so a double or a negative integer comes back
// exactly. The cell starts at zero to give the bytes beyond a short type a fixed content.
template <class T>
uint64_t Bits(T value) {
  static_assert(sizeof(T) <= sizeof(uint64_t));
  uint64_t cell = 0;
  std::memcpy(&cell, &value, sizeof(T));
  return cell;
}

// T must be the type the cell was written with; the kind byte is what tells Get which one that is.
template <class T>
T FromBits(uint64_t cell) {
  T value;
  std::memcpy(&value, &cell, sizeof(T));
  return value;
}

}  // namespace

Variant RecordsetRows::Row::at(size_t column) const {
  if (column >= size()) throw std::out_of_range("RecordsetRows::Row::at");
  return (*this)[column];
}

std::vector<Variant> RecordsetRows::Row::ToVector() const {
  std::vector<Variant> values;
  values.reserve(size());
  for (size_t column = 0; column < size(); ++column) values.push_back((*this)[column]);
  return values;
}

RecordsetRows::Row RecordsetRows::at(size_t row) const {
  if (row >= rows_) throw std::out_of_range("RecordsetRows::at");
  return Row(this, row);
}

std::vector<std::vector<Variant>> RecordsetRows::ToVectors() const {
  std::vector<std::vector<Variant>> rows;
  rows.reserve(rows_);
  for (const Row row : *this) rows.push_back(row.ToVector());
  return rows;
}

// Cells lie row after row, columns_ to a row, so a new count would misplace the rows already
// stored. The recent texts are kept per column and are dropped with the old count.
void RecordsetRows::SetColumns(size_t columns) {
  if (rows_ != 0) throw std::logic_error("RecordsetRows: the columns are set before the first row");
  columns_ = columns;
  recent_.clear();
}

// The column count is kept, so the set can be filled again with the same shape. recent_ has to go
// together with text_, as its cells point into those blocks.
void RecordsetRows::Clear() {
  rows_ = 0;
  cells_.clear();
  text_.clear();
  large_text_.clear();
  objects_.clear();
  recent_.clear();
}

// Returns the index of the new row. A block is started at row 0 and at each multiple of
// kRowsPerBlock; cells and kinds grow in step, since one index serves both.
size_t RecordsetRows::AppendEmptyRow() {
  if (rows_ % kRowsPerBlock == 0) {
    CellBlock& block = cells_.emplace_back();
    // The first block grows with the rows (most row sets are small); later ones are whole.
    if (rows_ != 0) {
      block.cells.reserve(kRowsPerBlock * columns_);
      block.kinds.reserve(kRowsPerBlock * columns_);
    }
  }
  CellBlock& block = cells_.back();
  block.cells.resize(block.cells.size() + columns_, 0);
  block.kinds.resize(block.kinds.size() + columns_, kEmpty);
  return rows_++;
}

// If no columns were set, the first row decides their number. The length is checked before a row
// is appended, so a refused row leaves nothing half filled.
void RecordsetRows::AppendRow(std::span<const Variant> values) {
  if (rows_ == 0 && columns_ == 0) SetColumns(values.size());
  if (values.size() != columns_) throw std::invalid_argument("RecordsetRows: the row does not have one value a column");
  const size_t row = AppendEmptyRow();
  for (size_t column = 0; column < columns_; ++column) Set(row, column, values[column]);
}

std::string_view RecordsetRows::ArenaText(uint64_t cell) const {
  return std::string_view(text_[ArenaBlock(cell)].data() + ArenaOffset(cell), ArenaLength(cell));
}

// Each column remembers kRecentTexts cells, picked by the text's hash. Two texts may fall on the
// same slot, so the whole text is compared; the newer one takes the slot, and the older stays in
// its block for the cells that use it.
uint64_t RecordsetRows::StoreText(size_t column, std::string_view text) {
  // A text the column held lately (a partner's name on each of its documents) is shared.
  if (recent_.size() != columns_) recent_.assign(columns_, {});
  uint64_t& recent = recent_[column][std::hash<std::string_view>{}(text) % kRecentTexts];
  // An unused slot is 0 and so has length 0. SetText sends only texts longer than kInlineMax, so
  // the length test fails there before ArenaText could look into a block that does not exist.
  if (ArenaLength(recent) == text.size() && ArenaText(recent) == text) return recent;
  // A text never spans two blocks: with 10 characters left, one of 12 starts a new block and the
  // rest stays unused. Reserving the full size up front keeps the characters from moving as the
  // block fills.
  if (text_.empty() || text_.back().size() + text.size() > kTextBlock) {
    text_.emplace_back().reserve(kTextBlock);
  }
  std::vector<char>& block = text_.back();
  const size_t offset = block.size();
  block.insert(block.end(), text.begin(), text.end());
  recent = ArenaCell(text_.size() - 1, offset, text.size());
  return recent;
}

// Arena text is not released on replacement, because other cells may share it; it stays until
// Clear.
void RecordsetRows::Put(size_t row, size_t column, uint8_t kind, uint64_t cell) {
  CellBlock& block = BlockOf(row);
  const size_t index = CellIndex(row, column);
  // An object or a long text the cell held before is let go at once, as a replaced value is.
  if (block.kinds[index] == kObject) objects_[static_cast<size_t>(block.cells[index])].reset();
  // Swapping with a temporary frees the buffer, which clear() need not do. The emptied entry stays
  // in the list, since erasing it would shift the indexes held by other cells.
  if (block.kinds[index] == kLargeText) std::string().swap(large_text_[static_cast<size_t>(block.cells[index])]);
  block.cells[index] = cell;
  block.kinds[index] = kind;
}

// Chooses the storage by length: short text sits in the cell itself, medium text in the shared
// blocks, and longer text in a string of its own.
void RecordsetRows::SetText(size_t row, size_t column, std::string_view text) {
  if (text.size() <= kInlineMax) {
    uint64_t cell = 0;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty()) std::memcpy(&cell, text.data(), text.size());
    // The length is carried by the kind: a text of three characters is stored as kInlineText + 3,
    // leaving the whole cell for characters.
    Put(row, column, static_cast<uint8_t>(kInlineText + text.size()), cell);
  } else if (text.size() <= kArenaTextMax) {
    Put(row, column, kArenaText, StoreText(column, text));
  } else {
    large_text_.emplace_back(text);
    Put(row, column, kLargeText, large_text_.size() - 1);
  }
}

void RecordsetRows::Set(size_t row, size_t column, const Variant& value) {
  switch (value.type()) {
    case VarType::Empty: Put(row, column, kEmpty, 0); break;
    case VarType::Null: Put(row, column, kNull, 0); break;
    case VarType::Boolean: Put(row, column, kBool, value.get<bool>() ? 1 : 0); break;
    case VarType::Byte: Put(row, column, kByte, value.get<uint8_t>()); break;
    case VarType::Integer: Put(row, column, kInteger, Bits(value.get<int16_t>())); break;
    case VarType::Long: Put(row, column, kLong, Bits(value.get<int32_t>())); break;
    case VarType::Single: Put(row, column, kSingle, Bits(value.get<float>())); break;
    case VarType::Double: Put(row, column, kDouble, Bits(value.get<double>())); break;
    case VarType::Currency: Put(row, column, kCurrency, Bits(value.get<Currency>().raw())); break;
    case VarType::Date: Put(row, column, kDate, Bits(value.get<DateTime>().serial())); break;
    case VarType::String: SetText(row, column, value.get<std::string>()); break;
    case VarType::Object:
      // The new reference is added before Put lets go of the old one, so assigning the object a
      // cell already holds cannot destroy it in between.
      objects_.push_back(value.object());
      Put(row, column, kObject, objects_.size() - 1);
      break;
  }
}

// Builds a new Variant on each call, so changing the result does not touch the cell; an object,
// however, is shared with it.
Variant RecordsetRows::Get(size_t row, size_t column) const {
  const CellBlock& block = BlockOf(row);
  const size_t index = CellIndex(row, column);
  const uint64_t cell = block.cells[index];
  const uint8_t kind = block.kinds[index];
  switch (kind) {
    case kEmpty: return Variant();
    case kNull: return Variant::Null();
    case kBool: return Variant(cell != 0);
    case kByte: return Variant(static_cast<uint8_t>(cell));
    case kInteger: return Variant(FromBits<int16_t>(cell));
    case kLong: return Variant(FromBits<int32_t>(cell));
    case kSingle: return Variant(FromBits<float>(cell));
    case kDouble: return Variant(FromBits<double>(cell));
    case kCurrency: return Variant(Currency::FromRaw(FromBits<int64_t>(cell)));
    case kDate: return Variant(DateTime::FromSerial(FromBits<double>(cell)));
    case kArenaText: return Variant(ArenaText(cell));
    case kLargeText: return Variant(large_text_[static_cast<size_t>(cell)]);
    case kObject: return Variant(objects_[static_cast<size_t>(cell)]);
    // The remaining kinds are inline texts, with the length as the distance from kInlineText. A
    // kind added without a case of its own would be read as text here.
    default: {
      const size_t length = static_cast<size_t>(kind - kInlineText);
      char bytes[kInlineMax];
      std::memcpy(bytes, &cell, sizeof(bytes));
      return Variant(std::string_view(bytes, length));
    }
  }
}

// Answers from the kind byte alone, without building the value. Inline, arena and large text all
// fall to the default as String.
VarType RecordsetRows::TypeAt(size_t row, size_t column) const {
  switch (BlockOf(row).kinds[CellIndex(row, column)]) {
    case kEmpty: return VarType::Empty;
    case kNull: return VarType::Null;
    case kBool: return VarType::Boolean;
    case kByte: return VarType::Byte;
    case kInteger: return VarType::Integer;
    case kLong: return VarType::Long;
    case kSingle: return VarType::Single;
    case kDouble: return VarType::Double;
    case kCurrency: return VarType::Currency;
    case kDate: return VarType::Date;
    case kObject: return VarType::Object;
    default: return VarType::String;
  }
}

}  // namespace davuz::foundation
