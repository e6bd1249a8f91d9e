// Turning database errors into the entries of a connection's error list and the ComError
// that the caller receives, keeping the engine's message unchanged.
#include "db/driver/error_list.h"

#include "db/driver/db_error.h"

namespace davuz::db {

ErrorEntry MakeErrorEntry(const DbError& error, int32_t number) {
  ErrorEntry entry;
  entry.number = number;
  entry.source = kErrorSource;
  entry.description = error.message();
  entry.native_error = error.native_error();
  entry.sql_state = error.sql_state();
  return entry;
}

ComError ToComError(const ErrorEntry& entry) {
  return ComError(entry.number, entry.source, entry.description);
}

}  // namespace davuz::db
