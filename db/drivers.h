// The drivers this build holds, chosen by the connection string's Provider: the embedded engine
// (db/sqlite) and SQL Server through ODBC (db/odbc, when unixODBC was found).
#pragma once

#include "db/driver/driver.h"

namespace davuz::db {

/// The driver for the connection string's Provider. A provider whose driver is not part of
/// this build, or one that is unknown, raises ComError with a message that says so.
const Driver& DriverFor(const ConnectionString& connection_string);

}  // namespace davuz::db
