// The T-SQL translator: resolves names with T-SQL scope against the catalog, infers types
// bottom-up, raises SQL Server's compile-time errors, and prints SQLite SQL fully
// parenthesised with qualified columns, building the Program the engine runs.
#include "db/sqlite/tsql_translator.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "db/db_error.h"
#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_lexer.h"
#include "db/sqlite/tsql_parser.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace {

// Prints a name as a SQLite quoted identifier. An inner double quote is doubled, so a"b becomes
// "a""b" and cannot end the name early.
std::string Quote(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. Declared text
// lengths are compared with this count, so a three-character Chinese word counts 3 although it
// takes 9 bytes.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Accepts one optional sign and then digits, with blanks or tabs around them. " -12 " passes; "",
// "-" and "1.5" do not. The length is not limited, so a pass does not mean that the number fits a
// machine integer.
bool IsIntegerText(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  size_t e = s.find_last_not_of(" \t");
  s = s.substr(b, e - b + 1);
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Like IsIntegerText, but with at most one decimal point and at least one digit. "5.", ".5" and
// "+1.25" pass; "." and the exponent form "1e3" do not. Convert pastes such text into the SQL as a
// number, so nothing else may get through here.
bool IsNumberText(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  size_t e = s.find_last_not_of(" \t");
  s = s.substr(b, e - b + 1);
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool digit = false, dot = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !dot) dot = true;
    else return false;
  }
  return digit;
}

// Strips spaces and tabs at both ends, but not line breaks. Text of blanks alone gives an empty
// string, which Convert turns into 0 for integer and money targets.
std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// An expression as translated: its SQLite text and its T-SQL type.
struct Emitted {
  std::string sql;
  TsqlType type;
  bool plain_column = false;  ///< a column reference: keeps its declared collation
  // Set for constants whose value is known during translation. Convert then checks them at once,
  // and Binary omits the zero check for a nonzero divisor. `literal_value` holds the text without
  // SQL quoting.
  bool literal = false;
  LiteralKind literal_kind = LiteralKind::Null;
  std::string literal_value;
  // Carried upwards from the operands, so that SelectCore learns that an item or HAVING
  // aggregates, and so that nested aggregates and aggregates in GROUP BY can be refused.
  bool aggregate = false;
  bool outer_ref = false;     ///< a column of an enclosing query
  /// Every value is already exact at this many decimals (an integer, NULL, a money or decimal
  /// column, or a CASE / isnull of such), so a write into a column of that scale or more needs
  /// no round(); -1 when not known.
  int exact_scale = -1;
};

// The decimals at which values of type `t` are exact as stored: 0 for the integers, the scale
// of money and decimal (written through round()), -1 otherwise.
int ExactDecimals(const TsqlType& t) {
  if (t.IsInteger()) return 0;
  return t.ExactScale();
}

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
  // Returns the index of the first column with this name, or -1. Callers turn -1 into error 207 or
  // go on to the next source.
  int Find(std::string_view name) const {
    for (size_t idx = 0; idx < columns.size(); ++idx)
      if (SameName(columns[idx].name, name)) return static_cast<int>(idx);
    return -1;
  }
};

// A column of a translated select list. `name` stays empty for an expression without an alias,
// although the SQL gets a made-up "_cN" name; CheckDerivedNames relies on the empty name to raise
// 8155.
struct OutCol {
  std::string name;
  TsqlType type;
  bool plain_column = false;
};

// The names visible at one query level. Lookups start at index `visible_from` of `sources` and
// then move to `outer`, the enclosing query. FromTree raises `visible_from` while it translates an
// ON condition. `outer` points to a Scope on the caller's stack, so a Scope must not outlive the
// call that made it.
struct Scope {
  std::vector<Source> sources;
  size_t visible_from = 0;
  Scope* outer = nullptr;
};

struct SelectResult {
  std::string sql;
  std::vector<OutCol> cols;
  bool single_row = false;  ///< an aggregate without GROUP BY, or TOP 1: at most one row
  // Points into the syntax tree and stays null for a UNION. The scalar subquery code uses it to
  // tell the cache that the number after TOP shaped the translation.
  const Expr* top = nullptr;  ///< the TOP of a single SELECT
};

// The purpose of a conversion, which decides how strict Convert is. Compare leaves typed operands
// unwrapped where it can. Write rounds to the target's scale and checks text length. VarWrite
// rounds but adds no length check. Cast cuts text to the target length.
enum class ConvMode { Compare, Write, VarWrite, Cast };

// What the surrounding statement asks of a SELECT. With the defaults it is a plain query or a
// subquery. The two pointers are borrowed from the caller, must stay valid during TranslateSelect,
// and are matched to the select items by position.
struct SelectOptions {
  bool derived = false;               ///< a derived table: names must be given and distinct
  std::string derived_alias;
  const std::vector<TsqlType>* coerce_to = nullptr;  ///< INSERT ... SELECT target types
  const std::vector<int>* assign_slots = nullptr;    ///< SELECT @v = ...: one slot per item
};

// Compares exact lower-case spellings, so the function name must already be in lower case when it
// gets here.
bool IsAggregateName(const std::string& name) {
  return name == "sum" || name == "count" || name == "max" || name == "min" || name == "avg";
}

// Translates one batch, statement by statement in source order. Each statement method appends
// finished steps to the list it is given, while Expression works bottom-up and returns SQL with
// its type. Tables created or dropped, declared variables and IDENTITY_INSERT settings are
// remembered in members, so a later statement sees the effect of an earlier one before anything
// has run.
class Translator {
 public:
  Translator(Catalog& catalog, std::string_view text, const std::vector<TsqlType>& param_types,
             LiftedLiterals* lifted)
      : catalog_(catalog), text_(text), param_types_(param_types), lifted_(lifted) {}

  // Creates the program before translating, since DECLARE adds variable types to it and
  // expressions read them back. `uses_temp` and the memory estimate are filled in last because
  // they depend on the translated steps. An error in one statement throws and discards the whole
  // batch.
  std::shared_ptr<Program> Run() {
    program_ = std::make_shared<Program>();
    int param_count = 0;
    std::vector<StmtPtr> stmts = ParseBatch(text_, param_count);
    program_->param_count = param_count;
    for (const auto& s : stmts) Statement(*s, program_->steps);
    program_->uses_temp = uses_temp_;
    size_t memory = 0;
    CountMemory(program_->steps, memory);
    program_->memory = memory;
    return program_;
  }

 private:
  // Adds up the step sizes, their main strings and their column names, including the steps nested
  // in IF branches. It is an estimate: container overhead and the syntax tree are not counted.
  static void CountMemory(const std::vector<Step>& steps, size_t& memory) {
    for (const Step& s : steps) {
      memory += sizeof(Step) + s.sql.size() + s.issued.size() + s.message.size();
      for (const auto& c : s.columns) memory += sizeof(c) + c.name.size();
      CountMemory(s.then_steps, memory);
      CountMemory(s.else_steps, memory);
    }
  }

  // Raises an error with SQL Server's number, the SQLSTATE that goes with it, and the position in
  // the batch appended to the message. Numbers not listed here get the general state 42000. It
  // does not return, so callers may use a lookup result right after the check.
  [[noreturn]] void Fail(int number, const std::string& message, size_t pos) {
    std::string state;
    switch (number) {
      case 207: case 209: case 8120: case 8156: case 8155: state = "42S22"; break;
      case 208: state = "42S02"; break;
      case 2714: state = "42S01"; break;
      case 241: state = "22007"; break;
      case 245: case 8114: state = "22018"; break;
      default: state = "42000";
    }
    throw DbError(message + " (" + Position(text_, pos) + ")", number, state);
  }
  // For valid T-SQL that has no translation here. It uses error number 1 and SQLSTATE HYC00
  // (optional feature not implemented), which sets it apart from the errors that SQL Server itself
  // would raise.
  [[noreturn]] void Unsupported(const std::string& what, size_t pos) {
    throw DbError("The embedded engine does not support " + what + " (" + Position(text_, pos) + ").", 1, "HYC00");
  }

  // ---- lifted literals ----
  // An integer literal printed as a marker when the cache may reuse the translation for other
  // numbers; the engine puts the number back (tsql_shape.h).
  std::string MarkedNumber(const Expr& e) {
    // Without a cache request, or inside CREATE TABLE, the number is printed as written. There its
    // `marked` flag stays false, and IsReusable then refuses to reuse the translation.
    if (!lifted_ || !marking_) return e.text;
    auto it = lifted_->by_pos.find(e.number_pos);
    if (it == lifted_->by_pos.end()) return e.text;
    lifted_->marked[static_cast<size_t>(it->second)] = true;
    // The lifted value holds digits alone, so a minus sign is printed in front of the marker: -5
    // with ordinal 2 becomes "-\x1e2\x1f", and putting the digits back gives -5 again.
    return std::string(e.text[0] == '-' ? "-" : "") + "\x1e" + std::to_string(it->second) + "\x1f";
  }
  // The translation depends on the value of this literal: no reuse for other numbers.
  void DependsOnValue(const Expr& e) {
    if (lifted_ && e.kind == ExprKind::Literal && lifted_->by_pos.count(e.number_pos)) lifted_->value_dependent = true;
  }
  // SQL with the markers replaced by their numbers, for comparisons of printed expressions.
  std::string Demark(const std::string& sql) const {
    // Two places with the same number have different ordinals, so `x / 10` in the select list and
    // in GROUP BY would differ as marked text. With the numbers restored both read the same and
    // CheckGrouped can match them.
    if (!lifted_ || sql.find('\x1e') == std::string::npos) return sql;
    std::string out;
    for (size_t k = 0; k < sql.size(); ++k) {
      if (sql[k] != '\x1e') { out += sql[k]; continue; }
      size_t close = sql.find('\x1f', k);
      out += lifted_->values[static_cast<size_t>(std::stoi(sql.substr(k + 1, close - k - 1)))];
      k = close;
    }
    return out;
  }

  // ---- catalog with the batch's own DDL ----
  std::shared_ptr<const TableInfo> FindTable(const std::string& name) {
    // The batch's own changes come before the catalog. A table created earlier in the batch is
    // found although it does not exist yet, and a dropped one has a null entry here, which hides
    // the catalog's entry.
    std::string key = FoldName(name);
    auto it = overlay_.find(key);
    if (it != overlay_.end()) return it->second;
    auto info = catalog_.Find(name);
    return info;
  }

  // Builds the scope entry for a named table. An alias replaces the table name both for lookup and
  // in the printed SQL, so `FROM t a` makes a.x valid and t.x unknown. A temp table also marks the
  // program as depending on temp tables.
  Source SourceOf(const TableInfo& info, const std::string& alias) {
    Source s;
    s.key = FoldName(alias.empty() ? info.name : alias);
    s.emit_name = Quote(alias.empty() ? info.name : alias);
    s.table = info.name;
    s.is_temp = info.is_temp;
    if (info.is_temp) uses_temp_ = true;
    for (const auto& c : info.columns) s.columns.push_back(SourceColumn{c.name, c.type});
    return s;
  }

  // Finds a variable declared earlier in the batch. Since statements are translated in order, a
  // use before its DECLARE fails with 137 just like an unknown name.
  int VarSlot(const std::string& name, size_t pos) {
    auto it = vars_.find(FoldName(name));
    if (it == vars_.end()) Fail(137, "Must declare the scalar variable \"" + name + "\".", pos);
    return it->second;
  }

  // ---- statements ----
  Step MakeStep(const Stmt& s, Step::Kind kind) {
    // Keeps both the statement's text and its offsets in the batch. MakeTemplate later uses the
    // offsets to rebuild that text with markers at the numbers.
    Step step;
    step.kind = kind;
    step.issued = std::string(text_.substr(s.pos, s.end - s.pos));
    step.src_begin = s.pos;
    step.src_end = s.end;
    return step;
  }

  // Appends the steps for one statement to `out`. The number of steps varies: a block adds those
  // of its statements, SELECT INTO adds two, and DROP TABLE IF EXISTS may add none.
  void Statement(const Stmt& s, std::vector<Step>& out) {
    switch (s.kind) {
      case StmtKind::Select: SelectStatement(s, out); break;
      case StmtKind::Insert: InsertStatement(s, out); break;
      case StmtKind::Update: UpdateStatement(s, out); break;
      case StmtKind::Delete: DeleteStatement(s, out); break;
      case StmtKind::CreateTable: CreateTableStatement(s, out); break;
      case StmtKind::DropTable: DropTableStatement(s, out); break;
      case StmtKind::CreateIndex: CreateIndexStatement(s, out); break;
      case StmtKind::CreateView: {
        Step step = MakeStep(s, Step::Kind::Sql);
        SelectResult r = TranslateSelect(*s.select, nullptr, {});
        step.sql = "CREATE VIEW " + Quote(s.table) + " AS " + r.sql;
        step.writes_persistent = true;
        // Registers the view with the names and types of its select list, so later statements of
        // the batch can select from it before the view exists in the database.
        overlay_[FoldName(s.table)] = ViewInfo(s.table, r.cols);
        out.push_back(std::move(step));
        break;
      }
      case StmtKind::Declare: {
        Step step = MakeStep(s, Step::Kind::Declare);
        // Initial values are collected apart, because the Declare step resets its whole slot list
        // to NULL. It has to run before the assignments, or it would wipe them.
        std::vector<Step> inits;
        for (const auto& v : s.vars) {
          std::string key = FoldName(v.name);
          if (vars_.count(key)) Fail(134, "The variable name '" + v.name + "' has already been declared. Variable names must be unique within a query batch or stored procedure.", s.pos);
          int slot = static_cast<int>(program_->var_types.size());
          // The slot is the variable's index in `var_types`. The name is registered before its
          // initial value is translated, so `DECLARE @a int = 1, @b int = @a + 1` gives slots 0
          // and 1, and the second value reads tsql_var(0).
          vars_[key] = slot;
          program_->var_types.push_back(v.type);
          step.var_slots.push_back(slot);
          if (v.init) {
            // An empty scope: a column name in the initial value fails with 207, while variables,
            // parameters and subqueries still work.
            Scope scope;
            Emitted e = Convert(Expression(*v.init, scope), v.type, ConvMode::VarWrite, v.init->pos);
            Step init = MakeStep(s, Step::Kind::AssignVars);
            init.sql = "SELECT tsql_setvar(" + std::to_string(slot) + ", " + e.sql + ")";
            inits.push_back(std::move(init));
          }
        }
        out.push_back(std::move(step));
        for (auto& i : inits) out.push_back(std::move(i));
        break;
      }
      // SET @v = expression. The value is converted to the variable's declared type first, and the
      // assignment is a SELECT that calls tsql_setvar with the slot number.
      case StmtKind::SetVar: {
        int slot = VarSlot(s.var, s.pos);
        Scope scope;
        Emitted e = Convert(Expression(*s.value, scope), program_->var_types[static_cast<size_t>(slot)],
                            ConvMode::VarWrite, s.value->pos);
        Step step = MakeStep(s, Step::Kind::AssignVars);
        step.sql = "SELECT tsql_setvar(" + std::to_string(slot) + ", " + e.sql + ")";
        out.push_back(std::move(step));
        break;
      }
      case StmtKind::SetOption:
        // SET IDENTITY_INSERT t ON lets the rest of the batch write explicit identity values.
        if (!s.table.empty()) identity_insert_[FoldName(s.table)] = s.unique;
        // The setting has done its work during translation. The Nop step still represents the
        // statement in the program, with its issued text.
        out.push_back(MakeStep(s, Step::Kind::Nop));
        break;
      case StmtKind::If: {
        Step step = MakeStep(s, Step::Kind::If);
        Scope scope;
        Emitted cond = Expression(*s.cond, scope);
        // A condition that yields NULL falls to ELSE 0, so an unknown result takes the ELSE
        // branch, as T-SQL demands.
        step.sql = "SELECT CASE WHEN " + cond.sql + " THEN 1 ELSE 0 END";
        step.src_begin = s.pos;
        // The issued text of the IF step stops where the THEN branch starts. The branches carry
        // their own texts in their own steps.
        step.src_end = s.cond->pos >= s.pos ? FindCondEnd(s) : s.pos;
        step.issued = std::string(text_.substr(step.src_begin, step.src_end - step.src_begin));
        // Both branches are translated here, whichever one will run. They share the overlay and
        // the variables, so a table created or a variable declared in THEN is also known in ELSE
        // and after the IF.
        Statement(*s.then_branch, step.then_steps);
        if (s.else_branch) Statement(*s.else_branch, step.else_steps);
        out.push_back(std::move(step));
        break;
      }
      case StmtKind::Block:
        // BEGIN ... END leaves no step of its own. Its statements go into the surrounding list,
        // which keeps their order and makes their variables visible afterwards.
        for (const auto& inner : s.block) Statement(*inner, out);
        break;
      case StmtKind::Raiserror: RaiserrorStatement(s, out); break;
    }
  }

  // The condition's end is taken as the start of the THEN statement, so blanks between the two
  // belong to the issued text.
  size_t FindCondEnd(const Stmt& s) {
    return s.then_branch ? s.then_branch->pos : s.end;
  }

  // Describes a view as a table for later lookups. Its columns carry no identity, NOT NULL or
  // default flag, and `is_view` makes UPDATE refuse it and DROP print DROP VIEW.
  std::shared_ptr<TableInfo> ViewInfo(const std::string& name, const std::vector<OutCol>& cols) {
    auto info = std::make_shared<TableInfo>();
    info->name = name;
    info->is_view = true;
    for (const auto& c : cols) info->columns.push_back(CatalogColumn{c.name, c.type, false, false, false});
    return info;
  }

  void RaiserrorStatement(const Stmt& s, std::vector<Step>& out) {
    Step step = MakeStep(s, Step::Kind::Raiserror);
    // The arguments are message, severity and state, followed by the values for the placeholders
    // in the message, which start at index 3.
    if (s.args.size() < 3) Fail(102, "Incorrect syntax near 'RAISERROR'", s.pos);
    const Expr& sev = *s.args[1];
    // A severity that is not an integer literal is unknown during translation; the step then keeps
    // its default of 16 and raises an error.
    if (sev.kind == ExprKind::Literal && sev.literal == LiteralKind::Integer) {
      step.severity = std::stoi(sev.text);
    }
    if (step.severity < 11) {  // informational: no error on SQL Server either
      out.push_back(MakeStep(s, Step::Kind::Nop));
      return;
    }
    const Expr& msg = *s.args[0];
    bool literal_args = true;
    // A message made of literals is formatted now, so the step needs no SQL when it runs. One
    // computed value among the placeholders rules that out.
    for (size_t k = 3; k < s.args.size(); ++k) if (s.args[k]->kind != ExprKind::Literal) literal_args = false;
    if (msg.kind == ExprKind::Literal && msg.literal == LiteralKind::String && literal_args) {
      std::string text;
      size_t arg = 3;
      for (size_t k = 0; k < msg.text.size(); ++k) {
        if (msg.text[k] == '%' && k + 1 < msg.text.size()) {
          char f = msg.text[k + 1];
          if (f == '%') { text += '%'; ++k; continue; }
          // Values are taken in order: 'Bill %s has %d rows' with 'A1' and 3 becomes "Bill A1 has
          // 3 rows". A placeholder with no value left, or of another letter, stays in the text as
          // written.
          if ((f == 's' || f == 'd' || f == 'i' || f == 'u') && arg < s.args.size()) {
            text += s.args[arg++]->text;
            ++k;
            continue;
          }
        }
        text += msg.text[k];
      }
      step.message = text;
    } else if (s.args.size() == 3) {
      Scope scope;
      Emitted e = Expression(msg, scope);
      // The message is computed at run time. This path is for calls without placeholder values.
      step.sql = "SELECT " + e.sql;
    } else {
      Unsupported("RAISERROR with computed arguments", s.pos);
    }
    out.push_back(std::move(step));
  }

  // Sorts a SELECT into its three forms: assigning variables, creating a table with INTO, or
  // returning rows. Assignment is tested first, and only the last form fills `columns` and sets
  // `returns_rows`.
  void SelectStatement(const Stmt& s, std::vector<Step>& out) {
    const SelectStmt& sel = *s.select;
    bool assigns = false, plain = false;
    // One item without a variable among assigning ones is enough to raise 141, so past this check
    // the items are either all assignments or all data.
    for (const auto& item : sel.items) (item.assign_var.empty() ? plain : assigns) = true;
    if (assigns && plain) Fail(141, "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations.", sel.pos);
    if (assigns) {
      if (sel.union_next) Unsupported("variable assignment in a UNION", sel.pos);
      std::vector<int> slots;
      // The slots are looked up in item order, because SelectCore pairs them with the items by
      // position.
      for (const auto& item : sel.items) slots.push_back(VarSlot(item.assign_var, item.expr->pos));
      SelectOptions opts;
      opts.assign_slots = &slots;
      SelectResult r = TranslateSelect(sel, nullptr, opts);
      Step step = MakeStep(s, Step::Kind::AssignVars);
      step.sql = r.sql;
      out.push_back(std::move(step));
      return;
    }
    if (!sel.into.empty()) {
      SelectInto(s, out);
      return;
    }
    SelectResult r = TranslateSelect(sel, nullptr, {});
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = std::move(r.sql);
    step.returns_rows = true;
    // Names and types come from the translation. An item without an alias passes on an empty name
    // here, not the "_cN" that the SQL uses.
    for (auto& c : r.cols) step.columns.push_back(CompiledColumn{c.name, c.type});
    out.push_back(std::move(step));
  }

  // SELECT ... INTO #t: the temp table gets typed columns from the select list, then the
  // rows go in with INSERT ... SELECT (CREATE TABLE AS would lose types and collations).
  void SelectInto(const Stmt& s, std::vector<Step>& out) {
    const SelectStmt& sel = *s.select;
    // The target must not exist yet, and that includes tables created earlier in the same batch.
    if (FindTable(sel.into)) Fail(2714, "There is already an object named '" + sel.into + "' in the database.", sel.pos);
    SelectOptions opts;
    // The new table needs a name for each column and no duplicates, the same rules as for a
    // derived table, so the same check with errors 8155 and 8156 is used.
    opts.derived = true;
    opts.derived_alias = sel.into;
    SelectResult r = TranslateSelect(sel, nullptr, opts);
    bool temp = !sel.into.empty() && sel.into[0] == '#';
    auto info = std::make_shared<TableInfo>();
    info->name = sel.into;
    info->is_temp = temp;
    std::string create = std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + Quote(sel.into) + " (";
    std::string cols;
    for (size_t idx = 0; idx < r.cols.size(); ++idx) {
      TsqlType type = r.cols[idx].type;
      // A bare NULL has no type, and SQL Server makes such a column int.
      if (type.kind == TypeKind::Null) type = TsqlType::Of(TypeKind::Int);
      // The literal '' has length 0, which is not a valid column length, so the column gets length
      // 1.
      if (type.IsText() && type.length == 0) type.length = 1;
      if (idx) { create += ", "; cols += ", "; }
      create += Quote(r.cols[idx].name) + " " + SqliteDeclaration(type);
      cols += Quote(r.cols[idx].name);
      info->columns.push_back(CatalogColumn{r.cols[idx].name, type, false, false, false});
    }
    create += ")";
    // Two steps come out, and their order matters: the table has to exist before the INSERT fills
    // it. The fill step alone counts rows, so creating the table does not disturb the row count.
    Step make = MakeStep(s, Step::Kind::Sql);
    make.sql = create;
    make.writes_persistent = !temp;
    if (temp) make.temp_created = sel.into;
    out.push_back(std::move(make));
    Step fill = MakeStep(s, Step::Kind::Sql);
    fill.sql = "INSERT INTO " + Quote(sel.into) + " (" + cols + ") " + r.sql;
    fill.counts_rows = true;
    fill.writes_persistent = !temp;
    out.push_back(std::move(fill));
    // Registered after the SELECT was translated, so the query could not refer to the table it
    // creates. From here on the batch can.
    overlay_[FoldName(sel.into)] = info;
    if (temp) uses_temp_ = true;
  }

  void InsertStatement(const Stmt& s, std::vector<Step>& out) {
    auto info = FindTable(s.table);
    if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
    if (info->is_temp) uses_temp_ = true;
    std::vector<int> targets;
    if (s.columns.empty()) {
      // Without a column list, the values go to the table's columns in their declared order,
      // leaving out the identity column because SQLite numbers it.
      for (size_t idx = 0; idx < info->columns.size(); ++idx)
        if (!info->columns[idx].identity) targets.push_back(static_cast<int>(idx));
    } else {
      for (const auto& name : s.columns) {
        int idx = info->Find(name);
        if (idx < 0) Fail(207, "Invalid column name '" + name + "'.", s.pos);
        // A table that has no entry yet gets false from operator[], so IDENTITY_INSERT counts as
        // OFF until a SET statement earlier in the batch turned it on.
        if (info->columns[static_cast<size_t>(idx)].identity && !identity_insert_[FoldName(info->name)])
          Fail(544, "Cannot insert explicit value for identity column in table '" + info->name + "' when IDENTITY_INSERT is set to OFF.", s.pos);
        targets.push_back(idx);
      }
    }
    // The target types stand in the same order as `cols`. Both the VALUES branch and the SELECT
    // branch match values to them by position.
    std::vector<TsqlType> types;
    std::string cols;
    for (size_t k = 0; k < targets.size(); ++k) {
      const CatalogColumn& c = info->columns[static_cast<size_t>(targets[k])];
      types.push_back(c.type);
      if (k) cols += ", ";
      cols += Quote(c.name);
    }
    Step step = MakeStep(s, Step::Kind::Sql);
    step.counts_rows = true;
    step.writes_persistent = !info->is_temp;
    // Depends on the table, not on the column list, so it is also set when explicit identity
    // values are written.
    step.sets_identity = info->HasIdentity();
    std::string head = "INSERT INTO " + Quote(info->name) + " (" + cols + ") ";
    if (!s.values.empty()) {
      std::string values;
      for (const auto& row : s.values) {
        // Tested for each row before its values are converted, because types[k] is read by
        // position and would run past the end on a longer row.
        if (row.size() != targets.size()) {
          if (row.size() > targets.size()) Fail(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", s.pos);
          Fail(109, "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.", s.pos);
        }
        if (!values.empty()) values += ", ";
        values += "(";
        // VALUES has no tables to name, so a column reference in it fails with 207.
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
      // The conversions are placed in the select list itself, so the rows arrive with the types,
      // scales and lengths of the target columns.
      opts.coerce_to = &types;
      SelectResult r = TranslateSelect(*s.select, nullptr, opts);
      // Checked after translation, since SELECT * reveals its number of columns only then.
      // SelectCore ignores surplus items when it converts, so it is this check that reports them.
      if (r.cols.size() != targets.size())
        Fail(120, "The select list for the INSERT statement contains " + std::string(r.cols.size() < targets.size() ? "fewer" : "more") + " items than the insert list. The number of SELECT values must match the number of INSERT columns.", s.pos);
      step.sql = head + r.sql;
    }
    out.push_back(std::move(step));
  }

  // A left-deep list of the FROM items of an UPDATE or DELETE with their joins.
  struct FlatItem {
    // Borrowed from the statement's syntax tree, as is `on`, so the list must not outlive the
    // statement. `on` is null for the first item, comma items and cross joins.
    const TableRef* ref;
    std::string join_type;  ///< "first", "comma", "inner", "left", "right", "full", "cross"
    const Expr* on;
  };
  // Turns the join tree into a list from left to right. `t a JOIN u b ON c1 JOIN v c ON c2` gives
  // a as "first", b as "inner" with c1, and c as "inner" with c2. The leftmost table of a tree
  // inherits the join type passed in.
  void Flatten(const TableRef& ref, std::string join_type, const Expr* on, std::vector<FlatItem>& out) {
    if (ref.kind == TableRef::Kind::Join) {
      Flatten(*ref.left, join_type, on, out);
      if (ref.right->kind == TableRef::Kind::Join) Unsupported("a parenthesised join in UPDATE ... FROM", ref.pos);
      out.push_back(FlatItem{ref.right.get(), ref.join_type, ref.on.get()});
      return;
    }
    out.push_back(FlatItem{&ref, join_type, on});
  }

  // Translates one table or derived table of a FROM clause. It returns the scope entry and writes
  // the text for the FROM list into `sql`. Columns are added to no scope here; the caller does
  // that after its check for duplicate names.
  Source SourceOfRef(const TableRef& ref, Scope* outer, std::string& sql) {
    if (ref.kind == TableRef::Kind::Named) {
      auto info = FindTable(ref.name);
      if (!info) Fail(208, "Invalid object name '" + ref.name + "'.", ref.pos);
      sql = Quote(info->name);
      if (!ref.alias.empty()) sql += " AS " + Quote(ref.alias);
      return SourceOf(*info, ref.alias);
    }
    SelectOptions opts;
    opts.derived = true;
    opts.derived_alias = ref.alias;
    // The derived table gets the enclosing query as its outer scope, not the FROM list it stands
    // in, so it cannot refer to its neighbours there.
    SelectResult r = TranslateSelect(*ref.derived, outer, opts);
    sql = "(" + r.sql + ") AS " + Quote(ref.alias);
    // `table` stays empty for a derived table. DeleteStatement uses that to refuse it as a target.
    Source s;
    s.key = FoldName(ref.alias);
    s.emit_name = Quote(ref.alias);
    for (const auto& c : r.cols) s.columns.push_back(SourceColumn{c.name, c.type});
    return s;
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
  std::vector<std::optional<Emitted>> SharedAggregates(const Stmt& s, std::vector<std::string>& derived_tables) {
    // One entry per SET clause, empty at first. UpdateStatement translates a clause in the usual
    // way wherever the entry stays empty.
    std::vector<std::optional<Emitted>> shared(s.sets.size());
    struct Candidate {
      size_t set_idx;
      std::string item;  // the aggregate, without its alias
      TsqlType type;
    };
    std::vector<std::pair<std::string, std::vector<Candidate>>> groups;  // by FROM ... text
    for (size_t k = 0; k < s.sets.size(); ++k) {
      const SetClause& c = s.sets[k];
      // Returns with every entry still empty, since `shared` is filled only after this loop.
      if (!c.var.empty()) return shared;  // variables assigned row by row: left as written
      const Expr& v = *c.value;
      if (v.kind != ExprKind::Subquery || !v.select) continue;
      const SelectStmt& sel = *v.select;
      if (sel.union_next || !sel.group_by.empty() || sel.having || sel.top || sel.distinct || !sel.into.empty() ||
          !sel.order_by.empty() || sel.items.size() != 1 || !sel.items[0].assign_var.empty() || sel.from.empty())
        continue;
      SelectResult sub;
      try {
        // The null outer scope makes this a test as well as a translation: a subquery that names a
        // column of the updated row fails to resolve and is passed over.
        sub = TranslateSelect(sel, nullptr, {});  // fails when it names the outer statement
      } catch (const DbError&) {
        continue;
      }
      if (!sub.single_row || sub.cols.size() != 1) continue;
      std::string item, rest;
      if (!SplitSingleItem(sub.sql, item, rest)) continue;
      // Subqueries belong together when their text from FROM on is identical, which covers the
      // tables, aliases and WHERE. This text still holds the markers, so equal numbers at
      // different places keep two subqueries apart.
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == rest; });
      if (group == groups.end()) group = groups.insert(groups.end(), {rest, {}});
      group->second.push_back(Candidate{k, item, sub.cols[0].type});
    }
    for (const auto& [rest, members] : groups) {
      // A single subquery gains nothing from sharing and stays as it is.
      if (members.size() < 2) continue;
      const std::string alias = Quote("_agg" + std::to_string(++shared_aggregates_));
      std::string select = "(SELECT ";
      for (size_t m = 0; m < members.size(); ++m) {
        const std::string name = Quote("_v" + std::to_string(m + 1));
        // `SET a.x = (select count(p) from t), a.y = (select count(q) from t)` yields one table
        // with the columns "_v1" and "_v2", and the two clauses become "_agg1"."_v1" and
        // "_agg1"."_v2".
        select += (m ? ", " : "") + members[m].item + " AS " + name;
        // A value made this way has no known exact scale, so Convert adds round() where the target
        // column's scale calls for it.
        shared[members[m].set_idx] = Make(alias + "." + name, members[m].type);
      }
      derived_tables.push_back(select + " " + rest + ") AS " + alias);
    }
    return shared;
  }

  // Splits "SELECT <expr> AS "<name>" FROM ..." as TranslateSelect prints a one-item SELECT
  // into the expression and the text from FROM on; false for any other form.
  static bool SplitSingleItem(const std::string& sql, std::string& item, std::string& rest) {
    // For `SELECT count(*) AS "_c1" FROM "t"` the item is count(*) and the rest is FROM "t". The
    // search for the keywords works on printed text, so it depends on the blanks and capitals that
    // SelectCore writes.
    static constexpr std::string_view kSelect = "SELECT ";
    if (sql.compare(0, kSelect.size(), kSelect) != 0) return false;
    int depth = 0;
    size_t as_at = std::string::npos;
    for (size_t k = kSelect.size(); k < sql.size(); ++k) {
      const char ch = sql[k];
      // Quoted parts are skipped whole, so a comma, a parenthesis or the word FROM inside a string
      // or a name cannot mislead the search.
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
      // Inside parentheses nothing counts, which keeps the AS of a CAST and the FROM of a nested
      // SELECT out of play.
      if (depth != 0) continue;
      // A comma at the outer level means a second item, which this form does not cover.
      if (ch == ',') return false;
      // The last AS before FROM wins, since the alias is the last thing printed for the item.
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

  // Works in phases: find the target among the FROM items, build the scope, translate the ON
  // conditions, the SET values and WHERE, then print. Variables become a separate SELECT step
  // ahead of the UPDATE. Everything is translated before printing starts, so the same condition
  // text can serve both steps.
  void UpdateStatement(const Stmt& s, std::vector<Step>& out) {
    std::vector<FlatItem> items;
    for (size_t k = 0; k < s.from.size(); ++k) Flatten(*s.from[k], k == 0 ? "first" : "comma", nullptr, items);
    std::string target_key = FoldName(s.table);
    int target_index = -1;
    for (size_t k = 0; k < items.size(); ++k) {
      const TableRef& r = *items[k].ref;
      // The name after UPDATE may be an alias or a table name. An aliased item matches by its
      // alias alone: in `UPDATE a SET ... FROM t a` the name a finds t. The first match is taken.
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
      const std::string& jt = items[static_cast<size_t>(target_index)].join_type;
      // A row of the target that the join made up out of NULLs could not be updated, so an outer
      // join onto the target is refused.
      if (jt == "left" || jt == "right" || jt == "full") Unsupported("an outer join on the target of UPDATE", r.pos);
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
    // A target missing from FROM, as in `UPDATE t SET x = u.y FROM u`, still has its columns
    // visible. It becomes source 0 and shifts the FROM items by one.
    if (target_index < 0) {
      scope.sources.push_back(SourceOf(*target, ""));
      target_emit = scope.sources.back().emit_name;
    }
    // Maps a FROM item to its index in the scope, because the two differ by one when the target
    // was put in front.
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
      // An ON condition sees the tables of its own join chain up to itself. With `a JOIN b ON c1,
      // c JOIN d ON c2` the search back from d stops at the comma item c, so c2 sees c and d but
      // not a or b.
      Scope on_scope;
      size_t first = 0;
      for (size_t j = k; j > 0; --j) {
        if (items[j].join_type == "comma" || items[j].join_type == "first") { first = j; break; }
      }
      // An unlisted target is visible to the ON conditions as well.
      if (target_index < 0) on_scope.sources.push_back(scope.sources[0]);
      for (size_t j = first; j <= k; ++j) on_scope.sources.push_back(scope.sources[source_of_item[j]]);
      on_sql[k] = Expression(*items[k].on, on_scope).sql;
    }
    // SET clauses.
    std::vector<std::string> sets;
    std::vector<std::pair<int, std::string>> var_sets;
    std::vector<std::string> shared_from;
    // Called before the clauses are translated, so a shared value can replace the subquery in the
    // loop below.
    const std::vector<std::optional<Emitted>> shared = SharedAggregates(s, shared_from);
    for (size_t set_idx = 0; set_idx < s.sets.size(); ++set_idx) {
      const SetClause& c = s.sets[set_idx];
      if (!c.var.empty()) {
        int slot = VarSlot(c.var, c.pos);
        Emitted e = Convert(Expression(*c.value, scope), program_->var_types[static_cast<size_t>(slot)], ConvMode::VarWrite, c.value->pos);
        // The declared type of the variable is applied here, and the finished text waits for the
        // SELECT step that is built below.
        var_sets.emplace_back(slot, e.sql);
        continue;
      }
      if (!c.qualifier.empty()) {
        std::string q = FoldName(c.qualifier);
        // The qualifier may be the key under which the target stands in the scope or the plain
        // name of its table. Another table's name is refused with 4104, since one UPDATE writes
        // one table.
        bool ok = target_index >= 0 ? scope.sources[source_of_item[static_cast<size_t>(target_index)]].key == q
                                    : (q == FoldName(target->name));
        if (!ok && FoldName(target->name) != q) Fail(4104, "The multi-part identifier \"" + c.qualifier + "." + c.column + "\" could not be bound.", c.pos);
      }
      int col = target->Find(c.column);
      if (col < 0) Fail(207, "Invalid column name '" + c.column + "'.", c.pos);
      const CatalogColumn& cc = target->columns[static_cast<size_t>(col)];
      if (cc.identity) Fail(8102, "Cannot update identity column '" + cc.name + "'.", c.pos);
      // Shared or not, the value passes through the same conversion below, so rounding and length
      // checks do not depend on the sharing.
      Emitted value = shared[set_idx] ? *shared[set_idx] : Expression(*c.value, scope);
      Emitted e = Convert(value, cc.type, ConvMode::Write, c.value->pos);
      sets.push_back(Quote(cc.name) + " = " + e.sql);
    }
    // Translated once and used in both the variable SELECT and the UPDATE, so the two steps choose
    // their rows by the same condition.
    std::string where_sql = s.where ? Expression(*s.where, scope).sql : "";

    // The variable assignments run first over the same rows, seeing the values before the
    // update, as SQL Server evaluates every SET expression on the old row.
    if (!var_sets.empty()) {
      std::string select = "SELECT ";
      for (size_t k = 0; k < var_sets.size(); ++k) {
        if (k) select += ", ";
        select += "tsql_setvar(" + std::to_string(var_sets[k].first) + ", " + var_sets[k].second + ")";
      }
      select += " FROM ";
      // An unlisted target has no item text of its own, so it is named here ahead of the others.
      if (target_index < 0) select += Quote(target->name) + (items.empty() ? "" : ", ");
      for (size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
          const std::string& jt = items[k].join_type;
          if (jt == "comma") select += ", ";
          else if (jt == "cross") select += " CROSS JOIN ";
          else if (jt == "inner") select += " JOIN ";
          else select += " " + Upper(jt) + " JOIN ";
        } else if (target_index < 0 && false) {
        }
        select += item_sql[k];
        // In a SELECT the joins can be printed as they were written, with their ON conditions in
        // place.
        if (items[k].on) select += " ON " + on_sql[k];
      }
      if (!where_sql.empty()) select += " WHERE " + where_sql;
      Step assign = MakeStep(s, Step::Kind::AssignVars);
      assign.sql = select;
      out.push_back(std::move(assign));
    }
    // An UPDATE that sets variables alone changes no rows, so the SELECT step above is its whole
    // translation.
    if (sets.empty()) return;

    std::string sql = "UPDATE " + Quote(target->name);
    if (target_index >= 0 && !target_alias.empty()) sql += " AS " + Quote(target_alias);
    sql += " SET ";
    for (size_t k = 0; k < sets.size(); ++k) sql += (k ? ", " : "") + sets[k];
    std::string from;
    bool first_other = true;
    for (size_t k = 0; k < items.size(); ++k) {
      if (static_cast<int>(k) == target_index) {
        // The target stands after UPDATE and is not repeated in FROM, so the condition that joined
        // it moves to WHERE. For an inner join the result is the same.
        if (items[k].on) conditions.push_back(on_sql[k]);
        continue;
      }
      const std::string& jt = items[k].join_type;
      bool outer = jt == "left" || jt == "right" || jt == "full";
      // An outer join keeps its ON, because as a WHERE condition it would drop the unmatched rows
      // that the join is there to keep. It needs another table on its left, and its condition may
      // not mention the target.
      if (outer) {
        if (on_sql[k].find(target_emit + ".") != std::string::npos || first_other)
          Unsupported("an outer join that touches the target of UPDATE", items[k].ref->pos);
        from += " " + Upper(jt) + " JOIN " + item_sql[k] + " ON " + on_sql[k];
      } else {
        from += (first_other ? "" : ", ") + item_sql[k];
        if (items[k].on) conditions.push_back(on_sql[k]);
      }
      first_other = false;
    }
    // The shared aggregate tables hold one row each, so joining them with a comma adds their
    // values without multiplying the target's rows.
    for (const std::string& derived : shared_from) from += (from.empty() ? "" : ", ") + derived;
    if (!from.empty()) sql += " FROM " + from;
    if (!where_sql.empty()) conditions.push_back(where_sql);
    // AND and OR are printed inside their own parentheses, so joining the parts with AND cannot
    // regroup an OR within one of them.
    for (size_t k = 0; k < conditions.size(); ++k) sql += (k ? " AND " : " WHERE ") + conditions[k];
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = sql;
    step.counts_rows = true;
    step.writes_persistent = !target->is_temp;
    out.push_back(std::move(step));
  }

  // Works on ASCII letters, which is enough for the join keywords: "left" becomes "LEFT".
  static std::string Upper(std::string s) {
    for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  }

  void DeleteStatement(const Stmt& s, std::vector<Step>& out) {
    Step step = MakeStep(s, Step::Kind::Sql);
    step.counts_rows = true;
    // The plain form, DELETE FROM t WHERE ..., maps directly to SQLite. The alias, if given,
    // qualifies the columns in the condition.
    if (s.from.empty()) {
      auto info = FindTable(s.table);
      if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
      if (info->is_temp) uses_temp_ = true;
      Scope scope;
      scope.sources.push_back(SourceOf(*info, s.alias));
      step.sql = "DELETE FROM " + Quote(info->name);
      if (!s.alias.empty()) step.sql += " AS " + Quote(s.alias);
      if (s.where) step.sql += " WHERE " + Expression(*s.where, scope).sql;
      step.writes_persistent = !info->is_temp;
      out.push_back(std::move(step));
      return;
    }
    // DELETE a FROM t a JOIN ...: the rows of the target that the join finds.
    Scope scope;
    // Fills `scope`, so it has to run before the target is looked up and before WHERE is
    // translated.
    std::string from = FromClause(s.from, scope);
    std::string key = FoldName(s.table);
    const Source* target = nullptr;
    // `target` points into the vector of sources, so nothing may be added to this scope while the
    // pointer is in use. Subqueries in WHERE build scopes of their own.
    for (const auto& src : scope.sources) if (src.key == key) target = &src;
    if (!target || target->table.empty()) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
    std::string where = s.where ? " WHERE " + Expression(*s.where, scope).sql : "";
    // The IN list removes repeats, so a row that the join finds three times is deleted and counted
    // once.
    step.sql = "DELETE FROM " + Quote(target->table) + " WHERE rowid IN (SELECT " + target->emit_name + ".rowid FROM " + from + where + ")";
    step.writes_persistent = !target->is_temp;
    out.push_back(std::move(step));
  }

  std::string DefaultSql(const Expr& e, const TsqlType& type) {
    Scope scope;
    Emitted v = Convert(Expression(e, scope), type, ConvMode::Cast, e.pos);
    // SQLite takes a bare literal or signed number after DEFAULT but wants parentheses around an
    // expression. DEFAULT 0 on an int column stays 0, while on a money column it becomes (CAST(0
    // AS REAL)) and getdate() becomes (tsql_now()).
    if (v.literal || (v.sql.size() > 0 && (v.sql[0] == '\'' || std::isdigit(static_cast<unsigned char>(v.sql[0])) || v.sql[0] == '-')))
      return v.sql;
    return "(" + v.sql + ")";
  }

  void CreateTableStatement(const Stmt& s, std::vector<Step>& out) {
    marking_ = false;  // defaults are printed by value
    // Turns marking on again when the method is left, also when Fail throws. A lifted number in
    // this statement is therefore printed without a marker, which keeps the batch out of reuse for
    // other numbers.
    struct Restore { bool& flag; ~Restore() { flag = true; } } restore{marking_};
    if (FindTable(s.table)) Fail(2714, "There is already an object named '" + s.table + "' in the database.", s.pos);
    bool temp = !s.table.empty() && s.table[0] == '#';
    auto info = std::make_shared<TableInfo>();
    info->name = s.table;
    info->is_temp = temp;
    std::string sql = std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + Quote(s.table) + " (";
    bool has_identity = false;
    for (size_t k = 0; k < s.column_defs.size(); ++k) {
      const ColumnDef& c = s.column_defs[k];
      if (k) sql += ", ";
      sql += Quote(c.name) + " ";
      // The flags follow the definition: identity, NOT NULL and whether there is a default.
      CatalogColumn cc{c.name, c.type, c.identity, c.not_null, c.default_value != nullptr};
      if (c.identity) {
        // Checked before the clause is printed, because SQLite allows a single primary key and the
        // identity column takes it.
        if (has_identity) Fail(2744, "Multiple identity columns specified for table '" + s.table + "'. Only one identity column per table is allowed.", s.pos);
        has_identity = true;
        // AUTOINCREMENT: an id is never reused after a delete.
        sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
        // The batch treats the identity column as int whatever integer type was declared.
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
        // The key columns are checked after the loop over the definitions, so a key may name a
        // column wherever it was declared.
        if (info->Find(s.primary_key[k]) < 0) Fail(1911, "Column name '" + s.primary_key[k] + "' does not exist in the target table or view.", s.pos);
        keys += (k ? ", " : "") + Quote(s.primary_key[k]);
      }
      // The identity column already is the primary key in SQLite, so a key declared at table level
      // becomes a UNIQUE constraint beside it.
      sql += std::string(has_identity ? ", UNIQUE (" : ", PRIMARY KEY (") + keys + ")";
    }
    sql += ")";
    Step step = MakeStep(s, Step::Kind::Sql);
    step.sql = sql;
    step.writes_persistent = !temp;
    if (temp) { step.temp_created = s.table; uses_temp_ = true; }
    out.push_back(std::move(step));
    // Later statements of the batch resolve their names against this entry, since the catalog does
    // not know the table until the step has run.
    overlay_[FoldName(s.table)] = info;
  }

  void DropTableStatement(const Stmt& s, std::vector<Step>& out) {
    for (const auto& name : s.drop_names) {
      auto info = FindTable(name);
      if (!info) {
        // With IF EXISTS a missing name leaves no step and the remaining names are still handled.
        if (s.if_exists) continue;
        Fail(3701, "Cannot drop the table '" + name + "', because it does not exist or you do not have permission.", s.pos);
      }
      Step step = MakeStep(s, Step::Kind::Sql);
      // The name is printed as the table was created, and the temp. prefix makes SQLite look in
      // the temp schema, not at a permanent table of the same name.
      step.sql = std::string("DROP ") + (info->is_view ? "VIEW " : "TABLE ") + (info->is_temp ? "temp." : "") + Quote(info->name);
      step.writes_persistent = !info->is_temp;
      if (info->is_temp) { step.temp_dropped = info->name; uses_temp_ = true; }
      out.push_back(std::move(step));
      // A null entry means dropped in this batch. Later statements then get 208, and the same name
      // may be created again.
      overlay_[FoldName(name)] = nullptr;
    }
  }

  void CreateIndexStatement(const Stmt& s, std::vector<Step>& out) {
    auto info = FindTable(s.table);
    if (!info) Fail(208, "Invalid object name '" + s.table + "'.", s.pos);
    std::string cols;
    for (size_t k = 0; k < s.columns.size(); ++k) {
      int idx = info->Find(s.columns[k]);
      if (idx < 0) Fail(1911, "Column name '" + s.columns[k] + "' does not exist in the target table or view.", s.pos);
      // Prints the table's own spelling of the column, not the one in the statement.
      cols += (k ? ", " : "") + Quote(info->columns[static_cast<size_t>(idx)].name);
    }
    Step step = MakeStep(s, Step::Kind::Sql);
    // Index names are per table on SQL Server and per schema in SQLite: temp indexes carry
    // their table's name.
    std::string name = info->is_temp ? "temp." + Quote(info->name + "." + s.index_name) : Quote(s.index_name);
    // SQLite takes the schema in front of the index name and wants the table name without one.
    // Index ix on #t gives CREATE INDEX temp."#t.ix" ON "#t".
    step.sql = std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + name + " ON " + Quote(info->name) + " (" + cols + ")";
    step.writes_persistent = !info->is_temp;
    if (info->is_temp) uses_temp_ = true;
    out.push_back(std::move(step));
  }

  // ---- SELECT ----
  // Emits the FROM list into `scope` (sources in order) and returns its SQL.
  std::string FromClause(const std::vector<TableRefPtr>& from, Scope& scope) {
    std::string sql;
    for (size_t k = 0; k < from.size(); ++k) {
      if (k) sql += ", ";
      // Each comma-separated entry starts a new join tree at this index. ON conditions see the
      // sources from there on.
      size_t tree_start = scope.sources.size();
      sql += FromTree(*from[k], scope, tree_start);
    }
    // WHERE, the select list and the other clauses see the whole list again.
    scope.visible_from = 0;
    return sql;
  }

  std::string FromTree(const TableRef& ref, Scope& scope, size_t tree_start) {
    if (ref.kind != TableRef::Kind::Join) {
      std::string sql;
      // Passes on the enclosing query's scope, so a derived table inside a correlated subquery can
      // still reach the outer statement.
      Source src = SourceOfRef(ref, scope.outer, sql);
      for (const auto& existing : scope.sources)
        if (existing.key == src.key)
          Fail(1011, "The correlation name '" + (ref.alias.empty() ? ref.name : ref.alias) + "' is specified multiple times in a FROM clause.", ref.pos);
      scope.sources.push_back(std::move(src));
      return sql;
    }
    // The left side is translated first, which puts the sources into the scope in the order in
    // which they are written. SELECT * depends on that order.
    std::string sql = FromTree(*ref.left, scope, tree_start);
    std::string kw = ref.join_type == "inner" ? " JOIN " : ref.join_type == "cross" ? " CROSS JOIN " : " " + Upper(ref.join_type) + " JOIN ";
    if (ref.right->kind == TableRef::Kind::Join) {
      // A join on the right side was parenthesised in the source and keeps its parentheses. Its ON
      // conditions see its own tables, so it starts at the current end of the list.
      sql += kw + "(" + FromTree(*ref.right, scope, scope.sources.size()) + ")";
    } else {
      sql += kw + FromTree(*ref.right, scope, tree_start);
    }
    if (ref.on) {
      size_t saved = scope.visible_from;
      // In `FROM a, b JOIN c ON ...` the tree starts at index 1, so the condition sees b and c but
      // not a. The old value is restored afterwards because join trees nest.
      scope.visible_from = tree_start;
      sql += " ON " + Expression(*ref.on, scope).sql;
      scope.visible_from = saved;
    }
    return sql;
  }

  SelectResult TranslateSelect(const SelectStmt& s, Scope* outer, const SelectOptions& opts) {
    // A SELECT without UNION goes straight to SelectCore with its ORDER BY and the caller's
    // options. The rest of this method deals with chains.
    if (!s.union_next) {
      SelectResult r = SelectCore(s, outer, opts, &s.order_by, true);
      return r;
    }
    if (opts.assign_slots) Unsupported("variable assignment in a UNION", s.pos);
    // UNION chain: cores translated alone; ORDER BY names the first core's columns.
    SelectOptions core_opts;
    SelectResult result;
    const SelectStmt* core = &s;
    bool first = true;
    std::string sql;
    while (core) {
      SelectResult r = SelectCore(*core, outer, core_opts, nullptr, false);
      // SQLite accepts LIMIT only after the last SELECT of a compound, so a core with TOP is
      // wrapped in a SELECT of its own.
      if (core->top) r.sql = "SELECT * FROM (" + r.sql + ")";
      if (first) {
        result.cols = r.cols;
      } else {
        if (r.cols.size() != result.cols.size())
          Fail(205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists.", core->pos);
        for (size_t k = 0; k < r.cols.size(); ++k) {
          // The column type is worked out across the chain. A NULL column gives way to the other
          // side's type, and two real types give the one of higher precedence.
          const TsqlType& a = result.cols[k].type;
          const TsqlType& b = r.cols[k].type;
          result.cols[k].type = a.kind == TypeKind::Null ? b : b.kind == TypeKind::Null ? a : HigherPrecedence(a, b);
        }
        sql += first ? "" : "";
      }
      sql += (first ? "" : (core_prev_all_ ? " UNION ALL " : " UNION ")) + r.sql;
      core_prev_all_ = core->union_all;
      first = false;
      core = core->union_next.get();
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
            // An unqualified name is compared with the output names of the first SELECT, and the
            // first match is taken.
            for (size_t c = 0; c < result.cols.size(); ++c)
              if (FoldName(result.cols[c].name) == FoldName(e.text)) { found = static_cast<int>(c); break; }
          } else {
            // b.FDate names the first SELECT's item written as b.FDate.
            for (size_t c = 0; c < s.items.size() && c < result.cols.size(); ++c) {
              const Expr& item = *s.items[c].expr;
              if (item.kind == ExprKind::Column && FoldName(item.qualifier) == FoldName(e.qualifier) &&
                  FoldName(item.text) == FoldName(e.text)) { found = static_cast<int>(c); break; }
            }
          }
          if (found < 0) Fail(104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.", e.pos);
          // Prints the position, not the name: for `SELECT a.FID, b.FDate ... UNION ... ORDER BY
          // b.FDate` the result is ORDER BY 2.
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
        e.sql = "\"_u\"." + Quote("c" + std::to_string(k + 1));
        e.type = result.cols[k].type;
        // Conversion happens after the UNION, so duplicates are removed by the original values and
        // not by the rounded or converted ones.
        if (k < opts.coerce_to->size()) e = Convert(e, (*opts.coerce_to)[k], ConvMode::Write, s.pos);
        outer_sql += e.sql;
      }
      // Rename the chain's columns positionally.
      std::string names;
      for (size_t k = 0; k < result.cols.size(); ++k) names += (k ? ", " : "") + Quote("c" + std::to_string(k + 1));
      // For two columns this gives WITH "_u"("c1", "c2") AS (chain) SELECT ... FROM "_u". Names by
      // position avoid trouble with unnamed or repeated columns in the chain.
      result.sql = "WITH \"_u\"(" + names + ") AS (" + sql + ") " + outer_sql + " FROM \"_u\"";
      return result;
    }
    if (opts.derived) CheckDerivedNames(result.cols, opts.derived_alias, s.pos);
    result.sql = sql;
    return result;
  }

  // Checks the column list for names that are missing or repeated. Names are folded first, so Id
  // and ID count as the same column.
  void CheckDerivedNames(const std::vector<OutCol>& cols, const std::string& alias, size_t pos) {
    std::unordered_set<std::string> seen;
    for (size_t k = 0; k < cols.size(); ++k) {
      if (cols[k].name.empty())
        Fail(8155, "No column name was specified for column " + std::to_string(k + 1) + " of '" + alias + "'.", pos);
      if (!seen.insert(FoldName(cols[k].name)).second)
        Fail(8156, "The column '" + cols[k].name + "' was specified multiple times for '" + alias + "'.", pos);
    }
  }

  SelectResult SelectCore(const SelectStmt& s, Scope* outer, const SelectOptions& opts,
                          const std::vector<OrderItem>* order_by, bool apply_top) {
    // FROM comes first because it fills the scope for the other clauses. ORDER BY comes last
    // because it may refer to the finished output columns. `order_by` is null for a core of a
    // UNION, whose ORDER BY belongs to the chain.
    Scope scope;
    scope.outer = outer;
    std::string from_sql = s.from.empty() ? "" : FromClause(s.from, scope);
    SelectResult result;
    std::string items_sql;
    std::vector<const Expr*> item_exprs;
    bool any_aggregate = false;
    size_t item_index = 0;
    // Adds one output column; `source` is null when it comes from SELECT *. The item number has to
    // advance once per column, since it picks the variable slot or the target type.
    auto add_item = [&](Emitted e, const std::string& name, const Expr* source) {
      if (opts.assign_slots) {
        int slot = (*opts.assign_slots)[item_index];
        e = Convert(e, program_->var_types[static_cast<size_t>(slot)], ConvMode::VarWrite, source ? source->pos : s.pos);
        if (!items_sql.empty()) items_sql += ", ";
        items_sql += "tsql_setvar(" + std::to_string(slot) + ", " + e.sql + ")";
      } else {
        if (opts.coerce_to && item_index < opts.coerce_to->size())
          e = Convert(e, (*opts.coerce_to)[item_index], ConvMode::Write, source ? source->pos : s.pos);
        if (!items_sql.empty()) items_sql += ", ";
        items_sql += e.sql;
        // A column brings its declared collation along, but SQLite has none for a computed text,
        // so it is named here. DISTINCT and UNION compare by it.
        if (e.type.IsText() && !e.plain_column) items_sql += " COLLATE TSQLCI";
        // An unnamed item gets "_c" and its position in the SQL, so code around the query can
        // refer to it. The column list below keeps the empty name.
        items_sql += " AS " + Quote(name.empty() ? "_c" + std::to_string(item_index + 1) : name);
      }
      result.cols.push_back(OutCol{name, e.type, e.plain_column});
      item_exprs.push_back(source);
      // A single aggregate makes the whole SELECT an aggregate query, with the GROUP BY check and
      // the single-row rule that follow.
      if (e.aggregate) any_aggregate = true;
      ++item_index;
    };
    for (const auto& item : s.items) {
      const Expr& e = *item.expr;
      if (e.kind == ExprKind::Star) {
        if (opts.assign_slots) Fail(102, "Incorrect syntax near '*'", e.pos);
        bool found = false;
        // Without a qualifier the columns of all sources are added in FROM order; with one, as in
        // a.*, those of the source with that key.
        for (size_t k = 0; k < scope.sources.size(); ++k) {
          const Source& src = scope.sources[k];
          if (!e.qualifier.empty() && src.key != FoldName(e.qualifier)) continue;
          found = true;
          for (const auto& c : src.columns) {
            Emitted col;
            col.sql = src.emit_name + "." + Quote(c.name);
            col.type = c.type;
            col.plain_column = true;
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
      // Uses the table's own spelling, so `select fid` returns a column named FID if it was
      // declared so.
      if (name.empty() && e.kind == ExprKind::Column) name = ColumnName(e, scope);
      add_item(std::move(em), name, &e);
    }
    std::string where_sql = s.where ? Expression(*s.where, scope).sql : "";
    std::vector<std::string> group_sql;
    std::string group_clause;
    for (const auto& g : s.group_by) {
      Emitted e = Expression(*g, scope);
      if (e.aggregate) Fail(144, "Cannot use an aggregate or a subquery in an expression used for the group by list of a GROUP BY clause.", g->pos);
      // The comparison text holds the real numbers, while the clause itself keeps its markers for
      // the cache.
      group_sql.push_back(Demark(e.sql));
      if (!group_clause.empty()) group_clause += ", ";
      group_clause += e.sql;
      if (e.type.IsText() && !e.plain_column) group_clause += " COLLATE TSQLCI";
    }
    std::string having_sql;
    Emitted having;
    if (s.having) {
      // HAVING is translated even without GROUP BY, and an aggregate in it alone makes this an
      // aggregate query.
      having = Expression(*s.having, scope);
      having_sql = having.sql;
      any_aggregate = any_aggregate || having.aggregate;
    }
    if (!s.group_by.empty() || any_aggregate) {
      // The GROUP BY expressions as printed SQL. Column references are printed fully qualified, so
      // FID and a.FID give the same text when they mean the same column.
      std::unordered_set<std::string> groups(group_sql.begin(), group_sql.end());
      for (const Expr* e : item_exprs) {
        if (e) CheckGrouped(*e, scope, groups);
        else if (!s.group_by.empty() || any_aggregate) {
          // SELECT * in an aggregate query.
          Fail(8120, "Column is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.", s.pos);
        }
      }
      if (s.having) CheckGrouped(*s.having, scope, groups);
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
        sql += OrderTerm(e, scope, result.cols, s.group_by.empty() && !any_aggregate ? nullptr : &group_sql);
        if ((*order_by)[k].desc) sql += " DESC";
      }
    }
    if (s.top && (apply_top || true)) {
      Scope empty;
      Emitted n = Expression(*s.top, empty);
      // TOP stands at the front in T-SQL, but LIMIT comes last in SQLite, after ORDER BY. The
      // empty scope keeps columns out of the row count.
      sql += " LIMIT " + n.sql;
    }
    result.top = s.top.get();
    // Decides whether a scalar subquery needs a check for a second row. The third case is a SELECT
    // without FROM, which yields one row.
    result.single_row = (any_aggregate && s.group_by.empty()) ||
                        (s.top && s.top->kind == ExprKind::Literal && s.top->text == "1") ||
                        (s.from.empty() && !s.where);
    result.sql = std::move(sql);
    return result;
  }

  std::string OrderTerm(const Expr& e, Scope& scope, const std::vector<OutCol>& cols, const std::vector<std::string>*) {
    // An integer in ORDER BY is a position in the select list, counted from 1, and not a value. It
    // is printed without a marker, so a batch with a position from 1 up is not reused for other
    // numbers.
    if (e.kind == ExprKind::Literal && e.literal == LiteralKind::Integer) {
      int n = std::stoi(e.text);
      if (n < 1 || static_cast<size_t>(n) > cols.size())
        Fail(108, "The ORDER BY position number " + e.text + " is out of range of the number of items in the select list.", e.pos);
      return e.text;
    }
    if (e.kind == ExprKind::Column && e.qualifier.empty()) {
      int found = -1;
      for (size_t c = 0; c < cols.size(); ++c) {
        if (FoldName(cols[c].name) == FoldName(e.text)) {
          // Two output columns of the same name are tolerated when their types are equal, and the
          // first is used. Different types raise 209.
          if (found >= 0 && !(cols[static_cast<size_t>(found)].type == cols[c].type)) {
            Fail(209, "Ambiguous column name '" + e.text + "'.", e.pos);
          }
          if (found < 0) found = static_cast<int>(c);
        }
      }
      // An output column goes before a table column of the same name, as in T-SQL, and printing
      // its position settles which one SQLite takes.
      if (found >= 0) return std::to_string(found + 1);
    }
    Emitted t = Expression(e, scope);
    if (t.type.IsText() && !t.plain_column) return t.sql + " COLLATE TSQLCI";
    return t.sql;
  }

  // C37: outside aggregates, an aggregate query may only name GROUP BY expressions.
  void CheckGrouped(const Expr& e, Scope& scope, const std::unordered_set<std::string>& groups) {
    // Constants do not vary within a group, and subqueries are not examined. An aggregate call
    // ends the descent, since the columns inside it may be ungrouped.
    switch (e.kind) {
      case ExprKind::Literal: case ExprKind::Param: case ExprKind::Var: case ExprKind::Identity:
      case ExprKind::Exists: case ExprKind::Subquery:
        return;
      case ExprKind::Func:
        if (IsAggregateName(e.text)) return;
        break;
      case ExprKind::Column: {
        Emitted c = Expression(e, scope);
        // A column of an enclosing query is constant for this one, so it needs no GROUP BY entry.
        if (c.outer_ref || groups.count(Demark(c.sql))) return;
        Fail(8120, "Column '" + (e.qualifier.empty() ? "" : e.qualifier + ".") + e.text +
                       "' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.", e.pos);
      }
      default: break;
    }
    // A whole expression may match before its parts are examined. With GROUP BY year(d), the item
    // year(d) + 1 passes: the sum does not match, but year(d) does and 1 is a literal.
    if (!groups.empty() && groups.count(Demark(Expression(e, scope).sql))) return;
    for (const auto& a : e.args) CheckGrouped(*a, scope, groups);
  }

  // Finds the declared spelling by walking the scopes outwards like ResolveColumn, but without
  // raising errors, since the item has been resolved before. Without a match it returns the name
  // as written.
  std::string ColumnName(const Expr& e, Scope& scope) {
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

  // ---- expressions ----
  Emitted ResolveColumn(const Expr& e, Scope& scope) {
    // Searches the innermost query first and then the enclosing ones, so an inner column hides an
    // outer one of the same name.
    bool outer = false;
    for (Scope* sc = &scope; sc; sc = sc->outer) {
      if (!e.qualifier.empty()) {
        for (size_t k = sc->visible_from; k < sc->sources.size(); ++k) {
          const Source& src = sc->sources[k];
          if (!SameName(src.key, e.qualifier)) continue;
          int idx = src.Find(e.text);
          // The qualifier found its table, so a missing column is an error here. The search does
          // not go on to an outer table with the same alias.
          if (idx < 0) Fail(207, "Invalid column name '" + e.text + "'.", e.pos);
          Emitted r;
          r.sql = src.emit_name + "." + Quote(src.columns[static_cast<size_t>(idx)].name);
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
          // Two tables of one query level with this column make the name ambiguous. Tables of
          // different levels do not clash, because the inner level returns first.
          if (hit) Fail(209, "Ambiguous column name '" + e.text + "'.", e.pos);
          hit = &src;
          hit_idx = idx;
        }
        if (hit) {
          Emitted r;
          r.sql = hit->emit_name + "." + Quote(hit->columns[static_cast<size_t>(hit_idx)].name);
          r.type = hit->columns[static_cast<size_t>(hit_idx)].type;
          r.plain_column = true;
          r.outer_ref = outer;
          r.exact_scale = ExactDecimals(r.type);
          return r;
        }
      }
      // From the second level on, a hit belongs to an enclosing query. CheckGrouped treats it as a
      // constant.
      outer = true;
    }
    if (!e.qualifier.empty())
      Fail(4104, "The multi-part identifier \"" + e.qualifier + "." + e.text + "\" could not be bound.", e.pos);
    Fail(207, "Invalid column name '" + e.text + "'.", e.pos);
  }

  // The result counts as computed: no literal, no plain column and no known exact scale. Callers
  // that know better set those fields themselves.
  static Emitted Make(std::string sql, TsqlType type, bool aggregate = false) {
    Emitted e;
    e.sql = std::move(sql);
    e.type = type;
    e.aggregate = aggregate;
    return e;
  }

  static bool Textish(const TsqlType& t) { return t.IsText(); }

  // Converts `e` to `to` as SQL Server would at that place (see ConvMode).
  Emitted Convert(const Emitted& e, const TsqlType& to, ConvMode mode, size_t pos, int style = -1) {
    const TsqlType& from = e.type;
    // An unknown target type gives nothing to convert to, so the expression passes through
    // unchanged.
    if (!to.IsKnown()) return e;
    // Starts from a copy and clears what the conversion may invalidate. The branches below set a
    // property again where it still holds.
    Emitted r = e;
    r.type = to;
    r.plain_column = false;
    r.literal = false;
    r.exact_scale = -1;
    // NULL needs no conversion; it just takes on the target type. It keeps its exact scale of 0,
    // so it does not cause rounding later.
    if (from.kind == TypeKind::Null) {
      r.exact_scale = e.exact_scale;
      r.plain_column = false;
      return r;
    }
    bool text_literal = e.literal && e.literal_kind == LiteralKind::String;
    if (to.IsDateTime()) {
      if (from.IsDateTime()) { r.plain_column = e.plain_column && mode == ConvMode::Compare; return mode == ConvMode::Compare ? e : r; }
      if (text_literal) {
        // A date literal is checked and brought to canonical form now, so a bad one fails with 241
        // before the batch runs, and no function call is needed per row.
        auto canonical = CanonicalDateTime(e.literal_value);
        if (!canonical) Fail(241, kDateConversionMessage, pos);
        r.sql = SqlQuote(*canonical);
        r.literal = true;
        r.literal_kind = LiteralKind::String;
        r.literal_value = *canonical;
        return r;
      }
      // Text and numbers whose value is not known yet are converted at run time.
      r.sql = "tsql_dt(" + e.sql + ")";
      return r;
    }
    if (to.IsText()) {
      std::string s;
      if (from.IsText() || !from.IsKnown()) s = e.sql;
      else if (from.IsInteger()) s = "CAST(" + e.sql + " AS TEXT)";
      else if (from.IsMoney()) s = "tsql_str(" + e.sql + ", 2)";
      else if (from.kind == TypeKind::Decimal) s = "tsql_str(" + e.sql + ", " + std::to_string(from.scale) + ")";
      else if (from.kind == TypeKind::Float) s = "tsql_str(" + e.sql + ", -1)";
      else if (from.IsDateTime()) s = DateToText(e.sql, style);
      else s = e.sql;
      // For a comparison, text stays untouched whatever its length, so a plain column is not
      // wrapped in a function.
      if (mode == ConvMode::Compare) {
        if (from.IsText()) return e;
        r.sql = s;
        return r;
      }
      int n = to.length;
      // A length below 0 means no limit. Text whose declared length fits the target needs no
      // check: varchar(5) into varchar(10) passes unchanged, while varchar(20) or an unlimited
      // text is handled below.
      bool longer = !from.IsText() || from.length < 0 || from.length > n;
      // CAST cuts silently, as in SQL Server.
      if (mode == ConvMode::Cast && n >= 0 && longer) s = "substr(" + s + ", 1, " + std::to_string(n) + ")";
      if (mode == ConvMode::Write && n >= 0 && longer) {
        if (text_literal && static_cast<int>(CharCount(TrimBlanks(e.literal_value))) > n)
          Fail(8152, "String or binary data would be truncated.", pos);
        // A value from a column or an expression is known only at run time, so tsql_chklen is
        // called with the limit; from varchar(20) into varchar(10) the text becomes tsql_chklen(x,
        // 10).
        if (!text_literal) s = "tsql_chklen(" + s + ", " + std::to_string(n) + ")";
      }
      r.sql = s;
      if (mode == ConvMode::Compare || (from.IsText() && s == e.sql)) r.plain_column = e.plain_column;
      return r;
    }
    if (to.kind == TypeKind::Bit) {
      if (text_literal) {
        if (!IsNumberText(e.literal_value)) Fail(245, ConversionNumberMessage(e.literal_value, "bit"), pos);
        r.sql = std::stod(e.literal_value) != 0 ? "1" : "0";
        return r;
      }
      if (from.kind == TypeKind::Bit) return e;
      std::string v = from.IsText() ? "tsql_num(" + e.sql + ", 0)" : e.sql;
      // Any nonzero number becomes 1, so 5 is stored as 1. The first branch keeps NULL, which
      // would otherwise fall to ELSE and become 0.
      r.sql = "(CASE WHEN " + v + " IS NULL THEN NULL WHEN " + v + " <> 0 THEN 1 ELSE 0 END)";
      return r;
    }
    if (to.IsInteger()) {
      if (from.IsInteger()) { if (mode == ConvMode::Compare) return e; r.sql = e.sql; return r; }
      if (text_literal) {
        std::string t = TrimBlanks(e.literal_value);
        // SQL Server converts an empty or blank string to 0 for an integer.
        if (t.empty()) { r.sql = "0"; return r; }
        if (!IsIntegerText(t)) {
          if (mode == ConvMode::Compare && IsNumberText(t)) { r.sql = t; r.type = TsqlType::DecimalOf(18, 6); return r; }
          Fail(245, ConversionNumberMessage(e.literal_value, to.ToString()), pos);
        }
        r.sql = t;
        return r;
      }
      // The text is read at run time; the second argument tells tsql_num that the target is an
      // integer.
      if (from.IsText() || !from.IsKnown()) { r.sql = "tsql_num(" + e.sql + ", 1)"; return r; }
      if (mode == ConvMode::Compare) return e;
      // The two kinds differ, as on SQL Server: money is rounded to the nearest integer and
      // decimal or float is cut off. 2.7 becomes 3 as money and 2 as decimal.
      if (from.IsMoney()) r.sql = "CAST(round(" + e.sql + ") AS INTEGER)";
      else r.sql = "CAST(" + e.sql + " AS INTEGER)";
      return r;
    }
    if (to.IsNumeric()) {  // money, decimal, float
      int scale = to.ExactScale();
      if (text_literal) {
        std::string t = TrimBlanks(e.literal_value);
        if (!IsNumberText(t)) {
          // An empty string is 0 for money, but an error for decimal and float.
          if (to.IsMoney() && t.empty()) { r.sql = "0"; return r; }
          Fail(to.IsMoney() ? 235 : 8114, to.IsMoney() ? "Cannot convert a char value to money. The char value has incorrect syntax." : "Error converting data type varchar to numeric.", pos);
        }
        r.sql = t;
        // Rounds to the target's scale: '1.239' for a decimal(10,2) column is printed as
        // round(1.239, 2).
        if (scale >= 0 && mode != ConvMode::Compare) r.sql = "round(" + t + ", " + std::to_string(scale) + ")";
        return r;
      }
      if (from.IsText() || !from.IsKnown()) {
        r.sql = "tsql_num(" + e.sql + ", 0)";
        if (scale >= 0 && mode != ConvMode::Compare) r.sql = "round(" + r.sql + ", " + std::to_string(scale) + ")";
        return r;
      }
      // Numbers of different types compare correctly in SQLite, so the operand stays as it is.
      if (mode == ConvMode::Compare) return e;
      if (from.IsInteger()) {
        // An integer goes into money or decimal as it is, since it has no decimals to lose. CAST
        // and float ask for a REAL.
        r.sql = to.kind == TypeKind::Float || mode == ConvMode::Cast ? "CAST(" + e.sql + " AS REAL)" : e.sql;
        if (r.sql == e.sql) r.exact_scale = e.exact_scale;
        return r;
      }
      if (scale >= 0) {
        int from_scale = from.ExactScale();
        r.exact_scale = scale;
        // A decimal(18,2) column written into a decimal(18,4) one needs no rounding. The other way
        // round the text becomes round(x, 2).
        if (from_scale >= 0 && from_scale <= scale && e.plain_column) return r;  // already exact
        // A CASE of such columns and integers (the log's quantity columns): exact as well.
        if (e.exact_scale >= 0 && e.exact_scale <= scale) return r;
        if (from.IsMoney() && to.IsMoney()) return r;
        r.sql = "round(" + e.sql + ", " + std::to_string(scale) + ")";
        return r;
      }
      // Float has no scale to round to, so a write keeps the value unchanged.
      if (mode == ConvMode::Cast) r.sql = "CAST(" + e.sql + " AS REAL)";
      return r;
    }
    return r;
  }

  std::string DateToText(const std::string& sql, int style) {
    // The slices assume the stored form YYYY-MM-DD HH:MM:SS: characters 1 to 10 are the date, and
    // the 8 from position 12 are the time. Style 120 is that form itself, and style 112 gives
    // YYYYMMDD.
    switch (style) {
      case 20: case 120: return sql;
      case 21: case 121: return "(" + sql + " || '.000')";
      case 23: case 126: return "substr(" + sql + ", 1, 10)";
      case 111: return "strftime('%Y/%m/%d', " + sql + ")";
      case 112: return "strftime('%Y%m%d', " + sql + ")";
      case 102: return "strftime('%Y.%m.%d', " + sql + ")";
      case 101: return "strftime('%m/%d/%Y', " + sql + ")";
      case 8: case 108: return "substr(" + sql + ", 12, 8)";
      case -1: case 0: case 100: return "tsql_str(" + sql + ", -3)";
      default: Unsupported("CONVERT style " + std::to_string(style) + " for datetime", 0);
    }
  }

  // Makes two operands of a comparison comparable as SQL Server would convert them.
  void Comparable(Emitted& l, Emitted& r, size_t pos) {
    // Changes one operand in place, by precedence: a datetime converts the other side, and
    // otherwise a number converts a text. For an integer column compared with '12' the text
    // becomes 12. Two texts or two numbers stay as they are.
    if (l.type.IsDateTime() && !r.type.IsDateTime()) r = Convert(r, l.type, ConvMode::Compare, pos);
    else if (r.type.IsDateTime() && !l.type.IsDateTime()) l = Convert(l, r.type, ConvMode::Compare, pos);
    else if (l.type.IsNumeric() && (r.type.IsText())) r = Convert(r, l.type, ConvMode::Compare, pos);
    else if (r.type.IsNumeric() && (l.type.IsText())) l = Convert(l, r.type, ConvMode::Compare, pos);
  }

  static bool BothText(const Emitted& l, const Emitted& r) {
    // A NULL or an operand of unknown type, such as an untyped parameter, counts as text when the
    // other side is text. The comparison then gets the T-SQL collation.
    auto texty = [](const TsqlType& t) { return t.IsText() || t.kind == TypeKind::Unknown || t.kind == TypeKind::Null; };
    return (l.type.IsText() || r.type.IsText()) && texty(l.type) && texty(r.type);
  }

  Emitted Expression(const Expr& e, Scope& scope) {
    // Translates a syntax node after its operands, so types, errors and the aggregate flag come
    // from the bottom up. Nearly each case prints its own parentheses, which keeps the T-SQL
    // grouping whatever SQLite's operator precedence is.
    switch (e.kind) {
      case ExprKind::Literal: {
        Emitted r;
        r.literal = true;
        r.literal_kind = e.literal;
        r.literal_value = e.text;
        switch (e.literal) {
          case LiteralKind::Integer: {
            r.sql = e.text;
            // The length is tested first, so stoll does not see a number too long for it. Integers
            // beyond int32 are decimal in T-SQL. Lifted numbers have at most 9 digits and so stay
            // int.
            bool big = e.text.size() > 10 || std::stoll(e.text) > INT32_MAX || std::stoll(e.text) < INT32_MIN;
            r.type = big ? TsqlType::DecimalOf(static_cast<int>(e.text.size()), 0) : TsqlType::Of(TypeKind::Int);
            r.sql = MarkedNumber(e);
            r.exact_scale = 0;
            break;
          }
          case LiteralKind::Decimal: {
            r.sql = e.text;
            size_t dot = e.text.find('.');
            // 12.345 has 6 characters with its point at index 2, which gives scale 3 and precision
            // 5, so the type is decimal(5,3). For .5 the result is decimal(1,1).
            int scale = dot == std::string::npos ? 0 : static_cast<int>(e.text.size() - dot - 1);
            if (e.text.find_first_of("eE") != std::string::npos) r.type = TsqlType::Of(TypeKind::Float);
            else r.type = TsqlType::DecimalOf(std::max(static_cast<int>(e.text.size()) - 1, scale), scale);
            if (r.type.kind == TypeKind::Decimal) r.exact_scale = scale;
            break;
          }
          case LiteralKind::String:
            r.sql = SqlQuote(e.text);
            // The length is in characters and may be 0 for an empty string. Convert compares it
            // with the limit of the target.
            r.type = TsqlType::VarCharOf(static_cast<int>(CharCount(e.text)));
            break;
          case LiteralKind::Null:
            r.sql = "NULL";
            r.type = TsqlType::Of(TypeKind::Null);
            // NULL is exact at any scale, so a CASE with a NULL branch can still be written
            // without round().
            r.exact_scale = 0;
            break;
        }
        return r;
      }
      case ExprKind::Param: {
        // Parameters are numbered from 1. One without a given type is Unknown, and conversions for
        // it are left to run time.
        TsqlType t = static_cast<size_t>(e.param) <= param_types_.size() ? param_types_[static_cast<size_t>(e.param - 1)]
                                                                          : TsqlType::Of(TypeKind::Unknown);
        return Make("?" + std::to_string(e.param), t);
      }
      case ExprKind::Var: {
        int slot = VarSlot(e.text, e.pos);
        // The value is read from its slot when the statement runs, and the type is the declared
        // one.
        return Make("tsql_var(" + std::to_string(slot) + ")", program_->var_types[static_cast<size_t>(slot)]);
      }
      case ExprKind::Identity:
        // SQL Server returns identity values as numeric(38,0).
        return Make("tsql_identity()", TsqlType::DecimalOf(38, 0));
      case ExprKind::Column:
        return ResolveColumn(e, scope);
      case ExprKind::Star:
        Fail(102, "Incorrect syntax near '*'", e.pos);
      case ExprKind::Unary: {
        Emitted a = Expression(*e.args[0], scope);
        if (e.text == "not") return Make("(NOT " + a.sql + ")", TsqlType::Of(TypeKind::Bit), a.aggregate);
        // A sign in front of a text makes it a number, so '5' with a minus becomes -5.
        if (a.type.IsText()) a = Convert(a, TsqlType::Of(TypeKind::Int), ConvMode::Compare, e.pos);
        return Make("(" + e.text + a.sql + ")", a.type, a.aggregate);
      }
      case ExprKind::Binary: return Binary(e, scope);
      case ExprKind::Between: {
        Emitted v = Expression(*e.args[0], scope);
        Emitted lo = Expression(*e.args[1], scope);
        Emitted hi = Expression(*e.args[2], scope);
        // Each bound is converted against the original operand, so the conversion made for the
        // lower bound does not influence the upper one.
        Emitted v2 = v;
        Comparable(v, lo, e.pos);
        Comparable(v2, hi, e.pos);
        std::string sql = "(" + v.sql + (BothText(v, lo) ? " COLLATE TSQLCI" : "") + (e.negated ? " NOT" : "") +
                          " BETWEEN " + lo.sql + " AND " + hi.sql + ")";
        return Make(sql, TsqlType::Of(TypeKind::Bit), v.aggregate || lo.aggregate || hi.aggregate);
      }
      case ExprKind::InList: {
        Emitted v = Expression(*e.args[0], scope);
        std::string list;
        bool text = false, agg = v.aggregate;
        for (size_t k = 1; k < e.args.size(); ++k) {
          Emitted item = Expression(*e.args[k], scope);
          // Each item is converted against a fresh copy of the operand. For an integer column, IN
          // ('1', '2') becomes IN (1, 2).
          Emitted vv = v;
          Comparable(vv, item, e.args[k]->pos);
          if (BothText(v, item)) text = true;
          agg = agg || item.aggregate;
          list += (k > 1 ? ", " : "") + item.sql;
        }
        Emitted vv = v;
        // The operand is printed once for the whole list, so the first item decides its
        // conversion: a text column with IN (1, 2) becomes tsql_num(x, 1) IN (1, 2).
        if (v.type.IsText() && !text) {
          // A text operand against numbers: SQL Server converts the text.
          Emitted probe = Expression(*e.args[1], scope);
          Comparable(vv, probe, e.pos);
        }
        std::string sql = "(" + vv.sql + (text ? " COLLATE TSQLCI" : "") + (e.negated ? " NOT IN (" : " IN (") + list + "))";
        return Make(sql, TsqlType::Of(TypeKind::Bit), agg);
      }
      case ExprKind::InSelect: {
        Emitted v = Expression(*e.args[0], scope);
        // Passing this scope as the outer one is what makes correlated subqueries work.
        SelectResult sub = TranslateSelect(*e.select, &scope, {});
        if (sub.cols.size() != 1)
          Fail(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", e.pos);
        Emitted probe = Make("", sub.cols[0].type);
        bool text = BothText(v, probe);
        Emitted vv = v;
        if (v.type.IsDateTime() != sub.cols[0].type.IsDateTime() || v.type.IsNumeric() != sub.cols[0].type.IsNumeric()) {
          if (v.type.IsText() && sub.cols[0].type.IsNumeric()) vv = Convert(v, sub.cols[0].type, ConvMode::Compare, e.pos);
        }
        return Make("(" + vv.sql + (text ? " COLLATE TSQLCI" : "") + (e.negated ? " NOT IN (" : " IN (") + sub.sql + "))",
                    TsqlType::Of(TypeKind::Bit), v.aggregate);
      }
      case ExprKind::Exists: {
        // The number of columns is not checked, since EXISTS looks at rows and not at values.
        SelectResult sub = TranslateSelect(*e.select, &scope, {});
        return Make(std::string(e.negated ? "(NOT EXISTS (" : "EXISTS (") + sub.sql + (e.negated ? "))" : ")"),
                    TsqlType::Of(TypeKind::Bit));
      }
      case ExprKind::Subquery: {
        SelectResult sub = TranslateSelect(*e.select, &scope, {});
        if (sub.cols.size() != 1)
          Fail(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", e.pos);
        if (sub.top) DependsOnValue(*sub.top);  // TOP 1 or not decides the check below
        if (sub.single_row) return Make("(" + sub.sql + ")", sub.cols[0].type);
        // SQL Server fails when a scalar subquery finds two rows (512); SQLite takes the first.
        std::string col = Quote(sub.cols[0].name.empty() ? "_c1" : sub.cols[0].name);
        // LIMIT 2 is enough to notice a second row without reading the rest. With one row max()
        // returns its value, and with none it returns NULL, as a scalar subquery should.
        return Make("(SELECT CASE WHEN count(*) > 1 THEN tsql_raise(512, 'Subquery returned more than 1 value. "
                    "This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is "
                    "used as an expression.') ELSE max(\"_q\"." + col + ") END FROM (SELECT * FROM (" + sub.sql +
                    ") LIMIT 2) AS \"_q\")",
                    sub.cols[0].type);
      }
      case ExprKind::IsNull: {
        Emitted a = Expression(*e.args[0], scope);
        return Make("(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"), TsqlType::Of(TypeKind::Bit), a.aggregate);
      }
      case ExprKind::Like: {
        Emitted a = Expression(*e.args[0], scope);
        Emitted p = Expression(*e.args[1], scope);
        // LIKE works on text, so a number or date is printed as text of unlimited length first. An
        // unknown type is left alone.
        if (!a.type.IsText() && a.type.IsKnown()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
        if (!p.type.IsText() && p.type.IsKnown()) p = Convert(p, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
        std::string sql = "(" + a.sql + (e.negated ? " NOT LIKE " : " LIKE ") + p.sql;
        if (e.args.size() > 2) sql += " ESCAPE " + Expression(*e.args[2], scope).sql;
        sql += ")";
        return Make(sql, TsqlType::Of(TypeKind::Bit), a.aggregate || p.aggregate);
      }
      case ExprKind::Case: return Case(e, scope);
      case ExprKind::Func: return Function(e, scope);
      case ExprKind::Cast: {
        Emitted a = Expression(*e.args[0], scope);
        // Carries the CONVERT style along, which matters when a datetime becomes text.
        Emitted r = Convert(a, e.cast_type, ConvMode::Cast, e.pos, e.style);
        if (r.type.IsText() && r.type.length == 0) r.type.length = 30;
        // Convert knows nothing of the aggregate inside, so the flag is copied from the operand
        // itself.
        r.aggregate = a.aggregate;
        return r;
      }
    }
    Unsupported("this expression", e.pos);
  }

  Emitted Binary(const Expr& e, Scope& scope) {
    const std::string& op = e.text;
    Emitted l = Expression(*e.args[0], scope);
    Emitted r = Expression(*e.args[1], scope);
    bool agg = l.aggregate || r.aggregate;
    if (op == "and" || op == "or") return Make("(" + l.sql + (op == "and" ? " AND " : " OR ") + r.sql + ")", TsqlType::Of(TypeKind::Bit), agg);
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
      // Converts the operands first and then picks the collation. In SQLite a COLLATE on the left
      // operand decides how the two are compared, so naming it once is enough.
      Comparable(l, r, e.pos);
      bool text = BothText(l, r);
      return Make("(" + l.sql + (text ? " COLLATE TSQLCI " : " ") + op + " " + r.sql + ")", TsqlType::Of(TypeKind::Bit), agg);
    }
    if (op == "+" && BothText(l, r)) {
      TsqlType t = l.type.IsText() ? l.type : r.type;
      if (l.type.IsText() && r.type.IsText()) {
        t = HigherPrecedence(l.type, r.type);
        // varchar(10) + varchar(5) is varchar(15), capped at 8000. If one side has no limit, the
        // result has none either.
        t.length = (l.type.length < 0 || r.type.length < 0) ? -1 : std::min(8000, l.type.length + r.type.length);
      }
      // Two literals ('应收单'+'-' of the log's labels) are joined once here, not per row. The
      // result is no literal for the checks made on literals: it is checked where it is used,
      // as the expression was.
      if (l.literal && r.literal && l.literal_kind == LiteralKind::String && r.literal_kind == LiteralKind::String &&
          l.sql.find('\x1e') == std::string::npos && r.sql.find('\x1e') == std::string::npos)
        return Make(SqlQuote(l.literal_value + r.literal_value), t, agg);
      // In SQLite || gives NULL when one side is NULL, the same as + on strings in T-SQL by
      // default.
      return Make("(" + l.sql + " || " + r.sql + ")", t, agg);
    }
    // Numeric operators: a text operand converts to the other side's number.
    if (l.type.IsText() && !r.type.IsText()) l = Convert(l, r.type.IsNumeric() ? r.type : TsqlType::Of(TypeKind::Int), ConvMode::Compare, e.pos);
    if (r.type.IsText() && !l.type.IsText()) r = Convert(r, l.type.IsNumeric() ? l.type : TsqlType::Of(TypeKind::Int), ConvMode::Compare, e.pos);
    if (op == "&" || op == "|" || op == "^") {
      // SQLite has no ^ operator. The bits of a | b minus those of a & b are the bits that differ:
      // for 6 and 3 that is 7 - 2 = 5. Both operands are printed twice.
      std::string sql = op == "^" ? "((" + l.sql + " | " + r.sql + ") - (" + l.sql + " & " + r.sql + "))"
                                  : "(" + l.sql + " " + op + " " + r.sql + ")";
      return Make(sql, HigherIntType(l.type, r.type), agg);
    }
    if ((op == "+" || op == "-") && (l.type.IsDateTime() || r.type.IsDateTime())) {
      if (l.type.IsDateTime() && r.type.IsDateTime() && op == "-")
        return Make("tsql_dt(julianday(" + l.sql + ") - julianday(" + r.sql + "))", TsqlType::Of(TypeKind::DateTime), agg);
      // The operand that is not a date counts days, since it is added to a julianday value; 0.5
      // stands for twelve hours. `d` and `n` let the date stand on either side of +.
      const Emitted& d = l.type.IsDateTime() ? l : r;
      const Emitted& n = l.type.IsDateTime() ? r : l;
      return Make("tsql_dt(julianday(" + d.sql + ") - 2415020.5 " + op + " (" + n.sql + "))", TsqlType::Of(TypeKind::DateTime), agg);
    }
    // A NULL or unknown operand takes the other side's type, so the result type comes from the
    // operand that is known.
    TsqlType lt = l.type.kind == TypeKind::Null || l.type.kind == TypeKind::Unknown ? r.type : l.type;
    TsqlType rt = r.type.kind == TypeKind::Null || r.type.kind == TypeKind::Unknown ? l.type : r.type;
    TsqlType t = HigherPrecedence(lt, rt);
    // Division by zero is an error on SQL Server (8134), NULL in SQLite: tsql_nz raises it.
    bool nonzero_literal = r.literal && (r.literal_kind == LiteralKind::Integer || r.literal_kind == LiteralKind::Decimal) &&
                           std::stod(r.literal_value) != 0;
    // x / 4 is printed as it stands, while x / @n gets tsql_nz around the divisor. The choice
    // holds for a reused translation too, because a literal 0 is not lifted for the cache.
    std::string divisor = nonzero_literal ? r.sql : "tsql_nz(" + r.sql + ")";
    if (op == "%") return Make("(" + l.sql + " % " + divisor + ")", t, agg);
    if (op == "*") {
      // Scales add up in a product: decimal(10,2) times decimal(10,3) gives scale 5. The cap of 38
      // is the limit of T-SQL.
      if (lt.kind == TypeKind::Decimal && rt.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::min(38, lt.scale + rt.scale));
      else if (t.kind == TypeKind::Decimal && (lt.IsMoney() || rt.IsMoney())) t = TsqlType::DecimalOf(38, std::min(38, 4 + (lt.IsMoney() ? rt.scale : lt.scale)));
      std::string sql = "(" + l.sql + " * " + r.sql + ")";
      // SQLite multiplies in floating point, so the product is rounded to the scale of its type.
      // Integer products are exact and stay bare.
      if (t.ExactScale() >= 0 && !(lt.IsInteger() && rt.IsInteger())) sql = "round(" + sql + ", " + std::to_string(t.ExactScale()) + ")";
      return Make(sql, t, agg);
    }
    if (op == "/") {
      // Both languages cut off the fraction between integers, so 7 / 2 is 3 without further help.
      if (lt.IsInteger() && rt.IsInteger()) return Make("(" + l.sql + " / " + divisor + ")", t, agg);
      if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::max(6, t.scale));
      // A decimal value such as 7 may be stored as an integer in SQLite. The factor 1.0 forces
      // real division, so that 7 / 2 gives 3.5.
      std::string sql = "(" + l.sql + " * 1.0 / " + divisor + ")";
      if (t.IsMoney()) sql = "round(" + sql + ", 4)";
      return Make(sql, t, agg);
    }
    // + and -: money and decimal results stay exact at their scale.
    // Money counts as decimal(19,4) in decimal arithmetic: money - 30.1 keeps four decimals.
    if (t.kind == TypeKind::Decimal) t.scale = std::max(std::max(lt.ExactScale(), 0), std::max(rt.ExactScale(), 0));
    std::string sql = "(" + l.sql + " " + op + " " + r.sql + ")";
    // Floating point would make 0.1 + 0.2 slightly more than 0.3; rounding to the larger of the
    // two scales gives 0.3 again.
    if (t.ExactScale() > 0 || (t.ExactScale() == 0 && t.kind == TypeKind::Decimal && !(lt.IsInteger() && rt.IsInteger())))
      sql = "round(" + sql + ", " + std::to_string(t.ExactScale()) + ")";
    return Make(sql, t, agg);
  }

  static TsqlType HigherIntType(const TsqlType& a, const TsqlType& b) {
    // Bit operators on anything but two integers are typed as int.
    if (a.IsInteger() && b.IsInteger()) return HigherPrecedence(a, b);
    return TsqlType::Of(TypeKind::Int);
  }

  Emitted Case(const Expr& e, Scope& scope) {
    // The arguments lie in one list: the operand if there is one, then pairs of WHEN and THEN,
    // then the ELSE value. `end` leaves the ELSE out of the pairs.
    size_t idx = 0;
    Emitted operand;
    bool has_operand = e.has_operand;
    if (has_operand) operand = Expression(*e.args[idx++], scope);
    std::vector<Emitted> whens, thens;
    size_t end = e.args.size() - (e.has_else ? 1 : 0);
    for (; idx + 1 < end + 1 && idx < end; idx += 2) {
      whens.push_back(Expression(*e.args[idx], scope));
      thens.push_back(Expression(*e.args[idx + 1], scope));
    }
    Emitted else_e;
    if (e.has_else) else_e = Expression(*e.args.back(), scope);
    TsqlType t = TsqlType::Of(TypeKind::Null);
    // The result type is the highest of the THEN and ELSE types. NULL results do not count, so
    // CASE WHEN c THEN 1 ELSE NULL END is int; the type stays Null when there is nothing else.
    auto fold_type = [&](const Emitted& x) {
      if (x.type.kind == TypeKind::Null) return;
      t = t.kind == TypeKind::Null ? x.type : HigherPrecedence(t, x.type);
    };
    for (const auto& x : thens) fold_type(x);
    if (e.has_else) fold_type(else_e);
    bool agg = operand.aggregate || else_e.aggregate;
    std::string sql = "(CASE";
    bool operand_text = false;
    if (has_operand) {
      // `w` is a reference, so a WHEN value converted to the operand's type is the one printed
      // below. The operand is copied, because it is compared afresh with each WHEN.
      for (auto& w : whens) {
        Emitted o = operand;
        Comparable(o, w, e.pos);
        if (BothText(operand, w)) operand_text = true;
      }
      Emitted o = operand;
      // The operand is printed once for all branches, so the first WHEN decides its conversion.
      if (!whens.empty()) { Emitted w0 = whens[0]; Comparable(o, w0, e.pos); }
      sql += " " + o.sql + (operand_text ? " COLLATE TSQLCI" : "");
    }
    // The CASE is exact at the most decimals of its results when each of them is exact.
    int exact = 0;
    auto fold_exact = [&](const Emitted& x) {
      // One inexact result spoils the whole CASE. For a decimal(10,2) column in THEN and 0 in ELSE
      // the scales are 2 and 0, so the CASE is exact at 2 and is written into a decimal(18,2)
      // column without round().
      exact = (exact < 0 || x.exact_scale < 0) ? -1 : std::max(exact, x.exact_scale);
    };
    for (size_t k = 0; k < whens.size(); ++k) {
      Emitted th = thens[k];
      // Results are brought to the common type unless they have it already, are NULL, or both are
      // text, where a different length does not matter.
      if (t.IsKnown() && !(th.type == t) && th.type.kind != TypeKind::Null) {
        if (!(t.IsText() && th.type.IsText())) th = Convert(th, t, ConvMode::Compare, e.pos);
        if (t.IsText() && !th.type.IsText()) th = Convert(thens[k], t, ConvMode::Compare, e.pos);
      }
      sql += " WHEN " + whens[k].sql + " THEN " + th.sql;
      fold_exact(th);
      agg = agg || whens[k].aggregate || thens[k].aggregate;
    }
    if (e.has_else) {
      Emitted el = else_e;
      if (t.IsKnown() && !(el.type == t) && el.type.kind != TypeKind::Null && !(t.IsText() && el.type.IsText()))
        el = Convert(el, t, ConvMode::Compare, e.pos);
      sql += " ELSE " + el.sql;
      fold_exact(el);
    }
    sql += " END)";
    Emitted result = Make(sql, t, agg);
    // Exactness has a meaning for numbers and NULL alone; a text or date CASE keeps -1.
    if (t.IsNumeric() || t.kind == TypeKind::Null) result.exact_scale = exact;
    return result;
  }

  Emitted Function(const Expr& e, Scope& scope) {
    const std::string& name = e.text;
    // Translates an argument on each call, so the functions below call it once per argument and
    // keep the result.
    auto arg = [&](size_t k) { return Expression(*e.args.at(k), scope); };
    auto need = [&](size_t lo, size_t hi) {
      if (e.args.size() < lo || e.args.size() > hi)
        Fail(174, "The " + name + " function requires " + std::to_string(lo) + " argument(s).", e.pos);
    };
    if (IsAggregateName(name)) {
      // count(*) has no argument, so it is handled before the check on their number.
      if (name == "count" && e.star) return Make("count(*)", TsqlType::Of(TypeKind::Int), true);
      need(1, 1);
      Emitted a = arg(0);
      if (a.aggregate) Fail(130, "Cannot perform an aggregate function on an expression containing an aggregate or a subquery.", e.pos);
      std::string d = e.distinct ? "DISTINCT " : "";
      if (name == "count") return Make("count(" + d + a.sql + ")", TsqlType::Of(TypeKind::Int), true);
      if (name == "max" || name == "min") {
        // max and min compare texts, so a computed one gets the T-SQL collation named. A plain
        // column brings its own.
        std::string inner = a.sql + (a.type.IsText() && !a.plain_column ? " COLLATE TSQLCI" : "");
        Emitted r = Make(name + "(" + d + inner + ")", a.type, true);
        return r;
      }
      if (a.type.IsText()) Fail(8117, "Operand data type varchar is invalid for " + name + " operator.", e.pos);
      TsqlType t = a.type;
      if (name == "sum") {
        if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, t.scale);
        // Small integer types sum up to int, as on SQL Server, and bigint stays bigint.
        if (t.IsInteger() && t.kind != TypeKind::BigInt) t = TsqlType::Of(TypeKind::Int);
        std::string sql = "sum(" + d + a.sql + ")";
        // Adding many floating-point values leaves small errors behind, and rounding to the type's
        // scale removes them. Types without a scale stay unrounded.
        if (t.ExactScale() >= 0) sql = "round(" + sql + ", " + std::to_string(t.ExactScale()) + ")";
        return Make(sql, t, true);
      }
      // avg
      if (t.IsInteger()) return Make("CAST(avg(" + d + a.sql + ") AS INTEGER)", TsqlType::Of(TypeKind::Int), true);
      if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::max(6, t.scale));
      std::string sql = "avg(" + d + a.sql + ")";
      if (t.ExactScale() >= 0) sql = "round(" + sql + ", " + std::to_string(t.ExactScale()) + ")";
      return Make(sql, t, true);
    }
    if (e.star || e.distinct) Fail(102, "Incorrect syntax near '*'", e.pos);
    auto join_agg = [&](std::initializer_list<const Emitted*> xs) {
      bool a = false;
      for (auto* x : xs) a = a || x->aggregate;
      return a;
    };
    if (name == "isnull") {
      need(2, 2);
      Emitted a = arg(0), b = arg(1);
      // The first argument sets the type, unlike in coalesce, where the highest type of all
      // arguments wins. The second sets it just when the first is a bare NULL.
      TsqlType t = a.type.kind == TypeKind::Null ? b.type : a.type;
      Emitted bb = b;
      if (t.IsKnown() && !(b.type == t) && !(t.IsText() && b.type.IsText())) bb = Convert(b, t, ConvMode::Compare, e.pos);
      // A string as replacement for a number is converted in Cast mode, which also rounds it:
      // isnull(x, '5') on a decimal(10,2) column gives round(5, 2) as the second argument.
      if (t.IsKnown() && t.IsNumeric() && b.literal && b.literal_kind == LiteralKind::String) bb = Convert(b, t, ConvMode::Cast, e.pos);
      Emitted r = Make("ifnull(" + a.sql + ", " + bb.sql + ")", t, join_agg({&a, &b}));
      // Either argument may be returned, so the result is exact at the larger of both scales,
      // provided that both are known.
      if ((t.IsNumeric() || t.kind == TypeKind::Null) && a.exact_scale >= 0 && bb.exact_scale >= 0)
        r.exact_scale = std::max(a.exact_scale, bb.exact_scale);
      return r;
    }
    if (name == "coalesce") {
      if (e.args.size() < 2) need(2, 2);
      TsqlType t = TsqlType::Of(TypeKind::Null);
      std::vector<Emitted> xs;
      bool agg = false;
      for (size_t k = 0; k < e.args.size(); ++k) {
        xs.push_back(arg(k));
        agg = agg || xs.back().aggregate;
        // The types are collected over all arguments first. The conversion needs the final type
        // and therefore runs in a second loop.
        if (xs.back().type.kind != TypeKind::Null) t = t.kind == TypeKind::Null ? xs.back().type : HigherPrecedence(t, xs.back().type);
      }
      std::string sql = "coalesce(";
      for (size_t k = 0; k < xs.size(); ++k) {
        Emitted x = xs[k];
        if (t.IsKnown() && !(x.type == t) && !(t.IsText() && x.type.IsText())) x = Convert(x, t, ConvMode::Compare, e.pos);
        sql += (k ? ", " : "") + x.sql;
      }
      return Make(sql + ")", t, agg);
    }
    if (name == "nullif") {
      need(2, 2);
      Emitted a = arg(0), b = arg(1);
      // Makes the two comparable by the rules for =, so a number and a text are compared as
      // numbers.
      Comparable(a, b, e.pos);
      return Make("nullif(" + a.sql + ", " + b.sql + ")", a.type, join_agg({&a, &b}));
    }
    if (name == "len") {
      need(1, 1);
      Emitted a = arg(0);
      if (!a.type.IsText()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      // LEN ignores trailing spaces, which length() in SQLite counts: 'ab  ' gives 2.
      return Make("length(rtrim(" + a.sql + ", ' '))", TsqlType::Of(TypeKind::Int), a.aggregate);
    }
    if (name == "upper" || name == "lower") {
      need(1, 1);
      Emitted a = arg(0);
      if (!a.type.IsText()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      TsqlType t = a.type.IsText() ? a.type : TsqlType::VarCharOf(-1);
      return Make(name + "(" + a.sql + ")", t, a.aggregate);
    }
    if (name == "ltrim" || name == "rtrim") {
      need(1, 1);
      Emitted a = arg(0);
      if (!a.type.IsText()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      // The second argument limits the trimming to spaces, so other characters at the ends stay.
      return Make(name + "(" + a.sql + ", ' ')", a.type.IsText() ? a.type : TsqlType::VarCharOf(-1), a.aggregate);
    }
    if (name == "substring") {
      need(3, 3);
      Emitted a = arg(0), b = arg(1), c = arg(2);
      if (!a.type.IsText()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      // Both functions count characters from 1, so the arguments pass through unchanged.
      return Make("substr(" + a.sql + ", " + b.sql + ", " + c.sql + ")", a.type, join_agg({&a, &b, &c}));
    }
    if (name == "left" || name == "right") {
      need(2, 2);
      Emitted a = arg(0), n = arg(1);
      if (!a.type.IsText()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      // A negative start makes substr count from the end: right('abcdef', 2) becomes
      // substr('abcdef', -(2)), which is 'ef'. A count of 0 has its own branch, because substr
      // from position 0 would return the whole text.
      std::string sql = name == "left" ? "substr(" + a.sql + ", 1, " + n.sql + ")"
                                       : "(CASE WHEN " + n.sql + " <= 0 THEN '' ELSE substr(" + a.sql + ", -(" + n.sql + ")) END)";
      return Make(sql, a.type, join_agg({&a, &n}));
    }
    if (name == "charindex") {
      need(2, 2);
      Emitted a = arg(0), b = arg(1);
      // The arguments change places, since instr takes the text first and the pattern second.
      // Upper case on both sides makes the search ignore case. Both functions count from 1 and
      // return 0 when nothing is found.
      return Make("instr(upper(" + b.sql + "), upper(" + a.sql + "))", TsqlType::Of(TypeKind::Int), join_agg({&a, &b}));
    }
    if (name == "replace") {
      need(3, 3);
      Emitted a = arg(0), b = arg(1), c = arg(2);
      return Make("replace(" + a.sql + ", " + b.sql + ", " + c.sql + ")", a.type.IsText() ? a.type : TsqlType::VarCharOf(-1), join_agg({&a, &b, &c}));
    }
    if (name == "abs" || name == "sign" || name == "floor" || name == "ceiling") {
      need(1, 1);
      Emitted a = arg(0);
      if (a.type.IsText()) a = Convert(a, TsqlType::Of(TypeKind::Float), ConvMode::Compare, e.pos);
      std::string fn = name == "ceiling" ? "ceil" : name;
      std::string sql = fn + "(" + a.sql + ")";
      // An integer is its own floor and ceiling, so no call is printed.
      if ((name == "floor" || name == "ceiling") && a.type.IsInteger()) sql = a.sql;
      else if ((name == "floor" || name == "ceiling") && a.type.kind != TypeKind::Float) sql = "CAST(" + sql + " AS INTEGER)";
      if (name == "sign" && !a.type.IsInteger()) sql = "CAST(" + sql + " AS REAL)";
      return Make(sql, a.type, a.aggregate);
    }
    if (name == "round") {
      need(2, 3);
      // A third argument would ask for cutting instead of rounding, which SQLite's round() cannot
      // do.
      if (e.args.size() == 3) Unsupported("ROUND with a truncation argument", e.pos);
      Emitted a = arg(0), n = arg(1);
      // round() returns a real number in SQLite, so the cast brings an integer back to its type.
      if (a.type.IsInteger()) return Make("CAST(round(" + a.sql + ", " + n.sql + ") AS INTEGER)", a.type, a.aggregate);
      return Make("round(" + a.sql + ", " + n.sql + ")", a.type, join_agg({&a, &n}));
    }
    if (name == "getdate") {
      need(0, 0);
      return Make("tsql_now()", TsqlType::Of(TypeKind::DateTime));
    }
    if (name == "year" || name == "month" || name == "day") {
      need(1, 1);
      Emitted a = Convert(arg(0), TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, e.pos);
      const char* f = name == "year" ? "%Y" : name == "month" ? "%m" : "%d";
      // strftime returns text with leading zeros, such as '03', and the cast turns it into the
      // number 3.
      return Make("CAST(strftime('" + std::string(f) + "', " + a.sql + ") AS INTEGER)", TsqlType::Of(TypeKind::Int), a.aggregate);
    }
    if (name == "dateadd" || name == "datediff") {
      need(3, 3);
      // The date part is a bare word, read from the syntax node and not translated, so it is not
      // looked up as a column.
      std::string part = e.args[0]->text;
      Emitted a = arg(1), b = arg(2);
      std::string unit;
      if (part == "day" || part == "dd" || part == "d") unit = "day";
      else if (part == "month" || part == "mm" || part == "m") unit = "month";
      else if (part == "year" || part == "yy" || part == "yyyy") unit = "year";
      else Unsupported(name + " with the date part " + part, e.pos);
      if (name == "dateadd") {
        Emitted d = Convert(b, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, e.pos);
        // The count and unit form a modifier for strftime: dateadd(month, 3, d) adds '3 months'.
        // The format keeps the time of day and gives the same form in which dates are stored.
        return Make("strftime('%Y-%m-%d %H:%M:%S', " + d.sql + ", (" + a.sql + ") || ' " + unit + "s')",
                    TsqlType::Of(TypeKind::DateTime), join_agg({&a, &b}));
      }
      Emitted d1 = Convert(a, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, e.pos);
      Emitted d2 = Convert(b, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, e.pos);
      std::string sql;
      // date() drops the time, so midnights are counted and not spans of 24 hours: from 23:00 to
      // 01:00 on the next day is 1. Month and year work likewise on calendar numbers, so the last
      // day of a month to the first of the next is one month.
      if (unit == "day") sql = "CAST(julianday(date(" + d2.sql + ")) - julianday(date(" + d1.sql + ")) AS INTEGER)";
      else if (unit == "month")
        sql = "((CAST(strftime('%Y', " + d2.sql + ") AS INTEGER) * 12 + CAST(strftime('%m', " + d2.sql +
              ") AS INTEGER)) - (CAST(strftime('%Y', " + d1.sql + ") AS INTEGER) * 12 + CAST(strftime('%m', " + d1.sql + ") AS INTEGER)))";
      else sql = "(CAST(strftime('%Y', " + d2.sql + ") AS INTEGER) - CAST(strftime('%Y', " + d1.sql + ") AS INTEGER))";
      return Make(sql, TsqlType::Of(TypeKind::Int), join_agg({&a, &b}));
    }
    Unsupported("the function '" + name + "'", e.pos);
  }

  Catalog& catalog_;
  std::string_view text_;
  // A reference like `catalog_`, and `text_` is a view. The caller's objects have to live as long
  // as the translator.
  const std::vector<TsqlType>& param_types_;
  std::shared_ptr<Program> program_;
  int shared_aggregates_ = 0;  // "_aggN" derived tables made so far
  // Tables and views that this batch creates or drops, by folded name. A null pointer marks a
  // dropped one, which is different from having no entry: without one the catalog is asked.
  std::unordered_map<std::string, std::shared_ptr<const TableInfo>> overlay_;
  // Folded variable name to slot, the index in the program's `var_types`.
  std::unordered_map<std::string, int> vars_;
  // Tables named in SET IDENTITY_INSERT, by folded name, with the latest setting seen in this
  // batch.
  std::unordered_map<std::string, bool> identity_insert_;
  // Null when the caller wants no reusable translation; numbers are then printed as written.
  // Otherwise it belongs to the caller, and the translator sets its `marked` and `value_dependent`
  // flags.
  LiftedLiterals* lifted_ = nullptr;
  bool marking_ = true;  ///< off in DDL, whose literal forms are printed by value
  // Set as soon as a statement touches a temp table, in FROM as well as in DDL, and copied into
  // the program at the end.
  bool uses_temp_ = false;
  bool core_prev_all_ = false;
};

}  // namespace

// Makes a new translator per call, so variables, overlay and settings of one batch cannot reach
// the next. Errors arrive as DbError, and no program is returned then. With `lifted` given, the
// SQL holds markers that have to be replaced by Instantiate before it can run.
std::shared_ptr<Program> TranslateBatch(Catalog& catalog, std::string_view tsql, const std::vector<TsqlType>& param_types,
                                        LiftedLiterals* lifted) {
  Translator translator(catalog, tsql, param_types, lifted);
  return translator.Run();
}

}  // namespace davuz::db::sqlite
