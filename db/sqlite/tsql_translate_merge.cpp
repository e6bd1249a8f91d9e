// The T-SQL translator's merge stage: a derived table on the right of a LEFT JOIN that is a plain
// chain of joins is merged into the query as LEFT JOINs of its own tables, so that SQLite looks
// its rows up by the join condition instead of materialising the whole derived table first.
//
// When it applies. The derived table is one SELECT with no DISTINCT, TOP, GROUP BY, HAVING,
// ORDER BY, INTO or UNION, no aggregate and no subquery anywhere in it; its FROM is one
// left-deep chain whose first table is a stored table (not a view), followed by INNER JOINs of
// tables (the core) and then LEFT JOINs of tables or derived tables (themselves merged when they
// qualify); every column it names is one of its own tables' columns (no outer reference) and no
// unqualified column is found in two of them. Its WHERE terms and the enclosing ON clause may only
// reach the core tables. Anything else stays a derived table, translated as before.
//
// Why the rows are the same. For an outer row o, the derived table contributes the core rows
// t1..tm that satisfy every term C of the enclosing ON clause, the derived WHERE and the core's
// ON clauses, each extended by the LEFT JOINs after the core; with none, one row of NULLs.
// The merged form joins t1 ON the terms that reach no table after t1 AND EXISTS (the remaining
// core tables satisfying the remaining terms); t2 likewise given t1, and so on: a core table is
// kept exactly when it belongs to a combination satisfying C, and every such combination is
// produced once, as the derived table produces it. Every table after t1 is joined only while
// t1 was found (t1.rowid IS NOT NULL), so when the derived table finds nothing all its tables are
// NULL. A select-list expression that is not a plain column (a literal, a CASE, isnull) reads
// NULL when t1 is NULL, as the derived table's NULL-extended column does.
#include <algorithm>
#include <cstdint>

#include "db/sqlite/tsql_information_schema.h"
#include "db/sqlite/tsql_translator_internal.h"

namespace davuz::db::sqlite::translation {
namespace {

/// One table of the derived table's chain.
struct ChainItem {
  const TableRef* ref;
  JoinKind join;      ///< how it joins the items before it (the first: Inner)
  const Expr* on;
  std::string key;    ///< folded alias or table name
  std::vector<std::string> columns;  ///< folded column names
};

/// The conjuncts of an AND chain, each on its own.
void Conjuncts(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == ExprKind::Binary && e.text == "and" &&
      std::all_of(e.ops.begin(), e.ops.end(), [](const std::string& op) { return op == "and"; })) {
    for (const auto& a : e.args) Conjuncts(*a, out);
    return;
  }
  out.push_back(&e);
}

using Mask = uint64_t;
constexpr size_t kMaxChain = 60;

/// Finds the chain items an expression names, or gives up (false) on anything that may not move:
/// a subquery, an aggregate, *, a column of no item (an outer reference) or of two items.
class Reach {
 public:
  explicit Reach(const std::vector<ChainItem>& items) : items_(items) {}

  bool Of(const Expr& e, Mask& mask) const {
    switch (e.kind) {
      case ExprKind::Exists: case ExprKind::InSelect: case ExprKind::Subquery: case ExprKind::Star:
      case ExprKind::Identity:
        return false;
      case ExprKind::Func:
        if (IsAggregateName(e.text)) return false;
        break;
      case ExprKind::Column: {
        int owner = Owner(e);
        if (owner < 0) return false;
        mask |= Mask{1} << owner;
        return true;
      }
      default: break;
    }
    if (e.select) return false;
    for (const auto& a : e.args)
      if (!Of(*a, mask)) return false;
    return true;
  }

 private:
  int Owner(const Expr& e) const {
    const std::string name = FoldName(e.text);
    int found = -1;
    for (size_t k = 0; k < items_.size(); ++k) {
      const ChainItem& item = items_[k];
      if (!e.qualifier.empty() && item.key != FoldName(e.qualifier)) continue;
      if (std::find(item.columns.begin(), item.columns.end(), name) == item.columns.end()) continue;
      if (found >= 0) return -1;
      found = static_cast<int>(k);
    }
    return found;
  }

  const std::vector<ChainItem>& items_;
};

/// The output names of a derived table's select list, folded; empty when one has no name.
std::vector<std::string> OutputNames(const SelectStmt& s) {
  std::vector<std::string> names;
  if (s.union_next || s.nested) return {};
  for (const auto& item : s.items) {
    if (!item.alias.empty()) names.push_back(FoldName(item.alias));
    else if (item.expr->kind == ExprKind::Column) names.push_back(FoldName(item.expr->text));
    else return {};
  }
  return names;
}

int HighestBit(Mask m) {
  int k = -1;
  while (m) {
    ++k;
    m >>= 1;
  }
  return k;
}

}  // namespace

bool Translator::MergeLeftDerived(const TableRef& derived, const Expr* on, Scope& scope, size_t tree_start,
                                  const std::string& guard, std::string& sql) {
  const SelectStmt& d = *derived.derived;
  if (!on || d.distinct || d.top || !d.into.empty() || !d.group_by.empty() || d.having || d.union_next ||
      d.nested || !d.order_by.empty() || d.from.size() != 1)
    return false;
  for (const auto& item : d.items)
    if (!item.assign_var.empty()) return false;

  // The chain, first table first: a table, INNER JOINs of tables, then LEFT JOINs.
  std::vector<ChainItem> items;
  const TableRef* ref = d.from[0].get();
  while (ref->kind == TableRef::Kind::Join) {
    if (ref->right->kind == TableRef::Kind::Join || (ref->join != JoinKind::Inner && ref->join != JoinKind::Left))
      return false;
    items.push_back(ChainItem{ref->right.get(), ref->join, ref->on.get(), {}, {}});
    ref = ref->left.get();
  }
  items.push_back(ChainItem{ref, JoinKind::Inner, nullptr, {}, {}});
  std::reverse(items.begin(), items.end());
  if (items.size() > kMaxChain) return false;
  size_t core = 0;  // tables 0..core-1 are the core
  while (core < items.size() && items[core].join == JoinKind::Inner) ++core;
  for (size_t k = 0; k < items.size(); ++k) {
    ChainItem& item = items[k];
    if (k > 0 && !item.on) return false;
    if (k >= core && item.join != JoinKind::Left) return false;
    if (item.ref->kind == TableRef::Kind::Named) {
      if (FindInformationSchemaView(item.ref->name)) return false;
      auto info = FindTable(item.ref->name);
      if (!info || (k == 0 && info->is_view)) return false;
      item.key = FoldName(item.ref->alias.empty() ? info->name : item.ref->alias);
      for (const auto& c : info->columns) item.columns.push_back(FoldName(c.name));
    } else {
      if (k < core) return false;
      item.key = FoldName(item.ref->alias);
      item.columns = OutputNames(*item.ref->derived);
      if (item.columns.empty()) return false;
    }
  }

  // What each part reaches, and that it may move.
  Reach reach(items);
  std::vector<Mask> item_masks;
  std::vector<std::string> names;
  for (const auto& item : d.items) {
    Mask m = 0;
    if (!reach.Of(*item.expr, m)) return false;
    item_masks.push_back(m);
    names.push_back(FoldName(!item.alias.empty() ? item.alias : item.expr->kind == ExprKind::Column ? item.expr->text : ""));
  }
  const Mask core_mask = core >= 64 ? ~Mask{0} : (Mask{1} << core) - 1;
  std::vector<const Expr*> where_terms;
  if (d.where) Conjuncts(*d.where, where_terms);
  for (const Expr* t : where_terms) {
    Mask m = 0;
    if (!reach.Of(*t, m) || (m & ~core_mask)) return false;
  }
  for (const auto& item : items)
    if (item.on) {
      Mask m = 0;
      if (!reach.Of(*item.on, m)) return false;
    }
  // The enclosing ON clause reaches the derived table's columns by name (qualified with its
  // alias, or unqualified when the name is one of them); other columns are the outer query's.
  std::vector<const Expr*> on_terms;
  Conjuncts(*on, on_terms);
  std::vector<Mask> on_masks;
  const std::string alias_key = FoldName(derived.alias);
  bool movable = true;
  auto outer_reach = [&](auto&& self, const Expr& e, Mask& m) -> void {
    if (!movable) return;
    if (e.kind == ExprKind::Exists || e.kind == ExprKind::InSelect || e.kind == ExprKind::Subquery || e.select) {
      movable = false;
      return;
    }
    if (e.kind == ExprKind::Column && (e.qualifier.empty() || FoldName(e.qualifier) == alias_key)) {
      auto it = std::find(names.begin(), names.end(), FoldName(e.text));
      if (it != names.end()) m |= item_masks[static_cast<size_t>(it - names.begin())];
      return;
    }
    for (const auto& a : e.args) self(self, *a, m);
  };
  for (const Expr* t : on_terms) {
    Mask m = 0;
    outer_reach(outer_reach, *t, m);
    if (!movable || (m & ~core_mask)) return false;
    on_masks.push_back(m);
  }
  for (const auto& existing : scope.sources)
    if (existing.key == alias_key)
      Fail(1011, "The correlation name '" + derived.alias + "' is specified multiple times in a FROM clause.", derived.pos);

  // Translate: the chain's tables in a scope of their own (as the derived table sees them),
  // named "<alias>.<table alias>" in the output so that they cannot meet the query's names.
  struct PrefixScope {
    std::string& prefix;
    const size_t size;
    ~PrefixScope() { prefix.resize(size); }
  } prefix_scope{merge_prefix_, merge_prefix_.size()};
  merge_prefix_ += derived.alias + ".";
  struct Term {
    std::string sql;
    Mask mask;
  };
  std::vector<Term> terms;
  std::vector<std::string> table_sql(items.size());
  std::vector<std::string> emit(items.size());
  std::string tail;  // the LEFT JOINs after the core
  Scope in;
  in.outer = scope.outer;
  auto add_terms = [&](const Expr& e) {
    std::vector<const Expr*> parts;
    Conjuncts(e, parts);
    for (const Expr* p : parts) {
      Mask m = 0;
      reach.Of(*p, m);
      terms.push_back(Term{Operand(Expression(*p, in), kPrecAnd), m});
    }
  };
  for (size_t k = 0; k < items.size(); ++k) {
    const ChainItem& item = items[k];
    const std::string guard_here = k == 0 ? "" : emit[0] + ".rowid IS NOT NULL";
    if (item.ref->kind == TableRef::Kind::Derived) {
      std::string nested;
      if (MergeLeftDerived(*item.ref, item.on, in, 0, guard_here, nested)) {
        tail += nested;
        continue;
      }
      SelectOptions opts;
      opts.derived = true;
      opts.derived_alias = item.ref->alias;
      SelectResult r = TranslateSelect(*item.ref->derived, in.outer, opts);
      Source s;
      s.key = item.key;
      s.emit_name = foundation::SqlQuoteName(merge_prefix_ + item.ref->alias);
      for (const auto& c : r.cols) s.columns.push_back(SourceColumn{c.name, c.type});
      emit[k] = s.emit_name;
      table_sql[k] = "(" + r.sql + ") AS " + s.emit_name;
      in.sources.push_back(std::move(s));
    } else {
      auto info = FindTable(item.ref->name);
      Source s = SourceOf(*info, item.ref->alias);
      s.emit_name = foundation::SqlQuoteName(merge_prefix_ + (item.ref->alias.empty() ? info->name : item.ref->alias));
      emit[k] = s.emit_name;
      table_sql[k] = foundation::SqlQuoteName(info->name) + " AS " + s.emit_name;
      in.sources.push_back(std::move(s));
    }
    if (k < core) {
      if (item.on) add_terms(*item.on);
    } else {
      Emitted cond = Expression(*item.on, in);
      tail += " LEFT JOIN " + table_sql[k] + " ON " + Operand(cond, kPrecAnd) + " AND " + guard_here;
    }
  }
  for (const Expr* t : where_terms) add_terms(*t);

  // The derived table's columns, as the query reads them.
  Source merged;
  merged.key = alias_key;
  merged.emit_name = foundation::SqlQuoteName(derived.alias);
  std::vector<OutCol> cols;
  for (size_t k = 0; k < d.items.size(); ++k) {
    const SelectItem& item = d.items[k];
    Emitted e = Expression(*item.expr, in);
    std::string name = item.alias;
    if (name.empty()) name = ColumnName(*item.expr, in);
    Emitted col;
    col.type = e.type;
    col.sql = e.sql;
    col.prec = e.prec;
    if (item.expr->kind != ExprKind::Column) {
      col.sql = "CASE WHEN " + emit[0] + ".rowid IS NULL THEN NULL ELSE " + e.sql + " END";
      col.prec = kPrecAtom;
      if (e.type.IsText() && !e.plain_column) {
        col.sql = Collated(col);
        col.prec = kPrecCollate;
      }
    }
    col.plain_column = true;
    col.exact_scale = ExactDecimals(col.type);
    cols.push_back(OutCol{name, e.type, true});
    merged.columns.push_back(SourceColumn{name, e.type});
    merged.merged.push_back(std::move(col));
  }
  CheckDerivedNames(cols, derived.alias, d.pos);
  scope.sources.push_back(std::move(merged));

  // The enclosing ON clause, in the query's scope.
  {
    size_t saved = scope.visible_from;
    scope.visible_from = tree_start;
    for (size_t k = 0; k < on_terms.size(); ++k)
      terms.push_back(Term{Operand(Expression(*on_terms[k], scope), kPrecAnd), on_masks[k]});
    scope.visible_from = saved;
  }

  // The core: each table ON the terms that reach no later core table, and EXISTS of the rest.
  sql.clear();
  for (size_t k = 0; k < core; ++k) {
    std::vector<std::string> here;
    std::vector<std::string> later;
    for (const Term& t : terms) {
      if (HighestBit(t.mask) <= static_cast<int>(k)) {
        if (HighestBit(t.mask) == static_cast<int>(k) || (k == 0 && t.mask == 0)) here.push_back(t.sql);
      } else {
        later.push_back(t.sql);
      }
    }
    if (k + 1 < core) {
      std::string from;
      for (size_t j = k + 1; j < core; ++j) from += (j > k + 1 ? ", " : "") + table_sql[j];
      here.push_back("EXISTS (SELECT 1 FROM " + from + (later.empty() ? "" : " WHERE " + JoinChain(later, " AND ")) + ")");
    }
    if (k == 0 && !guard.empty()) here.push_back(guard);
    if (k > 0) here.push_back(emit[0] + ".rowid IS NOT NULL");
    if (here.empty()) here.push_back("1");
    sql += " LEFT JOIN " + table_sql[k] + " ON " + JoinChain(here, " AND ");
  }
  sql += tail;
  return true;
}

}  // namespace davuz::db::sqlite::translation
