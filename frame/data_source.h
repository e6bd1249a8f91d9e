// The accounting database of one call: new connections with their isolation statements, the
// database system's capabilities and type table (cached once per process in shared property
// groups), and the error report made from a connection's error list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/vocabulary.h"

namespace davuz::platform {
class SharedPropertyGroup;
class Transaction;
}  // namespace davuz::platform

namespace davuz::frame {

/// Source of the errors the data source raises itself (the component's own name).
inline constexpr const char* kComponentSource = "davuzEvoro";

/// The data source of one public call (or of one command builder). It holds no connection:
/// every connection it hands out belongs to the caller. It serves one call, on one thread at a
/// time: it keeps the type rows it has read.
class CDataSource {
 public:
  CDataSource() = default;
  /// A data source on `parse` in `transaction` (null outside one), as each call sets up.
  CDataSource(foundation::CParsePtr parse, std::shared_ptr<platform::Transaction> transaction)
      : parse_(std::move(parse)), transaction_(std::move(transaction)) {}
  /// Releases this thread's message loader as well (see ReleaseThreadLoader).
  ~CDataSource();
  CDataSource(const CDataSource&) = delete;
  CDataSource& operator=(const CDataSource&) = delete;

  /// The call's parsed property string; everything else derives from it.
  const foundation::CParsePtr& ParseObject() const { return parse_; }
  /// Also forgets the type rows read so far: they belong to the previous database system.
  void SetParseObject(foundation::CParsePtr parse) {
    parse_ = std::move(parse);
    ForgetTypeRows();
    memos_.clear();
  }
  /// The transaction of the calling object, or null: connections handed out inside one are
  /// logical connections on its session, so that all of the call's statements share its fate.
  const std::shared_ptr<platform::Transaction>& Transaction() const { return transaction_; }
  void SetTransaction(std::shared_ptr<platform::Transaction> transaction) {
    transaction_ = std::move(transaction);
    memos_.clear();
  }

  /// What a service learned during this call and may answer again within it (the calling
  /// user's rights): one `Memo` per data source and type, made empty on first use. A new parse
  /// object or transaction forgets every memo, and each call sets up a data source of its own,
  /// so nothing learned outlives the call.
  template <class Memo>
  Memo& CallMemo() const {
    std::shared_ptr<void>& slot = memos_[std::type_index(typeid(Memo))];
    if (!slot) slot = std::make_shared<Memo>();
    return *static_cast<Memo*>(slot.get());
  }

  /// Makes every connection opened from now on read-only (db::OpenOptions::read_only): the
  /// queries of the ledger may fill temp tables but never change the ledger.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool IsReadOnly() const { return read_only_; }

  // Connections: each call opens a new one, owned by the caller.
  /// Opened with ConnectString, then "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
  /// client-side cursor, no command time-out. Failures raise the database error unchanged.
  db::ConnectionPtr Connection() const;
  /// Opened, client-side cursor and no time-out set, then "SET TRANSACTION ISOLATION LEVEL
  /// READ UnCOMMITTED": for lists and totals that may see other transactions' rows.
  db::ConnectionPtr UnCommittedConnection() const;

  // Settings of the property string (no database access).
  /// ParseObject's ConStr.
  std::string ConnectString() const;
  /// ParseObject's ConDBMSName.
  std::string DBMSName() const;
  /// DBMSName is exactly "Oracle".
  bool IsOracle() const;

  // Capabilities, from the process-wide capability group (loaded on first use). When the load
  // fails they give the empty value of their type and raise nothing.
  std::string DBMSVersion() const;
  bool MultipleResults() const;
  bool LikeEscapeClause() const;
  bool IEF() const;
  int32_t NumericFunctions() const;
  int32_t StringFunctions() const;
  int32_t SystemFunctions() const;
  int32_t DateTimeFunctions() const;
  /// True when `ProcName` is listed in t_SupportedProc; a failed load raises its error.
  bool ProcSupported(std::string_view ProcName) const;

  // Type information, from the process-wide type-info group (rows of t_DataTypeInfo). A row
  // read once is kept by this data source, so that the many column descriptions of one call
  // ask the shared group once per data type.
  /// The ADO type to use for `DataType`, or 0 when `Precision` exceeds the type's maximum.
  /// Clamps `nScale` to the type's scale range and sets `ActualSize` (FActualSize, or the
  /// precision) and `BindType`. A type without a row raises.
  int16_t GetActualType(int32_t DataType, int32_t& Precision, int16_t& nScale, int32_t& ActualSize,
                        int16_t& BindType) const;
  /// The database type name for a column declaration ("decimal(18,4)", "varchar(80)", "int");
  /// empty when `Precision` exceeds the type's maximum. Sets the other arguments as
  /// GetActualType does.
  std::string GetTypeName(int32_t DataType, int32_t& Precision, int16_t& nScale, int16_t& ActualType,
                          int32_t& ActualSize, int16_t& BindType) const;
  /// FBindType of the type's row.
  int16_t GetBindType(int32_t DataType) const;
  /// Fills `spmGroup` with the rows of t_DataTypeInfo, each at the position of its FDataType.
  void LoadDataTypeInfo(platform::SharedPropertyGroup& spmGroup) const;

  /// Turns the error list of `cn` into one report: false when the list is empty or the
  /// checker "RAZuderErudov.CheckADOError" accepts none of its entries. When one counts and
  /// `bRaiseError` is set, raises the first counting entry's number with the whole list as
  /// description and source "davuzEvoro".
  bool HasADOError(const db::Connection& cn, bool bRaiseError) const;

  /// Name of the capability group: DBMS name and version of the property string + "DataSource".
  std::string CapabilityGroupName() const;
  /// Name of the type-info group: DBMS name and version + "DataTypeInfo".
  std::string TypeInfoGroupName() const;

 private:
  /// The columns of one t_DataTypeInfo row that the type questions read, as the row holds them.
  struct TypeRow {
    Variant max_precision;  ///< FMaxPrecision
    Variant max_scale;      ///< FMaxScale
    Variant min_scale;      ///< FMinScale
    Variant bind_type;      ///< FBindType
    Variant actual_size;    ///< FActualSize
    Variant actual_type;    ///< FActualType
    Variant type_name;      ///< FTypeName
  };
  /// Data types below this bound are kept after their first read (every ADO type is).
  static constexpr int32_t kCachedTypeBound = 256;

  Variant GetDSProperty(std::string_view name, bool raise) const;
  bool LoadDataSourceInfo(bool raise) const;
  foundation::DictionaryPtr GetTypeInfoRow(int32_t DataType) const;
  /// The type's row, from this data source's own rows or else from the shared group; a type
  /// without a row raises (and is asked of the group again next time).
  const TypeRow& RequireTypeInfoRow(int32_t DataType) const;
  /// Forgets the rows read and the type-info group held.
  void ForgetTypeRows();

  foundation::CParsePtr parse_;
  std::shared_ptr<platform::Transaction> transaction_;
  bool read_only_ = false;
  /// Rows read by this data source; type_slots_[DataType] is 1 + the row's index, 0 when unread.
  mutable std::vector<TypeRow> type_rows_;
  mutable std::array<uint8_t, kCachedTypeBound> type_slots_{};
  /// Holds an uncached type's row while its caller reads it.
  mutable TypeRow uncached_row_;
  /// The type-info group once this data source has seen it loaded (it stays loaded).
  mutable std::shared_ptr<platform::SharedPropertyGroup> type_group_;
  /// The memos of CallMemo, by type.
  mutable std::unordered_map<std::type_index, std::shared_ptr<void>> memos_;
};

using CDataSourcePtr = std::shared_ptr<CDataSource>;

}  // namespace davuz::frame
