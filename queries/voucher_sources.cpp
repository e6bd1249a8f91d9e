// The statements of the voucher sources: transfer records without a voucher joined to their
// transfer document, ledger row, currency and the six partner, department and employee names.
#include "queries/voucher_sources.h"

#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "frame/timing.h"
#include "services/statement_guard.h"
#include "services/system_profile.h"

namespace davuz::queries {
namespace {

// Both names label the timing log entries; this one is also handed to the statement check in
// GetZXForVoucher.
constexpr const char* kSourceZX = "davuzEvoro.CheckInfos.GetZXForVoucher";
constexpr const char* kSourceYsZx = "davuzEvoro.CheckInfos.GetYsZxForVoucher";

// Closes the select list: the last column has no trailing comma, so the text before this call must
// end in one and " from" must follow. Aliases i1 to i3 name the parties of the record c, i4 to i6
// those of the transfer document b.
void AppendNames(std::string& sql) {
  sql += " i1.FNumber FCustomerNumber,i1.FName FCustomerName,";
  sql += " i2.FNumber FDepartmentNumber,i2.FName FDepartmentName,";
  sql += " i3.FNumber FEmployeeNumber,i3.FName FEmployeeName,";
  sql += " i4.FNumber FTransferCustomerNumber,i4.FName FTransferCustomerName,";
  sql += " i5.FNumber FTransferDepartmentNumber,i5.FName FTransferDepartmentName,";
  sql += " i6.FNumber FTransferEmployeeNumber,i6.FName FTransferEmployeeName, ";
  sql += " c.FInterID ";
}

// The record's ledger row, currency and partner must exist, and the transfer document's partner:
// a record missing one of them drops out of the list.
void AppendJoins(std::string& sql) {
  // Needs c and b already in the from clause, because these joins hang on both.
  sql += "   join t_rp_contact d on c.FContactID=d.FID";
  sql += "   join t_currency e on c.FCurrencyID=e.FCurrencyID";
  sql += "   join t_item i1 on c.FCustomer=i1.FItemID";
  // Left join, so a record without a matching department still comes out, with null number and
  // name; the same goes for the employee and for i5 and i6.
  sql += "   left join t_item i2 on c.FDepartment=i2.FItemID";
  sql += "   left join t_item i3 on c.FEmployee=i3.FItemID";
  sql += "   join t_item i4 on b.FCustomer=i4.FItemID";
  sql += "   left join t_item i5 on b.FDepartment=i5.FItemID";
  sql += "   left join t_item i6 on b.FEmployee=i6.FItemID";
}

/// Vouchers only for audited transfer documents, unless the side's option says otherwise.
bool AuditedOnly(frame::CDataSource& data_source, bool arp) {
  return Variant(
             services::GetSystemProfile(data_source, arp ? "FARVoucherNeedAudit" : "FAPVoucherNeedAudit", "ARP", "1"))
      .ToBool();
}

// The uncommitted connection can return rows that another transaction has written but may still
// roll back. The timed span covers opening the connection and Execute, not the caller's later use
// of the recordset.
foundation::RecordsetPtr RunTimed(frame::CDataSource& data_source, const char* source, const std::string& sql) {
  const int32_t handle = frame::LogMsgStart(source);
  foundation::RecordsetPtr rs = data_source.UnCommittedConnection()->Execute(sql);
  frame::LogMsgEnd(handle, 0);
  return rs;
}

}  // namespace

// With both flags true and sFilter "c.FCustomer=5", the conditions are FARToAR=1, FVoucherID<=0,
// FRP=1, the audit bit and (c.FCustomer=5 ).
std::string ZXForVoucherSql(bool arp, bool audited_only, const std::string& sFilter) {
  std::string sql = " select c.Fid,c.FItemClassID,c.FCustomer,c.FDepartment,";
  sql += " c.FEmployee,c.FCurrencyID,";
  sql += " c.FExchangeRate,c.FCheckAmount,c.FCheckAmountFor,";
  sql += " b.FItemClassID FItemClassID2,";
  sql += " b.FCustomer FTransferCustomer,";
  sql += " b.FDepartment FTransferDepartment,";
  sql += " b.FEmployee FTransferEmployee, ";
  sql += " c.FZXID,d.FInvoiceID,d.FRPBillID, ";
  sql += " d.FR5Import,d.FNumber,d.FType,";
  // The verification date goes out twice, as FCheckDate and again as FDate.
  sql += " c.FCheckDate,e.FName FCurrencyName,c.FCheckDate FDate, ";
  AppendNames(sql);
  sql += " from t_rp_NewCheckInfo c";
  sql += "   join t_rp_ARPBill b on c.FZXID=b.FBillID";
  AppendJoins(sql);
  sql += " where c.FARToAR=1 ";
  // Zero and negative ids both count as no voucher; a null id fails the comparison and drops the
  // record.
  sql += " and c.FVoucherID<=0 ";
  sql += std::string(" and c.FRP=") + (arp ? "1" : "0");
  // Tests the lowest bit alone: status 3 gives 3 & 1 = 1 and stays, status 2 gives 0 and is left
  // out.
  if (audited_only) sql += " and (b.FStatus & 1)=1 ";
  // The parentheses keep an "or" inside the filter from widening the conditions before it. A blank
  // filter is skipped, since empty parentheses would not parse.
  if (!foundation::TrimBlanks(sFilter).empty()) sql += " and (" + sFilter + " ) ";
  return sql;
}

// Here b is the receipt in t_rp_NewReceiveBill, and the ledger row supplies FBillID.
std::string YsZxForVoucherSql(bool arp, bool audited_only) {
  std::string sql = " select c.Fid,c.FItemClassID,c.FCustomer,c.FDepartment,";
  sql += " c.FEmployee,c.FCurrencyID,c.FExchangeRate,";
  sql += " c.FCheckAmount,c.FCheckAmountFor,";
  sql += " b.FItemClassID FItemClassID2,";
  sql += " b.FCustomer FTransferCustomer,";
  sql += " b.FDepartment FTransferDepartment,";
  sql += " b.FEmployee FTransferEmployee, ";
  sql += " c.FZXID,c.FCheckDate,";
  sql += " d.FBillID,d.FNumber, ";
  sql += " e.FName FCurrencyName, ";
  AppendNames(sql);
  sql += " from t_rp_NewCheckInfo c";
  sql += "   join t_rp_NewReceiveBill b on c.FZXID=b.FBillID";
  AppendJoins(sql);
  sql += " where c.FPreToPre=1 ";
  sql += " and c.FVoucherID<=0 ";
  sql += std::string(" and c.FRP=") + (arp ? "1" : "0");
  if (audited_only) sql += " and (b.FStatus & 1)=1 ";
  return sql;
}

foundation::RecordsetPtr GetZXForVoucher(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                         const std::string& sFilter) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    const bool audited_only = AuditedOnly(data_source, arp);
    const std::string sql = ZXForVoucherSql(arp, audited_only, sFilter);
    // Checks the finished text, caller's filter included, before RunTimed sends it.
    services::RequireStatements(sql, 1, kSourceZX);
    return RunTimed(data_source, kSourceZX, sql);
  });
}

foundation::RecordsetPtr GetYsZxForVoucher(frame::RequestFrame& frame, std::string_view sdsn, bool arp) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    const bool audited_only = AuditedOnly(data_source, arp);
    // The text is built from constants and two flags, with no caller text in it.
    return RunTimed(data_source, kSourceYsZx, YsZxForVoucherSql(arp, audited_only));
  });
}

}  // namespace davuz::queries
