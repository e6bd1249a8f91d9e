// The T-SQL translator's DML stage: INSERT VALUES and INSERT SELECT with write conversion,
// UPDATE ... FROM rewritten for SQLite with its variable assignments, DELETE with joins.
#include "db/sqlite/tsql_translator_internal.h"

#include <algorithm>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_lexer.h"
#include "foundation/text.h"

namespace davuz::db::sqlite::translation {
namespace {

// What a view shows of the one table it reads, for a DELETE through it.
struct ViewBase {
  enum class Form { Simple, MultipleTables, Aggregates, Other } form = ViewBase::Form::Other;
  std::string table;   ///< Simple: the table it reads
  std::string select;  ///< Simple: its SELECT with the table's rowid first, as "_rowid"
};

bool IsAggregateCall(const std::vector<Token>& toks, size_t k) {
  static const char* const kAggregates[] = {"count", "sum", "min", "max", "avg", "total", "group_concat"};
  if (toks[k].kind != TokenKind::Ident || !toks[k + 1].IsOp("(")) return false;
  for (const char* name : kAggregates)
    if (toks[k].Is(name)) return true;
  return false;
}

// Reads a view as SQLite keeps it: CREATE VIEW v AS SELECT <items> FROM <table> [[AS] <alias>]
// [WHERE <condition>], the form the layer writes and the ledger's schema uses. Any other form
// is not Simple; joins and comma lists are MultipleTables, aggregates, DISTINCT and GROUP BY
// Aggregates, as SQL Server tells them apart.
ViewBase ReadViewBase(const std::string& sql) {
  ViewBase out;
  // A view made earlier in the batch may hold the markers of lifted integers: read as blanks
  // around the number, kept in the SELECT (the batch's numbers go back there).
  std::string scanned = sql;
  std::replace_if(scanned.begin(), scanned.end(), [](char c) { return c == '\x1e' || c == '\x1f'; }, ' ');
  std::vector<Token> toks;
  try {
    toks = Tokenize(scanned);
  } catch (const DbError&) {
    return out;
  }
  size_t k = 0;
  while (toks[k].kind != TokenKind::End && !toks[k].Is("select")) {
    if (toks[k].IsOp("(")) return out;  // a column list renames the view's columns
    ++k;
  }
  if (toks[k].kind == TokenKind::End) return out;
  size_t items = ++k;
  if (toks[k].Is("distinct")) { out.form = ViewBase::Form::Aggregates; return out; }
  if (toks[k].Is("all")) items = ++k;
  int depth = 0;
  for (; toks[k].kind != TokenKind::End && !(depth == 0 && toks[k].Is("from")); ++k) {
    if (toks[k].IsOp("(")) ++depth;
    if (toks[k].IsOp(")")) --depth;
    if (IsAggregateCall(toks, k)) { out.form = ViewBase::Form::Aggregates; return out; }
    if (toks[k].Is("over")) return out;
  }
  if (toks[k].kind == TokenKind::End) return out;
  ++k;  // FROM
  auto is_name = [&](const Token& t) { return t.kind == TokenKind::QuotedIdent || (t.kind == TokenKind::Ident && !t.Is("where")); };
  if (!is_name(toks[k])) return out;
  out.table = toks[k++].value;
  std::string qualifier = out.table;
  if (toks[k].Is("as")) ++k;
  if (is_name(toks[k]) && !toks[k].Is("join") && !toks[k].Is("group") && !toks[k].Is("natural") && !toks[k].Is("cross") &&
      !toks[k].Is("inner") && !toks[k].Is("left") && !toks[k].Is("order") && !toks[k].Is("limit") &&
      !toks[k].Is("union") && !toks[k].Is("except") && !toks[k].Is("intersect"))
    qualifier = toks[k++].value;
  const bool has_where = toks[k].Is("where");
  if (has_where) ++k;
  for (depth = 0; toks[k].kind != TokenKind::End; ++k) {
    const Token& t = toks[k];
    if (t.IsOp("(")) ++depth;
    if (t.IsOp(")")) --depth;
    if (depth > 0) continue;
    if (!has_where || t.IsOp(",") || t.Is("join")) {  // anything after the table but WHERE
      out.form = t.IsOp(",") || t.Is("join") || t.Is("natural") || t.Is("cross") || t.Is("inner") || t.Is("left")
                     ? ViewBase::Form::MultipleTables
                 : t.Is("group") || t.Is("having") ? ViewBase::Form::Aggregates
                                                   : ViewBase::Form::Other;
      return out;
    }
    if (t.Is("group") || t.Is("having")) { out.form = ViewBase::Form::Aggregates; return out; }
    if (t.Is("order") || t.Is("limit") || t.Is("union") || t.Is("except") || t.Is("intersect") || t.Is("window")) return out;
  }
  out.form = ViewBase::Form::Simple;
  out.select = "SELECT " + foundation::SqlQuoteName(qualifier) + ".rowid AS \"_rowid\", " + sql.substr(toks[items].pos);
  return out;
}

}  // namespace

void Translator::InsertStatement(const Stmt& s, std::vector<Step>& out) {
  auto info = FindTable(s.table);
  if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
  if (info->is_view) Unsupported("INSERT into a view", s.pos);
  if (info->is_temp) uses_temp_ = true;
  std::vector<int> targets;
  if (s.columns.empty()) {
    for (size_t idx = 0; idx < info->columns.size(); ++idx)
      if (!info->columns[idx].identity) targets.push_back(static_cast<int>(idx));
  } else {
    for (const auto& name : s.columns) {
      int idx = info->Find(name);
      if (idx < 0) Fail(207, "Invalid column name '" + name + "'.", s.pos);
      if (info->columns[static_cast<size_t>(idx)].identity && !identity_insert_[FoldName(info->name)])
        Fail(544, "Cannot insert explicit value for identity column in table '" + info->name + "' when IDENTITY_INSERT is set to OFF.", s.pos);
      targets.push_back(idx);
    }
  }
  std::vector<TsqlType> types;
  std::string cols;
  for (size_t k = 0; k < targets.size(); ++k) {
    const CatalogColumn& c = info->columns[static_cast<size_t>(targets[k])];
    types.push_back(c.type);
    if (k) cols += ", ";
    cols += foundation::SqlQuoteName(c.name);
  }
  Step step = MakeStep(s, Step::Kind::Sql);
  step.counts_rows = true;
  step.writes_persistent = !info->is_temp;
  step.sets_identity = info->HasIdentity();
  std::string head = "INSERT INTO " + foundation::SqlQuoteName(info->name) + " (" + cols + ") ";
  if (!s.values.empty()) {
    std::string values;
    for (const auto& row : s.values) {
      if (row.size() != targets.size()) {
        if (row.size() > targets.size()) Fail(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", s.pos);
        Fail(109, "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", s.pos);
      }
      if (!values.empty()) values += ", ";
      values += "(";
      Scope scope;
      for (size_t k = 0; k < row.size(); ++k) {
        if (k) values += ", ";
        values += Convert(Expression(*row[k], scope), types[k], ConvMode::Write, row[k]->pos).sql;
      }
      values += ")";
    }
    step.sql = head + "VALUES " + values;
  } else {
    SelectOptions opts;
    opts.coerce_to = &types;
    SelectResult r = TranslateSelect(*s.select, nullptr, opts);
    if (r.cols.size() != targets.size())
      Fail(120, "The select list for the INSERT statement contains " + std::string(r.cols.size() < targets.size() ? "fewer" : "more") + " items than the insert list. The number of SELECT values must match the number of INSERT columns.", s.pos);
    step.sql = head + r.sql;
  }
  out.push_back(std::move(step));
}

void Translator::Flatten(const TableRef& ref, bool starts_list, JoinKind join, const Expr* on, std::vector<FlatItem>& out) {
  if (ref.kind == TableRef::Kind::Join) {
    Flatten(*ref.left, starts_list, join, on, out);
    if (ref.right->kind == TableRef::Kind::Join) Unsupported("a parenthesised join in UPDATE ... FROM", ref.pos);
    out.push_back(FlatItem{ref.right.get(), false, ref.join, ref.on.get()});
    return;
  }
  out.push_back(FlatItem{&ref, starts_list, join, on});
}

//   UPDATE <target> SET a.x = e, ... FROM t a JOIN u b ON c1 ... WHERE w
//   becomes
//   UPDATE <table> AS a SET x = e, ... FROM <other items> WHERE c1 AND ... AND w
// The aggregate SET values of an UPDATE that read the same rows, such as the totals row of
// the log (`a.FCheckAmountFor1=(select sum(FCheckAmountFor1) from #TmpCheckInfo), ...`):
// SQLite would scan the table once per column; they become one derived table of one row
// ("_aggN"), joined to the target, read once before any row changes (as SQL Server reads
// every SET value from the table before the update). Only subqueries that always give
// exactly one row qualify: one aggregate, no GROUP BY, HAVING, TOP, DISTINCT or UNION, no
// reference to the statement around them. Per SET clause: the value to use, or nothing.
std::vector<std::optional<Emitted>> Translator::SharedAggregates(const Stmt& s, std::vector<std::string>& derived_tables) {
  std::vector<std::optional<Emitted>> shared(s.sets.size());
  struct Candidate {
    size_t set_idx;
    std::string item;  // the aggregate, without its alias
    TsqlType type;
  };
  std::vector<std::pair<std::string, std::vector<Candidate>>> groups;  // by FROM ... text
  for (size_t k = 0; k < s.sets.size(); ++k) {
    const SetClause& c = s.sets[k];
    if (!c.var.empty()) return shared;  // variables assigned row by row: left as written
    const Expr& v = *c.value;
    if (v.kind != ExprKind::Subquery || !v.select) continue;
    const SelectStmt& sel = *v.select;
    if (sel.union_next || sel.nested || !sel.group_by.empty() || sel.having || sel.top || sel.distinct || !sel.into.empty() ||
        !sel.order_by.empty() || sel.items.size() != 1 || !sel.items[0].assign_var.empty() || sel.from.empty())
      continue;
    SelectResult sub;
    try {
      sub = TranslateSelect(sel, nullptr, {});  // fails when it names the outer statement
    } catch (const DbError&) {
      continue;
    }
    if (!sub.single_row || sub.cols.size() != 1) continue;
    std::string item, rest;
    if (!SplitSingleItem(sub.sql, item, rest)) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == rest; });
    if (group == groups.end()) group = groups.insert(groups.end(), {rest, {}});
    group->second.push_back(Candidate{k, item, sub.cols[0].type});
  }
  for (const auto& [rest, members] : groups) {
    if (members.size() < 2) continue;
    const std::string alias = foundation::SqlQuoteName("_agg" + std::to_string(++shared_aggregates_));
    std::string select = "(SELECT ";
    for (size_t m = 0; m < members.size(); ++m) {
      const std::string name = foundation::SqlQuoteName("_v" + std::to_string(m + 1));
      select += (m ? ", " : "") + members[m].item + " AS " + name;
      shared[members[m].set_idx] = Make(alias + "." + name, members[m].type);
    }
    derived_tables.push_back(select + " " + rest + ") AS " + alias);
  }
  return shared;
}

// Splits "SELECT <expr> AS "<name>" FROM ..." as TranslateSelect prints a one-item SELECT
// into the expression and the text from FROM on; false for any other form.
bool Translator::SplitSingleItem(const std::string& sql, std::string& item, std::string& rest) {
  static constexpr std::string_view kSelect = "SELECT ";
  if (sql.compare(0, kSelect.size(), kSelect) != 0) return false;
  int depth = 0;
  size_t as_at = std::string::npos;
  for (size_t k = kSelect.size(); k < sql.size(); ++k) {
    const char ch = sql[k];
    if (ch == '\'' || ch == '"') {  // a literal or a quoted name: skip to its closing quote
      size_t end = k + 1;
      while (end < sql.size()) {
        if (sql[end] != ch) { ++end; continue; }
        if (end + 1 < sql.size() && sql[end + 1] == ch) { end += 2; continue; }  // doubled quote
        break;
      }
      if (end >= sql.size()) return false;
      k = end;
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth != 0) continue;
    if (ch == ',') return false;
    if (sql.compare(k, 4, " AS ") == 0) as_at = k;
    if (sql.compare(k, 6, " FROM ") == 0) {
      if (as_at == std::string::npos) return false;
      item = sql.substr(kSelect.size(), as_at - kSelect.size());
      rest = sql.substr(k + 1);
      return !item.empty();
    }
  }
  return false;
}

void Translator::UpdateStatement(const Stmt& s, std::vector<Step>& out) {
  std::vector<FlatItem> items;
  for (size_t k = 0; k < s.from.size(); ++k) Flatten(*s.from[k], true, JoinKind::Inner, nullptr, items);
  std::string target_key = FoldName(s.table);
  int target_index = -1;
  for (size_t k = 0; k < items.size(); ++k) {
    const TableRef& r = *items[k].ref;
    if (!r.alias.empty() ? FoldName(r.alias) == target_key
                         : (r.kind == TableRef::Kind::Named && FoldName(r.name) == target_key)) {
      target_index = static_cast<int>(k);
      break;
    }
  }
  std::shared_ptr<const TableInfo> target;
  std::string target_alias;
  if (target_index >= 0) {
    const TableRef& r = *items[static_cast<size_t>(target_index)].ref;
    if (r.kind != TableRef::Kind::Named) Unsupported("updating a derived table", r.pos);
    target = FindTable(r.name);
    if (!target) Fail(208, "Invalid object name '" + r.name + "'.", r.pos);
    target_alias = r.alias;
    const FlatItem& item = items[static_cast<size_t>(target_index)];
    if (!item.starts_list && IsOuterJoin(item.join)) Unsupported("an outer join on the target of UPDATE", r.pos);
  } else {
    target = FindTable(s.table);
    if (!target) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
  }
  if (target->is_temp) uses_temp_ = true;
  if (target->is_view) Unsupported("UPDATE of a view", s.pos);

  // Scope: every FROM item (the target as one of them, or first when not listed).
  Scope scope;
  std::vector<std::string> item_sql(items.size());
  std::vector<std::string> conditions;
  std::string target_emit;
  if (target_index < 0) {
    scope.sources.push_back(SourceOf(*target, ""));
    target_emit = scope.sources.back().emit_name;
  }
  std::vector<size_t> source_of_item(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    Source src = SourceOfRef(*items[k].ref, nullptr, item_sql[k]);
    for (const auto& existing : scope.sources)
      if (existing.key == src.key) Fail(1011, "The correlation name '" + src.key + "' is specified multiple times in a FROM clause.", items[k].ref->pos);
    source_of_item[k] = scope.sources.size();
    scope.sources.push_back(std::move(src));
    if (static_cast<int>(k) == target_index) target_emit = scope.sources.back().emit_name;
  }
  // ON conditions with T-SQL join scope: the tables joined so far.
  std::vector<std::string> on_sql(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    if (!items[k].on) continue;
    Scope on_scope;
    size_t first = 0;
    for (size_t j = k; j > 0; --j) {
      if (items[j].starts_list) { first = j; break; }
    }
    if (target_index < 0) on_scope.sources.push_back(scope.sources[0]);
    for (size_t j = first; j <= k; ++j) on_scope.sources.push_back(scope.sources[source_of_item[j]]);
    on_sql[k] = Operand(Expression(*items[k].on, on_scope), kPrecAnd);  // may join the WHERE with AND
  }
  // SET clauses.
  std::vector<std::string> sets;
  std::vector<std::pair<int, std::string>> var_sets;
  std::vector<std::string> shared_from;
  const std::vector<std::optional<Emitted>> shared = SharedAggregates(s, shared_from);
  for (size_t set_idx = 0; set_idx < s.sets.size(); ++set_idx) {
    const SetClause& c = s.sets[set_idx];
    if (!c.var.empty()) {
      int slot = VarSlot(c.var, c.pos);
      Emitted e = Convert(Expression(*c.value, scope), program_->var_types[static_cast<size_t>(slot)], ConvMode::VarWrite, c.value->pos);
      var_sets.emplace_back(slot, e.sql);
      continue;
    }
    if (!c.qualifier.empty()) {
      std::string q = FoldName(c.qualifier);
      bool ok = target_index >= 0 ? scope.sources[source_of_item[static_cast<size_t>(target_index)]].key == q
                                  : (q == FoldName(target->name));
      if (!ok && FoldName(target->name) != q) Fail(4104, "The multi-part identifier \"" + c.qualifier + "." + c.column + "\" could not be bound.", c.pos);
    }
    int col = target->Find(c.column);
    if (col < 0) Fail(207, "Invalid column name '" + c.column + "'.", c.pos);
    const CatalogColumn& cc = target->columns[static_cast<size_t>(col)];
    if (cc.identity) Fail(8102, "Cannot update identity column '" + cc.name + "'.", c.pos);
    Emitted value = shared[set_idx] ? *shared[set_idx] : Expression(*c.value, scope);
    Emitted e = Convert(value, cc.type, ConvMode::Write, c.value->pos);
    sets.push_back(foundation::SqlQuoteName(cc.name) + " = " + e.sql);
  }
  std::string where_sql = s.where ? Operand(Expression(*s.where, scope), kPrecAnd) : "";

  // The variable assignments run first over the same rows, seeing the values before the
  // update, as SQL Server evaluates every SET expression on the old row.
  if (!var_sets.empty()) {
    std::string select = "SELECT ";
    for (size_t k = 0; k < var_sets.size(); ++k) {
      if (k) select += ", ";
      select += "tsql_setvar(" + std::to_string(var_sets[k].first) + ", " + var_sets[k].second + ")";
    }
    select += " FROM ";
    if (target_index < 0) select += foundation::SqlQuoteName(target->name) + (items.empty() ? "" : ", ");
    for (size_t k = 0; k < items.size(); ++k) {
      if (k > 0) {
        select += items[k].starts_list ? ", " : JoinKeyword(items[k].join);
      }
      select += item_sql[k];
      if (items[k].on) select += " ON " + on_sql[k];
    }
    if (!where_sql.empty()) select += " WHERE " + where_sql;
    Step assign = MakeStep(s, Step::Kind::AssignVars);
    assign.sql = select;
    out.push_back(std::move(assign));
  }
  if (sets.empty()) return;

  std::string sql = "UPDATE " + foundation::SqlQuoteName(target->name);
  if (target_index >= 0 && !target_alias.empty()) sql += " AS " + foundation::SqlQuoteName(target_alias);
  sql += " SET ";
  for (size_t k = 0; k < sets.size(); ++k) sql += (k ? ", " : "") + sets[k];
  std::string from;
  bool first_other = true;
  for (size_t k = 0; k < items.size(); ++k) {
    if (static_cast<int>(k) == target_index) {
      if (items[k].on) conditions.push_back(on_sql[k]);
      continue;
    }
    if (!items[k].starts_list && IsOuterJoin(items[k].join)) {
      if (on_sql[k].find(target_emit + ".") != std::string::npos || first_other)
        Unsupported("an outer join that touches the target of UPDATE", items[k].ref->pos);
      from += JoinKeyword(items[k].join) + item_sql[k] + " ON " + on_sql[k];
    } else {
      from += (first_other ? "" : ", ") + item_sql[k];
      if (items[k].on) conditions.push_back(on_sql[k]);
    }
    first_other = false;
  }
  for (const std::string& derived : shared_from) from += (from.empty() ? "" : ", ") + derived;
  if (!from.empty()) sql += " FROM " + from;
  if (!where_sql.empty()) conditions.push_back(where_sql);
  for (size_t k = 0; k < conditions.size(); ++k) sql += (k ? " AND " : " WHERE ") + conditions[k];
  Step step = MakeStep(s, Step::Kind::Sql);
  step.sql = sql;
  step.counts_rows = true;
  step.writes_persistent = !target->is_temp;
  if (s.where && target->is_temp) {
    step.temp_index_sql = TempSeekIndexSql(*s.where, *target, target_alias.empty() ? target->name : target_alias);
  }
  out.push_back(std::move(step));
}

//   DELETE FROM v WHERE w, v a view of one table t
//   becomes
//   DELETE FROM t WHERE rowid IN (SELECT "v"."_rowid" FROM (<v's SELECT with t's rowid>) AS "v" WHERE w)
// so that w sees the view's columns and only rows the view shows go, as on SQL Server.
void Translator::DeleteThroughView(const Stmt& s, const TableInfo& view, std::vector<Step>& out) {
  const ViewBase base = ReadViewBase(view.view_sql);
  if (base.form == ViewBase::Form::MultipleTables)
    Fail(4405, "View or function '" + s.table + "' is not updatable because the modification affects multiple base tables.", s.pos);
  if (base.form == ViewBase::Form::Aggregates)
    Fail(4403, "Cannot update the view or function '" + s.table + "' because it contains aggregates, or a DISTINCT or GROUP BY clause, or PIVOT or UNPIVOT operator.", s.pos);
  auto table = base.form == ViewBase::Form::Simple ? FindTable(base.table) : nullptr;
  if (!table || table->is_view || table->is_temp)
    Unsupported("DELETE through the view '" + s.table + "', which does not read one table as it is", s.pos);
  Scope scope;
  scope.sources.push_back(SourceOf(view, s.alias));
  const std::string& name = scope.sources.back().emit_name;
  Step step = MakeStep(s, Step::Kind::Sql);
  step.counts_rows = true;
  step.writes_persistent = true;
  step.sql = "DELETE FROM " + foundation::SqlQuoteName(table->name) + " WHERE rowid IN (SELECT " + name +
             ".\"_rowid\" FROM (" + base.select + ") AS " + name;
  if (s.where) step.sql += " WHERE " + Expression(*s.where, scope).sql;
  step.sql += ")";
  out.push_back(std::move(step));
}

void Translator::DeleteStatement(const Stmt& s, std::vector<Step>& out) {
  Step step = MakeStep(s, Step::Kind::Sql);
  step.counts_rows = true;
  if (s.from.empty()) {
    auto info = FindTable(s.table);
    if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
    if (info->is_view) return DeleteThroughView(s, *info, out);
    if (info->is_temp) uses_temp_ = true;
    Scope scope;
    scope.sources.push_back(SourceOf(*info, s.alias));
    step.sql = "DELETE FROM " + foundation::SqlQuoteName(info->name);
    if (!s.alias.empty()) step.sql += " AS " + foundation::SqlQuoteName(s.alias);
    if (s.where) step.sql += " WHERE " + Expression(*s.where, scope).sql;
    step.writes_persistent = !info->is_temp;
    out.push_back(std::move(step));
    return;
  }
  // DELETE a FROM t a JOIN ...: the rows of the target that the join finds.
  Scope scope;
  std::string from = FromClause(s.from, scope);
  std::string key = FoldName(s.table);
  const Source* target = nullptr;
  for (const auto& src : scope.sources) if (src.key == key) target = &src;
  if (!target || target->table.empty()) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
  if (auto info = FindTable(target->table); info && info->is_view) Unsupported("DELETE through a view with FROM", s.pos);
  std::string where = s.where ? " WHERE " + Expression(*s.where, scope).sql : "";
  step.sql = "DELETE FROM " + foundation::SqlQuoteName(target->table) + " WHERE rowid IN (SELECT " + target->emit_name +
             ".rowid FROM " + from + where + ")";
  step.writes_persistent = !target->is_temp;
  out.push_back(std::move(step));
}

}  // namespace davuz::db::sqlite::translation
