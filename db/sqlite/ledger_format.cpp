// The storage format of a ledger file: the version check made when the file is opened, and the
// in-place upgrade of a file whose money is REAL in units to money as integer ten-thousandths.
#include "db/sqlite/ledger_format.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "db/driver/db_error.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace {

// Decides when a file is opened whether its money can be read as it stands, and rewrites it when
// it cannot. EnsureLedgerFormat settles what it can without writing and hands the file to Upgrade
// only after that. Upgrade takes the write lock, removes the views, has UpgradeTable copy each old
// money table into a rebuilt one, and puts the views back. These steps share one transaction, so a
// DbError in any of them undoes them all. The copy calls tsql_mny, so the engine's functions must
// be on the handle first.
struct StmtCloser {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

std::string FileName(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  return name ? name : "";
}

DbError Refusal(sqlite3* db, const std::string& why) {
  return DbError("The ledger file " + FileName(db) + " cannot be opened: " + why, 0, "08001");
}

// Runs `sql` and returns its rows as text, column by column.
std::vector<std::vector<std::string>> Rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) throw DbError(sqlite3_errmsg(db));
  Stmt stmt(raw);
  std::vector<std::vector<std::string>> rows;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt.get(), c);
      // A NULL becomes an empty string here, so a query that must tell the two apart has to do it
      // in its SQL.
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throw DbError(sqlite3_errmsg(db));
  return rows;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
  // Copied before sqlite3_free releases the buffer; the text ends up in the refusal the user
  // reads.
  std::string text = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  throw DbError(text);
}

int UserVersion(sqlite3* db) { return std::stoi(Rows(db, "PRAGMA main.user_version").at(0).at(0)); }

// The tables holding money as REAL: declared "money real" or "smallmoney real".
std::vector<std::string> OldMoneyTables(sqlite3* db) {
  std::vector<std::string> tables;
  // DISTINCT lists a table once even when several of its columns hold old money, so it is not
  // rebuilt twice.
  for (const auto& row : Rows(db, "SELECT DISTINCT m.name FROM main.sqlite_master AS m, pragma_table_info(m.name) AS c "
                                  "WHERE m.type = 'table' AND lower(c.type) LIKE '%money real%' ORDER BY m.name"))
    tables.push_back(row[0]);
  return tables;
}

// Rebuilds `table` with integer money, keeping its rows, indexes, triggers and counter.
void UpgradeTable(sqlite3* db, const std::string& table) {
  const auto create =
      Rows(db, "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = " + foundation::SqlQuote(table));
  std::string sql = create.at(0).at(0);
  // Lowering ASCII letters keeps every byte in place, so a position found here is valid in `sql`,
  // whose own spelling is kept.
  const std::string lowered = foundation::ToLowerAscii(sql);
  std::string rebuilt;
  for (size_t at = 0; at < sql.size();) {
    const size_t hit = lowered.find("money real", at);
    if (hit == std::string::npos) { rebuilt += sql.substr(at); break; }
    // For "FAmt money real" the hit is at 5: "FAmt ", "money " and "integer" are appended and the
    // scan goes on at 15. "smallmoney real" matches from its "money" and becomes "smallmoney
    // integer".
    rebuilt += sql.substr(at, hit - at) + sql.substr(hit, 6) + "integer";
    at = hit + 10;
  }
  const std::string scratch = "davuz_upgrade_" + table;
  const size_t paren = rebuilt.find('(');
  // Taking the text from the parenthesis on drops the old name but keeps column definitions,
  // constraints and table options.
  Exec(db, "CREATE TABLE " + foundation::SqlQuoteName(scratch) + " " + rebuilt.substr(paren));

  std::string names, values;
  for (const auto& column :
       Rows(db, "SELECT name, lower(type) FROM pragma_table_info(" + foundation::SqlQuote(table) + ")")) {
    const std::string name = foundation::SqlQuoteName(column[0]);
    const bool money = column[1].find("money real") != std::string::npos;
    const bool small = column[1].rfind("smallmoney", 0) == 0;
    names += (names.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + (money ? "tsql_mny(" + name + (small ? ", 2)" : ", 0)") : name);
  }
  // Read before the drop, which removes them with the table. Indexes behind PRIMARY KEY and UNIQUE
  // have no SQL; the new CREATE TABLE makes those itself.
  const auto triggers_and_indexes = Rows(db, "SELECT sql FROM main.sqlite_master WHERE type IN ('index', 'trigger') "
                                             "AND sql IS NOT NULL AND tbl_name = " + foundation::SqlQuote(table));
  const auto counter = Rows(db, "SELECT seq FROM main.sqlite_master AS m, main.sqlite_sequence AS s "
                                "WHERE m.name = 'sqlite_sequence' AND s.name = " + foundation::SqlQuote(table));
  Exec(db, "INSERT INTO " + foundation::SqlQuoteName(scratch) + " (" + names + ") SELECT " + values + " FROM " +
               foundation::SqlQuoteName(table));
  Exec(db, "DROP TABLE " + foundation::SqlQuoteName(table));
  Exec(db, "ALTER TABLE " + foundation::SqlQuoteName(scratch) + " RENAME TO " + foundation::SqlQuoteName(table));
  // Run only now, because their SQL names the table by its final name and their own names are free
  // again after the drop.
  for (const auto& row : triggers_and_indexes) Exec(db, row[0]);
  // The copy counts only up to the highest id still present. With ids up to 7 left and an old
  // counter of 10, max keeps 10, so the ids of deleted rows are not given out again.
  if (!counter.empty())
    Exec(db, "UPDATE main.sqlite_sequence SET seq = max(seq, " + counter[0][0] +
                 ") WHERE name = " + foundation::SqlQuote(table));
}

void Upgrade(sqlite3* db) {
  Exec(db, "PRAGMA legacy_alter_table=ON");  // the rename touches no view: they are made anew
  Exec(db, "BEGIN IMMEDIATE");
  try {
    // Another handle may have finished the upgrade while this one waited; the version is then no
    // longer 0 and an empty transaction commits.
    const std::vector<std::string> tables = OldMoneyTables(db);  // again, under the write lock
    if (UserVersion(db) == 0 && !tables.empty()) {
      const auto views = Rows(db, "SELECT name, sql FROM main.sqlite_master WHERE type = 'view'");
      for (const auto& view : views) Exec(db, "DROP VIEW " + foundation::SqlQuoteName(view[0]));
      for (const std::string& table : tables) UpgradeTable(db, table);
      for (const auto& view : views) Exec(db, view[1]);
      // The version is part of the file and rolls back with it, so no file is marked as upgraded
      // with its old amounts inside.
      Exec(db, "PRAGMA main.user_version=" + std::to_string(kLedgerFormat));
    }
    Exec(db, "COMMIT");
  } catch (const DbError& error) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // This is a setting of the handle, not of the file, so the rollback does not restore it.
    sqlite3_exec(db, "PRAGMA legacy_alter_table=OFF", nullptr, nullptr, nullptr);
    throw Refusal(db, "it keeps money in the older format (REAL) and upgrading it to exact money failed (" +
                          std::string(error.what()) +
                          "); nothing was changed. Correct the amount named, or restore the file from a backup, and "
                          "open it again with write access to upgrade it.");
  }
  Exec(db, "PRAGMA legacy_alter_table=OFF");
}

}  // namespace

void EnsureLedgerFormat(sqlite3* db) {
  if (FileName(db).empty()) return;  // in memory or temporary: made by this engine
  const int version = UserVersion(db);
  if (version == kLedgerFormat) return;
  if (version > kLedgerFormat) {
    throw Refusal(db, "it was written in storage format " + std::to_string(version) + " by a newer davuzEvoro; this one "
                      "reads format " + std::to_string(kLedgerFormat) + ". Open it with the version that wrote it.");
  }
  // Such a file stays at version 0, so its tables are looked through again whenever a new handle
  // opens it.
  if (version == 0 && OldMoneyTables(db).empty()) return;
  if (sqlite3_db_readonly(db, "main") == 1) {
    throw Refusal(db, "it keeps money in the older format (REAL) and is open read-only. Open it once with write "
                      "access to upgrade it in place (one transaction; back the file up first).");
  }
  Upgrade(db);
}

}  // namespace davuz::db::sqlite
