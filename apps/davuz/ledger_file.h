// The ledger database file of the command line: checking that one exists before a command
// opens it, and making a new one with the schema, the installation rows and the demo ledger.
#pragma once

#include <string>

namespace davuz::cli {

/// Raises UsageError unless `path` names an existing regular file: `sql` and `call` never
/// create a database.
void RequireLedgerFile(const std::string& path);

/// True when `db` is a connection rather than a file: an ADO connection string naming its
/// Provider, or a property string with a ConnectString entry.
bool NamesConnection(const std::string& db);

/// The connection string of the ledger `db` names: a file (which must exist, UsageError
/// otherwise) as the embedded engine's, or the connection `db` gives (its ConnectString entry
/// when it is a property string).
std::string LedgerConnectStringOf(const std::string& db);

/// Installs the schema, the installation rows and, with `demo`, the sample ledger on the
/// empty SQL Server database that `connection` (a property string or a connection string)
/// names, in one transaction. Refuses (UsageError) the embedded provider and a database that
/// already holds the ledger's tables. Returns the number of statements run.
int InstallOnSqlServer(const std::string& connection, bool demo);

/// What `init` puts into a new ledger.
struct InitOptions {
  bool demo = false;   ///< add the sample ledger after the installation rows
  bool force = false;  ///< replace an existing file
};

/// Creates the ledger file `path`. Refuses (UsageError) an existing file without `force`, a
/// directory that does not exist and a path that is a directory. The file is built beside its
/// final name and moved into place only when complete, so a failure leaves the old file (or
/// none) and never half a ledger. Returns the number of statements run.
int CreateLedgerFile(const std::string& path, const InitOptions& options);

}  // namespace davuz::cli
