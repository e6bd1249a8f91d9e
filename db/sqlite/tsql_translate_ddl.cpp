// The T-SQL translator's DDL stage: CREATE TABLE with the declared types SQLite keeps,
// identity columns and defaults, DROP TABLE, CREATE INDEX on ledger and temp tables.
#include "db/sqlite/tsql_translator_internal.h"

#include <cctype>

#include "db/sqlite/tsql_functions.h"
#include "foundation/text.h"

namespace davuz::db::sqlite::translation {

std::string Translator::DefaultSql(const Expr& e, const TsqlType& type) {
  Scope scope;
  Emitted v = Convert(Expression(e, scope), type, ConvMode::Cast, e.pos);
  if (v.literal || (v.sql.size() > 0 && (v.sql[0] == '\'' || std::isdigit(static_cast<unsigned char>(v.sql[0])) || v.sql[0] == '-')))
    return v.sql;
  return "(" + v.sql + ")";
}

void Translator::CreateTableStatement(const Stmt& s, std::vector<Step>& out) {
  marking_ = false;  // defaults are printed by value
  struct Restore { bool& flag; ~Restore() { flag = true; } } restore{marking_};
  if (FindTable(s.table)) Fail(2714, "There is already an object named '" + s.table + "' in the database.", s.pos);
  bool temp = !s.table.empty() && s.table[0] == '#';
  auto info = std::make_shared<TableInfo>();
  info->name = s.table;
  info->is_temp = temp;
  std::string sql = std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + Quote(s.table) + " (";
  bool has_identity = false;
  for (size_t k = 0; k < s.column_defs.size(); ++k) {
    const ColumnDef& c = s.column_defs[k];
    if (k) sql += ", ";
    sql += Quote(c.name) + " ";
    CatalogColumn cc{c.name, c.type, c.identity, c.not_null, c.default_value != nullptr};
    if (c.identity) {
      if (has_identity) Fail(2744, "Multiple identity columns specified for table '" + s.table + "'. Only one identity column per table is allowed.", s.pos);
      has_identity = true;
      // AUTOINCREMENT: an id is never reused after a delete.
      sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
      cc.type = TsqlType::Of(TypeKind::Int);
    } else {
      sql += SqliteDeclaration(c.type);
      if (c.not_null) sql += " NOT NULL";
      if (c.default_value) sql += " DEFAULT " + DefaultSql(*c.default_value, c.type);
      if (c.primary_key) sql += " PRIMARY KEY";
    }
    info->columns.push_back(std::move(cc));
  }
  if (!s.primary_key.empty()) {
    std::string keys;
    for (size_t k = 0; k < s.primary_key.size(); ++k) {
      if (info->Find(s.primary_key[k]) < 0) Fail(1911, "Column name '" + s.primary_key[k] + "' does not exist in the target table or view.", s.pos);
      keys += (k ? ", " : "") + Quote(s.primary_key[k]);
    }
    sql += std::string(has_identity ? ", UNIQUE (" : ", PRIMARY KEY (") + keys + ")";
  }
  sql += ")";
  Step step = MakeStep(s, Step::Kind::Sql);
  step.sql = sql;
  step.writes_persistent = !temp;
  if (temp) { step.temp_created = s.table; uses_temp_ = true; }
  out.push_back(std::move(step));
  overlay_[FoldName(s.table)] = info;
}

void Translator::DropTableStatement(const Stmt& s, std::vector<Step>& out) {
  for (const auto& name : s.drop_names) {
    auto info = FindTable(name);
    if (!info) {
      if (s.if_exists) continue;
      Fail(3701, "Cannot drop the table '" + name + "', because it does not exist or you do not have permission.", s.pos);
    }
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = std::string("DROP ") + (info->is_view ? "VIEW " : "TABLE ") + (info->is_temp ? "temp." : "") + Quote(info->name);
    step.writes_persistent = !info->is_temp;
    if (info->is_temp) { step.temp_dropped = info->name; uses_temp_ = true; }
    out.push_back(std::move(step));
    overlay_[FoldName(name)] = nullptr;
  }
}

void Translator::CreateIndexStatement(const Stmt& s, std::vector<Step>& out) {
  auto info = FindTable(s.table);
  if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
  std::string cols;
  for (size_t k = 0; k < s.columns.size(); ++k) {
    int idx = info->Find(s.columns[k]);
    if (idx < 0) Fail(1911, "Column name '" + s.columns[k] + "' does not exist in the target table or view.", s.pos);
    cols += (k ? ", " : "") + Quote(info->columns[static_cast<size_t>(idx)].name);
  }
  Step step = MakeStep(s, Step::Kind::Sql);
  // Index names are per table on SQL Server and per schema in SQLite: temp indexes carry
  // their table's name.
  std::string name = info->is_temp ? "temp." + Quote(info->name + "." + s.index_name) : Quote(s.index_name);
  step.sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + name + " ON " + Quote(info->name) + " (" + cols + ")";
  step.writes_persistent = !info->is_temp;
  if (info->is_temp) uses_temp_ = true;
  out.push_back(std::move(step));
}

}  // namespace davuz::db::sqlite::translation
