// The client-side recordset: field lookup without regard to case, the cursor and its BOF/EOF
// errors, and the conversion of assigned values to each field's ADO type.
#include "foundation/recordset.h"

#include <cmath>

#include "foundation/ado_types.h"
#include "foundation/com_error.h"
#include "foundation/dictionary.h"
#include "foundation/error_numbers.h"

namespace davuz::foundation {

namespace {

// Keeps a cursor over the stored rows and turns field reads and writes into values or ADO-style
// errors. The cursor is position_ alone: kBeforeFirst means BOF, a value at or past the row count
// means EOF, and an empty row set is both at once. Assignments pass through ConvertToField into
// rows_; reads build a Variant once per field and keep it in read_values_ for as long as
// read_position_ equals position_. Fields have to be appended before the first row, because rows
// are laid out by the column count.
[[noreturn]] void RaiseNoCurrentRecord() {
  throw ComError(err::kNoCurrentRecord, "ADODB.Recordset",
                 "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                 "requires a current record.");
}

[[noreturn]] void RaiseItemNotFound(std::string_view name) {
  throw ComError(err::kItemNotFound, "ADODB.Fields(" + std::string(name) + ")",
                 "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

/// A value assigned to a field of ADO type `type`, converted as the platform converts it: the
/// field's variant kind, with the tiny, big and exact numbers handled on their own.
Variant ConvertToField(int type, Variant value) {
  // Empty and Null enter a field of any type as they are, so clearing a field cannot raise a
  // conversion error.
  if (value.IsEmpty() || value.IsNull()) return value;
  switch (type) {
    case ado::kTinyInt: {
      // Stays a 16-bit Integer because the Variant's Byte is unsigned and could not hold -1; 127
      // passes, 128 raises Overflow.
      int16_t small = value.ToInteger();
      if (small < -128 || small > 127) throw ComError(err::kOverflow, "Variant", "Overflow");
      return Variant(small);
    }
    case ado::kBigInt: {
      // No 64-bit kind: whole values as Long when they fit, else as Double.
      if (value.type() == VarType::Long || value.type() == VarType::Integer || value.type() == VarType::Byte)
        return Variant(value.ToLong());
      double number = std::nearbyint(value.ToDouble());
      // The negated test also rejects NaN, for which every comparison is false. The bound lies
      // just under the int64 limit of about 9.223e18, so the cast below stays in range.
      if (!(std::fabs(number) < 9.2e18)) throw ComError(err::kOverflow, "Variant", "Overflow");
      return Variant::FromInt64(static_cast<int64_t>(number));
    }
    case ado::kDecimal:
    case ado::kNumeric:
      // Numbers keep the kind they arrive with, so a Currency is not passed through a Double;
      // other values, such as text, become Double.
      if (value.type() == VarType::Currency || value.IsNumber()) return value;
      return Variant(value.ToDouble());
    default: {
      const std::optional<VarType> kind = ado::ValueKindOf(type);
      return kind ? value.ChangeType(*kind) : value;
    }
  }
}

}  // namespace

void Recordset::AppendField(FieldInfo field) {
  if (!rows_.empty())
    throw ComError(err::kObjectOpen, "ADODB.Fields", "Operation is not allowed when the object is open.");
  fields_.push_back(std::move(field));
  rows_.SetColumns(fields_.size());
}

// The fields survive; only the rows go. Until AddNew the cursor is at BOF and EOF together, so
// assigning a field raises.
void Recordset::Open() {
  rows_.Clear();
  ForgetReadValues();
  read_values_.clear();
  position_ = 0;
  open_ = true;
}

// Values are stored as given, without ConvertToField. The cursor index does not move: at EOF after
// three rows it is 3, so the row added next becomes the current one.
void Recordset::AddRow(const std::vector<Variant>& values) {
  if (values.size() != fields_.size())
    throw ComError(err::kInvalidArg, "ADODB.Recordset", "The row does not have one value per field.");
  rows_.AppendRow(values);
}

void Recordset::AddRows(RecordsetRows rows) {
  if (rows.empty()) return;
  if (rows.Columns() != fields_.size())
    throw ComError(err::kInvalidArg, "ADODB.Recordset", "The rows do not have one value per field.");
  ForgetReadValues();
  if (rows_.empty()) {
    rows_ = std::move(rows);
    return;
  }
  // A cell may hold a position in its own set's text or object lists, which means nothing in
  // another set, so each row is read into Variants and stored anew.
  for (const RecordsetRows::Row row : rows) rows_.AppendRow(row.ToVector());
}

void Recordset::AddNew() {
  if (!open_) throw ComError(err::kObjectClosed, "ADODB.Recordset", "Operation is not allowed when the object is closed.");
  position_ = rows_.AppendEmptyRow();
  ForgetReadValues();
}

void Recordset::SetValue(std::string_view field, Variant value) {
  int index = FieldIndex(field);
  if (index < 0) RaiseItemNotFound(field);
  SetValue(index, std::move(value));
}

void Recordset::SetValue(int field_index, Variant value) {
  if (field_index < 0 || field_index >= FieldCount()) RaiseItemNotFound(std::to_string(field_index));
  if (!open_ || IsEOF() || IsBOF()) RaiseNoCurrentRecord();
  const size_t column = static_cast<size_t>(field_index);
  // Converting before storing means that a value that cannot be converted raises while the row and
  // its kept value are still unchanged.
  Variant converted = ConvertToField(fields_[column].type, std::move(value));
  rows_.Set(position_, column, converted);
  // A value of this row read before shows the assignment, as the field itself does.
  if (read_position_ == position_ && column < read_values_.size()) {
    read_values_[column] = std::move(converted);
    read_[column] = 1;
  }
}

void Recordset::Close() {
  open_ = false;
  rows_.Clear();
  ForgetReadValues();
  read_values_.clear();  // objects and text read from the rows go with them
  position_ = 0;
  active_connection_.reset();
}

int Recordset::FieldIndex(std::string_view name) const {
  for (size_t k = 0; k < fields_.size(); ++k)
    if (EqualsNoCase(fields_[k].name, name)) return static_cast<int>(k);
  return -1;
}

void Recordset::MoveNext() {
  if (IsEOF()) RaiseNoCurrentRecord();
  position_ = position_ == kBeforeFirst ? 0 : position_ + 1;
}

void Recordset::MovePrevious() {
  if (IsBOF()) RaiseNoCurrentRecord();
  // With three rows, EOF (3) steps back to the last row (2), and row 0 steps to kBeforeFirst; a
  // further call raises.
  position_ = position_ == 0 ? kBeforeFirst : (position_ > rows_.size() ? rows_.size() : position_) - 1;
}

void Recordset::MoveLast() { position_ = rows_.empty() ? 0 : rows_.size() - 1; }

int Recordset::AbsolutePosition() const {
  if (IsEOF() || IsBOF()) return 0;
  return static_cast<int>(position_) + 1;
}

void Recordset::RequireCurrentRow() const {
  // Checked first because Close empties the rows: the test below would otherwise report a missing
  // record instead of a closed object.
  if (!open_) throw ComError(err::kObjectClosed, "ADODB.Recordset", "Operation is not allowed when the object is closed.");
  if (IsEOF() || IsBOF()) RaiseNoCurrentRecord();
}

const Variant& Recordset::Value(std::string_view field) const {
  int index = FieldIndex(field);
  if (index < 0) RaiseItemNotFound(field);
  return Value(index);
}

const Variant& Recordset::Value(int field_index) const {
  if (field_index < 0 || field_index >= FieldCount()) RaiseItemNotFound(std::to_string(field_index));
  RequireCurrentRow();
  const size_t column = static_cast<size_t>(field_index);
  // ForgetReadValues sets read_position_ to kBeforeFirst, which no current row can equal, so the
  // next read always starts afresh here. The old Variants stay in place but are marked unread; a
  // reference returned earlier therefore changes once the same field is read on another row.
  if (read_position_ != position_ || read_values_.size() != fields_.size()) {
    read_values_.resize(fields_.size());
    read_.assign(fields_.size(), 0);
    read_position_ = position_;
  }
  if (!read_[column]) {
    read_values_[column] = rows_.Get(position_, column);
    read_[column] = 1;
  }
  return read_values_[column];
}

}  // namespace davuz::foundation
