// What the stages of the T-SQL translator share, and only they: the translated expression,
// the FROM items in T-SQL name scope, and the Translator whose members live one file a stage.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_ast.h"
#include "db/sqlite/tsql_catalog.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_lexer.h"
#include "db/sqlite/tsql_program.h"
#include "db/sqlite/tsql_translator.h"
#include "db/sqlite/tsql_types.h"
#include "foundation/text.h"

// The stages, one file each:
//   tsql_translator.cpp              the batch, statements and control flow, errors, lifted literals
//   tsql_translate_dml.cpp           INSERT, UPDATE ... FROM, DELETE
//   tsql_translate_ddl.cpp           CREATE TABLE / INDEX, DROP TABLE / VIEW / INDEX
//   tsql_translate_select.cpp        SELECT, FROM with its name scope, UNION, GROUP BY checks
//   tsql_translate_conversions.cpp   conversions between T-SQL types, rounding to a scale
//   tsql_translate_expressions.cpp   operators, predicates, CASE
//   tsql_translate_functions.cpp     the built-in functions, as a table name -> emitter
//   tsql_translate_merge.cpp         LEFT JOINs of plain derived tables merged into the query
//   tsql_translate_temp_index.cpp    seek indexes of temp tables for the UPDATEs that need them
namespace davuz::db::sqlite::translation {

/// The CREATE INDEX IF NOT EXISTS of a temp `target` for the column that `where` keeps to a
/// range or a value of (`target_key`: the target's alias or name), or empty text.
std::string TempSeekIndexSql(const Expr& where, const TableInfo& target, std::string_view target_key);
size_t CharCount(std::string_view s);
bool IsIntegerText(std::string_view s);
bool IsNumberText(std::string_view s);
bool IsAggregateName(const std::string& name);

// How tightly the top operator of a printed expression binds in SQLite, loosest first. An
// operand is parenthesised only when its operator binds more loosely than the place it goes.
enum Prec : int {
  kPrecOr = 1,
  kPrecAnd,
  kPrecNot,
  kPrecEquality,    ///< = <> IS IN LIKE BETWEEN
  kPrecRelational,  ///< < <= > >=
  kPrecBitwise,     ///< & |
  kPrecAdditive,    ///< + -
  kPrecMultiplicative,
  kPrecConcat,      ///< ||
  kPrecCollate,     ///< x COLLATE TSQLCI
  kPrecUnary,       ///< -x, ~x, a negative number
  kPrecAtom,        ///< a name, a literal, a call, anything in parentheses
};

// An expression as translated: its SQLite text and its T-SQL type.
struct Emitted {
  std::string sql;
  int prec = kPrecAtom;       ///< the Prec of `sql`'s top operator
  /// An integer + / - chain printed flat whose range check (tsql_int of this many bytes) is
  /// still to come at the chain's end; 0 when `sql` is complete. Only within Binary.
  int unchecked_bytes = 0;
  /// A money + / - chain printed flat whose overflow check (tsql_mny) is still to come.
  bool unchecked_money = false;
  TsqlType type;
  bool plain_column = false;  ///< a column reference: keeps its declared collation
  bool literal = false;
  LiteralKind literal_kind = LiteralKind::Null;
  std::string literal_value;
  /// A number literal: offset of its number token (the shape's lifted literals go by it).
  size_t number_pos = static_cast<size_t>(-1);
  bool aggregate = false;
  bool outer_ref = false;     ///< a column of an enclosing query
  /// Every value is already exact at this many decimals (an integer, NULL, a money or decimal
  /// column, or a CASE / isnull of such), so a write into a column of that scale or more needs
  /// no round(); -1 when not known.
  int exact_scale = -1;
};

/// `e`'s SQL as an operand at a place of precedence `at`: in parentheses when it binds more
/// loosely.
std::string Operand(const Emitted& e, int at);
/// `e`'s SQL followed by COLLATE TSQLCI.
std::string Collated(const Emitted& e);
/// Terms joined by " AND " or " OR " flat, in groups of at most a hundred, so that 10,000 terms
/// stay within SQLite's expression depth.
std::string JoinChain(std::vector<std::string> terms, const std::string& separator);

/// Bytes of an integer type as tsql_int takes them: 0 bit, 1 tinyint, 2 smallint, 4 int, 8 bigint.
int IntegerBytes(const TsqlType& t);
/// `sql` converted to the integer type of `bytes` bytes, SQL Server's 8115 beyond its range.
std::string CheckedInteger(const std::string& sql, int bytes);
/// `sql`, SQL Server's 8115 where float arithmetic overflowed.
std::string CheckedFloat(const std::string& sql);
/// Text a float reads: digits with a point and an exponent ('1e5', '-2.5E-3').
bool IsFloatText(std::string_view s);

// The decimals at which values of type `t` are exact as stored: 0 for the integers, the scale
// of money and decimal (written through round()), -1 otherwise.
int ExactDecimals(const TsqlType& t);

struct SourceColumn {
  std::string name;
  TsqlType type;
};

// A FROM item visible to expressions: a table, view, temp table or derived table.
struct Source {
  std::string key;        ///< folded alias, or folded table name without alias
  std::string emit_name;  ///< how columns are qualified in the output
  std::string table;      ///< the table's name for named items
  bool is_temp = false;
  std::vector<SourceColumn> columns;
  /// A derived table merged into its query (tsql_translate_merge.cpp): each column as read.
  std::vector<Emitted> merged;
  int Find(std::string_view name) const;
};

struct OutCol {
  std::string name;
  TsqlType type;
  bool plain_column = false;
};

struct Scope {
  std::vector<Source> sources;
  size_t visible_from = 0;
  Scope* outer = nullptr;
};

struct SelectResult {
  std::string sql;
  std::vector<OutCol> cols;
  bool single_row = false;  ///< an aggregate without GROUP BY, or TOP 1: at most one row
  const Expr* top = nullptr;  ///< the TOP of a single SELECT
};

/// Where a value is converted: compared with another type, written into a column, assigned to
/// a variable, or converted by CAST / CONVERT.
enum class ConvMode { Compare, Write, VarWrite, Cast };

struct SelectOptions {
  bool derived = false;               ///< a derived table: names must be given and distinct
  std::string derived_alias;
  const std::vector<TsqlType>* coerce_to = nullptr;  ///< INSERT ... SELECT target types
  const std::vector<int>* assign_slots = nullptr;    ///< SELECT @v = ...: one slot per item
};

/// A FROM item of an UPDATE or DELETE in the left-deep list of its joins.
struct FlatItem {
  const TableRef* ref;
  bool starts_list;  ///< the first item or one after a comma: not joined by a JOIN
  JoinKind join;     ///< the JOIN that brings it in, when not `starts_list`
  const Expr* on;
};

/// The first SELECT of a query, inside the queries that only stand for a chain (`nested`).
const SelectStmt& FirstQuery(const SelectStmt& s);

/// The SQLite keyword of a join, with its blanks: " JOIN ", " LEFT JOIN ", ...
std::string JoinKeyword(JoinKind kind);
bool IsOuterJoin(JoinKind kind);

class Translator {
 public:
  Translator(Catalog& catalog, std::string_view text, const std::vector<TsqlType>& param_types,
             LiftedLiterals* lifted)
      : catalog_(catalog), text_(text), param_types_(param_types), lifted_(lifted) {}

  std::shared_ptr<Program> Run();

  // ---- statements and control flow (tsql_translator.cpp) ----
  static void CountMemory(const std::vector<Step>& steps, size_t& memory);
  [[noreturn]] void Fail(int number, const std::string& message, size_t pos);
  [[noreturn]] void Unsupported(const std::string& what, size_t pos);
  std::string MarkedLiteral(const Expr& e, std::string_view form);
  std::string MarkedNumber(const Expr& e);
  std::string MarkedDecimal(const Expr& e);
  bool IsLifted(const Emitted& e) const;
  std::string MarkedMoney(const Emitted& e);
  void DependsOnValue(const Expr& e);
  void DependsOnValue(const Emitted& e);
  std::string Demark(const std::string& sql) const;
  std::shared_ptr<const TableInfo> FindTable(const std::string& name);
  Source SourceOf(const TableInfo& info, const std::string& alias);
  int VarSlot(const std::string& name, size_t pos);
  Step MakeStep(const Stmt& s, Step::Kind kind);
  void Statement(const Stmt& s, std::vector<Step>& out);
  size_t FindCondEnd(const Stmt& s);
  std::shared_ptr<TableInfo> ViewInfo(const std::string& name, const std::vector<OutCol>& cols);
  void RaiserrorStatement(const Stmt& s, std::vector<Step>& out);
  void SelectStatement(const Stmt& s, std::vector<Step>& out);
  void SelectInto(const Stmt& s, std::vector<Step>& out);

  // ---- DML (tsql_translate_dml.cpp) ----
  void InsertStatement(const Stmt& s, std::vector<Step>& out);
  void Flatten(const TableRef& ref, bool starts_list, JoinKind join, const Expr* on, std::vector<FlatItem>& out);
  std::vector<std::optional<Emitted>> SharedAggregates(const Stmt& s, std::vector<std::string>& derived_tables);
  static bool SplitSingleItem(const std::string& sql, std::string& item, std::string& rest);
  void UpdateStatement(const Stmt& s, std::vector<Step>& out);
  void DeleteStatement(const Stmt& s, std::vector<Step>& out);
  void DeleteThroughView(const Stmt& s, const TableInfo& view, std::vector<Step>& out);

  // ---- DDL (tsql_translate_ddl.cpp) ----
  std::string DefaultSql(const Expr& e, const TsqlType& type);
  void CreateTableStatement(const Stmt& s, std::vector<Step>& out);
  void DropStatement(const Stmt& s, std::vector<Step>& out);
  void CreateIndexStatement(const Stmt& s, std::vector<Step>& out);
  void DropIndexStatement(const Stmt& s, std::vector<Step>& out);
  bool IndexExists(const TableInfo& table, const std::string& index);
  void DeferredError(const Stmt& s, int number, const std::string& message, std::vector<Step>& out);

  // ---- SELECT and name scope (tsql_translate_select.cpp) ----
  Source SourceOfRef(const TableRef& ref, Scope* outer, std::string& sql);
  std::string FromClause(const std::vector<TableRefPtr>& from, Scope& scope);
  std::string FromTree(const TableRef& ref, Scope& scope, size_t tree_start);
  SelectResult TranslateSelect(const SelectStmt& s, Scope* outer, const SelectOptions& opts);
  void CheckDerivedNames(const std::vector<OutCol>& cols, const std::string& alias, size_t pos);
  SelectResult SelectCore(const SelectStmt& s, Scope* outer, const SelectOptions& opts,
                          const std::vector<OrderItem>* order_by);
  std::string OrderTerm(const Expr& e, Scope& scope, const std::vector<OutCol>& cols);
  void CheckGrouped(const Expr& e, Scope& scope, const std::unordered_set<std::string>& groups, bool in_having);
  [[noreturn]] void NotGrouped(const Emitted& column, bool in_having, size_t pos);
  std::string ColumnName(const Expr& e, Scope& scope);
  Emitted ResolveColumn(const Expr& e, Scope& scope);

  // ---- merged derived tables (tsql_translate_merge.cpp) ----
  bool MergeLeftDerived(const TableRef& derived, const Expr* on, Scope& scope, size_t tree_start,
                        const std::string& guard, std::string& sql);

  // ---- conversions (tsql_translate_conversions.cpp) ----
  static Emitted Make(std::string sql, TsqlType type, bool aggregate = false);
  /// Rounds `sql` to `scale` decimals, as SQL Server keeps money and decimal exact: the one
  /// place where the translation rounds a money or decimal value.
  static std::string RoundTo(const std::string& sql, int scale);
  Emitted Convert(const Emitted& e, const TsqlType& to, ConvMode mode, size_t pos, int style = -1);
  Emitted ToMoney(const Emitted& e, const TsqlType& to, ConvMode mode, size_t pos);
  std::string DateToText(const std::string& sql, int style);
  void Comparable(Emitted& l, Emitted& r, size_t pos);
  static bool BothText(const Emitted& l, const Emitted& r);

  // ---- expressions (tsql_translate_expressions.cpp) ----
  Emitted Expression(const Expr& e, Scope& scope);
  Emitted Binary(const Expr& e, Scope& scope);
  Emitted BinaryOp(const std::string& op, Emitted l, Emitted r, size_t pos);
  Emitted MoneyOp(const std::string& op, Emitted l, Emitted r, size_t pos);
  static TsqlType HigherIntType(const TsqlType& a, const TsqlType& b);
  Emitted Case(const Expr& e, Scope& scope);

  // ---- functions (tsql_translate_functions.cpp) ----
  Emitted Function(const Expr& e, Scope& scope);
  Emitted Aggregate(const Expr& e, Scope& scope);

  Catalog& catalog_;
  std::string_view text_;
  const std::vector<TsqlType>& param_types_;
  std::shared_ptr<Program> program_;
  int shared_aggregates_ = 0;  // "_aggN" derived tables made so far
  std::unordered_map<std::string, std::shared_ptr<const TableInfo>> overlay_;
  std::unordered_map<std::string, int> vars_;
  std::unordered_map<std::string, bool> identity_insert_;
  /// Indexes created (true) or dropped (false) earlier in the batch, by "table\x1findex" folded.
  std::unordered_map<std::string, bool> index_overlay_;
  std::unordered_set<std::string> dropped_tables_;  ///< folded: their indexes went with them
  LiftedLiterals* lifted_ = nullptr;
  bool marking_ = true;  ///< off in DDL, whose literal forms are printed by value
  bool uses_temp_ = false;
  std::string merge_prefix_;  ///< output names of the tables of merged derived tables
};

}  // namespace davuz::db::sqlite::translation
