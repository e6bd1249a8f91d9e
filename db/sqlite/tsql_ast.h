// The syntax tree of the T-SQL subset the component sends: expressions, SELECT with its
// FROM tree, DML, DDL and the procedural statements of a batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/sqlite/tsql_types.h"

namespace davuz::db::sqlite {

struct SelectStmt;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
  Literal, Param, Var, Identity, Column, Star, Unary, Binary, Between, InList, InSelect,
  Exists, Subquery, Case, Func, Cast, IsNull, Like,
};

enum class LiteralKind { Integer, Decimal, String, Null };

/// An expression node; which members are used depends on `kind`.
struct Expr {
  ExprKind kind = ExprKind::Literal;
  size_t pos = 0;
  LiteralKind literal = LiteralKind::Null;
  std::string text;       ///< literal text or value, variable name, function name, operator
  std::string qualifier;  ///< Column / Star: the table or alias before the dot
  int param = 0;          ///< Param: 1-based index in source order
  size_t number_pos = static_cast<size_t>(-1);  ///< integer literal: offset of its number token
  std::vector<ExprPtr> args;  ///< operands, function arguments, IN list, CASE parts
  /// Binary: a chain of operators of one precedence level, applied left to right; `ops[k]`
  /// joins the operands before it and `args[k + 1]`. `text` is the first operator.
  std::vector<std::string> ops;
  std::vector<size_t> op_pos;
  bool chain_closed = false;  ///< parser only: a finished chain, not extended further
  std::unique_ptr<SelectStmt> select;
  bool negated = false;   ///< NOT BETWEEN / NOT IN / NOT EXISTS / IS NOT NULL / NOT LIKE
  bool distinct = false;  ///< count(distinct x)
  bool star = false;      ///< count(*)
  bool has_operand = false;  ///< CASE x WHEN ...
  bool has_else = false;
  TsqlType cast_type;     ///< CAST / CONVERT target
  int style = -1;         ///< CONVERT style
};

struct SelectItem {
  ExprPtr expr;
  std::string alias;       ///< empty when none
  std::string assign_var;  ///< SELECT @v = expr
};

/// How a FROM item is joined to the items before it.
enum class JoinKind { Inner, Left, Right, Full, Cross };

struct TableRef;
using TableRefPtr = std::unique_ptr<TableRef>;

/// A FROM item: a named table, a derived table, or a join of two items.
struct TableRef {
  enum class Kind { Named, Derived, Join } kind = Kind::Named;
  size_t pos = 0;
  std::string name;   ///< Named
  std::string alias;
  std::unique_ptr<SelectStmt> derived;
  JoinKind join = JoinKind::Inner;
  TableRefPtr left, right;
  ExprPtr on;
};

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
};

struct SelectStmt {
  size_t pos = 0;
  bool distinct = false;
  ExprPtr top;
  std::vector<SelectItem> items;
  std::string into;                 ///< SELECT ... INTO #t
  std::vector<TableRefPtr> from;    ///< comma-separated items
  ExprPtr where;
  std::vector<ExprPtr> group_by;
  ExprPtr having;
  std::unique_ptr<SelectStmt> union_next;  ///< the next SELECT of a UNION chain
  bool union_all = false;
  std::vector<OrderItem> order_by;  ///< of the whole chain (kept on its first SELECT)
};

struct ColumnDef {
  std::string name;
  TsqlType type;
  bool identity = false;
  bool not_null = false;
  bool primary_key = false;
  ExprPtr default_value;
};

struct SetClause {
  std::string qualifier;
  std::string column;
  std::string var;  ///< @v = expr
  ExprPtr value;
  size_t pos = 0;
};

struct VarDecl {
  std::string name;
  TsqlType type;
  ExprPtr init;
};

enum class StmtKind {
  Select, Insert, Update, Delete, CreateTable, DropTable, CreateIndex, CreateView, Declare,
  SetVar, SetOption, If, Block, Raiserror,
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

/// A statement of the batch with the source span it was parsed from.
struct Stmt {
  StmtKind kind = StmtKind::Select;
  size_t pos = 0;
  size_t end = 0;
  std::unique_ptr<SelectStmt> select;  ///< Select; Insert ... SELECT; CreateView
  std::string table;                   ///< Insert, Update/Delete target, Create/Drop, index table
  std::string alias;                   ///< Delete alias
  std::vector<std::string> columns;    ///< Insert column list; index columns
  std::vector<std::vector<ExprPtr>> values;
  std::vector<SetClause> sets;
  std::vector<TableRefPtr> from;
  ExprPtr where;
  std::vector<ColumnDef> column_defs;
  std::vector<std::string> primary_key;  ///< table-level PRIMARY KEY (cols)
  std::string index_name;
  bool unique = false;
  bool if_exists = false;
  std::vector<std::string> drop_names;
  std::vector<VarDecl> vars;
  std::string var;      ///< SetVar
  ExprPtr value;        ///< SetVar
  ExprPtr cond;         ///< If
  StmtPtr then_branch, else_branch;
  std::vector<StmtPtr> block;
  std::vector<ExprPtr> args;  ///< Raiserror
};

}  // namespace davuz::db::sqlite
