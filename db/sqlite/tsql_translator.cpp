// The T-SQL translator's first stage: the batch and its statements, the procedural statements
// (DECLARE, SET, IF, RAISERROR) as steps of the Program, errors, and the lifted literals.
#include "db/sqlite/tsql_translator_internal.h"

#include <algorithm>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_parser.h"
#include "db/sqlite/tsql_shape.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace translation {

// Counts characters rather than bytes in UTF-8 text by skipping the continuation bytes, those of
// the form 10xxxxxx. The two bytes C3 A9 of an accented letter count as 1, since A9 & C0 is 80.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {

/// A number's text without its surrounding blanks and its one leading sign.
std::string_view UnsignedPart(std::string_view s) {
  // Blanks go before the sign, so " -5" leaves "5". Only one sign is removed, and blanks after it
  // stay: "--5" and "- 5" therefore fail the digit tests below.
  s = foundation::TrimBlanks(s);
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return s;
}

}  // namespace

// Tests the form only, not the range: a run of digits too long for any integer type still passes.
// Empty text and a lone sign are refused, because all_of would accept an empty range.
bool IsIntegerText(std::string_view s) {
  s = UnsignedPart(s);
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes at most one point and needs at least one digit: "5." and ".5" pass, "." and "1.2.3" do
// not. An exponent such as "1e5" is refused too.
bool IsNumberText(std::string_view s) {
  s = UnsignedPart(s);
  bool digit = false, dot = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !dot) dot = true;
    else return false;
  }
  return digit;
}

bool IsAggregateName(const std::string& name) {
  return name == "sum" || name == "count" || name == "max" || name == "min" || name == "avg";
}

int ExactDecimals(const TsqlType& t) {
  if (t.IsInteger()) return 0;
  return t.ExactScale();
}

// The first match wins when two columns share a name; -1 means that no column has it.
int Source::Find(std::string_view name) const {
  for (size_t idx = 0; idx < columns.size(); ++idx)
    if (SameName(columns[idx].name, name)) return static_cast<int>(idx);
  return -1;
}

// Parses the whole batch before translating any of it, then takes the statements in order, since
// each may leave variables and tables in the translator's state for the later ones. That state is
// not cleared here, so one Translator serves one batch. The memory count comes last, when the step
// tree is complete.
std::shared_ptr<Program> Translator::Run() {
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

// An estimate from the structures and their text lengths, added to `memory` rather than assigned
// to it, so that the recursion into the branches of an IF adds to the same total.
void Translator::CountMemory(const std::vector<Step>& steps, size_t& memory) {
  for (const Step& s : steps) {
    memory += sizeof(Step) + s.sql.size() + s.issued.size() + s.message.size();
    for (const auto& c : s.columns) memory += sizeof(c) + c.name.size();
    CountMemory(s.then_steps, memory);
    CountMemory(s.else_steps, memory);
  }
}

// Chooses the SQLSTATE that goes with the SQL Server error number; a number without a case of its
// own gets the general 42000. It never returns, and callers such as VarSlot rely on that: they go
// on to use what they have just tested for.
void Translator::Fail(int number, const std::string& message, size_t pos) {
  std::string state;
  switch (number) {
    case 207: case 209: case 8120: case 8121: case 8156: case 8155: state = "42S22"; break;
    case 208: state = "42S02"; break;
    case 2714: state = "42S01"; break;
    case 241: state = "22007"; break;
    case 245: case 8114: state = "22018"; break;
    case 8115: case 248: state = "22003"; break;
    default: state = "42000";
  }
  throw DbError(message + " (" + Position(text_, pos) + ")", number, state);
}

void Translator::Unsupported(const std::string& what, size_t pos) {
  throw DbError("The embedded engine does not support " + what + " (" + Position(text_, pos) + ").", 1, "HYC00");
}

// A number literal printed as a marker when the cache may reuse the translation for other
// values; the engine puts the value back (tsql_shape.h). `form` follows the ordinal: none for
// an integer, "t" for a decimal put back as it is written, never bound.
std::string Translator::MarkedLiteral(const Expr& e, std::string_view form) {
  // Without lifted literals, or with marking switched off, the number is printed as it was
  // written.
  if (!lifted_ || !marking_) return e.text;
  const int ordinal = lifted_->OrdinalAt(e.number_pos);
  if (ordinal < 0) return e.text;
  // Records that this ordinal now stands in the SQL as a marker and not as its own digits.
  lifted_->marked[static_cast<size_t>(ordinal)] = true;
  // The marker stands for the number token alone, so a minus sign is printed in front of it: "-5"
  // with ordinal 2 becomes "-", \x1e, "2", \x1f, and a decimal has "2t" between the two control
  // characters.
  return std::string(e.text[0] == '-' ? "-" : "") + "\x1e" + std::to_string(ordinal) + std::string(form) + "\x1f";
}

std::string Translator::MarkedNumber(const Expr& e) { return MarkedLiteral(e, ""); }

// A decimal literal: the shape's key holds its length and scale, which decide its type.
std::string Translator::MarkedDecimal(const Expr& e) { return MarkedLiteral(e, "t"); }

// True when `e` is a literal the shape lifted and the translation may print as a marker.
bool Translator::IsLifted(const Emitted& e) const {
  return lifted_ && marking_ && e.literal && lifted_->OrdinalAt(e.number_pos) >= 0;
}

// A lifted decimal literal as money: the marker of form "m", whose value the engine scales to
// ten-thousandths (exactly as the literal is scaled when printed) and binds as an integer.
std::string Translator::MarkedMoney(const Emitted& e) {
  // Call this only when IsLifted(e) holds: the ordinal is used as an index with no test for -1,
  // and lifted_ is not tested for null.
  const int ordinal = lifted_->OrdinalAt(e.number_pos);
  lifted_->marked[static_cast<size_t>(ordinal)] = true;
  return std::string(e.literal_value[0] == '-' ? "-" : "") + "\x1e" + std::to_string(ordinal) + "m\x1f";
}

// The translation depends on the value of this literal: no reuse for other numbers.
void Translator::DependsOnValue(const Expr& e) {
  // Unlike the marking methods this does not look at marking_, so a lifted literal counts even
  // where literals are printed by value.
  if (lifted_ && e.kind == ExprKind::Literal && lifted_->OrdinalAt(e.number_pos) >= 0) lifted_->value_dependent = true;
}

void Translator::DependsOnValue(const Emitted& e) {
  if (lifted_ && e.literal && lifted_->OrdinalAt(e.number_pos) >= 0) lifted_->value_dependent = true;
}

// SQL with the markers replaced by their literals, for comparisons of printed expressions.
std::string Translator::Demark(const std::string& sql) const {
  // Two equal numbers at different places have different ordinals, so their printed expressions
  // differ until the markers are replaced: markers 0 and 3 both become "5" when both literals are
  // 5.
  if (!lifted_ || sql.find('\x1e') == std::string::npos) return sql;
  std::string out;
  for (size_t k = 0; k < sql.size(); ++k) {
    if (sql[k] != '\x1e') { out += sql[k]; continue; }
    size_t close = sql.find('\x1f', k);
    std::string marker = sql.substr(k + 1, close - k - 1);
    // stoi stops at the first character that is not a digit, so "3", "3t" and "3m" all give
    // ordinal 3.
    const std::string& value = lifted_->values[static_cast<size_t>(std::stoi(marker))];
    // Form "m" stands for a scaled amount, so its text must go through the money conversion to
    // equal a literal that was printed directly.
    out += marker.back() == 'm' ? LiftedMoneyText(value) : value;
    k = close;
  }
  return out;
}

// The overlay goes first because nothing has run yet: a table or view made earlier in the batch is
// known only there. An entry found there is final, even a null one, and the catalog is not asked.
std::shared_ptr<const TableInfo> Translator::FindTable(const std::string& name) {
  std::string key = FoldName(name);
  auto it = overlay_.find(key);
  if (it != overlay_.end()) return it->second;
  auto info = catalog_.Find(name);
  return info;
}

// With an alias, both the lookup key and the printed qualifier come from it, and the table's own
// name is kept only in `table`. Building a source for a temp table also marks the whole program as
// using temp tables.
Source Translator::SourceOf(const TableInfo& info, const std::string& alias) {
  Source s;
  s.key = FoldName(alias.empty() ? info.name : alias);
  s.emit_name = foundation::SqlQuoteName(alias.empty() ? info.name : alias);
  s.table = info.name;
  s.is_temp = info.is_temp;
  if (info.is_temp) uses_temp_ = true;
  for (const auto& c : info.columns) s.columns.push_back(SourceColumn{c.name, c.type});
  return s;
}

// Statements are translated in order, so a variable declared further down the batch is not found
// yet and raises 137.
int Translator::VarSlot(const std::string& name, size_t pos) {
  auto it = vars_.find(FoldName(name));
  if (it == vars_.end()) Fail(137, "Must declare the scalar variable \"" + name + "\".", pos);
  return it->second;
}

Step Translator::MakeStep(const Stmt& s, Step::Kind kind) {
  Step step;
  step.kind = kind;
  // Copies the text, because text_ is only a view of the caller's batch. `s.end` is exclusive.
  step.issued = std::string(text_.substr(s.pos, s.end - s.pos));
  step.src_begin = s.pos;
  step.src_end = s.end;
  return step;
}

void Translator::Statement(const Stmt& s, std::vector<Step>& out) {
  switch (s.kind) {
    case StmtKind::Select: SelectStatement(s, out); break;
    case StmtKind::Insert: InsertStatement(s, out); break;
    case StmtKind::Update: UpdateStatement(s, out); break;
    case StmtKind::Delete: DeleteStatement(s, out); break;
    case StmtKind::CreateTable: CreateTableStatement(s, out); break;
    case StmtKind::DropTable: case StmtKind::DropView: DropStatement(s, out); break;
    case StmtKind::DropIndex: DropIndexStatement(s, out); break;
    case StmtKind::CreateIndex: CreateIndexStatement(s, out); break;
    case StmtKind::CreateView: {
      Step step = MakeStep(s, Step::Kind::Sql);
      // A view has no enclosing query, hence the null outer scope. An error in its SELECT is
      // raised before the view is entered in the overlay.
      SelectResult r = TranslateSelect(*s.select, nullptr, {});
      step.sql = "CREATE VIEW " + foundation::SqlQuoteName(s.table) + " AS " + r.sql;
      step.writes_persistent = true;
      auto view = ViewInfo(s.table, r.cols);
      // The overlay entry gives later statements of the batch the view's columns and its SQL. The
      // SQL is copied from the step before the step is moved away.
      view->view_sql = step.sql;
      overlay_[FoldName(s.table)] = std::move(view);
      out.push_back(std::move(step));
      break;
    }
    case StmtKind::Declare: {
      Step step = MakeStep(s, Step::Kind::Declare);
      std::vector<Step> inits;
      for (const auto& v : s.vars) {
        std::string key = FoldName(v.name);
        if (vars_.count(key)) Fail(134, "The variable name '" + v.name + "' has already been declared. Variable names must be unique within a query batch or stored procedure.", s.pos);
        // A slot is the variable's index in var_types and is numbered across the whole batch, so a
        // second DECLARE continues where the first one stopped.
        int slot = static_cast<int>(program_->var_types.size());
        vars_[key] = slot;
        program_->var_types.push_back(v.type);
        step.var_slots.push_back(slot);
        if (v.init) {
          // The empty scope offers no FROM item, so an initial value cannot read a table's column
          // directly.
          Scope scope;
          Emitted e = Convert(Expression(*v.init, scope), v.type, ConvMode::VarWrite, v.init->pos);
          Step init = MakeStep(s, Step::Kind::AssignVars);
          init.sql = "SELECT tsql_setvar(" + std::to_string(slot) + ", " + e.sql + ")";
          inits.push_back(std::move(init));
        }
      }
      // The Declare step must come before the assignments that fill its slots: DECLARE @a int = 1,
      // @b int = 2 gives one Declare with slots 0 and 1, then two AssignVars steps.
      out.push_back(std::move(step));
      for (auto& i : inits) out.push_back(std::move(i));
      break;
    }
    case StmtKind::SetVar: {
      int slot = VarSlot(s.var, s.pos);
      Scope scope;
      // The value is converted to the type the variable was declared with, whatever type the
      // expression has.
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
      // The setting acts on the translation alone, so the step carries no SQL. An option that
      // names no table has no other effect.
      out.push_back(MakeStep(s, Step::Kind::Nop));
      break;
    case StmtKind::If: {
      Step step = MakeStep(s, Step::Kind::If);
      Scope scope;
      Emitted cond = Expression(*s.cond, scope);
      // CASE turns an unknown condition into 0: IF @a > 1 with @a NULL takes the ELSE branch.
      step.sql = "SELECT CASE WHEN " + cond.sql + " THEN 1 ELSE 0 END";
      // Narrows the step from the whole statement to the IF and its condition, up to where the
      // THEN branch starts, since the statements of the branches carry their own text.
      step.src_begin = s.pos;
      step.src_end = s.cond->pos >= s.pos ? FindCondEnd(s) : s.pos;
      step.issued = std::string(text_.substr(step.src_begin, step.src_end - step.src_begin));
      // Both branches are translated, one after the other, with the same variables and overlay.
      // What THEN declares or creates is known in ELSE and afterwards, so SELECT INTO of the same
      // name in both branches raises 2714.
      Statement(*s.then_branch, step.then_steps);
      if (s.else_branch) Statement(*s.else_branch, step.else_steps);
      out.push_back(std::move(step));
      break;
    }
    case StmtKind::Block:
      // A block opens no scope of its own: its steps go straight into the surrounding list, and
      // its variables stay declared after it.
      for (const auto& inner : s.block) Statement(*inner, out);
      break;
    case StmtKind::Raiserror: RaiserrorStatement(s, out); break;
  }
}

size_t Translator::FindCondEnd(const Stmt& s) {
  return s.then_branch ? s.then_branch->pos : s.end;
}

std::shared_ptr<TableInfo> Translator::ViewInfo(const std::string& name, const std::vector<OutCol>& cols) {
  auto info = std::make_shared<TableInfo>();
  info->name = name;
  info->is_view = true;
  for (const auto& c : cols) info->columns.push_back(CatalogColumn{c.name, c.type, false, false, false});
  return info;
}

void Translator::RaiserrorStatement(const Stmt& s, std::vector<Step>& out) {
  Step step = MakeStep(s, Step::Kind::Raiserror);
  // Message, severity and state are required; values for the message's placeholders start at index
  // 3.
  if (s.args.size() < 3) Fail(102, "Incorrect syntax near 'RAISERROR'", s.pos);
  const Expr& sev = *s.args[1];
  // Only an integer literal sets the severity here; with any other expression the step keeps its
  // initial value.
  if (sev.kind == ExprKind::Literal && sev.literal == LiteralKind::Integer) {
    step.severity = std::stoi(sev.text);
  }
  if (step.severity < 11) {  // informational: no error on SQL Server either
    out.push_back(MakeStep(s, Step::Kind::Nop));
    return;
  }
  const Expr& msg = *s.args[0];
  // The message can be put together now only if every value for it is a literal.
  bool literal_args = true;
  for (size_t k = 3; k < s.args.size(); ++k) if (s.args[k]->kind != ExprKind::Literal) literal_args = false;
  if (msg.kind == ExprKind::Literal && msg.literal == LiteralKind::String && literal_args) {
    std::string text;
    size_t arg = 3;
    // 'Row %d of %s' with 7 and 'x' gives "Row 7 of x", and %% gives one percent sign. A
    // placeholder with no value left, or of another form, is copied as it stands.
    for (size_t k = 0; k < msg.text.size(); ++k) {
      if (msg.text[k] == '%' && k + 1 < msg.text.size()) {
        char f = msg.text[k + 1];
        if (f == '%') { text += '%'; ++k; continue; }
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
    // A computed message without placeholder values is left to a SELECT that yields its text at
    // run time.
    Scope scope;
    Emitted e = Expression(msg, scope);
    step.sql = "SELECT " + e.sql;
  } else {
    Unsupported("RAISERROR with computed arguments", s.pos);
  }
  out.push_back(std::move(step));
}

void Translator::SelectStatement(const Stmt& s, std::vector<Step>& out) {
  const SelectStmt& sel = *s.select;
  const SelectStmt& head = FirstQuery(sel);  // its select list and INTO are the statement's
  bool assigns = false, plain = false;
  // Sorts every item into one of two groups; a list with both raises 141.
  for (const auto& item : head.items) (item.assign_var.empty() ? plain : assigns) = true;
  if (assigns && plain) Fail(141, "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations.", sel.pos);
  if (assigns) {
    if (sel.union_next || sel.nested) Unsupported("variable assignment in a UNION, EXCEPT or INTERSECT", sel.pos);
    std::vector<int> slots;
    // One slot per item, in select-list order, which is how TranslateSelect pairs them. `slots`
    // must outlive that call, as the options hold only its address.
    for (const auto& item : sel.items) slots.push_back(VarSlot(item.assign_var, item.expr->pos));
    SelectOptions opts;
    opts.assign_slots = &slots;
    SelectResult r = TranslateSelect(sel, nullptr, opts);
    Step step = MakeStep(s, Step::Kind::AssignVars);
    step.sql = r.sql;
    out.push_back(std::move(step));
    return;
  }
  if (!head.into.empty()) {
    SelectInto(s, out);
    return;
  }
  SelectResult r = TranslateSelect(sel, nullptr, {});
  Step step = MakeStep(s, Step::Kind::Sql);
  step.sql = std::move(r.sql);
  step.returns_rows = true;
  // The column names and T-SQL types go along with the SQL as the description of the rows
  // returned.
  for (auto& c : r.cols) step.columns.push_back(CompiledColumn{c.name, c.type});
  out.push_back(std::move(step));
}

// SELECT ... INTO #t: the temp table gets typed columns from the select list, then the
// rows go in with INSERT ... SELECT (CREATE TABLE AS would lose types and collations).
void Translator::SelectInto(const Stmt& s, std::vector<Step>& out) {
  const SelectStmt& sel = *s.select;
  const std::string& into = FirstQuery(sel).into;
  // Checked before the SELECT is translated; the overlay makes this catch a table created earlier
  // in the same batch too.
  if (FindTable(into)) Fail(2714, "There is already an object named '" + into + "' in the database.", sel.pos);
  SelectOptions opts;
  // The select list becomes the columns of a table, so it needs the same named and distinct
  // columns as a derived table.
  opts.derived = true;
  opts.derived_alias = into;
  SelectResult r = TranslateSelect(sel, nullptr, opts);
  bool temp = !into.empty() && into[0] == '#';
  auto info = std::make_shared<TableInfo>();
  info->name = into;
  info->is_temp = temp;
  std::string create =
      std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + foundation::SqlQuoteName(into) + " (";
  std::string cols;
  for (size_t idx = 0; idx < r.cols.size(); ++idx) {
    TsqlType type = r.cols[idx].type;
    // A bare NULL has no type to store, so its column becomes int. An empty string has length 0,
    // so SELECT '' AS a INTO #t declares a text column of length 1.
    if (type.kind == TypeKind::Null) type = TsqlType::Of(TypeKind::Int);
    if (type.IsText() && type.length == 0) type.length = 1;
    if (idx) { create += ", "; cols += ", "; }
    create += foundation::SqlQuoteName(r.cols[idx].name) + " " + SqliteDeclaration(type);
    cols += foundation::SqlQuoteName(r.cols[idx].name);
    info->columns.push_back(CatalogColumn{r.cols[idx].name, type, false, false, false});
  }
  create += ")";
  Step make = MakeStep(s, Step::Kind::Sql);
  make.sql = create;
  make.writes_persistent = !temp;
  if (temp) make.temp_created = into;
  out.push_back(std::move(make));
  // Both steps carry the text of the one statement, but only this one counts rows. The column list
  // is built in select-list order, so each value lands in the column made for it.
  Step fill = MakeStep(s, Step::Kind::Sql);
  fill.sql = "INSERT INTO " + foundation::SqlQuoteName(into) + " (" + cols + ") " + r.sql;
  fill.counts_rows = true;
  fill.writes_persistent = !temp;
  out.push_back(std::move(fill));
  // Entered only after the SELECT is translated; from here on the following statements find the
  // table with the types declared above.
  overlay_[FoldName(into)] = info;
  if (temp) uses_temp_ = true;
}

}  // namespace translation

std::shared_ptr<Program> TranslateBatch(Catalog& catalog, std::string_view tsql, const std::vector<TsqlType>& param_types,
                                        LiftedLiterals* lifted) {
  // A new Translator for each batch keeps variables and overlays from passing between batches. It
  // holds the text and the parameter types by reference, so both must last until Run returns. With
  // `lifted` null, no literal is printed as a marker.
  translation::Translator translator(catalog, tsql, param_types, lifted);
  return translator.Run();
}

}  // namespace davuz::db::sqlite
