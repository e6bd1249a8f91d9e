// Making a new SQLite ledger file: the schema's statements, the installation rows and, on
// request, the demo ledger, written in one commit beside the target and moved into place.
#pragma once

#include <string>

namespace davuz::schema {

/// What a new ledger file receives beyond the schema and the installation rows.
struct LedgerFileOptions {
  bool demo = false;   ///< add the sample ledger (DemoLedgerRows) after the installation rows
  bool force = false;  ///< replace an existing file instead of refusing it
};

/// Creates the SQLite ledger database `path`: SqliteDdl, InstallationRows (and DemoLedgerRows
/// when `options.demo`) in one transaction, journal mode WAL. The file is built under a
/// temporary name in the same directory and renamed into place only when complete, so a
/// failure leaves the old file (or none) and never half a ledger. Raises ComError: E_INVALIDARG
/// for an empty path, a missing directory or a path that is a directory; 0x80044040 (object
/// exists) for an existing file without `options.force`; 0x80004005 when the file cannot be
/// created; 0x80040E14 naming the statement that failed.
void CreateLedgerDatabase(const std::string& path, const LedgerFileOptions& options = {});

}  // namespace davuz::schema
