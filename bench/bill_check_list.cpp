// Speed of the bill check list of one partner (receivable side, by document) over a ledger of
// 100,000 documents with 300,000 entries: through the access layer versus hand-written SQLite.
//
// "Through the layer" runs the statements the bill check list issues, as the selection builds
// them, through db::Connection::Execute: the temporary list, the three sources (opening balances,
// other receivables, sales invoices), the sum per document, the document totals, the two results
// read value by value, and the two drops. The baseline is the same work written by hand for
// SQLite on the same file (plain joins, a temp table made by CREATE ... AS SELECT, UPDATE ...
// FROM), every statement prepared once and re-run, every column of both results read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_ledger.h"
#include "db/connection.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "foundation/vocabulary.h"
#include "schema/ledger_file.h"
#include "selection/bill_check_list.h"
#include "selection/bill_check_sources.h"

namespace {

using davuz::Variant;
using Clock = std::chrono::steady_clock;
namespace detail = davuz::bench::ledger_detail;

// Changing this count gives the ledger file a new name, because the count is part of the name
// built in BillLedgerFile. The constants below do not enter the name, apart from
// kGeneratorVersion, so a change to them leaves an existing file in use.
constexpr int kDocuments = 100000;
constexpr int kEntriesPerDocument = 3;
// Partners get the numbers 1 to kPartners and the item ids kCustomerBase + 1 to kCustomerBase +
// kPartners, here 100001 to 101000. kPartner must lie within 1 to kPartners, or the list comes out
// empty and Fixture records a mismatch.
constexpr int kPartners = 1000;
constexpr int kPartner = 421;  ///< the partner whose list is asked for
// Keeps the partner ids clear of the department 301 and the employee 401, which share t_Item with
// them.
constexpr int kCustomerBase = 100000;
// Raise this whenever BuildBillLedger or a constant it uses changes what is written. A finished
// file is found by its name alone, so without a new number the benchmarks would go on reading the
// old data.
constexpr int kGeneratorVersion = 1;

// ---- the ledger -----------------------------------------------------------------------------------

/// Documents by number k (ledger row FID k), each with three entries, partner by a mix of k:
///   50 % sales invoices (ICSale, class with tax one in four), 25 % other receivables,
///   23 % receipts (three lines each), 2 % opening balances of invoices.
/// One entry in ten is all committed to linked documents, one in five partly verified; 3 % of
/// the documents are fully verified, 4 % not audited.
void BuildBillLedger(const std::string& path) {
  using detail::Exec;
  using detail::Insert;
  using detail::InsertSql;
  using detail::Pick;
  // A build that was broken off leaves its file behind; removing it lets the schema be created
  // from nothing. It is no error if there is no such file.
  std::filesystem::remove(path);
  davuz::schema::CreateLedgerDatabase(path, {});
  davuz::bench::RawLedger db = davuz::bench::OpenRawLedger(path);
  davuz::db::sqlite::TsqlEngine engine(db.get());  // registers the collation the indexes name
  Exec(db.get(), "PRAGMA synchronous=OFF");
  // One transaction around all inserts; otherwise each of the several hundred thousand rows would
  // be committed by itself.
  Exec(db.get(), "BEGIN");
  {
    // The item ids written here are what the documents below refer to and what the name joins of
    // the list look up. The block ends this statement's life before the document inserts are set
    // up.
    Insert item(db.get(), InsertSql("t_Item", {"FItemID", "FItemClassID", "FNumber", "FName"}));
    for (int n = 1; n <= kPartners; ++n) {
      item.Int(kCustomerBase + n).Int(1).Text(detail::Number("C", n)).Text("Partner " + std::to_string(n)).Run();
    }
    item.Int(301).Int(2).Text("D01").Text("Sales").Run();
    item.Int(401).Int(3).Text("E01").Text("Lee").Run();
  }
  // For this and the inserts below, the chained Int, Text and Money calls give values in the order
  // of the column names listed here, and Run ends the row. A row may be spread over several
  // chains, so adding a column means adding its value at the same position in the loop.
  Insert contact(db.get(), InsertSql("t_RP_Contact", {"FID", "FRP", "FType", "FIsInit", "FNumber", "FDate", "FItemClassID",
                                                      "FCustomer", "FDepartment", "FEmployee", "FCurrencyID", "FAmount",
                                                      "FAmountFor", "FRemainAmount", "FRemainAmountFor", "FStatus",
                                                      "FInvoiceID", "FRPBillID", "FBillID", "FBegID"}));
  Insert sale(db.get(), InsertSql("ICSale", {"FInterID", "FBillNo", "FClassTypeID", "FCustID", "FDeptID", "FEmpID",
                                             "FItemClassID", "FDate", "FFincDate", "FCurrencyID", "FCheckStatus",
                                             "FCompactNo"}));
  Insert sale_entry(db.get(), InsertSql("ICSaleEntry", {"FInterID", "FEntryID", "FStdAmount", "FStdAmountIncludeTax",
                                                        "FAmount", "FAmountIncludeTax", "FRemainAmount",
                                                        "FRemainAmountFor", "FAmount_commit", "FAmountFor_commit",
                                                        "FContractBillNo"}));
  Insert bill(db.get(), InsertSql("t_rp_ARPBill", {"FBillID", "FRP", "FClassTypeID", "FNumber", "FDate", "FFincDate",
                                                   "FItemClassID", "FCustomer", "FDepartment", "FEmployee",
                                                   "FCurrencyID", "FCheckStatus", "FStatus"}));
  Insert bill_entry(db.get(), InsertSql("t_rp_ARPBillEntry", {"FBillID", "FEntryID", "FAmount", "FAmountFor",
                                                              "FRemainAmount", "FRemainAmountFor", "FAmount_commit",
                                                              "FAmountFor_commit", "FContractNo"}));
  Insert receipt(db.get(), InsertSql("t_rp_NewReceiveBill", {"FBillID", "FRP", "FPre", "FClassTypeID", "FNumber",
                                                             "FDate", "FItemClassID", "FCustomer", "FCurrencyID",
                                                             "FStatus"}));
  Insert receipt_line(db.get(), InsertSql("t_rp_ARBillOfSH", {"FBillID", "FIndex", "FSettleAmount", "FSettleAmountFor",
                                                              "FReceiveAmount", "FReceiveAmountFor", "FRemainAmount",
                                                              "FRemainAmountFor"}));
  Insert opening(db.get(), InsertSql("t_rp_BegData", {"FInterID", "FRP", "FType", "FClassTypeID", "FBillNo", "FDate",
                                                      "FFincDate", "FItemClassID", "FComID", "FDepID", "FEmpID",
                                                      "FCurrencyID", "FCheckStatus"}));
  Insert opening_entry(db.get(), InsertSql("t_rp_BegDataEntry", {"FInterID", "FEntryID", "FAmount", "FAmountFor",
                                                                 "FRemainAmount", "FRemainAmountFor", "FAmount_commit",
                                                                 "FAmountFor_commit", "FContractNo"}));
  // Each k yields one document of one kind, its three entries and one ledger row in t_RP_Contact.
  // The document id and the ledger FID are both k, which starts at 1 so that 0 can stand for "no
  // document" in the ledger's link columns.
  for (int k = 1; k <= kDocuments; ++k) {
    const int partner = kCustomerBase + 1 + Pick(static_cast<uint64_t>(k), 1, kPartners);
    // The last two digits of k choose the kind: 0 to 49 sale, 50 to 74 other receivable, 75 to 97
    // receipt, 98 and 99 opening balance. Over 100,000 documents that makes exactly 50,000,
    // 25,000, 23,000 and 2,000. For example, k = 1276 has kind 76 and becomes a receipt.
    const int kind = k % 100;
    const std::string date = detail::DateText(Pick(static_cast<uint64_t>(k), 2, 365));
    // A verified document has nothing left on its entries and gets check status 1, which the
    // condition a.FCheckStatus <> 1 in CommonWhere filters out.
    const bool verified = Pick(static_cast<uint64_t>(k), 3, 100) < 3;
    // Status 0 fails the test (b.FStatus & 1) = 1 in CommonWhere, so these documents are in the
    // ledger but do not reach the list.
    const int status = Pick(static_cast<uint64_t>(k), 4, 100) < 4 ? 0 : 1;
    // One contract number for the whole document. FContractNo is among the grouping columns of the
    // sum, so entries with different contracts would split one document into several rows of the
    // list.
    const std::string contract = "CT-" + std::to_string(Pick(static_cast<uint64_t>(k), 5, 50));
    // Totals over the entries, in cents, gathered in the loop below because the ledger row written
    // after it must carry the document's sums.
    int64_t total = 0;
    int64_t remaining = 0;
    for (int entry = 1; entry <= kEntriesPerDocument; ++entry) {
      // A separate key for each entry of each document: k = 5 gives 41, 42 and 43, and k = 6
      // starts at 49. This holds as long as a document has fewer than 8 entries.
      const uint64_t key = static_cast<uint64_t>(k) * 8 + static_cast<uint64_t>(entry);
      const int64_t amount = 1000 + Pick(key, 6, 500000);  // cents
      // Nothing is left of a verified document; otherwise either half or the full amount. The half
      // is cut to whole cents, so 1001 leaves 500.
      const int64_t left = verified ? 0 : (Pick(key, 7, 5) == 0 ? amount / 2 : amount);
      // A committed entry has its whole remainder committed, so its free amount, the remainder
      // less the commitment, comes to 0 when no link amount offsets it. If this holds for every
      // entry, the document drops out of the result, which asks for a free sum other than 0.
      const int64_t committed = Pick(key, 8, 10) == 0 ? left : 0;
      total += amount;
      remaining += left;
      if (kind < 50) {
        // The amount counts as the price with 13 % tax, and the net price is worked back from it
        // in whole cents: 1130 gives 1130 * 100 / 113 = 1000. The net values go to FStdAmount and
        // FAmount, the gross ones to the two IncludeTax columns.
        sale_entry.Int(k).Int(entry).Money(amount * 100 / 113).Money(amount).Money(amount * 100 / 113).Money(amount);
        sale_entry.Money(left).Money(left).Money(committed).Money(committed).Text(contract).Run();
      } else if (kind < 75) {
        bill_entry.Int(k).Int(entry).Money(amount).Money(amount).Money(left).Money(left).Money(committed);
        bill_entry.Money(committed).Text(contract).Run();
      } else if (kind < 98) {
        // Receipts make the ledger bulkier but do not appear in the list, since none of its three
        // sources reads this table.
        receipt_line.Int(k).Int(entry).Money(amount).Money(amount).Money(amount).Money(amount).Money(left);
        receipt_line.Money(left).Run();
      } else {
        opening_entry.Int(k).Int(entry).Money(amount).Money(amount).Money(left).Money(left).Money(committed);
        opening_entry.Money(committed).Text(contract).Run();
      }
    }
    const int check_status = verified ? 1 : 0;
    // The ledger type and the four link columns start as for a sales invoice with no links. Each
    // branch sets one link to k, and the three joins of the hand-written list find the ledger row
    // by that link.
    int type = 3;
    int invoice = 0;
    int rp_bill = 0;
    int receipt_bill = 0;
    int beg = 0;
    if (kind < 50) {
      invoice = k;
      // The class 1000002 falls to kinds 0, 4, 8 and so on up to 48, which is 13 of the 50 sales
      // kinds. The list reads the amounts with tax for this class and the net amounts for 1000000.
      sale.Int(k).Text(detail::Number("XS", k)).Int(kind % 4 == 0 ? 1000002 : 1000000).Int(partner).Int(301).Int(401);
      sale.Int(1).Text(date).Text(date).Int(1).Int(check_status).Text(contract).Run();
    } else if (kind < 75) {
      type = 1;
      rp_bill = k;
      bill.Int(k).Int(1).Int(1000021).Text(detail::Number("QT", k)).Text(date).Text(date).Int(1).Int(partner);
      bill.Int(301).Int(401).Int(1).Int(check_status).Int(status).Run();
    } else if (kind < 98) {
      type = 5;
      receipt_bill = k;
      receipt.Int(k).Int(1).Int(0).Int(1000005).Text(detail::Number("SK", k)).Text(date).Int(1).Int(partner).Int(1);
      receipt.Int(status).Run();
    } else {
      type = 13;
      beg = k;
      opening.Int(k).Int(1).Int(3).Int(1000500).Text(detail::Number("QC", k)).Text(date).Text(date).Int(1);
      opening.Int(partner).Int(301).Int(401).Int(1).Int(check_status).Run();
    }
    // The ledger row carries the gross total and the remainder of the whole document, including
    // for sales invoices whose list entries show net amounts. The step that sets the document
    // totals takes its values from here.
    contact.Int(k).Int(1).Int(type).Int(beg != 0 ? 1 : 0).Text(detail::Number("N", k)).Text(date).Int(1).Int(partner);
    contact.Int(301).Int(401).Int(1).Money(total).Money(total).Money(remaining).Money(remaining).Int(status);
    contact.Int(invoice).Int(rp_bill).Int(receipt_bill).Int(beg).Run();
  }
  Exec(db.get(), "COMMIT");
  // Stores table and index statistics in the file itself, so connections opened later plan with
  // them. It has to follow the inserts to describe the full tables.
  Exec(db.get(), "ANALYZE");
}

/// The ledger file, built once and kept in the benchmarks' ledger directory.
std::string BillLedgerFile() {
  const std::filesystem::path dir = detail::CacheDirectory();
  std::filesystem::create_directories(dir);
  char fingerprint[24];
  // The fingerprint is printed as 16 hexadecimal digits and a closing zero, which fits the 24
  // bytes. A change of the fingerprint leads to another file name and so to a fresh build; older
  // files stay where they are.
  std::snprintf(fingerprint, sizeof fingerprint, "%016llx", static_cast<unsigned long long>(detail::SchemaFingerprint()));
  const std::filesystem::path file =
      dir / ("bill_check_" + std::to_string(kDocuments) + "d_v" + std::to_string(kGeneratorVersion) + "_" + fingerprint +
             ".db");
  if (!std::filesystem::exists(file)) {
    // The ledger is built under a working name and renamed once complete, so a file with the final
    // name is a finished one. Both names lie in the same directory, which keeps the rename within
    // one file system.
    const std::string building = file.string() + ".building";
    BuildBillLedger(building);
    std::filesystem::rename(building, file);
  }
  return file.string();
}

// ---- the list through the layer -------------------------------------------------------------------

/// The statements of the list of partner `kPartner`, receivable side, by document.
std::vector<std::string> LayerStatements() {
  // These options and the filter below must ask for the same list as CommonWhere and
  // HandStatements: same side, dates, item class and partner. If one is changed alone, the two
  // lists differ and Fixture reports it.
  davuz::selection::BillCheckOptions options;
  options.bArp = true;
  options.iBillType = 1;
  options.iCheckType = 0;
  options.iCheckManner = 1;
  davuz::selection::BillCheckFilter filter;
  filter.date_from = "2025-01-01";
  filter.date_to = "2026-12-31";
  filter.item_class_id = 1;
  // The same number as lower and upper bound narrows the range to a single partner.
  filter.customer_number_from = detail::Number("C", kPartner);
  filter.customer_number_to = filter.customer_number_from;
  const davuz::selection::BillCheckAccess access;
  // The order matters: create the temporary list, fill it from the sources, sum it, set the
  // document totals, read the two results, then drop both tables. Without the drops the next run
  // could not create its tables again.
  std::vector<std::string> statements = {davuz::selection::CreateBillCheckListSql()};
  for (std::string& source : davuz::selection::BillCheckSourceStatements(options, filter, access)) {
    statements.push_back(std::move(source));
  }
  const davuz::selection::BillCheckSummary summary = davuz::selection::BillCheckSummarySql(options);
  statements.push_back(summary.sum);
  statements.push_back(summary.document_totals);
  statements.push_back(summary.bills);
  statements.push_back(summary.totals);
  statements.push_back("drop table #TmpBillCheckList");
  statements.push_back("drop table #SumTmpBillCheckList");
  return statements;
}

/// What one list gave: its documents and a digest of every value read.
struct Scan {
  // Only the number of documents and the remaining total are compared between the two ways. The
  // digest is formed differently on each side, from the value types in the layer's scan and from
  // values and text lengths in the hand-written one, so the two digests are not expected to match.
  size_t rows = 0;
  uint64_t digest = 0;
  double remaining = 0;  ///< FRemainAmountFor of the totals row
};

// Runs the statements in order and tells the two results apart by their width rather than by their
// position: four fields are the totals, any other open recordset is taken as the documents. A
// further result in the list of statements would therefore overwrite `rows`.
Scan ListThroughLayer(davuz::db::Connection& connection, const std::vector<std::string>& statements) {
  Scan scan;
  for (size_t index = 0; index < statements.size(); ++index) {
    davuz::foundation::RecordsetPtr rs = connection.Execute(statements[index]);
    // A statement that gives no result leaves the recordset closed, and there is nothing to read.
    if (!rs->IsOpen()) continue;
    for (const auto& row : rs->Rows()) {
      for (const Variant& value : row) scan.digest += static_cast<uint64_t>(value.type());
    }
    if (rs->FieldCount() == 4) {
      // SUM over no rows gives one row of NULL, which counts here as 0. The hand-written scan gets
      // the same 0, because SQLite returns NULL as 0 when it is read as an integer.
      scan.remaining = rs->Rows().at(0).at(3).IsNull() ? 0 : rs->Rows().at(0).at(3).ToDouble();
    } else {
      scan.rows = rs->Rows().size();
    }
  }
  return scan;
}

// ---- the same list by hand ------------------------------------------------------------------------

// The select list of each source, in the temp list's column order.
constexpr const char* kColumns =
    "FID,FClassTypeID,FCurrencyID,FCustomer,FDepartment,FEmployee,FItemClassID,FInterID,FPre,FIsinit,FR5Import,"
    "FStatus,FCheckType,FInvoice,FRPBillID,FBillID,FType,FNumber,FDate,FFincDate,FExchangeRate,FNoteContract,"
    "FExplanation,FCurrencyName,FScaleFor,FBillTypeName,FCustomerNo,FCustomerName,FDepartmentName,FEmployeeName,"
    "FPrePareName,FCheckName,FVoucherNumber,FReceiveTypeName,FSettleName,FSettleNo,FOrgNumber,FARNumber,FBankName,"
    "FBankAccount,FContractNo,FOrderNo,FReceiveBillID,FRemainAmount,FRemainAmountFor,FCheckStatus,FRemainAmount1,"
    "FRemainAmountFor1,FAmount,FAmountFor,FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,"
    "FSettleAmount,FSettleAmountFor,FSettleDiscount,FSettleDiscountFor";
// Gives two select columns, FRemainAmount and FRemainAmountFor, as the amount still free. With 100
// remaining, 30 committed and 10 linked, 100 >= 20 holds and 80 is free. With 120 committed and
// nothing linked, 100 >= 120 fails and the full 100 is kept. A NULL in the comparison also leads
// to the ELSE branch. The entry table must have the alias c.
constexpr const char* kFree =
    "CASE WHEN abs(c.FRemainAmount) >= abs(c.FAmount_commit - c.FLinkCheckAmount) "
    "THEN c.FRemainAmount - c.FAmount_commit + c.FLinkCheckAmount ELSE c.FRemainAmount END, "
    "CASE WHEN abs(c.FRemainAmountFor) >= abs(c.FAmountFor_commit - c.FLinkCheckAmountFor) "
    "THEN c.FRemainAmountFor - c.FAmountFor_commit + c.FLinkCheckAmountFor ELSE c.FRemainAmountFor END";
// The dates and the partner's number are written into the text, as the layer's statements carry
// them: the planner then knows the partner's range and starts from the partner.
std::string CommonWhere() {
  const std::string partner = "'" + detail::Number("C", kPartner) + "'";
  // The text starts with AND, so each source must put a condition of its own after WHERE first. It
  // expects the aliases a for the document, b for the ledger row and i for the partner. The tests
  // on i also discard documents without a partner row, although i is joined with LEFT JOIN. Of the
  // status bits, 1 must be set and 16 clear: status 1 passes, 0 and 17 do not.
  return " AND b.FType NOT IN (8, 9) AND a.FCheckStatus <> 1 AND a.FDate >= '2025-01-01 00:00:00'"
         " AND a.FDate <= '2026-12-31 00:00:00' AND a.FItemClassID = 1 AND (b.FStatus & 1) = 1"
         " AND (b.FStatus & 16) = 0 AND i.FNumber >= " + partner + " AND i.FNumber <= " + partner +
         " AND a.FCurrencyID = 1";
}

// Ten statements whose places and widths HandList depends on: the two drops must be the last two,
// the totals must have exactly four columns and the documents more than four. The LEFT JOINs for
// currency, user and voucher keep a document that has none, with NULL as the name.
std::vector<std::string> HandStatements() {
  // Each source must select its values in the order of kColumns, since INSERT matches them by
  // position. The list table is created without column types, so SQLite stores the values as they
  // come, with no conversion.
  const std::string insert = std::string("INSERT INTO temp.bill_list (") + kColumns + ") SELECT ";
  // After the sum per document, the UPDATE replaces FAmount and FAmountFor with those of the
  // ledger row. For a net-priced invoice of three entries at 11.30 with tax, the sum gives 30.00
  // and the ledger row sets 33.90. The remaining amounts stay as summed, and both results leave
  // out documents whose free sum is 0.
  return {
      std::string("CREATE TEMP TABLE bill_list (") + kColumns + ")",
      insert +
          "b.FID, a.FClassTypeID, a.FCurrencyID, a.FComID, a.FDepID, a.FEmpID, a.FItemClassID, a.FInterID, 0, "
          "b.FIsInit, 0, b.FStatus, b.FCheckType, 0, 0, 0, a.FType, a.FBillNo, a.FDate, a.FFincDate, "
          "a.FAdjustExchangeRate, a.FContractNo, a.FExplanation, cur.FName, cur.FScale, "
          "CASE a.FType WHEN 3 THEN '销售发票' WHEN 13 THEN '销售发票' WHEN 1 THEN '其它应收单' WHEN 11 THEN '其它应收单' END, "
          "i.FNumber, i.FName, ii.FName, iii.FName, s.FName, '', '', '', '', '', '', '', '', '', c.FContractNo, '', 0, " +
          kFree +
          ", a.FCheckStatus, c.FRemainAmount, c.FRemainAmountFor, c.FAmount, c.FAmountFor, 0, 0, c.FBusinessDiscount, "
          "c.FBusinessDiscountFor, 0, 0, 0, 0 "
          "FROM t_rp_BegData a JOIN t_rp_BegDataEntry c ON c.FInterID = a.FInterID "
          "JOIN t_RP_Contact b ON b.FBegID = a.FInterID LEFT JOIN t_Currency cur ON cur.FCurrencyID = a.FCurrencyID "
          "LEFT JOIN t_Item i ON i.FItemID = a.FComID LEFT JOIN t_Item ii ON ii.FItemID = a.FDepID "
          "LEFT JOIN t_Item iii ON iii.FItemID = a.FEmpID LEFT JOIN t_User s ON s.FUserID = a.FBillerID "
          "WHERE a.FType IN (1, 11, 3, 13)" +
          CommonWhere(),
      insert +
          "b.FID, a.FClassTypeID, a.FCurrencyID, a.FCustomer, a.FDepartment, a.FEmployee, a.FItemClassID, a.FBillID, "
          "0, 0, b.FR5Import, b.FStatus, b.FCheckType, 0, a.FBillID, 0, b.FType, a.FNumber, a.FDate, a.FFincDate, "
          "a.FAdjustExchangeRate, a.FContractNo, a.FExplanation, cur.FName, cur.FScale, "
          "CASE b.FType WHEN 1 THEN '其他应收单' WHEN 2 THEN '其他应付单' END, i.FNumber, i.FName, ii.FName, iii.FName, "
          "s.FName, t.FName, vg.FName || '-' || v.FNumber, '', '', '', '', '', '', '', c.FContractNo, '', 0, " +
          kFree +
          ", a.FCheckStatus, c.FRemainAmount, c.FRemainAmountFor, c.FAmount, c.FAmountFor, 0, 0, 0, 0, 0, 0, 0, 0 "
          "FROM t_rp_ARPBill a JOIN t_rp_ARPBillEntry c ON c.FBillID = a.FBillID "
          "JOIN t_RP_Contact b ON b.FRPBillID = a.FBillID LEFT JOIN t_Currency cur ON cur.FCurrencyID = a.FCurrencyID "
          "LEFT JOIN t_Item i ON i.FItemID = a.FCustomer LEFT JOIN t_Item ii ON ii.FItemID = a.FDepartment "
          "LEFT JOIN t_Item iii ON iii.FItemID = a.FEmployee LEFT JOIN t_User s ON s.FUserID = a.FPreparer "
          "LEFT JOIN t_User t ON t.FUserID = a.FChecker LEFT JOIN t_Voucher v ON v.FVoucherID = b.FVoucherID "
          "LEFT JOIN t_VoucherGroup vg ON vg.FGroupID = v.FGroupID WHERE a.FRP = 1" +
          CommonWhere(),
      insert +
          "b.FID, a.FClassTypeID, a.FCurrencyID, a.FCustID, a.FDeptID, a.FEmpID, a.FItemClassID, a.FInterID, 0, 0, "
          "b.FR5Import, b.FStatus, b.FCheckType, a.FInterID, 0, 0, 3, a.FBillNo, a.FDate, a.FFincDate, "
          "a.FAdjustExchangeRate, a.FCompactNo, a.FNote, cur.FName, cur.FScale, '销售发票', i.FNumber, i.FName, "
          "ii.FName, iii.FName, s.FName, t.FName, vg.FName || '-' || v.FNumber, '', '', '', '', '', '', '', "
          "c.FContractBillNo, '', 0, " +
          kFree +
          ", a.FCheckStatus, c.FRemainAmount, c.FRemainAmountFor, "
          "CASE a.FClassTypeID WHEN 1000002 THEN c.FStdAmountIncludeTax ELSE c.FStdAmount END, "
          "CASE a.FClassTypeID WHEN 1000002 THEN c.FAmountIncludeTax ELSE c.FAmount END, 0, 0, 0, 0, 0, 0, 0, 0 "
          "FROM ICSale a JOIN ICSaleEntry c ON c.FInterID = a.FInterID JOIN t_RP_Contact b ON b.FInvoiceID = a.FInterID "
          "LEFT JOIN t_Currency cur ON cur.FCurrencyID = a.FCurrencyID LEFT JOIN t_Item i ON i.FItemID = a.FCustID "
          "LEFT JOIN t_Item ii ON ii.FItemID = a.FDeptID LEFT JOIN t_Item iii ON iii.FItemID = a.FEmpID "
          "LEFT JOIN t_User s ON s.FUserID = a.FBillerID LEFT JOIN t_User t ON t.FUserID = a.FCheckerID "
          "LEFT JOIN t_Voucher v ON v.FVoucherID = a.FVchInterID LEFT JOIN t_VoucherGroup vg ON vg.FGroupID = v.FGroupID "
          // The kind stays out of the choice of index (unary +), as one tuning the query for
          // SQLite would: one scan of the invoices beats 50,000 lookups of their ledger rows.
          "WHERE +b.FType = 3 AND b.FInvoiceType <> 3" +
          CommonWhere(),
      "CREATE TEMP TABLE bill_sum AS SELECT FID, FType, FClassTypeID, FCurrencyID, FCustomer, FDepartment, FEmployee, "
      "FItemClassID, FInterID, FPre, FIsInit, FR5Import, FStatus, FCheckType, FInvoice, FRPBillID, FBillID, FNumber, "
      "FDate, FFIncDate, FExchangeRate, FCheckStatus, FNoteContract, FExplanation, FCurrencyName, FScaleFor, "
      "FBillTypeName, FCustomerNo, FCustomerName, FDepartmentName, FEmployeeName, FPrepareName, FCheckName, "
      "FVoucherNumber, FReceiveTypeName, FSettleName, FSettleNo, FOrgNumber, FARNumber, FBankName, FBankAccount, "
      "FContractNo, FOrderNo, FReceiveBillID, sum(FAmount) AS FAmount, sum(FAmountFor) AS FAmountFor, "
      "sum(FRemainAmount) AS FRemainAmount, sum(FRemainAmountFor) AS FRemainAmountFor, "
      "sum(FRemainAmount) AS FRemainAmount1, sum(FRemainAmountFor) AS FRemainAmountFor1, "
      "sum(FReceiveAmountFor) AS FReceiveAmountFor, sum(FReceiveAmount) AS FReceiveAmount, "
      "sum(FDiscountAmountFor) AS FDiscountAmountFor, sum(FDiscountAmount) AS FDiscountAmount, "
      "sum(FSettleAmount) AS FSettleAmount, sum(FSettleAmountFor) AS FSettleAmountFor, "
      "sum(FSettleDiscount) AS FSettleDiscount, sum(FSettleDiscountFor) AS FSettleDiscountFor FROM temp.bill_list "
      "GROUP BY FID, FType, FClassTypeID, FCurrencyID, FCustomer, FDepartment, FEmployee, FItemClassID, FInterID, "
      "FPre, FIsInit, FR5Import, FStatus, FCheckType, FInvoice, FRPBillID, FBillID, FNumber, FDate, FFIncDate, "
      "FExchangeRate, FCheckStatus, FNoteContract, FExplanation, FCurrencyName, FScaleFor, FBillTypeName, "
      "FCustomerNo, FCustomerName, FDepartmentName, FEmployeeName, FPrepareName, FCheckName, FVoucherNumber, "
      "FReceiveTypeName, FSettleName, FSettleNo, FContractNo, FOrderNo, FReceiveBillID, FOrgNumber, FARNumber, "
      "FBankName, FBankAccount",
      "UPDATE temp.bill_sum SET FAmountFor = b.FAmountFor, FAmount = b.FAmount FROM t_RP_Contact b "
      "WHERE bill_sum.FID = b.FID",
      "SELECT * FROM temp.bill_sum WHERE FRemainAmountFor <> 0 "
      "ORDER BY FCustomerNo, FDate, FNumber, FIsinit DESC, FType, FBillTypeName",
      "SELECT sum(FAmount), sum(FAmountFor), sum(FRemainAmount), sum(FRemainAmountFor) FROM temp.bill_sum "
      "WHERE FRemainAmountFor <> 0",
      "DROP TABLE temp.bill_list",
      "DROP TABLE temp.bill_sum",
  };
}

/// The hand-written statements, each prepared once; a statement whose tables were dropped and
/// made again is prepared anew by SQLite itself when it runs.
class HandList {
 public:
  // Prepares and runs in turn, since each statement needs the tables made by those before it.
  // There must be at least two statements, the last two being the drops. The database handle is
  // borrowed and must outlive this object.
  HandList(sqlite3* db, const std::vector<std::string>& statements) : db_(db) {
    // The statements that name the temp lists can only be prepared while the lists exist.
    for (size_t index = 0; index < statements.size(); ++index) {
      sqlite3_stmt* stmt = nullptr;
      // The persistent flag tells SQLite that the statement will be kept for a long time, so it
      // spares the small memory pool meant for short-lived ones.
      if (sqlite3_prepare_v3(db_, statements[index].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
          SQLITE_OK) {
        throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db_) + " in " + statements[index]);
      }
      statements_.push_back(stmt);
      // Of ten statements, numbers 0 to 7 run as soon as they are prepared, while the drops, 8 and
      // 9, are only prepared. If the first drop ran here, the second would still find its table,
      // but neither could be prepared after its own table was gone.
      if (index + 2 < statements.size()) Run(index);  // make the lists, keep them until the drops
    }
    // Runs the two drops, so the first call of List finds no temporary tables and can create them.
    for (size_t index = statements.size() - 2; index < statements.size(); ++index) Run(index);
  }
  ~HandList() {
    // The statements belong to this object and must be finalized before the database is closed.
    for (sqlite3_stmt* stmt : statements_) sqlite3_finalize(stmt);
  }
  // A copy would hold the same statement pointers and finalize them a second time.
  HandList(const HandList&) = delete;
  HandList& operator=(const HandList&) = delete;

  // Runs the whole list once, from creating the tables to dropping them, so it can be called again
  // and again. The values read go into the digest, each in the form SQLite holds it, so that no
  // conversion is added to the time.
  Scan List() {
    Scan scan;
    for (size_t index = 0; index < statements_.size(); ++index) {
      sqlite3_stmt* stmt = statements_[index];
      // The width is 0 for statements that return no rows, 4 for the totals and larger for the
      // documents. The code below chooses by it what to keep.
      const int columns = sqlite3_column_count(stmt);
      size_t rows = 0;
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int col = 0; col < columns; ++col) {
          switch (sqlite3_column_type(stmt, col)) {
            case SQLITE_INTEGER:
              scan.digest += static_cast<uint64_t>(sqlite3_column_int64(stmt, col));
              break;
            case SQLITE_FLOAT:
              // Adds the bits of the number as they are; a cast to an integer would lose the
              // fraction and is undefined for negative values.
              scan.digest += std::bit_cast<uint64_t>(sqlite3_column_double(stmt, col));
              break;
            case SQLITE_TEXT:
              // Text enters the digest by its length in bytes.
              scan.digest += static_cast<uint64_t>(sqlite3_column_bytes(stmt, col));
              break;
            // NULL adds nothing.
            default:
              break;
          }
        }
        // Money is stored as a whole number, so 123450000 stands for 12345.00. The layer's scan
        // delivers its total already in full units, and the two can then be compared.
        if (columns == 4) scan.remaining = static_cast<double>(sqlite3_column_int64(stmt, 3)) / 10000.0;  // ten-thousandths
      }
      // The loop also ends when a step fails, so anything but SQLITE_DONE is an error here.
      if (rc != SQLITE_DONE) throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(db_));
      // Sets the statement back to its start for the next call.
      sqlite3_reset(stmt);
      if (columns > 4) scan.rows = rows;
    }
    return scan;
  }

 private:
  // Steps a statement to its end without reading values and resets it. The constructor uses it to
  // make and drop the tables outside the timed runs.
  void Run(size_t index) {
    while (sqlite3_step(statements_[index]) == SQLITE_ROW) {
    }
    sqlite3_reset(statements_[index]);
  }

  sqlite3* db_;
  std::vector<sqlite3_stmt*> statements_;
};

/// The ledger with a layer connection and a raw handle on it, made once per run.
class Fixture {
 public:
  static Fixture& Get() {
    // Built at the first call and kept until the program ends, so all benchmarks share one ledger
    // and one set of prepared statements. Each benchmark calls Get before its loop, which keeps
    // the building out of the measured time.
    static Fixture fixture;
    return fixture;
  }

  davuz::db::Connection& connection() { return *connection_; }
  HandList& hand() { return *hand_; }
  const std::vector<std::string>& statements() const { return statements_; }
  /// Empty when both give the same documents and the same total.
  const std::string& mismatch() const { return mismatch_; }

 private:
  Fixture() {
    path_ = BillLedgerFile();
    statements_ = LayerStatements();
    connection_ = davuz::db::Connection::Create();
    connection_->Open(davuz::bench::LedgerConnectionString(path_));
    raw_ = davuz::bench::OpenRawLedger(path_);
    // Must come before HandList, whose constructor prepares statements on tables with indexes that
    // use this collation.
    engine_ = std::make_unique<davuz::db::sqlite::TsqlEngineImpl>(raw_.get());  // the collation
    hand_ = std::make_unique<HandList>(raw_.get(), HandStatements());
    // One run of each way outside any timing, to compare what they deliver. It also means that
    // neither way meets an untouched connection in the first measured iteration.
    const Scan layer = ListThroughLayer(*connection_, statements_);
    const Scan hand = hand_->List();
    // An empty list counts as a mismatch too: two empty results would agree without showing
    // anything, and their times would be of no use.
    if (layer.rows != hand.rows || layer.rows == 0) {
      mismatch_ = "documents: layer " + std::to_string(layer.rows) + ", by hand " + std::to_string(hand.rows);
    } else if (std::abs(layer.remaining - hand.remaining) > 0.005) {
      // The tolerance of half a cent absorbs rounding in the floating-point totals, while a
      // difference of a single cent, 0.01, is still reported.
      mismatch_ = "free total: layer " + std::to_string(layer.remaining) + ", by hand " + std::to_string(hand.remaining);
    }
  }

  // The order of the members matters when the object is destroyed, which goes from last to first:
  // the statements of hand_ are finalized, then engine_ goes, and only then the raw_ handle both
  // of them use.
  std::string path_;
  std::vector<std::string> statements_;
  davuz::db::ConnectionPtr connection_;
  davuz::bench::RawLedger raw_;
  std::unique_ptr<davuz::db::sqlite::TsqlEngineImpl> engine_;
  std::unique_ptr<HandList> hand_;
  std::string mismatch_;
};

void BM_BillCheckListThroughLayer(benchmark::State& state) {
  Fixture& fixture = Fixture::Get();
  Scan scan;
  // Each iteration covers the full cycle from creating the temporary tables to dropping them; the
  // scan of the last one supplies the document count.
  for (auto _ : state) scan = ListThroughLayer(fixture.connection(), fixture.statements());
  state.counters["documents"] = static_cast<double>(scan.rows);
}
BENCHMARK(BM_BillCheckListThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BillCheckListHandWritten(benchmark::State& state) {
  Fixture& fixture = Fixture::Get();
  Scan scan;
  for (auto _ : state) scan = fixture.hand().List();
  state.counters["documents"] = static_cast<double>(scan.rows);
}
BENCHMARK(BM_BillCheckListHandWritten)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both in turn within each iteration, so that they see the same load of the machine. The
// counters give the best time of each and `ratio`, layer over hand-written (target at most 1.25).
void BM_BillCheckListLayerVsHandWritten(benchmark::State& state) {
  Fixture& fixture = Fixture::Get();
  // A ratio between two lists with different contents would say nothing, so this benchmark stops
  // with an error. The two benchmarks above do not look at the mismatch and report their times
  // regardless.
  if (!fixture.mismatch().empty()) {
    state.SkipWithError(("the hand-written list differs from the layer's: " + fixture.mismatch()).c_str());
    return;
  }
  // Larger than any real time, so the first iteration replaces both values.
  double best_layer = 1e300;
  double best_hand = 1e300;
  Scan scan;
  for (auto _ : state) {
    // Three clock readings bound the two runs; the middle one ends the layer's time and starts
    // that of the hand-written list.
    const auto layer_start = Clock::now();
    scan = ListThroughLayer(fixture.connection(), fixture.statements());
    const auto hand_start = Clock::now();
    // Keeps the compiler from dropping the result, which is not used otherwise.
    benchmark::DoNotOptimize(fixture.hand().List());
    const auto hand_end = Clock::now();
    const double layer_seconds = std::chrono::duration<double>(hand_start - layer_start).count();
    // Only the layer's share is reported as the iteration's time. The hand-written run shows up in
    // the counters but does not count towards the minimum time, so the benchmark takes longer in
    // reality than the time it reports.
    state.SetIterationTime(layer_seconds);
    // The minimum is kept because other load on the machine can lengthen a run but hardly shorten
    // it. The two best times may come from different iterations.
    best_layer = std::min(best_layer, layer_seconds);
    best_hand = std::min(best_hand, std::chrono::duration<double>(hand_end - hand_start).count());
  }
  state.counters["documents"] = static_cast<double>(scan.rows);
  state.counters["layer_ms"] = best_layer * 1e3;
  state.counters["hand_ms"] = best_hand * 1e3;
  // For example, 12 ms through the layer and 10 ms by hand give 1.2, which is within the target.
  state.counters["ratio"] = best_layer / best_hand;
}
// UseManualTime makes the library take the time given to SetIterationTime; without it, both runs
// together would be measured.
BENCHMARK(BM_BillCheckListLayerVsHandWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
