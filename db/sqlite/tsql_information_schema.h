// INFORMATION_SCHEMA.TABLES, COLUMNS and VIEWS over the handle's schema, with SQL Server's
// column names and types: the SQLite query that answers each, and the functions it uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_types.h"

struct sqlite3;

namespace davuz::db::sqlite {

/// One view of INFORMATION_SCHEMA: the columns it gives, in order, and the SQLite SELECT
/// that gives them (read from the schema when it runs; text columns carry TSQLCI).
struct InformationSchemaView {
  struct Column {
    std::string name;
    TsqlType type;
  };
  std::string name;  ///< "TABLES"
  std::vector<Column> columns;
  std::string sql;
};

/// The view a FROM item names ("INFORMATION_SCHEMA.TABLES" in any case), or null.
const InformationSchemaView* FindInformationSchemaView(std::string_view name);

/// Registers the functions the views call: tsql_dbname() (the main file's name without
/// directory and extension, the database's name) and tsql_coltype(declared, field).
void RegisterInformationSchemaFunctions(sqlite3* db);

}  // namespace davuz::db::sqlite
