// One connection of the command line on an existing ledger file: runs T-SQL batches through
// the access layer, as the component's statements run, and prints the statement trace on request.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::cli {

/// Every result set of one batch, and the rows its last INSERT, UPDATE or DELETE affected.
struct BatchOutput {
  std::vector<foundation::RecordsetPtr> result_sets;
  int64_t rows_affected = -1;
};

/// A connection on the ledger file `path`, which must exist (UsageError otherwise), or on the
/// connection `path` gives (a property string or a connection string).
class LedgerSession {
 public:
  explicit LedgerSession(const std::string& path);

  /// Runs one T-SQL batch; a database error raises ComError 0x80040E14 with its message.
  BatchOutput Execute(const std::string& tsql);
  /// The database system's "DBMS Name" and "DBMS Version", as the component reads them.
  std::string DbmsName();
  std::string DbmsVersion();
  const db::ConnectionPtr& connection() const { return connection_; }

 private:
  db::ConnectionPtr connection_;
};

/// A new open connection on an existing ledger file or a connection (for methods that take one).
db::ConnectionPtr OpenLedgerConnection(const std::string& path);

/// While alive, prints every statement that any connection of the process runs to `out`: the
/// T-SQL as issued and, when it differs, the SQLite text it ran as.
class TracePrinter {
 public:
  TracePrinter(std::ostream& out, bool enabled);
  ~TracePrinter();
  TracePrinter(const TracePrinter&) = delete;
  TracePrinter& operator=(const TracePrinter&) = delete;

 private:
  bool enabled_;
};

}  // namespace davuz::cli
