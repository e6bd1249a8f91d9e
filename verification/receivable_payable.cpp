// Kind 2 of the manual save: transfer rows copied from the documents' ledger rows, entry
// sources pointing to them, and the executed amounts of the contract entries behind the lines.
#include "verification/receivable_payable.h"

#include <exception>
#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/error_table.h"
#include "frame/localization.h"
#include "ledger/codes.h"
#include "services/system_profile.h"

namespace davuz::verification {
namespace {

// Sets receivables off against payables in the ledger: each document's ledger row is copied into a
// transfer row of type 9, whose explanation names the documents of both sides. NewContact finds
// side, date and period, runs the insert and returns the new FID; UpdateFieldContent then points
// entry lines to it through the row's FTransferID. The contract step works from the stored
// verification records and entries instead of the vectors, so these must be in the database when
// it runs. The text builders only return strings; NewContact and the contract step execute them on
// the caller's connection.
constexpr const char* kCrLf = "\r\n";

/// The first `count` characters of UTF-8 `text` (a character is a lead byte and its
/// continuation bytes), so that a cut never splits one.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // Bytes of the form 10xxxxxx continue a character, and other bytes start one. With count 1 and
    // a three-byte character followed by "a", the "a" at position 3 is the first start beyond the
    // limit, so three bytes are returned. A text within the limit runs to the end and comes back
    // whole.
    if ((byte & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, pos);
      ++seen;
    }
  }
  return text;
}

/// The side of a row: the call's, or the opposite one for a document of the other side.
bool SideOfRow(const Dictionary& row, bool arp) {
  return row.GetValue("FOpposite", Variant(int16_t{0})).ToLong() == 0 ? arp : !arp;
}

/// The verification date of a row of kind 2: its "FCheckdate", today when absent.
DateTime CheckDateOfRow(const Dictionary& row) {
  const Variant date = row.Value("FCheckdate");
  if (date.IsEmpty()) return DateTime::Today();
  return date.ToDate().DatePart();
}

}  // namespace

// Numbers are joined without a separator; the commas come from rows of types 11, 13, 15, 14 and
// 16, so the order of the rows decides the text. Type 1 with "S1", then a type 11, type 3 with
// "S2" and type 2 with "P1" give "S1,S2" and "P1".
NumberLists BuildNumberLists(const Vector& vctBill) {
  NumberLists lists;
  for (const foundation::DictionaryPtr& row : vctBill) {
    switch (row->Value("FType").ToLong()) {
      case 1:
      case 3:
      case 5: lists.receivables += row->Value("FNumber").ToString(); break;
      case 11:
      case 13:
      case 15: lists.receivables += ","; break;
      case 2:
      case 4: lists.payables += row->Value("FNumber").ToString(); break;
      case 14:
      case 16: lists.payables += ","; break;
      default: break;
    }
  }
  return lists;
}

// The limit covers the localized heading too, so overlong lists lose the payables at the end
// first. It counts characters because each Chinese character takes three bytes in UTF-8.
std::string TransferExplanation(const NumberLists& lists, std::string_view language_id) {
  return FirstCharacters(
      frame::LoadLangString("应收单冲应付单", language_id) + lists.receivables + ":" + lists.payables,
      kTransferExplanationLength);
}

//   Insert into t_RP_Contact(<columns>) select <year>,<period>,FRP,9,'<date>','<date>',
//     FNumber,...,<account>,<amount>,<amount for>,FRPDate,1,'<explanation>'
//     from t_RP_Contact where FID=<the document's ledger row>
std::string NewContactInsertText(const Dictionary& row, int32_t year, int32_t period, std::string_view date,
                                 std::string_view explanation) {
  // Insert columns and select list are matched by position, so a column added to one must be added
  // at the same place in the other.
  std::string sql = " Insert into  t_RP_Contact(FYear,FPeriod,FRP,FType,FDate,FFIncDate,FNumber,";
  sql += " FItemClassID,FCustomer,FDepartment,FEmployee,FCurrencyID,FExchangeRate, ";
  sql += " FInvoiceID,FRPBillID,FBegID,FContractNo,FAccountID,FAmount,FAmountFor,FRPDate,FStatus,FExplanation) ";
  sql += " select ";
  sql += std::to_string(year) + "," + std::to_string(period) + ",FRP,9,";
  // Once for FDate and once for FFIncDate: both take the verification date.
  for (int twice = 0; twice < 2; ++twice) {
    sql += "'";
    sql += date;
    sql += "',";
  }
  sql += " FNumber,FItemClassID,FCustomer,FDepartment,FEmployee,FCurrencyID,FExchangeRate,";
  sql += " FInvoiceID,FRPBillID,FBegID,FContractNo,";
  sql += std::to_string(row.GetValue("FAccountID", Variant(int32_t{0})).ToLong()) + ",";
  // The transfer row carries the amount of this verification, not that of the copied row: a
  // document of 100 verified with 60 gets a transfer row of 60.
  sql += row.Value("FCheckAmount").ToCurrency().ToString() + ",";
  sql += row.Value("FCheckAmountFor").ToCurrency().ToString() + ",FRPDate,1, ";
  // No quotes are written around it, as SqlQuote returns the complete literal.
  sql += foundation::SqlQuote(explanation);
  sql += " from t_RP_Contact where FID=" + std::to_string(row.Value("FContactID").ToLong());
  return sql;
}

int32_t NewContact(frame::CDataSource& data_source, db::Connection& connection, const Dictionary& row, bool arp,
                   const NumberLists& lists, std::string_view language_id) {
  const bool side = SideOfRow(row, arp);
  const DateTime date = CheckDateOfRow(row);
  int32_t year = 0;
  int32_t period = 0;
  services::GetPeriodOfDate(data_source, side, date, year, period);
  connection.Execute(
      NewContactInsertText(row, year, period, date.ToDateString(), TransferExplanation(lists, language_id)));
  // The lock of the save keeps other saves from adding transfer rows of this number meanwhile.
  foundation::RecordsetPtr rs = connection.Execute(
      std::string(" select max(FID) FID from t_rp_contact where FType=9 and FNumber=(select FNumber ") +
      " from t_rp_contact where fid=" + std::to_string(row.Value("FContactID").ToLong()) + ")");
  // A document transferred several times has several rows of type 9 under its number, and max(FID)
  // takes the highest. Over no rows max still returns one row holding NULL, so it is the null test
  // that notices a missing transfer row.
  if (!rs->IsOpen() || rs->IsEOF() || rs->Value("FID").IsNull()) {
    throw ComError(foundation::err::kRecordMissing, kSourceNewContact, " The record in table t_rp_contact not exist ");
  }
  return rs->Value("FID").ToLong();
}

void UpdateFieldContent(int32_t kind, const Dictionary& row, Dictionary& line) {
  if (kind != ledger::KindReceivableAgainstPayable) return;
  try {
    // FTransferID must already hold the FID of the transfer row. The line's amounts are copied as
    // they stand now, so FCheckAmount has to be final before this call.
    line.Set("FBillID_SRC", row.Value("FTransferID"));
    line.Set("FEntryID_SRC", Variant(int32_t{0}));
    line.Set("FType_SRC", Variant(int32_t{ledger::TypeTransferRow}));
    line.Set("FIsinit_SRC", Variant(int32_t{0}));
    line.Set("FAmount_SRC", line.Value("FCheckAmount"));
    line.Set("FAmountFor_SRC", line.Value("FCheckAmountFor"));
    line.Set("FQty_SRC", line.Value("FCheckQuantity"));
  } catch (...) {
    throw frame::AsComError(std::current_exception()).WithSource(kSourceUpdateFieldContent);
  }
}

std::string ContractCommitText(std::string_view op, std::string_view fids, int limit_ap, int limit_ar,
                               std::string_view language_id) {
  const std::string o(op);
  const std::string ids(fids);
  const bool limited = limit_ap == 1 || limit_ar == 1;
  std::string sql;
  auto line = [&sql](const std::string& text) { sql += text + kCrLf; };
  // Both executed amounts move by the same operator: 80 with an amount of 20 becomes 100 for "+"
  // and 60 for "-".
  const std::string update = "update t2 set freceiveamountfor=t2.FReceiveamountfor" + o +
                             "t1.FReceiveamountfor,freceiveamount=t2.FReceiveamount" + o + "t1.FReceiveamount";
  if (limited) {
    // Keeps the row count of the update from coming back as a result ahead of the @CheckInfo
    // select, because the caller reads only the first result.
    line("set nocount on ");
    line("declare @CheckInfo nvarchar(500) ");
    line("set @CheckInfo=''");
    // The check shares the SET list of the update. Right-hand sides there see the values from
    // before the update, which is why the check repeats the calculation and does not just compare
    // the column.
    line(update + ",");
    // FRP of the contract picks the limit that applies: 1 takes limit_ar, anything else limit_ap.
    sql += "   @CheckInfo=case when @CheckInfo=''and (case when t3.FRP=1 then " + std::to_string(limit_ar) + " else " +
           std::to_string(limit_ap) + " end) =1  ";
    // The comparison is strict, and either of the two amounts can trip it. A contract entry of 100
    // with 80 executed takes 20 more without a report, while 30 more makes 110 and is reported.
    line("                       then case when (t2.FAmountIncludeTaxFor<t2.FReceiveamountfor" + o +
         "t1.FReceiveamountfor) or (t2.FAmountIncludeTax<t2.FReceiveamount" + o + "t1.FReceiveamount) ");
    // Entry 3 of contract HT7 gives "HT7第3" in Chinese, which the caller puts in place of %1 in
    // its message about the contract line.
    line("                                     then convert(nvarchar(255),t3.FContractNo) + '" +
         frame::LoadLangString("第", language_id) + "' + convert(nvarchar(10),t2.FIndex)");
    line("                           else @CheckInfo end ");
    line("              else @CheckInfo end ");
  } else {
    line(update);
  }
  const std::string select = " select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount";
  const std::string from = " from t_rp_checkEntry c";
  const std::string join_later =
      " inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID  and ftransfer=1 and a.fID in (" +
      ids + ")";
  // The sum leaves one row per contract entry. Without it, an update joined to several rows of the
  // same entry would apply just one of them. Union All keeps two lines with equal amounts as two,
  // where a plain Union would merge them.
  line(std::string(" From") + " (" +
       " select FContractEntryid,Sum(FCheckamountfor) FReceiveAmountfor,Sum(FCheckamount) FReceiveAmount from" +
       " (select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount" + from);
  line(" inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID and ftransfer=1 and a.fID in (" +
       ids + ")");
  // Each branch selects ledger rows by type and reaches the document's lines through an id stored
  // on the ledger row: FInvoiceid for the purchase and sale entries, FRPbillID for
  // t_rp_ArpbillEntry and FBegID for t_rp_BegDataEntry.
  line(std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType=4") +
       " inner join ICPurchaseEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID");
  line(" Union All" + select + from);
  line(join_later);
  line(std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType=3") +
       " inner join ICSaleEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID");
  line(" Union All" + select + from);
  line(join_later);
  line(std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2)") +
       " inner join t_rp_ArpbillEntry d on d.FBillID=b.FRPbillID and c.Fentryid=d.FEntryID");
  line(" Union All" + select + from);
  line(join_later);
  line(std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2,3,11,12,13,4,14)") +
       " inner join t_rp_BegDataEntry d on d.FInterID=b.FBegID and c.Fentryid=d.FEntryID");
  line(" ) t Group by FContractEntryID ) t1");
  // Lines that belong to no contract entry drop out here, as their id is not above 0.
  line(" inner join t_rpcontractEntry t2 on t1.FContractEntryID=t2.FEntryid and t1.FContractEntryID>0");
  if (limited) {
    line(" inner join t_rpcontract t3 on t2.FContractID=t3.FContractID");
    // The select is issued only when an entry went over its amount, so a row coming back already
    // means failure.
    line(" if len(@Checkinfo)>0 select @CheckInfo as FCheckInfo ");
  }
  return sql;
}

bool WriteContractCommitForYingShouChongYingFu(db::Connection& connection, std::string_view op,
                                               std::string_view fids, std::string_view language_id) {
  try {
    // FAPContractAmountExcess sorts before FARContractAmountExcess: payable first.
    foundation::RecordsetPtr profile = connection.Execute(
        "select fvalue from t_rp_systemprofile where fkey in ('FAPContractAmountExcess','FARContractAmountExcess') "
        "order by FKey");
    // 0 stands for no limit. An option stored as true allows excess and gives 0, one stored as
    // false gives 1. With neither option stored both stay 0 and the amounts are updated without
    // the comparison.
    int limits[2] = {0, 0};
    for (int& limit : limits) {
      if (!profile->IsOpen() || profile->IsEOF()) break;
      limit = profile->Value(0).ToBool() ? 0 : 1;
      profile->MoveNext();
    }
    const int limit_ap = limits[0];
    const int limit_ar = limits[1];
    foundation::RecordsetPtr rs = connection.Execute(ContractCommitText(op, fids, limit_ap, limit_ar, language_id));
    // The batch has already run its update when this row is read, and this method does not undo
    // it, so the error must reach the owner of the transaction on `connection`.
    if ((limit_ap == 1 || limit_ar == 1) && rs && rs->IsOpen() && !rs->IsEOF()) {
      throw ComError(
          foundation::err::kInvalidCall, kSourceContractCommit,
          frame::FormatLangString("合同%1行执行金额不允许超过合同金额", language_id, {rs->Value("FCheckInfo")}));
    }
    return true;
  } catch (...) {
    throw frame::AsComError(std::current_exception()).WithSource(kSourceContractCommit);
  }
}

}  // namespace davuz::verification
