// The save by association: date, lock, number, the bill's record and lines, then each linked
// source document's record and lines, the updates of both sides, the log and the credit notice.
#include "automatic/automatic_internal.h"
#include "automatic/save_by_number.h"

#include <memory>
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
#include "outside/bill_update.h"
#include "records/check_info_writer.h"
#include "verification/update_credit.h"

namespace davuz::automatic {
namespace {

constexpr const char* kRecordWriterProgId = "davuzEvoro.clsCheckinfo";
/// Link classes that take no part (order links among them).
constexpr const char* kExcludedLinks = "1000019,1000020,1000550,1000551,-71,-81";

using detail::kLockStatement;
using detail::Num;

/// A failure of the call: the handler raises it again as 0x800440BE with this description.
[[noreturn]] void Fail(const std::string& description) {
  // Every refusal in SaveByNumber goes through here and stops the pass at once, so nothing after
  // the call runs. Because it never returns, callers need no else branch after a failed check.
  throw ComError(foundation::err::kCheckRefused, kSourceSaveCheckByNumber, description);
}

/// The value of a source line of the class table: the first matching class decides which of
/// the five joined source lines gives it.
std::string BySourceClass(const std::string& begdata, const std::string& arpbill, const std::string& sale,
                          const std::string& purchase, const std::string& receive) {
  // The branches are tried in order and must not overlap. The first range stops just below 1007140
  // so that this class reaches the purchase branch. Class 1000021 gives the p2 value, 1000002 the
  // p3 value, and a class named in no branch, such as 1000005, falls through to p5.
  return "(case when c.FClassID_SRC>=1000500 and c.FClassID_SRC<1007140 then " + begdata +
         " when c.FClassID_SRC in(1000021,1000022) then " + arpbill +
         " when c.FClassID_SRC>=1000000 and c.FClassID_SRC<=1000002 then " + sale +
         " when c.FClassID_SRC in(1000003,1000004,1007140) then " + purchase + " else " + receive + " end)";
}

/// The five left joins of the class table on the linked line c.
constexpr const char* kSourceLineJoins =
    " left join t_rp_begdataEntry p1 on c.FID_SRC=p1.FInterID and c.FEntryID_SRC=p1.FDetailID"
    " left join t_rp_arpbillEntry p2 on c.FID_SRC=p2.FBillID and c.FEntryID_SRC=p2.FDetailID"
    " left join icsaleEntry p3 on c.FID_SRC=p3.FInterID and c.FEntryID_SRC=p3.FDetailID"
    " left join icPurchaseEntry p4 on c.FID_SRC=p4.FInterID and c.FEntryID_SRC=p4.FDetailID"
    " left join t_rp_arbillofsh p5 on c.FID_SRC=p5.FBillID and c.FEntryID_SRC=p5.FEntryID";

// Line p5 is joined on its FEntryID, but the number passed on is its FIndex. That matches
// AssocBillLinesSql and AssocSourceLinesSql, which also number a bill's own lines by FIndex.
std::string SourceEntryId() { return BySourceClass("p1.FEntryID", "p2.FEntryID", "p3.FEntryID", "p4.FEntryID", "p5.FIndex"); }

/// A value of the row: 0 for Null (or Empty).
Variant OrZero(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Variant(int32_t{0}) : value; }
/// A text of the row: "" for Null.
Variant OrEmptyText(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Variant("") : value; }
// Left joins and sums can yield Null, which must count as zero in the remainder and overflow
// arithmetic.
Currency MoneyOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }
double NumberOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? 0.0 : value.ToDouble(); }

/// The side's class lists.
struct SideClasses {
  const char* opening;   ///< opening-balance invoices and the further opening-balance classes
  // Exactly one class: AssocSourcesSql compares it with "=", while the other lists are placed
  // inside "in(...)". A second class here would break the statement.
  const char* other;     ///< other bills
  const char* invoices;  ///< sales or purchase invoices
  const char* receipts;  ///< receipt or payment bills
  const char* invoice_head;
  const char* invoice_entry;
  // A column expression with its alias, since the two invoice tables name the partner differently.
  // It needs the head table to be called a in the query.
  const char* invoice_partner;
  const char* side_type;  ///< FType_SRC of a bill line seen from a source document
};

// A class listed here must also reach the right branch of BySourceClass and of the date query in
// GetAssocCheckDate. Otherwise the document is found, but its line values or date come from the
// wrong place or are Null.
SideClasses ClassesOf(bool arp) {
  if (arp) {
    return {"1000501,1000500,1000510,1000520", "1000021", "1000000,1000002", "1000005,1000014",
            "icsale", "icsaleEntry", "a.FCustID", "5"};
  }
  return {"1000503,1000502,1000511,1000521", "1000022", "1000003,1000004,1007140", "1000016,1000018",
          "icpurchase", "icpurchaseEntry", "a.FSupplyID", "6"};
}

/// The linked amounts of the bill's lines per source document, up to the class condition.
std::string LinkedAmounts(int32_t bill_id, const char* pre_name) {
  // The text ends in the middle of the where clause. The caller must add the class condition, a
  // group by over FID_SRC, FClassID_SRC and FPre, and the closing ")d on ...". FPre is that of the
  // bill being saved, not of the linked document, so it tells BuildAssocBillRecords whether a
  // refund is doing the settling.
  return std::string(" join(select a.FID_SRC FInterID,a.FClassID_SRC,b.Fpre ") + pre_name +
         ",sum(isnull(a.FSettleAmountFor,0)+isnull(a.FDiscountFor,0)) FCheckAmountFor," +
         " sum(isnull(a.FSettleAmount,0)+isnull(a.FDiscount,0)) FCheckAmount" +
         " from t_rp_arbillofsh a inner join t_rp_newReceiveBill b on a.FBillID=b.FBillID where a.FBIllID =" +
         Num(bill_id) + " and a.FClassID_SRC";
}

/// The columns every part of the source query selects, in order.
std::string SourceColumns(const char* is_init, const char* bill, const char* customer, const char* department,
                          const char* employee, const char* number) {
  // The four parts are joined by union all, which matches columns by position, so they must share
  // this order. Aliases a, b, c and d must exist in each part. There is no exchange rate among the
  // columns, which is why Run passes the bill's rate for source documents.
  return std::string("select d.FSRCPre,a.FClassTypeID,b.FPre,b.FType,b.FID FContactID,") + is_init + " FIsInit," +
         "b.FRP,a.FCurrencyID," + bill + " FBillID," + customer + " FCustomer," + department + " FDepartment," +
         employee + " FEmployee,a.FItemClassID," + number +
         " FNumber,c.FRemainAmount,c.FRemainAmountFor,d.FCheckAmountFor,d.FCheckAmount";
}

/// One pass of the save by association.
class SaveByNumber {
 public:
  SaveByNumber(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propBill)
      : frame_(frame), sdsn_(sdsn), prop_(propBill), language_(frame.LanguageID()) {}

  // The steps depend on their order: the date and number go into the records, a head is saved
  // before its lines, and the source records are built from the bill's record. With FUpdate true
  // the pass keeps the number given in FCheckID and only writes heads and lines. The detail,
  // contact and source updates, the log and the credit step are then all skipped.
  void Run() {
    if (!prop_) Fail("propBill is not a Dictionary");
    Dictionary& prop = *prop_;
    connection_ = frame_.DataSource()->Connection();

    const Variant requested = prop.GetValue("FCheckDate", Variant(DateTime::Today().ToDateString()));
    // Tested before ToDate is called below, so a bad text ends in a readable message and not in a
    // conversion error.
    if (!foundation::IsDate(requested)) Fail(Localized("核销日期非法，请输入正确的日期!"));
    const bool update = prop.GetValue("FUpdate", Variant(false)).ToBool();
    // Both keys are needed before any query: FBillID selects the bill, and FRP selects the
    // receivable or payable tables. The message names the key that is absent.
    for (const char* key : {"FBillID", "FRP"}) {
      const Variant value = prop.Value(key);
      if (value.IsEmpty() || value.IsNull()) Fail(std::string(" Missing value: ") + key + " ");
    }
    bill_id_ = prop.Value("FBillID").ToLong();
    const DateTime date = GetAssocCheckDate(*connection_, requested.ToDate().DatePart(), bill_id_);
    // BuildAssocBillRecords reads FCheckDate from this dictionary, so the adjusted day must be
    // stored before the bill's record is built. The dictionary is the one passed in, so its
    // FCheckDate changes for the caller too.
    prop.Set("FCheckDate", Variant(date));
    arp_ = prop.Value("FRP").ToBool();

    // Every saving verification takes this lock before it takes its number.
    connection_->Execute(kLockStatement);
    const int32_t check_id = update ? prop.GetValue("FCheckID", Variant(int32_t{0})).ToLong() : NextNumber();
    // Read once for the linked documents, whose query has no rate column. The bill's own record
    // takes the rate from its row instead.
    const double rate = BillRate();

    // The bill's own record and its lines.
    foundation::VectorPtr bill_records =
        BuildAssocBillRecords(*connection_, rate, AssocBillSql(bill_id_), prop, true, language_);
    // Vectors count from 1, so an upper bound of 0 means no record. AssocBillSql gives no row when
    // the bill has no link outside the excluded classes, and there is then nothing to verify.
    if (bill_records->UBound() == 0) {
      Fail(Localized(arp_ ? "未关联应收单，不能进行核销处理！" : "未关联应付单，不能进行核销处理！"));
    }
    foundation::DictionaryPtr bill_record = bill_records->Item(1);
    // Checked before the first write, so a bill whose total would be exceeded is refused before
    // any record is saved.
    RequireAccepted(*bill_record);
    // The bill and all its source documents get the same FID, which ties their records together as
    // one verification.
    bill_record->Set("FID", Variant(check_id));
    auto writer = NewWriter();
    // The head goes first because its saved FID and FInterID are copied into each line below.
    foundation::DictionaryPtr saved = writer->SaveCheckinfo(sdsn_, bill_record);
    foundation::VectorPtr bill_lines =
        BuildAssocEntryRecords(*connection_, AssocBillLinesSql(bill_id_), *bill_record, language_);
    for (const foundation::DictionaryPtr& line : *bill_lines) {
      RequireAccepted(*line);
      line->Set("FID", saved->Value("FID"));
      line->Set("FInterID", saved->Value("FInterID"));
      writer->SaveCheckEntry(sdsn_, line);
      if (!update) writer->UpdateCheckDetailinfo(sdsn_, line);
    }
    if (!update) writer->UpdateCheckContact(sdsn_, bill_record);

    // Each linked source document: its record, its lines, its updates.
    foundation::VectorPtr sources =
        BuildAssocBillRecords(*connection_, rate, AssocSourcesSql(arp_, bill_id_), *bill_record, false, language_);
    for (const foundation::DictionaryPtr& source : *sources) {
      RequireAccepted(*source);
      source->Set("FID", Variant(check_id));
      auto source_writer = NewWriter();
      foundation::DictionaryPtr source_saved = source_writer->SaveCheckinfo(sdsn_, source);
      // The class is passed along with the id because FID_SRC points into a different table for
      // each class. Ids from two tables can be equal, and the id alone could then pick up another
      // document's lines.
      const std::string lines_sql = AssocSourceLinesSql(arp_, bill_id_, source->Value("FBillID").ToLong(),
                                                        source->Value("FClassTypeID").ToLong());
      foundation::VectorPtr lines = BuildAssocEntryRecords(*connection_, lines_sql, *source, language_);
      for (const foundation::DictionaryPtr& line : *lines) {
        RequireAccepted(*line);
        line->Set("FID", source_saved->Value("FID"));
        line->Set("FInterID", source_saved->Value("FInterID"));
        source_writer->SaveCheckEntry(sdsn_, line);
        if (!update) source_writer->UpdateCheckDetailinfo(sdsn_, line, true, true);
      }
      // An update run is finished with this document once its head and lines are written.
      if (update) continue;
      const int32_t type = source->Value("FType").ToLong();
      // Only opening balances, other bills and invoices need UpdateRPDetail. Receipt and payment
      // documents skip it and go straight to the contact update.
      if (type != ledger::TypeReceiptSide && type != ledger::TypePaymentSide) {
        foundation::DictionaryPtr passed = source;
        frame_.Context()
            .CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId)
            ->UpdateRPDetail(sdsn_, passed);
      }
      source_writer->UpdateCheckContact(sdsn_, source);
    }

    if (!update) {
      // Reached only when the bill and all sources have been accepted and written, so the log
      // names a number whose records exist.
      frame::WriteCheckLog(frame_.Context(), sdsn_, ledger::LogFunctionOfSide(arp_),
                           Localized("核销序号：") + Num(check_id));
      verification::UpdateCredit(frame_.Context(), sdsn_, check_id, 1);
    }
    connection_->Close();
  }

 private:
  std::string Localized(std::string_view key) const { return frame::LoadLangString(key, language_); }

  // The record builders don't throw on an overflow; they leave the finished message in FResult.
  // Exactly "0" means accepted, and other text becomes the error description as it stands.
  static void RequireAccepted(const Dictionary& record) {
    const std::string result = record.Value("FResult").ToString();
    if (result != "0") Fail(result);
  }

  std::shared_ptr<records::CheckInfoWriter> NewWriter() const {
    return frame_.Context().CreateInstanceAs<records::CheckInfoWriter>(kRecordWriterProgId);
  }

  // With 41 as the highest stored number this returns 42, and with an empty table 1. Nothing is
  // reserved by reading it, so two callers at the same moment could both get 42. Run must
  // therefore hold the lock first.
  int32_t NextNumber() {
    foundation::RecordsetPtr rs = connection_->Execute(" select isnull(max(FID),0)+1 FID from t_rp_newcheckinfo ");
    if (!rs->IsOpen() || rs->IsEOF()) Fail(Localized("t_identity没有t_rp_newcheckinfo这条记录"));
    return rs->Value("FID").ToLong();
  }

  // A bill that isn't found or has a Null rate gives 0, which is then stored as the rate of the
  // source records.
  double BillRate() {
    foundation::RecordsetPtr rs =
        connection_->Execute("select FExchangeRate from t_rp_newreceivebill where FBillID=" + Num(bill_id_));
    if (!rs->IsOpen() || rs->IsEOF()) return 0.0;
    return NumberOf(rs->Value("FExchangeRate"));
  }

  frame::RequestFrame& frame_;
  const std::string sdsn_;
  foundation::DictionaryPtr prop_;
  const std::string language_;
  db::ConnectionPtr connection_;
  int32_t bill_id_ = 0;
  bool arp_ = true;
};

/// A date of the database as a day; today when it is null.
DateTime DayOrToday(const Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return DateTime::Today();
  return value.ToDate().DatePart();
}

}  // namespace

// The verification may not be dated before the documents it joins. If 10 March is requested, the
// bill is dated 12 March and the newest linked document 8 March, the result is 12 March. A missing
// bill throws. When the bill or the linked documents yield no date, today stands in, so the result
// is then no earlier than today.
DateTime GetAssocCheckDate(db::Connection& connection, DateTime requested, int32_t bill_id) {
  foundation::RecordsetPtr bill =
      connection.Execute("select FFincDate from t_rp_newReceivebill where FBillID =" + Num(bill_id));
  if (!bill->IsOpen() || bill->IsEOF()) {
    throw ComError(foundation::err::kRecordMissing, kSourceSaveCheckByNumber, "ReceiveBill not exist ");
  }
  const DateTime bill_date = DayOrToday(bill->Value("FFincDate"));
  // The five joins match by id alone, so one link may hit rows in several tables. The case keeps
  // only the date from the table its class belongs to. A class with no branch gives Null, which
  // Max ignores; without any dated link the single row holds Null.
  foundation::RecordsetPtr linked = connection.Execute(
      " select Max(case when a.FClassID_SRC>=1000500 and a.FClassID_SRC<1007140 and a.FClassID_SRC not "
      "in(1000550,1000551) then bd.FFincDate when a.FClassID_SRC in(1000021,1000022) then ab.FFincDate when "
      "a.FClassID_SRC in(1000000,1000002) then si.FFincDate when a.FClassID_SRC in(1000003,1000004,1007140) then "
      "pi.FFincDate when a.FClassID_SRC in(1000005,1000014,1000016,1000018) then rb.FFincDate end) FFincDate"
      " from t_rp_arbillofsh a "
      " left join t_rp_begData bd on a.FID_SRC=bd.FInterID"
      " left join t_rp_arpbill ab on a.FID_SRC=ab.FBillID"
      " left join icsale si on a.FID_SRC=si.FInterID"
      " left join icpurchase pi on a.FID_SRC=pi.FInterID"
      " left join t_rp_newReceivebill rb on a.FID_SRC=rb.FBillID"
      " where a.FBillID=" +
      Num(bill_id));
  const DateTime linked_date =
      linked->IsOpen() && !linked->IsEOF() ? DayOrToday(linked->Value("FFincDate")) : DateTime::Today();
  DateTime latest = requested;
  if (bill_date > latest) latest = bill_date;
  if (linked_date > latest) latest = linked_date;
  return latest;
}

// The inner join on c drops the bill altogether when it has no countable link, and Run relies on
// that to refuse it. The amount to verify is settlement plus discount over all those links, for
// example 950 and 50 give 1000. The remaining amounts come from the contact row b.
std::string AssocBillSql(int32_t bill_id) {
  return std::string(
             " select c.FSRCPre,a.FClassTypeID,b.FPre,b.FType,b.FIsInit,b.FID FContactID,b.FRP,a.FCurrencyID,"
             "a.FBillID,a.FCustomer,a.FDepartment,a.FEmployee,") +
         " a.FItemClassID,a.FNumber, a.FExchangeRate,b.FRemainAmount, b.FRemainAmountFor,c.FCheckAmountFor, "
         "c.FCheckAmount" +
         " from t_rp_newReceivebill a" +
         " join(select a.FBillID,b.FPre FSRCPre,sum(a.FRemainAmount)FRemainAmount,sum(a.FRemainAmountFor)"
         "FRemainAmountFor,sum(isnull(a.FSettleAmountFor,0))+sum(isnull(a.FDiscountFor,0)) FCheckAmountFor," +
         " sum(isnull(a.FSettleAmount,0))+sum(isnull(a.FDiscount,0)) FCheckAmount" +
         " from t_rp_arbillofsh a inner join t_rp_newReceiveBill b on a.FBillID=b.FBillID where  a.FID_SRC>0 and "
         "a.FClassID_SRC not in(" + kExcludedLinks + ") group by a.FBillID,b.FPre)c on a.FBillID=c.FBillID" +
         " join t_rp_contact b on a.FBillID=b.FBillID" + " where a.FBillID=" + Num(bill_id);
}

// FLag 0 marks these as lines of the bill itself, which makes BuildAssocEntryRecords turn the
// signs for a refund. The source line is left-joined, so a link whose source line isn't found
// still gives a row, and its Null entry number becomes 0.
std::string AssocBillLinesSql(int32_t bill_id) {
  return "select b.FNumber,0 FLag,b.FPre,h.FType FType_SRC,h.FIsinit FIsinit_SRC, b.FType,c.FBillID,b.FID "
         "FContactID,c.FIndex FEntryID,c.FItemID,c.FTaxPrice,c.FUnitID,c.FAuxPropID,c.FID_SRC," +
         SourceEntryId() + " FEntryID_SRC," +
         " c.FSettleQuantity FQuantity,c.FRemainQty,isnull(c.FSettleAmountFor,0)+isnull(c.FDiscountFor,0) "
         "FCheckAmountFor," +
         " isnull(c.FSettleAmount,0)+isnull(c.FDiscount,0) FCheckAmount," + " c.FRemainAmountFor,c.FRemainAmount," +
         " c.FContractNo,c.FContractEntryID,c.FOrderNo,c.FOrderEntryID" + " from  t_rp_arbillofsh c" +
         " join t_rp_contact b on c.FBillID=b.FBillID" + " left join t_rp_BillType h on c.FClassID_SRC=h.FID" +
         kSourceLineJoins + " where b.FType not in(8,9) and c.FBillID=" + Num(bill_id) +
         " and  c.FID_SRC>0 and c.FClassID_SRC not in(" + kExcludedLinks + ")";
}

// Each part ties the linked amounts d to a document head, to the summed remainders of its entries
// and to its contact row. The contact row is found through a different column each time: FBegID,
// FRPBillID, FInvoiceID or FBillID. A document appears only if the bill links to it under a class
// of the chosen side.
std::string AssocSourcesSql(bool arp, int32_t bill_id) {
  const SideClasses side = ClassesOf(arp);
  const std::string r = arp ? "1" : "0";
  std::string sql;
  // Opening balances.
  sql += SourceColumns("1", "a.FInterID", "a.FComID", "a.FDepID", "a.FEmpID", "a.FBillNo") +
         " from t_rp_begData a" + " join (select FInterID,sum(FRemainAmount)FRemainAmount,sum(FRemainAmountFor)"
         "FRemainAmountFor" + " from t_rp_begDataEntry group by FInterID)c on a.FInterID=c.FInterID" +
         LinkedAmounts(bill_id, "FSRCPre") + " in (" + side.opening +
         " ) group by a.FID_SRC,a.FClassID_SRC,b.FPre)d on a.FInterID=d.FInterID" +
         " join t_rp_contact b on a.FInterID=b.FBegID" + " where b.FType not in(8,9) and a.FRP=" + r;
  // Other receivable or payable bills.
  sql += " union all ";
  sql += SourceColumns("0", "a.FBillID", "a.FCustomer", "a.FDepartment", "a.FEmployee", "a.FNumber") +
         " from t_rp_arpbill a" + " join (select FBillID,sum(FRemainAmount)FRemainAmount,sum(FRemainAmountFor)"
         "FRemainAmountFor" + " from t_rp_arpbillEntry group by FBillID)c on a.FBillID=c.FBillID" +
         LinkedAmounts(bill_id, "FSrcPre") + " =" + side.other +
         " group by a.FID_SRC,a.FClassID_SRC,b.Fpre)d on a.FBillID=d.FInterID" +
         " join t_rp_contact b on a.FBillID=b.FRPBillID" + " where b.FType not in(8,9) and a.FRP=" + r;
  // Sales or purchase invoices.
  sql += " union all ";
  sql += SourceColumns("0", "a.FInterID", side.invoice_partner, "a.FDeptID", "a.FEmpID", "a.FBillNo") +
         " from " + side.invoice_head + " a" +
         " join (select FInterID,sum(FRemainAmount)FRemainAmount,sum(FRemainAmountFor)FRemainAmountFor" + " from " +
         side.invoice_entry + " group by FInterID)c on a.FInterID=c.FInterID" + LinkedAmounts(bill_id, "FSRCPre") +
         " in(" + side.invoices + ") group by a.FID_SRC ,a.FClassID_SRC,b.FPre)d on a.FInterID=d.FInterID" +
         " join t_rp_contact b on a.FInterID=b.FInvoiceID" + " where b.FType not in(8,9) and b.FRP=" + r;
  // Receipt or payment bills.
  sql += " union all ";
  // Here the linked document lives in the same tables as the bill. The sums in c cover the linked
  // document's own lines, while d covers the bill's lines that point to it.
  sql += SourceColumns("0", "a.FBillID", "a.FCustomer", "a.FDepartment", "a.FEmployee", "a.FNumber") +
         " from t_rp_newreceivebill a" + " join (select FBillID,sum(FRemainAmount)FRemainAmount,sum(FRemainAmountFor)"
         "FRemainAmountFor" + " from t_rp_arbillofsh group by FBillID)c on a.FBillID=c.FBillID" +
         LinkedAmounts(bill_id, "FSrcPre") + " in(" + side.receipts +
         ") group by a.FID_SRC,a.FClassID_SRC,b.FPre)d on a.FBillID=d.FInterID" +
         " join t_rp_contact b on a.FBillID=b.FBillID" + " where b.FType not in(8,9) and b.FRP=" + r;
  return sql;
}

// The same link rows as in AssocBillLinesSql, seen from the other end: the bill's line becomes
// FID_SRC and FEntryID_SRC, and the linked line supplies the entry number and remainders. FLag 1
// tells BuildAssocEntryRecords that the signs are already settled here.
std::string AssocSourceLinesSql(bool arp, int32_t bill_id, int32_t source_bill_id, int32_t class_type) {
  // A settled value keeps the bill line's sign for receipt links and for bills that are no
  // refund; a refund's lines count against invoices and bills with the opposite sign.
  const auto signed_value = [](const std::string& value, const char* name) {
    // For a refund bill with Fpre -1 and a line of 100, a link to invoice class 1000000 gives
    // -100, while a link to receipt class 1000005 gives 100. A Null value ends as 0.
    return " isnull((case when c.FClassID_SRC in(1000005,1000016,1000014,1000018,1000510,1000511) or b.Fpre>=0 "
           "then " + value + " else " + value + "*(-1) end),0)" + name + ",";
  };
  return std::string("select b.FNumber,1 FLag,b.Fpre,b.FType,") + ClassesOf(arp).side_type +
         " FType_SRC,0 FIsinit_SRC,c.FBillID FID_SRC,c.FIndex FEntryID_SRC,c.FItemID,c.FUnitID,c.FAuxPropID,c.FID_SRC "
         "FBillID," +
         " c.FTaxPrice," + signed_value("c.FSettleQuantity", "FQuantity") +
         signed_value("(isnull(c.FSettleAmountFor,0)+isnull(c.FDiscountFor,0))", "FCheckAmountFor") +
         signed_value("(isnull(c.FSettleAmount,0)+isnull(c.FDiscount,0))", "FCheckAmount") + " " +
         BySourceClass("p1.FRemainAmount", "p2.FRemainAmount", "p3.FRemainAmount", "p4.FRemainAmount",
                       "p5.FRemainAmount") +
         " FRemainAmount," +
         BySourceClass("p1.FRemainAmountFor", "p2.FRemainAmountFor", "p3.FRemainAmountFor", "p4.FRemainAmountFor",
                       "p5.FRemainAmountFor") +
         " FRemainAmountFor," +
         BySourceClass("p1.FRemainQty", "p2.FRemainQty", "p3.FRemainQty", "p4.FRemainQty", "p5.FRemainQty") +
         " FRemainQty," + SourceEntryId() + " FEntryID," +
         BySourceClass("p1.FContractNo", "p2.FContractNo", "p3.FContractBillNo", "p4.FContractBillNo",
                       "p5.FContractNo") +
         " FContractNo," +
         BySourceClass("0", "p2.FContractEntryID", "p3.FContractEntryID", "p4.FContractEntryID",
                       "p5.FContractEntryID") +
         " FContractEntryID," +
         BySourceClass("''", "p2.FOrderNo", "p3.FOrderBillNo", "p4.FOrderBillNo", "p5.FOrderNo") + " FOrderNo," +
         BySourceClass("0", "p2.FOrderEntryID", "p3.FOrderEntryID", "p4.FOrderEntryID", "p5.FOrderEntryID") +
         " FOrderEntryID" + " from t_rp_arbillofsh c" + kSourceLineJoins +
         " join t_rp_contact b on c.FBIllID=b.FBillID" + " where b.FType not in(8,9) and c.FID_SRC=" +
         Num(source_bill_id) + " and  c.FClassID_SRC=" + Num(class_type) + " and  c.FBillID=" + Num(bill_id);
}

// Serves both the bill and its sources, so the two queries must return the same column names. A
// recordset that isn't open gives an empty vector. Rows that fail the overflow test are still
// returned, with the message in FResult, and the caller must test it.
foundation::VectorPtr BuildAssocBillRecords(db::Connection& connection, double rate, const std::string& sql,
                                            const Dictionary& base, bool use_row_rate, std::string_view language_id) {
  foundation::VectorPtr records = Vector::Create();
  foundation::RecordsetPtr rs = connection.Execute(sql);
  if (!rs->IsOpen()) return records;
  const int32_t check_type = base.GetValue("FCheckType", Variant(int32_t{0})).ToLong();
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    foundation::DictionaryPtr record = Dictionary::Create();
    record->Set("FContactID", rs->Value("FContactID"));
    record->Set("FCheckType", Variant(check_type));
    record->Set("FCheckManer", base.GetValue("FCheckManer", Variant(int32_t{ledger::MannerByAssociation})));
    record->Set("FBCheckFor", Variant(true));
    record->Set("FExplanation", Variant(frame::LoadLangString(ledger::ExplanationByAssociation, language_id)));
    // Only these two kinds carry their number on as FTransfer; for other check types neither key
    // is set.
    if (check_type == ledger::KindSettlement || check_type == ledger::KindAdvanceAgainstDocument) {
      record->Set("FTransfer", Variant(static_cast<int16_t>(check_type)));
      record->Set("FOpposite", Variant(int16_t{0}));
    }
    for (const char* key : {"FRP", "FBillID", "FIsInit", "FItemClassID", "FCustomer", "FDepartment", "FEmployee",
                            "FType", "FNumber", "FCurrencyID", "FClassTypeID"}) {
      record->Set(key, rs->Value(key));
    }
    record->Set("FCheckDate", base.Value("FCheckDate"));
    record->Set("FChecker", base.Value("FChecker"));
    record->Set("FExchangeRate", use_row_rate ? rs->Value("FExchangeRate") : Variant(rate));

    Currency check = MoneyOf(rs->Value("FCheckAmount"));
    Currency check_for = MoneyOf(rs->Value("FCheckAmountFor"));
    Currency remain;
    Currency remain_for;
    const int32_t type = rs->Value("FType").ToLong();
    // With 500 remaining and 200 linked, an ordinary document gets check 200 and remainder 300. If
    // a refund bill settles an invoice, the check is -200 and the remainder 500 + 200 = 700. A
    // record that is itself a refund gets -200 and keeps a remainder of 0.
    if (OrZero(rs->Value("FPre")).ToLong() == ledger::PreRefund) {
      // A refund bill: it gives back what it settles.
      check = -check;
      check_for = -check_for;
    } else {
      // A refund bill linked to an invoice or bill opens that document again.
      if (OrZero(rs->Value("FSRCPre")).ToLong() == ledger::PreRefund && type != ledger::TypeReceiptSide &&
          type != ledger::TypePaymentSide) {
        check = -check;
        check_for = -check_for;
      }
      remain = MoneyOf(rs->Value("FRemainAmount")) - check;
      remain_for = MoneyOf(rs->Value("FRemainAmountFor")) - check_for;
    }
    record->Set("FCheckAmount", Variant(check));
    record->Set("FCheckAmountFor", Variant(check_for));
    record->Set("FRemainAmount", Variant(remain));
    record->Set("FRemainAmountFor", Variant(remain_for));
    // Heads carry no quantity; the quantities are on the lines.
    record->Set("FCheckQuantity", Variant(0.0));
    record->Set("FRemainQuantity", Variant(0.0));
    // Uses the signed amount, so this must follow the sign changes above.
    record->Set("FResult",
                Variant(CheckAssocOverflow(connection, rs->Value("FContactID").ToLong(), check_for, language_id)));
    records->Add(record);
  }
  return records;
}

// The parent must be the finished head record, as the lines copy its contact, type, bill and side.
// Each line is tested against the remainder of its own row, and the outcome is left in FResult for
// the caller.
foundation::VectorPtr BuildAssocEntryRecords(db::Connection& connection, const std::string& sql,
                                             const Dictionary& parent, std::string_view language_id) {
  foundation::VectorPtr records = Vector::Create();
  foundation::RecordsetPtr rs = connection.Execute(sql);
  if (!rs->IsOpen()) return records;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    foundation::DictionaryPtr record = Dictionary::Create();
    for (const char* key : {"FContactID", "FType", "FBillID", "FRP"}) record->Set(key, parent.Value(key));
    record->Set("FIsInit", parent.Value("FIsinit"));
    record->Set("FInvoiceID", parent.Value("FBillID"));
    for (const char* key : {"FEntryID", "FItemID", "FUnitID", "FAuxPropID", "FTaxPrice", "FContractEntryID",
                            "FOrderEntryID"}) {
      record->Set(key, OrZero(rs->Value(key)));
    }
    record->Set("FContractNo", OrEmptyText(rs->Value("FContractNo")));
    record->Set("FOrderNo", OrEmptyText(rs->Value("FOrderNo")));

    double quantity = NumberOf(rs->Value("FQuantity"));
    Currency check = MoneyOf(rs->Value("FCheckAmount"));
    Currency check_for = MoneyOf(rs->Value("FCheckAmountFor"));
    double remain_quantity = 0;
    Currency remain;
    Currency remain_for;
    // Only the bill's own lines are turned here. Turning FLag 1 rows as well would undo the sign
    // that AssocSourceLinesSql has given them. A source line of -100 with 300 remaining takes the
    // other branch and ends with 300 + 100 = 400.
    if (OrZero(rs->Value("FLag")).ToLong() == 0 && OrZero(rs->Value("FPre")).ToLong() == ledger::PreRefund) {
      // A line of a refund bill: it gives back what it settles.
      quantity = -quantity;
      check = -check;
      check_for = -check_for;
    } else {
      remain_quantity = NumberOf(rs->Value("FRemainQty")) - quantity;
      remain = MoneyOf(rs->Value("FRemainAmount")) - check;
      remain_for = MoneyOf(rs->Value("FRemainAmountFor")) - check_for;
    }
    record->Set("FCheckQuantity", Variant(quantity));
    record->Set("FCheckAmount", Variant(check));
    record->Set("FCheckAmountFor", Variant(check_for));
    record->Set("FRemainQuantity", Variant(remain_quantity));
    record->Set("FRemainAmount", Variant(remain));
    record->Set("FRemainAmountFor", Variant(remain_for));
    record->Set("FType_SRC", OrZero(rs->Value("FType_SRC")));
    record->Set("FIsInit_SRC", OrZero(rs->Value("FIsInit_SRC")));
    record->Set("FBillID_SRC", OrZero(rs->Value("FID_SRC")));
    record->Set("FEntryID_SRC", OrZero(rs->Value("FEntryID_SRC")));
    // Both quantities are read from the row again and keep the query's sign, even when quantity
    // was turned above.
    record->Set("FCheckQuantity_SRC", Variant(NumberOf(rs->Value("FQuantity"))));
    record->Set("FQty_SRC", Variant(NumberOf(rs->Value("FQuantity"))));
    record->Set("FCheckAmount_SRC", Variant(check));
    record->Set("FCheckAmountFor_SRC", Variant(check_for));
    std::string result = "0";
    // Sizes are compared without their signs, so refunds are held to the same limit. With 100
    // remaining, 100 passes and 100.01 is refused. A Null remainder counts as 0, so any amount
    // other than zero is then refused.
    if (check_for.Abs() > MoneyOf(rs->Value("FRemainAmountFor")).Abs()) {
      const std::string line =
          frame::FormatLangString("单据:%1第%2行", language_id, {rs->Value("FNumber"), record->Value("FEntryID_SRC")});
      result = frame::FormatLangString("%1多关联了，请减少该行的结算金额", language_id, {Variant(line)});
    }
    record->Set("FResult", Variant(result));
    records->Add(record);
  }
  return records;
}

// Adds the new amount to what t_rp_newcheckinfo already holds for the contact row. For an amount
// of 1000 with 700 verified, another 300 passes and 301 is refused. A negative amount lowers the
// total, and absolute values let the test work for negative documents too. A contact that isn't
// found is accepted with "0".
std::string CheckAssocOverflow(db::Connection& connection, int32_t contact_id, Currency amount_for,
                               std::string_view language_id) {
  foundation::RecordsetPtr rs = connection.Execute(
      std::string(" select a.FNumber,a.FAmountFor,isnull(b.FCheckAmountFor,0)FCheckAmountFor") +
      " from t_rp_contact a " +
      " left join(select FContactID,sum(FCheckAmountFor) FCheckAmountFor from t_rp_newcheckinfo group by "
      "FContactID)b on a.FID=b.FContactID" +
      " where a.FID=" + Num(contact_id));
  if (!rs->IsOpen() || rs->IsEOF()) return "0";
  if ((MoneyOf(rs->Value("FCheckAmountFor")) + amount_for).Abs() > MoneyOf(rs->Value("FAmountFor")).Abs()) {
    return frame::LoadLangString("单据号：", language_id) + rs->Value("FNumber").ToString() + " " +
           frame::LoadLangString("核销总金额超过单据金额，本次按关联关系核销不成功", language_id);
  }
  return "0";
}

// The pass object is built inside the callback, so the bill id, side and connection belong to one
// call and never carry over to the next.
void SaveCheckByNumber(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propBill) {
  frame.Verification(sdsn, frame::FrameHandler{kSourceSaveCheckByNumber, foundation::err::kCheckRefused},
                     [&] { SaveByNumber(frame, sdsn, propBill).Run(); });
}

}  // namespace davuz::automatic
