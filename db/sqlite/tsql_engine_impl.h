// Private to db/sqlite: the state of one engine (catalog, cache, variable cells) and the
// step runner shared by the engine's front door and the benchmark.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/collation.h"
#include "db/sqlite/tsql_cache.h"
#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_engine.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_shape.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace davuz::db::sqlite {

/// A DbError with SQL Server's number and the matching SQLSTATE.
DbError MakeDbError(int number, const std::string& message);
/// The current error of the handle as a DbError (SQL Server's number where one applies).
DbError SqliteError(sqlite3* db, int rc);
/// The value of a result column as the recordset receives it.
Variant ColumnValue(sqlite3_stmt* stmt, int col, const TsqlType& declared);
/// The same for a value read from a row, its type already known.
Variant ColumnValue(sqlite3_value* value, const TsqlType& type);

/// Prepared statements of one handle kept by their SQLite text, so that a statement that runs
/// again (a pooled handle runs the same saves and lists many times) skips SQLite's parser and
/// planner. Kept statements are reset (never busy) and re-prepared by SQLite itself when the
/// schema changes. Bounded; the least recently used goes first.
class StatementCache {
 public:
  /// A prepared statement and whether it writes a persistent table (seen when it was prepared).
  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    bool writes = false;
    /// The text creates, drops or alters a table (seen when it was prepared).
    bool ddl = false;
  };

  explicit StatementCache(size_t capacity) : capacity_(capacity) {}
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

 private:
  struct Kept {
    Entry entry;
    bool lent = false;
  };

 public:
  /// A statement while it runs, and the place it is kept in when it is the kept one (a lent
  /// statement is never evicted, so the place stays valid until it comes back).
  struct Lent {
    Entry entry;
    Kept* kept = nullptr;
  };

  /// Lends the statement kept for `sql`; a null `entry.stmt` when none is kept or the kept one
  /// is lent already (a statement running inside another one's step). The statement stays in
  /// the cache while it is lent: most statements are used again at once, and taking it out
  /// and putting it back would copy and hash its text each time.
  Lent Take(const std::string& sql);
  /// Resets the statement and keeps it for `sql`: the lent statement comes back to its place;
  /// another is kept when none is kept for `sql`, finalized when one is.
  void Give(const std::string& sql, const Lent& lent);
  /// Finalizes the statement, which failed, and forgets it when it is the kept one.
  void Drop(const std::string& sql, const Lent& lent);
  /// Finalizes every kept statement.
  void Clear();
  size_t size() const { return lru_.size(); }

 private:
  size_t capacity_;
  std::list<std::pair<std::string, Kept>> lru_;  ///< most recently used first
  std::unordered_map<std::string_view, std::list<std::pair<std::string, Kept>>::iterator> index_;
};

class TsqlEngineImpl {
 public:
  static constexpr size_t kCacheEntries = 512;
  static constexpr size_t kCacheBytes = 8u << 20;
  static constexpr size_t kStatementEntries = 64;

  explicit TsqlEngineImpl(sqlite3* db);
  ~TsqlEngineImpl();
  TsqlEngineImpl(const TsqlEngineImpl&) = delete;
  TsqlEngineImpl& operator=(const TsqlEngineImpl&) = delete;

  BatchResult Execute(std::string_view tsql, const std::vector<Variant>& params, WriteObserver* observer,
                      std::vector<TraceEntry>* trace);
  /// The translated batch, from the cache when it holds it.
  std::shared_ptr<const Program> Translate(std::string_view tsql, const std::vector<Variant>& params);
  void DropTempTables();
  void DropTempTable(std::string_view name);
  /// Forgets what the last user of the handle left in the engine (@@IDENTITY), so that a
  /// pooled handle's next user never sees it.
  void ResetForReuse() { state_.identity = SqlValue{}; }

  /// The ledger's text collation, registered on the handle as TSQLCI.
  const TextCollation& collation() const { return *collation_; }
  /// Makes `name` the collation of the ledger file (ChangeLedgerCollation).
  const TextCollation& SetLedgerCollation(std::string_view name);

  const TranslationCache& cache() const { return cache_; }
  const StatementCache& statements() const { return statements_; }
  Catalog& catalog() { return catalog_; }

 private:
  class Lease;
  struct RunContext {
    BatchResult result;
    WriteObserver* observer = nullptr;
    std::vector<TraceEntry>* trace = nullptr;
    bool observer_called = false;
    bool created_table = false;  ///< a step created a persistent table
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
  StatementCache statements_{kStatementEntries};
  const TextCollation* collation_;  ///< owned by the handle (ledger_collation.h)
  uint64_t collation_generation_ = 0;  ///< the catalog's main generation when it was last checked
  const std::vector<int64_t>* lifted_ = nullptr;  ///< the running program's bound literals
  int lifted_base_ = 0;                            ///< ... numbered after this many `?`
  /// The running batch's literals when it runs a template's steps, whose texts are shown with them.
  const std::vector<std::string>* shown_values_ = nullptr;
  /// A step's issued T-SQL and its translation as a trace or an error shows them.
  std::string Issued(const Step& step) const;
  std::string Translated(const Step& step) const;
  bool* writes_seen_ = nullptr;  ///< set by the handle's authorizer while a statement is prepared
  std::string key_buffer_;
  /// The shape of the batch being translated, kept for the room of its lists.
  Shape shape_;

  // The schema check of a batch (PRAGMA schema_version of main and temp) is skipped while the
  // handle holds the same write transaction as at the last check and ran no DDL since: no other
  // handle can change the ledger's schema then, and temp tables are the handle's own.
  void CheckSchema();
  static int OnTransactionEnd(void* engine);
  static void OnRollback(void* engine);
  uint64_t transaction_ends_ = 0;      ///< commits and rollbacks of the handle
  uint64_t checked_at_end_ = UINT64_MAX;  ///< transaction_ends_ at a check inside a write transaction
  bool schema_unsure_ = true;          ///< DDL ran (or may have) since the last check
};

}  // namespace davuz::db::sqlite
