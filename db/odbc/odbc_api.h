// Private to db/odbc: the ODBC calls the driver makes, wrapped once: handles that free
// themselves, UTF-16 text, diagnostics as DbError, parameters bound and result sets fetched.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver/batch_result.h"
#include "db/driver/db_error.h"
#include "db/driver/driver.h"
#include "foundation/vocabulary.h"

namespace davuz::db::odbc {

/// ODBC's wide text (UTF-16 code units) from UTF-8, and back.
std::basic_string<SQLWCHAR> Wide(std::string_view utf8);
std::string Narrow(const SQLWCHAR* text, size_t units);

/// One ODBC handle, freed with its owner; a connection handle is disconnected first.
class Handle {
 public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE parent);  ///< allocates; raises DbError when it cannot
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : type_(other.type_), handle_(other.handle_), connected_(other.connected_) {
    other.handle_ = SQL_NULL_HANDLE;
  }
  Handle& operator=(Handle&&) = delete;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  /// A connection handle that is connected: disconnected before it is freed.
  void MarkConnected() { connected_ = true; }
  void Reset() noexcept;

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
  bool connected_ = false;
};

/// The process's ODBC environment (ODBC 3 behaviour), made at first use.
SQLHENV Environment();

/// The diagnostic records of a handle as one DbError: the first record's native number and
/// SQLSTATE, the messages without the driver's "[vendor][driver]" prefixes, joined; `secret`
/// (a password) never appears in it.
DbError ErrorOf(SQLSMALLINT type, SQLHANDLE handle, const std::string& secret, std::string_view context = {});

/// SQLSTATEs after which the connection is gone (communication link failure, connection not
/// open, server rejected or dropped the link): the session must never be used again.
bool IsLinkFailure(std::string_view sql_state);

/// How a column's values are fetched and which variant kind they become.
enum class ValueKind {
  kBool, kTinyInt, kSmallInt, kInt, kBigInt, kDouble, kMoney, kDecimal, kDateTime, kText,
  kGuess,  ///< no type known: integer, real or text, by the value's form (embedded dialect only)
};

/// A result column as fetched: what the recordset is told, and how values are read.
struct ColumnPlan {
  ResultColumn column;
  ValueKind kind = ValueKind::kText;
  std::string type_name;  ///< the database's name of the column's type ("money", "nvarchar")
};

/// Adjusts the described columns of a statement's first result set before its rows are read.
using ColumnAdjuster = std::function<void(std::vector<ColumnPlan>&)>;

/// Which forms parameters and text take: SQL Server's own types with UTF-16 text, or the forms
/// the embedded ledger stores (money as a real, datetime as canonical text) with UTF-8 text
/// through the narrow calls, for the dialect layer's test runs over the SQLite ODBC driver.
enum class BindForms { kSqlServer, kEmbedded };

/// Runs one statement text (one or more statements for SQL Server) on `dbc` with `params` for
/// its `?` markers, collecting every result set and the last row count into `result`. `adjust`
/// (may be null) sees the columns of the first result set that has columns. Raises DbError.
void RunStatement(SQLHDBC dbc, const std::string& sql, const std::vector<Variant>& params, BindForms forms,
                  int timeout_seconds, const ColumnAdjuster* adjust, const std::string& secret,
                  BatchResult& result);

/// The trace entry of a statement that started at `started` (`start` on the steady clock).
TraceEntry TraceOf(std::string issued, std::string translated, std::chrono::system_clock::time_point started,
                   std::chrono::steady_clock::time_point start, std::string error, uint64_t session_id);

}  // namespace davuz::db::odbc
