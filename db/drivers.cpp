// Choosing the driver by the connection string's Provider. The SQL Server providers belong
// to the ODBC driver, which a build without unixODBC does not contain.
#include "db/drivers.h"

#include <array>

#include "db/driver/connection_string.h"
#include "db/driver/db_error.h"
#include "db/driver/error_list.h"
#include "db/sqlite/session.h"
#ifdef DAVUZ_HAVE_ODBC
#include "db/odbc/odbc_session.h"
#endif
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db {
namespace {

// Providers that reach SQL Server: through OLE DB, the native client or an ODBC data source.
constexpr std::array<std::string_view, 8> kSqlServerProviders = {
    "SQLOLEDB", "SQLOLEDB.1", "MSDASQL", "MSDASQL.1", "SQLNCLI", "SQLNCLI10", "MSOLEDBSQL", "ODBC"};

bool IsSqlServerProvider(std::string_view provider) {
  for (auto name : kSqlServerProviders) {
    if (foundation::EqualsNoCase(provider, name)) return true;
  }
  // Versioned native clients ("SQLNCLI11") and ODBC drivers named "ODBC ..." too.
  const std::string upper = foundation::ToUpperAscii(provider);
  return upper.rfind("SQLNCLI", 0) == 0 || upper.rfind("ODBC", 0) == 0;
}

}  // namespace

const Driver& DriverFor(const ConnectionString& connection_string) {
  static const sqlite::SqliteDriver sqlite_driver;
  const std::string provider(foundation::TrimBlanks(connection_string.Provider()));
  if (provider.empty()) {
    throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                   "The connection string names no Provider (Provider=SQLite for the embedded "
                   "database)");
  }
  if (foundation::EqualsNoCase(provider, "SQLite")) return sqlite_driver;
  if (IsSqlServerProvider(provider)) {
#ifdef DAVUZ_HAVE_ODBC
    static const odbc::OdbcDriver odbc_driver;
    return odbc_driver;
#endif
    throw ComError(foundation::err::kDbConnectFailed, kErrorSource,
                   "Provider=" + provider +
                       ": the SQL Server driver is not built into this program (driver not built; "
                       "install unixodbc-dev and build again)");
  }
  throw ComError(
      foundation::Hr(0x800A0E7A), kErrorSource,
      "Provider cannot be found: " + provider + " (known: SQLite, SQLOLEDB, MSDASQL, SQLNCLI, MSOLEDBSQL, ODBC)");
}

}  // namespace davuz::db
