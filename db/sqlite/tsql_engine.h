// The embedded engine's front door: runs one T-SQL batch, as the component builds it for SQL
// Server, on a SQLite handle and gives back SQL Server's results with typed columns.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver/batch_result.h"
#include "db/sqlite/collation.h"
#include "foundation/vocabulary.h"

struct sqlite3;

namespace davuz::db::sqlite {

using db::BatchResult;
using db::ResultColumn;
using db::ResultSet;

/// One statement as issued (T-SQL) and as it ran (SQLite SQL), with its time.
struct TraceEntry {
  std::string issued;
  std::string translated;
  std::chrono::microseconds elapsed{0};
};

/// Called by the engine just before the first statement of a batch that writes a persistent
/// (non-temporary) table, so that a transactional session can BEGIN IMMEDIATE in time.
class WriteObserver {
 public:
  virtual ~WriteObserver() = default;
  virtual void BeforePersistentWrite() = 0;
};

class TsqlEngineImpl;

/// The T-SQL dialect layer bound to one SQLite handle: registers the ledger's collation as
/// TSQLCI (ledger_collation.h; DbError 448 when the file records one it does not support) and the
/// T-SQL functions on it, keeps the temp tables and the translation cache of that handle.
/// Failures raise db::DbError with the native number (50000 for RAISERROR), the SQLSTATE and
/// the issued and translated text; a batch that cannot be translated runs no statement.
class TsqlEngine {
 public:
  /// `db` stays owned by the caller and must outlive the engine.
  explicit TsqlEngine(sqlite3* db);
  ~TsqlEngine();
  TsqlEngine(const TsqlEngine&) = delete;
  TsqlEngine& operator=(const TsqlEngine&) = delete;

  /// Runs `tsql` (one or more statements). `params` bind the `?` markers in source order.
  /// `observer` and `trace` may be null.
  BatchResult Execute(std::string_view tsql, const std::vector<Variant>& params = {},
                      WriteObserver* observer = nullptr, std::vector<TraceEntry>* trace = nullptr);

  /// The ledger's text collation on this handle: the one the file records, by default
  /// Chinese_PRC_CI_AS.
  const TextCollation& collation() const;
  /// Makes `name` the ledger file's collation: text indexes rebuilt in its order and the name
  /// recorded in the file, in one transaction. DbError 448 for a name the engine does not know.
  void SetLedgerCollation(std::string_view name);

  /// Drops every temp table of this handle.
  void DropTempTables();
  /// Drops one temp table (#name) when it exists.
  void DropTempTable(std::string_view name);

 private:
  std::unique_ptr<TsqlEngineImpl> impl_;
};

}  // namespace davuz::db::sqlite
