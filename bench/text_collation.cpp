// Speed of the ledger's text collation: one comparison with and without the fast paths, and an
// ORDER BY of 100,000 names in the collation versus SQLite's byte order on the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/collation.h"
#include "db/sqlite/tsql_engine_impl.h"

namespace {

using davuz::db::sqlite::TextCollation;

constexpr int kRows = 100000;

// Partner names as the ledgers hold them (a city, a trade, a number), or document numbers.
std::string ChineseName(int n) {
  static constexpr std::string_view kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉"};
  static constexpr std::string_view kTrades[] = {"宏达贸易有限公司", "恒通科技有限公司", "华联商贸", "长江物资"};
  return std::string(kCities[static_cast<size_t>(n) % 8]) + std::string(kTrades[static_cast<size_t>(n / 8) % 4]) +
         std::to_string(n % 997);
}
std::string AsciiKey(int n) {
  return std::string(n % 2 == 0 ? "XSFP" : "xsfp") + std::to_string(1000000 + (n * 7919) % kRows);
}

std::vector<std::string> Texts(bool chinese) {
  std::vector<std::string> texts;
  for (int n = 0; n < kRows; ++n) texts.push_back(chinese ? ChineseName(n) : AsciiKey(n));
  return texts;
}

// Neighbouring texts compared, as a sort compares them: mostly a long common start.
template <bool kFastPaths>
void BM_Compare(benchmark::State& state) {
  const TextCollation collation;
  const std::vector<std::string> texts = Texts(state.range(0) == 1);
  size_t k = 0;
  for (auto _ : state) {
    const std::string& a = texts[k % texts.size()];
    const std::string& b = texts[(k + 8) % texts.size()];
    benchmark::DoNotOptimize(kFastPaths ? collation.Compare(a, b) : collation.CompareWithoutFastPaths(a, b));
    ++k;
  }
  state.SetLabel(state.range(0) == 1 ? "Chinese names" : "ASCII numbers");
}
BENCHMARK_TEMPLATE(BM_Compare, true)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Compare, false)->Arg(0)->Arg(1);

// A table of 100,000 texts in the ledger's collation on an in-memory database.
class SortFixture {
 public:
  explicit SortFixture(bool chinese) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) throw std::runtime_error("cannot open a database");
    db_.reset(raw);
    engine_ = std::make_unique<davuz::db::sqlite::TsqlEngineImpl>(db_.get());
    Exec("CREATE TABLE t (FName varchar(80) COLLATE TSQLCI)");
    Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_.get(), "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
    for (const std::string& text : Texts(chinese)) {
      sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  ~SortFixture() { engine_.reset(); }

  // Runs `sql` to the end; the number of rows.
  size_t Rows(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr);
    size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  void Exec(const char* sql) const {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_.get()));
  }
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::unique_ptr<davuz::db::sqlite::TsqlEngineImpl> engine_;
};

// Arguments: 0 ASCII numbers / 1 Chinese names; 0 byte order (the baseline) / 1 the collation.
void BM_OrderBy(benchmark::State& state) {
  static const SortFixture ascii(false);
  static const SortFixture chinese(true);
  const SortFixture& fixture = state.range(0) == 1 ? chinese : ascii;
  const char* sql = state.range(1) == 1 ? "SELECT FName FROM t ORDER BY FName" : "SELECT FName FROM t ORDER BY FName COLLATE BINARY";
  size_t rows = 0;
  for (auto _ : state) rows = fixture.Rows(sql);
  state.counters["rows"] = static_cast<double>(rows);
  state.SetLabel(std::string(state.range(0) == 1 ? "Chinese names" : "ASCII numbers") +
                 (state.range(1) == 1 ? ", collation" : ", byte order"));
}
BENCHMARK(BM_OrderBy)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
