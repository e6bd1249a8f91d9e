// The candidate queries of the row allocation, column by column per part, with the selection
// tail each part shares, and the copy of candidate rows into the allocation recordset.
#include "automatic/row_candidates.h"

#include <array>
#include <vector>

#include "automatic/automatic_internal.h"
#include "foundation/ado_types.h"
#include "foundation/text.h"
#include "ledger/codes.h"

namespace davuz::automatic {
namespace {

using detail::Num;

constexpr const char* kLine = "\r\n";

/// One column of the candidate queries: its name and its expression in the parts OB/OR, AB,
/// IV and RC.
struct CandidateColumn {
  // The name becomes the column's alias in every part; the four expressions supply its value, each
  // written against the table aliases of its own part.
  const char* name;
  const char* opening;
  const char* other_bill;
  const char* invoice;
  const char* receipt;
};

// A receipt with a negative FPre is offered with its sign turned: a remainder of 200 is offered as
// 200 when FPre is 0 or 1, and as -200 when FPre is -1. The plain remainder columns keep the
// ledger's sign.
constexpr const char* kReceiptOfferFor =
    "(case when a.FPre>=0  then c.FRemainAmountFor else c.FRemainAmountFor*(-1) end)";
constexpr const char* kReceiptOffer = "(case when a.FPre>=0  then c.FRemainAmount else c.FRemainAmount*(-1) end)";

// One table drives all parts because a union matches columns by position: count and order must
// agree in each select. A part without a source for a column supplies 0 or '' to hold the place.
// The array size must equal the number of rows; a larger size would leave null pointers for
// SelectList to append.
constexpr std::array<CandidateColumn, 38> kColumns = {{
    {"FExchangeRate", "b.FExchangeRate", "b.FExchangeRate", "b.FExchangeRate", "b.FExchangeRate"},
    {"FID", "b.FID", "b.FID", "b.FID", "b.FID"},
    {"FDate", "b.FDate", "b.FDate", "b.FDate", "b.FDate"},
    {"FNumber", "b.FNumber", "b.FNumber", "b.FNumber", "b.FNumber"},
    {"FType", "b.FType", "b.FType", "b.FType", "b.FType"},
    {"FIsinit", "b.FIsinit", "b.FIsinit", "b.FIsinit", "b.FIsinit"},
    {"FBillID", "c.FInterID", "c.FBillID", "c.FInterID", "c.FBillID"},
    {"FItemID", "c.FProductID", "0", "c.FItemID", "c.FItemID"},
    {"FUnitID", "c.FUnitID", "0", "c.FUnitID", "c.FUnitID"},
    {"FAuxPropID", "0", "0", "c.FAuxPropID", "c.FAuxPropID"},
    {"FPrice", "c.FPriceFor", "0", "c.FPrice", "0"},
    {"FTaxPrice", "c.FTaxPriceFor", "0", "c.FTaxPrice", "c.FTaxPrice"},
    {"FAmtOfQty", "isnull(p.FQtyDecimal,0)", "0", "isnull(p.FQtyDecimal,0)", "isnull(p.FQtyDecimal,0)"},
    {"FQuantity", "c.FQuantity", "0", "c.FQty", "c.FQuantity"},
    {"FRemainAmount", "c.FRemainAmount", "c.FRemainAmount", "c.FRemainAmount", "c.FRemainAmount"},
    {"FRemainAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor"},
    {"FRemainQty", "c.FRemainQty", "0", "c.FRemainQty", "c.FRemainQty"},
    {"FDetailID", "c.FDetailID", "c.FDetailID", "c.FDetailID", "c.FEntryID"},
    {"FContractNo", "c.FContractNo", "c.FContractNo", "c.FContractBillNo", "c.FContractNo"},
    {"FContractEntryID", "0", "c.FContractEntryID", "c.FContractEntryID", "c.FContractEntryID"},
    {"FOrderNo", "''", "c.FOrderNo", "c.FOrderBillNo", "c.FOrderNo"},
    {"FOrderEntryID", "0", "c.FOrderEntryID", "c.FOrderEntryID", "c.FOrderEntryID"},
    {"FInvoiceID", "c.FInterID", "c.FBillID", "c.FInterID", "c.FBillID"},
    {"FEntryID", "c.FEntryID", "c.FEntryID", "c.FEntryID", "c.FIndex"},
    {"FRP", "b.FRP", "b.FRP", "b.FRP", "b.FRP"},
    {"FAmount", "c.FAmount", "c.FAmount", "c.FStdAmountIncludeTax", "(c.FSettleAmount+c.FDiscount)"},
    {"FAmountFor", "c.FAmountFor", "c.FAmountFor", "c.FAmountIncludeTax", "(c.FSettleAmountFor+c.FDiscountFor)"},
    {"FAmtDecimal", "cur.FScale", "cur.FScale", "cur.FScale", "cur.FScale"},
    {"FNowCheckQty", "0", "0", "0", "0"},
    {"FNowRemainQty", "c.FRemainQty", "c.FRemainQty", "c.FRemainQty", "c.FRemainQty"},
    {"FNowCheckAmt", "0", "0", "0", "0"},
    {"FNowCheckAmtFor", "0", "0", "0", "0"},
    {"FRemark", "0", "0", "0", "0"},
    {"FCheckAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor", kReceiptOfferFor},
    {"FCheckAmount", "c.FRemainAmount", "c.FRemainAmount", "c.FRemainAmount", kReceiptOffer},
    {"FCheckQty", "c.FRemainQty", "c.FRemainQty", "c.FRemainQty", "c.FRemainQty"},
    {"FNowRemainAmt", "c.FRemainAmount", "c.FRemainAmount", "c.FRemainAmount", kReceiptOffer},
    {"FNowRemainAmtFor", "c.FRemainAmountFor", "c.FRemainAmountFor", "c.FRemainAmountFor", kReceiptOfferFor},
}};

// Both parts read the opening balance entries, which have the source bill's number and class in
// place of an order number column. The order filter therefore treats them alike.
bool IsOpeningPart(CandidatePart part) {
  return part == CandidatePart::OpeningBalance || part == CandidatePart::OpeningBalanceReceipt;
}

// Both opening parts share one set of expressions; they differ only in the rows that Part selects.
// A new part needs its own case here, or its columns would consist of aliases without expressions.
std::string SelectList(CandidatePart part) {
  std::string sql = " select ";
  bool first = true;
  for (const CandidateColumn& column : kColumns) {
    if (!first) sql += ",";
    first = false;
    switch (part) {
      case CandidatePart::OpeningBalance:
      case CandidatePart::OpeningBalanceReceipt: sql += column.opening; break;
      case CandidatePart::OtherBill: sql += column.other_bill; break;
      case CandidatePart::Invoice: sql += column.invoice; break;
      case CandidatePart::Receipt: sql += column.receipt; break;
    }
    sql += std::string(" ") + column.name;
  }
  return sql + kLine;
}

// A missing key, a null and an empty value all come back as an empty text, so the filter has a
// single test for a criterion that was not given.
std::string TextOf(const Dictionary& prop, const char* key) {
  const Variant value = prop.Value(key);
  return value.IsNull() || value.IsEmpty() ? std::string() : value.ToString();
}

bool IsReceivable(const Dictionary& prop) { return prop.Value("FRP").ToLong() == ledger::RpReceivable; }

// The aliases are fixed for all parts, because BuildCandidateFilter writes conditions on them
// without knowing the tables: c is the line, a its document, b the ledger row, and i, ii and iii
// the items of partner, department and employee. The left joins keep lines whose item, currency,
// department or employee is not found.
std::string OpeningFrom() {
  return std::string(" from t_rp_begDataEntry c") + kLine + " join t_rp_begData a on c.FInterID=a.FInterID" + kLine +
         " join t_rp_contact b on c.FInterID=b.FBegID" + kLine + " left join t_icitem p on c.FProductID=p.FItemID" +
         kLine + " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID" + kLine +
         " left join t_item i on a.FComID=i.FItemID" + kLine + " left join t_item ii on a.FDepID=ii.FItemID" + kLine +
         " left join t_item iii on a.FEmPID=iii.FItemID" + kLine;
}

// Puts together one complete select without an ordering, so that the callers can join several with
// a union. Each case must end inside a where clause, because the filter added at the end begins
// with "and".
std::string Part(const Dictionary& prop, CandidatePart part, bool audited_only) {
  const std::string r = IsReceivable(prop) ? "1" : "0";
  std::string sql = SelectList(part);
  switch (part) {
    case CandidatePart::OpeningBalance:
      // The types shut out here are exactly those the OpeningBalanceReceipt part asks for, so an
      // opening row can stand on the debit side or on the settlement side but not on both.
      sql += OpeningFrom() + " where b.FType not in(8,9) and b.FRP=" + r + kLine + " and   b.FType not in(5,15,6,16)";
      break;
    case CandidatePart::OtherBill:
      // This part has no join to t_icitem, so its column expressions must not use the alias p;
      // that is why FAmtOfQty is a constant 0 for it.
      sql += std::string(" from t_rp_arpbillEntry c") + kLine + " join t_rp_arpbill a on c.FBillID=a.FBillID" + kLine +
             " join t_rp_contact b on c.FBillID=b.FRPBillID" + kLine +
             " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID" + kLine +
             " left join t_item i on a.FCustomer=i.FItemID" + kLine +
             " left join t_item ii on a.FDepartment=ii.FItemID" + kLine +
             " left join t_item iii on a.FEmployee=iii.FItemID" + kLine + " where b.FType not in(8,9) and b.FRP=" + r;
      break;
    case CandidatePart::Invoice:
      // The two sides read different tables and name the partner column differently, FCustID for
      // sales and FSupplyID for purchases. They also exclude different invoice types and styles,
      // so a change to one branch does not carry over to the other.
      if (IsReceivable(prop)) {
        sql += std::string(" from icsaleEntry c") + kLine + " join icsale a on c.FInterID=a.FInterID" + kLine +
               " join t_rp_contact b on c.FInterID=b.FInvoiceID" + kLine +
               " left join t_icitem p on c.FItemID=p.FItemID" + kLine +
               " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID" + kLine +
               " left join t_item i on a.FCustID=i.FItemID" + kLine + " left join t_item ii on a.FDeptID=ii.FItemID" +
               kLine + " left join t_item iii on a.FEmPID=iii.FItemID" + kLine +
               " where b.FType not in(8,9) and b.FInvoiceType<>3 and b.FRP=" + r + kLine + " And  a.FSaleStyle <>100";
      } else {
        sql += std::string(" from icPurchaseEntry c") + kLine + " join icPurchase a on c.FInterID=a.FInterID" + kLine +
               " join t_rp_contact b on c.FInterID=b.FInvoiceID" + kLine +
               " left join t_icitem p on c.FItemID=p.FItemID" + kLine +
               " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID" + kLine +
               " left join t_item i on a.FSupplyID=i.FItemID" + kLine +
               " left join t_item ii on a.FDeptID=ii.FItemID" + kLine +
               " left join t_item iii on a.FEmPID=iii.FItemID" + kLine +
               " where b.FType not in(8,9) and b.FInvoiceType<>4  and b.FRP=" + r + kLine + " And  a.FPOStyle <>251";
      }
      break;
    case CandidatePart::Receipt:
      // The check type decides which receipts take part: a settlement takes FPre 0 and -1, other
      // types take -1 and 1. Rows with FPre -1 occur in both cases and are offered with a negative
      // amount by the receipt column expressions.
      sql += std::string(" from t_rp_arbillofsh c") + kLine + " join t_rp_newReceivebill a on c.FBillID=a.FBillID" +
             kLine + " join t_rp_contact b on c.FBillID=b.FBillID" + kLine +
             " left join t_icitem p on c.FItemID=p.FItemID" + kLine +
             " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID" + kLine +
             " left join t_item i on a.FCustomer=i.FItemID" + kLine +
             " left join t_item ii on a.FDepartment=ii.FItemID" + kLine +
             " left join t_item iii on a.FEmployee=iii.FItemID" + kLine + " where b.FType not in(8,9)  and b.FRP=" + r +
             kLine +
             (prop.Value("FCheckType").ToLong() == ledger::KindSettlement ? " and b.FPre in(0,-1)"
                                                                          : " and b.FPre in(-1,1)");
      break;
    case CandidatePart::OpeningBalanceReceipt:
      // The list of types is the complement of the OpeningBalance condition; types 8 and 9 need no
      // exclusion because they are not in it.
      sql += OpeningFrom() + " where b.FType  in(5,15,6,16) and b.FRP=" + r;
      break;
  }
  return sql + kLine + BuildCandidateFilter(prop, part, audited_only) + kLine;
}

// Stands once, after the last select, where it orders the whole union. Date comes first, then
// type, then number, so the lines reach the allocation with the oldest documents in front.
constexpr const char* kOldestFirst = " order by b.FDate,b.FType,b.FNumber";
constexpr const char* kUnion = " union all \r\n";

}  // namespace

// Returns conditions that each begin with "and", to be appended to an existing where clause. Ids
// go through Num and texts through LiteralBody before they are placed between quotes; a new text
// criterion has to do the same.
std::string BuildCandidateFilter(const Dictionary& prop, CandidatePart part, bool audited_only) {
  std::string sql = " and b.FCustomer=" + Num(prop.Value("CustomerID").ToLong());
  // Both date conditions are written whether or not the selection has dates, unlike the optional
  // criteria below, so a caller has to supply DateFrom and DateTo.
  sql += " and a.FDate>= '" + foundation::LiteralBody(TextOf(prop, "DateFrom")) + "'";
  sql += " and a.FDate<= '" + foundation::LiteralBody(TextOf(prop, "DateTo")) + "'";
  sql += " and a.FItemClassID=" + Num(prop.Value("ItemClassID").ToLong());
  // The bounds apply to the document's amount in the ledger row, not to the remainder of the line.
  // Zero means no bound: AmountFrom 100 with AmountTo 0 adds only the lower condition.
  const Currency amount_from = prop.GetValue("AmountFrom", Variant(int32_t{0})).ToCurrency();
  const Currency amount_to = prop.GetValue("AmountTo", Variant(int32_t{0})).ToCurrency();
  if (!amount_from.IsZero()) sql += " and b.FAmountFor>=" + amount_from.ToString();
  if (!amount_to.IsZero()) sql += " and b.FAmountFor<=" + amount_to.ToString();
  if (audited_only) sql += " and  (b.FStatus & 1)=1 ";
  // Applied whatever audited_only says. A status of 17 has bits 1 and 16 set: it passes the audit
  // test and is still left out here.
  sql += " and  (b.FStatus & 16)=0 ";
  // The numbers are compared as text on the partner's item row. Since that row comes from a left
  // join, a line without one fails the comparison and drops out once a bound is given.
  if (const std::string from = TextOf(prop, "CustomerNumberFrom"); !from.empty()) {
    sql += " and i.FNumber>='" + foundation::LiteralBody(from) + "'";
  }
  if (const std::string to = TextOf(prop, "CustomerNumberTo"); !to.empty()) {
    sql += " and i.FNumber<='" + foundation::LiteralBody(to) + "'";
  }
  // Zero or a negative id means any department, including none. A given id also drops the lines
  // without a department row; the employee criterion works the same way.
  if (const int32_t department = prop.Value("DepartmentID").ToLong(); department > 0) {
    sql += " and ii.FItemID='" + Num(department) + "'";
  }
  if (const int32_t employee = prop.Value("EmployeeID").ToLong(); employee > 0) {
    sql += " and iii.FItemID='" + Num(employee) + "'";
  }
  const bool invoice = part == CandidatePart::Invoice;
  // With this switch on, an empty contract number is a criterion too: it selects the lines that
  // carry no contract number, so lines with a contract are not mixed with lines without one. With
  // the switch off the contract is not looked at.
  if (prop.GetValue("FAutocheckBySameContractNo", Variant(false)).ToBool()) {
    const std::string contract = TextOf(prop, "ContactNo");
    // Invoice lines name the column differently from the lines of the other parts.
    const char* column = invoice ? "c.FContractBillNo" : "c.FContractNo";
    if (!contract.empty()) {
      sql += std::string(" and ") + column + "='" + foundation::LiteralBody(contract) + "'";
    } else {
      sql += std::string(" and isnull(") + column + ",'')=''";
    }
  }
  if (prop.GetValue("FAutocheckBySameOrderNo", Variant(false)).ToBool()) {
    const std::string order = TextOf(prop, "OrderNo");
    if (IsOpeningPart(part)) {
      if (!order.empty()) {
        // A source bill number counts as an order number only for the two source classes listed,
        // so the class has to be tested along with the number.
        sql += " and c.FBillNo_SRC='" + foundation::LiteralBody(order) + "' and c.FClassID_SRC in(-71,-81)";
      } else {
        // An opening line has no order in two cases: its class is one of the two and the number is
        // blank, or its class is another one, whatever the number says. The comparison ''='' is
        // true and leaves the second case to the class test alone. A null class meets neither
        // case, as SQL treats both comparisons as unknown.
        sql += " and ((isnull(c.FBillNo_SRC,'')='' and c.FClassID_SRC in(-71,-81)) or (''='' and c.FClassID_SRC not  "
               "in(-71,-81)))";
      }
    } else {
      const char* column = invoice ? "c.FOrderBillNo" : "c.FOrderNo";
      if (!order.empty()) {
        sql += std::string(" and ") + column + "='" + foundation::LiteralBody(order) + "'";
      } else {
        sql += std::string(" and isnull(") + column + ",'')=''";
      }
    }
  }
  // A selection without a currency falls back to 1, while an explicit 0 or negative number takes
  // the condition away and lets all currencies in.
  if (const int32_t currency = prop.GetValue("CurrencyID", Variant(int32_t{1})).ToLong(); currency > 0) {
    sql += " and a.FCurrencyID=" + Num(currency);
  }
  // Drops lines that are fully settled. SetAutoCheckRs relies on it as well: the offered amount is
  // this remainder with or without its sign turned, so it is never zero or null for these
  // candidates.
  sql += " and c.FRemainAmountFor<>0";
  return sql;
}

// The parts can be joined with union all without producing duplicates of a line, since each part
// reads a different line table. The same selection and audit rule apply to all three.
std::string DebitCandidateSql(const Dictionary& prop, bool audited_only) {
  return Part(prop, CandidatePart::OpeningBalance, audited_only) + kUnion +
         Part(prop, CandidatePart::OtherBill, audited_only) + kUnion + Part(prop, CandidatePart::Invoice, audited_only) +
         kOldestFirst;
}

std::string SettlementCandidateSql(const Dictionary& prop, bool audited_only) {
  std::string sql = Part(prop, CandidatePart::Receipt, audited_only);
  // Opening receipts join the settlement side for this one check type; for the others the receipts
  // stand alone. The ordering is added last, so it covers the second select when there is one.
  if (prop.Value("FCheckType").ToLong() == ledger::KindAdvanceAgainstDocument) {
    sql += kUnion + Part(prop, CandidatePart::OpeningBalanceReceipt, audited_only);
  }
  return sql + kOldestFirst;
}

// Makes an empty recordset with the layout handed to the allocation. It is wider than what
// SetAutoCheckRs fills: fields such as FCustomer, FDate or FAccountID exist but are not written
// there. The size matters for the text fields, while the other types pass 0.
foundation::RecordsetPtr BuildAllocationRecordset() {
  struct Field {
    const char* name;
    int type;
    int size;
  };
  static constexpr Field kFields[] = {
      {"FID", foundation::ado::kInteger, 0},
      {"FBillID", foundation::ado::kInteger, 0},
      {"FInvoiceID", foundation::ado::kInteger, 0},
      {"FType", foundation::ado::kInteger, 0},
      {"FIsinit", foundation::ado::kInteger, 0},
      {"FItemClassID", foundation::ado::kInteger, 0},
      {"FCustomer", foundation::ado::kInteger, 0},
      {"FEmployee", foundation::ado::kInteger, 0},
      {"FDepartment", foundation::ado::kInteger, 0},
      {"FNumber", foundation::ado::kVarChar, 255},
      {"FDate", foundation::ado::kDate, 0},
      {"FEntryID", foundation::ado::kInteger, 0},
      {"FDetailID", foundation::ado::kInteger, 0},
      {"FItemID", foundation::ado::kInteger, 0},
      {"FUnitID", foundation::ado::kInteger, 0},
      {"FAuxPropID", foundation::ado::kInteger, 0},
      {"FAmountFor", foundation::ado::kCurrency, 0},
      {"FAmount", foundation::ado::kCurrency, 0},
      {"FSRCAmountFor", foundation::ado::kCurrency, 0},
      {"FSRCAmount", foundation::ado::kCurrency, 0},
      {"FRemainAmountFor", foundation::ado::kCurrency, 0},
      {"FRemainAmount", foundation::ado::kCurrency, 0},
      {"FRemainQty", foundation::ado::kDouble, 0},
      {"FCheckAmountFor", foundation::ado::kCurrency, 0},
      {"FCheckAmount", foundation::ado::kCurrency, 0},
      {"FCheckQty", foundation::ado::kDouble, 0},
      {"FPrice", foundation::ado::kDouble, 0},
      {"FTaxPrice", foundation::ado::kDouble, 0},
      {"FExchangeRate", foundation::ado::kDouble, 0},
      {"FCurrencyID", foundation::ado::kInteger, 0},
      {"FAccountID", foundation::ado::kInteger, 0},
      {"FDC", foundation::ado::kInteger, 0},
      {"FRP", foundation::ado::kInteger, 0},
      {"FModel", foundation::ado::kVarChar, 255},
      {"FItemName", foundation::ado::kVarChar, 255},
      {"FOrderNo", foundation::ado::kVarChar, 255},
      {"FContractEntryID", foundation::ado::kInteger, 0},
      {"FOrderEntryID", foundation::ado::kInteger, 0},
      {"FContractNo", foundation::ado::kVarChar, 255},
      {"FAmtDecimal", foundation::ado::kInteger, 0},
      {"FQtyScale", foundation::ado::kInteger, 0},
      {"FQtyDecimal", foundation::ado::kInteger, 0},
      {"FNowCheckQty", foundation::ado::kDouble, 0},
      {"FNowRemainQty", foundation::ado::kDouble, 0},
      {"FNowCheckAmt", foundation::ado::kCurrency, 0},
      {"FNowRemainAmt", foundation::ado::kCurrency, 0},
      {"FNowCheckAmtFor", foundation::ado::kCurrency, 0},
      {"FNowRemainAmtFor", foundation::ado::kCurrency, 0},
      {"FRemark", foundation::ado::kInteger, 0},
  };
  // Adding or removing a field stops the build until this count is changed as well, so the layout
  // cannot shift unnoticed.
  static_assert(std::size(kFields) == 49, "the allocation recordset has 49 fields");
  foundation::RecordsetPtr rs = Recordset::Create();
  for (const Field& field : kFields) rs->AppendField(field.name, field.type, field.size);
  // The fields have to be appended before the recordset is opened, as a recordset's structure is
  // fixed once it is open.
  rs->Open();
  return rs;
}

// Copies the candidates and reports whether the offered amounts change sign from one row to the
// next: 100, 50, -30 gives true, 100, 50 gives false. Run uses the answer to tell whether a side
// can be settled against itself.
bool SetAutoCheckRs(const foundation::RecordsetPtr& rs, foundation::RecordsetPtr& rs0) {
  // Each name has to exist both in the candidate queries and in the allocation layout. Fields of
  // the layout that are not listed keep what AddNew gives them, apart from the two source amounts
  // set below.
  static constexpr const char* kCopied[] = {
      "FID", "FBillID", "FInvoiceID", "FType", "FIsinit", "FEntryID", "FDetailID", "FItemID", "FUnitID",
      "FAuxPropID", "FAmountFor", "FAmount", "FRemainAmountFor", "FRemainAmount", "FRemainQty", "FCheckAmountFor",
      "FCheckAmount", "FCheckQty", "FPrice", "FTaxPrice", "FExchangeRate", "FRP", "FOrderNo", "FContractEntryID",
      "FOrderEntryID", "FContractNo", "FAmtDecimal", "FNowCheckQty", "FNowRemainQty", "FNowCheckAmt",
      "FNowRemainAmt", "FNowCheckAmtFor", "FNowRemainAmtFor", "FRemark"};
  // The output is replaced before the input is tested, so on a missing or closed input the caller
  // gets an empty, open recordset along with false.
  rs0 = BuildAllocationRecordset();
  if (!rs || !rs->IsOpen()) return false;
  // The columns of both recordsets are found once, not per row and value.
  struct Copy {
    int from;
    int to;
  };
  std::vector<Copy> copies;
  int offered_at = -1;
  const int source_amount_for = rs0->FieldIndex("FSRCAmountFor");
  const int source_amount = rs0->FieldIndex("FSRCAmount");
  bool sign_changes = false;
  // Starts at zero, so the first row cannot count as a change: its sign times 0 is 0.
  Currency previous;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    // The positions are looked up on the first row, so a recordset without rows never has its
    // columns checked. After that the copying works by index alone.
    if (copies.empty()) {
      for (const char* name : kCopied) {
        const int from = rs->FieldIndex(name);
        if (from < 0) rs->Value(name);  // a column the candidates lack: the recordset's own refusal
        copies.push_back(Copy{from, rs0->FieldIndex(name)});
      }
      // The column is in the list just resolved, so a missing one has been refused by the loop
      // before this index is used.
      offered_at = rs->FieldIndex("FCheckAmountFor");
    }
    rs0->AddNew();
    for (const Copy& copy : copies) {
      const Variant& value = rs->Value(copy.from);
      // A null is not written; the field stays as AddNew left it.
      if (!value.IsNull()) rs0->SetValue(copy.to, value);
    }
    // The candidate queries have no source amounts, so both are set to zero on each row instead of
    // being left unset.
    rs0->SetValue(source_amount_for, Variant(Currency{}));
    rs0->SetValue(source_amount, Variant(Currency{}));
    rs0->Update();
    const Variant& offered = rs->Value(offered_at);
    const Currency amount = offered.IsNull() ? Currency{} : offered.ToCurrency();
    // Only neighbouring rows are compared. That is enough because the candidates have no zero
    // amounts: if both signs occur anywhere in the list, some row must differ in sign from the one
    // before it.
    if (amount.Sign() * previous.Sign() == -1) sign_changes = true;
    previous = amount;
  }
  return sign_changes;
}

}  // namespace davuz::automatic
