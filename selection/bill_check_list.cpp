// The temporary list of the bill check list and the call that fills it from its sources, sums it
// per document, adds the document and receipt totals, reads the two results and drops the lists.
#include "selection/bill_check_list.h"

#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "selection/open_documents.h"
#include "services/rights.h"
#include "services/system_profile.h"

namespace davuz::selection {
namespace {

// Builds the bill check list from a dictionary of options and filter values. The options pick the
// statements, the source statements load #TmpBillCheckList, and one grouping query condenses it
// into #SumTmpBillCheckList. Updates then overwrite some of the summed amounts with figures from
// the document and receipt tables before the rows and their totals are read. The SQL builders only
// return text; GetBillCheckList runs it. Both temporary tables are bound to one connection, so the
// statements must run there in order: create, fill, sum, update, read, drop.
constexpr const char* kHandlerSource = "Davuzevoro.SaveCheckinfo";

// The columns of #TmpBillCheckList as created, in order.
constexpr const char* kTmpColumns[] = {
    " FID int default(0),",
    " FClassTypeID int default(0),",
    " FCurrencyID int default(0),",
    " FCustomer int default(0),",
    " FDepartment int default(0),",
    " FEmployee int default(0),",
    " FItemClassID int default(0),",
    " FInterID int default(0),",
    " FPre int default(0),",
    " FIsinit int default(0),",
    " FR5Import int default(0),",
    " FStatus int default(0),",
    " FCheckType int default(0),",
    " FInvoice int default(0),",
    " FRPBillID int default(0),",
    " FBillID int default(0),",
    " FType int default(0),",
    " FNumber varchar(255) default(' '),",
    " FDate DateTime,",
    " FFincDate DateTime,",
    " FExchangeRate decimal(28,10),",
    " FNoteContract varchar(255) default(' '),",
    " FExplanation varchar(255) default(' '),",
    " FCurrencyName varchar(255) default(' '),",
    " FScaleFor int default(0),",
    " FBillTypeName nvarchar(255) default(' '),",
    " FCustomerNo varchar(255) default(' '),",
    " FCustomerName varchar(255) default(' '),",
    " FDepartmentNo varchar(255) default(' '),",
    " FDepartmentName varchar(255) default(' '),",
    " FEmployeeNo varchar(255) default(' '),",
    " FEmployeeName varchar(255) default(' '),",
    " FPrePareName varchar(255) default(' '),",
    " FCheckName varchar(255) default(' '),",
    " FVoucherNumber varchar(255) default(' '),",
    " FReceiveTypeName varchar(255) default(' '),",
    " FSettleName varchar(255) default(' '),",
    " FSettleNo varchar(255) default(' '),",
    " FOrgNumber varchar(255) default(' '),",
    " FARNumber varchar(255) default(' '),",
    " FBankName varchar(255) default(' '),",
    " FBankAccount varchar(255) default(' '),",
    " FContractNo varchar(255) default(' '),",
    " FOrderNo varchar(255) default(' '),",
    " FReceiveBillID int default(0),",
    " FRemainAmount money default(0),",
    " FRemainAmountFor money default(0),",
    " FCheckStatus int default(0),",
    " FRemainAmount1 money default(0),",
    " FRemainAmountFor1 money default(0),",
    " FAmount money default(0),",
    " FAmountFor money default(0),",
    " FReceiveAmount money default(0),",
    " FReceiveAmountFor money default(0),",
    " FDiscountAmount money default(0),",
    " FDiscountAmountFor money default(0),",
    " FSettleAmount money default(0),",
    " FSettleAmountFor money default(0),",
    " FSettleDiscount money default(0),",
    " FSettleDiscountFor money default(0)",
};

// The row-access restriction on the departments, employees, partners and currencies of the
// ledger row b.
BillCheckAccess AccessOf(frame::CDataSource& data_source) {
  // The table names and the join descriptions follow the same order. Currencies are keyed by
  // FCurrencyID, the other three by FItemID.
  return services::RowAccessOf(data_source, {"t_department", "t_emp", "t_item", "t_currency"},
                               {{"t_Department", "t11", "FItemID", "b", "FDepartment"},
                                {"t_emp", "t12", "FItemID", "b", "FEmployee"},
                                {"t_item", "t13", "FItemID", "b", "FCustomer"},
                                {"t_currency", "t14", "FCurrencyID", "b", "FCurrencyID"}});
}

// The default is passed as profile text and goes through the same ToBool conversion as a stored
// value, so "1" means on and "0" off.
bool ProfileFlag(frame::CDataSource& data_source, const char* key, const char* default_value) {
  return Variant(services::GetSystemProfile(data_source, key, "ARP", default_value)).ToBool();
}

}  // namespace

// A missing key takes the default given here, while a prop that is not a Dictionary throws. An
// empty dictionary gives bTop true and iCheckType and iCheckManner -1, so BillCheckSummarySql adds
// no FCheckType condition, builds no receipt totals and sorts by customer number.
BillCheckOptions ReadBillCheckOptions(const Variant& prop) {
  const auto dictionary = prop.As<Dictionary>();
  if (!dictionary) throw ComError(foundation::err::kInvalidCall, kHandlerSource, "prop is not a Dictionary");
  BillCheckOptions options;
  options.bArp = dictionary->GetValue("bArp", Variant(true)).ToBool();
  options.iCheckType = dictionary->GetValue("iCheckType", Variant(int16_t{-1})).ToInteger();
  options.bTop = dictionary->GetValue("bTop", Variant(true)).ToBool();
  options.bDetail = dictionary->GetValue("bDetail", Variant(false)).ToBool();
  options.iBillType = dictionary->GetValue("iBillType", Variant(int16_t{-1})).ToInteger();
  options.iCheckManner = dictionary->GetValue("iCheckManner", Variant(int16_t{-1})).ToInteger();
  options.bIncludeRelative = dictionary->GetValue("bIncludeRelative", Variant(false)).ToBool();
  options.bOrderbyNo = dictionary->GetValue("bOrderbyNo", Variant(true)).ToBool();
  return options;
}

// The commas are part of the column strings, and the last one has none because the closing bracket
// follows it. A column appended at the end needs a comma added to its predecessor. To reach the
// result it must also enter the select list of BillCheckSummarySql and, unless it is summed, the
// group by.
std::string CreateBillCheckListSql() {
  std::string sql = " Create Table #TmpBillCheckList(";
  for (const char* column : kTmpColumns) sql += std::string("\n") + column;
  return sql + ")";
}

// A # table is visible only to the connection that created it, so the fill and the summary must
// use this same cnn.
void CreateBillCheckList(db::Connection& cnn) { cnn.Execute(CreateBillCheckListSql()); }

// Returns text only. The sum statement must run first because it creates the table that all the
// others update or read; receipt_totals stays empty when it does not apply.
BillCheckSummary BillCheckSummarySql(const BillCheckOptions& options) {
  BillCheckSummary summary;
  //  select <document columns>, sum(<amounts>) into #SumTmpBillCheckList from #TmpBillCheckList c
  //    where 1=1 [and c.FCheckType<>1] group by <document columns>
  std::string& sum = summary.sum;
  // Lines that agree in all the document columns become one row: two lines with 30 and 70
  // remaining give FRemainAmount 100. A difference in any one column, such as FOrderNo, keeps them
  // apart.
  sum =
      "select c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,"
      "c.FInterID,c.FPre,";
  sum += " c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID,";
  sum += " c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus,";
  sum += "c.FNoteContract, c.FExplanation,c.FCurrencyName,c.FScaleFor,c.FBillTypeName,";
  sum += " c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName,";
  sum += " c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo,";
  sum += " c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount,";
  sum += " c.FContractNo,c.FOrderNo,c.FReceiveBillID,";
  // FRemainAmount1 and FRemainAmountFor1 are second copies of the remaining sums, not sums of the
  // like-named columns in #TmpBillCheckList. FAmount and FAmountFor are provisional, since
  // document_totals replaces them where it finds the document.
  sum +=
      " sum(c.FAmount)FAmount,sum(c.FAmountFor)FAmountFor,sum(c.FRemainAmount)FRemainAmount,sum(c.FRemainAmountFor)"
      "FRemainAmountFor,sum(c.FRemainAmount)FRemainAmount1,sum(c.FRemainAmountFor)FRemainAmountFor1,";
  sum +=
      " sum(c.FReceiveAmountFor)FReceiveAmountFor,sum(c.FReceiveAmount)FReceiveAmount,sum(c.FDiscountAmountFor)"
      "FDiscountAmountFor,sum(c.FDiscountAmount) FDiscountAmount,";
  sum +=
      " sum(c.FSettleAmount)FSettleAmount,sum(c.FSettleAmountFor)FSettleAmountFor,sum(FSettleDiscount)"
      "FSettleDiscount,sum(FSettleDiscountFor)FSettleDiscountFor ";
  // Select into creates the table itself, so it fails if the connection still holds one of that
  // name.
  sum += " into #SumTmpBillCheckList ";
  sum += " from #TmpBillCheckList c";
  // The always-true condition lets a further one be appended with "and".
  sum += " where 1=1";
  // In the association manner, documents already verified by document are left out.
  if (options.iCheckManner == 2 && ((options.bTop && options.iCheckType < 2) ||
                                    (!options.bTop && options.iCheckType == 2))) {
    // With iCheckManner 2, bTop true and iCheckType 1 add this condition, as do bTop false and
    // iCheckType 2; bTop true with iCheckType 2 does not. A NULL FCheckType would be dropped as
    // well, though the column defaults to 0.
    sum += " and c.FCheckType<>1";
  }
  // A detailed list (bDetail) is answered per document too: the entries of one document come
  // from GetBillDetail, and a list without grouping cannot carry the sums.
  sum +=
      " group by c.FID,c.FType,c.FClassTypeID,c.FCurrencyID,c.FCustomer,c.FDepartment,c.FEmployee,c.FItemClassID,"
      "c.FInterID,c.FPre,";
  // Each column selected outside a sum must appear in this group by, or SQL Server rejects the
  // statement. The order may differ from the select list.
  sum += " c.FIsInit,c.FR5Import,c.FStatus,c.FCheckType, c.FInvoice,c.FRPBillID,c.FBillID,";
  sum += " c.FNumber,c.FDate,c.FFIncDate,c.FExchangeRate,c.FCheckStatus,";
  sum += " c.FNoteContract,c.FExplanation,c.FCurrencyName,c.FScaleFor,FBillTypeName,";
  sum += " c.FCustomerNo,c.FCustomerName,c.FDepartmentName,c.FEmployeeName,";
  sum += " c.FPrepareName,c.FCheckName,c.FVoucherNumber,c.FReceiveTypeName,c.FSettleName,c.FSettleNo,";
  sum += " c.FContractNo,c.FOrderNo,c.FReceiveBillID, c.FOrgNumber,c.FARNumber,c.FBankName,c.FBankAccount";

  // The join replaces the summed amounts rather than adding to them. A row whose FID has no match
  // in t_rp_contact keeps its sum.
  summary.document_totals =
      " update a  set a.FAmountFor=b.FAmountFor,a.FAmount=b.FAmount from #SumTmpBillCheckList a  join t_rp_contact "
      "b on a.FID=b.FID";

  // The default iCheckType of -1 also counts as below 2 here. In other cases the text stays empty
  // and GetBillCheckList skips the step.
  if (options.iCheckType < 2 && !options.bTop) {
    // Each receipt's discount and receive totals over all its lines (the settled total for a
    // receipt in several currencies), negated for refunds.
    std::string& receipt = summary.receipt_totals;
    receipt = " update a  set a.FDiscountAmountFor=b.FDiscountAmountFor,a.FDiscountAmount=b.FDiscountAmount,";
    receipt += "          a.FReceiveAmountFor=b.FReceiveAmountFor,a.FReceiveAmount=b.FReceiveAmount";
    receipt += " from #SumTmpBillCheckList a ";
    // The aliases a and b are reused at each level: inside the brackets a is t_rp_newreceivebill,
    // outside it is the summed list. FPre -1 turns a discount total of 5 into -5; other values
    // leave it at 5.
    receipt +=
        " inner join(select a.FBillID,(case a.FPre when -1 then b.FDiscountAmountFor*(-1)  else b.FDiscountAmountFor "
        "end)FDiscountAmountFor,";
    receipt += " (case a.FPre when -1 then b.FDiscountAmount*(-1) else b.FDiscountAmount end) FDiscountAmount,";
    receipt += " (case a.FPre when -1 then b.FReceiveAmount*(-1) else b.FReceiveAmount end) FReceiveAmount,";
    receipt += " (case a.FPre when -1 then b.FReceiveAmountFor*(-1)else b.FReceiveAmountFor end) FReceiveAmountFor";
    receipt += " from(select t1.FBillID,sum(FDiscountFor)FDiscountAmountFor,sum(FDiscount)FDiscountAmount,";
    // For lines receiving 40 and 60 and settling 30 and 50, FMulcy 1 gives 80 and any other value
    // 100. FMulcy is tested outside the sums, so it has to be in the group by.
    receipt +=
        " (case t2.Fmulcy when 1 then sum(t1.FSettleAmountFor) else sum(t1.FReceiveAmountFor) end ) FReceiveAmountFor,";
    receipt += " (case t2.Fmulcy when 1 then sum(t1.FSettleAmount) else sum(t1.FReceiveAmount) end ) FReceiveAmount";
    receipt +=
        " from t_rp_arbillofsh t1 inner join t_rp_newreceivebill t2 on (t1.fbillid=t2.fbillid ) group by "
        "t1.FBillID,t2.FMulcy)b";
    // Receipts are matched through FInterID, not the FID used for the document totals. Rows with
    // another FIsInit, or without a matching receipt, keep the sums of their lines.
    receipt += " inner join t_rp_newreceivebill a on b.FBIlliD=a.fBIllID)b on a.FInterID=b.FBIllID  and a.FIsInit=0 ";
  }

  // The test is on the summed remainder, so a row whose lines leave 100 and -100 is not listed.
  summary.bills = " select c.* from #SumTmpBillCheckList c where c.FRemainAmountFor<>0";
  // Only the first sort key depends on the option, and Desc applies to FIsinit alone.
  summary.bills += options.bOrderbyNo ? " order by c.FCustomerNo,c.FDate,c.FNumber,c.FIsinit Desc,c.FType,c.FBillTypeName"
                                      : " order by c.FCustomerName,c.FDate,c.FNumber,c.FIsinit Desc,c.FType,c.FBillTypeName";
  // The condition must stay the same as in the bills query, or the totals would cover other rows
  // than those listed. With no rows left it still returns one row, holding NULL sums.
  summary.totals =
      " select sum(c.FAmount) FAmount,sum(c.FAmountFor) FAmountFor,sum(c.FRemainAmount)FRemainAmount,"
      "sum(c.FRemainAmountFor)FRemainAmountFor  from #SumTmpBillCheckList c  where  c.FRemainAmountFor<>0";
  return summary;
}

// Returns a dictionary with the rows under FBill and their totals under FSum. Options, rights and
// document kind are checked, and all the SQL is built, before the first temporary table is
// created.
foundation::DictionaryPtr GetBillCheckList(frame::RequestFrame& frame, std::string_view sdsn, const Variant& prop) {
  return frame.QueryWithHandler(sdsn, kHandlerSource, [&](db::ConnectionPtr& connection) -> foundation::DictionaryPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    BillCheckOptions options = ReadBillCheckOptions(prop);
    services::CheckRightByType(data_source, options.bArp, options.iCheckType, "CheckInfo.GetBillCheckList");
    // A kind the list does not know would leave the opening balances without their condition
    // on the kind: refuse it by name before anything runs.
    if (!IsListedBillType(options.iBillType)) {
      throw ComError(foundation::err::kInvalidCall, kHandlerSource,
                     "iBillType " + std::to_string(options.iBillType) +
                         " is not a document kind of the bill check list (1, 2, 5, -5, 6 or -6)");
    }
    // The profile key depends on bArp, and contract control counts as on when the profile has no
    // value.
    options.contract_control =
        ProfileFlag(data_source, options.bArp ? "FARContractControl" : "FAPContractControl", "1");
    options.by_order_no = ProfileFlag(data_source, options.bArp ? "FARByOrderNo" : "FAPByOrderNo", "0");
    const BillCheckAccess access = AccessOf(data_source);

    // ReadBillCheckOptions has already thrown for a prop that is not a Dictionary, so the pointer
    // is not null here.
    const Dictionary& values = *prop.As<Dictionary>();
    BillCheckFilter filter = ReadBillCheckFilter(values, kHandlerSource);
    // This compares the text itself, unlike ProfileFlag: only exactly "1" turns the audited
    // restriction on, and "1" is also the default.
    filter.audited_only = services::GetSystemProfile(data_source, FilterAuditKey(values), "ARP", "1") == "1";
    const std::vector<std::string> sources = BillCheckSourceStatements(options, filter, access);
    const BillCheckSummary summary = BillCheckSummarySql(options);

    // Both lists live on this one connection from their creation to their drop; the error path
    // closes it, and they go with it.
    connection = data_source.Connection();
    CreateBillCheckList(*connection);
    // All sources must have run before the sum, which takes in only the rows present at that
    // moment.
    for (const std::string& source : sources) connection->Execute(source);
    connection->Execute(summary.sum);
    // This update and the receipt one write different columns, so their order does not matter, but
    // both must follow the sum and precede the reads.
    connection->Execute(summary.document_totals);
    if (!summary.receipt_totals.empty()) connection->Execute(summary.receipt_totals);

    foundation::DictionaryPtr result = Dictionary::Create();
    result->Set("FBill", connection->Execute(summary.bills));
    result->Set("FSum", connection->Execute(summary.totals));
    // Both results have been read by now. Dropping the lists lets the same connection create them
    // again under the same names.
    connection->Execute("drop table #TmpBillCheckList");
    connection->Execute("drop table #SumTmpBillCheckList");
    // The lambda holds connection by reference, so this also empties the pointer of its caller.
    connection.reset();
    return result;
  });
}

}  // namespace davuz::selection
