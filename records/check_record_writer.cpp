// The header and entry rows of a verification, each written by a command builder over the
// caller's dictionary: only the columns the dictionary has a key for are written.
#include "records/check_record_writer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/error_table.h"
#include "frame/request_frame.h"
#include "platform/transaction.h"

namespace davuz::records {
namespace {

// Inserts one verification header or entry row from a dictionary and, for a header, reads its ids
// back. SaveCheckinfo and SaveCheckEntry obtain a connection from the frame's RecordWriter and
// forward to the Write functions. Those exist in two forms, starting the builder from an sdsn or
// from a data source, and end in InsertCheckInfo or InsertCheckEntry. Both inserts may change the
// caller's dictionary first, then initialise the builder, create the command, describe the columns
// and execute, in that order.
constexpr const char* kCheckInfoTable = "t_RP_NewCheckInfo";
constexpr const char* kCheckEntryTable = "t_rp_checkentry";
/// Size of the explanation, contract and order texts.
constexpr int32_t kTextSize = 255;

// Carries no size, because Describe derives it from the type.
struct ColumnType {
  const char* name;
  int32_t type;
};

// The header row in the order the builder is told about it.
constexpr ColumnType kCheckInfoColumns[] = {
    {"FID", foundation::ado::kInteger},
    {"FTransfer", foundation::ado::kSmallInt},
    {"FTransferID", foundation::ado::kInteger},
    {"FContactID", foundation::ado::kInteger},
    {"FCheckDate", foundation::ado::kDate},
    {"FChecker", foundation::ado::kInteger},
    {"FItemClassID", foundation::ado::kInteger},
    {"FCustomer", foundation::ado::kInteger},
    {"FDepartment", foundation::ado::kInteger},
    {"FEmployee", foundation::ado::kInteger},
    {"FExplanation", foundation::ado::kVarChar},
    {"FCheckAmount", foundation::ado::kCurrency},
    {"FCheckAmountFor", foundation::ado::kCurrency},
    {"FRemainAmount", foundation::ado::kCurrency},
    {"FRemainAmountFor", foundation::ado::kCurrency},
    {"FCurrencyID", foundation::ado::kInteger},
    {"FExchangeRate", foundation::ado::kDouble},
    {"FDiscount", foundation::ado::kCurrency},
    {"FDiscountFor", foundation::ado::kCurrency},
    {"FVoucherID", foundation::ado::kInteger},
    {"FRP", foundation::ado::kSmallInt},
    {"FARToAR", foundation::ado::kSmallInt},
    {"FPreToPre", foundation::ado::kSmallInt},
    {"FZXID", foundation::ado::kInteger},
    {"FType", foundation::ado::kInteger},
    {"FCheckType", foundation::ado::kInteger},
    {"FCheckManer", foundation::ado::kInteger},
    {"FIsInit", foundation::ado::kInteger},
    {"FBillID", foundation::ado::kInteger},
    {"FCheckQuantity", foundation::ado::kDouble},
    {"FRemainQuantity", foundation::ado::kDouble},
};

// The entry row in the order the builder is told about it.
constexpr ColumnType kCheckEntryColumns[] = {
    {"FInterID", foundation::ado::kInteger},
    {"FBillID", foundation::ado::kInteger},
    {"FIsInit", foundation::ado::kInteger},
    {"FContactID", foundation::ado::kInteger},
    {"FItemID", foundation::ado::kInteger},
    {"FUnitID", foundation::ado::kInteger},
    {"FAuxPropID", foundation::ado::kInteger},
    {"FRP", foundation::ado::kInteger},
    {"FID", foundation::ado::kInteger},
    {"FType", foundation::ado::kSmallInt},
    {"FInvoiceID", foundation::ado::kInteger},
    {"FEntryID", foundation::ado::kInteger},
    {"FTaxPrice", foundation::ado::kDouble},
    {"FCheckAmount", foundation::ado::kCurrency},
    {"FCheckAmountFor", foundation::ado::kCurrency},
    {"FCheckQuantity", foundation::ado::kDouble},
    {"FRemainAmount", foundation::ado::kCurrency},
    {"FRemainAmountFor", foundation::ado::kCurrency},
    {"FRemainQuantity", foundation::ado::kDouble},
    {"FContractNo", foundation::ado::kVarChar},
    {"FContractEntryID", foundation::ado::kInteger},
    {"FOrderNo", foundation::ado::kVarChar},
    {"FOrderEntryID", foundation::ado::kInteger},
    {"FBillID_SRC", foundation::ado::kInteger},
    {"FEntryID_SRC", foundation::ado::kInteger},
    {"FIsInit_SRC", foundation::ado::kInteger},
    {"FType_SRC", foundation::ado::kInteger},
    {"FAmount_SRC", foundation::ado::kCurrency},
    {"FAmountFor_SRC", foundation::ado::kCurrency},
    {"FQty_SRC", foundation::ado::kDouble},
};

template <size_t N>
void Describe(services::CommandBuilder& builder, const ColumnType (&columns)[N]) {
  for (const ColumnType& column : columns) {
    const int32_t size = column.type == foundation::ado::kVarChar ? kTextSize : 0;
    builder.DescribField(column.name, column.type, size, false);
  }
}

/// A dictionary argument that is really there.
Dictionary& Require(const foundation::DictionaryPtr& dictionary, const char* name, const char* source) {
  if (!dictionary) {
    throw ComError(foundation::err::kInvalidCall, source, std::string(name) + " is not a Dictionary");
  }
  return *dictionary;
}

/// A key the read-back needs, as a whole number; absent (or Empty, Null) fails before writing.
int32_t RequiredId(const Dictionary& row, const char* key) {
  const Variant value = row.Value(key);
  if (value.IsEmpty() || value.IsNull()) {
    throw ComError(foundation::err::kValueMissing, frame::kSourceSaveCheckinfo,
                   std::string(" Missing value: ") + key + " ");
  }
  return value.ToLong();
}

/// `target` := `preferred` when the row has it, else `fallback` (the verification amount).
void FillSource(Dictionary& row, const char* target, const char* preferred, const char* fallback) {
  // With FCheckQuantity 10 and no FCheckQuantity_SRC, FQty_SRC becomes 10; with FCheckQuantity_SRC
  // 4 it becomes 4. A value already stored under the target key is overwritten.
  row.Set(target, row.Lookup(preferred) ? row.Value(preferred) : row.Value(fallback));
}

// Turns the reference RecordWriter passes into the shared pointer the Write functions take,
// sharing ownership with the existing holders. The connection must therefore already be owned by a
// shared_ptr.
std::shared_ptr<db::Connection> SharedConnection(db::Connection& connection) {
  return std::static_pointer_cast<db::Connection>(connection.shared_from_this());
}

/// The described columns of the two record tables for one transaction, for each database
/// system's type rows. Safe to keep for it: the descriptions come from the column tables above
/// and the type rows of the data source, which are read once per database system for the whole
/// process and never change while a call runs; the next call has a transaction, and so a memo,
/// of its own.
class DescribedRecordFields : public platform::TransactionResource {
 public:
  void Commit() override {}
  void Rollback() override {}

  struct Tables {
    std::optional<services::FieldDescList> check_info;
    std::optional<services::FieldDescList> check_entry;
  };

  /// The descriptions for the type rows of `data_source`. The calls of a transaction share the
  /// parse object of their property string, which names one database system for its whole life
  /// (it is parsed once): the system of each parse object is asked once.
  Tables& For(const frame::CDataSource& data_source) {
    const foundation::CParsePtr& parse = data_source.ParseObject();
    for (const auto& [known, group] : group_of_parse_) {
      if (known == parse) return groups_[group].second;
    }
    const std::string name = data_source.TypeInfoGroupName();
    size_t group = 0;
    while (group < groups_.size() && groups_[group].first != name) ++group;
    if (group == groups_.size()) groups_.emplace_back(name, Tables{});
    group_of_parse_.emplace_back(parse, group);
    return groups_[group].second;
  }

 private:
  std::vector<std::pair<std::string, Tables>> groups_;  ///< by the name of the type rows' group
  std::vector<std::pair<foundation::CParsePtr, size_t>> group_of_parse_;
};

/// The memo of the builder's transaction, or null outside one.
std::shared_ptr<DescribedRecordFields> FieldsMemo(const services::CommandBuilder& builder) {
  const frame::CDataSourcePtr& data_source = builder.DataSource();
  if (!data_source || !data_source->Transaction()) return nullptr;
  platform::Transaction& transaction = *data_source->Transaction();
  static constexpr std::string_view kKey = "davuzEvoro.records.fields";
  if (auto found = transaction.FindAs<DescribedRecordFields>(kKey)) return found;
  auto memo = std::make_shared<DescribedRecordFields>();
  transaction.Enlist(kKey, memo);
  return memo;
}

/// Describes `columns` to `builder`, from the memo `slot` of its transaction when there is one.
template <size_t N>
void DescribeOnce(services::CommandBuilder& builder, const ColumnType (&columns)[N],
                  std::optional<services::FieldDescList> DescribedRecordFields::Tables::*slot) {
  std::shared_ptr<DescribedRecordFields> memo = FieldsMemo(builder);
  if (!memo) {
    Describe(builder, columns);
    return;
  }
  std::optional<services::FieldDescList>& described = memo->For(*builder.DataSource()).*slot;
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
  DescribeOnce(builder, kCheckInfoColumns, &DescribedRecordFields::Tables::check_info);
}

void DescribeCheckEntryFields(services::CommandBuilder& builder) {
  DescribeOnce(builder, kCheckEntryColumns, &DescribedRecordFields::Tables::check_entry);
}

namespace {

/// WriteCheckInfo with `init` giving the builder its data source (after the row's checks).
template <class Init>
foundation::DictionaryPtr InsertCheckInfo(Init&& init, const db::ConnectionPtr& connection,
                                          const foundation::DictionaryPtr& propBill) {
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

  foundation::RecordsetPtr rs =
      connection->Execute(" select FInterID,FID from t_rp_newcheckinfo where FContactID=" + std::to_string(contact_id) +
                          " and FID=" + std::to_string(check_id));
  if (!rs || !rs->IsOpen() || rs->IsEOF()) {
    throw ComError(foundation::err::kInvalidCall, frame::kSourceSaveCheckinfo, "Invalid procedure call or argument");
  }
  foundation::DictionaryPtr result = Dictionary::Create();
  result->Set("FInterID", rs->Value("FInterID"));
  result->Set("FID", rs->Value("FID"));
  rs->Close();
  return result;
}

/// WriteCheckEntry with `init` giving the builder its data source.
template <class Init>
void InsertCheckEntry(Init&& init, const db::ConnectionPtr& connection, const foundation::DictionaryPtr& propDetail) {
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

foundation::DictionaryPtr WriteCheckInfo(std::string_view sdsn, const db::ConnectionPtr& connection,
                                         const foundation::DictionaryPtr& propBill) {
  return InsertCheckInfo([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(sdsn); }, connection,
                         propBill);
}

foundation::DictionaryPtr WriteCheckInfo(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                                         const foundation::DictionaryPtr& propBill) {
  return InsertCheckInfo([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(data_source); }, connection,
                         propBill);
}

void WriteCheckEntry(std::string_view sdsn, const db::ConnectionPtr& connection,
                     const foundation::DictionaryPtr& propDetail) {
  InsertCheckEntry([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(sdsn); }, connection, propDetail);
}

void WriteCheckEntry(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                     const foundation::DictionaryPtr& propDetail) {
  InsertCheckEntry([&](services::CommandBuilder& builder) { builder.InitClassDataEnv(data_source); }, connection,
                   propDetail);
}

foundation::DictionaryPtr SaveCheckinfo(frame::RequestFrame& frame, std::string_view sdsn,
                                        const foundation::DictionaryPtr& propBill) {
  return frame.RecordWriter(sdsn, frame::kSourceSaveCheckinfo, [&](db::Connection& connection) {
    return WriteCheckInfo(frame.DataSource(), SharedConnection(connection), propBill);
  });
}

void SaveCheckEntry(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propDetail) {
  frame.RecordWriter(sdsn, frame::kSourceSaveCheckEntry, [&](db::Connection& connection) {
    WriteCheckEntry(frame.DataSource(), SharedConnection(connection), propDetail);
  });
}

}  // namespace davuz::records
