// The one definition of the ledger's tables, views and indexes, and the two DDL forms made from
// it: T-SQL for SQL Server deployments and SQLite statements for the embedded engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace davuz::schema {

/// The SQL Server type of a column, as the ledger declares it.
enum class SqlType {
  Int,
  SmallInt,
  TinyInt,
  Bit,
  Float,
  Money,
  Decimal,
  DateTime,
  VarChar,
  NVarChar,
  Char,
  Text,
};

/// One column: name, type (with its size or precision and scale), nullability, default and
/// whether the database assigns its value (identity; then it is also the primary key).
struct ColumnDef {
  std::string name;
  SqlType type = SqlType::Int;
  int size = 0;       ///< characters of varchar/nvarchar/char; precision of decimal
  int scale = 0;      ///< scale of decimal
  bool nullable = true;
  std::optional<std::string> default_value;  ///< an SQL literal valid in both dialects
  bool identity = false;
};

/// An index over one or more columns of a table.
struct IndexDef {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
};

/// One table of the ledger database.
struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<std::string> primary_key;  ///< empty when the table has none
  std::vector<IndexDef> indexes;
  std::string role;  ///< what the table holds, in the ledger's words

  /// The column of that name (letter case ignored), or nullptr.
  const ColumnDef* FindColumn(std::string_view column) const;
};

/// A view; its body is a plain SELECT valid in both dialects.
struct ViewDef {
  std::string name;
  std::string select;
  std::string role;
};

/// Every table of the ledger, in creation order.
const std::vector<TableDef>& LedgerTables();
/// Every view of the ledger, created after the tables.
const std::vector<ViewDef>& LedgerViews();
/// The table of that name (letter case ignored), or nullptr.
const TableDef* FindTable(std::string_view name);

/// The T-SQL type of a column as SQL Server declares it: "money", "varchar(80)", "decimal(28,10)".
std::string SqlServerTypeName(const ColumnDef& column);
/// The declared type of a column in SQLite: the T-SQL name first (the engine reads it back),
/// then what gives SQLite the right affinity and collation ("money integer", "varchar(80) COLLATE
/// TSQLCI", "datetime text", "integer PRIMARY KEY AUTOINCREMENT").
std::string SqliteTypeDeclaration(const ColumnDef& column);

/// The whole schema as one T-SQL script for SQL Server (batches separated by GO).
std::string SqlServerDdl();
/// The whole schema as SQLite statements, one statement per element, in creation order.
std::vector<std::string> SqliteDdl();

}  // namespace davuz::schema
