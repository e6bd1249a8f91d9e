// Seek indexes for temp tables: an UPDATE of a #table that keeps to a range or a value of one
// of its columns names an index on that column, which the engine makes before the first run.
#include <array>
#include <string>
#include <string_view>

#include "db/sqlite/tsql_translator_internal.h"

namespace davuz::db::sqlite::translation {
namespace {

bool IsComparison(std::string_view op) {
  static constexpr std::array<std::string_view, 5> kOps = {"=", "<", ">", "<=", ">="};
  for (std::string_view known : kOps) {
    if (op == known) return true;
  }
  return false;
}

/// A value that stays the same for every row of the target: a literal, a parameter, a variable.
bool IsRowConstant(const Expr& e) {
  return e.kind == ExprKind::Literal || e.kind == ExprKind::Param || e.kind == ExprKind::Var;
}

/// The target's column that `e` names, or -1.
int TargetColumn(const Expr& e, const TableInfo& target, std::string_view target_key) {
  if (e.kind != ExprKind::Column) return -1;
  if (!e.qualifier.empty() && !SameName(e.qualifier, target_key) && !SameName(e.qualifier, target.name)) return -1;
  return target.Find(e.text);
}

/// The first term of the AND chain `e` that compares a target column with a constant.
int SeekColumn(const Expr& e, const TableInfo& target, std::string_view target_key) {
  if (e.kind == ExprKind::Binary && e.args.size() >= 2) {
    bool all_and = true;
    for (const std::string& op : e.ops) all_and = all_and && SameName(op, "and");
    if (all_and && !e.ops.empty()) {
      for (const ExprPtr& term : e.args) {
        const int column = SeekColumn(*term, target, target_key);
        if (column >= 0) return column;
      }
      return -1;
    }
    if (e.args.size() == 2 && e.ops.size() == 1 && IsComparison(e.ops[0])) {
      if (IsRowConstant(*e.args[1])) return TargetColumn(*e.args[0], target, target_key);
      if (IsRowConstant(*e.args[0])) return TargetColumn(*e.args[1], target, target_key);
    }
    return -1;
  }
  if (e.kind == ExprKind::Between && !e.negated && e.args.size() == 3 && IsRowConstant(*e.args[1]) &&
      IsRowConstant(*e.args[2])) {
    return TargetColumn(*e.args[0], target, target_key);
  }
  return -1;
}

}  // namespace

// The log labels its temp table window by window ("... where a.FCheckID>=lo and a.FCheckID<=hi");
// without an index every window reads the whole table, and the labelling grows with the square
// of the rows. The index changes no row and no statement: the engine makes it outside the
// statement trace, and it goes with its table.
std::string TempSeekIndexSql(const Expr& where, const TableInfo& target, std::string_view target_key) {
  if (!target.is_temp) return {};
  const int column = SeekColumn(where, target, target_key);
  if (column < 0) return {};
  const std::string& name = target.columns[static_cast<size_t>(column)].name;
  return "CREATE INDEX IF NOT EXISTS temp." + foundation::SqlQuoteName("seek " + target.name + " " + name) + " ON " +
         foundation::SqlQuoteName(target.name) + " (" + foundation::SqlQuoteName(name) + ")";
}

}  // namespace davuz::db::sqlite::translation
