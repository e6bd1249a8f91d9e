// A client-side result set: named fields with ADO type codes and the rows the database gave,
// or a disconnected recordset built field by field and filled row by row.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"
#include "foundation/recordset_rows.h"
#include "foundation/variant.h"

namespace davuz::foundation {

/// One field of a recordset.
struct FieldInfo {
  std::string name;
  int type = 0;          ///< ADO type code (foundation/ado_types.h)
  int defined_size = 0;  ///< characters for text, bytes for the rest
  int precision = 0;
  int numeric_scale = 0;
};

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

/// Rows with named fields. Field names match without regard to letter case; two fields may
/// share a name (the first one wins a lookup by name). The cursor starts on the first row.
class Recordset : public Object {
 public:
  static RecordsetPtr Create() { return std::make_shared<Recordset>(); }
  std::string TypeName() const override { return "Recordset"; }

  // Building: drivers set the fields and add rows; a disconnected recordset appends fields,
  // opens with no source, and adds rows with AddNew / field assignment / Update.
  /// Fields.Append: only before Open (or before the first row for drivers).
  void AppendField(FieldInfo field);
  void AppendField(std::string name, int type, int defined_size = 0) {
    AppendField(FieldInfo{std::move(name), type, defined_size});
  }
  /// Opens a recordset with no source: it becomes empty and open.
  void Open();
  /// Adds a whole row (drivers); the row must have one value per field.
  void AddRow(const std::vector<Variant>& values);
  /// Adds the rows a driver filled (one column per field), after the rows already held.
  void AddRows(RecordsetRows rows);
  /// Adds an empty row and makes it current.
  void AddNew();
  /// Assigns a field of the current row, converting to the field's type as the platform would.
  void SetValue(std::string_view field, Variant value);
  void SetValue(int field_index, Variant value);
  /// Ends the edit of the current row (kept for the callers' shape; rows are stored at once).
  void Update() {}
  void Close();

  bool IsOpen() const { return open_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  /// Index of the first field called `name`, or -1.
  int FieldIndex(std::string_view name) const;
  bool HasField(std::string_view name) const { return FieldIndex(name) >= 0; }

  // Navigation.
  void MoveFirst() { position_ = 0; }
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  /// After the last row (also true on an empty recordset); before the first row is BOF only.
  bool IsEOF() const {
    return rows_.empty() || (position_ != kBeforeFirst && position_ >= rows_.size());
  }
  bool IsBOF() const { return rows_.empty() || position_ == kBeforeFirst; }
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  /// 1-based position of the current row (0 when on no row).
  int AbsolutePosition() const;

  /// The value of a field of the current row; a missing field raises 0x800A0CC1 with the name;
  /// reading at EOF/BOF raises 0x800A0BCD. The value is made from the row when first read and
  /// kept while the cursor stays on the row (an assignment to the field updates it).
  const Variant& Value(std::string_view field) const;
  const Variant& Value(int field_index) const;

  /// All rows, for hosts and tests: `Rows()[row][field]`, range-for over rows and values.
  const RecordsetRows& Rows() const { return rows_; }

  /// The connection (or other object) that stays alive as long as the recordset holds it.
  void SetActiveConnection(ObjectPtr connection) { active_connection_ = std::move(connection); }
  const ObjectPtr& ActiveConnection() const { return active_connection_; }

 private:
  static constexpr size_t kBeforeFirst = static_cast<size_t>(-1);
  void RequireCurrentRow() const;
  /// Forgets the values read from the current row (the rows changed).
  void ForgetReadValues() const { read_position_ = kBeforeFirst; }

  std::vector<FieldInfo> fields_;
  RecordsetRows rows_;
  size_t position_ = 0;
  // The values of the current row read so far, by field; read_ marks which are made.
  mutable std::vector<Variant> read_values_;
  mutable std::vector<uint8_t> read_;
  mutable size_t read_position_ = kBeforeFirst;
  bool open_ = true;
  ObjectPtr active_connection_;
};

}  // namespace davuz::foundation
