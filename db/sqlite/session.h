// The embedded driver's physical session: one SQLite handle in WAL mode with a long busy
// timeout, the T-SQL engine bound to it, and the transaction that begins at the first write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "db/driver/driver.h"

namespace davuz::db::sqlite {

/// "DBMS Name" of the embedded engine. The component compares it only with "Oracle" (which
/// would switch it to Oracle's statements); anything else keeps the SQL Server statements,
/// which the dialect layer runs.
inline constexpr const char* kDbmsName = "SQLite (T-SQL dialect)";
/// "DBMS Version": the SQL Server level the dialect answers for, as a plain number, because
/// the component reads it as a number and takes the SQL Server 7 and later code paths at 7
/// or above. SQLite's own version is the property "Provider Version".
inline constexpr const char* kDbmsVersion = "8.0";

/// The driver for `Provider=SQLite;Data Source=<path>` (`:memory:` for a private in-memory
/// database). Optional keys: `Mode=Create` creates a missing file; `Busy Timeout=<ms>` sets
/// how long a writer waits for another writer.
class SqliteDriver final : public Driver {
 public:
  std::string_view Name() const override { return "sqlite"; }
  std::shared_ptr<PhysicalSession> Open(const ConnectionString& connection_string,
                                        const SessionOptions& options) const override;
};

/// Opens a session on the database file `path` (or ":memory:"); raises db::DbError with
/// SQLSTATE 08001 when the file does not exist and creation was not asked for. A file's
/// session comes from the pool of idle handles when one is there (with its translations and
/// table descriptions), and goes back to it when its last user lets go, provided it holds no
/// transaction, statement or temp table; a session of ":memory:" is always a new database.
std::shared_ptr<PhysicalSession> OpenSession(const std::string& path, const SessionOptions& options);

/// What a session's T-SQL engine holds: which handle it runs on, how many programs it had to
/// translate since the handle was opened, and how many it keeps.
struct SessionStats {
  const void* handle = nullptr;
  uint64_t translations = 0;
  size_t cached = 0;
};
/// The statistics of an embedded session (all zero for another driver's).
SessionStats StatsOf(const PhysicalSession& session);

/// Idle pooled handles of the database file `path` (of every file when empty).
size_t IdleSessionCount(const std::string& path = {});
/// Closes the idle pooled handles of `path` (of every file when empty), as before a file is
/// moved or replaced by a copy.
void CloseIdleSessions(const std::string& path = {});

}  // namespace davuz::db::sqlite
