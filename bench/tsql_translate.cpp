// Speed of the T-SQL dialect layer: translating the open-document list of the selection cold
// (parse, resolve, type, print) and from the translation cache (a lookup), and running it
// against the same list written by hand.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_ledger.h"
#include "bench/open_document_sql.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_translator.h"
#include "schema/ledger_schema.h"
#include "selection/open_documents.h"

namespace {

using davuz::db::sqlite::TsqlEngineImpl;

// The receivable-documents list as the selection builds it (by document, receivable side,
// verification type 0, audited only, no rights joins).
const std::string& OpenDocumentList() {
  static const std::string text = [] {
    davuz::selection::OpenDocumentOptions options;
    options.bArp = true;
    options.iBillType = 1;
    options.iCheckType = 0;
    options.iCheckmanner = 0;
    return davuz::selection::BuildOpenDocumentSql(options, davuz::selection::OpenDocumentContext{});
  }();
  return text;
}

// One in-memory ledger with its schema and an engine on it, for the translations.
struct Ledger {
  // Raw handle owned by this struct and released in the destructor. The engine works on the same
  // connection, so the handle must outlive it.
  sqlite3* db = nullptr;
  std::unique_ptr<TsqlEngineImpl> engine;

  Ledger() {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    engine = std::make_unique<TsqlEngineImpl>(db);  // registers TSQLCI, which the DDL names
    for (const std::string& ddl : davuz::schema::SqliteDdl()) {
      if (sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~Ledger() {
    engine.reset();
    sqlite3_close(db);
  }
};

void BM_TranslateCold(benchmark::State& state) {
  Ledger ledger;
  std::vector<davuz::db::sqlite::TsqlType> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  for (auto _ : state) {
    auto program = davuz::db::sqlite::TranslateBatch(ledger.engine->catalog(), OpenDocumentList(), no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["statement_bytes"] = static_cast<double>(OpenDocumentList().size());
}
BENCHMARK(BM_TranslateCold)->Unit(benchmark::kMicrosecond);

void BM_TranslateCached(benchmark::State& state) {
  Ledger ledger;
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  // Other statements in the cache, so that the lookup hashes (small maps are scanned).
  for (int n = 0; n < 200; ++n)
    ledger.engine->Translate("select FID from t_rp_contact where FID = " + std::to_string(n), no_params);
  ledger.engine->Translate(OpenDocumentList(), no_params);
  for (auto _ : state) {
    auto program = ledger.engine->Translate(OpenDocumentList(), no_params);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

// The same statement with other numbers (a document id): a template of its shape is filled in.
void BM_TranslateSameShape(benchmark::State& state) {
  Ledger ledger;
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  const std::string head = "select FAmountFor,FAmount from t_rp_contact where FID=";
  ledger.engine->Translate(head + "1", no_params);
  int64_t n = 2;
  for (auto _ : state) {
    auto program = ledger.engine->Translate(head + std::to_string(n++), no_params);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateSameShape)->Unit(benchmark::kMicrosecond);

void BM_TranslateSameShapeColdText(benchmark::State& state) {
  Ledger ledger;
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  const std::string head = "select FAmountFor,FAmount from t_rp_contact where FID=";
  std::vector<davuz::db::sqlite::TsqlType> no_types;
  int64_t n = 2;
  for (auto _ : state) {
    auto program = davuz::db::sqlite::TranslateBatch(ledger.engine->catalog(), head + std::to_string(n++), no_types);
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateSameShapeColdText)->Unit(benchmark::kMicrosecond);

// The cache stays within its bounds when more distinct texts pass than it holds (here texts of
// one shape: each costs a template fill and an entry of its own).
void BM_TranslateManyDistinct(benchmark::State& state) {
  Ledger ledger;
  std::vector<davuz::Variant> no_params;
  ledger.engine->catalog().CheckSchemaVersion();
  int64_t n = 0;
  for (auto _ : state) {
    std::string sql = "select FID, FNumber from t_rp_contact where FID = " + std::to_string(n++);
    auto program = ledger.engine->Translate(sql, no_params);
    benchmark::DoNotOptimize(program);
  }
  state.counters["cache_entries"] = static_cast<double>(ledger.engine->cache().size());
  state.counters["cache_max_entries"] = static_cast<double>(ledger.engine->cache().max_entries());
  state.counters["cache_bytes"] = static_cast<double>(ledger.engine->cache().bytes());
}
BENCHMARK(BM_TranslateManyDistinct)->Unit(benchmark::kMicrosecond);

// The list over a bench ledger of documents (bench_ledger.h: partners, departments, clerks,
// vouchers, invoices with contracts and orders, other receivables, all holding rows) through the
// engine, and the same list written by hand for SQLite with plain joins (open_document_sql.h),
// prepared once as the engine prepares once, its rows kept as values by storage class.
class FileLedger {
 public:
  static FileLedger& Get(int documents) { return davuz::bench::MadeOnce<FileLedger>(documents); }

  explicit FileLedger(int documents) {
    davuz::bench::LedgerShape shape;
    shape.documents = documents;
    db_ = davuz::bench::OpenRawLedger(davuz::bench::LedgerFile(shape));
    engine_ = std::make_unique<TsqlEngineImpl>(db_.get());
    engine_->catalog().CheckSchemaVersion();
    const std::string hand = davuz::bench::kOpenDocumentListHandWritten;
    if (sqlite3_prepare_v2(db_.get(), hand.c_str(), static_cast<int>(hand.size()), &hand_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_.get()));
  }
  ~FileLedger() {
    sqlite3_finalize(hand_);
    engine_.reset();
  }
  FileLedger(const FileLedger&) = delete;
  FileLedger& operator=(const FileLedger&) = delete;

  /// The first column (FID) of every row of the list through the engine.
  std::vector<int64_t> ThroughEngine() {
    static const std::vector<davuz::Variant> no_params;
    auto result = engine_->Execute(OpenDocumentList(), no_params, nullptr, nullptr);
    std::vector<int64_t> ids;
    for (const auto& row : result.result_sets.at(0).rows) ids.push_back(row.at(0).get<int32_t>());
    return ids;
  }

  /// The first column of every row of the hand-written list, all columns kept as values.
  std::vector<int64_t> HandWritten() {
    std::vector<std::vector<davuz::Variant>> table;
    const int ncols = sqlite3_column_count(hand_);
    while (sqlite3_step(hand_) == SQLITE_ROW) {
      std::vector<davuz::Variant> row;
      row.reserve(static_cast<size_t>(ncols));
      for (int c = 0; c < ncols; ++c) {
        switch (sqlite3_column_type(hand_, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<int32_t>(sqlite3_column_int64(hand_, c))); break;
          case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(hand_, c)); break;
          case SQLITE_NULL: row.push_back(davuz::Variant::Null()); break;
          default: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(hand_, c))));
        }
      }
      table.push_back(std::move(row));
    }
    sqlite3_reset(hand_);
    std::vector<int64_t> ids;
    for (const auto& row : table) ids.push_back(row.at(0).get<int32_t>());
    return ids;
  }

  /// Empty when both give the same documents in the same order.
  std::string Mismatch() {
    const std::vector<int64_t> engine = ThroughEngine();
    const std::vector<int64_t> hand = HandWritten();
    if (engine.empty()) return "no documents listed";
    if (engine != hand) return "documents differ: engine " + std::to_string(engine.size()) + ", by hand " + std::to_string(hand.size());
    return "";
  }

 private:
  davuz::bench::RawLedger db_;
  std::unique_ptr<TsqlEngineImpl> engine_;
  sqlite3_stmt* hand_ = nullptr;
};

void BM_OpenDocumentListThroughLayer(benchmark::State& state) {
  FileLedger& ledger = FileLedger::Get(static_cast<int>(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) rows = ledger.ThroughEngine().size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDocumentListThroughLayer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenDocumentListHandWritten(benchmark::State& state) {
  FileLedger& ledger = FileLedger::Get(static_cast<int>(state.range(0)));
  const std::string mismatch = ledger.Mismatch();
  if (!mismatch.empty()) {
    state.SkipWithError(("the hand-written list differs from the engine's: " + mismatch).c_str());
    return;
  }
  size_t rows = 0;
  for (auto _ : state) rows = ledger.HandWritten().size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenDocumentListHandWritten)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
