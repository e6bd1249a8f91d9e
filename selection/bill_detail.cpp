// The statement of the entry detail for each kind of document (opening balance, other bill,
// sales and purchase invoice, receipt or payment) and the call that runs it.
#include "selection/bill_detail.h"

#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"

namespace davuz::selection {
namespace {

// Builds one SELECT over the entry table of a single document and runs it inside the query frame.
// BuildBillDetailSql picks the builder for the document kind, and that builder joins entry, header
// and ledger contact row under the aliases a, b and c. The result is then wrapped as a derived
// table that drops entries with nothing left in document currency. The builders give shared
// columns the same names, so a caller can read the kinds alike, though a few columns exist for
// some kinds only. Text conditions are appended only when the request carries a value.
constexpr const char* kSource = "davuzEvoro.CheckInfos.GetBillDetail";

// The free amount of an entry: remaining less committed to linked documents plus verified
// through links, as long as the remaining amount is at least as large in absolute value.
constexpr const char* kNettedAmount =
    " (case  when abs(a.FRemainAmount)>=abs(a.FAmount_commit-a.FLinkCheckAmount) then "
    "(a.FRemainAmount-a.FAmount_commit+a.FLinkCheckAmount) else a.FRemainAmount end)FRemainAmount,";
// Worked through: remaining 100, committed 30, verified through links 10 gives abs(100)>=abs(20),
// so 100-30+10=80 is free. With remaining 15 the test fails and 15 is returned unchanged, so
// netting cannot turn the sign. A null in either operand makes the comparison unknown, which also
// ends in the else branch. Amount, document-currency amount and quantity are each tested on their
// own, so one may be netted while another is not.
constexpr const char* kNettedAmountFor =
    " (case  when abs(a.FRemainAmountFor)>=abs(a.FAmountFor_commit-a.FLinkCheckAmountFor) then "
    "(a.FRemainAmountFor-a.FAmountFor_commit+a.FLinkCheckAmountFor) else a.FRemainAmountFor end)FRemainAmountFor,";
constexpr const char* kNettedQty =
    " (case  when abs(a.FRemainQty)>=abs(a.FQuantityReceive_commit-a.FLinkCheckQty) then "
    "(a.FRemainQty-a.FQuantityReceive_commit+a.FLinkCheckQty) else a.FRemainQty end)FRemainQty,";

// Shared by opening balances and invoices, whose entries carry all three remaining columns and
// their commitments under alias a. Both forms yield the same column names and end with a comma, so
// the caller must append at least one more column.
std::string RemainingWithQty(bool include_relative) {
  if (include_relative) return "a.FRemainAmount,a.FRemainAmountFor,a.FRemainQty,";
  return std::string(kNettedAmount) + kNettedAmountFor + kNettedQty;
}

//  select <entry columns> from t_rp_begDataEntry a join t_rp_begData b join t_rp_contact c
//    left join <item, unit> where <not 8 or 9> and a.FInterID=<id> [contract] [source order]
std::string OpeningBalance(const BillDetailRequest& r) {
  std::string sql =
      "select b.FAccountID,a.FDetailID,b.FDC,c.FCurrencyID,b.FAdjustExchangeRate FExchangeRate,c.FID,b.FType,1 "
      "FIsinit,a.FInterID FBillID,a.FEntryID,a.FContractNo,a.FEntryID_SRC FContractEntryID,";
  // The order number column is a constant here; an order filter therefore has to test the source
  // document's number instead of this column.
  sql += "'' FOrderNo,0 FOrderEntryID, a.FAmountFor,a.FAmount,";
  sql += RemainingWithQty(r.bIncludeRelative);
  sql += "  a.FAmountFor_Commit FLinkAmountFor,a.FAmount_Commit FLinkAmount,a.FTaxFor,";
  // Products and units are left joined, so an entry without a product still comes back. isnull
  // turns its name and model into '' and its scales into 0, while FUnitName stays null.
  sql +=
      " a.FProductID FItemID,isnull(p.FName,'')FItemName ,a.FBusinessDiscountRate/100 FBusinessDiscount,"
      "isnull(p.FModel,'')FModel,q.FName FUnitName,a.FUnitID,''FPropName,0 FAuxPropID,0 FPrice,a.FRealTaxPriceFor "
      "FTaxPrice,isnull(p.FQtyDecimal,0) FQtyScale,isnull(p.FPriceDecimal,0) FPriceScale,a.FQuantity,";
  sql += " a.FProductAmountFor FUnTaxAmount,0 as FTranType";
  sql += " from t_rp_begDataEntry a ";
  sql += " join t_rp_begData b on a.FInterID=b.FInterID ";
  // An inner join: an entry whose opening balance has no ledger row is left out, and one with
  // several ledger rows would come back once for each.
  sql += " join t_rp_contact c on a.FInterID=c.FBegID ";
  sql += " left join t_icitem p on a.FProductID=p.FItemID";
  sql += " left join t_MeasureUnit q on a.FUnitID=q.FMeasureUnitID ";
  sql += " where  c.FType not in(8,9) and a.FInterID=" + std::to_string(r.FBillID);
  if (!r.strContractNo.empty()) sql += " and a.FContractNo='" + foundation::LiteralBody(r.strContractNo) + "'";
  if (!r.strOrderNo.empty()) {
    // The order number of an opening entry is its source document's, when that is an order.
    sql += " and a.FBillNo_SRC='" + foundation::LiteralBody(r.strOrderNo) + "'";
    // Added only together with the order number, since FBillNo_SRC can also hold the number of a
    // source document of another class.
    sql += " And a.FClassid_SRC in (-71,-81)";
  }
  return sql;
}

std::string OtherBill(const BillDetailRequest& r) {
  std::string sql =
      "select b.FAccountID, a.FDetailID,b.FDC,c.FCurrencyID,b.FAdjustExchangeRate FExchangeRate,c.FID,c.FType,0 "
      "FIsinit,";
  sql += " a.FBillID,a.FEntryID,a.FContractNo,a.FContractEntryID,a.FOrderNo FOrderNo,";
  sql += " a.FOrderEntryID, a.FAmountFor,a.FAmount,";
  // Other bills have no quantity to net, so RemainingWithQty does not fit; FRemainQty follows as a
  // constant 0. The std::string wrappers are needed because two const char* cannot be joined with
  // +.
  sql += r.bIncludeRelative ? std::string("a.FRemainAmount,a.FRemainAmountFor,")
                            : std::string(kNettedAmount) + kNettedAmountFor;
  // Constants stand in for the item, unit, price and tax columns, so readers of the other kinds'
  // columns find them here too. No item or unit table is joined for that reason.
  sql +=
      " 0 FRemainQty,0 FTaxFor, 0 FItemID ,''FItemName ,0 FBusinessDiscount,''FModel,'' FUnitName,0 FUnitID,"
      "''FPropName,0 FAuxPropID,0 FPrice,";
  sql += " a.FAmountFor_Commit FLinkAmountFor,a.FAmount_Commit FLinkAmount,";
  sql += " 0 FTaxPrice,0 FQtyScale,0 FPriceScale,0 FQuantity";
  sql += " from t_rp_arpbillentry a";
  sql += " join t_rp_arpbill b on a.FBillID=b.FBillID";
  sql += " join t_rp_contact c on a.FBillID=c.FRPBillID";
  sql += " where  c.FType not in(8,9) and a.FBillID=" + std::to_string(r.FBillID);
  if (!r.strContractNo.empty()) sql += " and a.FContractNo='" + foundation::LiteralBody(r.strContractNo) + "'";
  if (!r.strOrderNo.empty()) sql += " and a.FOrderNo='" + foundation::LiteralBody(r.strOrderNo) + "'";
  return sql;
}

// Sales (FType 3) and purchase (FType 4) invoices: the tax class counts with tax and gives the
// amount without tax as FUnTaxAmount; the other classes the other way round.
std::string Invoice(const BillDetailRequest& r) {
  // The caller passes only kinds 3 and 4, so anything that is not sales is treated as a purchase
  // invoice.
  const bool sales = r.FType == 3;
  const std::string tax_class = sales ? "1000002" : "1000004";
  std::string sql =
      sales ? "select b.FCussentAcctID FAccountID, a.FDetailID,b.FDC,c.FCurrencyID,b.FAdjustExchangeRate "
              "FExchangeRate,c.FID,3 FType,0 FIsinit,a.FInterID FBillID,a.FEntryID,a.FContractBillNo "
              "FContractNo,a.FContractEntryID,a.FOrderBillNo FOrderNo,a.FOrderEntryID, "
            : "select b.FCussentAcctID FAccountID,a.FDetailID,b.FDC,c.FCurrencyID,b.FAdjustExchangeRate "
              "FExchangeRate,c.FID,4 FType,0 FIsinit,a.FInterID FBillID,a.FEntryID,a.FContractBillNo "
              "FContractNo,a.FContractEntryID,a.FOrderBillNo FOrderNo,a.FOrderEntryID,";
  // The names cross over: the entry's FStdAmount columns feed the result's FAmount, while the
  // entry's own FAmount columns feed FAmountFor. For an entry of 100 plus 13 tax, the tax class
  // gives FAmountFor 113 and FUnTaxAmount 100; another class gives 100 and 113.
  sql += "  (case b.FClassTypeID when " + tax_class + " then a.FStdAmountIncludeTax else a.FStdAmount end)FAmount,";
  sql += "  (case b.FClassTypeID when " + tax_class + " then a.FAmountIncludeTax else a.FAmount end)FAmountFor,";
  sql += "  (case b.FClassTypeID when " + tax_class + " then a.FAmount else a.FAmountIncludeTax end)FUnTaxAmount,";
  // Sales adds FTaxFor further down, in its item columns. Each branch must name it just once,
  // because the statement becomes a derived table and that needs distinct column names.
  if (!sales) sql += "a.FTaxAmount FTaxFor,";
  sql += " a.FAmountFor_Commit FLinkAmountFor,a.FAmount_Commit FLinkAmount,";
  sql += RemainingWithQty(r.bIncludeRelative);
  sql += sales ? " a.FTaxAmount FTaxFor,a.FItemID,isnull(p.FName,'')FItemName ,a.FDiscountRate/100.00 "
                 "FBusinessDiscount,isnull(p.FModel,'')FModel,q.FName FUnitName,a.FUnitID,o.FName "
                 "FPropName,a.FAuxPropID,0 FPrice,a.FAuxPriceDiscount FTaxPrice,isnull(p.FQtyDecimal,0) "
                 "FQtyScale,isnull(p.FPriceDecimal,0) FPriceScale,a.FAuxQty FQuantity,b.FTranType"
               : " a.FItemID,isnull(p.FName,'')FItemName ,a.FDiscountRate/100 FBusinessDiscount,isnull(p.FModel,'')"
                 "FModel,q.FName FUnitName,a.FUnitID,o.FName FPropName,a.FAuxPropID,0 FPrice,a.FAuxPriceDiscount "
                 "FTaxPrice,isnull(p.FQtyDecimal,0) FQtyScale,isnull(p.FPriceDecimal,0) FPriceScale,a.FAuxQty "
                 "FQuantity,b.FTranType";
  sql += sales ? " from icsaleEntry a " : " from icPurchaseEntry a ";
  sql += sales ? " join icsale b on a.FInterID=b.FInterID" : " join icPurchase b on a.FInterID=b.FInterID";
  sql += " join t_rp_contact c on a.FInterID=c.FInvoiceID ";
  sql += " left join t_icitem p on a.FItemID=p.FItemID";
  sql += " left join t_MeasureUnit q on a.FUnitID=q.FMeasureUnitID ";
  sql += " left join t_auxItem o on a.FAuxPropID=o.FItemID ";
  // Sales and purchase ids come from separate tables but share the ledger's FInvoiceID, so FRp
  // keeps an invoice from matching the ledger row of the other side with the same number. Both
  // texts must end in "a.FInterID=", as the id is appended next.
  sql += sales ? " where c.FType not in(8,9) and c.FRp=1 and a.FInterID=" : " where c.FType not in(8,9) and c.FRp=0 "
                                                                           "and a.FInterID=";
  sql += std::to_string(r.FBillID);
  if (!r.strContractNo.empty()) sql += " and a.FContractBillNo='" + foundation::LiteralBody(r.strContractNo) + "'";
  if (!r.strOrderNo.empty()) sql += " and a.FOrderBillNo='" + foundation::LiteralBody(r.strOrderNo) + "'";
  return sql;
}

// Receipts and payments: refund lines (header FPre -1) come out negated; the line's own
// FEntryID is its FDetailID, its FIndex its FEntryID.
std::string ReceiveBill(const BillDetailRequest& r) {
  std::string sql =
      "select a.FAccountID,a.FDC,a.FEntryID FDetailID,a.FBillID,b.FCurrencyID,b.FAdjustExchangeRate "
      "FExchangeRate,c.FType,c.FID,c.FIsinit,a.FIndex FEntryID,a.FContractNo,a.FContractEntryID,a.FOrderNo,"
      "a.FOrderEntryID,";
  // Settled amount and discount count together: 90 settled with 10 discount gives 100, or -100 on
  // a refund.
  sql +=
      " (case b.FPre when -1 then a.FSettleAmountFor*(-1)+a.FdiscountFor*(-1) else a.FSettleAmountFor+a.FdiscountFor "
      "end)FAmountFor ,";
  // The same sum as FAmount, since no tax is split off for these lines and FTaxFor is 0.
  sql +=
      " (case b.FPre when -1 then a.FSettleAmount*(-1)+a.Fdiscount*(-1) else a.FSettleAmount+a.Fdiscount "
      "end)FUnTaxAmount,";
  sql +=
      " (case b.FPre when -1 then a.FSettleAmountFor*(-1)+a.FdiscountFor*(-1) else a.FSettleAmountFor+a.FdiscountFor "
      "end)FUnTaxAmountFor ,";
  sql +=
      " (case b.FPre when -1 then a.FSettleAmount*(-1)+a.Fdiscount*(-1) else a.FSettleAmount+a.Fdiscount end)FAmount,";
  sql += " a.FQuantity,a.FRemainQty,0 FTaxFor,0 FBusinessDiscount,";
  sql += " a.FBackAmountFor_Relative FLinkAmountFor,a.FBackAmount_Relative FLinkAmount,";
  // Even the plain form has to turn the sign of refunds, so RemainingWithQty cannot be used here.
  if (r.bIncludeRelative) {
    sql += " (case b.FPre when -1 then a.FRemainAmount*(-1) else a.FRemainAmount end)FRemainAmount,";
    sql += " (case b.FPre when -1 then a.FRemainAmountFor*(-1) else a.FRemainAmountFor end)FRemainAmountFor, ";
  } else {
    // The size test reads the stored amount, and abs makes it independent of the sign; the sign is
    // turned before the linked amounts are applied. A receipt line with 100 remaining, 30 linked
    // and 10 verified through links gives 80. If the test fails, the signed remaining amount is
    // returned whole.
    sql +=
        " (case  when abs(a.FRemainAmount)>=abs(a.FBackAmount_Relative-a.FLinkCheckAmount) then ((case b.FPre when "
        "-1 then a.FRemainAmount*(-1) else a.FRemainAmount end)-a.FBackAmount_Relative+a.FLinkCheckAmount) else "
        "(case b.FPre when -1 then a.FRemainAmount*(-1) else a.FRemainAmount end) end)FRemainAmount,";
    sql +=
        " (case  when abs(a.FRemainAmountFor)>=abs(a.FBackAmountFor_Relative-a.FLinkCheckAmountFor) then ((case "
        "b.FPre when -1 then a.FRemainAmountFor*(-1) else a.FRemainAmountFor end)-a.FBackAmountFor_Relative+"
        "a.FLinkCheckAmountFor) else (case b.FPre when -1 then a.FRemainAmountFor*(-1) else a.FRemainAmountFor end) "
        "end)FRemainAmountFor,";
  }
  sql +=
      " a.FItemID,isnull(p.FName,'')FItemName ,isnull(p.FModel,'')FModel,q.FName FUnitName,a.FUnitID,o.FName "
      "FPropName,a.FAuxPropID,0 FPrice,a.FTaxPrice,isnull(p.FQtyDecimal,0) FQtyScale,isnull(p.FPriceDecimal,0) "
      "FPriceScale";
  sql += " from t_rp_arbillofsh a ";
  sql += " join t_rp_newreceivebill b on a.FBillID=b.FBillID";
  sql += " join t_rp_contact c on a.FbillID=c.FBillID ";
  sql += " left join t_icitem p on a.FItemID=p.FItemID";
  sql += " left join t_MeasureUnit q on a.FUnitID=q.FMeasureUnitID ";
  sql += " left join t_auxItem o on a.FAuxPropID=o.FItemID ";
  sql += " Where c.FType not in(8,9) and a.FBillID = " + std::to_string(r.FBillID);
  if (!r.strContractNo.empty()) sql += " and a.FContractNo='" + foundation::LiteralBody(r.strContractNo) + "'";
  if (!r.strOrderNo.empty()) sql += " and a.FOrderNo='" + foundation::LiteralBody(r.strOrderNo) + "'";
  return sql;
}

}  // namespace

// FIsinit is tested first, so an opening balance is read from its own tables whatever FType says:
// FIsinit 1 with FType 5 still takes the opening branch.
std::string BuildBillDetailSql(const BillDetailRequest& request) {
  std::string inner;
  if (request.FIsinit == 1) {
    inner = OpeningBalance(request);
  } else if (request.FType == 1 || request.FType == 2) {
    inner = OtherBill(request);
  } else if (request.FType == 3 || request.FType == 4) {
    inner = Invoice(request);
  } else if (request.FType == 5 || request.FType == 6) {
    inner = ReceiveBill(request);
  } else {
    // Without a kind there is no entry table to read: say so instead of sending the database an
    // empty derived table.
    throw ComError(foundation::err::kInvalidCall, kSource,
                   "FType " + std::to_string(request.FType) +
                       " is not a document kind of the entry detail (1 to 6, or FIsinit 1 for an opening balance)");
  }
  // The filter sees the computed amount: 20 remaining with 20 committed nets to 0 and is dropped,
  // but stays listed with bIncludeRelative. A null amount is dropped as well. The outer c names
  // the derived table and does not clash with the ledger alias c inside it.
  return "Select * from (" + inner + " )c where c.FRemainAmountFor<>0";
}

foundation::RecordsetPtr GetBillDetail(frame::RequestFrame& frame, std::string_view sdsn,
                                       const BillDetailRequest& request) {
  // The statement is built inside the callback, so an unknown kind raises there, before anything
  // is executed.
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    const std::string sql = BuildBillDetailSql(request);
    return frame.DataSource()->Connection()->Execute(sql);
  });
}

}  // namespace davuz::selection
