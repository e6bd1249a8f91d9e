// The storage format of a ledger file (PRAGMA user_version), checked when a file is opened; a
// file of the older format, money as REAL in units, is upgraded in place or refused.
#pragma once

struct sqlite3;

namespace davuz::db::sqlite {

/// The format this engine writes: 1, money and smallmoney as SQL Server's 64-bit integer of
/// ten-thousandths. 0 (no version recorded): money as REAL in units, exact only below
/// 900,000,000,000, when the file has columns declared "money real".
inline constexpr int kLedgerFormat = 1;

/// Checks the file open on `db` (the engine's functions registered on it). A file of format 0
/// with money columns is upgraded in one transaction: each such table rebuilt with its money
/// columns declared "money integer" and its amounts rewritten as ten-thousandths, its indexes,
/// triggers, the views and the AUTOINCREMENT counters kept, then recorded as format 1. Throws
/// DbError (SQLSTATE 08001), leaving the file as it was, when the file is of a newer format,
/// cannot be written, or holds a value that has no exact money; the message says what to do.
/// In-memory databases and files without money columns are left alone.
void EnsureLedgerFormat(sqlite3* db);

}  // namespace davuz::db::sqlite
