// Choosing the driver by the connection string's Provider. The SQL Server providers belong
// to the ODBC driver, which a build without unixODBC does not contain.
#include "db/driver.h"

#include <array>
#include <atomic>

#include "db/connection_string.h"
#include "db/db_error.h"
#include "db/error_list.h"
#include "db/sqlite/session.h"
#ifdef DAVUZ_HAVE_ODBC
#include "db/odbc/odbc_session.h"
#endif
#include "foundation/com_error.h"
#include "foundation/dictionary.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"

namespace davuz::db {
namespace {

std::atomic<uint64_t> next_session_id{1};

// Providers that reach SQL Server: through OLE DB, the native client or an ODBC data source.
constexpr std::array<std::string_view, 8> kSqlServerProviders = {
    "SQLOLEDB", "SQLOLEDB.1", "MSDASQL", "MSDASQL.1", "SQLNCLI", "SQLNCLI10", "MSOLEDBSQL", "ODBC"};

bool IsSqlServerProvider(std::string_view provider) {
  for (auto name : kSqlServerProviders) {
    if (EqualsNoCase(provider, name)) return true;
  }
  // Versioned native clients ("SQLNCLI11") and ODBC drivers named "ODBC ..." too.
  const std::string upper = ToUpperAscii(provider);
  return upper.rfind("SQLNCLI", 0) == 0 || upper.rfind("ODBC", 0) == 0;
}

}  // namespace

PhysicalSession::PhysicalSession() : id_(next_session_id.fetch_add(1, std::memory_order_relaxed)) {}

void PhysicalSession::Renumber() {
  id_ = next_session_id.fetch_add(1, std::memory_order_relaxed);
  isolation_level_.clear();
}

BatchResult PhysicalSession::ExecuteReadOnly(std::string_view, const std::vector<Variant>&, int,
                                             std::vector<TraceEntry>*) {
  throw DbError("This database driver cannot run a query so that it changes nothing; the query is refused", 0,
                "25006");
}

const Driver& DriverFor(const ConnectionString& connection_string) {
  static const sqlite::SqliteDriver sqlite_driver;
  const std::string provider(TrimBlanks(connection_string.Provider()));
  if (provider.empty()) {
    throw ComError(err::kDbConnectFailed, kErrorSource,
                   "The connection string names no Provider (Provider=SQLite for the embedded "
                   "database)");
  }
  if (EqualsNoCase(provider, "SQLite")) return sqlite_driver;
  if (IsSqlServerProvider(provider)) {
#ifdef DAVUZ_HAVE_ODBC
    static const odbc::OdbcDriver odbc_driver;
    return odbc_driver;
#endif
    throw ComError(err::kDbConnectFailed, kErrorSource,
                   "Provider=" + provider +
                       ": the SQL Server driver is not built into this program (driver not built; "
                       "install unixodbc-dev and build again)");
  }
  throw ComError(Hr(0x800A0E7A), kErrorSource,
                 "Provider cannot be found: " + provider + " (known: SQLite, SQLOLEDB, MSDASQL, SQLNCLI, MSOLEDBSQL, ODBC)");
}

}  // namespace davuz::db
