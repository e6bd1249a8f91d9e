// A large receivable ledger for benchmarks: partners, sales invoices, other receivables, receipts
// and opening balances with their entries and ledger rows, written fast and cached as a file.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "db/sqlite/tsql_engine.h"
#include "ledger/codes.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz::bench {

/// What the generated ledger holds. Every document has its ledger row in t_RP_Contact; the
/// mix of kinds and states is fixed per document number, so two files of one shape are equal.
struct LedgerShape {
  // May be 0: the master data is still written, with one contract and one sales order. It also
  // sets how many contracts and orders there are, one per 80 and one per 10 documents, plus one.
  int documents = 100000;  ///< ledger rows of documents (invoices, other receivables, receipts, openings)
  // At least 1: partners are drawn with Pick, which divides by this count, and the first contract
  // needs one even when there are no documents.
  int customers = 2000;    ///< t_Item class 1
  // At least 1 when there are documents. Ids run upward from 301, so a count above 200 reaches the
  // ids 501 to 506 that invoice lines name, and one above 700 reaches the first employee, 1001.
  int departments = 20;    ///< t_Item class 2
  int employees = 100;     ///< t_Item class 3
  // At least 1 when there are documents, because each document draws a preparer even if it is not
  // audited.
  int clerks = 10;         ///< t_User preparers and checkers, besides the administrator

  /// Part of the file name: files of different shapes never mix.
  std::string Key() const {
    // The defaults give "100000d_2000c_20s_100e_10u". LedgerFile finds a cached file by this text
    // alone, so a new field of the shape has to appear here, or two different shapes would be
    // served the same file.
    return std::to_string(documents) + "d_" + std::to_string(customers) + "c_" + std::to_string(departments) + "s_" +
           std::to_string(employees) + "e_" + std::to_string(clerks) + "u";
  }
};

/// Ids of the master data, by number n starting at 1.
inline constexpr int kBenchDepartmentBase = 300;
// Employees, departments and customers are all rows of t_Item and share one range of ids, so the
// bases must lie further apart than the counts in LedgerShape. Employees have room for 99,000
// before they meet the customers.
inline constexpr int kBenchEmployeeBase = 1000;
inline constexpr int kBenchCustomerBase = 100000;
// Clerks are rows of t_User, so these ids need not keep clear of the t_Item ranges above.
inline constexpr int kBenchClerkBase = 20000;
// Must equal the FCurrencyID of the USD row that BuildLedger inserts into t_Currency.
inline constexpr int kBenchUsdCurrency = 2;

/// The connection string of the access layer for `path`.
inline std::string LedgerConnectionString(const std::string& path) { return "Provider=SQLite;Data Source=" + path; }

/// The one `T` made from `key` in this run (a fixture over a ledger of that size): made on first
/// use, kept to the end of the run.
template <typename T, typename Key>
T& MadeOnce(const Key& key) {
  // One map for each pair of T and Key. It is destroyed with the other static objects at the end
  // of the program, and each T with it.
  static std::map<Key, std::unique_ptr<T>> made;
  // The lookup puts a null pointer in for a new key. If the constructor of T throws, the null
  // stays and the next call with this key tries again. References handed out stay valid because
  // map entries and the objects behind the pointers do not move.
  std::unique_ptr<T>& one = made[key];
  if (!one) one = std::make_unique<T>(key);
  return *one;
}

/// A raw SQLite handle on a ledger file, for hand-written baselines; closed with the pointer.
struct RawLedgerCloser {
  // The v2 form accepts a handle that still has unfinalized statements and puts off the real close
  // until the last of them is gone, so a baseline's statements may outlive the pointer.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawLedger = std::unique_ptr<sqlite3, RawLedgerCloser>;

/// Opens `path` read-write (it must exist); throws when SQLite cannot.
inline RawLedger OpenRawLedger(const std::string& path) {
  sqlite3* handle = nullptr;
  // Without SQLITE_OPEN_CREATE a mistyped path is an error; with it, SQLite would hand back a new
  // empty database and the failure would only show at the first query.
  const int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
  // Takes ownership before the result is looked at: SQLite usually returns a handle even when
  // opening fails, and that handle must be closed too.
  RawLedger db(handle);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  return db;
}

namespace ledger_detail {

/// Raised on any SQLite failure while building: the statement and the handle's message.
inline void Check(sqlite3* db, int rc, std::string_view what) {
  // SQLITE_ROW and SQLITE_DONE are the normal answers of sqlite3_step, so one check serves
  // opening, preparing, binding and stepping. The message is read from the handle and describes
  // its latest call, so check each result before using the handle again.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error("bench ledger: " + std::string(what) + ": " + sqlite3_errmsg(db));
  }
}

inline void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // SQLite may fail without setting a message, so the text for the code stands in. The message
    // is copied into a string first because the next line frees SQLite's buffer.
    const std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    // The first 200 bytes are enough to recognise the statement and keep a long DDL text out of
    // the error.
    throw std::runtime_error("bench ledger: " + message + " in: " + sql.substr(0, 200));
  }
}

/// A prepared INSERT bound by position, reset after each row.
class Insert {
 public:
  Insert(sqlite3* db, const std::string& sql) : db_(db) {
    // If this throws, the destructor does not run, but nothing is left to release: SQLite sets the
    // statement to null when it cannot compile it.
    Check(db_, sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr), sql);
  }
  // Must happen while the handle is still usable; BuildLedger declares its Insert objects inside
  // the scope of the handle's closer, so they go first.
  ~Insert() { sqlite3_finalize(stmt_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  Insert& Int(int64_t value) {
    // SQLite numbers parameters from 1, hence the increment before use. Each call fills the next
    // column, so a chain of calls must follow the column list given to InsertSql. One value too
    // many fails here with a range error.
    Check(db_, sqlite3_bind_int64(stmt_, ++index_, value), "bind");
    return *this;
  }
  /// A money value given in cents, stored as the embedded engine stores money (integer
  /// ten-thousandths).
  Insert& Money(int64_t cents) {
    // One cent is a hundred ten-thousandths: 12345 cents (123.45) are stored as 1234500.
    Check(db_, sqlite3_bind_int64(stmt_, ++index_, cents * 100), "bind");
    return *this;
  }
  Insert& Real(double value) {
    Check(db_, sqlite3_bind_double(stmt_, ++index_, value), "bind");
    return *this;
  }
  Insert& Text(std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. That is needed where a chain is split
    // over several statements: the contract number of an invoice is a temporary string that is
    // gone by the time Run steps the insert.
    Check(db_, sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
  }
  Insert& Null() {
    Check(db_, sqlite3_bind_null(stmt_, ++index_), "bind");
    return *this;
  }
  void Run() {
    // SQLite would insert NULL for a parameter that was not bound, so a forgotten column would
    // slip through. Only the number of values is compared; two values in the wrong order are not
    // noticed here.
    if (index_ != sqlite3_bind_parameter_count(stmt_)) {
      throw std::runtime_error("bench ledger: " + std::to_string(index_) + " values for " + sqlite3_sql(stmt_));
    }
    Check(db_, sqlite3_step(stmt_), sqlite3_sql(stmt_));
    // A statement has to be reset before new values can be bound to it. Clearing the bindings and
    // the index then makes the next row start again at the first column.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    index_ = 0;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int index_ = 0;
};

/// "INSERT INTO table (a, b, c) VALUES (?, ?, ?)".
inline std::string InsertSql(std::string_view table, std::initializer_list<std::string_view> columns) {
  // Builds both lists in one pass, so there is one mark for each column. Names go in as they are,
  // without quoting, so they must be plain identifiers.
  std::string names;
  std::string marks;
  for (std::string_view column : columns) {
    // Nothing has been added before the first column, so it gets no separator.
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += column;
    marks += '?';
  }
  return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
}

/// A well-mixed number of document `n` and stream `salt` (splitmix64), so that kinds, states,
/// partners and amounts do not line up with each other.
inline uint64_t Mix(uint64_t n, uint64_t salt) {
  // The arithmetic is unsigned and wraps at 64 bits by definition, so the same `n` and `salt` give
  // the same number on every platform. There is no generator state: a document's draw does not
  // depend on which other draws were made, so a draw may sit behind a condition without shifting
  // the rest.
  uint64_t z = n * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline int Pick(uint64_t n, uint64_t salt, int count) {
  // The result lies in 0 .. count - 1, so `Pick(n, salt, 10) == 0` is true for about one in ten.
  // `count` must be positive. The remainder is taken unsigned, before the narrowing to int, so it
  // cannot come out negative. Give a new decision a salt of its own; a shared salt ties two
  // decisions together.
  return static_cast<int>(Mix(n, salt) % static_cast<uint64_t>(count));
}

/// "YYYY-MM-DD 00:00:00" of day `offset` after 2025-01-01.
inline std::string DateText(int offset) {
  using namespace std::chrono;
  // Counting in days leaves month ends to the calendar: offset 31 is 2025-02-01, 365 is 2026-01-01
  // and 729 is 2026-12-31.
  const year_month_day day{sys_days{year{2025} / January / 1} + days{offset}};
  char text[24];
  // Nineteen characters and the terminator, which fit the 24 bytes.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

/// A prefix and a number padded to seven digits.
inline std::string Number(std::string_view prefix, int sequence) {
  char digits[16];
  // Seven is the least width, not a limit: 42 with prefix "C" gives "C0000042", and a number above
  // 9,999,999 simply gets longer. Up to that point the texts of one prefix sort in the order of
  // their numbers.
  std::snprintf(digits, sizeof digits, "%07d", sequence);
  return std::string(prefix) + digits;
}

/// FNV-1a of the schema the file is built with, so that a changed schema rebuilds it.
inline uint64_t SchemaFingerprint() {
  uint64_t hash = 1469598103934665603ull;
  // Continues the same hash over each text in turn, so a changed order of statements changes the
  // result as well as changed words do.
  auto add = [&](std::string_view text) {
    // Read as unsigned char so that bytes above 127, as in Chinese text, are not sign-extended,
    // which would make the hash depend on the platform's char.
    for (unsigned char ch : text) hash = (hash ^ ch) * 1099511628211ull;
  };
  for (const std::string& ddl : schema::SqliteDdl()) add(ddl);
  for (const std::string& row : schema::InstallationRows()) add(row);
  return hash;
}

/// The directory cached ledgers go to: $DAVUZ_BENCH_LEDGER_DIR, else `ledgers/` next to the
/// running benchmark (inside the build directory).
inline std::filesystem::path CacheDirectory() {
  // A variable that is set but empty counts as not set; otherwise the files would land in the
  // current directory.
  if (const char* dir = std::getenv("DAVUZ_BENCH_LEDGER_DIR"); dir != nullptr && *dir != '\0') return dir;
  std::error_code error;
  // /proc/self/exe is Linux's link to the running program. Where it cannot be read, the error code
  // sends the files to the temporary directory and no exception is thrown.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::temp_directory_path() / "davuz_bench_ledgers";
  return exe.parent_path() / "ledgers";
}

// Part of the cached file's name. The fingerprint covers only the DDL and the installation rows,
// so raise this number whenever BuildLedger or its helpers would write different data; otherwise
// LedgerFile keeps returning the file written before the change.
constexpr int kGeneratorVersion = 1;

}  // namespace ledger_detail

/// Writes the ledger of `shape` into a new file at `path` (an existing file is replaced):
/// the schema and installation rows, then the master data and documents in one transaction.
///
/// Documents, by document number k (1-based; FID of the ledger row = k):
///   50 % sales invoices (ICSale, two ICSaleEntry lines, FType 3),
///   24 % other receivables (t_rp_ARPBill, one entry, FType 1),
///   24 % receipts (t_rp_NewReceiveBill, one t_rp_ARBillOfSH line, FType 5; one in four
///        settles an invoice's ledger row by association),
///    2 % opening balances (t_rp_BegData, one entry, FType 13 or 11, FIsInit 1).
/// States: 4 % not audited, 2 % never offered (status bit 16), 15 % fully verified (nothing
/// remains, with a t_RP_NewCheckInfo row), 15 % partly verified; 1 % of the invoices carry a
/// zero amount, half of those with a verification record. 10 % are in dollars; 30 % have a
/// voucher; one invoice in eight executes a contract, one in five comes from a sales order.
inline void BuildLedger(const std::string& path, const LedgerShape& shape) {
  using ledger_detail::Exec;
  using ledger_detail::InsertSql;
  using ledger_detail::Mix;
  using ledger_detail::Pick;
  // SQLite would open an existing file and keep its tables, and the DDL would then run against
  // them. Removing a file that is not there is no error.
  std::filesystem::remove(path);
  sqlite3* raw = nullptr;
  const int open_rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Closes the handle on every way out, including a failed open and any throw below. It is
  // declared ahead of the engine and the statements, so it is destroyed after them.
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close_v2(db); }
  } closer{raw};
  ledger_detail::Check(raw, open_rc, "open " + path);
  sqlite3* db = raw;
  {
    // The engine registers TSQLCI, which the DDL's text columns and indexes name.
    db::sqlite::TsqlEngine engine(db);
    // Chosen before the DDL and the first row, so nothing is created or inserted ahead of it.
    engine.SetLedgerCollation(db::sqlite::kDefaultCollation);
    // With no journal there is nothing to roll back to, so a failure halfway leaves an unusable
    // file. That is acceptable only because LedgerFile builds under a temporary name and deletes
    // it on failure. SQLite does not change the journal mode inside a transaction, so this
    // precedes BEGIN.
    Exec(db, "PRAGMA journal_mode=OFF");
    // Does not wait for the disk, which is much of the speed; a power failure during the build
    // could damage the file.
    Exec(db, "PRAGMA synchronous=OFF");
    for (const std::string& ddl : schema::SqliteDdl()) Exec(db, ddl);
    // Without an open transaction each insert would be committed by itself, hundreds of thousands
    // of times for the default shape.
    Exec(db, "BEGIN");
    for (const std::string& row : schema::InstallationRows()) Exec(db, row);

    // ---- master data ----------------------------------------------------------------------
    Exec(db,
         "INSERT INTO t_Currency (FCurrencyID, FNumber, FName, FScale, FOperator, FExchangeRate) "
         "VALUES (2, 'USD', '美元', 2, '*', 7.1)");
    // The ids 1 to 3 are the ones the voucher insert draws with `1 + Pick(n, 24, 3)`; another
    // group needs a larger count there.
    Exec(db, "INSERT INTO t_VoucherGroup (FGroupID, FName) VALUES (1, '记'), (2, '收'), (3, '转')");
    // Eight cities and five trades have no common factor, so the pairs repeat only after 40
    // customers. Customer 1 gets entry 1 of both lists.
    static constexpr std::string_view kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉"};
    // Chinese and Latin names are mixed, and two of them differ only in letter case, which gives
    // text comparison under the ledger's collation something to do.
    static constexpr std::string_view kTrades[] = {"宏达贸易有限公司", "恒通科技有限公司", "Acme Trading Co.",
                                                   "ACME trading co.", "Zenith Supplies"};
    {
      // One statement serves the three loops below; the class and the base of the id tell the rows
      // apart.
      ledger_detail::Insert item(db, InsertSql("t_Item", {"FItemID", "FItemClassID", "FNumber", "FName", "FDetail"}));
      for (int n = 1; n <= shape.customers; ++n) {
        // The number at the end makes each name distinct although cities and trades repeat.
        const std::string name = std::string(kCities[static_cast<size_t>(n) % std::size(kCities)]) +
                                 std::string(kTrades[static_cast<size_t>(n) % std::size(kTrades)]) + " " +
                                 std::to_string(n);
        item.Int(kBenchCustomerBase + n)
            .Int(ledger::ItemClassCustomer)
            .Text(ledger_detail::Number("C", n))
            .Text(name)
            .Int(1)
            .Run();
      }
      // Ids start at base + 1, as the documents expect: they refer to `base + 1 + Pick(...)`,
      // which covers exactly the rows written here.
      for (int n = 1; n <= shape.departments; ++n) {
        item.Int(kBenchDepartmentBase + n)
            .Int(ledger::ItemClassDepartment)
            .Text(ledger_detail::Number("D", n))
            .Text("销售" + std::to_string(n) + "部")
            .Int(1)
            .Run();
      }
      for (int n = 1; n <= shape.employees; ++n) {
        item.Int(kBenchEmployeeBase + n)
            .Int(ledger::ItemClassEmployee)
            .Text(ledger_detail::Number("E", n))
            .Text("职员" + std::to_string(n))
            .Int(1)
            .Run();
      }
      ledger_detail::Insert user(
          db, InsertSql("t_User", {"FUserID", "FName", "FDescription", "FDataVokeType", "FIsGroup", "FForbidden"}));
      // The administrator is not written here, though the documents name that user as a checker
      // through schema::AdministratorUserId.
      for (int n = 1; n <= shape.clerks; ++n) {
        user.Int(kBenchClerkBase + n)
            .Text("clerk" + std::to_string(n))
            .Text("出纳" + std::to_string(n))
            .Int(0)
            .Int(0)
            .Int(0)
            .Run();
      }
    }
    // The added 1 keeps the count positive for small shapes, since Pick divides by it. The default
    // 100,000 documents give 1,251 contracts and 10,001 orders.
    const int contracts = shape.documents / 80 + 1;
    const int orders = shape.documents / 10 + 1;
    {
      ledger_detail::Insert contract(
          db, InsertSql("t_rpContract", {"FContractID", "FRP", "FContractNo", "FName", "FItemClassID", "FCustomer",
                                         "FDate", "FCurrencyID", "FAmount", "FAmountFor"}));
      for (int n = 1; n <= contracts; ++n) {
        // The customer comes from a stream of its own, and invoices choose a contract by number
        // only, so an invoice and its contract may name different customers. The amount is
        // 10,000,000 cents, or 100,000.00, in local currency.
        contract.Int(n)
            .Int(ledger::RpReceivable)
            .Text(ledger_detail::Number("HT", n))
            .Text("年度供货合同")
            .Int(ledger::ItemClassCustomer)
            .Int(kBenchCustomerBase + 1 + Pick(n, 1, shape.customers))
            .Text(ledger_detail::DateText(Pick(n, 2, 300)))
            .Int(1)
            .Money(10000000)
            .Money(10000000)
            .Run();
      }
      ledger_detail::Insert order(db, InsertSql("SEOrder", {"FInterID", "FBillNo", "FDate"}));
      for (int n = 1; n <= orders; ++n) {
        // An order has only a number and a date; invoice lines refer to it by the same "SEORD"
        // text, made again from its id.
        order.Int(n).Text(ledger_detail::Number("SEORD", n)).Text(ledger_detail::DateText(Pick(n, 3, 300))).Run();
      }
    }

    // ---- documents ------------------------------------------------------------------------
    ledger_detail::Insert contact(
        db,
        InsertSql("t_RP_Contact",
                  {"FID",          "FYear",         "FPeriod",          "FRP",         "FType",         "FPre",
                   "FIsInit",      "FDate",         "FFincDate",        "FRPDate",     "FNumber",       "FItemClassID",
                   "FCustomer",    "FDepartment",   "FEmployee",        "FCurrencyID", "FExchangeRate", "FAmount",
                   "FAmountFor",   "FRemainAmount", "FRemainAmountFor", "FStatus",     "FCheckType",    "FContractNo",
                   "FExplanation", "FVoucherID",    "FRPBillID",        "FInvoiceID",  "FBillID",       "FBegID"}));
    // This and the other document statements are compiled once, ahead of the loop. Each column
    // list is matched by position with a chain of calls further down, so change the two together:
    // Run notices a wrong count, not a wrong order.
    ledger_detail::Insert sale(db, InsertSql("ICSale", {"FInterID",         "FBillNo",       "FClassTypeID",
                                                        "FTranType",        "FArApStatus",   "FCheckStatus",
                                                        "FCustID",          "FDeptID",       "FEmpID",
                                                        "FItemClassID",     "FDate",         "FFincDate",
                                                        "FCurrencyID",      "FExchangeRate", "FAdjustExchangeRate",
                                                        "FAmount",          "FAmountFor",    "FRemainAmount",
                                                        "FRemainAmountFor", "FContractID",   "FCompactNo",
                                                        "FRelationInterID", "FSubSystemID",  "FBillerID",
                                                        "FCheckerID",       "FDC",           "FNote"}));
    // Mind the names: on a line FStdAmount and FStdAmountIncludeTax hold local currency, while
    // FAmount and FAmountIncludeTax hold the invoice's own. On the header above FAmount is local
    // and FAmountFor the invoice's own.
    ledger_detail::Insert sale_entry(
        db, InsertSql("ICSaleEntry",
                      {"FDetailID", "FInterID", "FEntryID", "FItemID", "FUnitID", "FQty", "FAuxQty", "FPrice",
                       "FTaxPrice", "FStdAmount", "FStdAmountIncludeTax", "FAmount", "FAmountIncludeTax", "FTaxAmount",
                       "FRemainAmount", "FRemainAmountFor", "FRemainQty", "FContractBillNo", "FOrderBillNo"}));
    ledger_detail::Insert bill(
        db,
        InsertSql("t_rp_ARPBill",
                  {"FBillID",    "FRP",           "FClassTypeID",     "FStatus",     "FCheckStatus",  "FNumber",
                   "FDate",      "FFincDate",     "FRPDate",          "FYear",       "FPeriod",       "FItemClassID",
                   "FCustomer",  "FDepartment",   "FEmployee",        "FCurrencyID", "FExchangeRate", "FAmount",
                   "FAmountFor", "FRemainAmount", "FRemainAmountFor", "FBillType",   "FPreparer",     "FChecker",
                   "FDC",        "FExplanation",  "FVoucherID"}));
    ledger_detail::Insert bill_entry(
        db, InsertSql("t_rp_ARPBillEntry", {"FDetailID", "FBillID", "FEntryID", "FDate", "FAmount", "FAmountFor",
                                            "FRemainAmount", "FRemainAmountFor", "FExplanation"}));
    ledger_detail::Insert receipt(db, InsertSql("t_rp_NewReceiveBill", {"FBillID",
                                                                        "FRP",
                                                                        "FPre",
                                                                        "FClassTypeID",
                                                                        "FStatus",
                                                                        "FCheckStatus",
                                                                        "FNumber",
                                                                        "FDate",
                                                                        "FFincDate",
                                                                        "FYear",
                                                                        "FPeriod",
                                                                        "FItemClassID",
                                                                        "FCustomer",
                                                                        "FDepartment",
                                                                        "FEmployee",
                                                                        "FCurrencyID",
                                                                        "FExchangeRate",
                                                                        "FAdjustExchangeRate",
                                                                        "FBillType",
                                                                        "FSettle",
                                                                        "FSettleNo",
                                                                        "FPreparer",
                                                                        "FChecker",
                                                                        "FRPBank",
                                                                        "FBankAcct",
                                                                        "FExplanation",
                                                                        "FAmount",
                                                                        "FAmountFor",
                                                                        "FRemainAmount",
                                                                        "FRemainAmountFor",
                                                                        "FReceiveCyID",
                                                                        "FReceiveAmount",
                                                                        "FReceiveAmountFor",
                                                                        "FSettleCyID",
                                                                        "FSettleAmount",
                                                                        "FSettleAmountFor",
                                                                        "FVoucherID"}));
    // FID, FID_SRC, FEntryID_SRC and FClassID_SRC carry the link to an invoice and are all zero on
    // a receipt without one.
    ledger_detail::Insert receipt_line(db, InsertSql("t_rp_ARBillOfSH", {"FEntryID",
                                                                         "FBillID",
                                                                         "FIndex",
                                                                         "FID",
                                                                         "FType",
                                                                         "FDC",
                                                                         "FReceiveCyID",
                                                                         "FReceiveAmount",
                                                                         "FReceiveAmountFor",
                                                                         "FSettleCyID",
                                                                         "FSettleAmount",
                                                                         "FSettleAmountFor",
                                                                         "FAmount_Entry",
                                                                         "FAmountFor_Entry",
                                                                         "FRemainAmount",
                                                                         "FRemainAmountFor",
                                                                         "FID_SRC",
                                                                         "FEntryID_SRC",
                                                                         "FClassID_SRC",
                                                                         "FNumber"}));
    ledger_detail::Insert opening(
        db,
        InsertSql("t_rp_BegData",
                  {"FInterID",    "FRP",     "FType",      "FClassTypeID",  "FStatus",          "FBillNo", "FDate",
                   "FFincDate",   "FYear",   "FPeriod",    "FItemClassID",  "FComID",           "FDepID",  "FEmpID",
                   "FCurrencyID", "FAmount", "FAmountFor", "FRemainAmount", "FRemainAmountFor", "FDC",     "FBillerID",
                   "FExplanation"}));
    ledger_detail::Insert opening_entry(
        db, InsertSql("t_rp_BegDataEntry", {"FDetailID", "FInterID", "FEntryID", "FAmount", "FAmountFor",
                                            "FRemainAmount", "FRemainAmountFor"}));
    ledger_detail::Insert voucher(
        db, InsertSql("t_Voucher", {"FVoucherID", "FGroupID", "FNumber", "FDate", "FYear", "FPeriod"}));
    // FContactID points at the ledger row in t_RP_Contact, while FBillID holds the id within the
    // document's own table, so FType is needed to know which table that is.
    ledger_detail::Insert check_info(
        db, InsertSql("t_RP_NewCheckInfo",
                      {"FInterID", "FID", "FContactID", "FBillID", "FType", "FIsInit", "FRP", "FCheckType",
                       "FCheckDate", "FChecker", "FItemClassID", "FCustomer", "FCurrencyID", "FCheckAmount",
                       "FCheckAmountFor", "FRemainAmount", "FRemainAmountFor", "FExplanation"}));

    // Each table counts its own ids from 1, increased just before use, so 0 is free to mean
    // "none". Only the ledger row uses the document number k itself.
    int sale_id = 0, sale_detail_id = 0, bill_id = 0, bill_detail_id = 0, receipt_id = 0, receipt_line_id = 0;
    int opening_id = 0, voucher_id = 0, check_id = 0;
    // Remembers the latest invoice for the receipts that follow it; all zero until the first
    // invoice is written. Because of these and the counters, the loop has to run in order.
    int last_invoice_fid = 0, last_invoice_inter_id = 0, last_invoice_detail_id = 0;
    for (int k = 1; k <= shape.documents; ++k) {
      const uint64_t n = static_cast<uint64_t>(k);
      // A roll of 0 .. 99 is cut into bands: below 50 an invoice, 50 to 73 another receivable, 74
      // to 97 a receipt. Of the two values left, 98 gives opening type 11 and 99 gives type 13.
      const int kind_roll = Pick(n, 10, 100);
      const int type = kind_roll < 50   ? ledger::TypeSalesInvoice
                       : kind_roll < 74 ? ledger::TypeOtherReceivable
                       : kind_roll < 98 ? ledger::TypeReceiptSide
                                        : (kind_roll % 2 ? 13 : 11);
      const bool is_opening = type == 13 || type == 11;
      // At most 699, so the due date 30 days later is at most offset 729, the last day of 2026. A
      // wider range must also extend the year rule below, which knows only 2025 and 2026.
      const int day = Pick(n, 11, 700);
      const std::string date = ledger_detail::DateText(day);
      const std::string due = ledger_detail::DateText(day + 30);
      // 2025 has 365 days, so offset 364 is still 2025-12-31 and 365 is the first day of 2026.
      const int year = 2025 + (day >= 365 ? 1 : 0);
      // The two digits after "YYYY-" are the month. std::stoi reads base ten by default, so "08"
      // is 8 and not a bad octal number.
      const int period = std::stoi(date.substr(5, 2));
      const int partner = kBenchCustomerBase + 1 + Pick(n, 12, shape.customers);
      const int department = kBenchDepartmentBase + 1 + Pick(n, 13, shape.departments);
      const int employee = kBenchEmployeeBase + 1 + Pick(n, 14, shape.employees);
      const int clerk = kBenchClerkBase + 1 + Pick(n, 15, shape.clerks);
      // About one document in three is checked by the administrator. The other checkers are drawn
      // apart from the preparer, so they may be the same clerk. The value is used only when the
      // document is audited.
      const int checker =
          Pick(n, 16, 3) == 0 ? schema::AdministratorUserId : kBenchClerkBase + 1 + Pick(n, 17, shape.clerks);
      // Opening balances stay in local currency: the t_rp_BegData insert has no column for a rate.
      const bool usd = !is_opening && Pick(n, 18, 10) == 0;
      const int currency = usd ? kBenchUsdCurrency : ledger::LocalCurrencyId;
      // The same 7.1 stands in the t_Currency row and, as 71 over 10, in the integer conversions
      // below. A new rate has to be changed in all of them.
      const double rate = usd ? 7.1 : 1.0;
      // One roll decides the state, so the bands cannot overlap: 0 to 3 not audited, 4 and 5 never
      // offered, 6 to 20 verified, 21 to 35 partly verified, 36 to 99 audited and wholly open.
      // Whatever is hidden, verified or partly verified is therefore audited as well.
      const int state_roll = Pick(n, 19, 100);
      const bool audited = state_roll >= 4;
      const bool hidden = state_roll >= 4 && state_roll < 6;
      const bool verified = state_roll >= 6 && state_roll < 21;
      const bool partly = state_roll >= 21 && state_roll < 36;
      // Drawn separately from the state, so a zero-amount invoice can be in any of the states,
      // verified ones included.
      const bool zero = type == ledger::TypeSalesInvoice && Pick(n, 20, 100) == 0;
      int64_t amount_for = zero ? 0 : 10000 + static_cast<int64_t>(Mix(n, 21) % 9990000);  // 100.00 .. 100,000.00
      // Local cents in whole numbers, rounded half up: 10005 dollar cents times 71 is 710355, plus
      // 5 and divided by 10 gives 71036. Integers avoid the rounding of a floating-point 7.1.
      const int64_t amount = usd ? (amount_for * 71 + (amount_for >= 0 ? 5 : -5)) / 10 : amount_for;
      // A partly verified document keeps a third, cut to the cent: 3333 of 10000.
      const int64_t remain_for = verified ? 0 : partly ? amount_for / 3 : amount_for;
      // Taken from the local amount, not converted from the remainder above. For 10000 dollar
      // cents the local amount is 71000 and 23666 remains, whereas converting 3333 would give
      // 23664.
      const int64_t remain = verified ? 0 : partly ? amount / 3 : amount;
      // Partly verified has no bit here; it shows in the remaining amounts and, for other
      // receivables, in the check status.
      int status = audited ? ledger::StatusAudited : 0;
      if (hidden) status |= ledger::StatusNeverOffered;
      if (verified) status |= ledger::StatusVerified;
      const int check_type = Pick(n, 22, 10) == 0 ? ledger::MannerByDocument : ledger::MannerNone;
      int document_voucher = 0;
      // Three in ten of the audited documents get a voucher. The others keep 0, which goes into
      // their FVoucherID columns.
      if (audited && Pick(n, 23, 10) < 3) {
        document_voucher = ++voucher_id;
        // The voucher number runs 1 to 500 and starts over: voucher 499 gets number 500 and
        // voucher 500 gets number 1. Only FVoucherID identifies a voucher.
        voucher.Int(document_voucher)
            .Int(1 + Pick(n, 24, 3))
            .Int(1 + voucher_id % 500)
            .Text(date)
            .Int(year)
            .Int(period)
            .Run();
      }
      std::string number;
      std::string contract_no;
      // Just one of these is set by the branch taken below. The ledger row stores all four, and
      // the one that is not zero leads back to the document.
      int rp_bill_id = 0, invoice_id = 0, receive_bill_id = 0, beg_id = 0;
      const char* explanation = "";

      if (type == ledger::TypeSalesInvoice) {
        invoice_id = ++sale_id;
        number = ledger_detail::Number("XSFP", invoice_id);
        explanation = "销售发票";
        // One invoice in eight names a contract; 0 means none. The ids run from 1, hence the 1
        // added to the draw.
        const int contract_id = Pick(n, 25, 8) == 0 ? 1 + Pick(n, 26, contracts) : 0;
        const int order_id = Pick(n, 27, 5) == 0 ? 1 + Pick(n, 28, orders) : 0;
        // Only about half of these invoices repeat the contract number on their ledger row. For
        // the rest the contract is found only through the invoice itself, so both ways occur in
        // the data.
        if (contract_id > 0 && Pick(n, 29, 2) == 0) contract_no = ledger_detail::Number("HT", contract_id);
        // The chain stops after the contract id because the next column is either text or NULL.
        // The header keeps only the audited bit of the status; the never-offered and verified bits
        // go to the ledger row.
        sale.Int(invoice_id)
            .Text(number)
            .Int(usd ? ledger::ClassSalesInvoice : ledger::ClassSalesInvoiceWithTax)
            .Int(80)
            .Int(status & ledger::StatusAudited)
            .Int(ledger::CheckStatusNone)
            .Int(partner)
            .Int(department)
            .Int(employee)
            .Int(ledger::ItemClassCustomer)
            .Text(date)
            .Text(due)
            .Int(currency)
            .Real(rate)
            .Real(rate)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Int(contract_id);
        // Both branches must bind exactly one value, or the columns after it would shift.
        if (contract_id > 0) {
          sale.Text(ledger_detail::Number("HT", contract_id));
        } else {
          sale.Null();
        }
        sale.Int(order_id)
            .Int(Pick(n, 30, 20) == 0 ? 1 : 0)
            .Int(clerk)
            .Int(audited ? checker : 0)
            .Int(1)
            .Text(explanation)
            .Run();
        // Two lines: two thirds and one third of the amount.
        const int64_t first_for = amount_for * 2 / 3;
        const int64_t lines_for[2] = {first_for, amount_for - first_for};
        for (int line = 0; line < 2; ++line) {
          const int64_t line_for = lines_for[line];
          const int64_t line_local = usd ? line_for * 71 / 10 : line_for;
          // The line amount includes 13 percent tax, so the net is 100/113 of it, cut to the cent:
          // 6666 gives 5899. The tax is bound as the difference, 767, so net and tax together are
          // the line amount again.
          const int64_t without_tax = line_for * 100 / 113;
          sale_entry.Int(++sale_detail_id)
              .Int(invoice_id)
              .Int(line + 1)
              .Int(501 + Pick(n + static_cast<uint64_t>(line), 31, 6))
              .Int(1)
              .Real(1 + line)
              .Real(1 + line)
              .Real(static_cast<double>(without_tax) / 100.0 / (1 + line))
              .Real(static_cast<double>(line_for) / 100.0 / (1 + line))
              .Money(usd ? without_tax * 71 / 10 : without_tax)
              .Money(line_local)
              .Money(without_tax)
              .Money(line_for)
              .Money(line_for - without_tax)
              .Money(verified ? 0
                     : partly ? line_local / 3
                              : line_local)
              .Money(verified ? 0
                     : partly ? line_for / 3
                              : line_for)
              .Real(verified ? 0 : 1 + line);
          // The contract and order numbers are repeated on both lines; as on the header, a missing
          // one is NULL and not an empty text.
          if (contract_id > 0) {
            sale_entry.Text(ledger_detail::Number("HT", contract_id));
          } else {
            sale_entry.Null();
          }
          if (order_id > 0) {
            sale_entry.Text(ledger_detail::Number("SEORD", order_id));
          } else {
            sale_entry.Null();
          }
          sale_entry.Run();
        }
        // The ledger row's FID is k, though that row is written only after this branch.
        last_invoice_fid = k;
        last_invoice_inter_id = invoice_id;
        // Two detail ids were just used, so one back is the invoice's first line: after invoice 1,
        // with details 1 and 2, this is 1. With another number of lines the step back has to
        // change too.
        last_invoice_detail_id = sale_detail_id - 1;
      } else if (type == ledger::TypeOtherReceivable) {
        rp_bill_id = ++bill_id;
        number = ledger_detail::Number("QTYS", rp_bill_id);
        explanation = Pick(n, 32, 2) ? "代垫运费" : "技术服务费";
        // Unlike the invoice header, this document stores the whole status, its check status in
        // three steps and its voucher id.
        bill.Int(rp_bill_id)
            .Int(ledger::RpReceivable)
            .Int(ledger::ClassOtherReceivable)
            .Int(status)
            .Int(verified ? ledger::CheckStatusFull
                 : partly ? ledger::CheckStatusPartial
                          : ledger::CheckStatusNone)
            .Text(number)
            .Text(date)
            .Text(due)
            .Text(date)
            .Int(year)
            .Int(period)
            .Int(ledger::ItemClassCustomer)
            .Int(partner)
            .Int(department)
            .Int(employee)
            .Int(currency)
            .Real(rate)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Int(994)
            .Int(clerk)
            .Int(audited ? checker : 0)
            .Int(1)
            .Text(explanation)
            .Int(document_voucher)
            .Run();
        // The single entry carries the full amounts of the bill, so header and entry agree without
        // any splitting.
        bill_entry.Int(++bill_detail_id)
            .Int(rp_bill_id)
            .Int(1)
            .Text(date)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Text(explanation)
            .Run();
      } else if (type == ledger::TypeReceiptSide) {
        receive_bill_id = ++receipt_id;
        number = ledger_detail::Number("SKD", receive_bill_id);
        explanation = "销售回款";
        // One receipt in four settles the last invoice by association: its ledger row is then
        // left out of the document list until the association is verified.
        const bool linked = last_invoice_fid > 0 && Pick(n, 33, 4) == 0;
        const int64_t paid_for = amount_for;
        const int64_t paid = amount;
        // The check status knows only full or none here; a partly verified receipt is recognised
        // by its remaining amounts.
        receipt.Int(receive_bill_id)
            .Int(ledger::RpReceivable)
            .Int(ledger::PreOrdinary)
            .Int(ledger::ClassReceipt)
            .Int(status)
            .Int(verified ? ledger::CheckStatusFull : ledger::CheckStatusNone)
            .Text(number)
            .Text(date)
            .Text(date)
            .Int(year)
            .Int(period)
            .Int(ledger::ItemClassCustomer)
            .Int(partner)
            .Int(department)
            .Int(employee)
            .Int(currency)
            .Real(rate)
            .Real(rate)
            .Int(1)
            .Int(2)
            .Text(ledger_detail::Number("DH", receive_bill_id))
            .Int(clerk)
            .Int(audited ? checker : 0)
            .Text("中国工商银行")
            .Text("6222020200011234")
            .Text(explanation)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Int(currency)
            .Money(paid)
            .Money(paid_for)
            .Int(currency)
            .Money(paid)
            .Money(paid_for)
            .Int(document_voucher)
            .Run();
        // One line for the whole receipt, so its received and settled amounts equal those of the
        // header.
        receipt_line.Int(++receipt_line_id)
            .Int(receive_bill_id)
            .Int(1)
            .Int(linked ? last_invoice_fid : 0)
            .Int(ledger::TypeReceiptSide)
            .Int(0)
            .Int(currency)
            .Money(paid)
            .Money(paid_for)
            .Int(currency)
            .Money(paid)
            .Money(paid_for)
            .Money(paid)
            .Money(paid_for)
            .Money(remain)
            .Money(remain_for)
            .Int(linked ? last_invoice_inter_id : 0)
            .Int(linked ? last_invoice_detail_id : 0)
            .Int(linked ? ledger::ClassSalesInvoiceWithTax : 0)
            .Text(number)
            .Run();
      } else {
        beg_id = ++opening_id;
        number = ledger_detail::Number("QC", beg_id);
        explanation = "期初应收";
        // Type 13 is filed under the class for opening sales invoices, and type 11 under that for
        // other opening receivables.
        opening.Int(beg_id)
            .Int(ledger::RpReceivable)
            .Int(type)
            .Int(type == 13 ? ledger::ClassOpeningSalesInvoice : ledger::ClassOpeningOtherReceivableOther)
            .Int(ledger::StatusAudited)
            .Text(number)
            .Text(date)
            .Text(due)
            .Int(year)
            .Int(period)
            .Int(ledger::ItemClassCustomer)
            .Int(partner)
            .Int(department)
            .Int(employee)
            .Int(currency)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Int(1)
            .Int(clerk)
            .Text(explanation)
            .Run();
        // One entry for each opening balance, so its number serves as the detail id as well as the
        // reference to the header.
        opening_entry.Int(beg_id)
            .Int(beg_id)
            .Int(1)
            .Money(amount)
            .Money(amount_for)
            .Money(remain)
            .Money(remain_for)
            .Run();
      }

      // Written after the branches because it needs the number, explanation and id they set. This
      // is the one row each document has whatever its kind, with FID equal to k.
      contact.Int(k)
          .Int(year)
          .Int(period)
          .Int(ledger::RpReceivable)
          .Int(type)
          .Int(ledger::PreOrdinary)
          .Int(is_opening ? ledger::InitOpeningBalance : ledger::InitOrdinary)
          .Text(date)
          .Text(due)
          .Text(date)
          .Text(number)
          .Int(ledger::ItemClassCustomer)
          .Int(partner)
          .Int(department)
          .Int(employee)
          .Int(currency)
          .Real(rate)
          .Money(amount)
          .Money(amount_for)
          .Money(remain)
          .Money(remain_for)
          .Int(status)
          .Int(check_type);
      // Empty for documents that are not invoices, for invoices without a contract, and for those
      // whose contract is named only on the invoice.
      if (contract_no.empty()) {
        contact.Null();
      } else {
        contact.Text(contract_no);
      }
      contact.Text(explanation)
          .Int(document_voucher)
          .Int(rp_bill_id)
          .Int(invoice_id)
          .Int(receive_bill_id)
          .Int(beg_id)
          .Run();

      // A verification record for what was verified, and for half of the zero-amount invoices.
      if (verified || partly || (zero && Pick(n, 34, 2) == 0)) {
        // What was verified is the amount less what remains: 6667 of 10000 for a partly verified
        // document, the whole for a verified one. A zero-amount invoice gets a record of zeros.
        const int64_t checked_for = amount_for - remain_for;
        const int64_t checked = amount - remain;
        ++check_id;
        // FInterID is unique, while FID groups neighbouring records: record 1 has FID 1, records 2
        // and 3 share 2, records 4 and 5 share 3. At most one of the three ids added up for
        // FBillID is not zero, so the sum is that id, and 0 for an opening balance.
        check_info.Int(check_id)
            .Int(1 + check_id / 2)
            .Int(k)
            .Int(rp_bill_id + invoice_id + receive_bill_id)
            .Int(type)
            .Int(is_opening ? 1 : 0)
            .Int(ledger::RpReceivable)
            .Int(ledger::KindSettlement)
            .Text(due)
            .Int(clerk)
            .Int(ledger::ItemClassCustomer)
            .Int(partner)
            .Int(currency)
            .Money(checked)
            .Money(checked_for)
            .Money(remain)
            .Money(remain_for)
            .Text("按单据核销")
            .Run();
      }
    }
    // Run has reset its statement after each row, so no insert is still in progress when the
    // transaction ends.
    Exec(db, "COMMIT");
  }
  // The layer runs every file in WAL mode; the file starts in it so that nobody converts it.
  Exec(db, "PRAGMA journal_mode=WAL");
}

/// The cached ledger file of `shape`, built when it is missing (a few seconds for 100,000
/// documents). Its name carries the shape, the generator version and a fingerprint of the
/// schema, so a changed schema or shape builds a new file. Built under a temporary name and
/// renamed, so an interrupted build never leaves a half file behind.
inline std::string LedgerFile(const LedgerShape& shape = {}) {
  const std::filesystem::path dir = ledger_detail::CacheDirectory();
  // Makes missing parent directories too and does nothing when the directory is there; a failure
  // throws before any building starts.
  std::filesystem::create_directories(dir);
  char fingerprint[24];
  // Zero-padded to sixteen hex digits, so the names have one length whatever the hash.
  std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                static_cast<unsigned long long>(ledger_detail::SchemaFingerprint()));
  const std::filesystem::path file =
      dir /
      ("ledger_" + shape.Key() + "_v" + std::to_string(ledger_detail::kGeneratorVersion) + "_" + fingerprint + ".db");
  // Existence is the only test, which works because a file gets this name only once it is
  // complete. It is returned as it stands, so whatever a benchmark writes into it stays for later
  // runs; one that changes rows should work on a copy.
  if (std::filesystem::exists(file)) return file.string();
  // Files of this shape from an older schema or generator are of no further use.
  const std::string stale_prefix = "ledger_" + shape.Key() + "_v";
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    const std::string name = entry.path().filename().string();
    // A ".building." file may belong to another process that is still writing it, so it is left
    // alone. SQLite's side files of an outdated ledger begin with the same prefix and go with it.
    if (name.starts_with(stale_prefix) && name.find(".building.") == std::string::npos) {
      // A file that cannot be removed is only left lying there; it does not stop the build.
      std::filesystem::remove(entry.path(), ignored);
    }
  }
  // The process id keeps two benchmarks started together from writing into one file. Staying in
  // the same directory lets the rename below be a single step within one file system.
  const std::filesystem::path building = file.string() + ".building." + std::to_string(::getpid());
  try {
    // The handle is closed by the time this returns. Closing the last connection folds SQLite's
    // write-ahead log into the database, so the rename can move one file and leave no pages
    // behind.
    BuildLedger(building.string(), shape);
    std::filesystem::rename(building, file);
  } catch (...) {
    // The error-code form does not throw, so the failure of the build itself is what reaches the
    // caller.
    std::filesystem::remove(building, ignored);
    throw;
  }
  return file.string();
}

}  // namespace davuz::bench
