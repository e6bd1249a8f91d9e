// The verification log of 5,000 verifications (10,000 records, 2,000 of them with entries) over a
// ledger of 100,000 documents: time per log row, and the fill of #TmpCheckInfo against its
// windowed labelling and totals, read from the statement trace (DAVUZ_BENCH_DETAIL=1 prints
// every statement on #TmpCheckInfo with its time and translation).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_ledger.h"
#include "db/sqlite/tsql_engine.h"
#include "db/trace.h"
#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "outside/register_outside.h"
#include "outside/register_rights.h"
#include "platform/component.h"
#include "queries/check_list.h"
#include "queries/check_log.h"
#include "schema/ledger_file.h"

namespace {

// Each verification settles two documents of its own, so the number of months may not exceed ten:
// verification 50,000 uses documents 99,999 and 100,000, the last there are.
constexpr int kDocuments = 100000;
constexpr int kVerifications = 5000;

/// A benchmark ledger: 100,000 documents in pairs of a receivable bill and a receipt, each pair
/// settled by one verification of two records: 8 in 10 by document, 1 in 10 by item quantity
/// (two entry rows per record), 1 in 10 by association (one entry row per record). `months`
/// months of 5,000 verifications each, March 2024 (the month of the log) first.
class Ledger {
 public:
  // Builds the file in dependency order: schema, engine, master rows, documents, then the
  // verifications that refer to them. The month count in the directory name keeps the two ledgers
  // of one process apart, the process id those of parallel runs.
  explicit Ledger(int months) {
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-bench-log-" + std::to_string(::getpid()) + "-" + std::to_string(months));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    davuz::schema::CreateLedgerDatabase(path_);
    using davuz::bench::ledger_detail::Exec;
    using davuz::bench::ledger_detail::Insert;
    sqlite3* raw = nullptr;
    const int open_rc = sqlite3_open(path_.c_str(), &raw);
    // Takes ownership before the open result is checked, since SQLite can hand back a handle that
    // needs closing even when opening fails. Declared ahead of the engine, it also closes after
    // the engine is gone.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close_v2);
    sqlite3* db = handle.get();
    davuz::bench::ledger_detail::Check(db, open_rc, "open " + path_);
    {
      // The engine registers TSQLCI, which the ledger's text columns and indexes name.
      davuz::db::sqlite::TsqlEngine engine(db);
      // One transaction for all the rows; otherwise each insert would commit on its own and the
      // set-up would take far longer.
      Exec(db, "BEGIN");
      for (int item = 1; item <= 200; ++item) {
        Exec(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (" + std::to_string(item) +
                     ", 1, 'C" + std::to_string(item) + "', 'Customer " + std::to_string(item) + "')");
      }
      // The ids 301, 401, 7 and 3 in these four rows appear as literals in the inserts below, so
      // both places have to change together.
      Exec(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (301, 2, 'D01', 'Sales')");
      Exec(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (401, 3, 'E01', 'Lee')");
      Exec(db, "insert into t_ICItem (FItemID, FNumber, FName, FModel) values (7, 'M-7', 'Bolt', 'M8')");
      Exec(db, "insert into t_MeasureUnit (FMeasureUnitID, FNumber, FName) values (3, 'PCS', 'piece')");
      // The document id ?1 fills both FID and FBillID. The amounts of 100 with 40 remaining match
      // the 60 that a verification settles.
      Insert contact(db,
                     "insert into t_RP_Contact (FID, FRP, FType, FPre, FIsInit, FNumber, FDate, FFincDate, FCustomer,"
                     " FDepartment, FEmployee, FCurrencyID, FAmount, FAmountFor, FRemainAmount, FRemainAmountFor,"
                     " FBillID) values (?1, 1, ?2, 0, 0, ?3, '2024-02-01 00:00:00', '2024-02-01 00:00:00', ?4, 301,"
                     " 401, 1, 100, 100, 40, 40, ?1)");
      // Odd ids become bills of type 1, even ids receipts of type 5. The customer stays within 1
      // to 200, the items inserted above: id 401 gives 1 + 200 % 200 = 1.
      for (int id = 1; id <= kDocuments; ++id) {
        const bool bill = id % 2 == 1;
        contact.Int(id)
            .Int(bill ? 1 : 5)
            .Text((bill ? "AR-" : "RC-") + std::to_string(id))
            .Int(1 + (id / 2) % 200)
            .Run();
      }
      // Values are bound by parameter number, not column position: the date is ?7 and comes last,
      // although its column stands before the customer's (?6).
      Insert check(db,
                   "insert into t_RP_NewCheckInfo (FInterID, FID, FContactID, FBillID, FType, FIsInit, FRP,"
                   " FCheckType, FCheckManer, FCheckDate, FChecker, FItemClassID, FCustomer, FDepartment,"
                   " FEmployee, FCurrencyID, FCheckAmount, FCheckAmountFor, FRemainAmount, FRemainAmountFor,"
                   " FExplanation) values (?1, ?2, ?3, ?3, ?4, 0, 1, 0, ?5, ?7, 16394, 1, ?6,"
                   " 301, 401, 1, 60, 60, 40, 40, '')");
      Insert entry(db,
                   "insert into t_rp_CheckEntry (FInterID, FID, FContactID, FBillID, FType, FIsInit, FEntryID, FRP,"
                   " FItemID, FUnitID, FCheckAmount, FCheckAmountFor, FCheckQuantity, FRemainAmount,"
                   " FRemainAmountFor, FRemainQuantity) values (?1, ?2, ?3, ?3, ?4, 0, ?5, 1, 7, 3, ?6, ?6, 1, 20,"
                   " 20, 2)");
      int inter_id = 0;
      for (int fid = 1; fid <= kVerifications * months; ++fid) {
        // Verification 5,000 still falls in month 3 and 5,001 in month 4. With ten months the last
        // is 12, so every date stays in 2024; a month 13 would be written as 2025-01.
        const int month = 3 + (fid - 1) / kVerifications;  // March, then the months after it
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-05 00:00:00", 2024 + (month - 1) / 12, 1 + (month - 1) % 12);
        // Of each 5,000 verifications, 500 get manner 2, 500 manner 3 and 4,000 manner 1.
        const int maner = fid % 10 == 0 ? 2 : (fid % 10 == 5 ? 3 : 1);
        for (int side = 0; side < 2; ++side) {
          // Verification 1 takes documents 1 and 2, verification 5,000 takes 9,999 and 10,000.
          // Side 0 is thus the odd id, the bill, and no document is settled twice.
          const int contact_id = 2 * fid - 1 + side;
          check.Int(++inter_id)
              .Int(fid)
              .Int(contact_id)
              .Int(side == 0 ? 1 : 5)
              .Int(maner)
              .Int(1 + (contact_id / 2) % 200)
              .Text(date)
              .Run();
          // The entries of a record add up to its 60: two rows of 30 or one of 60. They carry the
          // record's inter_id, which is why it is advanced once per record and not per entry.
          const int entries = maner == 2 ? 2 : (maner == 3 ? 1 : 0);
          for (int row = 0; row < entries; ++row) {
            entry.Int(inter_id)
                .Int(fid)
                .Int(contact_id)
                .Int(side == 0 ? 1 : 5)
                .Int(1)
                .Real(maner == 2 ? 30.0 : 60.0)
                .Run();
          }
        }
      }
      Exec(db, "COMMIT");
      // Runs once the rows are in, so that the query planner's statistics describe the full
      // tables.
      Exec(db, "ANALYZE");
    }
  }
  ~Ledger() { std::filesystem::remove_all(dir_); }

  // The inner braces keep the semicolon of the connect string apart from those between the outer
  // properties. UserID is the FChecker written on the records.
  std::string Sdsn(const std::string& language) const {
    return "ConnectString={Provider=SQLite;Data Source=" + path_ +
           "};UserName=Morning;UserID=16394;DBMS Name=SQLite;DBMS Version=8.0;LANGUAGE=" + language + ";SubID=AR";
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

/// The ledger whose verifications all fall in the month of the log (`months` 1), or whose log
/// month is one of ten (`months` 10: 50,000 verifications over all 100,000 documents).
const Ledger& TheLedger(int months) {
  // Each ledger is built on first use and kept until the process exits; the larger one is not
  // built while only `months` 1 is asked for. Any other value returns the ten-month ledger.
  static const Ledger only_march(1);
  if (months == 1) return only_march;
  static const Ledger ten_months(10);
  return ten_months;
}

/// The log of March 2024, or (`whole_year`) of the whole year: on the ledger of ten months that
/// is ten times the verifications of one month.
davuz::foundation::DictionaryPtr LogPeriod(bool whole_year) {
  // The document dates span the year, so documents of 2024-02-01 fall inside them and only the
  // check dates narrow the log.
  davuz::foundation::DictionaryPtr prop = davuz::Dictionary::Create();
  prop->Set("CheckDateFrom", whole_year ? "2024-01-01" : "2024-03-01");
  prop->Set("CheckDateTo", whole_year ? "2024-12-31" : "2024-03-31");
  prop->Set("BillDateFrom", "2024-01-01");
  prop->Set("BillDateTo", "2024-12-31");
  return prop;
}

// The benchmark library may call this several times while it settles the iteration count; the
// set-up before the loop is not timed, and the statement totals start from zero on each call.
void BM_VerificationLog(benchmark::State& state) {
  davuz::outside::RegisterOutsideComponents();
  davuz::outside::RegisterRightsComponents();
  const Ledger& ledger = TheLedger(static_cast<int>(state.range(0)));
  const std::string sdsn = ledger.Sdsn(state.range(1) == 0 ? "chs" : "en");
  auto owner = std::make_shared<davuz::platform::Component>();
  davuz::frame::RequestFrame frame(*owner);
  const davuz::foundation::DictionaryPtr prop = LogPeriod(state.range(2) != 0);

  // Time of the statements on #TmpCheckInfo, by what they do.
  std::chrono::microseconds fill{0}, label{0}, read{0};
  // Matches on the text as issued, before translation, because the branches look for its T-SQL
  // wording. The sink writes to the totals above by reference, so they must outlive it.
  davuz::db::ScopedTraceSink sink([&](const davuz::db::TraceEntry& entry) {
    const std::string& text = entry.issued;
    if (text.find("#TmpCheckInfo") == std::string::npos) return;
    if (std::getenv("DAVUZ_BENCH_DETAIL")) {
      std::fprintf(stderr, "%8lld us  %.60s\n%s\n\n", static_cast<long long>(entry.elapsed.count()), text.c_str(),
                   entry.translated.substr(0, 1500).c_str());
    }
    // The first matching branch wins: an insert starting this way counts as fill even if it also
    // holds values(-100. A statement that fits no branch is left out of all three totals.
    if (text.rfind("insert into #TmpCheckInfo(FBadID", 0) == 0) {
      fill += entry.elapsed;
    } else if (text.rfind("select * from #TmpCheckInfo", 0) == 0 || text.rfind("drop", 0) == 0) {
      read += entry.elapsed;
    } else if (text.find("Update a") != std::string::npos || text.rfind("update a", 0) == 0 ||
               text.find("values(-100") != std::string::npos || text.rfind("select Max(FCheckID)", 0) == 0) {
      label += entry.elapsed;
    }
  });
  int64_t rows = 0;
  for (auto _ : state) {
    davuz::foundation::RecordsetPtr rs = davuz::queries::GetCheckInfoList(frame, sdsn, true, prop, "", "");
    rows = rs->RecordCount();
    benchmark::DoNotOptimize(rs);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["log_rows"] = static_cast<double>(rows);
  // Inverting the rate gives seconds per row, which the console shows with a decimal prefix:
  // 100,000 rows in 2 s are 50,000 per second, inverted 0.00002 s, or 20 microseconds.
  state.counters["us_per_row"] =
      benchmark::Counter(static_cast<double>(rows) * iterations,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  // The sink adds up over all iterations, so the microseconds are divided by 1000 and by the
  // iteration count to give milliseconds per log.
  state.counters["fill_ms"] = static_cast<double>(fill.count()) / 1000.0 / iterations;
  state.counters["label_totals_ms"] = static_cast<double>(label.count()) / 1000.0 / iterations;
  state.counters["read_drop_ms"] = static_cast<double>(read.count()) / 1000.0 / iterations;
  // Both totals cover the same iterations, so the count cancels out; 0 stands for a run in which
  // no fill time was recorded.
  state.counters["label_over_fill"] =
      fill.count() ? static_cast<double>(label.count()) / static_cast<double>(fill.count()) : 0;
}
// One month against ten shows what a larger ledger costs for a March log of the same
// verifications; the last case reads all ten months.
BENCHMARK(BM_VerificationLog)
    ->ArgNames({"months", "en", "year"})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({10, 0, 0})
    ->Args({10, 1, 0})
    ->Args({10, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// Uses the same ledgers as the log but asks for March only, so the ten-month case measures picking
// one month's verifications out of 50,000. No trace sink is installed here.
void BM_VerificationList(benchmark::State& state) {
  davuz::outside::RegisterOutsideComponents();
  davuz::outside::RegisterRightsComponents();
  const Ledger& ledger = TheLedger(static_cast<int>(state.range(0)));
  const std::string sdsn = ledger.Sdsn("chs");
  auto owner = std::make_shared<davuz::platform::Component>();
  davuz::frame::RequestFrame frame(*owner);
  davuz::foundation::DictionaryPtr prop = davuz::Dictionary::Create();
  prop->Set("DateFrom", "2024-03-01");
  prop->Set("DateTo", "2024-03-31");
  int64_t rows = 0;
  for (auto _ : state) {
    davuz::foundation::RecordsetPtr rs = davuz::queries::GetList(frame, sdsn, true, prop, "", "");
    rows = rs->RecordCount();
    benchmark::DoNotOptimize(rs);
  }
  state.counters["list_rows"] = static_cast<double>(rows);
  state.counters["us_per_row"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_VerificationList)->ArgName("months")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
