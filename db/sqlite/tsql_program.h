// A translated batch: the SQLite statements and procedural steps that the engine runs in
// order, with the typed result columns and the bookkeeping each statement needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/sqlite/tsql_types.h"

namespace davuz::db::sqlite {

/// A result column as translated: its T-SQL name and inferred type (Unknown: take the
/// declared type SQLite reports, then the storage class of the value).
struct CompiledColumn {
  std::string name;
  TsqlType type;
};

/// One step of a batch.
struct Step {
  enum class Kind {
    Sql,        ///< run `sql`; rows are a result set when `returns_rows`
    AssignVars, ///< run `sql` (SELECT tsql_setvar(...)), stepping every row; no result set
    Declare,    ///< reset `var_slots` to NULL
    If,         ///< run `sql` (one value); then `then_steps` or `else_steps`
    Raiserror,  ///< raise `message` with number 50000 (`sql` computes it when not literal)
    Nop,        ///< SET NOCOUNT, SET TRANSACTION ISOLATION LEVEL
  };
  Kind kind = Kind::Sql;
  std::string issued;      ///< the T-SQL of the statement, for traces and errors
  size_t src_begin = 0;    ///< where `issued` lies in the batch text
  size_t src_end = 0;
  std::string sql;         ///< translated SQLite SQL
  /// What is prepared when not empty: `sql` with the integers and amounts lifted for the shape
  /// as parameters after the batch's own, so that one statement serves every batch of the shape.
  std::string run_sql;
  std::vector<CompiledColumn> columns;
  bool returns_rows = false;
  bool writes_persistent = false;
  bool counts_rows = false;       ///< INSERT, UPDATE or DELETE: sets rows_affected
  bool sets_identity = false;     ///< INSERT into a table with an identity column
  std::string temp_created;       ///< #name created by this step
  std::string temp_dropped;       ///< #name dropped by this step
  /// Made (when missing) before the step runs, outside the trace: an index of the temp table
  /// the step reads by one column; it changes no result.
  std::string temp_index_sql;
  std::vector<int> var_slots;     ///< Declare
  std::string message;            ///< Raiserror
  int severity = 16;
  std::vector<Step> then_steps;
  std::vector<Step> else_steps;

  /// The text SQLite prepares.
  const std::string& Prepared() const { return run_sql.empty() ? sql : run_sql; }
};

/// A whole batch, ready to run.
struct Program {
  std::vector<Step> steps;
  std::vector<TsqlType> var_types;  ///< declared type per variable slot
  int param_count = 0;              ///< `?` markers in the batch
  std::vector<int64_t> lifted;      ///< values of the parameters of `run_sql` after those
  bool uses_temp = false;           ///< depends on temp tables (cache check)
  size_t memory = 0;                ///< approximate bytes, for the cache limit
  /// A template whose every step runs through its bound form (markers only in the texts that
  /// are shown), and the ordinals it prints as money: its batches may run its own steps.
  bool runs_bound = false;
  std::vector<size_t> money_ordinals;
  /// The template whose steps this program runs (then `steps` is empty), and the batch's
  /// literals, put into the template's texts where they are shown (traces, errors).
  std::shared_ptr<const Program> shared;
  std::vector<std::string> values;

  /// The steps that run.
  const std::vector<Step>& Steps() const { return shared ? shared->steps : steps; }
};

}  // namespace davuz::db::sqlite
