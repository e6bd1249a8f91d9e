// The generic command builder: writes one row of one table from a Dictionary of column values,
// each value checked against its column's description and bound as a typed parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db/command.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "services/field_desc.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::platform {
class Transaction;
}  // namespace davuz::platform

namespace davuz::foundation {
class CParse;
}  // namespace davuz::foundation

namespace davuz::services {

/// Statement kinds of the last execution.
enum class CommandKind { Insert = 0, Update = 1, Delete = 2 };

/// One row written from a Dictionary: InitClassDataEnv, Create, DescribField per column, then
/// ExecInsert (or ExecUpdate / ExecDelete with a Filter). Value errors (0x80044043 to
/// 0x80044046) run no statement; database errors reach the caller unchanged.
class CommandBuilder {
 public:
  /// The active connection: none yet, a connection object, or a connection string.
  using ActiveConnection = std::variant<std::monostate, db::ConnectionPtr, std::string>;

  CommandBuilder();
  ~CommandBuilder();
  CommandBuilder(const CommandBuilder&) = delete;
  CommandBuilder& operator=(const CommandBuilder&) = delete;

  /// Parses `props` with a new CParse and makes the builder's data source from it; a parser
  /// that reports failure raises 0x80044044 with source "ParseString:". Connections the
  /// builder opens itself (no connection passed to Create, or a connection string) join
  /// `transaction` when one is given.
  void InitClassDataEnv(std::string_view props,
                        std::shared_ptr<platform::Transaction> transaction = nullptr);
  /// Works with the data source of the call instead, made from the same property string: the
  /// builder parses nothing and shares the type rows the call has read. Null raises 5.
  void InitClassDataEnv(std::shared_ptr<frame::CDataSource> data_source);

  /// Names the table; keeps a copy of `Fields` (when given) as the values to write; stores the
  /// active connection: `connection`, or a new Connection of the builder's data source when
  /// none is passed.
  void Create(std::string_view TableName, const foundation::DictionaryPtr& Fields = nullptr,
              ActiveConnection connection = std::monostate{});

  /// Appends a column description; the type table gives ActualType, ActualSize and BindType
  /// (Size as precision, scale 0). A `Value` is stored in Fields under `Name`.
  void DescribField(std::string_view Name, int32_t DataType, int32_t Size, bool Required,
                    std::optional<Variant> Value = std::nullopt,
                    std::optional<Variant> Default = std::nullopt);
  /// Appends descriptions made before by DescribField on a builder of the same data source
  /// (a writer that writes many rows of one table describes them once).
  void DescribFields(const FieldDescList& descs);
  /// The same for a filter parameter of ExecUpdate / ExecDelete; a `Value` goes to Params.
  void DescribParam(std::string_view Name, int32_t DataType, int32_t Size,
                    std::optional<Variant> Value = std::nullopt);

  /// True when at least one described column has an entry in Fields.
  bool IsFieldsDirty() const;
  /// Checks and converts every described value (CheckVariant); with `CreateNew`, a required
  /// column without a value takes its default or raises 0x80044043
  /// ("DAZUD.CommandBuilder.CheckFields").
  void CheckFields(bool CreateNew);

  /// INSERT INTO t (a,b) VALUES (?,?) over the described columns that have a value. False,
  /// with no statement, when none has.
  bool ExecInsert();
  /// UPDATE t SET a=?,b=? [ WHERE Filter]; false when no described column has a value.
  bool ExecUpdate();
  /// DELETE FROM t[ WHERE Filter].
  void ExecDelete();

  /// Insert refused when a row with the same key fields exists (0x80044040, "号码重复"):
  /// returns the new row's PKField, or 0 (RowsAffected 0) when no value is set. `KeyFields`
  /// holds one or more column names. Seed and Increment are not used.
  Variant ExecInsertObject(std::string_view PKField, const std::vector<std::string>& KeyFields,
                           const Variant& Seed = {}, const Variant& Increment = {});
  /// Update of the row PKField = PKValue; the row must exist (0x80044041) and new key values
  /// must not belong to another row (0x80044040).
  void ExecUpdateObject(std::string_view PKField, const Variant& PKValue,
                        const std::vector<std::string>& KeyFields);
  /// Delete of the row PKField = PKValue; with `bRaiseExistenceError`, a count other than 1
  /// raises 0x80044041.
  void ExecDeleteObject(std::string_view PKField, const Variant& PKValue,
                        bool bRaiseExistenceError);
  /// The insert as one batch that refuses an existing key (SQL Server's form of
  /// ExecInsertObject): returns the identity the database generated. A key that exists raises
  /// 0x80044040, other failures their own number, with source
  /// "DAZUD.CommandBuilder.ss_ExecInsertObject".
  Variant ss_ExecInsertObject(const std::vector<std::string>& KeyFields);

  /// Seconds a statement may run (0: no limit).
  int32_t CommandTimeout() const;
  void SetCommandTimeout(int32_t seconds);

  /// The values to write (the builder's own copy).
  const foundation::DictionaryPtr& Fields() const { return fields_; }
  /// The values of the filter parameters.
  const foundation::DictionaryPtr& Params() const { return params_; }
  /// The WHERE condition of update and delete, without the word WHERE.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  /// Rows affected by the last execution.
  int32_t RowsAffected() const { return rows_affected_; }
  /// Text and kind of the last statement executed.
  const std::string& StatementText() const { return statement_text_; }
  CommandKind StatementKind() const { return statement_kind_; }
  const std::string& TableName() const { return table_name_; }
  const FieldDescList& FieldDescs() const { return field_descs_; }
  const FieldDescList& ParamDescs() const { return param_descs_; }
  /// The builder's data source (after InitClassDataEnv).
  const std::shared_ptr<frame::CDataSource>& DataSource() const { return data_source_; }

 private:
  /// A described column with its value where Fields holds it (valid until Fields changes).
  struct Column {
    const FieldDesc* desc;
    Variant* value;
    size_t position;  ///< of the description, from 0
  };

  FieldDesc MakeDesc(std::string_view name, int32_t data_type, int32_t size, bool required,
                     std::optional<Variant> default_value) const;
  /// The described columns that have an entry in Fields, in description order, with their
  /// values; none when Fields is not dirty.
  std::vector<Column> FindColumns();
  /// CheckFields over the columns `found` by FindColumns: gives the columns that have a value
  /// once the values are checked.
  std::vector<Column> CheckColumns(std::vector<Column> found, bool create_new);
  void PrepareCommand();
  /// Binds the values of `columns` in order, giving their names for the statement text.
  std::vector<std::string_view> AppendColumns(const std::vector<Column>& columns);
  void AppendParameter(const FieldDesc& desc, const Variant& value);
  /// A parameter for a key column: typed by its description when it has one.
  void AppendKeyParameter(std::string_view name, const Variant& value);
  int64_t Run(std::string text, CommandKind kind);
  foundation::RecordsetPtr Query(std::string text);
  void RunInsert(const std::vector<Column>& columns);
  std::string LanguageID() const;

  std::shared_ptr<foundation::CParse> parse_;
  std::shared_ptr<frame::CDataSource> data_source_;
  std::string table_name_;
  foundation::DictionaryPtr fields_;
  foundation::DictionaryPtr params_;
  std::string filter_;
  int32_t rows_affected_ = 0;
  ActiveConnection active_connection_;
  db::CommandPtr command_;
  /// The values of the next statement's markers, in order.
  std::vector<db::Command::Input> inputs_;
  int32_t command_timeout_ = 30;  ///< ADO's default, kept for a command made later by Create
  std::string statement_text_;
  CommandKind statement_kind_ = CommandKind::Insert;
  FieldDescList field_descs_;
  FieldDescList param_descs_;
};

}  // namespace davuz::services
