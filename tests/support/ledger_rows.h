// Rows of the ledger as the tests write them: ledger rows of t_RP_Contact, verification records
// of t_RP_NewCheckInfo and their entries of t_rp_CheckEntry, each one INSERT. Amounts are
// decimal text ("100", "-0.5") and are written as money: as decimal literals through the T-SQL
// layer, or as the stored ten-thousandths for statements run on the file directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/vocabulary.h"
#include "schema/installation_rows.h"

namespace davuz::test {

/// How an INSERT is run: through the T-SQL layer (`Exec`), or on the SQLite file directly
/// (`ExecSqlite`), where a money column holds its amount in ten-thousandths.
enum class RowsThrough { kTsql, kSqlite };

/// `text` as a quoted SQL string literal.
inline std::string SqlLiteral(std::string_view text) {
  std::string out = "'";
  for (char ch : text) {
    out += ch;
    if (ch == '\'') out += '\'';
  }
  return out + "'";
}

/// The amount `text` as a money value in a statement run `through`.
inline std::string MoneyValue(std::string_view text, RowsThrough through) {
  const Currency amount = Currency::Parse(text);
  return through == RowsThrough::kSqlite ? std::to_string(amount.raw()) : amount.ToString();
}

/// A ledger row of t_RP_Contact. Its partner, department and employee default to 101, 301 and
/// 401, the first ones the list and log fixtures add; the integer columns left at 0 are what the
/// table's default gives.
struct Contact {
  int id = 0;  ///< FID; 0: the next identity
  int rp = 1;
  int type = 1;
  int pre = 0;
  int is_init = 0;
  std::string number = "N";
  std::string date = "2024-03-01";  ///< FDate and FFincDate; "": NULL
  std::string rp_date = "";         ///< FRPDate; "": NULL
  int customer = 101;
  int department = 301;
  int employee = 401;
  std::string amount_for = "100";
  std::string remain_for = "0";
  int bill_id = 0;  ///< FBillID; 0: left to its default
  std::optional<std::string> explanation = "";  ///< nullopt: NULL
  int currency = 1;
  std::string rate = "1";   ///< FExchangeRate
  std::string amount = "";  ///< local amount; "": amount_for
  std::string remain = "";  ///< local remaining amount; "": remain_for
  int item_class = 0;       ///< FItemClassID
  int year = 0;             ///< FYear
  int period = 0;           ///< FPeriod
  int status = 0;           ///< FStatus
  int check_type = 0;       ///< FCheckType
  std::string link = "";    ///< the column naming the document (FRPBillID, FInvoiceID, FBegID, ...)
  int link_id = 0;          ///< its value
};

/// The INSERT of a ledger row (with an `id`, through the T-SQL layer, under SET IDENTITY_INSERT).
inline std::string ContactInsert(const Contact& c, RowsThrough through = RowsThrough::kTsql) {
  auto num = [](int value) { return std::to_string(value); };
  auto money = [&](const std::string& text) { return MoneyValue(text, through); };
  std::string columns = "FRP, FType, FPre, FIsInit, FNumber, FItemClassID, FCustomer, FDepartment, FEmployee, "
                        "FCurrencyID, FExchangeRate, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount, FYear, "
                        "FPeriod, FStatus, FCheckType";
  std::string values = num(c.rp) + ", " + num(c.type) + ", " + num(c.pre) + ", " + num(c.is_init) + ", " +
                       SqlLiteral(c.number) + ", " + num(c.item_class) + ", " + num(c.customer) + ", " +
                       num(c.department) + ", " + num(c.employee) + ", " + num(c.currency) + ", " + c.rate + ", " +
                       money(c.amount_for) + ", " + money(c.amount.empty() ? c.amount_for : c.amount) + ", " +
                       money(c.remain_for) + ", " + money(c.remain.empty() ? c.remain_for : c.remain) + ", " +
                       num(c.year) + ", " + num(c.period) + ", " + num(c.status) + ", " + num(c.check_type);
  if (c.bill_id != 0) {
    columns += ", FBillID";
    values += ", " + num(c.bill_id);
  }
  if (c.id != 0) {
    columns = "FID, " + columns;
    values = num(c.id) + ", " + values;
  }
  if (!c.date.empty()) {
    columns += ", FDate, FFincDate";
    values += ", " + SqlLiteral(c.date) + ", " + SqlLiteral(c.date);
  }
  if (!c.rp_date.empty()) {
    columns += ", FRPDate";
    values += ", " + SqlLiteral(c.rp_date);
  }
  if (c.explanation) {
    columns += ", FExplanation";
    values += ", " + SqlLiteral(*c.explanation);
  }
  if (!c.link.empty()) {
    columns += ", " + c.link;
    values += ", " + num(c.link_id);
  }
  return "insert into t_RP_Contact (" + columns + ") values (" + values + ")";
}

/// The ledger row of an audited document of March 2026 (FID `id`, its document `link`=`id`) on
/// side `rp`: customer 501 or supplier 801, item class 1 or 8, no department or employee,
/// `amount` in local currency, all of it remaining.
inline Contact LedgerDocument(int id, int rp, int type, const std::string& number, const std::string& amount,
                              const std::string& link) {
  return Contact{.id = id,
                 .rp = rp,
                 .type = type,
                 .number = number,
                 .date = "2026-03-01",
                 .customer = rp == 1 ? 501 : 801,
                 .department = 0,
                 .employee = 0,
                 .amount_for = amount,
                 .remain_for = amount,
                 .explanation = std::nullopt,
                 .item_class = rp == 1 ? 1 : 8,
                 .year = 2026,
                 .period = 3,
                 .status = 1,
                 .link = link,
                 .link_id = id};
}

/// A verification record of t_RP_NewCheckInfo; the document's columns come from its ledger row.
struct Check {
  int fid = 1;      ///< verification number
  int contact = 1;  ///< ledger row (t_RP_Contact.FID)
  int check_type = 0;
  int maner = 1;
  std::string date = "2024-03-05";
  int checker = schema::AdministratorUserId;
  std::string amount = "10";
  std::string amount_for = "";  ///< "" = amount
  std::string remain = "0";
  int transfer = 0;
  int transfer_id = 0;
  int ar_to_ar = 0;
  int pre_to_pre = 0;
  int zx_id = 0;
  int voucher = 0;
  int is_bad = 0;
  int bad_id = 0;
  std::string explanation = "";
  int customer = -1;  ///< -1: the ledger row's
  int department = -1;
  int employee = -1;
  int currency = 1;
  int rp = -1;  ///< -1: the ledger row's
};

/// The INSERT of a verification record for its ledger row.
inline std::string CheckInsert(const Check& k, RowsThrough through = RowsThrough::kTsql) {
  const std::string contact = std::to_string(k.contact);
  auto num = [](int value) { return std::to_string(value); };
  auto money = [&](const std::string& text) { return MoneyValue(text, through); };
  auto from_row = [&](int value, const char* column) {
    return value >= 0 ? num(value) : std::string("(select ") + column + " from t_RP_Contact where FID=" + contact + ")";
  };
  const std::string amount_for = money(k.amount_for.empty() ? k.amount : k.amount_for);
  return "insert into t_RP_NewCheckInfo (FID, FContactID, FBillID, FType, FIsInit, FRP, FCheckType, FCheckManer, "
         "FCheckDate, FChecker, FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FCheckAmount, "
         "FCheckAmountFor, FRemainAmount, FRemainAmountFor, FExplanation, FTransfer, FTransferID, FARToAR, "
         "FPreToPre, FZXID, FVoucherID, FIsBad, FBadID) select " +
         num(k.fid) + ", FID, FBillID, FType, FIsInit, " + from_row(k.rp, "FRP") + ", " + num(k.check_type) + ", " +
         num(k.maner) + ", '" + k.date + "', " + num(k.checker) + ", (case when FRP=1 then 1 else 8 end), " +
         from_row(k.customer, "FCustomer") + ", " + from_row(k.department, "FDepartment") + ", " +
         from_row(k.employee, "FEmployee") + ", " + num(k.currency) + ", " + money(k.amount) + ", " + amount_for +
         ", " + money(k.remain) + ", " + money(k.remain) + ", " + SqlLiteral(k.explanation) + ", " + num(k.transfer) +
         ", " + num(k.transfer_id) + ", " + num(k.ar_to_ar) + ", " + num(k.pre_to_pre) + ", " + num(k.zx_id) + ", " +
         num(k.voucher) + ", " + num(k.is_bad) + ", " + num(k.bad_id) + " from t_RP_Contact where FID=" + contact;
}

/// A verification entry of t_rp_CheckEntry.
struct Entry {
  int inter_id = 0;  ///< the record (t_RP_NewCheckInfo.FInterID)
  int entry_id = 1;
  int item = 0;
  int unit = 0;
  std::string amount = "0";
  std::string qty = "0";
  std::string remain = "0";
  std::string remain_qty = "0";
  std::string contract = "";
  std::string order = "";
};

/// The INSERT of a verification entry under its record (document and verification taken from it).
inline std::string EntryInsert(const Entry& e, RowsThrough through = RowsThrough::kTsql) {
  auto money = [&](const std::string& text) { return MoneyValue(text, through); };
  return "insert into t_rp_CheckEntry (FInterID, FID, FContactID, FBillID, FType, FIsInit, FEntryID, FRP, FItemID, "
         "FUnitID, FCheckAmount, FCheckAmountFor, FCheckQuantity, FRemainAmount, FRemainAmountFor, FRemainQuantity, "
         "FContractNo, FOrderNo) select FInterID, FID, FContactID, FBillID, FType, FIsInit, " +
         std::to_string(e.entry_id) + ", FRP, " + std::to_string(e.item) + ", " + std::to_string(e.unit) + ", " +
         money(e.amount) + ", " + money(e.amount) + ", " + e.qty + ", " + money(e.remain) + ", " + money(e.remain) +
         ", " + e.remain_qty + ", " + SqlLiteral(e.contract) + ", " + SqlLiteral(e.order) +
         " from t_RP_NewCheckInfo where FInterID=" + std::to_string(e.inter_id);
}

}  // namespace davuz::test
