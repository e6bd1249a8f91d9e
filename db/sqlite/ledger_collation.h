// The text collation as a setting of the ledger file: recorded in the file, read when a handle
// opens, registered on the handle as TSQLCI, and the file's text indexes kept in its order.
#pragma once

#include <string_view>

#include "db/sqlite/collation.h"

struct sqlite3;

namespace davuz::db::sqlite {

/// The table of the file's settings and the keys of the collation's (the name and ICU's
/// version of the order its text indexes are built in). Other settings use other keys.
inline constexpr const char* kSettingTable = "davuz_ledger_setting";
inline constexpr const char* kCollationKey = "text collation";
inline constexpr const char* kCollationVersionKey = "text collation version";

/// Registers the collation of the database open on `db` as TSQLCI and returns it (the handle
/// owns it until it closes or the collation is replaced). A file that records a collation gets
/// that one: DbError 448 naming it when the engine does not support it. A file that records
/// none gets the default. When the file's text indexes may be in another order - a ledger
/// written before the setting existed, or under another ICU version - they are rebuilt and the
/// collation recorded in one transaction; DbError (SQLSTATE 08001) saying how to open the file
/// when that cannot be done (read-only, busy). Databases without text columns are left alone.
const TextCollation& OpenLedgerCollation(sqlite3* db);

/// Records `in_use` in a database that records no collation but has text (the engine has just
/// created its first text table there), so that no later open takes it for a ledger written
/// before the setting existed. A failure leaves it unrecorded, for the next open to record.
void RecordLedgerCollationIfAbsent(sqlite3* db, const TextCollation& in_use);

/// Whether the file records another collation or ICU version than `in_use` (another handle
/// changed it, which also changes the schema); a file without a record has not changed.
bool LedgerCollationChanged(sqlite3* db, const TextCollation& in_use);

/// Makes `name` the collation of the database open on `db`: registers it as TSQLCI, rebuilds
/// the text indexes in its order and records it, in one transaction. DbError 448 for a name the
/// engine does not support, leaving the database and the handle as they were.
const TextCollation& ChangeLedgerCollation(sqlite3* db, std::string_view name);

}  // namespace davuz::db::sqlite
