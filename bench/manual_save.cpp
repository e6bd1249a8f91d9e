// Benchmarks of the manual save on a ledger of 100,000 documents: one invoice against one
// receipt (two lines each), and 200 documents with 1,000 lines; each reports its ratio to a
// baseline that issues only the save's inserts and updates as prepared statements. The client's
// rows are built as the save's tests build them (tests/support/check_rows.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/register_components.h"
#include "db/sqlite/tsql_engine.h"
#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "outside/register_bills.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "schema/installation_rows.h"
#include "schema/ledger_file.h"
#include "tests/support/check_rows.h"
#include "verification/manual_save.h"

namespace davuz {
namespace {

constexpr const char* kOwnerProgId = "davuzBench.ManualSaveOwner";
// The ledger: pairs of an invoice and a receipt of 100.00 each. Small pairs have two lines per
// document, large pairs five; together 100,000 documents.
constexpr int kSmallPairs = 49000;
constexpr int kLargePairs = 1000;
constexpr int kPairs = kSmallPairs + kLargePairs;
constexpr int kLargeSaveDocuments = 200;  // 100 pairs, 1,000 lines

/// A raw handle on the ledger file with the engine's collation and functions registered.
class RawLedger {
 public:
  explicit RawLedger(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    engine_ = std::make_unique<db::sqlite::TsqlEngine>(db_);
    sqlite3_busy_timeout(db_, 60000);
  }
  ~RawLedger() {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    engine_.reset();
    sqlite3_close(db_);
  }
  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : "";
      sqlite3_free(message);
      throw std::runtime_error(text + " in: " + sql);
    }
  }
  /// The rowid of the last insert on the handle.
  int64_t LastRowId() const { return sqlite3_last_insert_rowid(db_); }
  /// A prepared statement kept for the handle's life, reset and cleared of bindings.
  sqlite3_stmt* Prepared(const std::string& sql) {
    for (auto& [text, stmt] : statements_) {
      if (text == sql) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
      }
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    statements_.emplace_back(sql, stmt);
    return stmt;
  }
  /// Binds `values` (integers and reals) to `sql` and runs it to the end.
  void Run(const std::string& sql, const std::vector<double>& values) {
    sqlite3_stmt* stmt = Prepared(sql);
    for (size_t pos = 0; pos < values.size(); ++pos) {
      const double value = values[pos];
      if (value == static_cast<double>(static_cast<int64_t>(value))) {
        sqlite3_bind_int64(stmt, static_cast<int>(pos + 1), static_cast<int64_t>(value));
      } else {
        sqlite3_bind_double(stmt, static_cast<int>(pos + 1), value);
      }
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
  }

 private:
  sqlite3* db_ = nullptr;
  std::unique_ptr<db::sqlite::TsqlEngine> engine_;
  std::vector<std::pair<std::string, sqlite3_stmt*>> statements_;
};

int LinesOfPair(int pair) { return pair <= kSmallPairs ? 2 : 5; }
int InvoiceContact(int pair) { return pair; }
int ReceiptContact(int pair) { return kPairs + pair; }

/// The ledger file, made once per process.
struct BenchLedger {
  std::filesystem::path dir;
  std::string path;
  std::string sdsn;

  BenchLedger() {
    dir = std::filesystem::temp_directory_path() / ("davuz-bench-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path = (dir / "ledger.db").string();
    sdsn = "ConnectString={Provider=SQLite;Data Source=" + path + "};UserName=administrator;UserID=" +
           std::to_string(schema::AdministratorUserId) +
           ";DBMS Name=SQLite;DBMS Version=bench;LANGUAGE=chs;SubID=AR";
    schema::CreateLedgerDatabase(path);  // in WAL mode, as the layer runs it
    RawLedger raw(path);
    raw.Exec("BEGIN");
    for (int pair = 1; pair <= kPairs; ++pair) {
      const int lines = LinesOfPair(pair);
      // Amounts are written as the engine keeps money: ten-thousandths (100 is 1,000,000).
      const double line_amount = std::round(1000000.0 / lines);
      raw.Run("insert into ICSale (FInterID,FBillNo,FArApStatus,FCustID,FDate,FCurrencyID,FExchangeRate,FAmount,"
              "FAmountFor,FRemainAmount,FRemainAmountFor) values (?,'XS',1,501,'2026-03-01 00:00:00',1,1,1000000,"
              "1000000,1000000,1000000)",
              {static_cast<double>(pair)});
      raw.Run("insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FStatus,FNumber,FDate,FCustomer,"
              "FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
              "(?,1,0,1000005,1,'SK','2026-03-01 00:00:00',501,1,1,1000000,1000000,1000000,1000000)",
              {static_cast<double>(pair)});
      for (int line = 1; line <= lines; ++line) {
        raw.Run("insert into ICSaleEntry (FInterID,FEntryID,FAmountIncludeTax,FRemainAmount,FRemainAmountFor) "
                "values (?,?,?,?,?)",
                {static_cast<double>(pair), static_cast<double>(line), line_amount, line_amount, line_amount});
        raw.Run("insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FRemainAmount,FRemainAmountFor) values "
                "(?,?,5,?,?)",
                {static_cast<double>(pair), static_cast<double>(line), line_amount, line_amount});
      }
      for (int side = 0; side < 2; ++side) {
        const int contact = side == 0 ? InvoiceContact(pair) : ReceiptContact(pair);
        raw.Run(std::string("insert into t_RP_Contact (FID,FYear,FPeriod,FRP,FType,FDate,FFincDate,FNumber,"
                            "FItemClassID,FCustomer,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,"
                            "FRemainAmountFor,FStatus,") +
                    (side == 0 ? "FInvoiceID" : "FBillID") +
                    ") values (?,2026,3,1,?,'2026-03-01 00:00:00','2026-03-01 00:00:00','N',1,501,1,1,1000000,"
                    "1000000,1000000,1000000,1,?)",
                {static_cast<double>(contact), side == 0 ? 3.0 : 5.0, static_cast<double>(pair)});
      }
    }
    raw.Exec("COMMIT");
    component::RegisterComponents();
    outside::RegisterBillComponents();
    platform::ComponentRegistry::Instance().Register(kOwnerProgId, platform::TransactionAttribute::Required,
                                                     [] { return std::make_shared<platform::Component>(); });
  }
  ~BenchLedger() { std::filesystem::remove_all(dir); }
};

BenchLedger& Ledger() {
  static BenchLedger ledger;
  return ledger;
}

/// The verification of pairs `first`..`last`: every invoice against its receipt, for `amount`
/// of each ("100": in full; "99.99": all but a cent, amounts of two to four decimals).
void SavePairs(int first, int last, const std::string& amount_text) {
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  for (int pair = first; pair <= last; ++pair) {
    const int lines = LinesOfPair(pair);
    const Currency amount = Currency::Parse(amount_text);
    const Currency line_amount = amount.DivDouble(lines);
    bills->Add(test::CheckBillRow(InvoiceContact(pair), 3, pair, amount, amount));
    bills->Add(test::CheckBillRow(ReceiptContact(pair), 5, pair, amount, amount));
    for (int line = 1; line <= lines; ++line) {
      details->Add(test::CheckDetailLine(InvoiceContact(pair), 3, pair, line, line_amount, line_amount));
      details->Add(test::CheckDetailLine(ReceiptContact(pair), 5, pair, line, line_amount, line_amount));
    }
  }
  auto owner = platform::ComponentRegistry::Instance().CreateObject(kOwnerProgId);
  frame::RequestFrame frame(*owner);
  verification::SaveCheckinfo(frame, Ledger().sdsn, bills, details, true);
}

/// The same writes as SavePairs, without reads: the lock, one record per document, one entry
/// and one entry update per line, the ledger row and header updates, the log row.
void BaselinePairs(RawLedger& raw, int check_id, int first, int last, const std::string& amount_text) {
  // The amount is printed where the save's statements print it: the same text for every row.
  auto amount = [&](std::string sql) {
    for (size_t at = sql.find("100"); at != std::string::npos; at = sql.find("100", at + amount_text.size())) {
      sql.replace(at, 3, amount_text);
    }
    return sql;
  };
  raw.Exec("BEGIN IMMEDIATE");
  raw.Run("Update t_rp_LockTable SET FInterID=-FInterID", {});
  for (int pair = first; pair <= last; ++pair) {
    const int lines = LinesOfPair(pair);
    const double line_amount = std::stod(amount_text) / lines;
    for (int side = 0; side < 2; ++side) {
      const double contact = side == 0 ? InvoiceContact(pair) : ReceiptContact(pair);
      raw.Run(amount("insert into t_RP_NewCheckInfo (FID,FTransfer,FContactID,FCheckDate,FItemClassID,FCustomer,"
                     "FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor,FCurrencyID,FExchangeRate,FRP,"
                     "FType,FCheckType,FCheckManer,FIsInit,FBillID) values (?,0,?,'2026-03-15 00:00:00',1,501,100,"
                     "100,0,0,1,1,1,?,0,1,0,?)"),
              {static_cast<double>(check_id), contact, side == 0 ? 3.0 : 5.0, static_cast<double>(pair)});
      const double inter_id = static_cast<double>(raw.LastRowId());
      for (int line = 1; line <= lines; ++line) {
        raw.Run("insert into t_rp_checkentry (FInterID,FBillID,FIsInit,FContactID,FID,FType,FEntryID,"
                "FCheckAmount,FCheckAmountFor,FCheckQuantity,FAmount_SRC,FAmountFor_SRC,FQty_SRC) values "
                "(?,?,0,?,?,?,?,?,?,0,?,?,0)",
                {inter_id, static_cast<double>(pair), contact, static_cast<double>(check_id),
                 side == 0 ? 3.0 : 5.0, static_cast<double>(line), line_amount, line_amount, line_amount,
                 line_amount});
        raw.Run(side == 0 ? "update icsaleEntry set FCheckQty=FCheckQty+0,FRemainQty=FRemainQty-0,"
                            "FCheckAmount=FCheckAmount+?,FCheckAmountFor=FCheckAmountFor+?,"
                            "FRemainAmount=FRemainAmount-?,FRemainAmountFor=FRemainAmountFor-? "
                            "where FInterID=? and FEntryID=?"
                          : "update t_rp_arbillofsh set FCheckQty=FCheckQty+0,FRemainQty=FRemainQty-0,"
                            "FCheckAmount=FCheckAmount+?,FCheckAmountFor=FCheckAmountFor+?,"
                            "FRemainAmount=FRemainAmount-?,FRemainAmountFor=FRemainAmountFor-? "
                            "where FBillID=? and FIndex=?",
                {line_amount, line_amount, line_amount, line_amount, static_cast<double>(pair),
                 static_cast<double>(line)});
      }
      raw.Run(amount("update t_RP_Contact set FDue=1,FRemainAmount=FRemainAmount-100,"
                     "FRemainAmountFor=FRemainAmountFor-100,FStatus=FStatus | 4,FCheckType=1 where FID=?"),
              {contact});
      raw.Run(amount(side == 0 ? "update icsale set FArapStatus=FArapStatus | 4,FCheckStatus=1,"
                                 "FCheckAmount=FCheckAmount+100,FCheckAmountFor=FCheckAmountFor+100,"
                                 "FRemainAmount=FRemainAmount-100,FRemainAmountFor=FRemainAmountFor-100 "
                                 "where FInterID=?"
                               : "update t_rp_newreceiveBill set FStatus=FStatus | 4,FCheckStatus=1,"
                                 "FCheckAmount=FCheckAmount+100,FCheckAmountFor=FCheckAmountFor+100,"
                                 "FRemainAmount=FRemainAmount-100,FRemainAmountFor=FRemainAmountFor-100 "
                                 "where FBillID=?"),
              {static_cast<double>(pair)});
    }
  }
  raw.Run("insert into t_Log (FDate,FUserID,FFunctionID,FType,FDescription) values "
          "('2026-03-15 00:00:00',16394,'D00302',1,'x')",
          {});
  raw.Exec("COMMIT");
}

/// Runs `pairs_per_save` pairs per iteration from the pool starting at `pool_start`, then the
/// baseline over as many fresh pairs right after it (so that both see the same load of a busy
/// machine), and reports the ratio of the two times per save.
void RunSaves(benchmark::State& state, int pool_start, int pool_end, int pairs_per_save,
              const std::string& amount = "100") {
  using Clock = std::chrono::steady_clock;
  Ledger();
  static int next_small = 1;
  static int next_large = kSmallPairs + 1;
  int& next = pool_start <= kSmallPairs ? next_small : next_large;
  // The database stays open beside the saves, as it does in a running server (and for the
  // baseline): otherwise every save closes the last handle and SQLite checkpoints the WAL.
  RawLedger raw(Ledger().path);
  int saves = 0;
  double save_seconds = 0;
  double base_seconds = 0;
  for (auto _ : state) {
    if (next + 2 * pairs_per_save - 1 > pool_end) {
      state.SkipWithError("the ledger has no unverified documents left");
      break;
    }
    const auto start = Clock::now();
    SavePairs(next, next + pairs_per_save - 1, amount);
    save_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    next += pairs_per_save;
    state.PauseTiming();
    // The baseline verifies other pairs of the same pool, under numbers of its own.
    const auto base_start = Clock::now();
    BaselinePairs(raw, 1000000 + next, next, next + pairs_per_save - 1, amount);
    base_seconds += std::chrono::duration<double>(Clock::now() - base_start).count();
    next += pairs_per_save;
    ++saves;
    state.ResumeTiming();
  }
  if (saves == 0) return;
  state.counters["save_ms"] = 1000.0 * save_seconds / saves;
  state.counters["baseline_ms"] = 1000.0 * base_seconds / saves;
  state.counters["ratio"] = save_seconds / base_seconds;
}

void BM_SaveInvoiceAgainstReceipt(benchmark::State& state) { RunSaves(state, 1, kSmallPairs, 1); }
void BM_Save200DocumentsWith1000Lines(benchmark::State& state) {
  RunSaves(state, kSmallPairs + 1, kPairs, kLargeSaveDocuments / 2);
}

// 200 documents of two lines each, each verified for 99.99: the statements print amounts of
// two and three decimals (49.995 a line), which the translation cache lifts like integers.
void BM_Save200DocumentsOfCents(benchmark::State& state) {
  RunSaves(state, 1, kSmallPairs, kLargeSaveDocuments / 2, "99.99");
}

BENCHMARK(BM_SaveInvoiceAgainstReceipt)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_Save200DocumentsWith1000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save200DocumentsOfCents)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace davuz
