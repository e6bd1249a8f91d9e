// The ledger file's collation setting: read from the file's setting table when a handle opens,
// the collator registered on the handle as TSQLCI, text indexes rebuilt when their order changed.
#include "db/sqlite/ledger_collation.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "db/driver/db_error.h"

namespace davuz::db::sqlite {
namespace {

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

DbError HandleError(sqlite3* db, int rc, const std::string& what) {
  return DbError(what + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db) != 0 ? sqlite3_extended_errcode(db) : rc,
                 (rc & 0xff) == SQLITE_BUSY ? "HYT00" : "HY000");
}

void Prepare(sqlite3* db, Statement& s, const std::string& sql) {
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s.stmt, nullptr);
  if (rc != SQLITE_OK) throw HandleError(db, rc, "reading the ledger's settings");
}

void Exec(sqlite3* db, const std::string& sql) {
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw HandleError(db, rc, sql);
}

// What the file records of its collation.
struct Recorded {
  std::optional<std::string> name;
  std::string version;
};

Recorded ReadRecord(sqlite3* db) {
  Recorded recorded;
  {
    Statement table;
    Prepare(db, table, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(table.stmt, 1, kSettingTable, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(table.stmt);
    if (rc == SQLITE_DONE) return recorded;
    if (rc != SQLITE_ROW) throw HandleError(db, rc, "reading the ledger's settings");
  }
  Statement values;
  Prepare(db, values, "SELECT FKey, FValue FROM main." + std::string(kSettingTable) + " WHERE FKey IN (?1, ?2)");
  sqlite3_bind_text(values.stmt, 1, kCollationKey, -1, SQLITE_STATIC);
  sqlite3_bind_text(values.stmt, 2, kCollationVersionKey, -1, SQLITE_STATIC);
  int rc;
  while ((rc = sqlite3_step(values.stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(values.stmt, 0));
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(values.stmt, 1));
    if (key == nullptr || value == nullptr) continue;
    if (std::string_view(key) == kCollationKey) recorded.name = value;
    else recorded.version = value;
  }
  if (rc != SQLITE_DONE) throw HandleError(db, rc, "reading the ledger's settings");
  return recorded;
}

// Whether any table or index of the file names the collation (a ledger's text columns do).
bool HasText(sqlite3* db) {
  Statement s;
  Prepare(db, s, "SELECT 1 FROM main.sqlite_master WHERE instr(upper(sql), 'TSQLCI') > 0 LIMIT 1");
  const int rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw HandleError(db, rc, "reading the ledger's schema");
  return rc == SQLITE_ROW;
}

int CompareText(void* collation, int len_a, const void* a, int len_b, const void* b) {
  return static_cast<const TextCollation*>(collation)
      ->Compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(len_a)),
                std::string_view(static_cast<const char*>(b), static_cast<size_t>(len_b)));
}

// SQLite gives the collation back when the handle closes or TSQLCI is registered anew.
void ReleaseCollation(void* collation) { std::unique_ptr<TextCollation> owned(static_cast<TextCollation*>(collation)); }

const TextCollation& Register(sqlite3* db, std::unique_ptr<TextCollation> collation) {
  const int rc =
      sqlite3_create_collation_v2(db, "TSQLCI", SQLITE_UTF8, collation.get(), CompareText, ReleaseCollation);
  // On failure SQLite does not take the collation: `collation` still owns it.
  if (rc != SQLITE_OK) throw HandleError(db, rc, "registering the text collation");
  return *collation.release();
}

enum class Rebuild { kNo, kIndexes, kIndexesAndTellOthers };

// Rebuilds every index in the order of `collation` (registered on `db`) and records it, in one
// transaction (a savepoint when the caller's is open). A record that another handle completed
// meanwhile is left as it is; one of another collation is replaced only when `replace`.
void RebuildAndRecord(sqlite3* db, const TextCollation& collation, Rebuild rebuild, bool replace) {
  const bool own_transaction = sqlite3_get_autocommit(db) != 0;
  Exec(db, own_transaction ? "BEGIN IMMEDIATE" : "SAVEPOINT davuz_collation");
  try {
    const Recorded now = ReadRecord(db);
    if (now.name && *now.name != collation.name() && !replace) {
      throw DbError("another program recorded the collation " + *now.name + " meanwhile; open the ledger again",
                    SQLITE_BUSY, "HYT00");
    }
    if (!now.name || *now.name != collation.name() || now.version != collation.version()) {
      Exec(db, "CREATE TABLE IF NOT EXISTS main." + std::string(kSettingTable) +
                   " (FKey text PRIMARY KEY NOT NULL, FValue text NOT NULL)");
      if (rebuild != Rebuild::kNo) Exec(db, "REINDEX TSQLCI");
      Statement put;
      Prepare(db, put, "INSERT OR REPLACE INTO main." + std::string(kSettingTable) + " (FKey, FValue) VALUES (?1, ?2), (?3, ?4)");
      sqlite3_bind_text(put.stmt, 1, kCollationKey, -1, SQLITE_STATIC);
      sqlite3_bind_text(put.stmt, 2, collation.name().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(put.stmt, 3, kCollationVersionKey, -1, SQLITE_STATIC);
      sqlite3_bind_text(put.stmt, 4, collation.version().c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(put.stmt);
      if (rc != SQLITE_DONE) throw HandleError(db, rc, "recording the ledger's collation");
      // A change of the schema makes every other handle of the file read the setting again
      // before its next batch (LedgerCollationChanged), so that none writes in the old order.
      if (rebuild == Rebuild::kIndexesAndTellOthers) {
        Exec(db, "CREATE TABLE main.davuz_collation_changed (x); DROP TABLE main.davuz_collation_changed");
      }
    }
    Exec(db, own_transaction ? "COMMIT" : "RELEASE davuz_collation");
  } catch (...) {
    if (own_transaction) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
      sqlite3_exec(db, "ROLLBACK TO davuz_collation", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "RELEASE davuz_collation", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

}  // namespace

const TextCollation& OpenLedgerCollation(sqlite3* db) {
  const Recorded recorded = ReadRecord(db);
  const TextCollation& collation =
      Register(db, std::make_unique<TextCollation>(recorded.name.value_or(std::string(kDefaultCollation))));
  // Indexes of a file without a record were built in code-point order, by the engine before
  // the setting existed; those of a recorded file in the order of the recorded ICU version.
  const bool stale = recorded.name ? recorded.version != collation.version() : HasText(db);
  if (!stale) return collation;
  try {
    RebuildAndRecord(db, collation, Rebuild::kIndexes, false);
  } catch (const DbError& error) {
    throw DbError("The ledger's text indexes must be rebuilt in the order of " + collation.name() + " (ICU " +
                      collation.version() + ") before it is used, which cannot be done now (" + error.message() +
                      "); open the ledger once with write access while no other program writes it",
                  error.native_error(), "08001");
  }
  return collation;
}

void RecordLedgerCollationIfAbsent(sqlite3* db, const TextCollation& in_use) {
  try {
    if (ReadRecord(db).name || !HasText(db)) return;
    RebuildAndRecord(db, in_use, Rebuild::kNo, false);
  } catch (const DbError&) {
    // Left unrecorded: the next handle that opens the file records it.
  }
}

bool LedgerCollationChanged(sqlite3* db, const TextCollation& in_use) {
  const Recorded recorded = ReadRecord(db);
  return recorded.name && (*recorded.name != in_use.name() || recorded.version != in_use.version());
}

const TextCollation& ChangeLedgerCollation(sqlite3* db, std::string_view name) {
  auto wanted = std::make_unique<TextCollation>(name);  // refuses an unknown name before any change
  const Recorded before = ReadRecord(db);
  const TextCollation& collation = Register(db, std::move(wanted));
  try {
    RebuildAndRecord(db, collation, Rebuild::kIndexesAndTellOthers, true);
  } catch (...) {
    Register(db, std::make_unique<TextCollation>(before.name.value_or(std::string(kDefaultCollation))));
    throw;
  }
  return collation;
}

}  // namespace davuz::db::sqlite
