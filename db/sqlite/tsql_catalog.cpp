// Reads table and view columns from SQLite (PRAGMA table_xinfo) and turns their declared
// types into T-SQL types; keeps them until the schema changes.
#include "db/sqlite/tsql_catalog.h"

#include <sqlite3.h>

#include "foundation/text.h"

namespace davuz::db::sqlite {

// Looks up tables and views in SQLite's own schema on first use and keeps each description under
// its lower-cased name. Find serves kept entries and calls Load for the rest. CheckSchemaVersion,
// which the engine runs ahead of translating a batch, discards entries when a schema version
// moved, while the Forget methods discard one name after a statement's own DDL. Both raise a
// generation counter, which Translate hands to the translation cache so that programs built on the
// old schema no longer match.
std::string FoldName(std::string_view name) { return foundation::ToLowerAscii(name); }

bool SameName(std::string_view a, std::string_view b) { return foundation::EqualsNoCase(a, b); }

int TableInfo::Find(std::string_view name) const {
  for (size_t idx = 0; idx < columns.size(); ++idx)
    if (SameName(columns[idx].name, name)) return static_cast<int>(idx);
  return -1;
}

bool TableInfo::HasIdentity() const {
  for (const auto& c : columns) if (c.identity) return true;
  return false;
}

namespace {
// Yields -1 when the statement cannot be prepared or gives no row, the same value the version
// fields use for "not seen yet".
int64_t PragmaInt(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}
}  // namespace

// Works in two queries: sqlite_master tells whether the name exists and how it is spelled, then
// table_xinfo lists its columns. Null means no such table or view in that one schema.
std::shared_ptr<TableInfo> Catalog::Load(std::string_view name, bool temp) {
  std::string schema = temp ? "temp" : "main";
  std::string kind_sql = "SELECT type, name, sql FROM " + schema + ".sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
  sqlite3_stmt* stmt = nullptr;
  auto info = std::make_shared<TableInfo>();
  bool found = false;
  if (sqlite3_prepare_v2(db_, kind_sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      found = true;
      info->is_view = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "view";
      info->name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      const unsigned char* sql = sqlite3_column_text(stmt, 2);
      if (info->is_view && sql) info->view_sql = reinterpret_cast<const char*>(sql);
    }
  }
  sqlite3_finalize(stmt);
  if (!found) return nullptr;
  info->is_temp = temp;
  std::string sql = "PRAGMA " + schema + ".table_xinfo(" + foundation::SqlQuoteName(info->name) + ")";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      CatalogColumn col;
      col.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      const unsigned char* decl = sqlite3_column_text(stmt, 2);
      std::string declared = decl ? reinterpret_cast<const char*>(decl) : "";
      col.type = ParseDeclaredType(declared);
      col.not_null = sqlite3_column_int(stmt, 3) != 0;
      // SQLite reports the default as expression text, so DEFAULT NULL still counts as a default;
      // SQL NULL here means no DEFAULT clause.
      col.has_default = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
      bool pk = sqlite3_column_int(stmt, 5) != 0;
      // SQLite makes a key column an alias of the rowid only when its type is exactly INTEGER, so
      // a key declared INT is not an identity.
      col.identity = pk && FoldName(declared) == "integer" && !info->is_view;
      info->columns.push_back(std::move(col));
    }
  }
  sqlite3_finalize(stmt);
  return info;
}

// A miss is not remembered, so a table created later is found without any reset. The shared
// pointer keeps a description alive for its holder after the map drops it.
std::shared_ptr<const TableInfo> Catalog::Find(std::string_view name) {
  std::string key = FoldName(name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  bool temp = !name.empty() && name[0] == '#';
  auto info = Load(name, temp);
  if (!info) return nullptr;
  tables_.emplace(key, info);
  return info;
}

std::string Catalog::IndexTable(std::string_view name, bool temp) {
  const std::string sql = std::string("SELECT tbl_name FROM ") + (temp ? "temp" : "main") +
                          ".sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE";
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr);
  // Owns the statement before the first return, so each path finalizes it.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  std::string table;
  if (prepared != SQLITE_OK) return table;
  sqlite3_bind_text(raw, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(raw) == SQLITE_ROW) table = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  return table;
}

// Setting the version to -1 makes the next check record the new number without clearing again.
// With version 7 and generation 1, this leaves -1 and 2; if the DDL made the version 8, the check
// stores 8 and the generation stays 2.
void Catalog::ForgetTemp(const std::string& name) {
  tables_.erase(FoldName(name));
  ++temp_generation_;
  temp_schema_version_ = -1;
}

void Catalog::ForgetPersistent(const std::string& name) {
  tables_.erase(FoldName(name));
  ++main_generation_;
  main_schema_version_ = -1;
}

Catalog::~Catalog() {
  // Statements left open would keep sqlite3_close from closing the handle; finalizing null does
  // nothing.
  sqlite3_finalize(main_version_stmt_);
  sqlite3_finalize(temp_version_stmt_);
}

// Steps the kept statement for `sql` (preparing it at the first use); -1 when it fails.
int64_t Catalog::SchemaVersion(sqlite3_stmt*& stmt, const char* sql) {
  if (!stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    // Leaves the slot null, so the next call tries again to keep a statement, while this one reads
    // the version through a one-off.
    sqlite3_finalize(stmt);
    stmt = nullptr;
    return PragmaInt(db_, sql);
  }
  int64_t value = -1;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  // Without the reset the statement would stay active and hold its read transaction open between
  // batches.
  sqlite3_reset(stmt);
  return value;
}

void Catalog::CheckSchemaVersion() {
  int64_t main_version = SchemaVersion(main_version_stmt_, "PRAGMA main.schema_version");
  int64_t temp_version = SchemaVersion(temp_version_stmt_, "PRAGMA temp.schema_version");
  if (main_version != main_schema_version_) {
    // A previous value of -1 means there is nothing to compare with, so the version is only
    // recorded.
    if (main_schema_version_ != -1) {
      for (auto it = tables_.begin(); it != tables_.end();) {
        if (!it->second->is_temp) it = tables_.erase(it); else ++it;
      }
      ++main_generation_;
    }
    main_schema_version_ = main_version;
  }
  if (temp_version != temp_schema_version_) {
    if (temp_schema_version_ != -1) {
      for (auto it = tables_.begin(); it != tables_.end();) {
        if (it->second->is_temp) it = tables_.erase(it); else ++it;
      }
      ++temp_generation_;
    }
    temp_schema_version_ = temp_version;
  }
}

}  // namespace davuz::db::sqlite
