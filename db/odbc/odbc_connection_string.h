// The SQL Server providers' ADO connection string (SQLOLEDB, MSDASQL, ...) as the ODBC
// connection string of FreeTDS or of a named SQL Server ODBC driver, with the secrets kept apart.
#pragma once

#include <chrono>
#include <string>

namespace davuz::db {
class ConnectionString;
}

namespace davuz::db::odbc {

/// The ODBC driver a SQL Server provider uses unless the connection string names one with
/// `Driver=` (Debian's tdsodbc registers itself under this name).
inline constexpr const char* kDefaultDriver = "FreeTDS";
/// The TDS protocol version asked of FreeTDS when the connection string sets none.
inline constexpr const char* kDefaultTdsVersion = "7.4";

/// The connection string's key that routes every statement through the embedded T-SQL dialect
/// layer before it is sent, for the test runs over the SQLite ODBC driver ("SQLite").
inline constexpr const char* kTestDialectKey = "Test Dialect";

/// What an ODBC session is opened with.
struct OdbcTarget {
  std::string text;            ///< the ODBC connection string (holds the password)
  std::string driver;          ///< the ODBC driver named, or empty for a DSN
  std::string dsn;             ///< the data source name, or empty
  std::string server;          ///< the server (host[\instance][,port]), or empty
  std::string password;        ///< kept apart so that it can be scrubbed from driver messages
  std::chrono::seconds login_timeout{15};
  bool test_dialect = false;   ///< statements pass through the embedded dialect layer first
  /// The server or data source to name in messages ("server 'db1,1433'", "data source 'x'").
  std::string Where() const;
};

/// Maps the ADO keys (Provider, Data Source, Initial Catalog, User ID, Password, Integrated
/// Security, Connect Timeout, Application Name, Workstation ID, Driver) to ODBC ones; other keys
/// pass through as written. OLE DB providers (SQLOLEDB, SQLNCLI*, MSOLEDBSQL) go to `Driver` or
/// FreeTDS; MSDASQL and ODBC read Data Source as the DSN. Raises ComError 0x80004005 for a
/// string that names neither a server, a DSN nor a driver's own connection keys, and for keys
/// that would load code: a Driver given as a file path, LoadExt (but the tests' extension).
OdbcTarget MapConnectionString(const ConnectionString& connection_string);

/// `message` with every occurrence of `secret` (when not empty) replaced by "****".
std::string Scrub(std::string message, const std::string& secret);

}  // namespace davuz::db::odbc
