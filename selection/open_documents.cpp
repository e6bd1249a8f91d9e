// The statement of the open-document list, built fragment by fragment (select list, joins,
// conditions by kind and manner, rights, audit option, wrap and sort), and the call that runs it.
#include "selection/open_documents.h"

#include <cstdlib>
#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "frame/timing.h"
#include "ledger/codes.h"
#include "services/option_values.h"
#include "services/rights.h"
#include "services/statement_guard.h"
#include "services/system_profile.h"

namespace davuz::selection {
namespace {

// Serves both as the source of the errors raised here and as the label of the timing entry that
// GetList opens around the query.
constexpr const char* kSourceGetList = "davuzEvoro.NewBillCheck.getlist";

// The sign is folded away, so 5, -5, 6 and -6 pass and 1 and 2 do not.
bool IsReceiveKind(int16_t bill_type) { return std::abs(bill_type) == 5 || std::abs(bill_type) == 6; }

// Decides both the amount columns taken from h in AppendSelectList and the join that defines h in
// AppendJoins. The two have to use the same test, otherwise the statement would name an alias that
// was never joined.
bool ByAssociation(const OpenDocumentOptions& options) { return options.iCheckType == 0 && options.iCheckmanner == 2; }

/// One side of the list, receivable or payable: the document codes of its invoices, other bills
/// and receipts (each with its second code, ten more), the message keys of their kind names,
/// its invoice and order tables, and the few blanks in which the ledger writes the statements of
/// the two sides differently.
struct SideRow {
  int bill;                    ///< other receivable / other payable
  int invoice;                 ///< sales / purchase invoice
  int receipt;                 ///< receipt / payment, advance and refund
  const char* bill_key;        ///< the kind names, as message keys
  const char* invoice_key;
  const char* receipt_key;
  const char* advance_key;
  const char* invoice_table;   ///< invoice headers, also the contract's way to an invoice
  const char* order_table;     ///< the orders the invoices are made from
  bool receipts_by_manner;     ///< receipts narrowed by their verification state per manner
  const char* finc_date_as;    ///< the bills' due-date alias, with the blanks before it
  const char* receipt_finc_date_as;  ///< the same for receipts
  const char* empty_order_no;  ///< the other bills' empty order number, with its blanks
  const char* order_no_else;   ///< the invoices' order number after the subsystem test
  const char* advance_pre;     ///< advances (and refunds) of a verification type below 4
};

// The fields in order: codes; kind names; tables; receipts by manner; blanks of the text.
constexpr SideRow kReceivableSide{1, 3, 5,
                                  "其它应收单", "销售发票", "收款单", "预收单",
                                  "ICSale", "SEOrder", true,
                                  " FFincDate,", ")FFincDate,", " ''", "else ", " and b.FPre in(1,-1)"};
constexpr SideRow kPayableSide{2, 4, 6,
                               "其它应付单", "采购发票", "付款单", "预付单",
                               "ICPurchase", "POOrder", false,
                               "FFincDate,", " )FFincDate,", "'' ", "else  ", " and b.FPre  in (1,-1)"};

const SideRow& SideOf(bool receivable) { return receivable ? kReceivableSide : kPayableSide; }

/// The side of the bill kinds 1 and 2.
const SideRow& BillSide(const OpenDocumentOptions& options) { return SideOf(options.iBillType == 1); }
/// The side of the receipt kinds 5, -5 (receivable) and 6, -6 (payable).
const SideRow& ReceiptSide(const OpenDocumentOptions& options) { return SideOf(std::abs(options.iBillType) == 5); }

std::string Code(int code) { return std::to_string(code); }

//  select <fixed columns>, <columns of the kind>, [association amounts,] voucher
void AppendSelectList(std::string& sql, const OpenDocumentOptions& options, const OpenDocumentContext& context) {
  sql += " select b.FID,b.FCurrencyID,b.FExchangeRate,";
  sql +=
      " (case b.FIsinit when 1 then beg.FRemainAmount else b.FAmount end)FAmount,(case b.FIsinit when 1 then "
      "beg.FRemainAmountFor else b.FAmountFor end)FAmountFor,b.FBillID,";
  sql += " b.FRemainAmount,b.FRemainAmountFor,";
  sql += " b.FDate,b.FNumber,c.FOperator,isnull(c.FScale,0) FScale,";
  sql += " b.FCustomer,b.FDepartment,b.FEmployee, b.FType,";
  sql += " b.FItemClassID,b.FRPBillID,b.FPre,b.FIsInit, b.FBegID,";
  sql += " c.FName FCurrencyName,";
  sql += " i2.FName FDepartmentName,";
  sql += " i3.FName FEmployeeName,b.FCheckType , b.FInvoiceID, ";
  sql += " b.FR5Import,b.FStatus, ";
  sql += " (case b.FType when 3 then isnull(b.FContractNo,isnull(y.FContractNo,''))";
  sql += "  when 13 then  isnull(b.FContractNo,isnull(y.FContractNo,''))";
  sql += "  when 4 then  isnull(b.FContractNo,isnull(y.FContractNo,''))";
  sql += "  when 14 then  isnull(b.FContractNo,isnull(y.FContractNo,''))";
  sql += "  else isnull(b.fcontractno,'') end) FContractNo, ";
  sql += " isnull(i.FName,'') FCustomerName, ";
  sql += " b.FExplanation FNote,";

  switch (options.iBillType) {
    case 1:
    case 2: {
      const SideRow& side = BillSide(options);
      const std::string invoice = Code(side.invoice);
      const std::string invoice_second = Code(side.invoice + 10);
      const std::string bill = Code(side.bill);
      const std::string bill_second = Code(side.bill + 10);
      //  (case b.FType when <invoice> then s.C when <invoice+10> then s.C
      //     when <bill> then r.C when <bill+10> then r.C end)
      auto by_kind = [&](const char* column, const char* bill_second_column) {
        return "(case b.FType when " + invoice + " then s." + column + " when " + invoice_second + " then s." + column +
               "  when " + bill + " then r." + column + " when " + bill_second + " then r." + bill_second_column +
               " end)";
      };
      const std::string invoice_name = services::Label(side.invoice_key, context.language_id);
      const std::string bill_name = services::Label(side.bill_key, context.language_id);
      sql += " " + by_kind("FOrderNumber", "FOrderNumber") + "FOrderNumber,";
      sql += " (case b.FIsInit when 1 then beg.FFincDate else " + by_kind("FFincDate", "FFIncDate") + " end)" +
             side.finc_date_as;
      sql += " (case b.FType when " + invoice + " then '" + invoice_name + "' when " + invoice_second + "  then '" +
             invoice_name + "' " + " when " + bill + " then '" + bill_name + "' when " + bill_second + " then '" +
             bill_name + "'end)FBillTypeName,";
      sql += " " + by_kind("FPreparerName", "FPreparerName") + "FPreparerName,";
      sql += " " + by_kind("FCheckName", "FCheckName") + "FCheckName, ";
      break;
    }
    case 5:
    case -5:
    case 6:
    case -6: {
      const SideRow& side = ReceiptSide(options);
      sql += " r.FOrderNumber FOrderNumber,(case b.FIsInit when 1 then beg.FFincDate else r.FFincDate end";
      sql += side.receipt_finc_date_as;
      const std::string& language = context.language_id;
      sql += " (case b.FPre when 0  then '" + services::Label(side.receipt_key, language) + "' when 1 then '" +
             services::Label(side.advance_key, language) + "' when -1 then '" + services::Label("退款单", language) +
             "' end) FBillTypeName,";
      sql += " r.FReceiveAmount,r.FReceiveAmountFor, ";
      sql += " r.FDiscountAmount,r.FDiscountAmountFor,";
      sql += " r.FReceiveName FReceiveTypeName,";
      sql += " r.FOrgNumber,r.FARNumber,";
      sql += " r.FSettleName FSettleName,";
      sql += " r.FSettleNo FSettleNo,";
      sql += " r.FRPBank  FBankName, r.FBankAcct FBankAccount,";
      sql += " r.FPreparerName FPreparerName,r.FCheckName FCheckName,";
      sql += " r.FSettleAmount,r.FSettleAmountFor,r.fSettleDiscount,r.fsettlediscountfor,";
      break;
    }
    default:
      break;
  }

  if (ByAssociation(options)) {
    if (options.bTop) {
      // The receipt bill of the association row gets a name of its own: the wrap below makes
      // the statement a derived table, whose columns must be distinct from b.FBillID.
      sql += std::string(" h.FBillID ") + kAssociationBillIdColumn + ",";
      sql +=
          " isnull(h.FSettleAmountFor,0)+isnull(h.FDiscountFor,0) FBenCHXFor,isnull(h.FSettleAmount,0)+"
          "isnull(h.FDiscount,0) FBenCHX,";
    } else {
      sql += " h.FBenCHXFor,h.FBenCHX, ";
    }
  }
  sql += " v.FName FVoucherName,v.FNumber FVoucherNumber ";
}

//  from t_rp_contact b left join <opening balance, currency, names, voucher, contract>
//    [join <association rows>] [left join <document details> r [, s]]
void AppendJoins(std::string& sql, const OpenDocumentOptions& options) {
  sql += " from t_rp_contact b ";
  sql += " left join t_rpbegData beg on b.FBegID=beg.FID ";
  sql += " left join t_currency c on b.FCurrencyID=c.FCurrencyID ";
  sql += " left join t_item i on b.FCustomer=i.FItemID ";
  sql += " left join t_item i2 on b.FDepartment=i2.FItemID";
  sql += " left join t_item i3 on b.FEmployee=i3.FItemID";
  sql +=
      " Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_vouchergroup v2 "
      "on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID ";
  sql += std::string(" left join (select y1.FInterID,y2.FContractNo from ") + SideOf(options.bArp).invoice_table +
         " y1 left join t_rpContract y2 on y1.FContractID=y2.FContractID)y on b.FInvoiceID=y.FInterID";

  if (ByAssociation(options)) {
    if (options.bTop) {
      // Receipts not yet in any verification: the receipt's own bill id, reached through its
      // ledger row ht3, is what the inner query compares (both tables have an FBillID).
      sql +=
          " join (select ht1.fid,ht1.FBillID,ht1.FSettleAmountFor,ht1.FDiscountFor,ht1.FSettleAmount,FDiscount "
          "from t_rp_ARBillOfSH ht1 ";
      sql += " where ht1.FBillID  not in (select ht3.FBillID from t_RP_NewCheckInfo ht2 join t_rp_contact ht3 on ";
      sql += " ht2.FContactID=ht3.fid  where ht3.FBillID=ht1.FBillID)) h on b.fid=h.fid ";
    } else {
      sql +=
          " join (select FbillId,sum(isnull(FSettleAmountFor,0)+isnull(FDiscountFor,0)) "
          "FBenCHXFor,sum(isnull(FSettleAmount,0)+isnull(FDiscount,0)) FBenCHX from t_rp_ARBillOfSH group by "
          "Fbillid) h on b.fBillid=h.fbillid ";
    }
  }

  if (IsReceiveKind(options.iBillType)) {
    sql +=
        " left outer join (select x2.FBillID,x2.FOrderNo FOrderNumber,x2.FFincDate,x2.FPre,(case x2.FPre when -1 "
        "then x2.FPre*x2.FReceiveAmount else x2.FReceiveAmount end)FReceiveAmount,";
    sql +=
        " (case x2.FPre when -1 then x2.FPre*x2.FReceiveAmountFor else x2.FReceiveAmountFor "
        "end)FReceiveAmountFor,x2.FDiscountAmount,x2.FDiscountAmountFor,x2.FSettleNo,x2.FRPBank,";
    sql += " x2.FBankAcct,x2.FSettleAmount,x2.FSettleAmountFor,x2.fSettleDiscount,x2.fsettlediscountfor,";
    sql +=
        " x1.FName FSettleName,x3.FName FPreparerName,x4.FName FCheckName,(case x2.FPre when -1 then '' else "
        "x5.FName end)FReceiveName,";
    sql +=
        " (case x2.FPre when -1 then x2.FOrgNumber else '' end) FOrgNumber,(case x2.FPre when -1 then "
        "x2.FARNumber else '' end) FARNumber";
    sql += " from t_rp_newReceivebill x2 ";
    sql += " Left join t_settle x1 on x2.FSettle=x1.FItemID";
    sql += " Left join t_user x3 on x2.FPreparer=x3.FUserID";
    sql += " Left join t_user x4 on x2.FChecker=x4.FUserID";
    sql += " Left join t_rp_systemenum x5 on x2.FBillType=x5.FItemID)r";
    sql += " on b.FBillID=r.FBillID ";
  } else if (options.iBillType == 1 || options.iBillType == 2) {
    const SideRow& side = BillSide(options);
    sql += std::string(" left outer join (select x2.FBillID,x2.FFincDate,") + side.empty_order_no +
           "FOrderNumber,x1.FName FPreparerName,x3.FName FCheckName ";
    sql += " from t_rp_arpbill  x2 ";
    sql += " Left join t_user x1 on x2.FPreparer=x1.FUserID";
    sql += " Left join t_user x3 on x2.FChecker=x3.FUserID)r";
    sql += " on b.FRPBillID=r.FBillID ";
    sql += " left outer join (select x2.FInterID,x2.FFincDate,";
    sql += std::string("(case x2.FSubSystemID when 1 then '' ") + side.order_no_else + "x4.FBillNo end)FOrderNumber,";
    sql += " x1.FName FPreparerName,x3.FName FCheckName ";
    sql += std::string(" from ") + side.invoice_table + "  x2 ";
    sql += std::string(" left join (select FInterID,FBillNo from ") + side.order_table +
           ") x4 on x2.FRelationInterID=x4.FInterID";
    sql += " Left join t_user x1 on x2.FBillerID=x1.FUserID";
    sql += " Left join t_user x3 on x2.FCheckerID=x3.FUserID)s";
    sql += " on b.FInvoiceID=s.FInterID ";
  }
}

std::string ByDocumentStates(const char* and_text, const OpenDocumentOptions& options) {
  return selection::ByDocumentStates(and_text, options.bIncludeIcItem, options.bIncludeArBill);
}

//  where 1=1 <kind and advance flags> <verification state by manner>
void AppendKindConditions(std::string& sql, const OpenDocumentOptions& options) {
  const int16_t type = options.iCheckType;
  const int16_t manner = options.iCheckmanner;
  switch (options.iBillType) {
    case 5:
    case -5:
    case 6:
    case -6: {
      const SideRow& side = ReceiptSide(options);
      sql += " and b.FType in(" + Code(side.receipt) + "," + Code(side.receipt + 10) + ") ";
      if (options.iBillType > 0) {
        sql += type < 6 ? " and b.FPre in(0,-1) " : " and b.FPre=0";
      } else {
        sql += type < 4 ? side.advance_pre : " and b.FPre=1 ";
      }
      if (!side.receipts_by_manner) break;
      if (manner == 0) {
        sql += ByDocumentStates(" and  ", options);
      } else if (manner == 1) {
        sql += type == 2 ? " and  b.FCheckType in(0,2) " : " and  b.FCheckType in(0,1,2) ";
      } else if (manner == 2) {
        sql += " and b.FCheckType=3 ";
      }
      break;
    }
    case 1:
    case 2: {
      const SideRow& side = BillSide(options);
      const std::string invoices = Code(side.invoice) + "," + Code(side.invoice + 10);
      if (manner == 1) {
        sql += " and b.FType in(" + invoices + ") ";
      } else {
        sql += " and b.FType in(" + invoices + "," + Code(side.bill) + "," + Code(side.bill + 10) + ") ";
      }
      if (manner == 0) {
        sql += ByDocumentStates(" and ", options);
        if (!options.bIncludeArBill) sql += " and b.FID not in(select FID from t_rp_ARBillOfSH)  ";
      } else if (manner == 1) {
        sql += " and b.FCheckType in(0,2) ";
      } else if (manner == 2 && type != 0) {
        sql += " and FCheckType=-1 ";
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::string ByDocumentStates(std::string_view and_text, bool include_ic_item, bool include_ar_bill) {
  std::string text = std::string(and_text) + "b.FCheckType in(0,1";
  if (include_ic_item) text += ",2";
  if (include_ar_bill) text += ",3";
  return text + ") ";
}

OpenDocumentOptions ReadOpenDocumentOptions(const Variant& props) {
  const auto dictionary = props.As<Dictionary>();
  if (!dictionary) throw ComError(foundation::err::kInvalidCall, kSourceGetList, "props is not a Dictionary");
  OpenDocumentOptions options;
  options.bArp = dictionary->GetValue("bArp", Variant(true)).ToBool();
  options.iCheckType = dictionary->GetValue("iCheckType", Variant(int16_t{-1})).ToInteger();
  options.bIncludeArBill = dictionary->GetValue("bIncludeArBill", Variant(false)).ToBool();
  options.bIncludeIcItem = dictionary->GetValue("bIncludeIcItem", Variant(false)).ToBool();
  options.bTop = dictionary->GetValue("bTop", Variant(true)).ToBool();
  options.iBillType = dictionary->GetValue("iBillType", Variant(int16_t{-1})).ToInteger();
  options.iCheckmanner = dictionary->GetValue("iCheckmanner", Variant(int16_t{-1})).ToInteger();
  options.sFilter = dictionary->GetValue("sFilter", Variant("")).ToString();
  options.sOrderNo = dictionary->GetValue("sOrderNo", Variant("")).ToString();
  return options;
}

bool IsListedBillType(int16_t iBillType) { return iBillType == 1 || iBillType == 2 || IsReceiveKind(iBillType); }

void RequireListedBillType(int16_t iBillType) {
  if (!IsListedBillType(iBillType)) {
    throw ComError(
        foundation::err::kInvalidCall, kSourceGetList,
        "iBillType " + std::to_string(iBillType) + " is not a document kind of the list (1, 2, 5, -5, 6 or -6)");
  }
}

std::string BuildOpenDocumentSql(const OpenDocumentOptions& options, const OpenDocumentContext& context) {
  RequireListedBillType(options.iBillType);
  std::string sql;
  AppendSelectList(sql, options, context);
  AppendJoins(sql, options);
  sql += context.rights_joins;
  sql += " where 1=1 ";
  AppendKindConditions(sql, options);
  // Open while something remains; a zero-amount invoice until a verification refers to it.
  sql +=
      " and ((b.FRemainAmountFor<>0 and b.FAmountFor<>0) or (b.FAmountFor=0 and b.FType in(3,4,13,14) and "
      "(b.FID not in(select FContactID from t_RP_NewCheckInfo)))) ";
  if (context.audited_only) sql += " and  (b.FStatus & 1)=1 ";
  sql += " and  (b.FStatus & 16)=0 ";
  if (!foundation::TrimBlanks(options.sFilter).empty()) sql += " and " + options.sFilter;

  std::string wrapped = "Select * from (" + sql;
  if (!options.sOrderNo.empty()) {
    wrapped += ")x where x.FOrderNumber=" + foundation::SqlQuote(options.sOrderNo) +
               " order by FCustomerName,FDate,FNumber,FContractNo,FOrderNumber,FFincDate,FBillTypeName,";
  } else {
    wrapped += ")x order by FCustomerName,FDate,FNumber,FContractNo,FOrderNumber,FFincDate,FBillTypeName,";
  }
  if (options.iBillType == 1 || options.iBillType == 2) {
    wrapped += "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FDepartmentName,FEmployeeName,";
  } else {
    wrapped +=
        " FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FAmount,FAmountFor,"
        "FRemainAmount,FRemainAmountFor,FDepartmentName,FEmployeeName,";
    wrapped += " FReceiveTypeName,FSettleName,FSettleNo,FBankName,FBankAccount,";
  }
  wrapped += "FPreparerName,FCheckName,FVoucherNumber,FStatus";
  return wrapped;
}

foundation::RecordsetPtr GetList(frame::RequestFrame& frame, std::string_view sdsn, const Variant& props) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    const OpenDocumentOptions options = ReadOpenDocumentOptions(props);
    services::CheckRightByType(data_source, options.bArp, options.iCheckType, "NewBillCheck.GetList");
    RequireListedBillType(options.iBillType);

    OpenDocumentContext context;
    context.language_id = frame.LanguageID();
    // Partners, departments and employees the user may see, as joins on the ledger row b.
    context.rights_joins =
        services::GetItemRightFilter(data_source, ledger::ItemClassPartnersOfSubsystem, "b", false, 0, true) +
        services::GetItemRightFilter(data_source, ledger::ItemClassDepartment, "b", false, 0, true) +
        services::GetItemRightFilter(data_source, ledger::ItemClassEmployee, "b", false, 0, true);
    context.audited_only =
        services::GetSystemProfile(data_source, options.bArp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit", "ARP", "1") ==
        "1";
    const std::string sql = BuildOpenDocumentSql(options, context);
    services::RequireStatements(sql, 1, kSourceGetList);

    const int32_t log_handle = frame::LogMsgStart(kSourceGetList);
    foundation::RecordsetPtr rs = data_source.Connection()->Execute(sql);
    frame::LogMsgEnd(log_handle, 0);
    return rs;
  });
}

}  // namespace davuz::selection
