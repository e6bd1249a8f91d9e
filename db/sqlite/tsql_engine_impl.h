// Private to db/sqlite: the state of one engine (catalog, cache, variable cells) and the
// step runner shared by the engine's front door and the benchmark.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_error.h"
#include "db/sqlite/tsql_cache.h"
#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_engine.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_program.h"

struct sqlite3_stmt;

namespace davuz::db::sqlite {

/// A DbError with SQL Server's number and the matching SQLSTATE.
DbError MakeDbError(int number, const std::string& message);
/// The current error of the handle as a DbError (SQL Server's number where one applies).
DbError SqliteError(sqlite3* db, int rc);
/// The value of a result column as the recordset receives it.
Variant ColumnValue(sqlite3_stmt* stmt, int col, const TsqlType& declared);

class TsqlEngineImpl {
 public:
  static constexpr size_t kCacheEntries = 512;
  static constexpr size_t kCacheBytes = 8u << 20;

  explicit TsqlEngineImpl(sqlite3* db);

  BatchResult Execute(std::string_view tsql, const std::vector<Variant>& params, WriteObserver* observer,
                      std::vector<TraceEntry>* trace);
  /// The translated batch, from the cache when it holds it.
  std::shared_ptr<const Program> Translate(std::string_view tsql, const std::vector<Variant>& params);
  void DropTempTables();
  void DropTempTable(std::string_view name);

  const TranslationCache& cache() const { return cache_; }
  Catalog& catalog() { return catalog_; }

 private:
  struct RunContext {
    BatchResult result;
    WriteObserver* observer = nullptr;
    std::vector<TraceEntry>* trace = nullptr;
    bool observer_called = false;
  };

  void RunSteps(const std::vector<Step>& steps, const std::vector<Variant>& params, RunContext& run);
  void RunSql(const Step& step, const std::vector<Variant>& params, RunContext& run, ResultSet* rows);
  void RunSqlTraced(const Step& step, const std::vector<Variant>& params, RunContext& run, ResultSet* rows,
                    std::chrono::steady_clock::time_point started);
  SqlValue EvalScalar(const Step& step, const std::vector<Variant>& params, RunContext& run);
  void BindParams(sqlite3_stmt* stmt, const std::vector<Variant>& params);

  sqlite3* db_;
  FunctionState state_;
  Catalog catalog_;
  TranslationCache cache_;
  std::string key_buffer_;
};

}  // namespace davuz::db::sqlite
