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
  std::string sql =
      std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + foundation::SqlQuoteName(s.table) + " (";
  bool has_identity = false;
  for (size_t k = 0; k < s.column_defs.size(); ++k) {
    const ColumnDef& c = s.column_defs[k];
    if (k) sql += ", ";
    sql += foundation::SqlQuoteName(c.name) + " ";
    CatalogColumn cc{c.name, c.type, c.identity, c.not_null, c.default_value != nullptr};
    // A sized text column holds at most 8,000 bytes: 8,000 characters, or 4,000 of nvarchar.
    if (c.type.IsText() && c.type.kind != TypeKind::Text) {
      const bool wide = c.type.kind == TypeKind::NChar || c.type.kind == TypeKind::NVarChar;
      const int most = wide ? 4000 : 8000;
      if (c.type.length > most) {
        Fail(131, "The size (" + std::to_string(c.type.length) + ") given to the column '" + c.name +
                      "' exceeds the maximum allowed for any data type (" + std::to_string(most) + ").",
             s.pos);
      }
    }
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
      keys += (k ? ", " : "") + foundation::SqlQuoteName(s.primary_key[k]);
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

// An error SQL Server raises when the statement runs, not when the batch is compiled: a DROP
// of what does not exist fails only if it is reached (IF EXISTS (...) DROP VIEW v).
void Translator::DeferredError(const Stmt& s, int number, const std::string& message, std::vector<Step>& out) {
  Step step = MakeStep(s, Step::Kind::Sql);
  step.sql = "SELECT tsql_raise(" + std::to_string(number) + ", " + foundation::SqlQuote(message) + ")";
  out.push_back(std::move(step));
}

// DROP TABLE and DROP VIEW, each of its own kind of object (SQL Server's 3705 otherwise).
void Translator::DropStatement(const Stmt& s, std::vector<Step>& out) {
  const bool view = s.kind == StmtKind::DropView;
  const std::string what = view ? "view" : "table";
  for (const auto& name : s.drop_names) {
    if (!name.empty() && name[0] == '#') uses_temp_ = true;  // the answer depends on the temp tables
    auto info = FindTable(name);
    if (!info) {
      if (s.if_exists) continue;
      DeferredError(s, 3701, "Cannot drop the " + what + " '" + name + "', because it does not exist or you do not have permission.", out);
      continue;
    }
    if (info->is_view != view) {
      DeferredError(s, 3705, "Cannot use DROP " + std::string(view ? "VIEW" : "TABLE") + " with '" + name + "' because '" + name +
                                 "' is a " + (view ? "table" : "view") + ". Use DROP " + (view ? "TABLE" : "VIEW") + ".",
                    out);
      continue;
    }
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = std::string("DROP ") + (view ? "VIEW " : "TABLE ") + (info->is_temp ? "temp." : "") +
               foundation::SqlQuoteName(info->name);
    step.writes_persistent = !info->is_temp;
    if (info->is_temp) { step.temp_dropped = info->name; uses_temp_ = true; }
    out.push_back(std::move(step));
    overlay_[FoldName(name)] = nullptr;
    dropped_tables_.insert(FoldName(name));
  }
}

void Translator::CreateIndexStatement(const Stmt& s, std::vector<Step>& out) {
  auto info = FindTable(s.table);
  if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
  std::string cols;
  for (size_t k = 0; k < s.columns.size(); ++k) {
    int idx = info->Find(s.columns[k]);
    if (idx < 0) Fail(1911, "Column name '" + s.columns[k] + "' does not exist in the target table or view.", s.pos);
    cols += (k ? ", " : "") + foundation::SqlQuoteName(info->columns[static_cast<size_t>(idx)].name);
  }
  Step step = MakeStep(s, Step::Kind::Sql);
  // Index names are per table on SQL Server and per schema in SQLite: temp indexes carry
  // their table's name.
  std::string name = info->is_temp ? "temp." + foundation::SqlQuoteName(info->name + "." + s.index_name)
                                   : foundation::SqlQuoteName(s.index_name);
  step.sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + name + " ON " +
             foundation::SqlQuoteName(info->name) + " (" + cols + ")";
  step.writes_persistent = !info->is_temp;
  if (info->is_temp) uses_temp_ = true;
  out.push_back(std::move(step));
  index_overlay_[FoldName(info->name) + '\x1f' + FoldName(s.index_name)] = true;
}

// Whether `table` has the index: as the batch left it so far, else as the schema has it.
// SQLite names indexes per schema: a temp table's carry the table's name ("#t.ix").
bool Translator::IndexExists(const TableInfo& table, const std::string& index) {
  const std::string key = FoldName(table.name) + '\x1f' + FoldName(index);
  auto it = index_overlay_.find(key);
  if (it != index_overlay_.end()) return it->second;
  if (dropped_tables_.count(FoldName(table.name))) return false;
  const std::string stored = table.is_temp ? table.name + "." + index : index;
  return SameName(catalog_.IndexTable(stored, table.is_temp), table.name);
}

//   DROP INDEX t.ix, ... / DROP INDEX ix ON t, ...
//   becomes DROP INDEX "ix" (or temp."#t.ix") for each, once its table is known to have it.
void Translator::DropIndexStatement(const Stmt& s, std::vector<Step>& out) {
  for (size_t k = 0; k < s.drop_names.size(); ++k) {
    const std::string& index = s.drop_names[k];
    const std::string& table = s.drop_index_tables[k];
    if (!table.empty() && table[0] == '#') uses_temp_ = true;
    auto info = FindTable(table);
    if (!info || info->is_view || !IndexExists(*info, index)) {
      if (s.if_exists) continue;
      DeferredError(s, 3701, "Cannot drop the index '" + table + "." + index + "', because it does not exist or you do not have permission.", out);
      continue;
    }
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = "DROP INDEX " + (info->is_temp ? "temp." + foundation::SqlQuoteName(info->name + "." + index)
                                              : foundation::SqlQuoteName(index));
    step.writes_persistent = !info->is_temp;
    out.push_back(std::move(step));
    index_overlay_[FoldName(info->name) + '\x1f' + FoldName(index)] = false;
  }
}

}  // namespace davuz::db::sqlite::translation
