// The SQL Server driver of the access layer: physical sessions over unixODBC (FreeTDS or a
// named SQL Server ODBC driver), statements sent unchanged, idle connections pooled.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "db/driver/driver.h"

namespace davuz::db::odbc {

/// The driver for Provider=SQLOLEDB, MSDASQL, SQLNCLI*, MSOLEDBSQL and ODBC. A failed connect
/// raises DbError with the driver's SQLSTATE and a message naming the server, never the
/// password. Connections go back to a pool of idle ones per connection string when they are
/// healthy and hold no transaction and no temp table; a connection whose link failed is
/// closed, never reused, and a pooled one found dead is replaced by a new connection.
class OdbcDriver final : public Driver {
 public:
  std::string_view Name() const override { return "odbc"; }
  std::shared_ptr<PhysicalSession> Open(const ConnectionString& connection_string,
                                        const SessionOptions& options) const override;
};

/// Idle pooled connections, of every connection string.
size_t IdleConnectionCount();
/// Closes every idle pooled connection.
void CloseIdleConnections();

}  // namespace davuz::db::odbc
