// The T-SQL translator's SELECT stage: FROM items in T-SQL name scope (an ON clause sees the
// tables joined so far), column resolution, UNION chains, ORDER BY, GROUP BY checks.
#include "db/sqlite/tsql_translator_internal.h"

#include "db/sqlite/tsql_information_schema.h"
#include "foundation/text.h"

namespace davuz::db::sqlite::translation {

// Returns the Source that name lookup uses and writes the matching FROM text to `sql`. It adds
// nothing to a scope: FromTree checks the key for duplicates and then pushes the Source. The key
// is the folded alias or table name, while emit_name is the quoted name the generated SQL uses.
Source Translator::SourceOfRef(const TableRef& ref, Scope* outer, std::string& sql) {
  if (ref.kind == TableRef::Kind::Named) {
    // Schema views are tried before FindTable, so a name they recognise never reaches the 208
    // error below.
    if (const InformationSchemaView* view = FindInformationSchemaView(ref.name)) {
      // Read from the schema when the statement runs; named by its alias or its own name.
      const std::string& name = ref.alias.empty() ? view->name : ref.alias;
      sql = "(" + view->sql + ") AS " + foundation::SqlQuoteName(name);
      Source s;
      s.key = FoldName(name);
      s.emit_name = foundation::SqlQuoteName(name);
      for (const auto& c : view->columns) s.columns.push_back(SourceColumn{c.name, c.type});
      return s;
    }
    auto info = FindTable(ref.name);
    if (!info) Fail(208, "Invalid object name '" + ref.name + "'.", ref.pos);
    sql = foundation::SqlQuoteName(info->name);
    if (!ref.alias.empty()) sql += " AS " + foundation::SqlQuoteName(ref.alias);
    return SourceOf(*info, ref.alias);
  }
  // The derived table is translated against `outer`, not the scope being built, so it cannot see
  // its siblings in the same FROM. The derived option turns on the name check, because the
  // enclosing query can reach these columns only by name.
  SelectOptions opts;
  opts.derived = true;
  opts.derived_alias = ref.alias;
  SelectResult r = TranslateSelect(*ref.derived, outer, opts);
  sql = "(" + r.sql + ") AS " + foundation::SqlQuoteName(ref.alias);
  Source s;
  s.key = FoldName(ref.alias);
  s.emit_name = foundation::SqlQuoteName(ref.alias);
  for (const auto& c : r.cols) s.columns.push_back(SourceColumn{c.name, c.type});
  return s;
}

// Emits the FROM list into `scope` (sources in order) and returns its SQL.
std::string Translator::FromClause(const std::vector<TableRefPtr>& from, Scope& scope) {
  std::string sql;
  for (size_t k = 0; k < from.size(); ++k) {
    if (k) sql += ", ";
    // Marks where this comma-separated item's sources begin, which limits what its ON clauses see.
    // In FROM a, b JOIN c ON ..., a is source 0 and the second item starts at 1, so that ON sees b
    // and c but not a.
    size_t tree_start = scope.sources.size();
    sql += FromTree(*from[k], scope, tree_start);
  }
  // The select list, WHERE and later clauses see the sources of the whole FROM list.
  scope.visible_from = 0;
  return sql;
}

// The keywords carry their own spaces, so callers append the next table directly.
std::string JoinKeyword(JoinKind kind) {
  switch (kind) {
    case JoinKind::Inner: return " JOIN ";
    case JoinKind::Left: return " LEFT JOIN ";
    case JoinKind::Right: return " RIGHT JOIN ";
    case JoinKind::Full: return " FULL JOIN ";
    case JoinKind::Cross: return " CROSS JOIN ";
  }
  return " JOIN ";
}

bool IsOuterJoin(JoinKind kind) {
  return kind == JoinKind::Left || kind == JoinKind::Right || kind == JoinKind::Full;
}

// Walks the join tree left side first, pushing each source as it is met, and returns the SQL. The
// order matters: when an ON clause is translated, the scope holds the tables joined so far and
// none that come later in the tree.
std::string Translator::FromTree(const TableRef& ref, Scope& scope, size_t tree_start) {
  if (ref.kind != TableRef::Kind::Join) {
    std::string sql;
    Source src = SourceOfRef(ref, scope.outer, sql);
    // Compares with the sources of the whole scope, not from tree_start, so a repeated name is
    // also caught across comma-separated items.
    for (const auto& existing : scope.sources)
      if (existing.key == src.key)
        Fail(1011, "The correlation name '" + (ref.alias.empty() ? ref.name : ref.alias) + "' is specified multiple times in a FROM clause.", ref.pos);
    scope.sources.push_back(std::move(src));
    return sql;
  }
  std::string sql = FromTree(*ref.left, scope, tree_start);
  // On success MergeLeftDerived has already pushed the derived table's source and placed the ON
  // terms inside `merged`, so this returns without writing a JOIN or ON. When it returns false it
  // has left the scope's sources as they were, and the ordinary path below translates the same
  // nodes. The guard is empty because no enclosing merged table has to be found first.
  if (ref.join == JoinKind::Left && ref.right->kind == TableRef::Kind::Derived) {
    std::string merged;
    if (MergeLeftDerived(*ref.right, ref.on.get(), scope, tree_start, "", merged)) return sql + merged;
  }
  const std::string kw = JoinKeyword(ref.join);
  if (ref.right->kind == TableRef::Kind::Join) {
    // A join tree on the right gets a tree_start of its own, so its inner ON clauses cannot name
    // tables on the left. In a LEFT JOIN (b JOIN c ON ...), with a as source 0, the inner tree
    // starts at 1. SQLite needs the parentheses to keep that grouping.
    sql += kw + "(" + FromTree(*ref.right, scope, scope.sources.size()) + ")";
  } else {
    sql += kw + FromTree(*ref.right, scope, tree_start);
  }
  if (ref.on) {
    // The right side is in the scope by now, so the condition sees both sides of the join. The old
    // limit is put back afterwards because enclosing joins share this scope.
    size_t saved = scope.visible_from;
    scope.visible_from = tree_start;
    sql += " ON " + Expression(*ref.on, scope).sql;
    scope.visible_from = saved;
  }
  return sql;
}

namespace {
const char* SetOpKeyword(SetOp op) {
  switch (op) {
    case SetOp::Union: return " UNION ";
    case SetOp::UnionAll: return " UNION ALL ";
    case SetOp::Except: return " EXCEPT ";
    case SetOp::Intersect: return " INTERSECT ";
  }
  return " UNION ";
}
}  // namespace

const SelectStmt& FirstQuery(const SelectStmt& s) {
  // A parenthesised level holds its query in `nested`, so the leftmost SELECT is found by
  // descending: for ((A UNION B)) EXCEPT C the result is A.
  const SelectStmt* q = &s;
  while (q->nested) q = q->nested.get();
  return *q;
}

// A plain SELECT goes straight to SelectCore. A chain takes two passes: the first translates each
// query and settles the common column types, the second converts the queries that differ and joins
// the text. They cannot be combined, since a later query may still change a column's type.
SelectResult Translator::TranslateSelect(const SelectStmt& s, Scope* outer, const SelectOptions& opts) {
  if (!s.union_next && !s.nested) {
    SelectResult r = SelectCore(s, outer, opts, &s.order_by);
    return r;
  }
  if (opts.assign_slots) Unsupported("variable assignment in a UNION, EXCEPT or INTERSECT", s.pos);
  // UNION / EXCEPT / INTERSECT chain: queries translated alone and joined left to right, as
  // SQLite does for all three; ORDER BY names the first query's columns. SQLite has no
  // parentheses in a chain: a query that must stay whole (TOP, an INTERSECT term, a
  // parenthesised chain) is read through SELECT * FROM (...).
  SelectOptions core_opts;
  SelectResult result;
  const SelectStmt* core = &s;
  bool first = true;
  SetOp prev_op = SetOp::Union;  // the operator between the previous query and this one
  std::string sql;
  std::vector<const SelectStmt*> cores;
  std::vector<SelectResult> parts;
  while (core) {
    // The parts get default options, since coercion and the derived-name check apply to the chain
    // as a whole. SelectCore gets no ORDER BY here because the one held by `s` is written once,
    // after the last query. A nested chain is translated recursively and writes its own.
    SelectResult r = core->nested ? TranslateSelect(*core->nested, outer, core_opts) : SelectCore(*core, outer, core_opts, nullptr);
    if (first) {
      result.cols = r.cols;
    } else {
      if (r.cols.size() != result.cols.size())
        Fail(205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists.", core->pos);
      for (size_t k = 0; k < r.cols.size(); ++k) {
        const TsqlType& a = result.cols[k].type;
        const TsqlType& b = r.cols[k].type;
        // Types are folded left to right, and an untyped NULL gives way to the other side: SELECT
        // NULL UNION SELECT 1 takes the type of the 1. If both are NULL the column stays NULL
        // until a later query supplies a type.
        result.cols[k].type = a.kind == TypeKind::Null ? b : b.kind == TypeKind::Null ? a : HigherPrecedence(a, b);
      }
    }
    cores.push_back(core);
    parts.push_back(std::move(r));
    first = false;
    core = core->union_next.get();
  }
  for (size_t part = 0; part < cores.size(); ++part) {
    // A column that is money in the chain and not in this query, or the reverse, is converted
    // here: money is held as ten-thousandths, other numbers in units.
    std::vector<TsqlType> to(result.cols.size(), TsqlType::Of(TypeKind::Unknown));
    bool convert = false;
    for (size_t k = 0; k < to.size(); ++k) {
      const TsqlType& own = parts[part].cols[k].type;
      // Without this, an int 5 in a money column would be read as 5 ten-thousandths, 0.0005,
      // instead of 50000. Untyped NULLs and unknown types are left alone. Columns without a
      // mismatch keep Unknown in `to`.
      if (own.kind != TypeKind::Null && own.IsKnown() && own.IsMoney() != result.cols[k].type.IsMoney()) {
        to[k] = result.cols[k].type;
        convert = true;
      }
    }
    if (convert) {
      SelectOptions converting;
      converting.coerce_to = &to;
      // The query is translated again from its tree, this time with target types, and replaces the
      // first result. result.cols already holds the settled types and is not recomputed.
      parts[part] = cores[part]->nested ? TranslateSelect(*cores[part]->nested, outer, converting)
                                        : SelectCore(*cores[part], outer, converting, nullptr);
    }
    // SelectCore writes TOP as a trailing LIMIT, which in a SQLite compound belongs to the whole
    // chain; the wrapper keeps it with its own query.
    if (cores[part]->top || cores[part]->nested) parts[part].sql = "SELECT * FROM (" + parts[part].sql + ")";
    // Each query stores the operator that follows it, so the keyword before a part comes from the
    // part before. In A UNION ALL B EXCEPT C, A holds UNION ALL and B holds EXCEPT. The starting
    // value of prev_op is never written.
    sql += (part == 0 ? "" : SetOpKeyword(prev_op)) + parts[part].sql;
    prev_op = cores[part]->set_op;
  }
  if (!s.order_by.empty()) {
    sql += " ORDER BY ";
    for (size_t k = 0; k < s.order_by.size(); ++k) {
      const Expr& e = *s.order_by[k].expr;
      if (k) sql += ", ";
      if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Integer) {
        sql += e.text;
      } else if (e.kind == ExprKind::Column) {
        int found = -1;
        if (e.qualifier.empty()) {
          for (size_t c = 0; c < result.cols.size(); ++c)
            if (FoldName(result.cols[c].name) == FoldName(e.text)) { found = static_cast<int>(c); break; }
        } else {
          // b.FDate names the first SELECT's item written as b.FDate.
          const SelectStmt& head = FirstQuery(s);
          for (size_t c = 0; c < head.items.size() && c < result.cols.size(); ++c) {
            const Expr& item = *head.items[c].expr;
            if (item.kind == ExprKind::Column && FoldName(item.qualifier) == FoldName(e.qualifier) &&
                FoldName(item.text) == FoldName(e.text)) { found = static_cast<int>(c); break; }
          }
        }
        if (found < 0) Fail(104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.", e.pos);
        // Columns are written as 1-based positions, so the second column becomes ORDER BY 2
        // whatever name it has in the other queries.
        sql += std::to_string(found + 1);
      } else {
        Fail(104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.", e.pos);
      }
      if (s.order_by[k].desc) sql += " DESC";
    }
  }
  if (opts.coerce_to) {
    // INSERT ... SELECT ... UNION: coerce over the whole chain.
    std::string outer_sql = "SELECT ";
    for (size_t k = 0; k < result.cols.size(); ++k) {
      if (k) outer_sql += ", ";
      Emitted e;
      e.sql = "\"_u\"." + foundation::SqlQuoteName("c" + std::to_string(k + 1));
      e.type = result.cols[k].type;
      // Columns beyond the end of the target list pass through unconverted.
      if (k < opts.coerce_to->size()) e = Convert(e, (*opts.coerce_to)[k], ConvMode::Write, s.pos);
      outer_sql += e.sql;
    }
    // Rename the chain's columns positionally.
    std::string names;
    for (size_t k = 0; k < result.cols.size(); ++k)
      names += (k ? ", " : "") + foundation::SqlQuoteName("c" + std::to_string(k + 1));
    // Positional names make the outer SELECT independent of the chain's own names, which may be
    // empty or repeated. Two columns give WITH "_u"("c1", "c2") AS (chain) SELECT ... FROM "_u". A
    // parenthesised chain translated again for money conversion also takes this path.
    result.sql = "WITH \"_u\"(" + names + ") AS (" + sql + ") " + outer_sql + " FROM \"_u\"";
    return result;
  }
  if (opts.derived) CheckDerivedNames(result.cols, opts.derived_alias, s.pos);
  result.sql = sql;
  return result;
}

// Requires each column to have a name that is unique after folding. MergeLeftDerived calls it too,
// so a derived table reports the same errors whether or not it is merged. Positions in the message
// count from 1.
void Translator::CheckDerivedNames(const std::vector<OutCol>& cols, const std::string& alias, size_t pos) {
  std::unordered_set<std::string> seen;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (cols[k].name.empty())
      Fail(8155, "No column name was specified for column " + std::to_string(k + 1) + " of '" + alias + "'.", pos);
    if (!seen.insert(FoldName(cols[k].name)).second)
      Fail(8156, "The column '" + cols[k].name + "' was specified multiple times for '" + alias + "'.", pos);
  }
}

// Translates one SELECT without its set operators. FROM must come first because it fills the scope
// against which the other clauses are resolved. The clauses are translated and checked as separate
// strings, then assembled in SQL order. `order_by` is null when the query is a member of a chain.
SelectResult Translator::SelectCore(const SelectStmt& s, Scope* outer, const SelectOptions& opts,
                                    const std::vector<OrderItem>* order_by) {
  Scope scope;
  scope.outer = outer;
  std::string from_sql = s.from.empty() ? "" : FromClause(s.from, scope);
  SelectResult result;
  std::string items_sql;
  std::vector<const Expr*> item_exprs;  // null for a column of SELECT *, named in star_columns
  std::vector<Emitted> star_columns;
  bool any_aggregate = false;
  size_t item_index = 0;
  auto add_item = [&](Emitted e, const std::string& name, const Expr* source) {
    // In an assigning SELECT, item_index picks the variable slot for each item, and the value is
    // converted to that variable's type before tsql_setvar stores it.
    if (opts.assign_slots) {
      int slot = (*opts.assign_slots)[item_index];
      e = Convert(e, program_->var_types[static_cast<size_t>(slot)], ConvMode::VarWrite, source ? source->pos : s.pos);
      if (!items_sql.empty()) items_sql += ", ";
      items_sql += "tsql_setvar(" + std::to_string(slot) + ", " + e.sql + ")";
    } else {
      if (opts.coerce_to && item_index < opts.coerce_to->size())
        e = Convert(e, (*opts.coerce_to)[item_index], ConvMode::Write, source ? source->pos : s.pos);
      if (!items_sql.empty()) items_sql += ", ";
      // A plain column brings its declared collation with it in SQLite, but a computed text
      // expression has none, so it must be given one explicitly.
      items_sql += e.type.IsText() && !e.plain_column ? Collated(e) : e.sql;
      // The made-up name goes only into the SQL: an unnamed third item is written as "_c3", while
      // its OutCol keeps the empty name so that CheckDerivedNames can still report it.
      items_sql += " AS " + foundation::SqlQuoteName(name.empty() ? "_c" + std::to_string(item_index + 1) : name);
    }
    result.cols.push_back(OutCol{name, e.type, e.plain_column});
    item_exprs.push_back(source);
    if (e.aggregate) any_aggregate = true;
    ++item_index;
  };
  for (const auto& item : s.items) {
    const Expr& e = *item.expr;
    if (e.kind == ExprKind::Star) {
      if (opts.assign_slots) Fail(102, "Incorrect syntax near '*'", e.pos);
      bool found = false;
      for (size_t k = 0; k < scope.sources.size(); ++k) {
        const Source& src = scope.sources[k];
        if (!e.qualifier.empty() && src.key != FoldName(e.qualifier)) continue;
        found = true;
        for (size_t c_index = 0; c_index < src.columns.size(); ++c_index) {
          const SourceColumn& c = src.columns[c_index];
          Emitted col;
          // A merged derived table has no table of its own name in the FROM text, so its columns
          // are the stored expressions. `merged` and `columns` run in parallel and share an index.
          if (!src.merged.empty()) {
            col = src.merged[c_index];
          } else {
            col.sql = src.emit_name + "." + foundation::SqlQuoteName(c.name);
            col.type = c.type;
            col.plain_column = true;
          }
          star_columns.push_back(col);
          add_item(col, c.name, nullptr);
        }
      }
      if (!found) {
        if (e.qualifier.empty()) Fail(263, "Must specify table to select from.", e.pos);
        Fail(4104, "The multi-part identifier \"" + e.qualifier + "\" could not be bound.", e.pos);
      }
      continue;
    }
    Emitted em = Expression(e, scope);
    std::string name = item.alias;
    // An unaliased column is named as its source spells it, not as the query typed it.
    if (name.empty() && e.kind == ExprKind::Column) name = ColumnName(e, scope);
    add_item(std::move(em), name, &e);
  }
  std::string where_sql = s.where ? Expression(*s.where, scope).sql : "";
  std::vector<std::string> group_sql;
  std::string group_clause;
  for (const auto& g : s.group_by) {
    Emitted e = Expression(*g, scope);
    if (e.aggregate) Fail(144, "Cannot use an aggregate or a subquery in an expression used for the group by list of a GROUP BY clause.", g->pos);
    // This copy is for comparison only. CheckGrouped passes its own text through Demark before
    // looking it up, so both sides must be treated alike.
    group_sql.push_back(Demark(e.sql));
    if (!group_clause.empty()) group_clause += ", ";
    group_clause += e.type.IsText() && !e.plain_column ? Collated(e) : e.sql;
  }
  std::string having_sql;
  Emitted having;
  if (s.having) {
    having = Expression(*s.having, scope);
    having_sql = having.sql;
    any_aggregate = any_aggregate || having.aggregate;
  }
  // SQLite accepts bare columns in an aggregate query and picks a value from some row, so SQL
  // Server's rule has to be enforced here. An aggregate in the select list or HAVING is enough to
  // trigger it, even without GROUP BY.
  if (!s.group_by.empty() || any_aggregate) {
    std::unordered_set<std::string> groups(group_sql.begin(), group_sql.end());
    // Advances only on null entries of item_exprs, which keeps it in step with star_columns when *
    // is mixed with ordinary items.
    size_t star_idx = 0;
    for (const Expr* e : item_exprs) {
      if (e) {
        CheckGrouped(*e, scope, groups, false);
        continue;
      }
      // A column of SELECT *: fine when it is grouped, as when every column is.
      const Emitted& col = star_columns[star_idx++];
      if (!groups.count(col.sql)) NotGrouped(col, false, s.pos);
    }
    if (s.having) CheckGrouped(*s.having, scope, groups, true);
  }
  if (opts.derived) CheckDerivedNames(result.cols, opts.derived_alias, s.pos);

  std::string sql = "SELECT ";
  if (s.distinct) sql += "DISTINCT ";
  sql += items_sql;
  if (!from_sql.empty()) sql += " FROM " + from_sql;
  if (!where_sql.empty()) sql += " WHERE " + where_sql;
  if (!group_clause.empty()) sql += " GROUP BY " + group_clause;
  if (!having_sql.empty()) sql += " HAVING " + having_sql;
  if (order_by && !order_by->empty()) {
    sql += " ORDER BY ";
    for (size_t k = 0; k < order_by->size(); ++k) {
      const Expr& e = *(*order_by)[k].expr;
      if (k) sql += ", ";
      sql += OrderTerm(e, scope, result.cols);
      if ((*order_by)[k].desc) sql += " DESC";
    }
  }
  if (s.top) {
    // TOP is resolved in an empty scope, so a column name in it fails instead of binding to a
    // table of the query.
    Scope empty;
    Emitted n = Expression(*s.top, empty);
    sql += " LIMIT " + n.sql;
  }
  // Points into the parsed statement, which must outlive the result.
  result.top = s.top.get();
  // True only when at most one row is certain: an aggregate without GROUP BY, TOP with the literal
  // 1, or a SELECT with neither FROM nor WHERE. False proves nothing, since TOP with a variable
  // holding 1 also gives false.
  result.single_row = (any_aggregate && s.group_by.empty()) ||
                      (s.top && s.top->kind == ExprKind::Literal && s.top->text == "1") ||
                      (s.from.empty() && !s.where);
  result.sql = std::move(sql);
  return result;
}

// Tries three readings in turn: a position, the name of an output column, then an expression over
// the sources. A qualified name skips the second, so t.b reads the table's b even if the select
// list has another b.
std::string Translator::OrderTerm(const Expr& e, Scope& scope, const std::vector<OutCol>& cols) {
  if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Integer) {
    int n = std::stoi(e.text);
    // With three items, 1 to 3 are accepted, while 0 and 4 raise 108.
    if (n < 1 || static_cast<size_t>(n) > cols.size())
      Fail(108, "The ORDER BY position number " + e.text + " is out of range of the number of items in the select list.", e.pos);
    return e.text;
  }
  if (e.kind == ExprKind::Column && e.qualifier.empty()) {
    int found = -1;
    for (size_t c = 0; c < cols.size(); ++c) {
      if (FoldName(cols[c].name) == FoldName(e.text)) {
        // Two items of the same name are ambiguous only if their types differ; otherwise the first
        // is used.
        if (found >= 0 && !(cols[static_cast<size_t>(found)].type == cols[c].type)) {
          Fail(209, "Ambiguous column name '" + e.text + "'.", e.pos);
        }
        if (found < 0) found = static_cast<int>(c);
      }
    }
    // An output name wins over a source column: SELECT a + 1 AS b FROM t ORDER BY b sorts by
    // position 1 even if t has a column b.
    if (found >= 0) return std::to_string(found + 1);
  }
  Emitted t = Expression(e, scope);
  if (t.type.IsText() && !t.plain_column) return Collated(t);
  return t.sql;
}

// SQL Server's 8120 (select list) or 8121 (HAVING) for a column of an aggregate query that is
// neither grouped nor aggregated, named as its table or alias and column ("t.FName").
void Translator::NotGrouped(const Emitted& column, bool in_having, size_t pos) {
  // The column's SQL is "source"."column": each name unquoted ("" inside one is a quote).
  std::string name;
  // Tracks whether the scan is inside a quoted name, since a doubled quote stands for a literal
  // quote only there. "t"."a""b" becomes t.a"b: the dot between the names is copied and the
  // delimiting quotes are dropped.
  bool quoted = false;
  for (size_t k = 0; k < column.sql.size(); ++k) {
    const char ch = column.sql[k];
    if (ch != '"') {
      name += ch;
    } else if (quoted && k + 1 < column.sql.size() && column.sql[k + 1] == '"') {
      name += '"';
      ++k;
    } else {
      quoted = !quoted;
    }
  }
  Fail(in_having ? 8121 : 8120,
       "Column '" + name + "' is invalid in the " + (in_having ? "HAVING clause" : "select list") +
           " because it is not contained in either an aggregate function or the GROUP BY clause.",
       pos);
}

// C37: outside aggregates, an aggregate query may only name GROUP BY expressions.
void Translator::CheckGrouped(const Expr& e, Scope& scope, const std::unordered_set<std::string>& groups, bool in_having) {
  // Literals, parameters and variables are the same for every row of a group, and the subqueries
  // listed here are not searched for ungrouped columns.
  switch (e.kind) {
    case ExprKind::Literal: case ExprKind::Param: case ExprKind::Var: case ExprKind::Identity:
    case ExprKind::Exists: case ExprKind::Subquery:
      return;
    case ExprKind::Func:
      // The arguments of an aggregate may name any column, so the walk stops here.
      if (IsAggregateName(e.text)) return;
      break;
    case ExprKind::Column: {
      Emitted c = Expression(e, scope);
      // A column of an enclosing query is constant while this query runs, so it needs no grouping.
      if (c.outer_ref || groups.count(Demark(c.sql))) return;
      NotGrouped(c, in_having, e.pos);
    }
    default: break;
  }
  // Tests the whole expression before its parts. With GROUP BY a + 1, the item (a + 1) * 2 is not
  // a group itself, but its argument a + 1 is, so the walk ends before reaching the bare a. The
  // match is on generated text, so 1 + a would not count as a + 1.
  if (!groups.empty() && groups.count(Demark(Expression(e, scope).sql))) return;
  for (const auto& a : e.args) CheckGrouped(*a, scope, groups, in_having);
}

// Follows the same inner-to-outer order as ResolveColumn but never fails: it takes the first match
// and otherwise returns the text as typed. Callers translate the expression first, so missing and
// ambiguous names have already been reported.
std::string Translator::ColumnName(const Expr& e, Scope& scope) {
  for (Scope* sc = &scope; sc; sc = sc->outer) {
    for (size_t k = sc->visible_from; k < sc->sources.size(); ++k) {
      const Source& src = sc->sources[k];
      if (!e.qualifier.empty() && src.key != FoldName(e.qualifier)) continue;
      int idx = src.Find(e.text);
      if (idx >= 0) return src.columns[static_cast<size_t>(idx)].name;
    }
  }
  return e.text;
}

// Searches the innermost scope first and then each enclosing one, considering only sources from
// visible_from on. A match beyond the first scope is marked outer_ref, which CheckGrouped relies
// on.
Emitted Translator::ResolveColumn(const Expr& e, Scope& scope) {
  bool outer = false;
  for (Scope* sc = &scope; sc; sc = sc->outer) {
    if (!e.qualifier.empty()) {
      for (size_t k = sc->visible_from; k < sc->sources.size(); ++k) {
        const Source& src = sc->sources[k];
        if (!SameName(src.key, e.qualifier)) continue;
        int idx = src.Find(e.text);
        // Once the qualifier matches a source, the search ends there: a missing column is an error
        // and is not looked for in an enclosing query.
        if (idx < 0) Fail(207, "Invalid column name '" + e.text + "'.", e.pos);
        if (!src.merged.empty()) {
          // Works on a copy, because outer_ref depends on where the reference stands and the
          // stored column serves other references too.
          Emitted r = src.merged[static_cast<size_t>(idx)];
          r.outer_ref = outer;
          return r;
        }
        Emitted r;
        r.sql = src.emit_name + "." + foundation::SqlQuoteName(src.columns[static_cast<size_t>(idx)].name);
        r.type = src.columns[static_cast<size_t>(idx)].type;
        r.plain_column = true;
        r.outer_ref = outer;
        r.exact_scale = ExactDecimals(r.type);
        return r;
      }
    } else {
      const Source* hit = nullptr;
      int hit_idx = -1;
      for (size_t k = sc->visible_from; k < sc->sources.size(); ++k) {
        const Source& src = sc->sources[k];
        int idx = src.Find(e.text);
        if (idx < 0) continue;
        // The loop runs through all visible sources so that a second match is noticed. Ambiguity
        // exists only within one scope; a match here hides columns of the same name further out.
        if (hit) Fail(209, "Ambiguous column name '" + e.text + "'.", e.pos);
        hit = &src;
        hit_idx = idx;
      }
      if (hit && !hit->merged.empty()) {
        Emitted r = hit->merged[static_cast<size_t>(hit_idx)];
        r.outer_ref = outer;
        return r;
      }
      if (hit) {
        Emitted r;
        r.sql = hit->emit_name + "." + foundation::SqlQuoteName(hit->columns[static_cast<size_t>(hit_idx)].name);
        r.type = hit->columns[static_cast<size_t>(hit_idx)].type;
        r.plain_column = true;
        r.outer_ref = outer;
        r.exact_scale = ExactDecimals(r.type);
        return r;
      }
    }
    outer = true;
  }
  // A qualified name gets this far only if no visible source in any scope has that qualifier,
  // hence 4104 and not 207.
  if (!e.qualifier.empty())
    Fail(4104, "The multi-part identifier \"" + e.qualifier + "." + e.text + "\" could not be bound.", e.pos);
  Fail(207, "Invalid column name '" + e.text + "'.", e.pos);
}

}  // namespace davuz::db::sqlite::translation
