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
#include <stdexcept>
#include <string>

#include "db/trace.h"
#include "foundation/dictionary.h"
#include "frame/request_frame.h"
#include "outside/register_outside.h"
#include "outside/register_rights.h"
#include "platform/component.h"
#include "queries/check_list.h"
#include "queries/check_log.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kVerifications = 5000;

int CompareNoCaseTrailing(void*, int left_len, const void* left, int right_len, const void* right) {
  const auto* lhs = static_cast<const unsigned char*>(left);
  const auto* rhs = static_cast<const unsigned char*>(right);
  while (left_len > 0 && lhs[left_len - 1] == ' ') --left_len;
  while (right_len > 0 && rhs[right_len - 1] == ' ') --right_len;
  for (int pos = 0; pos < left_len && pos < right_len; ++pos) {
    const int lc = std::tolower(lhs[pos]);
    const int rc = std::tolower(rhs[pos]);
    if (lc != rc) return lc < rc ? -1 : 1;
  }
  return left_len == right_len ? 0 : (left_len < right_len ? -1 : 1);
}

void Run(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error(text + " in " + sql.substr(0, 200));
  }
}

/// A benchmark ledger: 100,000 documents in pairs of a receivable bill and a receipt, each pair
/// settled by one verification of two records: 8 in 10 by document, 1 in 10 by item quantity
/// (two entry rows per record), 1 in 10 by association (one entry row per record). `months`
/// months of 5,000 verifications each, March 2024 (the month of the log) first.
class Ledger {
 public:
  explicit Ledger(int months) {
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-bench-log-" + std::to_string(::getpid()) + "-" + std::to_string(months));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_create_collation(db, "TSQLCI", SQLITE_UTF8, nullptr, CompareNoCaseTrailing);
    Run(db, "BEGIN");
    for (const std::string& ddl : davuz::schema::SqliteDdl()) Run(db, ddl);
    for (const std::string& row : davuz::schema::InstallationRows()) Run(db, row);
    for (int item = 1; item <= 200; ++item) {
      Run(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (" + std::to_string(item) + ", 1, 'C" +
                  std::to_string(item) + "', 'Customer " + std::to_string(item) + "')");
    }
    Run(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (301, 2, 'D01', 'Sales')");
    Run(db, "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (401, 3, 'E01', 'Lee')");
    Run(db, "insert into t_ICItem (FItemID, FNumber, FName, FModel) values (7, 'M-7', 'Bolt', 'M8')");
    Run(db, "insert into t_MeasureUnit (FMeasureUnitID, FNumber, FName) values (3, 'PCS', 'piece')");
    sqlite3_stmt* contact = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into t_RP_Contact (FID, FRP, FType, FPre, FIsInit, FNumber, FDate, FFincDate, FCustomer,"
                       " FDepartment, FEmployee, FCurrencyID, FAmount, FAmountFor, FRemainAmount, FRemainAmountFor,"
                       " FBillID) values (?1, 1, ?2, 0, 0, ?3, '2024-02-01 00:00:00', '2024-02-01 00:00:00', ?4, 301,"
                       " 401, 1, 100, 100, 40, 40, ?1)",
                       -1, &contact, nullptr);
    for (int id = 1; id <= kDocuments; ++id) {
      const bool bill = id % 2 == 1;
      const std::string number = (bill ? "AR-" : "RC-") + std::to_string(id);
      sqlite3_bind_int(contact, 1, id);
      sqlite3_bind_int(contact, 2, bill ? 1 : 5);
      sqlite3_bind_text(contact, 3, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(contact, 4, 1 + (id / 2) % 200);
      sqlite3_step(contact);
      sqlite3_reset(contact);
    }
    sqlite3_finalize(contact);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into t_RP_NewCheckInfo (FInterID, FID, FContactID, FBillID, FType, FIsInit, FRP,"
                       " FCheckType, FCheckManer, FCheckDate, FChecker, FItemClassID, FCustomer, FDepartment,"
                       " FEmployee, FCurrencyID, FCheckAmount, FCheckAmountFor, FRemainAmount, FRemainAmountFor,"
                       " FExplanation) values (?1, ?2, ?3, ?3, ?4, 0, 1, 0, ?5, ?7, 16394, 1, ?6,"
                       " 301, 401, 1, 60, 60, 40, 40, '')",
                       -1, &check, nullptr);
    sqlite3_stmt* entry = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into t_rp_CheckEntry (FInterID, FID, FContactID, FBillID, FType, FIsInit, FEntryID, FRP,"
                       " FItemID, FUnitID, FCheckAmount, FCheckAmountFor, FCheckQuantity, FRemainAmount,"
                       " FRemainAmountFor, FRemainQuantity) values (?1, ?2, ?3, ?3, ?4, 0, ?5, 1, 7, 3, ?6, ?6, 1, 20,"
                       " 20, 2)",
                       -1, &entry, nullptr);
    int inter_id = 0;
    for (int fid = 1; fid <= kVerifications * months; ++fid) {
      const int month = 3 + (fid - 1) / kVerifications;  // March, then the months after it
      char date[32];
      std::snprintf(date, sizeof date, "%04d-%02d-05 00:00:00", 2024 + (month - 1) / 12, 1 + (month - 1) % 12);
      const int maner = fid % 10 == 0 ? 2 : (fid % 10 == 5 ? 3 : 1);
      for (int side = 0; side < 2; ++side) {
        const int contact_id = 2 * fid - 1 + side;
        sqlite3_bind_int(check, 1, ++inter_id);
        sqlite3_bind_int(check, 2, fid);
        sqlite3_bind_int(check, 3, contact_id);
        sqlite3_bind_int(check, 4, side == 0 ? 1 : 5);
        sqlite3_bind_int(check, 5, maner);
        sqlite3_bind_int(check, 6, 1 + (contact_id / 2) % 200);
        sqlite3_bind_text(check, 7, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(check);
        sqlite3_reset(check);
        const int entries = maner == 2 ? 2 : (maner == 3 ? 1 : 0);
        for (int row = 0; row < entries; ++row) {
          sqlite3_bind_int(entry, 1, inter_id);
          sqlite3_bind_int(entry, 2, fid);
          sqlite3_bind_int(entry, 3, contact_id);
          sqlite3_bind_int(entry, 4, side == 0 ? 1 : 5);
          sqlite3_bind_int(entry, 5, 1);
          sqlite3_bind_double(entry, 6, maner == 2 ? 30.0 : 60.0);
          sqlite3_step(entry);
          sqlite3_reset(entry);
        }
      }
    }
    sqlite3_finalize(check);
    sqlite3_finalize(entry);
    Run(db, "COMMIT");
    Run(db, "ANALYZE");
    sqlite3_close(db);
  }
  ~Ledger() { std::filesystem::remove_all(dir_); }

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
  static const Ledger only_march(1);
  if (months == 1) return only_march;
  static const Ledger ten_months(10);
  return ten_months;
}

davuz::DictionaryPtr March() {
  davuz::DictionaryPtr prop = davuz::Dictionary::Create();
  prop->Set("CheckDateFrom", "2024-03-01");
  prop->Set("CheckDateTo", "2024-03-31");
  prop->Set("BillDateFrom", "2024-01-01");
  prop->Set("BillDateTo", "2024-12-31");
  return prop;
}

void BM_VerificationLog(benchmark::State& state) {
  davuz::outside::RegisterOutsideComponents();
  davuz::outside::RegisterRightsComponents();
  const Ledger& ledger = TheLedger(static_cast<int>(state.range(0)));
  const std::string sdsn = ledger.Sdsn(state.range(1) == 0 ? "chs" : "en");
  auto owner = std::make_shared<davuz::platform::Component>();
  davuz::RequestFrame frame(*owner);
  const davuz::DictionaryPtr prop = March();

  // Time of the statements on #TmpCheckInfo, by what they do.
  std::chrono::microseconds fill{0}, label{0}, read{0};
  davuz::db::ScopedTraceSink sink([&](const davuz::db::TraceEntry& entry) {
    const std::string& text = entry.issued;
    if (text.find("#TmpCheckInfo") == std::string::npos) return;
    if (std::getenv("DAVUZ_BENCH_DETAIL")) {
      std::fprintf(stderr, "%8lld us  %.60s\n%s\n\n", static_cast<long long>(entry.elapsed.count()), text.c_str(),
                   entry.translated.substr(0, 1500).c_str());
    }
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
    davuz::RecordsetPtr rs = davuz::queries::GetCheckInfoList(frame, sdsn, true, prop, "", "");
    rows = rs->RecordCount();
    benchmark::DoNotOptimize(rs);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["log_rows"] = static_cast<double>(rows);
  state.counters["us_per_row"] =
      benchmark::Counter(static_cast<double>(rows) * iterations,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  state.counters["fill_ms"] = static_cast<double>(fill.count()) / 1000.0 / iterations;
  state.counters["label_totals_ms"] = static_cast<double>(label.count()) / 1000.0 / iterations;
  state.counters["read_drop_ms"] = static_cast<double>(read.count()) / 1000.0 / iterations;
  state.counters["label_over_fill"] =
      fill.count() ? static_cast<double>(label.count()) / static_cast<double>(fill.count()) : 0;
}
BENCHMARK(BM_VerificationLog)
    ->ArgNames({"months", "en"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_VerificationList(benchmark::State& state) {
  davuz::outside::RegisterOutsideComponents();
  davuz::outside::RegisterRightsComponents();
  const Ledger& ledger = TheLedger(static_cast<int>(state.range(0)));
  const std::string sdsn = ledger.Sdsn("chs");
  auto owner = std::make_shared<davuz::platform::Component>();
  davuz::RequestFrame frame(*owner);
  davuz::DictionaryPtr prop = davuz::Dictionary::Create();
  prop->Set("DateFrom", "2024-03-01");
  prop->Set("DateTo", "2024-03-31");
  int64_t rows = 0;
  for (auto _ : state) {
    davuz::RecordsetPtr rs = davuz::queries::GetList(frame, sdsn, true, prop, "", "");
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
