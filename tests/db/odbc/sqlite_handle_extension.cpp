// A SQLite extension for the ODBC test runs only: the SQLite ODBC driver loads it (LoadExt=),
// and its one function answers the address of the driver's handle to the dialect layer.
#include <sqlite3ext.h>

#include <cstdint>

SQLITE_EXTENSION_INIT1

namespace {

void HandleAddress(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_int64(context, static_cast<sqlite3_int64>(reinterpret_cast<intptr_t>(sqlite3_context_db_handle(context))));
}

}  // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_function(db, "davuz_sqlite_handle", 0, SQLITE_UTF8, nullptr, HandleAddress, nullptr, nullptr);
}
