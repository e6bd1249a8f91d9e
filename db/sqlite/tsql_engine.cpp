// The embedded engine's front door: translates a T-SQL batch (through the translation cache)
// and runs its steps on the SQLite handle, materialising typed result sets.
#include "db/sqlite/tsql_engine.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/driver/db_error.h"
#include "db/sqlite/ledger_collation.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_money.h"
#include "db/sqlite/tsql_shape.h"
#include "db/sqlite/tsql_translator.h"

namespace davuz::db::sqlite {
namespace {

// Holds a SQLite mutex (null in single-thread builds) for a scope.
struct MutexHold {
  sqlite3_mutex* mutex;
  explicit MutexHold(sqlite3_mutex* m) : mutex(m) { if (mutex) sqlite3_mutex_enter(mutex); }
  ~MutexHold() { if (mutex) sqlite3_mutex_leave(mutex); }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;
};

// RAII for a prepared statement.
struct StmtGuard {
  sqlite3_stmt* stmt = nullptr;
  ~StmtGuard() { if (stmt) sqlite3_finalize(stmt); }
};

std::string SqlStateFor(int number) {
  switch (number) {
    case 207: case 209: case 8120: case 8156: return "42S22";
    case 208: return "42S02";
    case 2714: return "42S01";
    case 241: return "22007";
    case 245: case 8114: return "22018";
    case 8152: return "22001";
    case 512: return "21000";
    case 8115: case 248: return "22003";
    case 515: case 2627: return "23000";
    case 50000: return "42000";
    default: return "HY000";
  }
}

std::string After(std::string_view message, std::string_view prefix) {
  return std::string(message.substr(prefix.size()));
}

}  // namespace

DbError MakeDbError(int number, const std::string& message) {
  return DbError(message, number, SqlStateFor(number));
}

// Turns a SQLite failure into SQL Server's number where the meaning is the same.
DbError SqliteError(sqlite3* db, int rc) {
  std::string message = sqlite3_errmsg(db);
  if (auto tsql = ParseTsqlErrorMessage(message)) return MakeDbError(tsql->first, tsql->second);
  std::string_view m = message;
  if (m.starts_with("no such table: ")) return MakeDbError(208, "Invalid object name '" + After(m, "no such table: ") + "'.");
  if (m.starts_with("no such column: ")) return MakeDbError(207, "Invalid column name '" + After(m, "no such column: ") + "'.");
  if (m.starts_with("ambiguous column name: ")) return MakeDbError(209, "Ambiguous column name '" + After(m, "ambiguous column name: ") + "'.");
  if (m.starts_with("table ") && m.ends_with(" already exists")) {
    std::string name(m.substr(6, m.size() - 6 - 15));
    if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
    return MakeDbError(2714, "There is already an object named '" + name + "' in the database.");
  }
  if (m.starts_with("UNIQUE constraint failed") || m.starts_with("PRIMARY KEY")) {
    return MakeDbError(2627, "Violation of PRIMARY KEY or UNIQUE KEY constraint: " + message + ".");
  }
  if (m.starts_with("NOT NULL constraint failed: ")) {
    std::string col = After(m, "NOT NULL constraint failed: ");
    return MakeDbError(515, "Cannot insert the value NULL into column '" + col + "'; column does not allow nulls.");
  }
  // sum() of integers beyond 64 bits.
  if (m == "integer overflow") return MakeDbError(8115, OverflowMessage("bigint"));
  int code = sqlite3_extended_errcode(db);
  if (code == 0) code = rc;
  std::string state = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? "HYT00" : "HY000";
  return DbError(message, code, state);
}

namespace {

// Installed once per handle (setting an authorizer expires every prepared statement): marks
// the flag that `user` points at while a statement is prepared, and nothing otherwise.
int WriteAuthorizer(void* user, int action, const char* arg1, const char*, const char* db_name, const char*) {
  bool* flag = *static_cast<bool**>(user);
  if (!flag) return SQLITE_OK;
  switch (action) {
    case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE:
      if (db_name && std::strcmp(db_name, "temp") != 0 && !(arg1 && std::strncmp(arg1, "sqlite_", 7) == 0))
        *flag = true;
      break;
    case SQLITE_CREATE_TABLE: case SQLITE_DROP_TABLE: case SQLITE_CREATE_INDEX: case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_VIEW: case SQLITE_DROP_VIEW: case SQLITE_ALTER_TABLE:
      *flag = true;
      break;
    default: break;
  }
  return SQLITE_OK;
}

// Reads the canonical 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD') that datetime columns hold.
bool ParseCanonical(std::string_view t, int& y, int& mo, int& d, int& h, int& mi, int& s) {
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t k = at; k < at + n; ++k) {
      if (k >= t.size() || t[k] < '0' || t[k] > '9') return false;
      out = out * 10 + (t[k] - '0');
    }
    return true;
  };
  h = mi = s = 0;
  if (t.size() != 10 && t.size() != 19) return false;
  if (!digits(0, 4, y) || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d)) return false;
  if (t.size() == 10) return true;
  return t[10] == ' ' && digits(11, 2, h) && t[13] == ':' && digits(14, 2, mi) && t[16] == ':' && digits(17, 2, s);
}

}  // namespace

Variant ColumnValue(sqlite3_stmt* stmt, int col, const TsqlType& declared) {
  TsqlType type = declared;
  if (!type.IsKnown()) {
    const char* decl = sqlite3_column_decltype(stmt, col);
    if (decl) type = ParseDeclaredType(decl);
  }
  return ColumnValue(sqlite3_column_value(stmt, col), type);
}

// A money value as the ledger holds it: the integer of ten-thousandths. A float stands for an
// amount written past the dialect layer in units; beyond 64 bits it is an overflow.
Currency MoneyOfReal(double real) {
  if (!(std::fabs(real) < 922337203685477.0)) throw MakeDbError(8115, OverflowMessage("money"));
  return Currency::FromRaw(std::llround(real * 10000.0));
}

namespace {

// One value of a row, given to `sink`: sink(Variant) for a value, sink.Text(view) for text, so
// that a row set can keep the bytes without a string of their own. Read through the value
// itself (one call into the statement per value; the caller holds the handle's mutex while it
// reads the row).
template <class Sink>
void ReadColumnValue(sqlite3_value* value, const TsqlType& type, Sink& sink) {
  int storage = sqlite3_value_type(value);
  if (storage == SQLITE_NULL) return sink(Variant::Null());
  auto text_view = [&] {
    const unsigned char* t = sqlite3_value_text(value);
    return std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(value)));
  };
  switch (type.kind) {
    case TypeKind::Money: case TypeKind::SmallMoney:
      if (storage == SQLITE_TEXT) {
        const std::string_view text = text_view();
        if (auto c = Currency::TryParse(text)) return sink(Variant(*c));
        return sink.Text(text);
      }
      if (storage == SQLITE_INTEGER) return sink(Variant(Currency::FromRaw(sqlite3_value_int64(value))));
      return sink(Variant(MoneyOfReal(sqlite3_value_double(value))));
    case TypeKind::DateTime: {
      if (storage != SQLITE_TEXT) return sink(Variant(sqlite3_value_double(value)));
      std::string_view text = text_view();
      int y, mo, d, h, mi, s;
      if (ParseCanonical(text, y, mo, d, h, mi, s)) return sink(Variant(DateTime::FromParts(y, mo, d, h, mi, s)));
      return sink.Text(text);
    }
    case TypeKind::Bit: return sink(Variant(sqlite3_value_int64(value) != 0));
    case TypeKind::TinyInt: return sink(Variant(static_cast<uint8_t>(sqlite3_value_int64(value))));
    case TypeKind::SmallInt: return sink(Variant(static_cast<int16_t>(sqlite3_value_int64(value))));
    case TypeKind::Int:
      if (storage == SQLITE_TEXT) return sink.Text(text_view());
      return sink(Variant(static_cast<int32_t>(sqlite3_value_int64(value))));
    case TypeKind::BigInt: return sink(Variant::FromInt64(sqlite3_value_int64(value)));
    case TypeKind::Float: case TypeKind::Decimal:
      if (storage == SQLITE_TEXT) return sink.Text(text_view());
      return sink(Variant(sqlite3_value_double(value)));
    case TypeKind::Char: case TypeKind::VarChar: case TypeKind::NChar: case TypeKind::NVarChar:
    case TypeKind::Text:
      return sink.Text(text_view());
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_value_int64(value);
      if (v >= INT32_MIN && v <= INT32_MAX) return sink(Variant(static_cast<int32_t>(v)));
      return sink(Variant::FromInt64(v));
    }
    case SQLITE_FLOAT: return sink(Variant(sqlite3_value_double(value)));
    default: return sink.Text(text_view());
  }
}

// Keeps the value read as a Variant.
struct VariantSink {
  Variant value;
  void operator()(Variant v) { value = std::move(v); }
  void Text(std::string_view text) { value = Variant(text); }
};

// Writes the value read into one cell of a row set.
struct CellSink {
  foundation::RecordsetRows& rows;
  size_t row;
  size_t column;
  void operator()(const Variant& v) { rows.Set(row, column, v); }
  void Text(std::string_view text) { rows.SetText(row, column, text); }
};

}  // namespace

Variant ColumnValue(sqlite3_value* value, const TsqlType& type) {
  VariantSink sink;
  ReadColumnValue(value, type, sink);
  return std::move(sink.value);
}

StatementCache::~StatementCache() { Clear(); }

StatementCache::Lent StatementCache::Take(const std::string& sql) {
  auto hit = index_.find(sql);
  if (hit == index_.end() || hit->second->second.lent) return {};
  Kept& kept = hit->second->second;
  kept.lent = true;
  if (hit->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, hit->second);
  return Lent{kept.entry, &kept};
}

void StatementCache::Give(const std::string& sql, const Lent& lent) {
  sqlite3_reset(lent.entry.stmt);
  if (lent.kept) {
    lent.kept->lent = false;
    return;
  }
  if (capacity_ == 0 || index_.contains(sql)) {
    // Another statement is kept for the text (this one ran inside it): it stays kept.
    sqlite3_finalize(lent.entry.stmt);
    return;
  }
  lru_.emplace_front(sql, Kept{lent.entry, false});
  index_.emplace(lru_.front().first, lru_.begin());
  // The least recently used go first; a statement lent out stays until it comes back.
  auto victim = lru_.end();
  while (lru_.size() > capacity_ && victim != lru_.begin()) {
    --victim;
    if (victim->second.lent) continue;
    index_.erase(victim->first);
    sqlite3_finalize(victim->second.entry.stmt);
    victim = lru_.erase(victim);
  }
}

void StatementCache::Drop(const std::string& sql, const Lent& lent) {
  if (lent.kept) {
    auto hit = index_.find(sql);
    auto kept = hit->second;
    index_.erase(hit);
    lru_.erase(kept);
  }
  sqlite3_finalize(lent.entry.stmt);
}

void StatementCache::Clear() {
  index_.clear();
  for (auto& [sql, kept] : lru_) sqlite3_finalize(kept.entry.stmt);
  lru_.clear();
}

// The prepared statement of one step while it runs: from the cache or freshly prepared, and
// back into the cache (reset) when the step is done. A statement that failed is finalized.
class TsqlEngineImpl::Lease {
 public:
  Lease(TsqlEngineImpl& engine, const Step& step) : engine_(engine), sql_(step.Prepared()) {
    // DDL changes the schema the next batch is checked against; whether the text is DDL is
    // kept with its statement.
    if (!step.temp_created.empty() || !step.temp_dropped.empty()) engine_.schema_unsure_ = true;
    lent_ = engine_.statements_.Take(sql_);
    StatementCache::Entry& entry = lent_.entry;
    if (entry.stmt) {
      if (entry.ddl) engine_.schema_unsure_ = true;
      return;
    }
    entry.ddl = sql_.find("CREATE ") != std::string::npos || sql_.find("DROP ") != std::string::npos ||
                 sql_.find("ALTER ") != std::string::npos;
    if (entry.ddl) engine_.schema_unsure_ = true;
    engine_.writes_seen_ = &entry.writes;
    int rc = sqlite3_prepare_v2(engine_.db_, sql_.c_str(), static_cast<int>(sql_.size()), &entry.stmt, nullptr);
    engine_.writes_seen_ = nullptr;
    if (rc != SQLITE_OK) {
      DbError error = SqliteError(engine_.db_, rc).AddContext(engine_.Issued(step), engine_.Translated(step));
      sqlite3_finalize(entry.stmt);
      throw error;
    }
  }
  ~Lease() {
    if (!lent_.entry.stmt) return;
    if (failed_) engine_.statements_.Drop(sql_, lent_);
    else engine_.statements_.Give(sql_, lent_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  sqlite3_stmt* stmt() const { return lent_.entry.stmt; }
  bool writes() const { return lent_.entry.writes; }
  /// The statement ends in an error: it is not kept.
  void Failed() { failed_ = true; }

 private:
  TsqlEngineImpl& engine_;
  const std::string& sql_;
  StatementCache::Lent lent_;
  bool failed_ = false;
};

TsqlEngineImpl::TsqlEngineImpl(sqlite3* db)
    : db_(db), catalog_(db), cache_(kCacheEntries, kCacheBytes), collation_(&OpenLedgerCollation(db)) {
  RegisterTsqlFunctions(db_, &state_);
  sqlite3_set_authorizer(db_, WriteAuthorizer, &writes_seen_);
  sqlite3_commit_hook(db_, OnTransactionEnd, this);
  sqlite3_rollback_hook(db_, OnRollback, this);
  // The temp tables of the lists and the log are filled, then rewritten column by column
  // (#TmpCheckInfo: 10,000 rows of 60 columns, relabelled four times): every label that makes
  // a row longer splits a full page. Larger pages make those splits far fewer, a larger cache
  // (64 MiB) keeps such a table in memory, and its rollback journal (each statement's
  // atomicity) stays in memory: a temp table does not outlive the handle, so there is nothing
  // to recover after a crash, nor freed space worth zeroing (secure_delete, on in the system's
  // SQLite, rewrites every cell a label moves). Only the temp database is affected; the page
  // size applies while it is still empty (a database's first table fixes it).
  sqlite3_exec(db_, "PRAGMA temp.page_size=32768", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA temp.cache_size=-65536", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA temp.journal_mode=MEMORY", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA temp.secure_delete=OFF", nullptr, nullptr, nullptr);
}

void TsqlEngineImpl::BindParams(sqlite3_stmt* stmt, const std::vector<Variant>& params) {
  // Every parameter of a translated statement is "?NNN" or "?", and SQLite numbers either by
  // its position among the values: the NNN-th value, or the one after the last numbered.
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int idx = 1; idx <= count; ++idx) {
    const int param = idx;
    if (lifted_ && param > lifted_base_ && static_cast<size_t>(param - lifted_base_) <= lifted_->size()) {
      // An integer or amount of the batch's text, bound for the shape's shared statement.
      const int bound = sqlite3_bind_int64(stmt, idx, (*lifted_)[static_cast<size_t>(param - lifted_base_ - 1)]);
      if (bound != SQLITE_OK) throw SqliteError(db_, bound);
      continue;
    }
    if (param < 1 || static_cast<size_t>(param) > params.size()) {
      throw DbError("No value given for parameter " + std::to_string(param) + ".", 0, "07002");
    }
    const Variant& v = params[static_cast<size_t>(param - 1)];
    int rc = SQLITE_OK;
    switch (v.type()) {
      case foundation::VarType::Empty: case foundation::VarType::Null: rc = sqlite3_bind_null(stmt, idx); break;
      case foundation::VarType::Boolean: rc = sqlite3_bind_int(stmt, idx, v.get<bool>() ? 1 : 0); break;
      case foundation::VarType::Byte: rc = sqlite3_bind_int(stmt, idx, v.get<uint8_t>()); break;
      case foundation::VarType::Integer: rc = sqlite3_bind_int(stmt, idx, v.get<int16_t>()); break;
      case foundation::VarType::Long: rc = sqlite3_bind_int(stmt, idx, v.get<int32_t>()); break;
      case foundation::VarType::Single: rc = sqlite3_bind_double(stmt, idx, v.get<float>()); break;
      case foundation::VarType::Double: rc = sqlite3_bind_double(stmt, idx, v.get<double>()); break;
      case foundation::VarType::Currency:
        // The ten-thousandths themselves, as money columns hold them.
        rc = sqlite3_bind_int64(stmt, idx, v.get<Currency>().raw());
        break;
      case foundation::VarType::Date: {
        std::string text = v.get<DateTime>().ToDateTimeString();
        rc = sqlite3_bind_text(stmt, idx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case foundation::VarType::String: {
        const std::string& text = v.get<std::string>();
        rc = sqlite3_bind_text(stmt, idx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case foundation::VarType::Object:
        throw MakeDbError(0, "An object cannot be a parameter value (parameter " + std::to_string(param) + ").");
    }
    if (rc != SQLITE_OK) throw SqliteError(db_, rc);
  }
}

// Prepares, binds and steps one translated statement; rows go to `rows` when given.
void TsqlEngineImpl::RunSql(const Step& step, const std::vector<Variant>& params, RunContext& run,
                            ResultSet* rows) {
  // The statement's time is only shown in a trace.
  const auto started = run.trace ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  try {
    RunSqlTraced(step, params, run, rows, started);
  } catch (const DbError&) {
    // The failed statement is listed too, so that a trace shows where the batch stopped.
    if (run.trace) {
      run.trace->push_back(TraceEntry{Issued(step), Translated(step),
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)});
    }
    throw;
  }
}

void TsqlEngineImpl::RunSqlTraced(const Step& step, const std::vector<Variant>& params, RunContext& run,
                                  ResultSet* rows, std::chrono::steady_clock::time_point started) {
  // No authorizer flag is set outside a Lease, so the index counts as no write of the batch;
  // when it cannot be made the statement runs without it, as it would have.
  if (!step.temp_index_sql.empty()) {
    schema_unsure_ = true;
    sqlite3_exec(db_, step.temp_index_sql.c_str(), nullptr, nullptr, nullptr);
  }
  Lease guard(*this, step);
  if (!guard.stmt()) return;  // only a comment
  if ((guard.writes() || step.writes_persistent) && !run.observer_called && run.observer) {
    run.observer_called = true;
    run.observer->BeforePersistentWrite();
  }
  sqlite3_stmt* const stmt = guard.stmt();
  if (step.sql.starts_with("CREATE TABLE ")) run.created_table = true;
  try {
    BindParams(stmt, params);
  } catch (DbError& e) {
    guard.Failed();
    throw e.AddContext(Issued(step), Translated(step));
  }
  int ncols = sqlite3_column_count(stmt);
  std::vector<TsqlType> types;
  if (rows) {
    types.resize(static_cast<size_t>(ncols));
    rows->columns.resize(static_cast<size_t>(ncols));
    for (int c = 0; c < ncols; ++c) {
      TsqlType type;
      std::string name;
      if (static_cast<size_t>(c) < step.columns.size()) {
        type = step.columns[static_cast<size_t>(c)].type;
        name = step.columns[static_cast<size_t>(c)].name;
      } else {
        const char* n = sqlite3_column_name(stmt, c);
        name = n ? n : "";
      }
      if (!type.IsKnown()) {
        const char* decl = sqlite3_column_decltype(stmt, c);
        if (decl) type = ParseDeclaredType(decl);
      }
      types[static_cast<size_t>(c)] = type;
      ResultColumn& rc_col = rows->columns[static_cast<size_t>(c)];
      rc_col.name = name;
      rc_col.ado_type = AdoTypeOf(type);
      rc_col.defined_size = type.IsText() ? (type.length < 0 ? 2147483647 : type.length) : 0;
      rc_col.precision = type.kind == TypeKind::Decimal ? type.precision : 0;
      rc_col.numeric_scale = type.kind == TypeKind::Decimal ? type.scale : 0;
    }
  }
  int64_t identity_before = sqlite3_last_insert_rowid(db_);
  int rc = SQLITE_OK;
  if (rows) rows->rows.SetColumns(static_cast<size_t>(ncols));
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    // The values go straight into the row set's cells (text copied once, into its blocks). They
    // are read under the handle's mutex, taken once per row rather than once per call into the
    // statement.
    CellSink sink{rows->rows, rows->rows.AppendEmptyRow(), 0};
    MutexHold hold(sqlite3_db_mutex(db_));
    for (int c = 0; c < ncols; ++c) {
      sink.column = static_cast<size_t>(c);
      ReadColumnValue(sqlite3_column_value(stmt, c), types[static_cast<size_t>(c)], sink);
    }
  }
  if (rc != SQLITE_DONE) {
    guard.Failed();
    throw SqliteError(db_, rc).AddContext(Issued(step), Translated(step));
  }
  bool is_dml = step.counts_rows || (step.columns.empty() && ncols == 0 && !sqlite3_stmt_readonly(stmt));
  if (is_dml) {
    run.result.rows_affected = sqlite3_changes64(db_);
    int64_t identity_after = sqlite3_last_insert_rowid(db_);
    // A row inserted sets @@IDENTITY even when its id equals the last one of another table.
    if (step.sets_identity && (identity_after != identity_before || run.result.rows_affected > 0)) {
      state_.identity = SqlValue{SqlValue::Kind::Integer, identity_after, 0, {}};
    }
  }
  if (run.trace) {
    run.trace->push_back(TraceEntry{Issued(step), Translated(step),
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)});
  }
}

// Evaluates a one-value SELECT (conditions of IF, RAISERROR messages).
SqlValue TsqlEngineImpl::EvalScalar(const Step& step, const std::vector<Variant>& params, RunContext& run) {
  Lease guard(*this, step);
  sqlite3_stmt* const stmt = guard.stmt();
  if (!stmt) throw SqliteError(db_, SQLITE_MISUSE).AddContext(Issued(step), Translated(step));
  try {
    BindParams(stmt, params);
  } catch (DbError& e) {
    guard.Failed();
    throw e.AddContext(Issued(step), Translated(step));
  }
  SqlValue value;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(stmt, 0)) {
      case SQLITE_INTEGER: value = SqlValue{SqlValue::Kind::Integer, sqlite3_column_int64(stmt, 0), 0, {}}; break;
      case SQLITE_FLOAT: value = SqlValue{SqlValue::Kind::Real, 0, sqlite3_column_double(stmt, 0), {}}; break;
      case SQLITE_NULL: break;
      default: value = SqlValue{SqlValue::Kind::Text, 0, 0, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))};
    }
    rc = sqlite3_step(stmt);
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    guard.Failed();
    throw SqliteError(db_, rc).AddContext(Issued(step), Translated(step));
  }
  if (run.trace) run.trace->push_back(TraceEntry{Issued(step), Translated(step), {}});
  return value;
}

void TsqlEngineImpl::RunSteps(const std::vector<Step>& steps, const std::vector<Variant>& params, RunContext& run) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Nop: break;
      case Step::Kind::Declare:
        for (int slot : step.var_slots) state_.vars[static_cast<size_t>(slot)] = SqlValue{};
        break;
      case Step::Kind::Sql:
        if (step.returns_rows) {
          ResultSet rows;
          RunSql(step, params, run, &rows);
          run.result.result_sets.push_back(std::move(rows));
        } else {
          RunSql(step, params, run, nullptr);
        }
        if (!step.temp_created.empty()) {
          run.result.temp_tables_created.push_back(step.temp_created);
          catalog_.ForgetTemp(step.temp_created);
        }
        if (!step.temp_dropped.empty()) {
          run.result.temp_tables_dropped.push_back(step.temp_dropped);
          catalog_.ForgetTemp(step.temp_dropped);
        }
        break;
      case Step::Kind::AssignVars:
        RunSql(step, params, run, nullptr);
        break;
      case Step::Kind::If: {
        SqlValue cond = EvalScalar(step, params, run);
        bool truth = (cond.kind == SqlValue::Kind::Integer && cond.integer != 0) ||
                     (cond.kind == SqlValue::Kind::Real && cond.real != 0);
        RunSteps(truth ? step.then_steps : step.else_steps, params, run);
        break;
      }
      case Step::Kind::Raiserror: {
        std::string message = step.message;
        if (!step.sql.empty()) {
          SqlValue v = EvalScalar(step, params, run);
          message = v.kind == SqlValue::Kind::Text ? v.text : "";
        }
        DbError error(message, 50000, "42000");
        throw error.AddContext(Issued(step), Translated(step));
      }
    }
  }
}

int TsqlEngineImpl::OnTransactionEnd(void* engine) {
  ++static_cast<TsqlEngineImpl*>(engine)->transaction_ends_;
  return 0;  // the commit goes on
}

void TsqlEngineImpl::OnRollback(void* engine) { ++static_cast<TsqlEngineImpl*>(engine)->transaction_ends_; }

void TsqlEngineImpl::CheckSchema() {
  const bool writing = sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
  if (writing && !schema_unsure_ && checked_at_end_ == transaction_ends_) return;
  catalog_.CheckSchemaVersion();
  schema_unsure_ = false;
  // Checked outside a write transaction, the next batch checks again: another handle may
  // change the schema before this one writes.
  checked_at_end_ = writing ? transaction_ends_ : UINT64_MAX;
}

BatchResult TsqlEngineImpl::Execute(std::string_view tsql, const std::vector<Variant>& params,
                                    WriteObserver* observer, std::vector<TraceEntry>* trace) {
  CheckSchema();
  if (catalog_.main_generation() != collation_generation_) {
    // The schema changed: another handle may have changed the ledger's collation.
    collation_generation_ = catalog_.main_generation();
    if (LedgerCollationChanged(db_, *collation_)) collation_ = &OpenLedgerCollation(db_);
  }
  std::shared_ptr<const Program> program = Translate(tsql, params);
  RunContext run;
  run.observer = observer;
  run.trace = trace;
  state_.var_types = program->var_types;
  state_.vars.assign(program->var_types.size(), SqlValue{});
  // The integers bound for this program; forgotten when the batch ends, however it ends.
  struct LiftedScope {
    TsqlEngineImpl& engine;
    ~LiftedScope() {
      engine.lifted_ = nullptr;
      engine.lifted_base_ = 0;
      engine.shown_values_ = nullptr;
    }
  } lifted_scope{*this};
  lifted_ = &program->lifted;
  lifted_base_ = program->param_count;
  shown_values_ = program->shared ? &program->values : nullptr;
  RunSteps(program->Steps(), params, run);
  if (run.created_table) RecordLedgerCollationIfAbsent(db_, *collation_);
  return std::move(run.result);
}

std::string TsqlEngineImpl::Issued(const Step& step) const {
  return shown_values_ ? ShownText(step.issued, *shown_values_) : step.issued;
}

std::string TsqlEngineImpl::Translated(const Step& step) const {
  return shown_values_ ? ShownText(step.sql, *shown_values_) : step.sql;
}

void TsqlEngineImpl::DropTempTables() {
  std::vector<std::string> names;
  {
    StmtGuard guard;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM temp.sqlite_master WHERE type='table'", -1, &guard.stmt, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(guard.stmt) == SQLITE_ROW) {
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(guard.stmt, 0));
      if (name.rfind("sqlite_", 0) != 0) names.push_back(name);
    }
  }
  for (const std::string& name : names) DropTempTable(name);
}

void TsqlEngineImpl::DropTempTable(std::string_view name) {
  std::string quoted = "DROP TABLE IF EXISTS temp.\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += "\"";
  char* err = nullptr;
  schema_unsure_ = true;
  sqlite3_exec(db_, quoted.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  catalog_.ForgetTemp(std::string(name));
}

TsqlEngineImpl::~TsqlEngineImpl() {
  statements_.Clear();
  sqlite3_set_authorizer(db_, nullptr, nullptr);  // the handle may outlive the engine
  sqlite3_commit_hook(db_, nullptr, nullptr);
  sqlite3_rollback_hook(db_, nullptr, nullptr);
}

TsqlEngine::TsqlEngine(sqlite3* db) : impl_(std::make_unique<TsqlEngineImpl>(db)) {}
TsqlEngine::~TsqlEngine() = default;

BatchResult TsqlEngine::Execute(std::string_view tsql, const std::vector<Variant>& params,
                                WriteObserver* observer, std::vector<TraceEntry>* trace) {
  return impl_->Execute(tsql, params, observer, trace);
}

const TextCollation& TsqlEngineImpl::SetLedgerCollation(std::string_view name) {
  collation_ = &ChangeLedgerCollation(db_, name);
  schema_unsure_ = true;
  catalog_.CheckSchemaVersion();
  collation_generation_ = catalog_.main_generation();
  return *collation_;
}

const TextCollation& TsqlEngine::collation() const { return impl_->collation(); }
void TsqlEngine::SetLedgerCollation(std::string_view name) { impl_->SetLedgerCollation(name); }
void TsqlEngine::DropTempTables() { impl_->DropTempTables(); }
void TsqlEngine::DropTempTable(std::string_view name) { impl_->DropTempTable(name); }

}  // namespace davuz::db::sqlite

namespace davuz::db::sqlite {

namespace {

// Whether the lifted integers of a translated statement may be bound instead of printed: only
// in DML and queries, never in DDL (DEFAULT takes no parameter) nor where SQLite reads a
// number as a column position or compares printed expressions (ORDER BY, GROUP BY). A
// statement ordered by columns whose lifted literals all stand before its first ORDER BY
// (the conditions of a read in order) binds them: no ORDER BY term holds one.
bool MayBindLiterals(const std::string& sql) {
  const size_t first_marker = sql.find('\x1e');
  if (first_marker == std::string::npos) return false;
  static constexpr std::string_view kStarts[] = {"SELECT ", "INSERT INTO ", "UPDATE ", "DELETE FROM "};
  bool dml = false;
  for (std::string_view start : kStarts) dml = dml || sql.compare(0, start.size(), start) == 0;
  const size_t order_by = sql.find("ORDER BY");
  return dml && (order_by == std::string::npos || sql.rfind('\x1e') < order_by) &&
         sql.find("GROUP BY") == std::string::npos && sql.find("CREATE ") == std::string::npos &&
         sql.find(" DEFAULT ") == std::string::npos;
}

// `sql` with each marker "\x1e<ordinal>\x1f" (an integer) or "\x1e<ordinal>m\x1f" (an amount
// in ten-thousandths) as the parameter ?<first + ordinal>; a decimal printed as written
// ("\x1e<ordinal>t\x1f") is put back as its text, as SQLite reads it when printed.
std::string BindLiterals(const std::string& sql, int first, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(sql.size());
  for (size_t k = 0; k < sql.size(); ++k) {
    if (sql[k] != '\x1e') { out += sql[k]; continue; }
    const size_t close = sql.find('\x1f', k);
    const int ordinal = std::stoi(sql.substr(k + 1, close - k - 1));
    if (sql[close - 1] == 't') {
      out += values.at(static_cast<size_t>(ordinal));
    } else {
      out += '?';
      out += std::to_string(first + ordinal);
    }
    k = close;
  }
  return out;
}

// Gives the steps of `program` (instantiated from `marked`, step for step) their bound form;
// adds what that takes to `memory` (the translation cache's measure).
void BindLiteralSteps(std::vector<Step>& steps, const std::vector<Step>& marked, int first,
                      const std::vector<std::string>& values, size_t& memory) {
  for (size_t k = 0; k < steps.size() && k < marked.size(); ++k) {
    // A template's bound form came along with the copy (BindTemplateSteps).
    if (marked[k].run_sql.empty() && MayBindLiterals(marked[k].sql)) {
      steps[k].run_sql = BindLiterals(marked[k].sql, first, values);
    }
    memory += steps[k].run_sql.size();
    BindLiteralSteps(steps[k].then_steps, marked[k].then_steps, first, values, memory);
    BindLiteralSteps(steps[k].else_steps, marked[k].else_steps, first, values, memory);
  }
}

// Gives the steps of a template the bound form that serves every batch of its shape: those
// whose every lifted literal is a parameter (none put back as written).
void BindTemplateSteps(std::vector<Step>& steps, int first, size_t& memory) {
  for (Step& step : steps) {
    if (MayBindLiterals(step.sql) && step.sql.find("t\x1f") == std::string::npos) {
      step.run_sql = BindLiterals(step.sql, first, {});
      memory += step.run_sql.size();
    }
    BindTemplateSteps(step.then_steps, first, memory);
    BindTemplateSteps(step.else_steps, first, memory);
  }
}

// The values bound for the lifted literals: integers as they are, decimals as money in
// ten-thousandths.
std::vector<int64_t> LiftedNumbers(const std::vector<std::string>& values) {
  std::vector<int64_t> numbers;
  numbers.reserve(values.size());
  for (const std::string& value : values) {
    int64_t number = 0;
    if (value.find('.') == std::string::npos) {
      // Lifted integers are digits only, nine at most.
      std::from_chars(value.data(), value.data() + value.size(), number);
    } else if (MoneyOfText(value, number) != MoneyText::Ok) {
      number = 0;  // never bound: the template prints this decimal as written
    }
    numbers.push_back(number);
  }
  return numbers;
}

// Whether every step of a template runs through its bound form, so that its batches can run
// its steps as they stand; collects the ordinals its SQL prints as money.
bool RunsBound(const std::vector<Step>& steps, std::vector<size_t>& money) {
  for (const Step& step : steps) {
    if (step.run_sql.empty() && step.sql.find('\x1e') != std::string::npos) return false;
    if (step.temp_index_sql.find('\x1e') != std::string::npos || step.message.find('\x1e') != std::string::npos ||
        step.temp_created.find('\x1e') != std::string::npos || step.temp_dropped.find('\x1e') != std::string::npos) {
      return false;
    }
    for (size_t at = step.sql.find('\x1e'); at != std::string::npos; at = step.sql.find('\x1e', at + 1)) {
      const size_t close = step.sql.find('\x1f', at);
      if (close == std::string::npos) return false;
      if (step.sql[close - 1] == 'm') money.push_back(static_cast<size_t>(std::stoul(step.sql.substr(at + 1, close - at - 2))));
    }
    if (!RunsBound(step.then_steps, money) || !RunsBound(step.else_steps, money)) return false;
  }
  return true;
}

// The program of one batch of a template that runs bound: the template's steps with the
// batch's literals; null when an amount does not fit as money (as Instantiate finds it).
std::shared_ptr<const Program> InstantiateShared(const std::shared_ptr<const Program>& tmpl,
                                                 std::vector<std::string>& values) {
  int64_t money = 0;
  for (size_t ordinal : tmpl->money_ordinals) {
    if (ordinal >= values.size() || MoneyOfText(values[ordinal], money) != MoneyText::Ok) return nullptr;
  }
  auto program = std::make_shared<Program>();
  program->var_types = tmpl->var_types;
  program->param_count = tmpl->param_count;
  program->uses_temp = tmpl->uses_temp;
  program->lifted = LiftedNumbers(values);
  program->shared = tmpl;
  program->values = std::move(values);  // the batch's shape is done with them
  return program;
}

// The program for the batch's own literals, run through parameters where it can be; null when
// a value does not fit the template (Instantiate).
std::shared_ptr<Program> InstantiateBound(const Program& marked, const std::vector<std::string>& values,
                                          bool issued_has_markers) {
  std::shared_ptr<Program> program = Instantiate(marked, values, issued_has_markers);
  if (!program) return nullptr;
  program->lifted = LiftedNumbers(values);
  program->memory += program->lifted.size() * sizeof(int64_t);
  BindLiteralSteps(program->steps, marked.steps, program->param_count + 1, values, program->memory);
  return program;
}

}  // namespace

std::shared_ptr<const Program> TsqlEngineImpl::Translate(std::string_view tsql, const std::vector<Variant>& params) {
  // The key is the text, plus the kinds of the parameters when there are any (a money and a
  // text parameter translate differently).
  std::string_view key = tsql;
  std::string suffix;
  if (!params.empty()) {
    suffix += '\x01';
    for (const Variant& p : params) suffix += static_cast<char>('A' + static_cast<int>(p.type()));
    key_buffer_.assign(tsql);
    key_buffer_ += suffix;
    key = key_buffer_;
  }
  const uint64_t main_gen = catalog_.main_generation();
  const uint64_t temp_gen = catalog_.temp_generation();
  if (auto hit = cache_.Find(key, main_gen, temp_gen)) return hit;

  // The same statement with other integers or amounts may have been translated already.
  Shape& shape = shape_;
  const bool shaped = ComputeShape(tsql, shape);
  std::string& shape_key = shape.key;
  if (shaped) {
    shape_key += suffix;
    if (auto tmpl = cache_.Find(shape_key, main_gen, temp_gen)) {
      // Not kept under its own text: the next batch of the shape has other values as a rule,
      // and making the program again from the template costs less than keeping each one.
      if (tmpl->runs_bound) {
        if (std::shared_ptr<const Program> program = InstantiateShared(tmpl, shape.lifted.values)) return program;
      } else if (std::shared_ptr<const Program> program = InstantiateBound(*tmpl, shape.lifted.values, true)) {
        return program;
      }
    }
  }
  std::vector<TsqlType> types;
  types.reserve(params.size());
  for (const Variant& p : params) types.push_back(ParamTypeOf(p));
  std::shared_ptr<Program> marked;
  try {
    marked = TranslateBatch(catalog_, tsql, types, shaped ? &shape.lifted : nullptr);
  } catch (DbError& e) {
    throw e.AddContext(std::string(tsql), "");
  }
  std::shared_ptr<const Program> program = marked;
  if (shaped) {
    program = InstantiateBound(*marked, shape.lifted.values, false);
    if (!program) {
      // The translation marks only values that fit it; should one not, the batch is printed
      // as it stands, and no template is kept.
      try {
        program = TranslateBatch(catalog_, tsql, types, nullptr);
      } catch (DbError& e) {
        throw e.AddContext(std::string(tsql), "");
      }
      cache_.Insert(std::string(key), program, main_gen, temp_gen);
      return program;
    }
    if (IsReusable(shape.lifted)) {
      std::shared_ptr<Program> tmpl = MakeTemplate(*marked, tsql, shape);
      BindTemplateSteps(tmpl->steps, tmpl->param_count + 1, tmpl->memory);
      tmpl->runs_bound = RunsBound(tmpl->steps, tmpl->money_ordinals);
      if (!tmpl->runs_bound) tmpl->money_ordinals.clear();
      cache_.Insert(shape_key, std::move(tmpl), main_gen, temp_gen);
    }
  }
  cache_.Insert(std::string(key), program, main_gen, temp_gen);
  return program;
}

}  // namespace davuz::db::sqlite
