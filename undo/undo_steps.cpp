// The credit notice and the contract execution amounts, as the undo runs them before it
// reverses any record.
#include "undo/undo_steps.h"

#include <exception>
#include <string>
#include <vector>

#include "foundation/com_error.h"
#include "foundation/dictionary.h"
#include "foundation/error_numbers.h"
#include "foundation/recordset.h"
#include "foundation/text.h"
#include "foundation/variant.h"
#include "frame/error_table.h"
#include "frame/localization.h"
#include "outside/credit_control.h"
#include "platform/object_context.h"

namespace davuz::undo {
namespace {

// Carries out two independent steps around a verification. One packs the number and direction into
// a dictionary for a credit control object created through the object context. The other reads two
// profile flags, builds one SQL batch from them, runs it on the caller's connection and turns a
// returned row into an error. That batch's update has already run when the error is thrown and is
// not taken back here, so the exception has to reach the caller.
constexpr const char* kSourceUpdateCredit = "davuzEvoro.NewBillCheck:UpdateCredit";
constexpr const char* kSourceContractCommit = "davuzEvoro.NewBillCheck.WriteContractCommitForYingShouChongYingFu";
constexpr const char* kCrLf = "\r\n";

/// 0 when the profile value allows excess (true), 1 when it forbids it; no row, no limit.
int LimitOf(const RecordsetPtr& rs, int row_index) {
  const auto& rows = rs->Rows();
  if (static_cast<int>(rows.size()) <= row_index) return 0;
  return rows[static_cast<size_t>(row_index)][0].ToBool() ? 0 : 1;
}

//  [set nocount on / declare @CheckInfo / set @CheckInfo='']
//  update t2 set <executed amounts op t1's amounts>[, @CheckInfo=<first entry over its amount>]
//   From (select FContractEntryid, sums from (<entries of the records by document kind>) t
//         Group by FContractEntryID) t1
//   inner join t_rpcontractEntry t2 on ... [inner join t_rpcontract t3 on ...
//   if len(@Checkinfo)>0 select @CheckInfo as FCheckInfo]
std::string ContractCommitText(const std::string& op, const std::string& numbers, int limit_ap, int limit_ar,
                               const std::string& line_word) {
  const bool limited = limit_ap == 1 || limit_ar == 1;
  // `op` and `numbers` go into the SQL as given, so `op` must be a bare + or - and `numbers` must
  // name at least one number, since `in ()` does not parse.
  const std::string update = "update t2 set freceiveamountfor=t2.FReceiveamountfor" + op +
                             "t1.FReceiveamountfor,freceiveamount=t2.FReceiveamount" + op + "t1.FReceiveamount";
  std::string sql;
  if (limited) {
    sql += std::string("set nocount on ") + kCrLf;
    sql += std::string("declare @CheckInfo nvarchar(500) ") + kCrLf;
    // A null start would never equal '' below, so no entry would ever be caught.
    sql += std::string("set @CheckInfo=''") + kCrLf;
    sql += update + "," + kCrLf;
    // The variable carries over between updated rows, so once it is filled the first finding
    // stays. FRP=1 contracts follow `limit_ar`, the others `limit_ap`: with 1 and 0 only the
    // former are tested.
    sql += "   @CheckInfo=case when @CheckInfo=''and (case when t3.FRP=1 then " + std::to_string(limit_ar) +
           " else " + std::to_string(limit_ap) + " end) =1  ";
    // Columns read here still hold their values from before the update, so the sum is repeated. An
    // amount of 100 with 80 executed and 30 added gives 100<110 and is caught; exactly 100 passes.
    sql += "                       then case when (t2.FAmountIncludeTaxFor<t2.FReceiveamountfor" + op +
           "t1.FReceiveamountfor) or (t2.FAmountIncludeTax<t2.FReceiveamount" + op + "t1.FReceiveamount) " + kCrLf;
    sql += "                                     then convert(nvarchar(255),t3.FContractNo) + '" + line_word +
           "' + convert(nvarchar(10),t2.FIndex)" + kCrLf;
    sql += std::string("                           else @CheckInfo end ") + kCrLf;
    sql += std::string("              else @CheckInfo end ") + kCrLf;
  } else {
    sql += update + kCrLf;
  }
  const std::string select = " select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount";
  const std::string from = " from t_rp_checkEntry c";
  const std::string records_joined =
      " inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID  and ftransfer=1 and a.fID in (" +
      numbers + ")";
  // Grouping leaves one row per contract entry, because an update joined to several rows applies
  // just one of them. Union All keeps equal lines: two of 50 on one entry add 100, where Union
  // would leave 50.
  sql += std::string(" From") + " (" +
         " select FContractEntryid,Sum(FCheckamountfor) FReceiveAmountfor,Sum(FCheckamount) FReceiveAmount from" +
         " (select d.fcontractEntryid,C.FCheckAmountfor,C.FCheckAmount" + from + kCrLf;
  sql += " inner join t_rp_newcheckinfo a on a.FCheckType=2 and c.FInterID=a.FInterID and ftransfer=1 and a.fID in (" +
         numbers + ")" + kCrLf;
  sql += std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType=4") +
         " inner join ICPurchaseEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID" + kCrLf;
  sql += " Union All" + select + from + kCrLf;
  sql += records_joined + kCrLf;
  sql += std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType=3") +
         " inner join ICSaleEntry d on d.FInterID=b.FInvoiceid and c.Fentryid=d.FEntryID" + kCrLf;
  sql += " Union All" + select + from + kCrLf;
  sql += records_joined + kCrLf;
  sql += std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2)") +
         " inner join t_rp_ArpbillEntry d on d.FBillID=b.FRPbillID and c.Fentryid=d.FEntryID" + kCrLf;
  sql += " Union All" + select + from + kCrLf;
  sql += records_joined + kCrLf;
  // Types from the branches above return because this one reaches its entries through FBegID; the
  // inner join drops records whose FBegID finds no entry.
  sql += std::string(" inner join t_rp_contact b on a.FContactID=b.FID and b.FType in (1,2,3,11,12,13,4,14)") +
         " inner join t_rp_BegDataEntry d on d.FInterID=b.FBegID and c.Fentryid=d.FEntryID" + kCrLf;
  sql += std::string(" ) t Group by FContractEntryID ) t1") + kCrLf;
  // Lines carrying 0 belong to no contract entry and are left out of the update.
  sql += std::string(" inner join t_rpcontractEntry t2 on t1.FContractEntryID=t2.FEntryid and t1.FContractEntryID>0") +
         kCrLf;
  if (limited) {
    sql += std::string(" inner join t_rpcontract t3 on t2.FContractID=t3.FContractID") + kCrLf;
    sql += std::string(" if len(@Checkinfo)>0 select @CheckInfo as FCheckInfo ") + kCrLf;
  }
  return sql;
}

}  // namespace

bool UpdateCredit(const platform::ObjectContext& context, std::string_view sdsn, int32_t number,
                  int32_t do_switch) {
  try {
    auto notice = Dictionary::Create();
    notice->Set("sDsn", Variant(std::string(sdsn)));
    notice->Set("BillSource", Variant(static_cast<int16_t>(1)));
    notice->Set("ActType", Variant(static_cast<int16_t>(7)));
    notice->Set("DoSwitch", Variant(do_switch));
    notice->Set("FGroupNo", Variant(number));
    auto credit = context.CreateInstanceAs<outside::CreditControlService>(outside::kCreditControlProgId);
    credit->AdjustCredit(notice);
    return true;
  } catch (...) {
    RaisePassThrough(AsComError(std::current_exception()), kSourceUpdateCredit);
  }
}

bool WriteContractCommitForYingShouChongYingFu(db::Connection& connection, std::string_view op,
                                               std::string_view numbers, std::string_view language_id) {
  try {
    RecordsetPtr profile = connection.Execute(
        "select fvalue from t_rp_systemprofile where fkey in ('FAPContractAmountExcess','FARContractAmountExcess') "
        "order by FKey");
    // Sorting by FKey puts the FAP key before the FAR key, so position 0 is the payable flag and
    // position 1 the receivable one.
    const int limit_ap = profile->IsOpen() ? LimitOf(profile, 0) : 0;
    const int limit_ar = profile->IsOpen() ? LimitOf(profile, 1) : 0;
    const std::string quoted = SqlQuote(LoadLangString("第", language_id));
    // The word lands inside a literal that the batch itself opens and closes, so the outer quotes
    // from SqlQuote are cut off: '第' becomes 第.
    const std::string line_word = quoted.substr(1, quoted.size() - 2);
    RecordsetPtr result = connection.Execute(
        ContractCommitText(std::string(op), std::string(numbers), limit_ap, limit_ar, line_word));
    // Without a limit the batch ends with the update and has no FCheckInfo to read. With one, an
    // empty result means no entry went over.
    if ((limit_ap == 1 || limit_ar == 1) && result && result->IsOpen() && !result->IsEOF()) {
      throw ComError(err::kInvalidCall, kSourceContractCommit,
                     FormatLangString("合同%1行执行金额不允许超过合同金额", language_id,
                                      {result->Value("FCheckInfo")}));
    }
    return true;
  } catch (...) {
    RaisePassThrough(AsComError(std::current_exception()), kSourceContractCommit);
  }
}

}  // namespace davuz::undo
