// The schema as the dialect layer sees it: persistent tables and views of the database and
// the temp tables of the handle, with each column's T-SQL type read from its declaration.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/sqlite/tsql_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace davuz::db::sqlite {

/// A column of a table or view.
struct CatalogColumn {
  std::string name;     ///< as declared
  TsqlType type;
  bool identity = false;
  bool not_null = false;
  bool has_default = false;
};

/// A table, view or temp table.
struct TableInfo {
  std::string name;     ///< as stored ("#TmpCheckInfo" for a temp table)
  bool is_temp = false;
  bool is_view = false;
  std::string view_sql;  ///< a view: its CREATE VIEW statement as SQLite keeps it
  std::vector<CatalogColumn> columns;
  /// Index of the column named `name` (ASCII case folded), or -1.
  int Find(std::string_view name) const;
  bool HasIdentity() const;
};

/// Lower-cases ASCII letters (T-SQL names fold case).
std::string FoldName(std::string_view name);
/// True when the names are equal with ASCII letters folded (no allocation).
bool SameName(std::string_view a, std::string_view b);

/// Lazily loaded table descriptions of one handle.
class Catalog {
 public:
  explicit Catalog(sqlite3* db) : db_(db) {}
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  /// The table or view named `name` (a #name is looked up among the temp tables), or null.
  std::shared_ptr<const TableInfo> Find(std::string_view name);
  /// The table of the index stored as `name` (in the temp schema when `temp`), empty when
  /// there is none. Read from the schema every time: indexes are not kept.
  std::string IndexTable(std::string_view name, bool temp);
  /// Drops what is known about one temp table (created or dropped by a statement).
  void ForgetTemp(const std::string& name);
  /// Drops what is known about a persistent table (DDL run through the engine).
  void ForgetPersistent(const std::string& name);
  /// Compares SQLite's schema versions with the last ones seen and forgets what changed.
  void CheckSchemaVersion();

  uint64_t main_generation() const { return main_generation_; }
  uint64_t temp_generation() const { return temp_generation_; }

 private:
  std::shared_ptr<TableInfo> Load(std::string_view name, bool temp);
  int64_t SchemaVersion(sqlite3_stmt*& stmt, const char* sql);

  sqlite3* db_;
  // Kept prepared: the versions are read before every batch, and a pooled handle runs many.
  sqlite3_stmt* main_version_stmt_ = nullptr;
  sqlite3_stmt* temp_version_stmt_ = nullptr;
  std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;
  int64_t main_schema_version_ = -1;
  int64_t temp_schema_version_ = -1;
  uint64_t main_generation_ = 1;
  uint64_t temp_generation_ = 1;
};

}  // namespace davuz::db::sqlite
