// The data source: connections with the isolation level the ledger reads at, the capability
// and type-info caches kept in the application server's shared property groups for the whole
// process, and the error report of a connection.
#include "frame/data_source.h"

#include <string>

#include "db/driver/connection_string.h"
#include "foundation/vocabulary.h"
#include "frame/localization.h"
#include "outside/check_ado_error.h"
#include "platform/component_registry.h"
#include "platform/shared_property.h"

namespace davuz::frame {
namespace {

using platform::LockMode;
using platform::ReleaseMode;
using platform::SharedPropertyGroupManager;
using platform::SharedPropertyGroupPtr;

// Opens connections from a parsed property string and answers questions about the database system
// and its column types out of caches. A capability question goes through GetDSProperty, which has
// LoadDataSourceInfo fill a shared group when its marker is not set. A type question looks in the
// rows this object keeps, then in the shared type-info group, which is filled from t_DataTypeInfo
// when not yet marked. Both loaders write their marker last, so a load that broke off is repeated
// by the next question. Connection string and group names come from parse_, which must be set
// before any of this is used.
constexpr const char* kReadCommitted = "SET TRANSACTION ISOLATION LEVEL READ COMMITTED";
constexpr const char* kReadUncommitted = "SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED";
constexpr const char* kSupportedProcQuery = "SELECT FProcName FROM t_SupportedProc";
constexpr const char* kTypeInfoQuery = "select * from t_DataTypeInfo";

/// Marks a type-info group as filled. Named properties and properties by position are
/// separate sets, so the marker never hides a row.
constexpr const char* kTypeInfoLoaded = "Loaded";

/// Object variable not set: the type table has no row for the data type asked.
constexpr int32_t kNoTypeInfoRow = 91;

// Loaders and readers both open their groups here, so they ask for the same modes and only the
// name tells one group from another.
SharedPropertyGroupPtr OpenGroup(const std::string& name, bool& exists) {
  return SharedPropertyGroupManager::Instance().CreatePropertyGroup(name, LockMode::LockSetGet,
                                                                    ReleaseMode::Process, exists);
}

// Creates the property or takes the one already there, then overwrites its value. `exists` is
// ignored on purpose: a load repeated after a failure writes over what the first attempt left.
void StoreProperty(platform::SharedPropertyGroup& group, std::string_view name, Variant value) {
  bool exists = false;
  group.CreateProperty(name, exists)->SetValue(std::move(value));
}

/// The connection property `name`, or Empty when the list does not have it or cannot be read.
Variant ReadConnectionProperty(db::Connection& connection, std::string_view name) {
  try {
    const db::Property* property = connection.Properties().Find(name);
    return property == nullptr ? Variant() : property->value;
  } catch (...) {
    return Variant();
  }
}

// Counts an empty string as no value, which lets the loader put a default in its place. A reported
// 0 or false is a value and is kept.
bool IsNullOrEmpty(const Variant& value) {
  return value.IsNull() || value.IsEmpty() || (value.IsString() && value.get<std::string>().empty());
}

// Unlike IsNullOrEmpty, an empty string passes as a value here. In the type table a null limit
// means that the type has no such limit.
bool IsNullValue(const Variant& value) { return value.IsNull() || value.IsEmpty(); }

db::OpenOptions ReadOnlyOptions(bool read_only) {
  db::OpenOptions options;
  options.read_only = read_only;
  return options;
}

}  // namespace

CDataSource::~CDataSource() { ReleaseThreadLoader(); }

std::string CDataSource::ConnectString() const { return parse_->ConStr(); }
std::string CDataSource::DBMSName() const { return parse_->ConDBMSName(); }
bool CDataSource::IsOracle() const { return DBMSName() == "Oracle"; }

std::string CDataSource::CapabilityGroupName() const {
  return parse_->ConDBMSName() + parse_->ConDBMSVersion() + "DataSource";
}
std::string CDataSource::TypeInfoGroupName() const {
  return parse_->ConDBMSName() + parse_->ConDBMSVersion() + "DataTypeInfo";
}

// With a transaction the connection joins it; with null it stands alone. The isolation statement
// needs an open session, so it follows Open, and it runs before the command time-out is lifted.
db::ConnectionPtr CDataSource::Connection() const {
  auto connection = db::Connection::Create();
  connection->Open(ConnectString(), transaction_.get(), ReadOnlyOptions(read_only_));
  connection->ExecuteNoRecords(kReadCommitted);
  connection->SetCursorLocation(db::kUseClient);
  connection->SetCommandTimeout(0);
  return connection;
}

// Here the time-out is lifted before the isolation statement runs, the reverse of Connection.
// Callers see rows that may still be rolled back, so the results should not be the basis of a
// write.
db::ConnectionPtr CDataSource::UnCommittedConnection() const {
  auto connection = db::Connection::Create();
  connection->Open(ConnectString(), transaction_.get(), ReadOnlyOptions(read_only_));
  connection->SetCursorLocation(db::kUseClient);
  connection->SetCommandTimeout(0);
  connection->ExecuteNoRecords(kReadUncommitted);
  return connection;
}

// ---------------------------------------------------------------------------------------------
// Capabilities

Variant CDataSource::GetDSProperty(std::string_view name, bool raise) const {
  // `exists` only satisfies the call. Whether the group is filled is read from "Connected",
  // because a group can exist while its load has failed.
  bool exists = false;
  SharedPropertyGroupPtr group = OpenGroup(CapabilityGroupName(), exists);
  const Variant connected = group->CreateProperty("Connected", exists)->Value();
  // The type is tested first, so that get<bool> is applied to a Boolean alone; a marker of another
  // type counts as not loaded.
  if (!(connected.type() == foundation::VarType::Boolean && connected.get<bool>())) {
    // With `raise` false a failed load ends here with an Empty variant, which the capability
    // getters convert to their own type.
    if (!LoadDataSourceInfo(raise)) return Variant();
  }
  return group->Property(name)->Value();
}

// Returns true once the whole group is written. On failure it rethrows a ComError unchanged, or
// wraps another standard exception as kDbConnectFailed, if `raise` is set; otherwise it returns
// false. Values stored before the failure stay in the group, but without the marker GetDSProperty
// does not read them.
bool CDataSource::LoadDataSourceInfo(bool raise) const {
  try {
    // A connection of its own, outside the call's transaction: the cache describes the
    // database system, not the state of one call.
    db::Connection connection;
    const std::string connect_string = ConnectString();
    connection.Open(connect_string);
    bool exists = false;
    SharedPropertyGroupPtr group = OpenGroup(CapabilityGroupName(), exists);

    // A failed refresh is tolerated: the reads below then give what the property list holds, or
    // Empty, and the defaults take over.
    try {
      connection.RefreshProperties();
    } catch (...) {
    }
    Variant value = ReadConnectionProperty(connection, "DBMS Name");
    StoreProperty(*group, "DBMSName", IsNullOrEmpty(value) ? Variant("") : value);
    value = ReadConnectionProperty(connection, "DBMS Version");
    StoreProperty(*group, "DBMSVersion", IsNullOrEmpty(value) ? Variant("") : value);
    value = ReadConnectionProperty(connection, "Multiple Results");
    StoreProperty(*group, "MultipleResults", IsNullOrEmpty(value) ? Variant(false) : value);
    value = ReadConnectionProperty(connection, "Like Escape Clause");
    bool like_escape = false;
    try {
      // Only the exact text "Y" turns the capability on. Null, Empty, other text such as "N" or a
      // value that cannot be converted leaves it false.
      like_escape = !IsNullValue(value) && value.ToString() == "Y";
    } catch (...) {
    }
    StoreProperty(*group, "LikeEscapeClause", Variant(like_escape));
    value = ReadConnectionProperty(connection, "Integrity Enhancement Facility");
    StoreProperty(*group, "IEF", IsNullOrEmpty(value) ? Variant(false) : value);
    // The function masks as the driver reports them; one it cannot give keeps what it held.
    const std::pair<const char*, const char*> kMasks[] = {{"NumericFunctions", "Numeric Functions"},
                                                          {"StringFunctions", "String Functions"},
                                                          {"SystemFunctions", "System Functions"},
                                                          {"DateTimeFunctions", "Time/Date Functions"}};
    for (const auto& [cached, reported] : kMasks) {
      value = ReadConnectionProperty(connection, reported);
      if (!value.IsEmpty()) StoreProperty(*group, cached, value);
    }

    // From here on a failure ends the load.
    auto procedures = Dictionary::Create();
    foundation::RecordsetPtr rows = connection.Execute(kSupportedProcQuery);
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
      // The names become keys, so a procedure listed twice gives one entry and ProcSupported needs
      // a single lookup.
      procedures->Set(rows->Value("FProcName").ToString(), Variant(true));
    }
    rows->Close();
    StoreProperty(*group, "SupportedProc", Variant(procedures));
    // The group outlives the call and serves every set of this database system: it keeps
    // the connection string without its password.
    StoreProperty(*group, "ConnectString",
                  Variant(db::ConnectionString::Parse(connect_string).WithoutSecrets()));
    // The marker must stay the last property stored. Set earlier, it would make GetDSProperty
    // serve a half-filled group for the rest of the process.
    StoreProperty(*group, "Connected", Variant(true));
    connection.Close();
    return true;
  } catch (const ComError&) {
    if (raise) throw;
    return false;
  } catch (const std::exception& e) {
    if (raise) throw ComError(foundation::err::kDbConnectFailed, kComponentSource, e.what());
    return false;
  }
}

std::string CDataSource::DBMSVersion() const {
  const Variant value = GetDSProperty("DBMSVersion", false);
  return IsNullValue(value) ? std::string() : value.ToString();
}
bool CDataSource::MultipleResults() const { return GetDSProperty("MultipleResults", false).ToBool(); }
bool CDataSource::LikeEscapeClause() const { return GetDSProperty("LikeEscapeClause", false).ToBool(); }
bool CDataSource::IEF() const { return GetDSProperty("IEF", false).ToBool(); }
int32_t CDataSource::NumericFunctions() const { return GetDSProperty("NumericFunctions", false).ToLong(); }
int32_t CDataSource::StringFunctions() const { return GetDSProperty("StringFunctions", false).ToLong(); }
int32_t CDataSource::SystemFunctions() const { return GetDSProperty("SystemFunctions", false).ToLong(); }
int32_t CDataSource::DateTimeFunctions() const { return GetDSProperty("DateTimeFunctions", false).ToLong(); }

// Asks with `raise` true, so that a database that cannot be read is not mistaken for one that
// lacks the procedure.
bool CDataSource::ProcSupported(std::string_view ProcName) const {
  auto procedures = GetDSProperty("SupportedProc", true).As<Dictionary>();
  return procedures != nullptr && procedures->Lookup(ProcName);
}

// ---------------------------------------------------------------------------------------------
// Type information

void CDataSource::LoadDataTypeInfo(platform::SharedPropertyGroup& spmGroup) const {
  // Opened without transaction_, because the rows go into a cache that outlives the call.
  db::Connection connection;
  connection.Open(ConnectString());
  connection.SetCursorLocation(db::kUseClient);
  foundation::RecordsetPtr rows = connection.Execute(kTypeInfoQuery);
  for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
    // Each row needs a new dictionary: the group keeps it after the recordset has moved on, and a
    // shared one would be overwritten by the next row.
    auto row = Dictionary::Create();
    for (int field = 0; field < rows->FieldCount(); ++field) {
      row->Set(rows->Fields()[static_cast<size_t>(field)].name, rows->Value(field));
    }
    bool exists = false;
    // The position is the data type itself, so PropertyByPosition finds a row without a search. If
    // two rows carry the same FDataType, the later one replaces the earlier.
    spmGroup.CreatePropertyByPosition(rows->Value("FDataType").ToLong(), exists)->SetValue(Variant(row));
  }
  rows->Close();
  connection.Close();
  // Stored after the last row, so that an exception on the way leaves the group unmarked and
  // GetTypeInfoRow loads it again.
  StoreProperty(spmGroup, kTypeInfoLoaded, Variant(true));
}

// Gives null for every failure, whether the load broke off or the type has no row;
// RequireTypeInfoRow turns that into error 91. type_group_ is assigned only after a successful
// load, so a failed one is tried again on the next call.
foundation::DictionaryPtr CDataSource::GetTypeInfoRow(int32_t DataType) const {
  try {
    if (!type_group_) {
      bool exists = false;
      SharedPropertyGroupPtr group = OpenGroup(TypeInfoGroupName(), exists);
      // Filled when not yet marked as loaded, so that a failed first load is tried again.
      const Variant loaded = group->CreateProperty(kTypeInfoLoaded, exists)->Value();
      if (!(loaded.type() == foundation::VarType::Boolean && loaded.get<bool>())) LoadDataTypeInfo(*group);
      // A process group filled once stays filled: the next types are read from it directly.
      type_group_ = std::move(group);
    }
    return type_group_->PropertyByPosition(DataType)->Value().As<Dictionary>();
  } catch (...) {
    return nullptr;
  }
}

// The reference is valid only until the next call: a push may move type_rows_, and a further
// uncached type overwrites uncached_row_. Callers therefore finish with one row before they ask
// for another.
const CDataSource::TypeRow& CDataSource::RequireTypeInfoRow(int32_t DataType) const {
  // Guards the index into type_slots_: types 0 to 255 have a slot, while negative ones and those
  // from 256 up are read from the group each time.
  const bool cacheable = DataType >= 0 && DataType < kCachedTypeBound;
  if (cacheable && type_slots_[static_cast<size_t>(DataType)] != 0) {
    return type_rows_[type_slots_[static_cast<size_t>(DataType)] - 1u];
  }
  foundation::DictionaryPtr row = GetTypeInfoRow(DataType);
  if (!row) {
    throw ComError(kNoTypeInfoRow, kComponentSource,
                   "No type information for data type " + std::to_string(DataType));
  }
  TypeRow read{row->Value("FMaxPrecision"), row->Value("FMaxScale"),  row->Value("FMinScale"),
               row->Value("FBindType"),     row->Value("FActualSize"), row->Value("FActualType"),
               row->Value("FTypeName")};
  // A slot holds at most 255 rows; more distinct types than that are read from the group.
  if (!cacheable || type_rows_.size() >= 255) {
    uncached_row_ = std::move(read);
    return uncached_row_;
  }
  type_rows_.push_back(std::move(read));
  // Stores the size after the push, which is index + 1. The first row read, say for type 6, sits
  // at index 0 and gives slot 6 the value 1, leaving 0 to mean unread.
  type_slots_[static_cast<size_t>(DataType)] = static_cast<uint8_t>(type_rows_.size());
  return type_rows_.back();
}

// Slots and rows must be cleared together, since a slot left over would point into an empty
// vector. The group is dropped because its name depends on the parse object.
void CDataSource::ForgetTypeRows() {
  type_rows_.clear();
  type_slots_.fill(0);
  type_group_.reset();
}

// The precision test comes first, so a return of 0 leaves all reference arguments untouched.
// `Precision` is read but never changed here, in contrast to GetTypeName.
int16_t CDataSource::GetActualType(int32_t DataType, int32_t& Precision, int16_t& nScale,
                                   int32_t& ActualSize, int16_t& BindType) const {
  const TypeRow& row = RequireTypeInfoRow(DataType);
  const Variant& max_precision = row.max_precision;
  if (!IsNullValue(max_precision) && max_precision.ToLong() < Precision) return 0;
  const Variant& max_scale = row.max_scale;
  // With FMaxScale 4 a scale of 6 becomes 4; with FMinScale 0 a scale of -1 becomes 0 below. A
  // null limit leaves its side open.
  if (!IsNullValue(max_scale) && nScale > max_scale.ToLong()) nScale = max_scale.ToInteger();
  const Variant& min_scale = row.min_scale;
  if (!IsNullValue(min_scale) && nScale < min_scale.ToLong()) nScale = min_scale.ToInteger();
  BindType = row.bind_type.ToInteger();
  const Variant& actual_size = row.actual_size;
  ActualSize = IsNullValue(actual_size) ? Precision : actual_size.ToLong();
  return row.actual_type.ToInteger();
}

// Applies the same precision test and scale limits as GetActualType, so a change to one belongs in
// both. An empty result leaves the reference arguments as they came.
std::string CDataSource::GetTypeName(int32_t DataType, int32_t& Precision, int16_t& nScale,
                                     int16_t& ActualType, int32_t& ActualSize, int16_t& BindType) const {
  const TypeRow& row = RequireTypeInfoRow(DataType);
  const Variant& max_precision = row.max_precision;
  if (!IsNullValue(max_precision) && max_precision.ToLong() < Precision) return std::string();
  const Variant& max_scale = row.max_scale;
  if (!IsNullValue(max_scale) && nScale > max_scale.ToLong()) nScale = max_scale.ToInteger();
  const Variant& min_scale = row.min_scale;
  if (!IsNullValue(min_scale) && nScale < min_scale.ToLong()) nScale = min_scale.ToInteger();

  const std::string type_name = row.type_name.ToString();
  std::string name;
  // A type without a maximum precision is declared by name alone, as "int". Zeroing `Precision`
  // also makes `ActualSize` 0 below when FActualSize is null.
  if (IsNullValue(max_precision)) {
    name = type_name;
    Precision = 0;
    nScale = 0;
  } else {
    std::string size = std::to_string(Precision);
    // The scale is written only for types that have a maximum scale: precision 18 and scale 4 give
    // "18,4", but a type with a null FMaxScale and precision 80 gives "80".
    if (!IsNullValue(max_scale)) size += "," + std::to_string(nScale);
    const size_t open = type_name.find('(');
    if (open == std::string::npos) {
      name = type_name + "(" + size + ")";
    } else {
      const size_t close = type_name.find(')', open);
      const std::string rest = close == std::string::npos ? type_name.substr(open + 1) : type_name.substr(close + 1);
      // Puts the size between existing brackets and keeps what follows them. For "numeric()
      // identity" and "18,4", `open` is 7, `close` is 8 and `rest` is " identity", giving
      // "numeric(18,4) identity". Without a closing bracket, `rest` is the text after the opening
      // one.
      name = type_name.substr(0, open + 1) + size + ")" + rest;
    }
  }
  ActualType = row.actual_type.ToInteger();
  BindType = row.bind_type.ToInteger();
  const Variant& actual_size = row.actual_size;
  // Must follow the block above, which may have set `Precision` to 0.
  ActualSize = IsNullValue(actual_size) ? Precision : actual_size.ToLong();
  return name;
}

int16_t CDataSource::GetBindType(int32_t DataType) const {
  return RequireTypeInfoRow(DataType).bind_type.ToInteger();
}

// ---------------------------------------------------------------------------------------------
// Error report

bool CDataSource::HasADOError(const db::Connection& cn, bool bRaiseError) const {
  std::shared_ptr<outside::CheckADOError> checker;
  try {
    if (cn.Errors().empty()) return false;
    checker = platform::ComponentRegistry::Instance().CreateObjectAs<outside::CheckADOError>(
        outside::kCheckAdoErrorProgId);
  } catch (...) {
    return false;
  }
  bool counted = false;
  int32_t number = 0;
  std::string report;
  for (const db::ErrorEntry& entry : cn.Errors()) {
    // `counted` is tested first, so the checker is not asked again after its first yes. If it
    // accepts the second of three entries, `number` comes from the second while the report still
    // lists all three.
    if (!counted && checker->IsError(entry)) {
      counted = true;
      number = entry.number;
    }
    report += "Number:" + std::to_string(entry.number) + "\r\n";
    report += "Source:" + entry.source + "\r\n";
    report += "Description:" + entry.description + "\r\n";
    report += "NativeError:" + std::to_string(entry.native_error) + "\r\n";
    report += "SQLState:" + entry.sql_state + "\r\n";
  }
  if (counted && bRaiseError) throw ComError(number, kComponentSource, report);
  return counted;
}

}  // namespace davuz::frame
