// The embedded dialect over ODBC for the tests: TranslateBatch makes the SQLite program, whose
// SQL steps run through the ODBC driver and whose procedural steps (variables, IF, RAISERROR)
// are interpreted here, as the embedded engine interprets them.
#include "db/odbc/odbc_dialect.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "db/sqlite/ledger_collation.h"
#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_translator.h"
#include "db/sqlite/tsql_types.h"

namespace davuz::db::odbc {

using sqlite::Program;
using sqlite::SqlValue;
using sqlite::Step;
using sqlite::TsqlType;
using sqlite::TypeKind;

// Translates a T-SQL batch into steps and runs them on one SQLite connection reached in two ways:
// statements go through the ODBC handle, while the sqlite3 pointer behind it carries the
// collation, the registered functions and the last insert rowid. Attach gets that pointer with a
// query and builds the runner on it. Execute then translates, sizes the variable slots and walks
// the steps, each SQL step passing through RunSql. Variables and the identity value live in the
// FunctionState handed to the registered functions, so this object must stay at one address; the
// runner keeps it on the heap.
class DialectState {
 public:
  explicit DialectState(sqlite3* db) : catalog(db) {
    sqlite::OpenLedgerCollation(db);  // TSQLCI, as the file records it
    sqlite::RegisterTsqlFunctions(db, &functions);
  }
  sqlite::FunctionState functions;
  sqlite::Catalog catalog;
};

namespace {

using Clock = std::chrono::steady_clock;


ValueKind KindOf(const TsqlType& type) {
  switch (type.kind) {
    case TypeKind::Bit: return ValueKind::kBool;
    case TypeKind::TinyInt: return ValueKind::kTinyInt;
    case TypeKind::SmallInt: return ValueKind::kSmallInt;
    case TypeKind::Int: return ValueKind::kInt;
    case TypeKind::BigInt: return ValueKind::kBigInt;
    case TypeKind::Float: return ValueKind::kDouble;
    case TypeKind::Money: case TypeKind::SmallMoney: return ValueKind::kMoney;
    case TypeKind::Decimal: return ValueKind::kDecimal;
    case TypeKind::DateTime: return ValueKind::kDateTime;
    // With no type to go by, each value's own form decides; the kinds not listed here are read as
    // text.
    case TypeKind::Unknown: case TypeKind::Null: return ValueKind::kGuess;
    default: return ValueKind::kText;
  }
}

// The translated statement with its numbered markers (?3) as plain ones in order, and the
// values to bind to them: the SQLite ODBC driver counts only plain markers.
std::string PlainMarkers(const std::string& sql, const std::vector<Variant>& params, std::vector<Variant>& bound) {
  // Values are bound by order of appearance, so a marker used twice is bound twice: "a = ?2 AND b
  // = ?1 OR c = ?2" becomes "a = ? AND b = ? OR c = ?" with the second, first and second
  // parameter.
  std::string out;
  out.reserve(sql.size());
  size_t next = 0;
  for (size_t at = 0; at < sql.size(); ++at) {
    const char c = sql[at];
    // Quoted text is copied whole, so a ? inside it is no marker. A doubled quote needs no case of
    // its own: 'it''s' passes as 'it' and then 's'. An unclosed quote takes the rest of the text.
    if (c == '\'' || c == '"') {
      const size_t close = sql.find(c, at + 1);
      const size_t end = close == std::string::npos ? sql.size() : close + 1;
      out.append(sql, at, end - at);
      at = end - 1;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    size_t digits = at + 1;
    while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') ++digits;
    // A plain marker takes its position among all the markers seen so far, numbered ones included.
    size_t index = next++;
    if (digits > at + 1) index = static_cast<size_t>(std::atoi(sql.c_str() + at + 1)) - 1;
    // A marker ?0 wraps to the largest size_t and is refused here too.
    if (index >= params.size()) throw DbError("No value given for parameter " + std::to_string(index + 1) + ".", 0, "07002");
    bound.push_back(params[index]);
    out += '?';
    at = digits - 1;
  }
  return out;
}

// The recordset's columns of a step: the translator's names and types; a type it left open
// is the column's declared type, then the value's own form.
ColumnAdjuster ColumnsOf(const Step& step) {
  // The step is captured by reference, so the adjuster must not outlive it.
  return [&step](std::vector<ColumnPlan>& plans) {
    for (size_t index = 0; index < plans.size(); ++index) {
      TsqlType type;
      if (index < step.columns.size()) {
        type = step.columns[index].type;
        plans[index].column.name = step.columns[index].name;
      }
      if (!type.IsKnown()) type = sqlite::ParseDeclaredType(plans[index].type_name);
      ResultColumn& column = plans[index].column;
      column.ado_type = sqlite::AdoTypeOf(type);
      // A negative length marks text without a limit and is reported as the largest 32-bit
      // integer; nvarchar(50) reports 50.
      column.defined_size = type.IsText() ? (type.length < 0 ? 2147483647 : type.length) : 0;
      column.precision = type.kind == TypeKind::Decimal ? type.precision : 0;
      column.numeric_scale = type.kind == TypeKind::Decimal ? type.scale : 0;
      plans[index].kind = KindOf(type);
    }
  };
}

// One Execute call's context, passed through nested IF branches so that they all add to the same
// result. The parameters are only referenced and must outlive it.
struct Run {
  SQLHDBC dbc;
  const std::vector<Variant>& params;
  int timeout;
  std::vector<TraceEntry>* trace;
  uint64_t session_id;
  BatchResult result;
};

void Trace(Run& run, const Step& step, std::chrono::system_clock::time_point started, Clock::time_point start,
           const std::string& error = {}) {
  if (run.trace) run.trace->push_back(TraceOf(step.issued, step.sql, started, start, error, run.session_id));
}

// Runs one translated statement through ODBC; its rows go to `rows` when given.
void RunSql(Run& run, const Step& step, sqlite3* db, sqlite::FunctionState& functions, BatchResult* rows) {
  // The wall clock dates the trace entry; the steady clock measures the duration, which a clock
  // change must not distort.
  const auto started = std::chrono::system_clock::now();
  const auto start = Clock::now();
  try {
    std::vector<Variant> bound;
    const std::string sql = PlainMarkers(step.sql, run.params, bound);
    BatchResult local;
    const ColumnAdjuster adjust = ColumnsOf(step);
    // The new key of an identity INSERT, even when it equals the last key of another table.
    if (step.sets_identity) sqlite3_set_last_insert_rowid(db, 0);
    RunStatement(run.dbc, sql, bound, BindForms::kEmbedded, run.timeout, &adjust, {}, local);
    if (rows) {
      for (auto& set : local.result_sets) rows->result_sets.push_back(std::move(set));
      if (local.result_sets.empty()) rows->result_sets.emplace_back();  // no rows, no columns
    }
    // A step that does not count rows, or a driver that reports a negative count, leaves the count
    // of an earlier step standing.
    if (step.counts_rows && local.rows_affected >= 0) run.result.rows_affected = local.rows_affected;
    const int64_t identity_after = sqlite3_last_insert_rowid(db);
    // The rowid was set to 0 before the statement, so 0 here means that no row was inserted, and
    // the earlier identity is kept.
    if (step.sets_identity && identity_after != 0) {
      functions.identity = SqlValue{SqlValue::Kind::Integer, identity_after, 0, {}};
    }
  } catch (DbError& error) {
    // Marker conversion is inside the try as well, so a statement lacking a parameter value is
    // traced like one the driver refused.
    Trace(run, step, started, start, error.message());
    throw error.AddContext(step.issued, step.sql);
  }
  Trace(run, step, started, start);
}

// The one value of a step's SELECT (IF conditions, RAISERROR messages).
Variant Scalar(Run& run, const Step& step, sqlite3* db, sqlite::FunctionState& functions) {
  // Takes the first value of the first set that has a row; a SELECT without rows gives Null, which
  // an IF treats as false.
  BatchResult rows;
  RunSql(run, step, db, functions, &rows);
  for (const auto& set : rows.result_sets) {
    if (!set.rows.empty() && !set.rows.front().empty()) return set.rows.front().front();
  }
  return Variant::Null();
}

void RunSteps(Run& run, const std::vector<Step>& steps, sqlite3* db, DialectState& state) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Nop:
        break;
      case Step::Kind::Declare:
        for (int slot : step.var_slots) state.functions.vars[static_cast<size_t>(slot)] = SqlValue{};
        break;
      case Step::Kind::Sql: {
        if (step.returns_rows) {
          BatchResult rows;
          RunSql(run, step, db, state.functions, &rows);
          // RunSql adds an empty set when the driver returned none, so this loop runs at least
          // once and the caller gets a recordset.
          for (auto& set : rows.result_sets) {
            // The translator's columns even when no row came (an empty list keeps its fields).
            if (set.columns.empty()) {
              ColumnPlan plan;
              std::vector<ColumnPlan> plans(step.columns.size(), plan);
              ColumnsOf(step)(plans);
              for (auto& p : plans) set.columns.push_back(p.column);
            }
            run.result.result_sets.push_back(std::move(set));
          }
        } else {
          RunSql(run, step, db, state.functions, nullptr);
        }
        // Reached only when the statement succeeded, so a failed CREATE or DROP is not reported to
        // the session.
        if (!step.temp_created.empty()) {
          run.result.temp_tables_created.push_back(step.temp_created);
          state.catalog.ForgetTemp(step.temp_created);
        }
        if (!step.temp_dropped.empty()) {
          run.result.temp_tables_dropped.push_back(step.temp_dropped);
          state.catalog.ForgetTemp(step.temp_dropped);
        }
        break;
      }
      case Step::Kind::AssignVars:
        // The assignment happens inside the SELECT, through the registered functions; its rows are
        // not needed.
        RunSql(run, step, db, state.functions, nullptr);
        break;
      case Step::Kind::If: {
        const Variant condition = Scalar(run, step, db, state.functions);
        // A NULL or non-numeric condition takes the ELSE branch, as an unknown condition does in
        // T-SQL.
        const bool truth = condition.IsNumber() && condition.ToDouble() != 0;
        RunSteps(run, truth ? step.then_steps : step.else_steps, db, state);
        break;
      }
      case Step::Kind::Raiserror: {
        std::string message = step.message;
        if (!step.sql.empty()) {
          const Variant value = Scalar(run, step, db, state.functions);
          message = value.IsString() ? value.ToString() : "";
        }
        // 50000 is SQL Server's number for a RAISERROR with message text instead of a message
        // number. The throw ends the batch from any depth of IF, and the results collected so far
        // are not returned.
        DbError error(message, 50000, "42000");
        throw error.AddContext(step.issued, step.sql);
      }
    }
  }
}

}  // namespace

namespace {

// Device and inode identify the file itself, not its path. An in-memory or temporary database has
// no file name and gives false, leaving `identity` as it was.
bool FileOf(sqlite3* db, std::pair<uint64_t, uint64_t>& identity) {
  const char* path = sqlite3_db_filename(db, "main");
  struct stat info {};
  if (path == nullptr || *path == '\0' || ::stat(path, &info) != 0) return false;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return true;
}

}  // namespace

DialectRunner::DialectRunner(sqlite3* db) : db_(db), state_(std::make_unique<DialectState>(db)) {
  FileOf(db_, file_);
}

// False once the path is gone or leads to another file, for example after a new database was
// renamed over it; the open connection would still be on the old one.
bool DialectRunner::SameFileAsOpened() const {
  std::pair<uint64_t, uint64_t> now;
  return FileOf(db_, now) && now == file_;
}

// The identity value must not pass to the next user of the connection. Variables need no reset
// here, since Execute makes them anew for each batch.
void DialectRunner::ResetForReuse() {
  state_->functions.identity = SqlValue{};
  sqlite3_set_last_insert_rowid(db_, 0);
}

// Defined here because destroying the state needs the complete DialectState, which only this file
// has.
DialectRunner::~DialectRunner() = default;

std::unique_ptr<DialectRunner> DialectRunner::Attach(SQLHDBC dbc) {
  BatchResult result;
  // An address needs all 64 bits: read as text, whatever type the driver describes.
  const ColumnAdjuster as_text = [](std::vector<ColumnPlan>& plans) {
    for (auto& plan : plans) plan.kind = ValueKind::kText;
  };
  try {
    RunStatement(dbc, std::string("SELECT ") + kHandleFunction + "()", {}, BindForms::kEmbedded, 0, &as_text, {},
                 result);
  } catch (const DbError& error) {
    throw DbError("Test Dialect=SQLite runs over the SQLite ODBC driver with the handle extension loaded "
                  "(LoadExt=<path of the extension>): " + error.message(),
                  0, "08001");
  }
  if (result.result_sets.empty() || result.result_sets.front().rows.empty()) {
    throw DbError("The SQLite handle extension answered no handle", 0, "08001");
  }
  const Variant& address = result.result_sets.front().rows.front().front();
  // Text that is not a number parses to 0 and is refused below as a null handle.
  const int64_t raw = address.IsString() ? std::atoll(address.ToString().c_str()) : 0;
  // The address means something only in this process, where the driver is loaded too. The
  // connection stays the driver's: the runner never closes it and must not be used after the
  // disconnect.
  auto* db = reinterpret_cast<sqlite3*>(static_cast<intptr_t>(raw));
  if (db == nullptr) throw DbError("The SQLite handle extension answered no handle", 0, "08001");
  return std::unique_ptr<DialectRunner>(new DialectRunner(db));
}

BatchResult DialectRunner::Execute(SQLHDBC dbc, std::string_view text, const std::vector<Variant>& params,
                                   int timeout_seconds, std::vector<TraceEntry>* trace, uint64_t session_id) {
  state_->catalog.CheckSchemaVersion();
  std::vector<TsqlType> types;
  types.reserve(params.size());
  for (const Variant& param : params) types.push_back(sqlite::ParamTypeOf(param));
  std::shared_ptr<Program> program;
  try {
    program = sqlite::TranslateBatch(state_->catalog, text, types);
  } catch (DbError& error) {
    if (trace) {
      // No step exists yet to trace itself, so the failed batch is recorded here with an empty
      // translation.
      trace->push_back(TraceOf(std::string(text), {}, std::chrono::system_clock::now(), Clock::now(), error.message(),
                               session_id));
    }
    throw error.AddContext(std::string(text), "");
  }
  // Types and values are parallel lists indexed by variable slot. Both are replaced for each
  // batch, so no variable survives it, while the identity value does.
  state_->functions.var_types = program->var_types;
  state_->functions.vars.assign(program->var_types.size(), SqlValue{});
  Run run{dbc, params, timeout_seconds, trace, session_id, {}};
  const size_t traced = trace ? trace->size() : 0;
  const auto started = std::chrono::system_clock::now();
  const auto start = Clock::now();
  RunSteps(run, program->steps, db_, *state_);
  if (trace && trace->size() == traced) {
    // Only procedural steps (SET NOCOUNT, an isolation level): the batch ran as written.
    trace->push_back(TraceOf(std::string(text), std::string(text), started, start, {}, session_id));
  }
  // A member is not moved implicitly on return; without the move the result sets would be copied.
  return std::move(run.result);
}

namespace {

// Both branches of an IF count, since its condition is not known before the run: a DELETE under IF
// 1 = 0 still makes the batch a writing one.
bool AnyWrites(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.writes_persistent || AnyWrites(step.then_steps) || AnyWrites(step.else_steps)) return true;
  }
  return false;
}

}  // namespace

// Only translates and runs nothing; text that cannot be translated raises from here.
bool DialectRunner::WritesPersistent(std::string_view text, const std::vector<Variant>& params) {
  state_->catalog.CheckSchemaVersion();
  std::vector<TsqlType> types;
  for (const Variant& param : params) types.push_back(sqlite::ParamTypeOf(param));
  return AnyWrites(sqlite::TranslateBatch(state_->catalog, text, types)->steps);
}

void DialectRunner::DropTempTable(SQLHDBC dbc, const std::string& name) noexcept {
  try {
    // The temp. prefix keeps a persistent table of the same name untouched. Quotes in the name are
    // doubled, so a"b becomes temp."a""b".
    std::string quoted = "DROP TABLE IF EXISTS temp.\"";
    for (char c : name) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    quoted += "\"";
    BatchResult ignored;
    RunStatement(dbc, quoted, {}, BindForms::kEmbedded, 0, nullptr, {}, ignored);
    state_->catalog.ForgetTemp(name);
  } catch (...) {
    // A table that cannot be dropped dies with the connection; closing must not fail.
  }
}

}  // namespace davuz::db::odbc
