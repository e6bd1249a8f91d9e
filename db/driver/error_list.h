// The connection's error list, as ADO keeps it: one entry per error the database reported for
// the last statement, with the HRESULT, the source, the message, the native code and SQLSTATE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::db {

class DbError;

/// The source of every error the access layer raises.
inline constexpr const char* kErrorSource = "davuz.db";

/// One entry of a connection's Errors list.
struct ErrorEntry {
  int32_t number = 0;       ///< the HRESULT the caller receives (0x80040E14 for a command)
  std::string source;
  std::string description;  ///< the database's message
  int native_error = 0;     ///< the engine's own error number (50000 for RAISERROR)
  std::string sql_state;    ///< five characters, "42000"
};

using ErrorList = std::vector<ErrorEntry>;

/// The entry for a database error of a command (number 0x80040E14), or of another stage
/// when `number` says so (0x80004005 for a failed open).
ErrorEntry MakeErrorEntry(const DbError& error, int32_t number);

/// The ComError raised with the entry: same number, source and description.
ComError ToComError(const ErrorEntry& entry);

}  // namespace davuz::db
