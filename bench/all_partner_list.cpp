// Speed of NewBillCheck.getlist for all partners over a ledger of 100,000 documents (the list
// `davuz call` and `davuzd` answer), through host/'s call by name, against the same translated
// SQL run through sqlite3 directly.
//
// The baseline takes the statements the call ran, as the statement trace shows them translated
// (the user's checks and the list itself; the one profile read that takes parameters and the
// isolation level, which SQLite does not run, are left out), prepares each once on a handle of
// its own on the same file (with the dialect's collation and functions) and steps every row into
// plain values: one flat vector of int64 / double / text cells, as a caller keeping the rows
// would; the floor beside it steps the same statements reading every value and keeping none.
// The layer's side ends holding the recordset of the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench/bench_ledger.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/trace.h"
#include "foundation/vocabulary.h"
#include "host/call_by_name.h"
#include "host/property_string.h"
#include "host/registration.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = davuz::host::Json;

// All partners' receivable documents open for settlement by document, as service_load lists them.
Json ListArgs() {
  return {{"props", {{"bArp", true}, {"iCheckType", 0}, {"iBillType", 1}, {"iCheckmanner", 0}}}};
}

using PlainCell = std::variant<std::monostate, int64_t, double, std::string>;

/// The translated statements, each prepared once, run in turn with every row kept as plain cells.
class TranslatedList {
 public:
  TranslatedList(sqlite3* db, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db) + "\n" + sql);
      }
      statements_.emplace_back(stmt);
    }
  }

  /// Runs every statement; returns the rows of the last one (the list). With `cells`, every
  /// value of every row is kept there; without, each is read (as its kind) and dropped.
  size_t Run(std::vector<PlainCell>* cells, uint64_t& digest) {
    size_t rows = 0;
    for (const auto& statement : statements_) {
      sqlite3_stmt* stmt = statement.get();
      if (cells) cells->clear();
      rows = 0;
      const int columns = sqlite3_column_count(stmt);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
          const int type = sqlite3_column_type(stmt, c);
          if (!cells) {
            digest += type == SQLITE_INTEGER ? static_cast<uint64_t>(sqlite3_column_int64(stmt, c))
                      : type == SQLITE_FLOAT ? static_cast<uint64_t>(sqlite3_column_double(stmt, c))
                      : type == SQLITE_NULL  ? 1
                                             : static_cast<uint64_t>(sqlite3_column_bytes(stmt, c)) +
                                                   static_cast<unsigned char>(*sqlite3_column_text(stmt, c));
            continue;
          }
          switch (type) {
            case SQLITE_NULL: cells->emplace_back(); break;
            case SQLITE_INTEGER: cells->emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
            case SQLITE_FLOAT: cells->emplace_back(sqlite3_column_double(stmt, c)); break;
            default:
              cells->emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                              static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
        ++rows;
      }
      sqlite3_reset(stmt);
    }
    return rows;
  }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::vector<std::unique_ptr<sqlite3_stmt, Finalizer>> statements_;
};

/// The ledger, the call's environment, and the baseline's handle with the translated statements.
class Fixture {
 public:
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }

  /// The list through the layer; returns its rows.
  size_t ListThroughLayer() const {
    const davuz::host::CallOutcome outcome = davuz::host::RunCallForValues(method_, args_, env_);
    if (outcome.exit_code != 0 || !outcome.values) throw std::runtime_error("the list failed");
    const auto recordset = outcome.values->result.As<davuz::Recordset>();
    return recordset ? static_cast<size_t>(recordset->RecordCount()) : 0;
  }
  size_t ListTranslated() { return translated_->Run(&cells_, digest_); }
  /// The same statements with every value read and none kept: SQLite's own work.
  size_t StepTranslated() { return translated_->Run(nullptr, digest_); }
  size_t statements() const { return statement_count_; }
  /// Empty when both sides give the same number of rows.
  const std::string& mismatch() const { return mismatch_; }

 private:
  Fixture() : method_(davuz::host::ResolveMethod("NewBillCheck.getlist")), args_(ListArgs()) {
    path_ = davuz::bench::LedgerFile();
    davuz::host::RegisterHostComponents();
    davuz::host::PropertyStringParts parts;
    parts.connect_string = davuz::host::SqliteConnectString(path_);
    parts.user_name = "administrator";
    parts.user_id = davuz::schema::AdministratorUserId;
    parts.language = "chs";
    parts.dbms_name = "SQLite (T-SQL dialect)";
    parts.dbms_version = "8.0";
    env_.sdsn = davuz::host::BuildPropertyString(parts);

    std::vector<std::string> translated;
    size_t layer_rows = 0;
    {
      davuz::db::ScopedTraceSink sink([&](const davuz::db::TraceEntry& entry) {
        const std::string& sql = entry.translated;
        if (sql == entry.issued || sql.find('?') != std::string::npos) return;
        translated.push_back(sql);
      });
      layer_rows = ListThroughLayer();
    }
    statement_count_ = translated.size();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(handle);
      throw std::runtime_error("cannot open " + path_);
    }
    raw_.reset(handle);
    engine_ = std::make_unique<davuz::db::sqlite::TsqlEngineImpl>(raw_.get());  // collation, functions
    translated_ = std::make_unique<TranslatedList>(raw_.get(), translated);
    const size_t hand_rows = ListTranslated();
    if (hand_rows != layer_rows || layer_rows == 0) {
      mismatch_ = "rows: layer " + std::to_string(layer_rows) + ", translated SQL " + std::to_string(hand_rows);
    }
  }

  struct HandleCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  const davuz::host::MethodEntry& method_;
  const Json args_;
  std::string path_;
  davuz::host::CallEnvironment env_;
  size_t statement_count_ = 0;
  std::unique_ptr<sqlite3, HandleCloser> raw_;
  std::unique_ptr<davuz::db::sqlite::TsqlEngineImpl> engine_;
  std::unique_ptr<TranslatedList> translated_;
  std::vector<PlainCell> cells_;
  uint64_t digest_ = 0;
  std::string mismatch_;
};

// The three in turn within each iteration, so that they see the same load of the machine. The
// counters give the best time of each, `ratio`, layer over the translated SQL keeping its rows
// (target 1.2), and `ratio_to_step`, layer over the same SQL stepped with nothing kept.
void BM_AllPartnerListVsTranslatedSql(benchmark::State& state) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.mismatch().empty()) {
    state.SkipWithError(("the translated SQL gives other rows than the layer: " + fixture.mismatch()).c_str());
    return;
  }
  double best_layer = 1e300;
  double best_hand = 1e300;
  double best_step = 1e300;
  size_t rows = 0;
  for (auto _ : state) {
    const auto layer_start = Clock::now();
    rows = fixture.ListThroughLayer();
    const auto hand_start = Clock::now();
    benchmark::DoNotOptimize(fixture.ListTranslated());
    const auto hand_end = Clock::now();
    benchmark::DoNotOptimize(fixture.StepTranslated());
    const auto step_end = Clock::now();
    best_step = std::min(best_step, std::chrono::duration<double>(step_end - hand_end).count());
    const double layer_seconds = std::chrono::duration<double>(hand_start - layer_start).count();
    state.SetIterationTime(layer_seconds);
    best_layer = std::min(best_layer, layer_seconds);
    best_hand = std::min(best_hand, std::chrono::duration<double>(hand_end - hand_start).count());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["statements"] = static_cast<double>(fixture.statements());
  state.counters["layer_ms"] = best_layer * 1e3;
  state.counters["sqlite_ms"] = best_hand * 1e3;
  state.counters["step_ms"] = best_step * 1e3;
  state.counters["ratio"] = best_layer / best_hand;
  state.counters["ratio_to_step"] = best_layer / best_step;
}
BENCHMARK(BM_AllPartnerListVsTranslatedSql)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
