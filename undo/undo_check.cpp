// The undo of verifications: the call's order of effects (right, credit notices, contract
// amounts, undo rows, one reversal per record, business log) and the statements it runs.
#include "undo/undo_check.h"

#include "undo/made_documents.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/business_log.h"
#include "frame/data_source.h"
#include "frame/error_table.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "records/check_info_writer.h"
#include "services/rights.h"
#include "services/row_utils.h"
#include "verification/receivable_payable.h"
#include "verification/update_credit.h"

namespace davuz::undo {
namespace {

constexpr const char* kClsCheckInfoProgId = "davuzEvoro.clsCheckinfo";

/// An integer of a record or a client row; NULL and absent count as 0.
int32_t IntOf(const Dictionary& row, std::string_view key) {
  const Variant value = row.Value(key);
  return value.IsNull() || value.IsEmpty() ? 0 : value.ToLong();
}

/// A money value of a row as decimal text for SQL; NULL counts as 0.
std::string MoneyOf(const Dictionary& row, std::string_view key) {
  const Variant value = row.Value(key);
  return value.IsNull() || value.IsEmpty() ? std::string("0") : value.ToCurrency().ToString();
}

std::string Num(int32_t value) { return std::to_string(value); }

/// The columns of an undo row, as the record query returns them.
constexpr const char* kUndoRowColumns[] = {
    "FInterID",  "FID",      "FContactID", "FBillID",    "FCheckAmount", "FCheckAmountFor",
    "FTransfer", "FTransferID", "FZXID",   "FARToAR",    "FPreToPre",    "FUnTread",
    "FUnTreadID", "FCheckType", "FCheckManer", "FType",  "FIsInit"};

//  select <record and document columns> from t_rp_newCheckInfo c
//    join t_rp_contact d on c.FContactID=d.FID where c.FID in(<numbers>)
std::string RecordQuery(const std::string& numbers) {
  std::string sql;
  sql += " select d.FIsinit,c.FTransfer,c.FTransferID,c.FBillID,c.FInterID,c.FContactID,c.FID,c.FCheckAmount,";
  sql += " c.FCheckAmountFor,d.FType,c.FZXID,c.FARToAR,c.FUnTread,c.FUnTreadID,c.FPreToPre,c.FVoucherID,"
         "c.FCheckType,c.FCheckManer ";
  sql += " from t_rp_newCheckInfo c";
  sql += " join t_rp_contact d on c.FContactID=d.FID";
  sql += " where c.FID in";
  sql += numbers;
  return sql;
}

//  select <entry keys>, sums from t_rp_checkEntry where FInterID=<I> group by <entry keys>
std::string EntrySumQuery(int32_t inter_id) {
  std::string sql;
  sql += " select FInterID,FBillID,FType,FEntryID,FIsInit,sum(FCheckAmount)FCheckAmount,"
         "sum(FCheckAmountFor)FCheckAmountFor,";
  sql += " sum(FCheckQuantity)FCHeckQuantity";
  sql += " From t_rp_checkEntry";
  sql += " where FInterID=" + Num(inter_id);
  sql += " group by FInterID,FBillID,FType,FEntryID,FIsInit";
  return sql;
}

/// What the reversal batch does to the header of the document of `row`: its verified and
/// remaining amounts given back, the status part when no other verification of the document
/// remains and the one when some do.
struct HeaderParts {
  std::string amounts;
  std::string none_left;
  std::string some_left;
};

//  update <header> set FCheckAmount=FCheckAmount-(A),FCheckAmountFor=FCheckAmountFor-(AF),
//    FRemainAmount=FRemainAmount+(A),FRemainAmountFor=FRemainAmountFor+(AF)
//   where <key>=(select <link> from t_rp_contact where FID=C);
std::string HeaderAmounts(const char* table, const char* key, const char* link, const std::string& contact,
                          const std::string& amount, const std::string& amount_for) {
  return std::string(" update ") + table + " set FCheckAmount=FCheckAmount-(" + amount + ")," +
         " FCheckAmountFor=FCheckAmountFor-(" + amount_for + ")," + " FRemainAmount=FRemainAmount+(" + amount +
         ")," + " FRemainAmountFor=FRemainAmountFor+(" + amount_for + ")" + " where " + key + "=(select " + link +
         " from t_rp_contact where FID=" + contact + ");";
}

/// The invoice header of one side: the table as the amount update and as the status updates
/// name it.
struct InvoiceTable {
  const char* amounts;
  const char* status;
};
constexpr InvoiceTable kPurchaseInvoice{"icpurchase", "ICPurchase"};
constexpr InvoiceTable kSalesInvoice{"icsale", "ICSale"};

//  update <invoice> set FArApStatus=FArApStatus & 251,FCheckStatus=0 | FCheckStatus=2
//   where FInterID= (select FInvoiceID from t_rp_contact where FID=C and FType=T )
HeaderParts InvoiceHeaderParts(const InvoiceTable& invoice, const std::string& contact, const std::string& type,
                               const std::string& amount, const std::string& amount_for) {
  const std::string own_invoice =
      "(select FInvoiceID from t_rp_contact where     FID=" + contact + " and FType=" + type + " ) ";
  HeaderParts parts;
  parts.amounts = HeaderAmounts(invoice.amounts, "FInterID", "FInvoiceID", contact, amount, amount_for);
  parts.none_left = std::string("; update ") + invoice.status +
                    " set FArApStatus=FArApStatus & 251,FCheckStatus=0 where FInterID= " + own_invoice;
  parts.some_left = std::string(" update ") + invoice.status + " set FCheckStatus=2 where FInterID= " + own_invoice;
  return parts;
}

HeaderParts HeaderPartsOf(const Dictionary& row) {
  const std::string contact = Num(IntOf(row, "FContactID"));
  // The invoice is found by the ledger row's own type: an invoice under its second code (13,
  // 14) was marked by the save as well and must be cleared as well.
  const std::string type = Num(IntOf(row, "FType"));
  const std::string amount = MoneyOf(row, "FCheckAmount");
  const std::string amount_for = MoneyOf(row, "FCheckAmountFor");
  HeaderParts parts;
  if (IntOf(row, "FIsInit") == ledger::InitOpeningBalance) {
    parts.amounts = HeaderAmounts("t_rp_begData", "FInterID", "FBegID", contact, amount, amount_for);
    parts.none_left = ";" + std::string(" update t_rp_begdata set FCheckStatus=0 where FInterID= ") +
                      "(select FBegID from t_rp_contact where FID=" + contact + ")";
    parts.some_left = std::string(" update t_rp_begdata set FCheckStatus=2 where FInterID= ") +
                      "(select FBegID from t_rp_contact where FID=" + contact + ")";
    return parts;
  }
  // Second codes (11 to 16) are their kinds, as the save's ledger-row update treats them.
  switch (ledger::BaseType(IntOf(row, "FType"))) {
    case ledger::TypeReceiptSide:
    case ledger::TypePaymentSide:
      parts.amounts = HeaderAmounts("t_rp_newreceiveBill", "FBillID", "FBillID", contact, amount, amount_for);
      parts.none_left = ";" + std::string(" update t_RP_Contact set FCheckType=3 ") + " Where FID = " + contact +
                        " And FBillID > 0 " +
                        " and exists(select 1 from t_rp_arbillofsh where fbillid=t_rp_contact.fbillid) " + ";" +
                        " update t_rp_NewReceiveBill set FStatus=FStatus & 251,FCheckStatus=0 where FBillID= " +
                        "(select FBillID from t_rp_contact where FID=" + contact + ")";
      parts.some_left = std::string(" update t_rp_NewReceiveBill set FCheckStatus=2 where FBillID= ") +
                        "(select FBillID from t_rp_contact where FID=" + contact + ")";
      break;
    case ledger::TypeOtherReceivable:
    case ledger::TypeOtherPayable:
      parts.amounts = HeaderAmounts("t_rp_arpbill", "FBillID", "FRPBillID", contact, amount, amount_for);
      parts.none_left = ";" +
                        std::string(" update t_rp_arpbill set FStatus=FStatus & 251,FCheckStatus=0 where FBillID= ") +
                        "(select FRPBillID from t_rp_contact where FID=" + contact + ")";
      parts.some_left = std::string(" update t_rp_arpbill set FCheckStatus=2 where FBillID= ") +
                        "(select FRPBillID from t_rp_contact where FID=" + contact + ")";
      break;
    case ledger::TypePurchaseInvoice:
      return InvoiceHeaderParts(kPurchaseInvoice, contact, type, amount, amount_for);
    case ledger::TypeSalesInvoice:
      return InvoiceHeaderParts(kSalesInvoice, contact, type, amount, amount_for);
    default:
      parts.some_left = "\r\nSelect 1";
      break;
  }
  return parts;
}

/// The ordinary reversal of undo row `row`; returns its verification number.
int32_t ReverseRecord(frame::RequestFrame& frame, std::string_view sdsn, db::Connection& connection,
                      const foundation::DictionaryPtr& row, bool arp) {
  const Dictionary& record = *row;
  const int32_t number = IntOf(record, "FID");
  const platform::ObjectContext& context = frame.Context();

  // The source entries of the record get their amounts back; a receipt settled by association
  // (kind 0, manner 3) also takes back the amounts its links counted.
  const bool by_association = IntOf(record, "FCheckType") == ledger::KindSettlement &&
                              IntOf(record, "FCheckManer") == ledger::MannerByAssociation;
  auto writer = context.CreateInstanceAs<records::CheckInfoWriter>(kClsCheckInfoProgId);
  if (const auto entries = record.Value("vctDetail").As<Vector>()) {
    for (const foundation::DictionaryPtr& entry : *entries) {
      writer->UpdateCheckDetailinfo(std::string(sdsn), entry, false, by_association);
    }
  }

  connection.Execute(ReversalBatch(record));
  frame.DataSource()->HasADOError(connection, true);

  // A receivable-against-payable record: its transfer contact is posted off and deleted. The
  // save makes one for every row of kind 2, whatever transfer flag the client sent. In kinds 3
  // to 6 the transfer id names the bill the save made, never a ledger row to delete.
  int32_t transfer_id = IntOf(record, "FTransferID");
  const int32_t kind = IntOf(record, "FCheckType");
  const bool names_made_bill = kind >= ledger::KindTransferDocument && kind <= ledger::KindReceiptAgainstPayment;
  const bool carries_transfer = IntOf(record, "FTransfer") == ledger::TransferMade ||
                                kind == ledger::KindReceivableAgainstPayable;
  if (carries_transfer && transfer_id > 0 && !names_made_bill) {
    if (IntOf(record, "FARToAR") == 0) {
      auto poster = context.CreateInstanceAs<outside::BalanceUpdateService>(outside::kBalanceUpdateProgId);
      poster->Post(sdsn, ledger::TypeTransferRow, transfer_id, false, arp);
    }
    connection.Execute(" Delete from t_RP_Contact where FID=" + Num(IntOf(record, "FTransferID")));
  }

  const int32_t type = IntOf(record, "FType");
  if (!ledger::IsSettlementType(type)) {
    auto updater = context.CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId);
    foundation::DictionaryPtr argument = row;
    updater->UnUpdateRPDetail(sdsn, argument);
  }
  return number;
}

}  // namespace

std::string NumbersOfRows(const Vector& Vect) {
  std::string numbers;
  for (const foundation::DictionaryPtr& row : Vect) {
    const int32_t number = row ? IntOf(*row, "FID") : 0;
    if (number <= 0) continue;
    if (!numbers.empty()) numbers += ",";
    numbers += Num(number);
  }
  return numbers;
}

void LoadUndoRows(db::Connection& connection, foundation::VectorPtr& Vect, std::string_view language_id) {
  std::vector<int32_t> numbers;
  for (const foundation::DictionaryPtr& row : *Vect) {
    if (!row || !row->Lookup("FID"))
      frame::RaiseFixed(foundation::err::kValueMissing, kSourceMissingNumber, " Missing value: FID ");
    const int32_t number = IntOf(*row, "FID");
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
  }
  std::string list = "(";
  for (size_t index = 0; index < numbers.size(); ++index) {
    if (index > 0) list += ",";
    list += Num(numbers[index]);
  }
  list += ")";

  foundation::RecordsetPtr records = connection.Execute(RecordQuery(list));
  Vect->Clear();
  if (!records->IsOpen()) return;
  for (; !records->IsEOF(); records->MoveNext()) {
    const Variant voucher = records->Value("FVoucherID");
    if (!voucher.IsNull() && !voucher.IsEmpty() && voucher.ToLong() > 0) {
      frame::RaiseLocalized(foundation::err::kCheckRefused, kSourceUndoCheck, "请删除凭证再进行反核销处理",
                            language_id);
    }
    auto row = Dictionary::Create();
    for (const char* column : kUndoRowColumns) row->Set(column, records->Value(column));

    auto entries = Vector::Create();
    foundation::RecordsetPtr sums = connection.Execute(EntrySumQuery(IntOf(*row, "FInterID")));
    if (sums->IsOpen()) {
      for (; !sums->IsEOF(); sums->MoveNext()) entries->Add(services::RowToDictionary(*sums));
    }
    row->Set("vctDetail", Variant(entries));
    Vect->Add(row);
  }
}

//  update t_RP_Contact set FRemainAmount=FRemainAmount+(A),... where FID=C;
//  update <header> set FCheckAmount=FCheckAmount-(A),...,FRemainAmount=FRemainAmount+(A),...;
//  delete from t_rp_CheckEntry where FInterID=I; delete from t_RP_NewCheckInfo where FInterID=I;
//  update t_rp_newcheckinfo set FRemainAmount=FRemainAmount+(A),... where FID>F and FContactID=C;
//  if not exists(<another verification of C>) begin <bit 4 and binding cleared> <none left> end
//  else begin <some left> end
std::string ReversalBatch(const Dictionary& row) {
  const std::string contact = Num(IntOf(row, "FContactID"));
  const std::string inter_id = Num(IntOf(row, "FInterID"));
  const std::string number = Num(IntOf(row, "FID"));
  const std::string amount = MoneyOf(row, "FCheckAmount");
  const std::string amount_for = MoneyOf(row, "FCheckAmountFor");
  const HeaderParts header = HeaderPartsOf(row);

  std::string sql;
  sql += " update t_RP_Contact set ";
  sql += " FRemainAmount=FRemainAmount+(" + amount + "),";
  sql += " FRemainAmountFor=FRemainAmountFor+(" + amount_for + "),";
  sql += " FDue=0 ";
  sql += " where FID=" + contact + ";";
  // The document header gives back what the ledger-row update of the save took from it.
  sql += header.amounts;
  sql += " delete from t_rp_CheckEntry where FInterID=" + inter_id + ";";
  sql += " delete from t_RP_NewCheckInfo where FInterID=" + inter_id + ";";
  sql += " update t_rp_newcheckinfo ";
  sql += " set FRemainAmount=FRemainAmount+(" + amount + "),";
  sql += " FRemainAmountFor=FRemainAmountFor+(" + amount_for + ") ";
  sql += " where FID>" + number + " and FContactID=" + contact + ";";
  sql += " if not exists(select 1 from t_RP_NewCheckInfo where FContactID<>FTransferID and FContactID=" + contact +
         ")";
  sql += " begin ";
  sql += " update t_RP_Contact set FStatus=FStatus & 251 where FID=" + contact + ";";
  sql += " update t_RP_Contact set FCheckType=0 ";
  sql += " where FID=" + contact + " and FCheckType in(1,2,3) ";
  sql += header.none_left;
  sql += " end ";
  sql += " else ";
  sql += " begin ";
  sql += header.some_left;
  sql += " end ";
  return sql;
}

void UnDoCheck(frame::RequestFrame& frame, std::string_view sdsn, foundation::VectorPtr& Vect, bool arp,
               int32_t /*CheckID*/) {
  frame.Verification(sdsn, [&] {
    frame::CDataSource& data_source = *frame.DataSource();
    const std::string language = frame.LanguageID();
    services::CheckFunctionRight(data_source, ledger::RightObjectOfSide(arp), ledger::RightObjectKind,
                                 ledger::RightUndo, "NewBillCheck.UnDoCheck");
    if (!Vect || Vect->UBound() == 0) return;

    db::ConnectionPtr connection = data_source.Connection();

    // Credit control hears of every number once, before anything changes.
    std::set<int32_t> notified;
    int32_t client_last = 0;
    for (const foundation::DictionaryPtr& row : *Vect) {
      const int32_t number = row ? IntOf(*row, "FID") : 0;
      client_last = number;
      if (number > 0 && notified.insert(number).second) verification::UpdateCredit(frame.Context(), sdsn, number, 0);
    }

    const std::string numbers = NumbersOfRows(*Vect);
    if (!numbers.empty()) {
      verification::WriteContractCommitForYingShouChongYingFu(*connection, "-", numbers, language);
    }

    LoadUndoRows(*connection, Vect, language);
    if (Vect->UBound() == 0) {
      frame.Raise(foundation::err::kCheckRefused, kSourceUndoCheck, "该记录可能已经被其它用户反核销，请刷新核销日志");
    }
    // Every refusal of a document removal comes before anything of a record is removed.
    const Removal removal{frame, sdsn, arp, *connection};
    CheckRemovals(removal, *Vect);

    int32_t last_reversed = 0;
    std::vector<int32_t> undone;
    for (const foundation::DictionaryPtr& row : *Vect) {
      // Transfers and offsets (kinds 3 to 6) have records of the documents they made.
      const int32_t number = IntOf(*row, "FID");
      const int32_t kind = IntOf(*row, "FCheckType");
      const bool made_documents = kind >= ledger::KindTransferDocument && kind <= ledger::KindReceiptAgainstPayment;
      if (made_documents && std::find(undone.begin(), undone.end(), number) == undone.end()) undone.push_back(number);
      UndoRow(removal, *row, [&] { last_reversed = ReverseRecord(frame, sdsn, *connection, row, arp); });
    }
    for (const int32_t number : undone) ForgetMadeBills(*connection, number);

    const int32_t last_number = last_reversed > 0 ? last_reversed : client_last;
    if (last_number > 0) {
      frame::WriteCheckLog(frame.Context(), sdsn, ledger::LogFunctionOfSide(arp),
                           frame::LoadLangString("反核销序号：", language) + Num(last_number));
    }
    connection->Close();
  });
}

}  // namespace davuz::undo
