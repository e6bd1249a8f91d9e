// The header and entry rows of a verification, each written by a command builder over the
// caller's dictionary: only the columns the dictionary has a key for are written.
#include "records/check_record_writer.h"

#include <memory>
#include <optional>
#include <string>

#include "foundation/ado_types.h"
#include "foundation/com_error.h"
#include "foundation/error_numbers.h"
#include "frame/error_table.h"
#include "frame/request_frame.h"
#include "platform/transaction.h"

namespace davuz::records {
namespace {

constexpr const char* kCheckInfoTable = "t_RP_NewCheckInfo";
constexpr const char* kCheckEntryTable = "t_rp_checkentry";
/// Size of the explanation, contract and order texts.
constexpr int32_t kTextSize = 255;

struct ColumnType {
  const char* name;
  int32_t type;
};

// The header row in the order the builder is told about it.
constexpr ColumnType kCheckInfoColumns[] = {
    {"FID", ado::kInteger},
    {"FTransfer", ado::kSmallInt},
    {"FTransferID", ado::kInteger},
    {"FContactID", ado::kInteger},
    {"FCheckDate", ado::kDate},
    {"FChecker", ado::kInteger},
    {"FItemClassID", ado::kInteger},
    {"FCustomer", ado::kInteger},
    {"FDepartment", ado::kInteger},
    {"FEmployee", ado::kInteger},
    {"FExplanation", ado::kVarChar},
    {"FCheckAmount", ado::kCurrency},
    {"FCheckAmountFor", ado::kCurrency},
    {"FRemainAmount", ado::kCurrency},
    {"FRemainAmountFor", ado::kCurrency},
    {"FCurrencyID", ado::kInteger},
    {"FExchangeRate", ado::kDouble},
    {"FDiscount", ado::kCurrency},
    {"FDiscountFor", ado::kCurrency},
    {"FVoucherID", ado::kInteger},
    {"FRP", ado::kSmallInt},
    {"FARToAR", ado::kSmallInt},
    {"FPreToPre", ado::kSmallInt},
    {"FZXID", ado::kInteger},
    {"FType", ado::kInteger},
    {"FCheckType", ado::kInteger},
    {"FCheckManer", ado::kInteger},
    {"FIsInit", ado::kInteger},
    {"FBillID", ado::kInteger},
    {"FCheckQuantity", ado::kDouble},
    {"FRemainQuantity", ado::kDouble},
};

// The entry row in the order the builder is told about it.
constexpr ColumnType kCheckEntryColumns[] = {
    {"FInterID", ado::kInteger},
    {"FBillID", ado::kInteger},
    {"FIsInit", ado::kInteger},
    {"FContactID", ado::kInteger},
    {"FItemID", ado::kInteger},
    {"FUnitID", ado::kInteger},
    {"FAuxPropID", ado::kInteger},
    {"FRP", ado::kInteger},
    {"FID", ado::kInteger},
    {"FType", ado::kSmallInt},
    {"FInvoiceID", ado::kInteger},
    {"FEntryID", ado::kInteger},
    {"FTaxPrice", ado::kDouble},
    {"FCheckAmount", ado::kCurrency},
    {"FCheckAmountFor", ado::kCurrency},
    {"FCheckQuantity", ado::kDouble},
    {"FRemainAmount", ado::kCurrency},
    {"FRemainAmountFor", ado::kCurrency},
    {"FRemainQuantity", ado::kDouble},
    {"FContractNo", ado::kVarChar},
    {"FContractEntryID", ado::kInteger},
    {"FOrderNo", ado::kVarChar},
    {"FOrderEntryID", ado::kInteger},
    {"FBillID_SRC", ado::kInteger},
    {"FEntryID_SRC", ado::kInteger},
    {"FIsInit_SRC", ado::kInteger},
    {"FType_SRC", ado::kInteger},
    {"FAmount_SRC", ado::kCurrency},
    {"FAmountFor_SRC", ado::kCurrency},
    {"FQty_SRC", ado::kDouble},
};

template <size_t N>
void Describe(services::CommandBuilder& builder, const ColumnType (&columns)[N]) {
  for (const ColumnType& column : columns) {
    const int32_t size = column.type == ado::kVarChar ? kTextSize : 0;
    builder.DescribField(column.name, column.type, size, false);
  }
}

/// A dictionary argument that is really there.
Dictionary& Require(const DictionaryPtr& dictionary, const char* name, const char* source) {
  if (!dictionary) {
    throw ComError(err::kInvalidCall, source, std::string(name) + " is not a Dictionary");
  }
  return *dictionary;
}

/// A key the read-back needs, as a whole number; absent (or Empty, Null) fails before writing.
int32_t RequiredId(const Dictionary& row, const char* key) {
  const Variant value = row.Value(key);
  if (value.IsEmpty() || value.IsNull()) {
    throw ComError(err::kValueMissing, frame::kSourceSaveCheckinfo, std::string(" Missing value: ") + key + " ");
  }
  return value.ToLong();
}

/// `target` := `preferred` when the row has it, else `fallback` (the verification amount).
void FillSource(Dictionary& row, const char* target, const char* preferred, const char* fallback) {
  row.Set(target, row.Lookup(preferred) ? row.Value(preferred) : row.Value(fallback));
}

std::shared_ptr<db::Connection> SharedConnection(db::Connection& connection) {
  return std::static_pointer_cast<db::Connection>(connection.shared_from_this());
}

/// The described columns of the two record tables for one transaction. Safe to keep for it:
/// the descriptions come from the column tables above and the type rows of the data source,
/// which are read once per database system for the whole process and never change while a
/// call runs; the next call has a transaction, and so a memo, of its own.
class DescribedRecordFields : public platform::TransactionResource {
 public:
  void Commit() override {}
  void Rollback() override {}
  std::optional<services::FieldDescList> check_info;
  std::optional<services::FieldDescList> check_entry;
};

/// The memo of the builder's transaction, or null outside one.
std::shared_ptr<DescribedRecordFields> FieldsMemo(const services::CommandBuilder& builder) {
  const frame::CDataSourcePtr& data_source = builder.DataSource();
  if (!data_source || !data_source->Transaction()) return nullptr;
  platform::Transaction& transaction = *data_source->Transaction();
  const std::string key = "davuzEvoro.records.fields:" + data_source->TypeInfoGroupName();
  if (auto found = std::dynamic_pointer_cast<DescribedRecordFields>(transaction.Find(key))) return found;
  auto memo = std::make_shared<DescribedRecordFields>();
  transaction.Enlist(key, memo);
  return memo;
}

/// Describes `columns` to `builder`, from the memo `slot` of its transaction when there is one.
template <size_t N>
void DescribeOnce(services::CommandBuilder& builder, const ColumnType (&columns)[N],
                  std::optional<services::FieldDescList> DescribedRecordFields::*slot) {
  std::shared_ptr<DescribedRecordFields> memo = FieldsMemo(builder);
  if (!memo) {
    Describe(builder, columns);
    return;
  }
  std::optional<services::FieldDescList>& described = (*memo).*slot;
  if (!described) {
    services::CommandBuilder describing;
    describing.InitClassDataEnv(builder.DataSource());
    Describe(describing, columns);
    described = describing.FieldDescs();
  }
  builder.DescribFields(*described);
}

}  // namespace

void DescribeCheckInfoFields(services::CommandBuilder& builder) {
  DescribeOnce(builder, kCheckInfoColumns, &DescribedRecordFields::check_info);
}

void DescribeCheckEntryFields(services::CommandBuilder& builder) {
  DescribeOnce(builder, kCheckEntryColumns, &DescribedRecordFields::check_entry);
}

namespace {

/// WriteCheckInfo with `init` giving the builder its data source (after the row's checks).
template <class Init>
DictionaryPtr InsertCheckInfo(Init&& init, const db::ConnectionPtr& connection, const DictionaryPtr& propBill) {
  Dictionary& row = Require(propBill, "propBill", frame::kSourceSaveCheckinfo);
  // A row the save appended itself settles its document completely.
  if (row.GetValue("FIsNew", Variant(int32_t{0})) == Variant(int32_t{1})) {
    row.Set("FRemainAmount", Variant(Currency{}));
    row.Set("FRemainAmountFor", Variant(Currency{}));
  }
  const int32_t contact_id = RequiredId(row, "FContactID");
  const int32_t check_id = RequiredId(row, "FID");

  services::CommandBuilder builder;
  init(builder);
  builder.Create(kCheckInfoTable, propBill, connection);
  DescribeCheckInfoFields(builder);
  builder.ExecInsert();

  RecordsetPtr rs =
      connection->Execute(" select FInterID,FID from t_rp_newcheckinfo where FContactID=" + std::to_string(contact_id) +
                          " and FID=" + std::to_string(check_id));
  if (!rs || !rs->IsOpen() || rs->IsEOF()) {
    throw ComError(err::kInvalidCall, frame::kSourceSaveCheckinfo, "Invalid procedure call or argument");
  }
  DictionaryPtr result = Dictionary::Create();
  result->Set("FInterID", rs->Value("FInterID"));
  result->Set("FID", rs->Value("FID"));
  rs->Close();
  return result;
}

/// WriteCheckEntry with `init` giving the builder its data source.
template <class Init>
void InsertCheckEntry(Init&& init, const db::ConnectionPtr& connection, const DictionaryPtr& propDetail) {
  Dictionary& row = Require(propDetail, "propDetail", frame::kSourceSaveCheckEntry);
  // What the entry counts against its source entry: the verified amounts unless told otherwise.
  FillSource(row, "FQty_SRC", "FCheckQuantity_SRC", "FCheckQuantity");
  FillSource(row, "FAmount_SRC", "FCheckAmount_SRC", "FCheckAmount");
  FillSource(row, "FAmountFor_SRC", "FCheckAmountFor_SRC", "FCheckAmountFor");

  services::CommandBuilder builder;
  init(builder);
  builder.Create(kCheckEntryTable, propDetail, connection);
  DescribeCheckEntryFields(builder);
  builder.ExecInsert();
}

}  // namespace

DictionaryPtr WriteCheckInfo(std::string_view sdsn, const db::ConnectionPtr& connection,
                             const DictionaryPtr& propBill) {
  return InsertCheckInfo([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(sdsn); }, connection, propBill);
}

DictionaryPtr WriteCheckInfo(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                             const DictionaryPtr& propBill) {
  return InsertCheckInfo([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(data_source); }, connection,
                         propBill);
}

void WriteCheckEntry(std::string_view sdsn, const db::ConnectionPtr& connection, const DictionaryPtr& propDetail) {
  InsertCheckEntry([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(sdsn); }, connection, propDetail);
}

void WriteCheckEntry(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                     const DictionaryPtr& propDetail) {
  InsertCheckEntry([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(data_source); }, connection,
                   propDetail);
}

DictionaryPtr SaveCheckinfo(frame::RequestFrame& frame, std::string_view sdsn, const DictionaryPtr& propBill) {
  return frame.RecordWriter(sdsn, frame::kSourceSaveCheckinfo, [&](db::Connection& connection) {
    return WriteCheckInfo(frame.DataSource(), SharedConnection(connection), propBill);
  });
}

void SaveCheckEntry(frame::RequestFrame& frame, std::string_view sdsn, const DictionaryPtr& propDetail) {
  frame.RecordWriter(sdsn, frame::kSourceSaveCheckEntry, [&](db::Connection& connection) {
    WriteCheckEntry(frame.DataSource(), SharedConnection(connection), propDetail);
  });
}

}  // namespace davuz::records
