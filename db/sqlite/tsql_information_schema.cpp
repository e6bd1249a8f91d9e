// The INFORMATION_SCHEMA views the dialect layer answers, as SQLite queries over
// sqlite_master and pragma_table_xinfo, and the functions that give their T-SQL values.
#include "db/sqlite/tsql_information_schema.h"

#include <sqlite3.h>

#include <array>

#include "db/sqlite/ledger_collation.h"
#include "db/sqlite/tsql_catalog.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace {

// The fields tsql_coltype(declared, field) gives, numbered as the views call it.
enum ColumnTypeField {
  kDataType, kCharMaxLength, kCharOctetLength, kNumericPrecision, kNumericRadix, kNumericScale, kDatetimePrecision,
};

// "varchar(80)" -> "varchar": DATA_TYPE names the type without its size.
std::string BareTypeName(const TsqlType& t) {
  std::string name = t.ToString();
  return name.substr(0, name.find('('));
}

// tsql_coltype(declared, field): one of the type columns of INFORMATION_SCHEMA.COLUMNS for a
// column declared as `declared`, or NULL where SQL Server gives NULL for the type.
void ColumnTypeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const unsigned char* declared = sqlite3_value_text(argv[0]);
  const TsqlType t = ParseDeclaredType(declared ? reinterpret_cast<const char*>(declared) : "");
  if (!t.IsKnown()) return sqlite3_result_null(ctx);
  const bool exact = t.IsInteger() || t.IsMoney() || t.kind == TypeKind::Decimal;
  int precision = 0;
  switch (t.kind) {
    case TypeKind::TinyInt: precision = 3; break;
    case TypeKind::SmallInt: precision = 5; break;
    case TypeKind::Int: precision = 10; break;
    case TypeKind::BigInt: case TypeKind::Money: precision = 19; break;
    case TypeKind::SmallMoney: precision = 10; break;
    case TypeKind::Decimal: precision = t.precision; break;
    case TypeKind::Float: precision = 53; break;
    default: break;
  }
  switch (sqlite3_value_int(argv[1])) {
    case kDataType: {
      const std::string name = BareTypeName(t);
      return sqlite3_result_text(ctx, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    }
    case kCharMaxLength: case kCharOctetLength: {
      if (!t.IsText()) return sqlite3_result_null(ctx);
      if (t.kind == TypeKind::Text) return sqlite3_result_int(ctx, 2147483647);
      if (t.length < 0) return sqlite3_result_int(ctx, -1);
      const bool wide = t.kind == TypeKind::NChar || t.kind == TypeKind::NVarChar;
      const bool octets = sqlite3_value_int(argv[1]) == kCharOctetLength;
      return sqlite3_result_int(ctx, octets && wide ? 2 * t.length : t.length);
    }
    case kNumericPrecision:
      if (!precision) return sqlite3_result_null(ctx);
      return sqlite3_result_int(ctx, precision);
    case kNumericRadix:
      if (t.kind == TypeKind::Float) return sqlite3_result_int(ctx, 2);
      if (!precision) return sqlite3_result_null(ctx);
      return sqlite3_result_int(ctx, 10);
    case kNumericScale:
      if (!exact) return sqlite3_result_null(ctx);
      return sqlite3_result_int(ctx, t.IsMoney() ? 4 : t.kind == TypeKind::Decimal ? t.scale : 0);
    case kDatetimePrecision:
      if (!t.IsDateTime()) return sqlite3_result_null(ctx);
      return sqlite3_result_int(ctx, 3);  // datetime keeps milliseconds on SQL Server
    default:
      return sqlite3_result_null(ctx);
  }
}

// tsql_dbname(): the database's name, which is its file's name without directory and
// extension ("ledger" for /data/ledger.db); NULL for a database in memory.
void DatabaseNameFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  const char* file = sqlite3_db_filename(sqlite3_context_db_handle(ctx), "main");
  std::string_view path = file ? file : "";
  if (path.empty()) return sqlite3_result_null(ctx);
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  sqlite3_result_text(ctx, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
}

TsqlType NVarChar(int length) {
  TsqlType t = TsqlType::Of(TypeKind::NVarChar);
  t.length = length;
  return t;
}

// The ledger's tables and views: those of the main schema (temp tables live in tempdb on SQL
// Server), without SQLite's own nor the file's settings.
std::string OwnObjects() {
  return " WHERE lower(substr(\"m\".\"name\", 1, 7)) <> 'sqlite_' AND \"m\".\"name\" <> " +
         foundation::SqlQuote(kSettingTable) + " COLLATE NOCASE";
}
constexpr const char* kNames =
    "SELECT tsql_dbname() COLLATE TSQLCI AS \"TABLE_CATALOG\", 'dbo' COLLATE TSQLCI AS \"TABLE_SCHEMA\", "
    "\"m\".\"name\" COLLATE TSQLCI AS \"TABLE_NAME\"";

std::array<InformationSchemaView, 3> MakeViews() {
  const TsqlType sysname = NVarChar(128);
  const TsqlType integer = TsqlType::Of(TypeKind::Int);
  const TsqlType small = TsqlType::Of(TypeKind::SmallInt);
  const std::vector<InformationSchemaView::Column> names = {
      {"TABLE_CATALOG", sysname}, {"TABLE_SCHEMA", sysname}, {"TABLE_NAME", sysname}};
  InformationSchemaView tables{"TABLES", names, ""};
  tables.columns.push_back({"TABLE_TYPE", TsqlType::VarCharOf(10)});
  tables.sql = std::string(kNames) +
               ", (CASE \"m\".\"type\" WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END) COLLATE TSQLCI AS \"TABLE_TYPE\"" +
               " FROM main.sqlite_master AS \"m\"" + OwnObjects() + " AND \"m\".\"type\" IN ('table', 'view')";

  // CHECK OPTION is never given here, and SQL Server reports every view as not updatable.
  InformationSchemaView views{"VIEWS", names, ""};
  views.columns.push_back({"CHECK_OPTION", TsqlType::VarCharOf(7)});
  views.columns.push_back({"IS_UPDATABLE", TsqlType::VarCharOf(2)});
  views.sql = std::string(kNames) + ", 'NONE' COLLATE TSQLCI AS \"CHECK_OPTION\", 'NO' COLLATE TSQLCI AS \"IS_UPDATABLE\"" +
              " FROM main.sqlite_master AS \"m\"" + OwnObjects() + " AND \"m\".\"type\" = 'view'";

  // The columns of tables: an identity or primary key column is NOT NULL, as SQL Server
  // makes it.
  InformationSchemaView columns{"COLUMNS", names, ""};
  const std::vector<InformationSchemaView::Column> more = {
      {"COLUMN_NAME", sysname},         {"ORDINAL_POSITION", integer},      {"IS_NULLABLE", TsqlType::VarCharOf(3)},
      {"DATA_TYPE", sysname},           {"CHARACTER_MAXIMUM_LENGTH", integer}, {"CHARACTER_OCTET_LENGTH", integer},
      {"NUMERIC_PRECISION", TsqlType::Of(TypeKind::TinyInt)}, {"NUMERIC_PRECISION_RADIX", small},
      {"NUMERIC_SCALE", integer},       {"DATETIME_PRECISION", small}};
  columns.columns.insert(columns.columns.end(), more.begin(), more.end());
  columns.sql = std::string(kNames) +
                ", \"c\".\"name\" COLLATE TSQLCI AS \"COLUMN_NAME\", \"c\".\"cid\" + 1 AS \"ORDINAL_POSITION\", "
                "(CASE WHEN \"c\".\"notnull\" OR \"c\".\"pk\" > 0 THEN 'NO' ELSE 'YES' END) COLLATE TSQLCI AS \"IS_NULLABLE\", "
                "tsql_coltype(\"c\".\"type\", 0) COLLATE TSQLCI AS \"DATA_TYPE\", "
                "tsql_coltype(\"c\".\"type\", 1) AS \"CHARACTER_MAXIMUM_LENGTH\", "
                "tsql_coltype(\"c\".\"type\", 2) AS \"CHARACTER_OCTET_LENGTH\", "
                "tsql_coltype(\"c\".\"type\", 3) AS \"NUMERIC_PRECISION\", "
                "tsql_coltype(\"c\".\"type\", 4) AS \"NUMERIC_PRECISION_RADIX\", "
                "tsql_coltype(\"c\".\"type\", 5) AS \"NUMERIC_SCALE\", "
                "tsql_coltype(\"c\".\"type\", 6) AS \"DATETIME_PRECISION\"" +
                " FROM main.sqlite_master AS \"m\" JOIN pragma_table_xinfo(\"m\".\"name\", 'main') AS \"c\"" +
                OwnObjects() + " AND \"m\".\"type\" = 'table'";
  return {std::move(tables), std::move(views), std::move(columns)};
}

}  // namespace

const InformationSchemaView* FindInformationSchemaView(std::string_view name) {
  static constexpr std::string_view kPrefix = "information_schema.";
  if (name.size() <= kPrefix.size() || !SameName(name.substr(0, kPrefix.size()), kPrefix)) return nullptr;
  static const std::array<InformationSchemaView, 3> views = MakeViews();
  for (const auto& view : views)
    if (SameName(view.name, name.substr(kPrefix.size()))) return &view;
  return nullptr;
}

void RegisterInformationSchemaFunctions(sqlite3* db) {
  sqlite3_create_function(db, "tsql_coltype", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ColumnTypeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_dbname", 0, SQLITE_UTF8, nullptr, DatabaseNameFunction, nullptr, nullptr);
}

}  // namespace davuz::db::sqlite
