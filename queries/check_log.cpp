// The statements of the verification log, fragment by fragment, and the call that runs them:
// create #TmpCheckInfo, fill it from the three manner parts, label it window by window, add
// the totals row, read it and drop it, all on one connection.
#include "queries/check_log.h"

#include <iterator>
#include <utility>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "queries/log_access_internal.h"
#include "services/option_values.h"
#include "services/rights.h"

namespace davuz::queries {
namespace {

// ---- #TmpCheckInfo ------------------------------------------------------------------------

/// The columns of #TmpCheckInfo in their order, each with its type and default.
constexpr const char* kTmpCheckInfoColumns[] = {
    "FNumber varchar(255) default(' ')",
    "FRP int default(1)",
    "FSortID int default(-1000)",
    "FDate datetime",
    "FID int",
    "FCheckID int default(0)",
    "FCheckManerID int default(0)",
    "FCheckTypeID int default(0)",
    "FCheckManer varchar(255) default(' ')",
    "FCheckType varchar(255) default(' ')",
    "FTransfer int default(0)",
    "FTransferID int default(0)",
    "FChecker int default(0)",
    "FCurrencyID int default(0)",
    "FExchangeRate decimal(28,10) default(0)",
    "FVoucherID int default(0)",
    "FARtoAR int default(0)",
    "FPreToPre int default(0)",
    "FItemClassID int default(0)",
    "FUnTread int default(0)",
    "FUnTreadID int default(0)",
    "FType int default(0)",
    "FISinit int default(0)",
    "FInvoiceID int default(0)",
    "FRPBillID int default(0)",
    "FBillID int default(0)",
    "FPre int default(0)",
    "FR5Import int default(0)",
    "FBegID int default(0)",
    "FContactID int default(0)",
    "FBadID int default(0)",
    "FCheckdate dateTime",
    "FExplanation varchar(255) default(' ')",
    "FNote varchar(255) default(' ')",
    "FCustomerName varchar(255) default(' ')",
    "FCustomerNumber varchar(255) default(' ')",
    "FDepartmentName varchar(255) default(' ')",
    "FDepartmentNumber varchar(255) default(' ')",
    "FEmployeeName varchar(255) default(' ')",
    "FEmployeeNumber varchar(255) default(' ')",
    "FCurrencyName varchar(255) default(' ')",
    "FCheckUser varchar(255) default(' ')",
    "FBillAmountFor money default(0)",
    "FBillRemainAmountFor money default(0)",
    "FCheckAmount1 money default(0)",
    "FCheckAmountFor1 money default(0)",
    "FCheckAmount2 money default(0)",
    "FCheckAmountFor2 money default(0)",
    "FRemainAmount money default(0)",
    "FRemainAmountFor money default(0)",
    "FContractNo varchar(255) default(' ')",
    "FOrderNo varchar(255) default(' ')",
    "FCheckQty1 decimal(28,10) default(0)",
    "FCheckQty2 decimal(28,10) default(0)",
    "FRemainQty decimal(28,10) default(0)",
    "FItemNumber varchar(255) default(' ')",
    "FItemName varchar(255) default(' ')",
    "FModel varchar(255) default(' ')",
    "FUnitName varchar(255) default(' ')",
    "FFincDate datetime",
};

// ---- the parts of the insert --------------------------------------------------------------

//   select <verification a>, <ledger row b>, <names i, ii, iii, cur, u>, <amounts of the part>
void AppendHead(std::string& sql) {
  // The order here is a contract: the insert's column list takes these values by position, not by
  // alias, so a.FCheckType lands in FCheckTypeID and a.FCheckManer in FCheckManerID. The text ends
  // with a comma because each part continues with its own amounts. A column added here needs its
  // partner at the same place in CheckLogInsertSql.
  sql +=
      " select a.FBadID,a.FRP,a.FExplanation FNote,b.FBegID,b.FRpBillID,b.FBillID,b.FInvoiceID,b.Fr5Import,"
      "b.FNumber,b.FDate,b.FPre,a.FCheckType,a.FCheckManer,a.FID FCheckID,a.FTransfer,a.FTransferID,"
      "a.FChecker,a.FCurrencyID,a.FExchangeRate,";
  sql += " a.FVoucheriD,a.FARtoAR,a.FPreToPre,a.FItemClassID,a.FUnTread,a.FUnTreadID,a.FType,a.FISinit,";
  sql += " a.FContactID,a.FCheckDate,b.FExplanation,";
  sql += " i.FName FCustomerName,i.FNumber FCustomerNumber,";
  sql += " ii.FName FDepartmentName,ii.FNumber FDepartmentNumber,";
  sql += " iii.FName FEmployeeName,iii.FNumber FEmployeeNumber,";
  sql += " cur.FName FCurrencyName,u.Fname FCheckUser,";
  // The document's own amount and remainder come from the ledger row b, so they repeat on each log
  // row that shows the same document.
  sql += " b.FAmountFor FBillAmountfor,";
  sql += " b.FRemainAmountFor FBillRemainAmountfor,";
}

// Left joins keep a verification whose customer, department, employee, currency or checker has no
// match; its name columns are then null. The alias i is also read by the "CustomerNo" condition of
// GetCheckLogFilter, so each part using that filter needs these joins.
void AppendNameJoins(std::string& sql) {
  sql += " left join t_item i on a.FCustomer=i.FItemID";
  sql += " left join t_item ii on a.Fdepartment=ii.FItemID";
  sql += " left join t_item iii on a.Femployee=iii.FItemID";
  sql += " left join t_currency cur on a.FCurrencyID=cur.FCurrencyID";
  sql += " left join t_User u on  a.FChecker=u.FUserID ";
}

// Needs the alias c of the check entries, so the by-document part, which has no c, cannot use it
// and fills the item columns with blanks.
void AppendItemJoins(std::string& sql) {
  sql += " left join t_icItem p on c.FItemID=p.FItemID";
  sql += " left join t_MeasureUnit q on c.FUnitID=q.FMeasureUnitID ";
}

// Goes after the name joins and before the where text. It is the partner of access.where, which
// the filter builders add under the same need_access flag: a condition without its join would name
// an alias that the statement does not have.
void AppendAccessJoin(std::string& sql, const LogAccess& access) {
  if (access.need_access) sql += access.from;
}

// By document: one row per verification record of manner 1, and of the kinds above 0 saved by
// association (they keep no entry rows of their own in the log).
std::string DocumentPart(const std::string& where, const LogAccess& access) {
  std::string sql;
  AppendHead(sql);
  sql += " a.FCheckAmount , a.FCheckAmountFor, a.FRemainAmount, a.FRemainAmountFor,";
  // Placeholders for the contract, order, quantity and item columns. They keep the column count
  // and order equal to the other two parts, as the union and the positional insert both need.
  sql +=
      " ''FContractNo,''FOrderNo,0 FCheckQty,0 FRemainQty,''FItemNumber,''FItemName,''FModel,''FUnitName,"
      "b.FFincDate";
  sql += " from t_rp_newcheckinfo a";
  sql += " join t_rp_contact b on a.FContactID=b.FID";
  AppendNameJoins(sql);
  AppendAccessJoin(sql, access);
  sql += where;
  // Added with "and", so the caller's text must already open the where clause. The brackets keep
  // the "or" from cutting loose from the conditions before it. Kinds above 0 of manner 3 belong
  // here and kind 0 to AssociationPart, so the union does not list a record twice.
  sql += " and(a.FCheckManer=1 or (a.FCheckType>0 and a.FCheckManer=3))";
  return sql;
}

// By item quantity: one row per verified entry (summed over its check rows), with what remained
// after the verification: the largest remaining of its negative rows when the verified amount is
// negative, else the smallest remaining of its non-negative rows.
std::string ItemQuantityPart(const std::string& where, const LogAccess& access) {
  // Derived table c sums the check rows of an entry, while x and y find its remainder, since
  // remainders of successive checks cannot be added. For an entry of 100 checked by 40 and then
  // 30, the rows leave 60 and 30: c gives 70 and y the minimum, 30. For -100 checked by -40 and
  // -30 the rows leave -60 and -30, and x gives the maximum, again the value nearest zero.
  std::string sql;
  AppendHead(sql);
  sql += " c.FCheckAmount,c.FCheckAmountFor,";
  // The sign of the summed amount picks the source of the remainder. x and y are left joined
  // because an entry may have rows of one sign only; the other side is then null and is not chosen
  // when the signs agree.
  sql += " (case when c.FCheckAmount<0 then x.FRemainAmount else y.FRemainAmount end)FRemainAmount,";
  sql += " (case when c.FCheckAmount<0 then x.FRemainAmountFor else y.FRemainAmountFor end)FRemainAmountFor, ";
  sql += " c.FContractNo,c.FOrderNo,c.FCheckQty,";
  sql += " (case when c.FCheckAmount<0 then x.FRemainQuantity else y.FRemainQuantity end)FRemainQty,";
  sql += " p.FNumber FItemNumber,p.FName FItemName,p.FModel,q.FName FUnitName,b.FFincDate";
  sql +=
      " from (select FInterID,FID,FBillID,FType,FIsinit,FEntryID,FItemID,FUnitID,FContractNo,FOrderNo,"
      "sum(FCheckQuantity)FCheckQty,sum(FRemainQuantity)FRemainQty,";
  sql +=
      " sum(FCheckAmount)FCheckAmount,sum(FCheckAmountFor)FCheckAmountFor, sum(FRemainAmount)FRemainAmount,"
      "sum(FRemainAmountFor)FRemainAmountFor from t_rp_checkEntry";
  sql += " group by FInterID,FID,FBillID,FType,FIsinit,FEntryID,FItemID,FUnitID,FContractNo,FOrderNo)c";
  // Grouped by exactly the columns it is joined on, so x offers at most one row per entry and
  // cannot multiply the rows of c. The same holds for y below; a column added to only one of the
  // two lists would break it.
  sql +=
      " left join (select FInterID,FBillID,FType,FIsinit,FEntryID,Max(FRemainQuantity) FRemainQuantity,"
      "Max(FRemainAmount) FRemainAmount,Max(FRemainAmountFor) FRemainAmountFor";
  sql +=
      " from t_rp_checkEntry where FCheckAmountFor<0 group by FInterID,FBillID,FType,FIsinit,FEntryID)x "
      "on c.FInterID=x.FInterID";
  sql += " and c.FBillID=x.FBillID and c.FType=x.FType and c.FIsinit=x.FIsinit and c.FEntryID=x.FEntryID";
  sql +=
      " left join (select FInterID,FBillID,FType,FIsinit,FEntryID,Min(FRemainQuantity)FRemainQuantity,"
      "Min(FRemainAmount) FRemainAmount,Min(FRemainAmountFor) FRemainAmountFor";
  sql +=
      " from t_rp_checkEntry where FCheckAmountFor>=0 group by FInterID,FBillID,FType,FIsinit,FEntryID)y "
      "on c.FInterID=y.FInterID";
  sql += " and c.FBillID=y.FBillID and c.FType=y.FType and c.FIsinit=y.FIsinit and c.FEntryID=y.FEntryID";
  sql += " join t_rp_newcheckinfo a on c.FInterID=a.FInterID";
  sql += " join t_rp_contact b on a.FContactID=b.FID";
  AppendNameJoins(sql);
  AppendItemJoins(sql);
  AppendAccessJoin(sql, access);
  sql += where;
  sql += " and a.FCheckManer=2";
  return sql;
}

// By association, settlement kind 0: one row per check row of the verification.
std::string AssociationPart(const std::string& where, const LogAccess& access) {
  // Nothing is summed here: a verification with three check rows gives three log rows, each with
  // its own amount, quantity and remainder and the same document data from b.
  std::string sql;
  AppendHead(sql);
  sql += " c.FCheckAmount,c.FCheckAmountFor,c.FRemainAmount,c.FRemainAmountFor,";
  sql +=
      " c.FContractNo,c.FOrderNo,c.FCheckQuantity FCheckQty ,c.FRemainQuantity FRemainQty,p.FNumber FItemNumber,"
      "p.FName FItemName,p.FModel,q.FName FUnitName,b.FFincDate";
  sql += " from t_rp_checkEntry c";
  // The inner join starts from the check rows, so a verification without any yields nothing here.
  // That is why the other kinds of manner 3 are left to DocumentPart.
  sql += " join t_rp_newcheckinfo a on c.FInterID=a.FInterID";
  sql += " join t_rp_contact b on a.FContactID=b.FID";
  AppendNameJoins(sql);
  AppendItemJoins(sql);
  AppendAccessJoin(sql, access);
  sql += where;
  sql += " and a.FCheckManer=3 and a.FCheckType=0";
  return sql;
}

// ---- labelling ----------------------------------------------------------------------------
// Each update starts "Update a" and a line break, so that the alias never runs into the
// "set" that follows it.

std::string Quoted(std::string_view key, std::string_view language_id) {
  return "'" + services::Label(key, language_id) + "'";
}

// Both bounds are inclusive, and the leading space is needed because the text is appended directly
// to an update. Supplies the alias a that all four updates refer to. Rows with a null FCheckID
// fall in no window.
std::string WindowWhere(int32_t lo, int32_t hi) {
  return " from #TmpCheckInfo  a where a.FCheckID>=" + std::to_string(lo) + " and a.FCheckID<=" + std::to_string(hi);
}

//   Update a set a.FNumber=(case a.FType when <kind> then '<kind name>'+'-'+a.FNumber ... end)
std::string NumberUpdate(std::string_view lang) {
  // Puts the kind name in front of the number already in the row, so it must reach each row
  // exactly once: a second run would turn '应收单-7' into '应收单-应收单-7'. The windows of LabelWindows
  // therefore must not overlap.
  auto numbered = [&](std::string_view key) { return Quoted(key, lang) + "+'-'+a.FNumber"; };
  // Receipts and payments are named by FPre: 1 is an advance, -1 a refund, and 0 a plain
  // settlement unless FIsinit is 1, which again gives the advance name. For example, type 5 with
  // FPre 0, FIsinit 0 and number 12 becomes '收款单-12', but '预收单-12' with FIsinit 1.
  auto receive_kind = [&](const char* advance, const char* settle) {
    return "(case a.FPre when 0 then (case a.FIsinit when 1 then " + Quoted(advance, lang) + " else " +
           Quoted(settle, lang) + " end)+'-'+a.FNumber" + " when 1 then " + numbered(advance) + " when -1 then " +
           numbered("退款单") + " end)";
  };
  std::string sql = " Update a\n set a.FNumber=(case a.FType when 1 then " + numbered("应收单");
  sql += "\n when 2 then " + numbered("应付单");
  sql += "\n when 3 then " + numbered("销售发票");
  sql += "\n when 4 then " + numbered("采购发票");
  sql += "\n when 5 then " + receive_kind("预收单", "收款单");
  sql += "\n when 6 then " + receive_kind("预付单", "付款单");
  sql += "\n when 9 then (case a.FRP when 0 then " + numbered("应付冲应收") + " when 1 then " + numbered("应收冲应付") +
         " end)";
  // Types 11 to 16 show the kind name alone and drop the number. The case has no else, so a type
  // without a branch would get a null number; a new type needs its own line here.
  sql += "\n when 11 then " + Quoted("应收单", lang);
  sql += " when 12 then " + Quoted("应付单", lang);
  sql += " when 13 then " + Quoted("销售发票", lang);
  sql += " when 14 then " + Quoted("采购发票", lang);
  sql += " when 15 then " + Quoted("预收单", lang);
  sql += " when 16 then " + Quoted("预付单", lang);
  sql += " end)";
  return sql;
}

//   Update a set a.FCheckType=(case a.FRP when 1 then (case a.FCheckTypeID ...) when 0 then (...) end)
std::string CheckTypeUpdate(std::string_view lang) {
  // The position of a name in the table is the kind number it stands for, so reordering the tables
  // in ledger changes the labels of stored records. The case reads FCheckTypeID, which keeps the
  // number, and the update writes the text to FCheckType.
  auto by_kind = [&](const auto& names) {
    std::string sql = "(case a.FCheckTypeID";
    for (std::size_t kind = 0; kind < names.size(); ++kind) {
      sql += " when " + std::to_string(kind) + " then " + Quoted(names[kind], lang);
    }
    return sql + " end)";
  };
  return "Update a\n set a.FCheckType=(case a.FRP when 1 then" + by_kind(ledger::KindNamesReceivable) +
         "\n when 0 then" + by_kind(ledger::KindNamesPayable) + " end)";
}

//   Update a set a.FCheckManer=(case when a.FCheckTypeID<=2 then (case a.FCheckManerID ...) Else '单据' end)
std::string MannerUpdate(std::string_view lang) {
  // The manner's name is shown only for kinds 0 to 2; above 2 the row reads as by document
  // whatever its manner is. A row of kind 1 and manner 3 is labelled by association, one of kind 3
  // and manner 3 by document.
  return "Update a\nset a.FCheckManer=(case  when a.FCheckTypeID<=2 then(case a.FCheckManerID when 1 then " +
         Quoted(ledger::MannerNames[ledger::MannerByDocument], lang) + " when 2 then  " +
         Quoted(ledger::MannerNames[ledger::MannerByItemQuantity], lang) + " when 3 then  " +
         Quoted(ledger::MannerNames[ledger::MannerByAssociation], lang) + " end) Else  " +
         Quoted(ledger::MannerNames[ledger::MannerByDocument], lang) + " end)";
}

// The two sides of the log: on a receivable log the receivable documents' amounts stand in
// column 1 and what settled them in column 2, the reverse on a payable log; a transfer row goes
// by its side and its bad-debt mark. Every value is computed from the row before the update.
std::string SideUpdate() {
  // An unfinished case: it stops after "then", and the callers add the value, the else and the
  // end. A null FBadID counts as -1, that is, as not marked.
  const std::string bad = "(case when isnull(a.FBadID,-1)=1 or  isnull(a.FBadID,-1)=3 or  isnull(a.FBadID,-1)=13 then";
  // Column 1: the own value on the documents' own side.
  auto own = [&](const std::string& column) {
    // Returns the case still open, so that the amounts can add a branch for type 9 before closing
    // it; the quantities close it at once. On a receivable row (FRP 1) a type 1 document of 100
    // keeps 100 in column 1, while a type 5 receipt gets 0.
    std::string sql = "(case a.FType";
    for (int type : {1, 3, 11, 13})
      sql += " when " + std::to_string(type) + " then (case a.FRP when 1 then a. " + column + " else 0 end)";
    for (int type : {2, 4, 12, 14})
      sql += " when " + std::to_string(type) + " then (case a.FRP when 0 then a. " + column + " else 0 end)";
    for (int type : {5, 6, 15, 16}) sql += " when " + std::to_string(type) + " then 0";
    return sql;
  };
  // Column 2: the column-1 value on the settling side.
  auto other = [&](const std::string& column) {
    // Mirror of own with the FRP tests swapped: for the same receivable row, type 1 gives 0 and
    // type 5 gives 100. Types 5, 6, 15 and 16 settle on either side, so they do not look at FRP.
    std::string sql = "(case a.FType";
    for (int type : {1, 3, 11, 13})
      sql += " when " + std::to_string(type) + " then (case a.FRP when 0 then a. " + column + " else 0 end)";
    for (int type : {2, 4, 12, 14})
      sql += " when " + std::to_string(type) + " then (case a.FRP when 1 then a. " + column + " else 0 end)";
    for (int type : {5, 6, 15, 16}) sql += " when " + std::to_string(type) + " then a. " + column;
    return sql;
  };
  // Transfer rows, type 9: unmarked, the amount stands in column 1 for FRP 1 and in column 2 for
  // FRP 0; a bad-debt mark swaps the columns. So 50 with FRP 1 and FBadID 3 gives 0 here and 50
  // from amount2.
  auto amount1 = [&](const std::string& column) {
    return own(column) + " when 9 then (case a.FRP when 1 then " + bad + " 0 else a. " + column + " end) when 0 then " +
           bad + " a. " + column + " else 0 end) end) end)";
  };
  auto amount2 = [&](const std::string& from) {
    return other(from) + " when 9 then (case a.FRP when 0 then " + bad + " 0 else a. " + from + " end) when 1 then " +
           bad + " a. " + from + " else 0 end) end) end)";
  };
  std::string sql = " update a set a.FCheckAmountFor1=" + amount1("FCheckAmountFor1");
  sql += ",\n a.FCheckAmount1=" + amount1("FCheckAmount1");
  sql += ",\n a.FCheckQty1=" + own("FCheckQty1") + " end)";
  // Column 2 is derived from column 1, the only one the insert fills. This works once per row: a
  // receipt goes from 100 and 0 to 0 and 100, and a second run would read the 0 and leave both
  // columns empty of the amount.
  sql += ",\n a.FCheckAmountFor2=" + amount2("FCheckAmountFor1");
  sql += ",\n a.FCheckAmount2=" + amount2("FCheckAmount1");
  sql += ",\n a.FCheckQty2=" + other("FCheckQty1") + " end)";
  return sql;
}

}  // namespace

int32_t CheckLogManner(const Dictionary& prop) {
  // The range is tested on the 64-bit value, before the cast below, so that a huge number cannot
  // wrap into a valid manner: 4294967297 would become 1. A missing option counts as 0, all
  // manners.
  const int64_t manner = services::IdValue(prop, "CheckManer", 0, kSourceGetCheckInfoList);
  if (manner < 0 || manner > ledger::MannerByAssociation) {
    throw ComError(foundation::err::kInvalidCall, kSourceGetCheckInfoList,
                   "Invalid value of \"CheckManer\": " + std::to_string(manner) +
                       " (0 all manners, 1 by document, 2 by item quantity, 3 by association)");
  }
  return static_cast<int32_t>(manner);
}

// Columns that the insert leaves out rely on the defaults of this table: FSortID starts at -1000,
// the column 2 amounts at 0, and the FCheckType and FCheckManer texts at a blank until labelling.
std::string CreateTmpCheckInfoSql() {
  std::string sql = " Create Table #TmpCheckInfo(";
  const size_t count = std::size(kTmpCheckInfoColumns);
  for (size_t column_idx = 0; column_idx < count; ++column_idx) {
    sql += "\n";
    sql += kTmpCheckInfoColumns[column_idx];
    sql += column_idx + 1 < count ? "," : ")";
  }
  sql += "\nCREATE INDEX idx_TmpCheckInfo_FType ON #TmpCheckInfo (FType)";
  return sql;
}

void CreateTmpCheckInfo(db::Connection& connection) { connection.Execute(CreateTmpCheckInfoSql()); }

// Selects whole verifications, not single rows: if any document of a verification lies in the
// range, all its records stay. With the range A1 to A1, a verification of A1 against B7 still
// shows both. Either bound may be missing. The comparison is by text, so '10' sorts before '9'.
std::string GetBillNumberFilter(const Dictionary& prop) {
  std::string conditions;
  const std::string from = services::TextValue(prop.Value("billNumberFrom"));
  const std::string to = services::TextValue(prop.Value("billNumberTo"));
  if (!from.empty()) conditions += " and b.FNumber>='" + foundation::LiteralBody(from) + "'";
  if (!to.empty()) conditions += " and b.FNumber<='" + foundation::LiteralBody(to) + "'";
  if (conditions.empty()) return "";
  // The subquery has its own a and b, which hide the outer ones; the "1=1" lets each bound start
  // with "and". The side, dates and other conditions of the outer filter do not apply inside it.
  return " and  a.FID in (select distinct a.FID from t_rp_newcheckinfo a join t_rp_contact b on "
         "a.FContactID=b.FID where 1=1" +
         conditions + ")";
}

std::string GetCheckLogFilter(bool arp, const Dictionary& prop, const LogAccess& access) {
  const char* source = kSourceGetCheckInfoList;
  // Opens the where clause, so everything after it, here and in the three parts, can be added with
  // a leading "and".
  std::string sql = std::string(" where a.FRP=") + (arp ? "1" : "0");
  sql += " and a.FIsBad=0 ";
  sql += " and a.FCheckDate >= '" + services::DateText(prop.Value("CheckDateFrom"), "CheckDateFrom", source) + "'";
  sql += " and a.FCheckDate<='" + services::DateText(prop.Value("CheckDateTo"), "CheckDateTo", source) + "'";
  sql += " and b.FDate >= '" + services::DateText(prop.Value("BillDateFrom"), "BillDateFrom", source) + "'";
  sql += " and b.FDate<='" + services::DateText(prop.Value("BillDateTo"), "BillDateTo", source) + "'";

  // Zero, negative or missing means no restriction, as for the other ids that are tested with ">
  // 0".
  if (const int64_t id = services::IdValue(prop, "CheckSerialNo", 0, source); id > 0)
    sql += " and a.FID=" + std::to_string(id);
  // Unlike the other ids, any value except 0 restricts the log, so a negative checker id is
  // matched as well.
  if (const int64_t id = services::IdValue(prop, "CheckerID", 0, source); id != 0)
    sql += " and a.FChecker=" + std::to_string(id);
  if (const int64_t id = services::IdValue(prop, "CurrencyID", 0, source); id > 0) {
    sql += " and a.FCurrencyID=" + std::to_string(id);
  }
  if (const int64_t id = services::IdValue(prop, "ItemClassID", 0, source); id > 0) {
    sql += " and a.FItemClassID=" + std::to_string(id);
  }
  if (const std::string customer = services::TextValue(prop.GetValue("CustomerNo", "")); !customer.empty()) {
    sql += " and i.FNumber='" + foundation::LiteralBody(customer) + "'";
  }
  if (const int64_t id = services::IdValue(prop, "DepartmentID", 0, source); id > 0) {
    sql += " and a.FDepartment=" + std::to_string(id);
  }
  if (const int64_t id = services::IdValue(prop, "EmployeeID", 0, source); id > 0)
    sql += " and a.FEmployee=" + std::to_string(id);
  sql += GetBillNumberFilter(prop);
  // Valid only with the join that AppendAccessJoin adds to each part from the same access value.
  if (access.need_access) sql += " and " + access.where;

  const std::string automatic = "'" + std::string(ledger::ExplanationAutomatic) + "'";
  // Turns the chosen kind into conditions on the flags of the record. A missing option reads as 8,
  // which has no case and leaves the kind open, as does any other number outside 0 to 7.
  switch (services::IdValue(prop, "CheckType", 8, source)) {
    // The ordinary kind is defined by exclusion: not automatic, no transfer, not FARToAR, not
    // FPreToPre. A new kind with a flag of its own must be excluded here too, or its records show
    // up under 0 as well.
    case 0:
      sql += " and a.FExplanation<>" + automatic + " and a.FTransfer=0  and a.FARToAR=0  and a.FPreToPre<>1 ";
      break;
    // Kinds 1 and 2 share FTransfer 1 and are told apart by FTransferID: 0 for the first, above 0
    // for the second.
    case 1:
      sql += " and a.FExplanation<>" + automatic + " and a.FTransfer=1  and a.FTransferID=0  and a.FARToAR=0 ";
      break;
    case 2:
      sql += " and a.FTransfer=1  and a.FTransferID>0  and a.FARToAR=0 ";
      break;
    case 3:
      sql += " and a.FARToAR=1 ";
      break;
    case 4:
      sql += " and a.FExplanation=" + automatic + " ";
      break;
    case 5:
      sql += " and a.FPreToPre=1 ";
      break;
    case 6:
      sql += " and a.FTransfer=2 ";
      break;
    case 7:
      sql += " and a.FTransfer=3 ";
      break;
    default:
      break;
  }
  return sql;
}

// With "bShowList" the log is that of one document, and the side, the dates and the other options
// are not read; only the bad-debt exclusion and the access condition still apply. Without it the
// full filter is used.
std::string CheckLogWhere(bool arp, const Dictionary& prop, const LogAccess& access) {
  if (!prop.GetValue("bShowList", false).ToBool()) return GetCheckLogFilter(arp, prop, access);
  const char* source = kSourceGetCheckInfoList;
  const Variant is_init = prop.Value("FIsinit");
  // The flag is part of the document's identity. Left out, it would fall back to 0 below and the
  // log could silently be that of another document with the same FBillID and FType, so a missing
  // or blank value is refused.
  if (!prop.Lookup("FIsinit") || is_init.IsBlank()) {
    throw ComError(foundation::err::kValueMissing, source,
                   "Missing value of \"FIsinit\": the log of one document (\"bShowList\") needs the "
                   "document's opening-balance flag");
  }
  // The inner select finds the verifications that the document took part in; the outer one takes
  // all their records, so the documents on the other side of each verification are listed too.
  std::string sql = " where a.FID in (select distinct FID from t_rp_newcheckinfo where FBillID=" +
                    std::to_string(services::IdValue(prop, "FBillID", 0, source)) +
                    " and FIsinit=" + std::to_string(services::IdValue(prop, "FIsinit", 0, source)) +
                    " and FType=" + std::to_string(services::IdValue(prop, "FType", 0, source)) + ")";
  sql += " and a.FIsBad=0";
  if (access.need_access) sql += " and " + access.where;
  return sql;
}

// The column list must follow AppendHead and the tail of each part, position by position. Only the
// column 1 amounts and quantity are filled; SideUpdate later spreads them over both columns.
std::string CheckLogInsertSql(int32_t check_maner, const std::string& where, const LogAccess& access) {
  std::string sql = " insert into #TmpCheckInfo(";
  sql += "FBadID,FRP,FNote,FBegID,FRpBillID,FBillID,FInvoiceID,Fr5Import,FNumber,FDate,FPre,\n";
  sql += "FCheckTypeID,FCheckManerID,FCheckID,FTransfer,FTransferID,FChecker,FCurrencyID,FExchangeRate,\n";
  sql += "FVoucheriD,FARtoAR,FPreToPre,FItemClassID,FUnTread,FUnTreadID,FType,FISinit,\n";
  sql += "FContactID,FCheckDate,FExplanation,FCustomerName,FCustomerNumber,FDepartmentName,\n";
  sql += "FDepartmentNumber, FEmployeeName,FEmployeeNumber, FCurrencyName, FCheckUser,\n";
  sql += "FBillAmountFor,  FBillRemainAmountfor,\n";
  sql += "FCheckAmount1 , FCheckAmountFor1, a.FRemainAmount, a.FRemainAmountFor,\n";
  sql += "FContractNo,FOrderNo,FCheckQty1,FRemainQty,FItemNumber,FItemName,FModel,FUnitName,FFincDate)";
  sql += "\n";
  switch (check_maner) {
    case 0:
      // "union all" keeps rows that look alike, for instance two equal check rows of one
      // verification; a plain union would merge them and make the totals too small. The conditions
      // of the three parts exclude each other, so nothing is counted twice.
      sql += DocumentPart(where, access) + "\n union all \n" + ItemQuantityPart(where, access) + "\n union all \n" +
             AssociationPart(where, access);
      break;
    case 1:
      sql += DocumentPart(where, access);
      break;
    case 2:
      sql += ItemQuantityPart(where, access);
      break;
    // Brings only kind 0. Records of manner 3 with a kind above 0 come with the by-document part,
    // that is, for manner 1 or 0.
    case 3:
      sql += AssociationPart(where, access);
      break;
    default:
      // CheckLogManner refuses other manners before any statement is built.
      throw ComError(foundation::err::kInvalidCall, kSourceGetCheckInfoList,
                     "Invalid value of \"CheckManer\": " + std::to_string(check_maner));
  }
  return sql;
}

// The four updates do not read what another of them writes, so their order among themselves is
// free; what matters is that each runs once per window.
std::vector<std::string> LabelWindowSql(int32_t lo, int32_t hi, std::string_view language_id) {
  const std::string where = WindowWhere(lo, hi);
  return {NumberUpdate(language_id) + where, CheckTypeUpdate(language_id) + where, MannerUpdate(language_id) + where,
          SideUpdate() + where};
}

// Splits 1 to limit into adjoining windows without gap or overlap. If the window were 1000 and the
// limit 2500, the result would be 1-1000, 1001-2000 and 2001-2500. A limit of 0 or less gives no
// window.
std::vector<std::pair<int32_t, int32_t>> LabelWindows(int32_t limit) {
  std::vector<std::pair<int32_t, int32_t>> windows;
  for (int32_t hi = 0; hi < limit;) {
    const int32_t lo = hi + 1;
    // Compares against limit minus the window instead of adding first, so hi cannot overflow when
    // the limit is near the top of int32_t.
    hi = hi > limit - kLabelWindow ? limit : hi + kLabelWindow;
    windows.emplace_back(lo, hi);
  }
  return windows;
}

// FCheckID is set to null explicitly, because its default of 0 would look like an id. The amounts
// start at their default 0, which TotalsUpdateSql depends on. FSortID sets the row apart from the
// log rows, which keep -1000.
std::string TotalsRowSql(std::string_view language_id) {
  return " insert into #TmpCheckInfo(FSortID,FCustomerName,FCheckID) values(" + std::to_string(kTotalsRowSort) + "," +
         Quoted("合计", language_id) + ",null)";
}

// The sums run over the whole table, the totals row included; that is harmless while its amounts
// are still 0, but a second run would double them. Only the verified amounts are summed: document
// amounts repeat from row to row, and their sum would mean nothing.
std::string TotalsUpdateSql() {
  return " update a set a.FCheckAmountFor1=(select sum(FCheckAmountFor1) from  #TmpCheckInfo),"
         " a.FCheckAmount1=(select sum(FCheckAmount1) from  #TmpCheckInfo),"
         " a.FCheckAmountFor2=(select sum(FCheckAmountFor2) from  #TmpCheckInfo),"
         " a.FCheckAmount2=(select sum(FCheckAmount2) from  #TmpCheckInfo)"
         " from #TmpCheckInfo a where a.FSortID=" +
         std::to_string(kTotalsRowSort);
}

// Expects a filled and still unlabelled table. Working in windows of FCheckID keeps each update to
// a limited range of verifications.
void LabelCheckLog(db::Connection& connection, std::string_view language_id) {
  foundation::RecordsetPtr max_rs = connection.Execute("select Max(FCheckID) as FID from #TmpCheckInfo");
  int32_t limit = 0;
  // Max over a table without ids returns one row holding null, so the value is tested as well as
  // the end of the recordset; the limit then stays 0 and no window runs.
  if (max_rs->IsOpen() && !max_rs->IsEOF() && !max_rs->Value(0).IsNull()) limit = max_rs->Value(0).ToLong();
  for (const auto& [lo, hi] : LabelWindows(limit)) {
    for (const std::string& update : LabelWindowSql(lo, hi, language_id)) connection.Execute(update);
  }
  // Comes after all windows, since before SideUpdate every amount still stands in column 1 and the
  // totals of the two sides would be wrong.
  connection.Execute(TotalsRowSql(language_id));
  connection.Execute(TotalsUpdateSql());
}

foundation::RecordsetPtr GetCheckInfoList(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                                          const foundation::DictionaryPtr& prop, const std::string&,
                                          const std::string&) {
  return frame.Query(sdsn, [&]() -> foundation::RecordsetPtr {
    frame::CDataSource& data_source = *frame.DataSource();
    services::CheckFunctionRight(data_source, ledger::RightObjectOfSide(arp), ledger::RightObjectKind,
                                 ledger::RightViewLog, "CheckInfos.GetList");
    // A null prop is treated as an empty dictionary, so the option readers below need no null
    // test.
    const foundation::DictionaryPtr options = prop ? prop : Dictionary::Create();
    // Bad options are refused before anything reaches the database.
    const int32_t check_maner = CheckLogManner(*options);
    const LogAccess access = LogAccessOf(data_source);
    const std::string language_id = frame.LanguageID();
    // The complete insert text is built before the connection is used: a refused date, id or flag
    // throws here, while no temporary table exists yet.
    const std::string insert = CheckLogInsertSql(check_maner, CheckLogWhere(arp, *options, access), access);

    db::ConnectionPtr connection = data_source.Connection();
    CreateTmpCheckInfo(*connection);
    connection->Execute(insert);
    foundation::RecordsetPtr first = connection->Execute("select top 1 * from #TmpCheckInfo");
    // Labelling also adds the totals row, so it is skipped for an empty log; the caller then gets
    // no rows rather than a lone line of zeros.
    if (first->IsOpen() && !first->IsEOF()) LabelCheckLog(*connection, language_id);
    // FSortID leads the order so that the totals row keeps its place apart from the records; these
    // then run by verification, date and labelled number.
    foundation::RecordsetPtr rs =
        connection->Execute("select * from #TmpCheckInfo order by FSortID,FCheckID,FDate,FNumber");
    // Must follow the read above. Dropping the table lets a later call on the same connection
    // create it again under the same name.
    connection->Execute("drop  table #TmpCheckInfo");
    return rs;
  });
}

}  // namespace davuz::queries
