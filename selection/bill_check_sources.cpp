// The INSERT ... SELECT of each source of the bill check list, its select list of 58 columns,
// its joins and conditions, the shared filter and the contract and order number columns.
#include "selection/bill_check_sources.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "services/option_values.h"

namespace davuz::selection {
namespace {

// ---- shared pieces of the select lists -----------------------------------------------------------

// Invoice classes and opening-invoice classes of a side, as the statements list them.
const char* InvoiceClasses(bool receivable) { return receivable ? "1000000,1000002" : "1000003,1000004,1007140"; }
// OpeningBalances uses these classes when bTop is set and appends one more class of the same side.
// The result goes straight inside an "in(...)" list, so it must stay a comma-separated list of
// numbers without brackets.
const char* OpeningInvoiceClasses(bool receivable) { return receivable ? "1000501,1000500" : "1000503,1000502"; }

// INSERT ... SELECT pairs columns by position, so the aliases in the select lists have no effect
// on where a value lands. Every source must deliver exactly 58 expressions in this order. One too
// many or too few makes the database reject the statement, while two swapped ones of compatible
// type would silently fill the wrong columns.
constexpr const char* kInsertHead =
    " insert into #TmpBillCheckList(FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,"
    "FInterID,FPre,FIsinit,FR5Import,FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,"
    "FExchangeRate,FNoteContract,FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,"
    "FDepartmentName,FEmployeeName,FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,"
    "FOrgNumber,FARNumber,FBankName,FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,"
    "FRemainAmountFor,FCheckStatus,FRemainAmount1,FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,"
    "FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FSettleAmount,FSettleAmountFor,FSettleDiscount,"
    "FSettleDiscountFor)";

// The kind names of the list are fixed texts of the statements, whatever the caller's language.
constexpr const char* kNameA =
    " (case a.FType when 3 then '销售发票' when 13  then '销售发票' when 4 then '采购发票' when 14 then '采购发票'"  // statement text, not a message
    " when 1 then '其它应收单' when 11 then '其它应收单' when 2 then '其它应付单' when 12 then '其它应付单'"  // statement text, not a message
    " when 5 then '预收单' when 15 then '预收单' when 6 then '预付单' when 16 then '预付单' end)FBillTypeName,";  // statement text, not a message
// Reads the type from the ledger row b, whereas kNameA reads it from the opening header a. There
// is no else branch, so any other type gives a NULL name.
constexpr const char* kNameB = " (case b.FType when 1 then '其他应收单'when 2 then '其他应付单' end) FBillTypeName,";  // statement text, not a message
// FRP picks the side and FPre the kind within it: FRP 1 with FPre 1 is an advance receipt, FRP 0
// with FPre -1 a refund. A pair outside these values yields NULL.
constexpr const char* kNameE =
    " (case a.FRP when 1 then (case a.FPre when 1 then '预收单'when 0 then '收款单'when -1 then '退款单' end)"  // statement text, not a message
    "  when 0 then (case a.FPre when 1 then '预付单'when 0 then '付款单'when -1 then '退款单' end) end)FBillTypeName,";  // statement text, not a message
// The number is cast because "+" between text and a number would make SQL Server try to convert
// the text. The voucher is left-joined, so a document without one gets NULL here and still stays
// in the list.
constexpr const char* kVoucher = "v.FName+'-'+cast(v.FNumber as Varchar),";
// The class of the receipt decides which of two columns holds the bank, and kBankAccount splits
// the classes the same way. A class added to one list belongs in the other too, or name and
// account would come from different sides. Classes in neither list give NULL.
constexpr const char* kBankName =
    " (case when a.FClassTypeID  in (1000005 ,1000014 ,1000017) then a.FRPbank when a.fclasstypeid in (1000016 "
    ",1000018, 1000015) then a.FRPBank_Pay end ) FBankName,";
// The second branch names its column without an alias. No other table joined into the statement,
// including those of access.from, may bring a column of that name, or the database rejects it as
// ambiguous.
constexpr const char* kBankAccount =
    " (case when a.FClassTypeID  in (1000005 ,1000014 ,1000017) then a.FBankAcct  when a.fclasstypeid in (1000016 "
    ",1000018, 1000015) then FBankAcct_Pay end ) FBankAccount,";

// The entry's remaining amount less what is committed to linked documents plus what was verified
// through links, unless that would exceed the remaining amount in absolute value.
constexpr const char* kNettedRemain =
    " (case  when abs(c.FRemainAmount)>=abs(c.FAmount_commit-c.FLinkCheckAmount) then "
    "(c.FRemainAmount-c.FAmount_commit+c.FLinkCheckAmount) else c.FRemainAmount end)FRemainAmount,"
    " (case  when abs(c.FRemainAmountFor)>=abs(c.FAmountFor_commit-c.FLinkCheckAmountFor) then "
    "(c.FRemainAmountFor-c.FAmountFor_commit+c.FLinkCheckAmountFor) else c.FRemainAmountFor end)FRemainAmountFor,";

// x for receipts and payments, minus x for refunds, under `alias`.
std::string Signed(const std::string& x, const std::string& alias) {
  // x is pasted in unbracketed before "*(-1)", so it must be a single column. With "c.A+c.B" just
  // the second term would be negated, which is why Receipts writes its sums out term by term. The
  // alias a must be the receipt header, because FPre is read from it.
  return " (case a.FPre when -1 then " + x + "*(-1) else " + x + " end)" + alias + ",";
}

// The two lines of an association row's amount: the receipt line's settled plus discount,
// negated for a refund receipt.
constexpr const char* kBenchxSigned =
    " (case c.FPre when -1 then b.FSettleAmountFor*(-1)+b.FDiscountFor*(-1) else b.FSettleAmountFor+b.FDiscountFor "
    "end)FBenCHXFor,"
    " (case c.FPre when -1 then b.FSettleAmount*(-1)+b.FDiscount*(-1) else b.FSettleAmount+b.FDiscount end)FBenCHX";
// Inside the association subquery c is the receipt header and b the receipt line. Outside it, c is
// the name of the whole subquery, so the same letter means two things in one statement.
constexpr const char* kAssociationReceipt = " join t_rp_newReceiveBill  c on b.FBillID=c.FBillID";
// Two conditions keep a receipt out: a check status of 1, or an entry in t_rp_newcheckinfo with
// FCheckManer 3 and type 5 or 6. The text opens the WHERE of the subquery, so whatever follows it
// has to start with "and".
constexpr const char* kAssociationOpen =
    " where c.FCheckStatus<>1 and b.FBillID not in(select FBillID from t_rp_newcheckinfo where FCheckManer=3 and "
    "FType in(5,6))";

constexpr const char* kCurrencyJoin = " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID";
// This fragment is left open on purpose: it starts a subquery that one of the two tails below
// closes and names v. kVoucher depends on that alias.
constexpr const char* kVoucherJoinHead = " Left join (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1";
// Tail for sources whose voucher is recorded on the ledger row b, used by other bills and by both
// receipt sources.
constexpr const char* kVoucherOfLedgerRow =
    " inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID";
// Tail for invoices, which carry the voucher's id in their own header a.
constexpr const char* kVoucherOfInvoice =
    " inner join t_vouchergroup v2 on v1.FGroupid=v2.fgroupid)v on a.FVchInterID=v.FVoucherID";
// Names of partner, department, employee, preparer and checker of bills and receipts.
constexpr const char* kBillNameJoins =
    " left join t_item i on a.FCustomer=i.FItemID"
    " left join t_item ii on a.FDepartment=ii.FItemID"
    " left join t_item iii on a.FEmployee=iii.FItemID"
    " left join t_user s on a.FPreParer=s.FUserID"
    " left join t_user t on a.FChecker=t.FUserID";

// Association amounts are read just for check types below 2. GetContractOrderFields draws the same
// line with its test for a type above 1.
bool BelowTwo(int16_t check_type) { return check_type < 2; }

// The columns 1 to 58 of one source, each expression followed by its comma (named expressions
// carry their own), the last without.
struct Columns {
  // The text grows from left to right, so the order of the calls is the order of the columns.
  std::string text = " select ";
  Columns& Add(const std::string& expression) {
    text += expression + ",";
    return *this;
  }
  // Nothing is appended here, so the fragment must bring its own trailing comma. One fragment may
  // hold several columns: the remaining-amount rules deliver three at once.
  Columns& Raw(const std::string& fragment) {
    text += fragment;
    return *this;
  }
  // Returns the finished list without storing the last expression. It goes without a comma because
  // FROM follows directly.
  std::string Last(const std::string& expression) { return text + expression; }
};

// Columns 1 to 8: ledger row, class, currency, partner, department, employee, item class, header.
void AddHeadColumns(Columns& columns, const char* customer, const char* department, const char* employee,
                    const char* inter_id) {
  // Class, currency and item class are read from a in every source, so each header table needs
  // these columns under the same names. The ledger row's id comes first and ties the list row to
  // t_rp_contact.
  columns.Add("b.FID").Add("a.FClassTypeID").Add("a.FCurrencyID").Add(customer).Add(department).Add(employee);
  columns.Add("a.FItemClassID").Add(inter_id);
}

// Columns 19 to 21 and 24 to 25, 27 to 31 are the same for every source.
void AddDateColumns(Columns& columns) { columns.Add("a.FDate").Add("a.FFIncDate").Add("a.FAdjustExchangeRate"); }
// Depends on kCurrencyJoin, a left join: a document with an unknown currency keeps its row and
// shows NULL for name and scale.
void AddCurrencyColumns(Columns& columns) { columns.Add("cur.FName").Add("cur.FScale"); }
// The aliases i, ii, iii and s have to be joined by each source as partner, department, employee
// and preparer. The shared filter relies on the first three as well.
void AddNameColumns(Columns& columns) {
  columns.Add("i.FNumber").Add("i.FName").Add("ii.FName").Add("iii.FName").Add("s.FName");
}

// Columns 43 to 45 of remaining rule B: the association row's amount, or the entry's remaining
// amount (plain or netted).
std::string RemainRuleB(bool association, bool include_relative) {
  // FReceiveBillID and FBenCHX exist only in the subquery built by AssociationEntries. The flag
  // passed here must therefore be the one that chooses the join, or the statement names unknown
  // columns.
  if (association) return " c.FReceiveBillID,c.FBenCHX FRemainAmount,c.FBenCHXFor FRemainAmountFor,";
  // Traced through the netted form: remaining 100, committed 80 and verified through links 30
  // leave 50 still bound; 100 is at least 50, so the row shows 100-80+30 = 50. With 20 remaining,
  // the bound 50 is larger and the row keeps 20.
  return std::string(" 0 FReceiveBillID,") + (include_relative ? "c.FRemainAmount,c.FRemainAmountFor," : kNettedRemain);
}

// Columns 43 to 45 of remaining rule A (opening balances): receipts and payments among the
// opening balances carry the association amount negated.
std::string RemainRuleA(bool association, bool include_relative) {
  if (association) {
    // kBenchxSigned has already negated refunds, so this is a second change of sign. For an entry
    // of type 5, a receipt line settling 90 with discount 10 gives -100, and the same line on a
    // refund receipt gives +100.
    return " c.FReceiveBillID,(case when a.FType>=5 and a.FType<=6 then c.FBenCHX*(-1) else c.FBenCHX "
           "end)FRemainAmount,"
           " (case when a.FType>=5 and a.FType<=6 then c.FBenCHXFor*(-1) else c.FBenCHXFor end) FRemainAmountFor, ";
  }
  return RemainRuleB(false, include_relative);
}

// Columns 43 to 45 of remaining rule E (receipts and payments), refunds negated.
std::string RemainRuleE(bool association, bool include_relative) {
  // The rows of this rule are receipt lines themselves, not entries paired with a receipt, so the
  // column for the paired receipt stays 0 even in the association case.
  std::string text = " 0 FReceiveBillID,";
  if (association) {
    // Each term gets its own isnull because NULL plus a number is NULL, so one empty discount
    // would wipe out the settled amount. Settled 90 and discount 10 give 100, or -100 on a refund.
    text +=
        " (case a.FPre when -1 then isnull(c.FSettleAmount,0)*(-1)+isnull(c.FDiscount,0)*(-1) else "
        "isnull(c.FSettleAmount,0)+isnull(c.FDiscount,0) end)FRemainAmount,"
        " (case a.FPre when -1 then isnull(c.FSettleAmountFor,0)*(-1)+isnull(c.FDiscountFor,0)*(-1) else "
        "isnull(c.FSettleAmountFor,0)+isnull(c.FDiscountFor,0) end)FRemainAmountFor,";
  } else if (include_relative) {
    // With bIncludeRelative the stored remaining amount is taken as it is, including what is tied
    // to linked documents; just the sign of refunds is adjusted.
    text +=
        "(case a.FPre when -1 then c.FRemainAmount*(-1) else c.FRemainAmount end)FRemainAmount,"
        "(case a.FPre when -1 then c.FRemainAmountFor*(-1) else  c.FRemainAmountFor end)FRemainAmountFor, ";
  } else {
    // The same netting as kNettedRemain, but against the FBackAmount_relative columns. The sign is
    // applied after the comparison, so refunds are netted on their stored values: remaining 100,
    // relative 60, linked 20 gives 60, and -60 for a refund.
    text +=
        " (case  when abs(c.FRemainAmount)>=abs(c.FBackAmount_relative-c.FLinkCheckAmount) then "
        "(c.FRemainAmount-c.FBackAmount_relative+c.FLinkCheckAmount) else c.FRemainAmount end) *(case a.FPre when -1 "
        "then -1 else 1 end)FRemainAmount,"
        " (case  when abs(c.FRemainAmountFor)>=abs(c.FBackAmountFor_relative-c.FLinkCheckAmountFor) then "
        "(c.FRemainAmountFor-c.FBackAmountFor_relative+c.FLinkCheckAmountFor) else c.FRemainAmountFor end)*(case "
        "a.FPre when -1 then -1 else 1 end)FRemainAmountFor,";
  }
  return text;
}

// The association rows of one kind of entry: the entries joined with the receipt lines that
// refer to them, each with the amount the line carries.
//   inner join( select a.*,b.FBillID FReceiveBillID,<amount> from <entries> a
//     join t_rp_arbillofsh b on <entry>=<line's source entry> join t_rp_newReceiveBill c ...
//     where <receipt open, not yet verified by association> and <line's source class>)c on ...
std::string AssociationEntries(const char* entries, const char* entry_link, const std::string& classes,
                               const char* on) {
  // The pieces must be joined in this order. `classes` ends with ")c", which closes the subquery
  // and names it, and `on` then links it to the header. An entry referred to by two receipt lines
  // appears twice, once with the amount of each line.
  return std::string(" inner join( select a.*,b.FBillID FReceiveBillID,") + kBenchxSigned + entries + entry_link +
         kAssociationReceipt + kAssociationOpen + classes + on;
}

// ---- the sources ---------------------------------------------------------------------------------

// A: opening balances.
std::string OpeningBalances(const BillCheckOptions& o, const BillCheckFilter& filter, const BillCheckAccess& access) {
  // Unlike other bills and invoices, this source does not look at bTop here: opening balances of
  // either side can be read by association. bTop merely changes the source classes further down.
  const bool association = BelowTwo(o.iCheckType) && o.iCheckManner == 3;
  Columns columns;
  AddHeadColumns(columns, "a.FComID", "a.FDepID", "a.FEmpID", "a.FInterID");
  // Columns 9 to 16. The zeros hold the places of values that opening balances do not supply;
  // these rows leave the invoice, bill and receipt ids at 0 and are identified by FInterID and the
  // FIsInit flag.
  columns.Add("0").Add("b.FIsInit").Add("0").Add("b.FStatus").Add("b.FCheckType").Add("0").Add("0").Add("0");
  columns.Add("a.FType").Add("a.FBillNo");
  AddDateColumns(columns);
  columns.Add("a.fcontractno").Add("a.FExplanation");
  AddCurrencyColumns(columns);
  columns.Raw(kNameA);
  AddNameColumns(columns);
  // Nine blanks for columns 32 to 40, from the checker's name to the bank account. Both ends
  // count, so a change of the list's layout has to move them.
  for (int blank = 32; blank <= 40; ++blank) columns.Add("''");
  columns.Raw(GetContractOrderFields(o.contract_control, o.by_order_no, o.iCheckType, o.iCheckManner, true, false));
  columns.Raw(RemainRuleA(association, o.bIncludeRelative));
  columns.Add("a.FCheckStatus").Add("c.FRemainAmount").Add("c.FRemainAmountFor").Add("c.FAmount").Add("c.FAmountFor");
  // Columns 51 to 57; the business discount must land on 53 and 54. The closing zero passed to
  // Last is column 58.
  columns.Add("0").Add("0").Add("c.FBusinessDiscount").Add("c.FBusinessDiscountFor").Add("0").Add("0").Add("0");
  std::string sql = kInsertHead + columns.Last("0");

  sql += " from t_rp_begData a";
  if (association) {
    // The side named by bArp and the half of the screen given by bTop together select which source
    // classes the receipt lines may point to.
    const std::string classes =
        o.bTop ? std::string(OpeningInvoiceClasses(o.bArp)) + "," + (o.bArp ? "1000520" : "1000521")
               : std::string(o.bArp ? "1000510" : "1000511");
    sql += AssociationEntries(" from  t_rp_begDataEntry a",
                              " join t_rp_arbillofsh  b on a.FInterID=b.FID_SRC and a.FDetailID=b.FEntryID_SRC",
                              " and b.FClassID_SRC in(" + classes + "))c", " on a.FInterID=c.FInterID");
  } else {
    sql += " inner join t_rp_begDataEntry c on a.FInterID=c.FInterID ";
  }
  // An inner join, so a document without a ledger row does not appear. Rows multiply: three
  // entries and one ledger row give three list rows, each with the same b.FID.
  sql += " join t_rp_contact b on a.FInterID=b.FBegID";
  sql += kCurrencyJoin;
  sql += " left join t_item i on a.FComID=i.FItemID";
  sql += " left join t_item ii on a.FDepID=ii.FItemID";
  sql += " left join t_item iii on a.FEmPID=iii.FItemID";
  sql += " left join t_user s on a.FBillerID=s.FUserID";
  // The joins for access rights come after the others, so they can refer to the aliases already
  // defined. The matching condition is added by GetBillCheckFilter.
  if (access.need_access) sql += access.from;
  // This switch opens the WHERE, and the shared filter begins with "and", so iBillType has to be
  // one of 1, 2, 5, -5, 6 or -6. The sign makes no difference for opening balances; it matters in
  // Receipts.
  switch (o.iBillType) {
    case 1:
      sql += " where a.FType in(1,11,3,13) ";
      break;
    case 2:
      sql += " where a.FType in(2,12,4,14) ";
      break;
    case 5:
    case -5:
      sql += " where a.FType in(5,15) ";
      break;
    case 6:
    case -6:
      sql += " where a.FType in(6,16) ";
      break;
    default:
      break;
  }
  // In manner 2 the upper list keeps just opening entries that name a product.
  if (o.iCheckManner == 2 && o.bTop) sql += " and c.FProductID>0";
  return sql + GetBillCheckFilter(filter, true, false, access);
}

// B: other receivables and payables.
std::string OtherBills(const BillCheckOptions& o, const BillCheckFilter& filter, const BillCheckAccess& access) {
  // Association needs bTop here, while Receipts needs the opposite. In manner 3 the documents
  // therefore show association amounts in the upper list and the receipts in the lower one.
  const bool association = BelowTwo(o.iCheckType) && o.bTop && o.iCheckManner == 3;
  Columns columns;
  AddHeadColumns(columns, "a.FCustomer", "a.FDepartment", "a.FEmployee", "a.FBillID");
  // The bill's own id goes to column 15, FRPBillID, the same key that joins the ledger below.
  // Columns 14 and 16 stay 0.
  columns.Add("0").Add("0").Add("b.FR5Import").Add("b.FStatus").Add("b.FCheckType").Add("0").Add("a.FBillID");
  columns.Add("0").Add("b.FType").Add("a.FNumber");
  AddDateColumns(columns);
  columns.Add("a.fcontractno").Add("a.FExplanation");
  AddCurrencyColumns(columns);
  columns.Raw(kNameB);
  AddNameColumns(columns);
  columns.Add("t.FName").Raw(kVoucher);
  for (int blank = 34; blank <= 40; ++blank) columns.Add("''");
  columns.Raw(GetContractOrderFields(o.contract_control, o.by_order_no, o.iCheckType, o.iCheckManner, true, false));
  columns.Raw(RemainRuleB(association, o.bIncludeRelative));
  columns.Add("a.FCheckStatus").Add("c.FRemainAmount").Add("c.FRemainAmountFor").Add("c.FAmount").Add("c.FAmountFor");
  // Seven zeros for columns 51 to 57, with Last adding the eighth: these bills supply no receipt,
  // discount or settlement amounts.
  for (int zero = 51; zero <= 57; ++zero) columns.Add("0");
  std::string sql = kInsertHead + columns.Last("0");

  sql += " from t_rp_arpbill a";
  if (association) {
    sql += AssociationEntries(" from  t_rp_arpbillEntry a",
                              " join t_rp_arbillofsh  b on a.FBillID=b.FID_SRC and a.FDetailID=b.FEntryID_SRC",
                              std::string(" and b.FClassID_SRC =") + (o.bArp ? "1000021" : "1000022") + ")c",
                              " on a.FBillID=c.FBillID");
  } else {
    sql += " inner join t_rp_arpbillEntry c  on a.FBillID=c.FBillID ";
  }
  sql += " join t_rp_contact b on a.FBillID=b.FRPBillID";
  sql += kCurrencyJoin;
  sql += kBillNameJoins;
  if (access.need_access) sql += access.from;
  sql += kVoucherJoinHead;
  sql += kVoucherOfLedgerRow;
  // BillCheckSourceStatements calls this for bill types 1 and 2 alone, so the else branch stands
  // for type 2.
  sql += o.iBillType == 1 ? " where a.FRP=1" : " where a.FRP=0";
  return sql + GetBillCheckFilter(filter, false, false, access);
}

// C and D: sales and purchase invoices.
std::string Invoices(const BillCheckOptions& o, const BillCheckFilter& filter, const BillCheckAccess& access) {
  // The tables and columns follow iBillType, while the source classes of the association follow
  // bArp. Both options have to describe the same side, or the lookup searches for classes of the
  // other one.
  const bool sales = o.iBillType == 1;
  const bool association = BelowTwo(o.iCheckType) && o.bTop && o.iCheckManner == 3;
  const std::string tax_class = sales ? "1000002" : "1000004";
  Columns columns;
  AddHeadColumns(columns, sales ? "a.FCustID" : "a.FSupplyID", "a.FDeptID", "a.FEmpID", "a.FInterID");
  columns.Add("0").Add("0").Add("b.FR5Import").Add("b.FStatus").Add("b.FCheckType").Add("a.FInterID").Add("0");
  // The type is a constant instead of b.FType; the WHERE below admits just ledger rows of that
  // same type, so the two must be changed together.
  columns.Add("0").Add(sales ? "3" : "4").Add("a.FbillNo");
  AddDateColumns(columns);
  columns.Add("a.fcompactno").Add("a.FNote");
  AddCurrencyColumns(columns);
  columns.Add(sales ? "'销售发票'" : "'采购发票'");  // statement text, not a message
  AddNameColumns(columns);
  columns.Add("t.FName").Raw(kVoucher);
  for (int blank = 34; blank <= 40; ++blank) columns.Add("''");
  // The last argument selects the invoice entries' column names, FContractBillNo and FOrderBillNo,
  // which differ from those of the other entries.
  columns.Raw(GetContractOrderFields(o.contract_control, o.by_order_no, o.iCheckType, o.iCheckManner, false, true));
  columns.Raw(RemainRuleB(association, o.bIncludeRelative));
  columns.Add("a.FCheckStatus").Add("c.FRemainAmount").Add("c.FRemainAmountFor");
  // Invoices of the tax class count with tax, the others without.
  columns.Raw("  (case a.FClassTypeID when " + tax_class + " then c.FStdAmountIncludeTax else c.FStdAmount end)FAmount,");
  columns.Raw("  (case a.FClassTypeID when " + tax_class + " then c.FAmountIncludeTax else c.FAmount end)FAmountFor,");
  for (int zero = 51; zero <= 57; ++zero) columns.Add("0");
  std::string sql = kInsertHead + columns.Last("0");

  sql += sales ? " from icsale a" : " from IcPurchase a";
  if (association) {
    sql += AssociationEntries(sales ? " from  icsaleEntry a" : " from  icPurchaseEntry a",
                              " join t_rp_arbillofsh  b on a.FInterID=b.FID_SRC and a.FDetailID=b.FEntryID_SRC",
                              std::string(" and b.FClassID_SRC in(") + InvoiceClasses(o.bArp) + "))c",
                              " on a.FInterID=c.FInterID");
  } else {
    sql += sales ? " inner join icsaleEntry c  on a.FInterID=c.FInterID " : " inner join icpurchaseEntry c  on "
                                                                             "a.FInterID=c.FInterID ";
  }
  sql += " join t_rp_contact b on a.FInterID=b.FInvoiceID";
  sql += kCurrencyJoin;
  sql += sales ? " left join t_item i on a.FCustID=i.FItemID" : " left join t_item i on a.FSupplyID=i.FItemID";
  sql += " left join t_item ii on a.FDeptID=ii.FItemID";
  sql += " left join t_item iii on a.FEmPID=iii.FItemID";
  sql += " left join t_user s on a.FBillerID=s.FUserID";
  sql += " left join t_user t on a.FCheckerID=t.FUserID";
  sql += kVoucherJoinHead;
  sql += kVoucherOfInvoice;
  if (access.need_access) sql += access.from;
  // Opens the WHERE for the shared filter. Ledger rows whose FInvoiceType is NULL drop out as
  // well, because the comparison is then unknown and not true.
  sql += sales ? " where b.FType=3 and b.FInvoiceType<>3 " : " where b.FType=4 and b.FInvoiceType<>4";
  return sql + GetBillCheckFilter(filter, false, true, access);
}

// Columns 1 to 40 of receipts and payments (E1 and E2), which differ only in the settlement name.
void AddReceiptHeadColumns(Columns& columns, const char* settle_name) {
  // Fills columns 1 to 40, so the caller continues with the contract and order numbers. The caller
  // must join x2 for the receipt type, v for the voucher and t for the checker, plus whatever
  // table settle_name refers to.
  AddHeadColumns(columns, "a.FCustomer", "a.FDepartment", "a.FEmployee", "a.FBillID");
  columns.Add("a.FPre").Add("0").Add("b.FR5Import").Add("b.FStatus").Add("b.FCheckType").Add("b.FInvoiceID");
  columns.Add("b.FRPBillID").Add("b.FBillID").Add("b.FType").Add("a.FNumber");
  AddDateColumns(columns);
  columns.Add("a.fcontractno").Add("a.FExplanation");
  AddCurrencyColumns(columns);
  columns.Raw(kNameE);
  AddNameColumns(columns);
  columns.Add("t.FName").Raw(kVoucher).Add("x2.FName").Add(settle_name).Add("a.FSettleNo").Add("a.FOrgNumber");
  columns.Add("a.FARNumber").Raw(kBankName).Raw(kBankAccount);
}

// E1: receipts that the entries of other receipts refer to, one row per referring entry.
std::string ReferredReceipts(const BillCheckOptions& o, const BillCheckFilter& filter, const BillCheckAccess& access) {
  Columns columns;
  // The settlement name is filled from x2, the same column as the receipt type, so this source
  // gets by without a join to t_settle.
  AddReceiptHeadColumns(columns, "x2.FName");
  columns.Raw(GetContractOrderFields(o.contract_control, o.by_order_no, o.iCheckType, o.iCheckManner, false, false));
  // Column 43 holds the referring receipt and 44 and 45 the amount of its line; the other amounts
  // come from the line that is referred to.
  columns.Add("c.FReceiveBillID").Add("c.FBenCHX").Add("c.FBenCHXFor");
  columns.Add("a.FCheckStatus").Add("c.FRemainAmount").Add("c.FRemainAmountFor");
  // The settled amount appears twice, first as the document amount in columns 49 and 50, then as
  // the settlement in 55 and 56.
  columns.Add("c.FSettleAmount").Add("c.FSettleAmountFor").Add("c.FReceiveAmount").Add("c.FReceiveAmountFor");
  columns.Add("c.FDiscount").Add("c.FDiscountFor").Add("c.FSettleAmount").Add("c.FSettleAmountFor").Add("0");
  std::string sql = kInsertHead + columns.Last("0");

  sql += " from t_rp_newReceiveBill a";
  sql +=
      " inner join(select a.*, b.FBillID FReceiveBillID,(case c.FPre when -1 then b.FSettleAmountFor+b.FDiscountFor "
      "else b.FSettleAmountFor+b.FDiscountFor end)FBenCHXFor,";
  sql += " (case c.FPre when -1 then b.FSettleAmount+b.FDiscount else b.FSettleAmount+b.FDiscount end)FBenCHX";
  sql += " from  t_rp_arbillofsh a";
  // The line table is joined to itself: a is the line referred to, b the line that names it as its
  // source by bill and entry. The receipt joined next as c is the header of the referring line.
  sql += " join t_rp_arbillofsh  b on a.FBillID=b.FID_SRC and a.FEntryID=b.FEntryID_SRC";
  sql += kAssociationReceipt;
  sql += " where b.FBillID not in(select FBillID from t_rp_newcheckinfo where FCheckManer=3)";
  sql += " and b.FClassID_SRC in(1000005,1000014,1000016,1000018))c on a.FBillID=c.FBillID";
  sql += " join t_rp_contact b on a.FBillID=b.FBillID";
  sql += kCurrencyJoin;
  sql += kBillNameJoins;
  sql += " Left join t_rp_systemenum x2 on a.FBillType=x2.FItemID";
  if (access.need_access) sql += access.from;
  sql += kVoucherJoinHead;
  sql += kVoucherOfLedgerRow;
  // An always-true condition, so that the shared filter, which starts with "and", has a WHERE to
  // attach to.
  sql += " where 1=1";
  return sql + GetBillCheckFilter(filter, false, false, access);
}

// E2: receipts and payments, one row per line.
std::string Receipts(const BillCheckOptions& o, const BillCheckFilter& filter, const BillCheckAccess& access) {
  // The lower list is the one that reads receipts by association. The flag drives both RemainRuleE
  // and the line conditions below, which have to agree.
  const bool association = BelowTwo(o.iCheckType) && !o.bTop && o.iCheckManner == 3;
  Columns columns;
  AddReceiptHeadColumns(columns, "x1.FName");
  columns.Raw(GetContractOrderFields(o.contract_control, o.by_order_no, o.iCheckType, o.iCheckManner, false, false));
  columns.Raw(RemainRuleE(association, o.bIncludeRelative));
  columns.Add("a.FCheckStatus");
  columns.Raw(Signed("c.FRemainAmount", "FRemainAmount1")).Raw(Signed("c.FRemainAmountFor", "FRemainAmountFor1"));
  // Signed cannot be used for these sums because it negates a single column, so both terms are
  // multiplied out here.
  columns.Raw(
      " (case a.FPre when -1 then c.FSettleAmount*(-1)+c.FDiscount*(-1) else c.FSettleAmount+c.FDiscount end) "
      "FAmount,(case a.FPre when -1 then c.FSettleAmountFor*(-1)+c.FDiscountFor*(-1) else "
      "c.FSettleAmountFor+c.FDiscountFor end) FAmountFor,");
  columns.Raw(Signed("c.FReceiveAmount", "FReceiveAmount")).Raw(Signed("c.FReceiveAmountFor", "FReceiveAmountFor"));
  columns.Raw(Signed("c.FDiscount", "FDiscountAmount")).Raw(Signed("c.FDiscountFor", "FDiscountAmountFor"));
  columns.Raw(Signed("c.FSettleAmount", "FSettleAmount")).Raw(Signed("c.FSettleAmountFor", "FSettleAmountFor"));
  columns.Add("0");
  std::string sql = kInsertHead + columns.Last("0");

  sql += " from t_rp_newReceiveBill a";
  // The lines are joined directly, without a subquery, because a receipt line already carries the
  // reference to its source document.
  sql += " inner join t_rp_arbillofsh c on a.FBillID=c.FBillID";
  sql += " join t_rp_contact b on a.FBillID=b.FBillID";
  sql += kCurrencyJoin;
  sql += kBillNameJoins;
  sql += " Left join t_settle x1 on a.FSettle=x1.FItemID";
  sql += " Left join t_rp_systemenum x2 on a.FBillType=x2.FItemID";
  sql += kVoucherJoinHead;
  sql += kVoucherOfLedgerRow;
  if (access.need_access) sql += access.from;
  sql += " where 1=1 ";
  if (association) {
    // Lines linked to a source document that association verification handles, of receipts
    // not yet verified by association.
    sql += " and a.FCheckStatus<>1 and c.FID_SRC>0 and c.FClassID_SRC not in(1000019,1000020,1000550,1000551,-71,-81)";
    sql +=
        " and a.FBillID not in(select FBillID from t_rp_newcheckinfo where FCheckManer=3 and FIsinit=0 and FType "
        "in(5,6))";
  } else if (!o.bIncludeRelative) {
    // Without linked amounts, a line stays if it has no source or if its source class is in the
    // list, the same list that association excludes above. A line with source 7 and class 1000002
    // is dropped, one with source 7 and class -71 is kept.
    sql += " and (c.FID_SRC=0 or c.FClassID_SRC in (1000019,1000020,1000550,1000551,-71,-81))";
  }
  // For these two check types the advance branches accept FPre 1 alone, whatever the list half or
  // manner, so refunds never appear beside the advances.
  const bool fixed_advance = o.iCheckType == 4 || o.iCheckType == 5;
  switch (o.iBillType) {
    case -5:
    case -6: {
      const char* rp = o.iBillType == -5 ? "1" : "0";
      if (!fixed_advance) {
        // Refunds accompany the advances except in the lower list of manner 3. For bill type -5
        // that gives FPre 1 or -1 with FRP 1 normally, and FPre 1 with FRP 1 in that one case.
        sql += o.bTop || o.iCheckManner != 3 ? std::string(" and a.FPre in(1,-1)  and a.FRP=") + rp
                                             : std::string(" and a.FPre =1  and a.FRP=") + rp + "  ";
      } else {
        sql += std::string(" and a.FRP=") + rp + " and a.FPre =1";
      }
      break;
    }
    case 5:
      // Check type 0 also admits refunds; the other types see plain receipts alone. Bill type 6
      // below does the same for payments.
      sql += o.iCheckType != 0 ? " and a.FRp=1 and a.FPre=0" : " and a.FRp=1 and a.FPre in(0,-1)";
      break;
    case 6:
      sql += o.iCheckType != 0 ? " and a.FRp=0 and a.FPre=0" : " and a.FRp=0 and a.FPre in(0,-1)";
      break;
    default:
      break;
  }
  return sql + GetBillCheckFilter(filter, false, false, access);
}

}  // namespace

// Collects the values that GetBillCheckFilter turns into conditions. The audited_only switch is
// not read from prop; it keeps its default until the caller sets it.
BillCheckFilter ReadBillCheckFilter(const Dictionary& prop, const std::string& source) {
  BillCheckFilter filter;
  filter.date_from = services::DateText(prop.Value("DateFrom"), "DateFrom", source);
  filter.date_to = services::DateText(prop.Value("DateTo"), "DateTo", source);
  // Without the item class the partners' condition would end in "=" and nothing: refuse it
  // by name rather than send the database a statement it rejects.
  if (!prop.Lookup("ItemClassID") || prop.Value("ItemClassID").IsBlank()) {
    throw ComError(foundation::err::kValueMissing, source,
                   "Missing value: ItemClassID (the item class of the partners of the bill check list)");
  }
  // Read after the check above, so the fallback 0 does not stand in for a missing or blank item
  // class.
  filter.item_class_id = services::IdValue(prop, "ItemClassID", 0, source);
  filter.amount_from = services::AmountValue(prop, "AmountFrom", source);
  filter.amount_to = services::AmountValue(prop, "AmountTo", source);
  // GetBillCheckFilter puts these texts between single quotes without further treatment, so they
  // pass through LiteralBody here. A new text condition has to do the same.
  filter.customer_number_from = foundation::LiteralBody(services::TextValue(prop.Value("CustomerNumberFrom")));
  filter.customer_number_to = foundation::LiteralBody(services::TextValue(prop.Value("CustomerNumberTo")));
  filter.department_id = services::IdValue(prop, "DepartmentID", 0, source);
  filter.employee_id = services::IdValue(prop, "EmployeeID", 0, source);
  filter.contact_no = foundation::LiteralBody(services::TextValue(prop.Value("ContactNo")));
  filter.order_no = foundation::LiteralBody(services::TextValue(prop.Value("OrderNo")));
  // The fallback is currency 1, not "all currencies". To drop the currency condition the caller
  // must pass 0 or a negative id.
  filter.currency_id = services::IdValue(prop, "CurrencyID", 1, source);
  return filter;
}

// Names the profile setting that tells whether documents of this side must be audited. Whatever
// cannot be read as true counts as the payable side.
const char* FilterAuditKey(const Dictionary& prop) {
  const Variant value = prop.Value("bArp");
  bool receivable = false;
  try {
    // The tests run from left to right, so a blank value or an object is not converted at all. A
    // value that ToBool refuses ends in the handler and not in an error for the caller.
    receivable = !value.IsBlank() && !value.IsObject() && value.ToBool();
  } catch (const ComError&) {
    receivable = false;
  }
  return receivable ? "FARCheckNeedAudit" : "FAPCheckNeedAudit";
}

// Every condition starts with "and", so the source must already have opened its WHERE. It must
// also use the aliases a for the header, b for the ledger row, c for the entry and i, ii, iii for
// partner, department and employee.
std::string GetBillCheckFilter(const BillCheckFilter& filter, bool by_source_order, bool invoice,
                               const BillCheckAccess& access) {
  std::string text = " and b.FType not in(8,9) and a.FCheckStatus<>1";
  text += " and a.FDate>= '" + filter.date_from + "'";
  text += " and a.FDate<= '" + filter.date_to + "'";
  text += " and a.FItemClassID=" + std::to_string(filter.item_class_id);
  // Both bounds are written as soon as one of them is not zero: 0 to 500 keeps amounts from 0 up
  // to and including 500. Two zeros mean no amount condition.
  if (!filter.amount_from.IsZero() || !filter.amount_to.IsZero()) {
    text += " and b.FAmountFor>=" + filter.amount_from.ToString();
    text += " and b.FAmountFor<=" + filter.amount_to.ToString();
  }
  if (filter.audited_only) text += " and  (b.FStatus & 1)=1 ";
  // FStatus is a set of bits. Status 1 passes both tests, 17 (16+1) fails this one, and 0 passes
  // just when audited_only is off.
  text += " and  (b.FStatus & 16)=0 ";
  // The partner is left-joined, but a row without one has NULL here and fails the comparison.
  // Setting this bound therefore also removes documents without a partner; department and employee
  // below work the same way.
  if (!filter.customer_number_from.empty()) text += " and i.FNumber>='" + filter.customer_number_from + "'";
  if (!filter.customer_number_to.empty()) text += " and i.FNumber<='" + filter.customer_number_to + "'";
  if (filter.department_id > 0) text += " and ii.FItemID='" + std::to_string(filter.department_id) + "'";
  if (filter.employee_id > 0) text += " and iii.FItemID='" + std::to_string(filter.employee_id) + "'";
  if (!filter.contact_no.empty()) {
    text += (invoice ? " and c.FContractBillNo='" : " and c.FContractNo='") + filter.contact_no + "'";
  }
  if (!filter.order_no.empty()) {
    // Opening entries are matched through their source document instead of an order number column.
    // The class condition is needed because the same bill number may occur under other source
    // classes.
    if (by_source_order) {
      text += " and c.FBillNo_SRC='" + filter.order_no + "'";
      text += " and c.FClassID_SRC in (-71,-81)";
    } else {
      text += (invoice ? " and c.FOrderBillNo='" : " and c.FOrderNo='") + filter.order_no + "'";
    }
  }
  if (filter.currency_id > 0) text += " and a.FCurrencyID=" + std::to_string(filter.currency_id);
  // The condition is added without brackets, so an "or" at its top level would loosen all the
  // conditions before it. Whoever builds access.where has to bracket such a text.
  if (access.need_access) text += " and " + access.where;
  return text;
}

// Returns two columns in each case, with the trailing comma that Columns::Raw expects, so columns
// 41 and 42 are filled even when nothing applies.
std::string GetContractOrderFields(bool contract_control, bool by_order_no, int16_t iCheckType, int16_t iCheckManner,
                                   bool no_order, bool invoice) {
  // Blank numbers are the result for check types or manners above 1, whatever the two switches
  // say; association, manner 3, thus lists no contract or order numbers.
  if (iCheckType > 1 || iCheckManner > 1 || (!contract_control && !by_order_no)) return "'' FContractNo,''FOrderNo,";
  if (contract_control && !by_order_no) {
    return invoice ? "c.FContractBillNo FContractNo,'' FOrderNo," : "c.FContractNo,'' FOrderNo,";
  }
  // Here only the order number is wanted. no_order marks sources whose entries are not asked for
  // one; it is ignored for invoices, which have their own column.
  if (!contract_control) {
    if (invoice) return "'' FContractNo,c.FOrderBillNo FOrderNo,";
    return no_order ? "'' FContractNo,'' FOrderNo," : "'' FContractNo,c.FOrderNo,";
  }
  if (invoice) return "c.FContractBillNo FContractNo,c.FOrderBillNo FOrderNo,";
  return no_order ? "c.FContractNo,'' FOrderNo," : "c.FContractNo,c.FOrderNo,";
}

// Builds the texts without running them. The list must already exist on the connection that runs
// them, since a temporary table belongs to its session, and they must all run before the summary
// statements.
std::vector<std::string> BillCheckSourceStatements(const BillCheckOptions& options, const BillCheckFilter& filter,
                                                   const BillCheckAccess& access) {
  const int16_t type = options.iCheckType;
  const int16_t manner = options.iCheckManner;
  const int16_t kind = options.iBillType;
  const bool receipts = std::abs(kind) == 5 || std::abs(kind) == 6;
  std::vector<std::string> statements;
  // Opening balances are left out for check type 6, for type 0 in the lower list with a manner
  // below 3, and for type 1 in the lower list with manner 3. Type 0, lower list, manner 3 keeps
  // them.
  const bool skip_opening = type == 6 || (type == 0 && !options.bTop && manner < 3) ||
                            (type == 1 && !options.bTop && manner == 3);
  if (!skip_opening) statements.push_back(OpeningBalances(options, filter, access));
  if (manner != 2 && (kind == 1 || kind == 2)) statements.push_back(OtherBills(options, filter, access));
  if (kind == 1 || kind == 2) statements.push_back(Invoices(options, filter, access));
  // In this case Receipts below runs too, with its association flag set. The list then holds both
  // receipts that others refer to and receipt lines that refer to a source document.
  if (receipts && type == 0 && !options.bTop && manner == 3) {
    statements.push_back(ReferredReceipts(options, filter, access));
  }
  if (receipts) statements.push_back(Receipts(options, filter, access));
  return statements;
}

}  // namespace davuz::selection
