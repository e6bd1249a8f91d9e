// Private to db/odbc: the test runs over the SQLite ODBC driver, where each batch passes through
// the embedded T-SQL dialect layer and its statements and procedural steps go out through ODBC.
#pragma once

#include <sql.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/driver/driver.h"
#include "db/odbc/odbc_api.h"

struct sqlite3;

namespace davuz::db::odbc {

/// The SQL function the SQLite handle extension of the tests registers: it answers the
/// address of the handle the SQLite ODBC driver opened, so that the dialect layer can read
/// its schema and register its T-SQL functions there.
inline constexpr const char* kHandleFunction = "davuz_sqlite_handle";

class DialectState;

/// The dialect layer bound to the SQLite handle behind one ODBC connection.
class DialectRunner {
 public:
  /// Finds the handle through kHandleFunction (the connection string's LoadExt names the
  /// extension); raises DbError 08001 with a message that says what is missing.
  static std::unique_ptr<DialectRunner> Attach(SQLHDBC dbc);
  ~DialectRunner();
  DialectRunner(const DialectRunner&) = delete;
  DialectRunner& operator=(const DialectRunner&) = delete;

  /// Translates `text` and runs its steps through ODBC; one trace entry per statement run.
  BatchResult Execute(SQLHDBC dbc, std::string_view text, const std::vector<Variant>& params, int timeout_seconds,
                      std::vector<TraceEntry>* trace, uint64_t session_id);
  /// True when a statement of the translated batch writes a persistent table (the batch is
  /// translated, not run; a batch that cannot be translated raises its DbError).
  bool WritesPersistent(std::string_view text, const std::vector<Variant>& params);
  /// Drops the temp table #name when it exists; never raises.
  void DropTempTable(SQLHDBC dbc, const std::string& name) noexcept;
  /// True while the ledger file at the handle's path is still the one it opened (a file
  /// replaced by a new ledger needs a new connection).
  bool SameFileAsOpened() const;
  /// Forgets what the last user left (@@IDENTITY) before a pooled connection's next user.
  void ResetForReuse();

 private:
  explicit DialectRunner(sqlite3* db);
  sqlite3* db_;
  std::pair<uint64_t, uint64_t> file_{};  ///< device and inode of the file opened
  std::unique_ptr<DialectState> state_;
};

}  // namespace davuz::db::odbc
