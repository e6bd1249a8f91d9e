// The default document updater: verified amounts reach the collection or payment plans of the
// ledger row, and the bills a verification makes are inserted with their lines and ledger rows.
#include "outside/bill_update.h"

#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "ledger/codes.h"
#include "platform/call_scope.h"

namespace davuz::outside {
namespace {

constexpr const char* kSource = "ziredOzed.NewBillUpdate";

// Columns a bill head or line may carry, as the ledger tables declare them.
const std::vector<std::string> kArpBillColumns = {
    "FRP", "FClassTypeID", "FStatus", "FCheckStatus", "FNumber", "FDate", "FFincDate", "FRPDate", "FYear",
    "FPeriod", "FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID", "FExchangeRate",
    "FAdjustExchangeRate", "FAmount", "FAmountFor", "FCheckAmount", "FCheckAmountFor", "FRemainAmount",
    "FRemainAmountFor", "FSource", "FSourceID", "FBillType", "FPreparer", "FChecker", "FAccountID", "FDC",
    "FExplanation", "FContractNo"};
const std::vector<std::string> kArpBillEntryColumns = {
    "FEntryID", "FDate", "FAmount", "FAmountFor", "FRemainAmount", "FRemainAmountFor", "FRemainQty",
    "FContractNo", "FContractEntryID", "FOrderNo", "FOrderEntryID", "FExplanation"};
const std::vector<std::string> kReceiveBillColumns = {
    "FRP", "FPre", "FClassTypeID", "FStatus", "FCheckStatus", "FNumber", "FDate", "FFincDate", "FYear",
    "FPeriod", "FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID", "FExchangeRate",
    "FAdjustExchangeRate", "FMulcy", "FSource", "FSourceID", "FBillType", "FOffset", "FSettle", "FSettleNo",
    "FPreparer", "FChecker", "FOrderNo", "FContractNo", "FExplanation", "FAmount", "FAmountFor",
    "FCheckAmount", "FCheckAmountFor", "FRemainAmount", "FRemainAmountFor", "FReceiveCyID", "FReceiveAmount",
    "FReceiveAmountFor", "FDiscountAmount", "FDiscountAmountFor", "FSettleCyID", "FSettleAmount",
    "FSettleAmountFor"};
const std::vector<std::string> kReceiveLineColumns = {
    "FIndex", "FID", "FType", "FAccountID", "FDC", "FItemID", "FUnitID", "FAuxPropID", "FTaxPrice", "FQuantity",
    "FReceiveCyID", "FReceiveAmount", "FReceiveAmountFor", "FReceiveExchangeRate", "FSettleCyID",
    "FSettleAmount", "FSettleAmountFor", "FSettleExchangeRate", "FSettleQuantity", "FDiscount", "FDiscountFor",
    "FAmount_Entry", "FAmountFor_Entry", "FRemainAmount", "FRemainAmountFor", "FRemainQty", "FID_SRC",
    "FEntryID_SRC", "FClassID_SRC", "FBillNo_SRC", "FAmount_SRC", "FAmountFor_SRC", "FRemainAmount_SRC",
    "FRemainAmountFor_SRC", "FContractNo", "FContractEntryID", "FOrderNo", "FOrderEntryID", "FNumber",
    "FTypeName", "FReceiveCyName", "FSettleCyName"};
// The ledger row of a new bill takes these head values under the same names.
const std::vector<std::string> kContactColumns = {
    "FYear", "FPeriod", "FRP", "FPre", "FDate", "FFincDate", "FRPDate", "FNumber", "FItemClassID", "FCustomer",
    "FDepartment", "FEmployee", "FCurrencyID", "FExchangeRate", "FAmount", "FAmountFor", "FStatus",
    "FContractNo", "FAccountID", "FExplanation"};

/// A value of the caller as an SQL literal: text quoted with its quotes doubled, dates as
/// 'yyyy-mm-dd hh:nn:ss', Booleans 1 or 0, numbers as decimal text, nothing as NULL.
std::string Literal(const Variant& value) {
  switch (value.type()) {
    case foundation::VarType::Empty:
    case foundation::VarType::Null: return "NULL";
    case foundation::VarType::Boolean: return value.ToBool() ? "1" : "0";
    case foundation::VarType::Date: return "'" + value.ToDate().ToDateTimeString() + "'";
    case foundation::VarType::String: return foundation::SqlQuote(value.get<std::string>());
    case foundation::VarType::Object: throw ComError(foundation::err::kTypeMismatch, kSource, "Type mismatch");
    default: return value.ToString();
  }
}

/// "insert into T (c1,...) values (v1,...)" of the columns of `allowed` that `values` has,
/// followed by the `fixed` pairs (column, literal) that the updater sets itself.
std::string InsertText(const std::string& table, const std::vector<std::string>& allowed, const Dictionary& values,
                       const std::vector<std::pair<std::string, std::string>>& fixed) {
  std::string columns;
  std::string literals;
  auto add = [&](const std::string& column, const std::string& literal) {
    if (!columns.empty()) {
      columns += ",";
      literals += ",";
    }
    columns += column;
    literals += literal;
  };
  for (const std::string& column : allowed) {
    bool overridden = false;
    for (const auto& pair : fixed) overridden = overridden || foundation::EqualsNoCase(pair.first, column);
    if (!overridden && values.Lookup(column)) add(column, Literal(values.Value(column)));
  }
  for (const auto& pair : fixed) add(pair.first, pair.second);
  return "insert into " + table + " (" + columns + ") values (" + literals + ")";
}

/// The value of `key`, or of `fallback` when the row lacks `key`, as a literal.
std::string LiteralOr(const Dictionary& values, const char* key, const char* fallback) {
  return Literal(values.Lookup(key) ? values.Value(key) : values.Value(fallback));
}

class TableBillUpdater final : public BillUpdateService {
 public:
  void UpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override { MovePlans(props, row, true); }
  void UnUpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override {
    MovePlans(props, row, false);
  }

  int32_t SaveRPBill(std::string_view props, foundation::DictionaryPtr& head, foundation::VectorPtr& lines) override {
    platform::CallScope scope(*this);
    const Dictionary& bill = Require(head);
    db::ConnectionPtr connection = Open(props);
    connection->Execute(InsertText("t_rp_ARPBill", kArpBillColumns, bill,
                                   {{"FRemainAmount", LiteralOr(bill, "FRemainAmount", "FAmount")},
                                    {"FRemainAmountFor", LiteralOr(bill, "FRemainAmountFor", "FAmountFor")}}));
    const int32_t bill_id = LastIdentity(*connection);
    if (lines) {
      int32_t entry = 0;
      for (const foundation::DictionaryPtr& line : *lines) {
        ++entry;
        if (!line) continue;
        connection->Execute(InsertText(
            "t_rp_ARPBillEntry", kArpBillEntryColumns, *line,
            {{"FBillID", std::to_string(bill_id)},
             {"FEntryID", line->Lookup("FEntryID") ? Literal(line->Value("FEntryID")) : std::to_string(entry)},
             {"FRemainAmount", LiteralOr(*line, "FRemainAmount", "FAmount")},
             {"FRemainAmountFor", LiteralOr(*line, "FRemainAmountFor", "FAmountFor")}}));
      }
    }
    const int32_t rp = bill.Value("FRP").ToLong();
    const std::string type = bill.Lookup("FType") ? Literal(bill.Value("FType")) : (rp == 1 ? "1" : "2");
    // The ledger row links the bill by FRPBillID alone: FBillID names receive bills only.
    InsertContact(*connection, bill, type, {{"FRPBillID", std::to_string(bill_id)}});
    const int32_t contact_id = LastIdentity(*connection);
    // One collection (payment) plan over the whole bill, due on its financial date.
    connection->Execute(std::string("insert into ") + (rp == 1 ? "t_rp_Plan_Ar" : "t_rp_Plan_Ap") +
                        " (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                        std::to_string(contact_id) + "," + LiteralOr(bill, "FFincDate", "FDate") + "," +
                        Literal(bill.Value("FAmount")) + "," + Literal(bill.Value("FAmountFor")) + "," +
                        LiteralOr(bill, "FRemainAmount", "FAmount") + "," +
                        LiteralOr(bill, "FRemainAmountFor", "FAmountFor") + ")");
    connection->Close();
    GetObjectContext()->SetComplete();
    return bill_id;
  }

  int32_t SaveReceiveBillCheck(std::string_view props, foundation::DictionaryPtr& head,
                               foundation::ObjectPtr&) override {
    platform::CallScope scope(*this);
    const Dictionary& bill = Require(head);
    db::ConnectionPtr connection = Open(props);
    connection->Execute(InsertText("t_rp_NewReceiveBill", kReceiveBillColumns, bill,
                                   {{"FRemainAmount", LiteralOr(bill, "FRemainAmount", "FAmount")},
                                    {"FRemainAmountFor", LiteralOr(bill, "FRemainAmountFor", "FAmountFor")}}));
    const int32_t bill_id = LastIdentity(*connection);
    const int32_t rp = bill.Value("FRP").ToLong();
    const std::string type = bill.Lookup("FType") ? Literal(bill.Value("FType")) : (rp == 1 ? "5" : "6");
    InsertContact(*connection, bill, type, {{"FBillID", std::to_string(bill_id)}});
    connection->Close();
    GetObjectContext()->SetComplete();
    return bill_id;
  }

  void SaveReceiveBillCheckEntry(std::string_view props, int32_t bill_id, foundation::VectorPtr& lines) override {
    platform::CallScope scope(*this);
    db::ConnectionPtr connection = Open(props);
    if (lines) {
      int32_t index = 0;
      for (const foundation::DictionaryPtr& line : *lines) {
        ++index;
        if (!line) continue;
        connection->Execute(InsertText(
            "t_rp_ARBillOfSH", kReceiveLineColumns, *line,
            {{"FBillID", std::to_string(bill_id)},
             {"FIndex", line->Lookup("FIndex") ? Literal(line->Value("FIndex")) : std::to_string(index)}}));
      }
    }
    connection->Close();
    GetObjectContext()->SetComplete();
  }

 private:
  static const Dictionary& Require(const foundation::DictionaryPtr& dictionary) {
    if (!dictionary) throw ComError(foundation::err::kInvalidCall, kSource, "Invalid procedure call or argument");
    return *dictionary;
  }

  db::ConnectionPtr Open(std::string_view props) const {
    foundation::CParse parse;
    parse.ParseString(props);
    db::ConnectionPtr connection = db::Connection::Create();
    connection->Open(parse.ConStr(), GetObjectContext()->transaction().get());
    return connection;
  }

  static int32_t LastIdentity(db::Connection& connection) {
    foundation::RecordsetPtr rs = connection.Execute("select @@IDENTITY as FID");
    if (!rs->IsOpen() || rs->IsEOF() || rs->Value(0).IsNull()) {
      throw ComError(foundation::err::kRecordMissing, kSource, "Record Missing ");
    }
    return rs->Value(0).ToLong();
  }

  /// The ledger row of a new bill: its head values, the open amounts equal to the amounts.
  static void InsertContact(db::Connection& connection, const Dictionary& bill, const std::string& type,
                            std::vector<std::pair<std::string, std::string>> links) {
    links.emplace_back("FType", type);
    links.emplace_back("FRemainAmount", LiteralOr(bill, "FRemainAmount", "FAmount"));
    links.emplace_back("FRemainAmountFor", LiteralOr(bill, "FRemainAmountFor", "FAmountFor"));
    connection.Execute(InsertText("t_RP_Contact", kContactColumns, bill, links));
  }

  /// The side of the plans of `contact`: the FRP of its ledger row. The verification row's own
  /// "FRP" is the side of the verification, which for a payable document set against
  /// receivables is not the document's, and an undo row carries none; it only stands in when
  /// the ledger row is gone. Empty when neither says.
  static std::optional<bool> PlanSide(db::Connection& connection, const Dictionary& values, int32_t contact) {
    foundation::RecordsetPtr ledger =
        connection.Execute("select FRP from t_RP_Contact where FID=" + std::to_string(contact));
    if (ledger->IsOpen() && !ledger->IsEOF() && !ledger->Value(0).IsNull()) return ledger->Value(0).ToLong() == 1;
    if (values.Lookup("FRP") && !values.Value("FRP").IsNull())
      return values.Value("FRP").ToLong() == ledger::RpReceivable;
    return std::nullopt;
  }

  /// The plans of the row's ledger row take (`apply`) or give back the verified amounts: the
  /// earliest plans first when taking, the latest first when giving back, each plan at most to
  /// its whole amount; what no plan can take stays with the last one visited. Receivable ledger
  /// rows keep collection plans (t_rp_Plan_Ar), payable ones payment plans (t_rp_Plan_Ap).
  void MovePlans(std::string_view props, const foundation::DictionaryPtr& row, bool apply) {
    platform::CallScope scope(*this);
    const Dictionary& values = Require(row);
    const int32_t contact = values.Value("FContactID").ToLong();
    Currency left = values.Value("FCheckAmount").ToCurrency();
    Currency left_for = values.Value("FCheckAmountFor").ToCurrency();
    db::ConnectionPtr connection = Open(props);
    const std::optional<bool> receivable = PlanSide(*connection, values, contact);
    if (!receivable) {
      connection->Close();
      GetObjectContext()->SetComplete();
      return;
    }
    const std::string table = *receivable ? "t_rp_Plan_Ar" : "t_rp_Plan_Ap";
    foundation::RecordsetPtr plans = connection->Execute(
        "select FID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor from " + table +
        " where FOrgID=" + std::to_string(contact) + (apply ? " order by FDate,FID" : " order by FDate desc,FID desc"));
    const int count = plans->IsOpen() ? plans->RecordCount() : 0;
    for (int plan_idx = 0; plan_idx < count && (!left.IsZero() || !left_for.IsZero()); ++plan_idx) {
      const bool last = plan_idx + 1 == count;
      // Room of the plan: what remains when taking, what was taken when giving back.
      auto room = [&](const char* amount, const char* remain) {
        const Currency whole = plans->Value(amount).ToCurrency();
        const Currency remaining = plans->Value(remain).ToCurrency();
        return apply ? remaining : whole - remaining;
      };
      auto share = [&](Currency& rest, Currency space) -> Currency {
        if (rest.IsZero()) return Currency{};
        if (!last && space.Sign() != rest.Sign()) return Currency{};  // no room this way
        if (last || rest.Abs() <= space.Abs()) {
          const Currency all = rest;
          rest = Currency{};
          return all;
        }
        rest -= space;
        return space;
      };
      const Currency take = share(left, room("FAmount", "FRemainAmount"));
      const Currency take_for = share(left_for, room("FAmountFor", "FRemainAmountFor"));
      const std::string op = apply ? "-" : "+";
      if (!take.IsZero() || !take_for.IsZero()) {
        connection->Execute("update " + table + " set FRemainAmount=FRemainAmount" + op + "(" + take.ToString() +
                            "),FRemainAmountFor=FRemainAmountFor" + op + "(" + take_for.ToString() +
                            ") where FID=" + plans->Value("FID").ToString());
      }
      plans->MoveNext();
    }
    connection->Close();
    GetObjectContext()->SetComplete();
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateBillUpdateComponent() { return std::make_shared<TableBillUpdater>(); }

}  // namespace davuz::outside
