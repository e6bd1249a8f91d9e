// The command builder's execution: values checked per description, the statement built over
// the columns that have a value, parameters typed by the database's type table.
#include "services/command_builder.h"

#include <utility>

#include "foundation/ado_types.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/localization.h"
#include "services/check_variant.h"
#include "services/command_text_internal.h"

namespace davuz::services {
namespace {

// Writes single rows by turning column descriptions and a dictionary of values into parameterised
// statements. CheckFields converts the stored values in place, then the execution methods append
// one parameter per column in the order in which the names enter the statement text.
// InitClassDataEnv has to precede the descriptions, and also Create when no connection is passed;
// Create has to precede execution. One command object serves the key queries and the writes alike,
// so its parameters are cleared before each new statement is bound.
constexpr const char* kCheckFieldsSource = "DAZUD.CommandBuilder.CheckFields";
constexpr const char* kInsertObjectSource = "DAZUD.CommandBuilder.ExecInsertObject";
constexpr const char* kUpdateObjectSource = "DAZUD.CommandBuilder.ExecUpdateObject";
constexpr const char* kDeleteObjectSource = "DAZUD.CommandBuilder.ExecDeleteObject";
constexpr const char* kBatchInsertSource = "DAZUD.CommandBuilder.ss_ExecInsertObject";
/// Native number of a RAISERROR of the batch insert: the key exists.
constexpr int kRaiseErrorNative = 50000;
/// The message of a refused key (number already in use).
constexpr const char* kDuplicateKeyMessage = "号码重复";

/// The ADO type of a parameter for a value with no column description.
int AdoTypeOf(const Variant& value) {
  switch (value.type()) {
    case foundation::VarType::Integer: return foundation::ado::kSmallInt;
    case foundation::VarType::Long: return foundation::ado::kInteger;
    case foundation::VarType::Single: return foundation::ado::kSingle;
    case foundation::VarType::Double: return foundation::ado::kDouble;
    case foundation::VarType::Currency: return foundation::ado::kCurrency;
    case foundation::VarType::Date: return foundation::ado::kDate;
    case foundation::VarType::Boolean: return foundation::ado::kBoolean;
    case foundation::VarType::Byte: return foundation::ado::kUnsignedTinyInt;
    default: return foundation::ado::kVarChar;
  }
}

/// A key value written into a statement: numbers as decimal text, anything else as a quoted
/// SQL literal, so that a key value can never change the statement.
std::string KeyLiteral(const Variant& value) {
  if (value.IsNumber() && value.type() != foundation::VarType::Boolean) return value.ToString();
  if (value.type() == foundation::VarType::Boolean) return value.ToBool() ? "1" : "0";
  if (value.type() == foundation::VarType::Date) return foundation::SqlQuote(value.ToDate().ToString());
  return foundation::SqlQuote(value.ToString());
}

/// A filter of the keys a dictionary holds, by length and two letters without regard to case:
/// a name whose bit is not set is surely absent, and its search is skipped. Every described
/// field is looked for in the caller's few keys, most of them in vain.
class KeyFilter {
 public:
  explicit KeyFilter(const Dictionary& values) {
    for (const auto& item : values.Items()) Add(item.first);
  }
  void Add(std::string_view key) { bits_ |= Bit(key); }
  bool MayHold(std::string_view key) const { return (bits_ & Bit(key)) != 0; }

 private:
  static uint64_t Bit(std::string_view key) {
    if (key.empty()) return 1;
    // Folded as EqualsNoCase folds: ASCII capitals only.
    auto fold = [](char c) {
      const unsigned byte = static_cast<unsigned char>(c);
      return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
    };
    const size_t h = key.size() * 31u + fold(key.back()) * 7u + fold(key[key.size() / 2]);
    return uint64_t{1} << (h % 64);
  }
  uint64_t bits_ = 0;
};

/// Checks and converts `value` for the column `desc` (CheckVariant); a value that fails stays as
/// it was given.
void CheckValue(const FieldDesc& desc, Variant& value) {
  const foundation::VarType kind = ValueTypeOfDataType(desc.DataType);
  const bool converts =
      kind != foundation::VarType::Empty && value.type() != kind && !value.IsNull() && !value.IsEmpty();
  if (!converts) {
    // Without a conversion the check changes the value only from Empty to Null, once it passes.
    CheckVariant(desc.Name, value, kind, desc.Size, desc.Required);
    return;
  }
  // Converted on a copy: a converted text may still be too long.
  Variant checked = value;
  CheckVariant(desc.Name, checked, kind, desc.Size, desc.Required);
  value = std::move(checked);
}

}  // namespace

// Both dictionaries exist from the start, so values can be stored even when Create receives no
// Fields.
CommandBuilder::CommandBuilder() : fields_(Dictionary::Create()), params_(Dictionary::Create()) {}

CommandBuilder::~CommandBuilder() = default;

void CommandBuilder::InitClassDataEnv(std::string_view props,
                                      std::shared_ptr<platform::Transaction> transaction) {
  auto parse = std::make_shared<foundation::CParse>();
  if (!parse->ParseString(props)) throw ComError(foundation::err::kCannotParse, "ParseString:", "");
  auto data_source = std::make_shared<frame::CDataSource>();
  data_source->SetParseObject(parse);
  data_source->SetTransaction(std::move(transaction));
  parse_ = std::move(parse);
  data_source_ = std::move(data_source);
}

void CommandBuilder::InitClassDataEnv(std::shared_ptr<frame::CDataSource> data_source) {
  if (!data_source || !data_source->ParseObject()) {
    throw ComError(foundation::err::kInvalidCall, "DAZUD.CommandBuilder.InitClassDataEnv", "No data source");
  }
  parse_ = data_source->ParseObject();
  data_source_ = std::move(data_source);
}

void CommandBuilder::Create(std::string_view TableName, const foundation::DictionaryPtr& Fields,
                            ActiveConnection connection) {
  table_name_ = std::string(TableName);
  if (Fields) fields_ = Fields->Copy();
  command_ = db::Command::Create();
  command_->SetCommandType(db::kCmdText);
  command_->SetCommandTimeout(command_timeout_);
  if (std::holds_alternative<std::monostate>(connection)) {
    if (!data_source_) {
      throw ComError(foundation::err::kInvalidCall, "DAZUD.CommandBuilder.Create",
                     "InitClassDataEnv must come before Create");
    }
    active_connection_ = data_source_->Connection();
  } else {
    active_connection_ = std::move(connection);
  }
}

FieldDesc CommandBuilder::MakeDesc(std::string_view name, int32_t data_type, int32_t size,
                                   bool required, std::optional<Variant> default_value) const {
  if (!data_source_) {
    throw ComError(foundation::err::kInvalidCall, "DAZUD.CommandBuilder.DescribField",
                   "InitClassDataEnv must come before DescribField");
  }
  FieldDesc desc;
  desc.Name = std::string(name);
  desc.DataType = data_type;
  desc.Size = size;
  desc.Required = required;
  if (default_value) desc.Default = std::move(*default_value);
  int32_t precision = size;
  int16_t scale = 0;
  int32_t actual_size = 0;
  int16_t bind_type = 0;
  desc.ActualType = data_source_->GetActualType(data_type, precision, scale, actual_size, bind_type);
  desc.ActualSize = actual_size;
  desc.BindType = bind_type;
  return desc;
}

void CommandBuilder::DescribField(std::string_view Name, int32_t DataType, int32_t Size,
                                  bool Required, std::optional<Variant> Value,
                                  std::optional<Variant> Default) {
  field_descs_.Add(MakeDesc(Name, DataType, Size, Required, std::move(Default)));
  // A value given here overrides an entry that came with Create. A column described without one
  // stays out of the statement unless Fields has an entry or an insert fills in its default.
  if (Value) fields_->Set(Name, std::move(*Value));
}

void CommandBuilder::DescribFields(const FieldDescList& descs) {
  if (field_descs_.Count() == 0) {
    field_descs_ = descs;
    return;
  }
  for (const FieldDesc& desc : descs) field_descs_.Add(desc);
}

void CommandBuilder::DescribParam(std::string_view Name, int32_t DataType, int32_t Size,
                                  std::optional<Variant> Value) {
  // Filter parameters are bound by position, so the order of these calls must match the order of
  // the placeholders in the filter.
  param_descs_.Add(MakeDesc(Name, DataType, Size, false, std::nullopt));
  if (Value) params_->Set(Name, std::move(*Value));
}

bool CommandBuilder::IsFieldsDirty() const {
  const KeyFilter keys(*fields_);
  for (const FieldDesc& desc : field_descs_) {
    if (keys.MayHold(desc.Name) && fields_->Lookup(desc.Name)) return true;
  }
  return false;
}

void CommandBuilder::CheckFields(bool CreateNew) { CheckColumns(FindColumns(), CreateNew); }

std::vector<CommandBuilder::Column> CommandBuilder::FindColumns() {
  std::vector<Column> columns;
  columns.reserve(static_cast<size_t>(field_descs_.Count()));
  const KeyFilter keys(*fields_);
  size_t position = 0;
  for (const FieldDesc& desc : field_descs_) {
    Variant* found = keys.MayHold(desc.Name) ? fields_->ValueSlot(desc.Name) : nullptr;
    if (found) columns.push_back(Column{&desc, found, position});
    ++position;
  }
  return columns;
}

std::vector<CommandBuilder::Column> CommandBuilder::CheckColumns(std::vector<Column> found, bool create_new) {
  // Every description in order: its value checked where Fields has one, else (for a new row)
  // its default when required; so the first column in order that fails raises.
  auto next = found.begin();
  bool defaults_added = false;
  size_t position = 0;
  for (const FieldDesc& desc : field_descs_) {
    if (next != found.end() && next->position == position) {
      // A default added before may have moved the values of Fields: the value is found again.
      CheckValue(desc, defaults_added ? *fields_->ValueSlot(desc.Name) : *next->value);
      ++next;
    } else if (create_new && desc.Required) {
      if (desc.Default.IsEmpty()) throw ComError(foundation::err::kValueMissing, kCheckFieldsSource, "");
      fields_->Set(desc.Name, desc.Default);
      defaults_added = true;
    }
    ++position;
  }
  return defaults_added ? FindColumns() : found;
}

void CommandBuilder::PrepareCommand() {
  if (!command_) {
    throw ComError(foundation::err::kInvalidCall, "DAZUD.CommandBuilder", "Create must come before execution");
  }
  if (!command_->ActiveConnection()) {
    if (auto* connection = std::get_if<db::ConnectionPtr>(&active_connection_)) {
      command_->SetActiveConnection(*connection);
    } else if (auto* text = std::get_if<std::string>(&active_connection_)) {
      command_->SetActiveConnection(*text, data_source_ ? data_source_->Transaction().get() : nullptr);
    }
  }
  inputs_.clear();
}

std::vector<std::string_view> CommandBuilder::AppendColumns(const std::vector<Column>& columns) {
  std::vector<std::string_view> names;
  names.reserve(columns.size());
  inputs_.reserve(inputs_.size() + columns.size());
  for (const Column& column : columns) {
    names.push_back(column.desc->Name);
    AppendParameter(*column.desc, *column.value);
  }
  return names;
}

void CommandBuilder::AppendParameter(const FieldDesc& desc, const Variant& value) {
  inputs_.push_back(db::Command::Input{desc.Name, desc.BindType, desc.ActualSize, value});
}

void CommandBuilder::AppendKeyParameter(std::string_view name, const Variant& value) {
  for (const FieldDesc& desc : field_descs_) {
    if (foundation::EqualsNoCase(desc.Name, name)) {
      AppendParameter(desc, value);
      return;
    }
  }
  inputs_.push_back(db::Command::Input{name, AdoTypeOf(value), 0, value});
}

int64_t CommandBuilder::Run(std::string text, CommandKind kind) {
  statement_text_ = std::move(text);
  statement_kind_ = kind;
  command_->SetCommandText(statement_text_);
  int64_t affected = 0;
  // Nothing reads what an INSERT, UPDATE or DELETE returns: no recordset is made for it.
  command_->ExecuteNoRecords(std::exchange(inputs_, {}), affected);
  rows_affected_ = static_cast<int32_t>(affected < 0 ? 0 : affected);
  return affected;
}

foundation::RecordsetPtr CommandBuilder::Query(std::string text) {
  command_->SetCommandText(std::move(text));
  return command_->Execute(std::exchange(inputs_, {}));
}

void CommandBuilder::RunInsert(const std::vector<Column>& columns) {
  PrepareCommand();
  inputs_.reserve(columns.size());
  std::vector<size_t> positions;
  positions.reserve(columns.size());
  for (const Column& column : columns) {
    positions.push_back(column.position);
    AppendParameter(*column.desc, *column.value);
  }
  // The rows of one writer mostly fill the same columns: the description list keeps the text.
  std::string text = field_descs_.InsertText(table_name_, positions, [&] {
    std::vector<std::string_view> names;
    names.reserve(columns.size());
    for (const Column& column : columns) names.push_back(column.desc->Name);
    return command_text::Insert(table_name_, names);
  });
  Run(std::move(text), CommandKind::Insert);
}

bool CommandBuilder::ExecInsert() {
  std::vector<Column> found = FindColumns();
  if (found.empty()) return false;
  RunInsert(CheckColumns(std::move(found), true));
  return true;
}

bool CommandBuilder::ExecUpdate() {
  std::vector<Column> found = FindColumns();
  if (found.empty()) return false;
  const std::vector<Column> columns = CheckColumns(std::move(found), false);
  PrepareCommand();
  const std::vector<std::string_view> names = AppendColumns(columns);
  if (!filter_.empty()) {
    for (const FieldDesc& desc : param_descs_) AppendParameter(desc, params_->Value(desc.Name));
  }
  Run(command_text::Update(table_name_, names, filter_), CommandKind::Update);
  return true;
}

void CommandBuilder::ExecDelete() {
  PrepareCommand();
  // With an empty filter the statement has no condition and addresses every row of the table, so a
  // limited delete needs SetFilter first.
  if (!filter_.empty()) {
    for (const FieldDesc& desc : param_descs_) AppendParameter(desc, params_->Value(desc.Name));
  }
  Run(command_text::Delete(table_name_, filter_), CommandKind::Delete);
}

Variant CommandBuilder::ExecInsertObject(std::string_view PKField,
                                         const std::vector<std::string>& KeyFields,
                                         const Variant& /*Seed*/, const Variant& /*Increment*/) {
  std::vector<Column> found = FindColumns();
  if (found.empty()) {
    rows_affected_ = 0;
    return int32_t{0};
  }
  const std::vector<Column> columns = CheckColumns(std::move(found), true);
  const std::string select = command_text::SelectKey(table_name_, PKField, KeyFields);
  auto bind_keys = [&] {
    PrepareCommand();
    for (const auto& key : KeyFields) AppendKeyParameter(key, fields_->Value(key));
  };
  bind_keys();
  if (!Query(select)->IsEOF()) {
    throw ComError(foundation::err::kObjectExists, kInsertObjectSource,
                   frame::LoadLangString(kDuplicateKeyMessage, LanguageID()));
  }
  RunInsert(columns);
  const int32_t inserted = rows_affected_;
  bind_keys();
  foundation::RecordsetPtr rs = Query(select);
  rows_affected_ = inserted;
  if (rs->IsEOF()) return Variant::Null();
  return rs->Value(0);
}

void CommandBuilder::ExecUpdateObject(std::string_view PKField, const Variant& PKValue,
                                      const std::vector<std::string>& KeyFields) {
  std::vector<Column> found = FindColumns();
  if (found.empty()) {
    rows_affected_ = 0;
    return;
  }
  const std::vector<Column> columns = CheckColumns(std::move(found), false);
  const std::string pk_condition = std::string(PKField) + "=" + KeyLiteral(PKValue);

  PrepareCommand();
  std::string select_keys = "SELECT ";
  for (size_t key_idx = 0; key_idx < KeyFields.size(); ++key_idx) {
    if (key_idx > 0) select_keys += ",";
    select_keys += KeyFields[key_idx];
  }
  if (KeyFields.empty()) select_keys += PKField;
  select_keys += " FROM " + table_name_ + " WHERE " + pk_condition;
  foundation::RecordsetPtr current = Query(select_keys);
  if (current->IsEOF()) {
    throw ComError(foundation::err::kObjectNotFound, kUpdateObjectSource, "Record Missing ");
  }

  bool key_changes = false;
  for (const auto& key : KeyFields) key_changes = key_changes || fields_->Lookup(key);
  if (key_changes) {
    // The new key combination: the new values where given, the row's own elsewhere.
    PrepareCommand();
    for (const auto& key : KeyFields) {
      AppendKeyParameter(key, fields_->Lookup(key) ? fields_->Value(key) : current->Value(key));
    }
    foundation::RecordsetPtr other = Query(command_text::SelectKey(table_name_, PKField, KeyFields) + " AND " +
                                           std::string(PKField) + "<>" + KeyLiteral(PKValue));
    if (!other->IsEOF()) {
      throw ComError(foundation::err::kObjectExists, kUpdateObjectSource,
                     frame::LoadLangString(kDuplicateKeyMessage, LanguageID()));
    }
  }

  PrepareCommand();
  const std::vector<std::string_view> names = AppendColumns(columns);
  Run(command_text::Update(table_name_, names, "") + "WHERE " + pk_condition, CommandKind::Update);
}

void CommandBuilder::ExecDeleteObject(std::string_view PKField, const Variant& PKValue,
                                      bool bRaiseExistenceError) {
  PrepareCommand();
  Run(command_text::Delete(table_name_, std::string(PKField) + "=" + KeyLiteral(PKValue)),
      CommandKind::Delete);
  if (rows_affected_ != 1 && bRaiseExistenceError) {
    throw ComError(foundation::err::kObjectNotFound, kDeleteObjectSource, "Record Missing ");
  }
}

Variant CommandBuilder::ss_ExecInsertObject(const std::vector<std::string>& KeyFields) {
  std::vector<Column> found = FindColumns();
  if (found.empty()) {
    rows_affected_ = 0;
    return int32_t{0};
  }
  const std::vector<Column> columns = CheckColumns(std::move(found), true);
  PrepareCommand();
  for (const auto& key : KeyFields) AppendKeyParameter(key, fields_->Value(key));
  const std::vector<std::string_view> names = AppendColumns(columns);
  statement_text_ = command_text::InsertUnlessExists(table_name_, KeyFields, names);
  statement_kind_ = CommandKind::Insert;
  command_->SetCommandText(statement_text_);
  foundation::RecordsetPtr rs;
  try {
    int64_t affected = 0;
    rs = command_->Execute(std::exchange(inputs_, {}), affected);
    rows_affected_ = static_cast<int32_t>(affected < 0 ? 0 : affected);
  } catch (const ComError& error) {
    const auto& errors = command_->ActiveConnection()->Errors();
    const bool exists = !errors.empty() && errors.front().native_error == kRaiseErrorNative;
    throw ComError(exists ? foundation::err::kObjectExists : error.number(), kBatchInsertSource, error.description());
  }
  // Servers that report the insert's count as a result of its own put the identity in the
  // next result: skip results without rows to reach it.
  while (rs && !rs->IsOpen()) rs = command_->ActiveConnection()->NextRecordset();
  if (!rs || rs->IsEOF()) return Variant::Null();
  return rs->Value(0);
}

int32_t CommandBuilder::CommandTimeout() const { return command_timeout_; }

void CommandBuilder::SetCommandTimeout(int32_t seconds) {
  command_timeout_ = seconds;
  // An existing command takes the new limit at once; one made later gets it from Create.
  if (command_) command_->SetCommandTimeout(seconds);
}

std::string CommandBuilder::LanguageID() const { return parse_ ? parse_->LanguageID() : frame::kKeyLanguage; }

}  // namespace davuz::services
