// T-SQL parser: statements, expressions with T-SQL operator precedence (& and | bind like
// + and -), SELECT with TOP/INTO/joins/derived tables/UNION, and the procedural statements.
#include "db/sqlite/tsql_parser.h"

#include <iterator>
#include <unordered_set>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_lexer.h"

namespace davuz::db::sqlite {
namespace {

// Words that end an expression or a FROM item, so that they are never taken as aliases.
const char* const kReserved[] = {
    "select", "from", "where", "group", "order", "having", "union", "except", "intersect", "join", "inner", "left", "right",
    "outer", "full", "cross", "on", "and", "or", "not", "insert", "update", "delete", "set", "into",
    "values", "create", "drop", "declare", "if", "else", "begin", "end", "raiserror", "as", "case",
    "when", "then", "is", "null", "in", "exists", "between", "like", "top", "distinct", "by", "asc",
    "desc", "all", "with", "exec", "execute", "print", "return", "while", "truncate", "commit",
    "rollback", "escape", "table", "index", "view", "go", "for", "option", "primary", "key",
    "default", "identity", "constraint",
};

// Compares the folded text, so keywords match in any case. A quoted identifier is never reserved:
// [order] can name a column. The set is built on the first call and holds views of the string
// literals in kReserved.
bool IsReserved(const Token& t) {
  if (t.kind != TokenKind::Ident) return false;
  static const std::unordered_set<std::string_view> reserved(std::begin(kReserved), std::end(kReserved));
  return reserved.count(t.folded) > 0;
}

// Recursive descent over the token list with one cursor. Batch reads statements; these call
// Select, Expression and TableName for their parts, and the tree is built as the calls return.
// Expressions go down one method per precedence level: Or, And, Not, Comparison, Additive,
// Multiplicative, Unary, Primary. Errors are thrown at the first bad token, so no partial tree is
// handed out. Names are not checked against a schema here.
class Parser {
 public:
  Parser(std::string_view text, std::vector<Token> tokens) : text_(text), toks_(std::move(tokens)) {}

  // Semicolons between statements are optional, and empty statements vanish. Text of blanks and
  // comments alone gives an empty list.
  std::vector<StmtPtr> Batch() {
    std::vector<StmtPtr> out;
    while (true) {
      while (Peek().IsOp(";")) Next();
      if (Peek().kind == TokenKind::End) break;
      out.push_back(Statement());
    }
    return out;
  }

  int param_count() const { return params_; }

 private:
  // Looking past the end gives the End token again, so callers may look ahead freely. This needs a
  // list that is not empty, which Tokenize ensures by its End token.
  const Token& Peek(size_t ahead = 0) const {
    size_t idx = std::min(cur_ + ahead, toks_.size() - 1);
    return toks_[idx];
  }
  // Stays on the End token once it is reached. The reference returned remains valid because toks_
  // is not changed after construction; callers hold such references across further calls.
  const Token& Next() {
    const Token& t = toks_[cur_];
    if (cur_ + 1 < toks_.size()) ++cur_;
    return t;
  }
  // Consumes the token only on a match, so a failed test leaves the cursor for the next
  // alternative.
  bool Accept(std::string_view keyword) {
    if (Peek().Is(keyword)) { Next(); return true; }
    return false;
  }
  bool AcceptOp(std::string_view op) {
    if (Peek().IsOp(op)) { Next(); return true; }
    return false;
  }
  // Quotes the source text of the token, brackets or quotation marks included, since the token's
  // value has lost them.
  [[noreturn]] void SyntaxError(const Token& t) {
    std::string near = t.kind == TokenKind::End ? "end of batch" : "'" + std::string(text_.substr(t.pos, t.end - t.pos)) + "'";
    throw DbError("Incorrect syntax near " + near + " (" + Position(text_, t.pos) + ").", 102, "42000");
  }
  // Statements, expressions and queries nest at most kMaxNesting deep: a caller's filter of
  // 10,000 parentheses gets SQL Server's error for too deep nesting instead of exhausting the
  // stack here, in the translator or in SQLite. Long flat chains (a OR b OR ...) are not deep.
  static constexpr int kMaxNesting = 128;
  [[noreturn]] void TooDeep(size_t pos) {
    throw DbError("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries. (" +
                      Position(text_, pos) + ").",
                  191, "42000");
  }
  // One level deeper while alive.
  struct Nesting {
    Parser& parser;
    explicit Nesting(Parser& p) : parser(p) {
      // The count is taken back before throwing, because the destructor does not run for an object
      // whose constructor threw. For SELECT ((1)) the depth is 1 for the statement, 2 for the
      // query, 3 for the item's expression and 5 inside both parentheses.
      if (++parser.depth_ > kMaxNesting) {
        --parser.depth_;
        parser.TooDeep(parser.Peek().pos);
      }
    }
    ~Nesting() { --parser.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  };
  [[noreturn]] void Unsupported(const std::string& what, size_t pos) {
    throw DbError("The embedded engine does not support " + what + " (" + Position(text_, pos) + ").", 1, "HYC00");
  }
  void Expect(std::string_view keyword) {
    if (!Accept(keyword)) SyntaxError(Peek());
  }
  void ExpectOp(std::string_view op) {
    if (!AcceptOp(op)) SyntaxError(Peek());
  }
  // Used where a name is optional, as for an alias without AS: a reserved word there begins the
  // next clause instead.
  bool IsName(const Token& t) const {
    return (t.kind == TokenKind::Ident && !IsReserved(t)) || t.kind == TokenKind::QuotedIdent;
  }
  // Takes reserved words too, unlike IsName, so it belongs where the grammar leaves room for
  // nothing but a name. Keywords that are allowed at such a place must be tested before the call.
  std::string Name() {
    const Token& t = Peek();
    if (t.kind == TokenKind::Ident || t.kind == TokenKind::QuotedIdent) { Next(); return t.value; }
    SyntaxError(t);
  }
  // A table name, possibly with database and owner parts (dbo.t, tempdb..#t): the last part;
  // the views of INFORMATION_SCHEMA keep their schema ("INFORMATION_SCHEMA.TABLES").
  std::string TableName() {
    // For tempdb..#t the inner loop swallows the second dot; schema ends as tempdb and name as #t.
    // Just the last two parts are kept at any time, so server.db.dbo.t gives t.
    std::string name = Name();
    std::string schema;
    while (Peek().IsOp(".")) {
      Next();
      while (Peek().IsOp(".")) Next();
      schema = std::move(name);
      name = Name();
    }
    // The schema matches in any case and is written back in capitals, while the view's name keeps
    // the case of the source.
    if (FoldIdent(schema) == "information_schema") return "INFORMATION_SCHEMA." + name;
    return name;
  }

  // ---- statements ----
  StmtPtr Statement() {
    // Counts the nesting of IF and BEGIN blocks, whose bodies come back to this method.
    Nesting nesting(*this);
    // The first token alone chooses the branch. Each method called from here consumes its own
    // leading keyword, so the cursor must still stand on it.
    const Token& t = Peek();
    size_t start = t.pos;
    StmtPtr s;
    if (t.Is("select")) {
      s = std::make_unique<Stmt>();
      s->kind = StmtKind::Select;
      s->select = Select();
    } else if (t.IsOp("(")) {
      // A parenthesised SELECT as a statement.
      s = std::make_unique<Stmt>();
      s->kind = StmtKind::Select;
      s->select = Select();
    } else if (t.Is("insert")) s = Insert();
    else if (t.Is("update")) s = Update();
    else if (t.Is("delete")) s = Delete();
    else if (t.Is("create")) s = Create();
    else if (t.Is("drop")) s = Drop();
    else if (t.Is("declare")) s = Declare();
    else if (t.Is("set")) s = Set();
    else if (t.Is("if")) s = If();
    else if (t.Is("begin")) s = Block();
    else if (t.Is("raiserror")) s = Raiserror();
    else if (t.Is("union") || t.Is("except") || t.Is("intersect")) SyntaxError(t);
    else if (t.kind == TokenKind::Ident && !IsReserved(t) && !Peek(1).IsOp("(")) {
      // A plain unknown word is a syntax error. Reserved words without a branch above, such as
      // EXEC or PRINT, and a word followed by "(" are reported as unsupported instead.
      SyntaxError(t);
    } else if (t.kind == TokenKind::Ident) {
      Unsupported("the statement '" + t.value + "'", t.pos);
    } else {
      SyntaxError(t);
    }
    s->pos = start;
    // The cursor stands on the first unread token, so the one before it is the last of this
    // statement. The span from pos to end leaves out a semicolon that follows.
    s->end = toks_[cur_ > 0 ? cur_ - 1 : 0].end;
    return s;
  }

  StmtPtr Block() {
    size_t pos = Next().pos;  // BEGIN
    // Here BEGIN opens a transaction rather than a block; without this test the word after it
    // would be taken for the block's first statement.
    if (Peek().Is("tran") || Peek().Is("transaction")) Unsupported("BEGIN TRANSACTION inside a batch", pos);
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Block;
    while (true) {
      while (Peek().IsOp(";")) Next();
      if (Accept("end")) break;
      // Without this test a missing END would leave the loop calling Statement on the End token;
      // the error names the end of the batch.
      if (Peek().kind == TokenKind::End) SyntaxError(Peek());
      s->block.push_back(Statement());
    }
    return s;
  }

  StmtPtr If() {
    Next();  // IF
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::If;
    s->cond = Expression();
    while (Peek().IsOp(";")) Next();
    // A branch is exactly one statement; several need BEGIN ... END. An ELSE goes to the nearest
    // IF, since the inner call looks for it first.
    s->then_branch = Statement();
    // Semicolons may stand before ELSE, so they are skipped to look for it. If there is none the
    // cursor goes back, which keeps them out of this statement's span.
    size_t save = cur_;
    while (Peek().IsOp(";")) Next();
    if (Accept("else")) {
      while (Peek().IsOp(";")) Next();
      s->else_branch = Statement();
    } else {
      cur_ = save;
    }
    return s;
  }

  StmtPtr Raiserror() {
    Next();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Raiserror;
    ExpectOp("(");
    s->args.push_back(Expression());
    while (AcceptOp(",")) s->args.push_back(Expression());
    ExpectOp(")");
    if (Accept("with")) {
      // The options are read and dropped; nothing in the tree records them.
      Name();
      while (AcceptOp(",")) Name();
    }
    return s;
  }

  // Puts the type back together as text without blanks, such as decimal(18,2), and leaves its
  // meaning to ParseDeclaredType. A bracketed type name is a syntax error.
  TsqlType TypeName() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Ident) SyntaxError(t);
    std::string text = Next().value;
    // Remembered for CastTypeName, which must tell varchar from varchar(1) after the text has been
    // parsed. Each call overwrites it, so it has to be read straight after TypeName.
    last_type_sized_ = Peek().IsOp("(");
    if (AcceptOp("(")) {
      text += "(";
      if (Peek().Is("max")) { Next(); text += "max"; }
      else {
        if (Peek().kind != TokenKind::Number) SyntaxError(Peek());
        text += Next().value;
        if (AcceptOp(",")) {
          if (Peek().kind != TokenKind::Number) SyntaxError(Peek());
          text += "," + Next().value;
        }
      }
      ExpectOp(")");
      text += ")";
    }
    TsqlType type = ParseDeclaredType(text);
    if (type.kind == TypeKind::Unknown) Unsupported("the data type '" + t.value + "'", t.pos);
    return type;
  }

  StmtPtr Declare() {
    Next();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Declare;
    // One DECLARE may name several variables, each with a type and an optional first value, as in
    // DECLARE @a int = 1, @b int.
    do {
      if (Peek().kind != TokenKind::Variable) SyntaxError(Peek());
      VarDecl d;
      d.name = Next().value;
      Accept("as");
      if (Peek().Is("table")) Unsupported("table variables", Peek().pos);
      d.type = TypeName();
      if (AcceptOp("=")) d.init = Expression();
      s->vars.push_back(std::move(d));
    } while (AcceptOp(","));
    return s;
  }

  // Three forms share the keyword: an assignment to a variable, IDENTITY_INSERT for a table, and
  // session options. The last two both become SetOption, and just IDENTITY_INSERT fills in the
  // table.
  StmtPtr Set() {
    size_t pos = Next().pos;
    auto s = std::make_unique<Stmt>();
    if (Peek().kind == TokenKind::Variable) {
      s->kind = StmtKind::SetVar;
      s->var = Next().value;
      ExpectOp("=");
      s->value = Expression();
      return s;
    }
    s->kind = StmtKind::SetOption;
    if (Accept("identity_insert")) {
      s->table = TableName();
      // The statement's unique flag carries the ON of IDENTITY_INSERT here; OFF leaves it as it
      // was.
      if (Accept("on")) s->unique = true;
      else if (!Accept("off")) SyntaxError(Peek());
      return s;
    }
    // The isolation level is checked for its spelling but not stored, so the statement that
    // results does not say which level was asked for.
    if (Accept("transaction")) {
      Expect("isolation");
      Expect("level");
      if (Accept("read")) {
        if (!Accept("committed") && !Accept("uncommitted")) SyntaxError(Peek());
      } else if (Accept("repeatable")) {
        Expect("read");
      } else if (!Accept("serializable") && !Accept("snapshot")) {
        SyntaxError(Peek());
      }
      return s;
    }
    // The options accepted with ON or OFF. Neither the name nor the setting is kept in the
    // statement; a name that is not listed is reported as unsupported.
    static const char* const kOptions[] = {"nocount", "xact_abort", "ansi_warnings", "ansi_nulls",
                                           "quoted_identifier", "arithabort", "concat_null_yields_null",
                                           "ansi_padding"};
    bool known = false;
    for (const char* o : kOptions) if (Peek().Is(o)) known = true;
    if (!known) Unsupported("SET " + Peek().value, pos);
    Next();
    if (!Accept("on") && !Accept("off")) SyntaxError(Peek());
    return s;
  }

  StmtPtr Create() {
    size_t pos = Next().pos;
    auto s = std::make_unique<Stmt>();
    if (Accept("table")) {
      s->kind = StmtKind::CreateTable;
      s->table = TableName();
      ExpectOp("(");
      do {
        // The constraint's name is read and dropped; the PRIMARY KEY test that follows then sees
        // its keyword.
        if (Peek().Is("constraint")) { Next(); Name(); }
        if (Peek().Is("primary")) {
          Next();
          Expect("key");
          Accept("clustered");
          Accept("nonclustered");
          ExpectOp("(");
          do {
            // The key columns keep the order in which they are written; ASC and DESC are accepted
            // without being stored.
            s->primary_key.push_back(Name());
            Accept("asc");
            Accept("desc");
          } while (AcceptOp(","));
          ExpectOp(")");
          // In a do-while loop continue goes to the condition, so the comma after the key is still
          // consumed and more columns may follow.
          continue;
        }
        ColumnDef c;
        c.name = Name();
        c.type = TypeName();
        // Column options may come in any order. The first word that is none of them ends the
        // column, and the loop around then expects a comma or the closing parenthesis.
        while (true) {
          if (Accept("identity")) {
            c.identity = true;
            // Seed and increment must be there as a pair, but they are parsed and not kept; the
            // column records only that it is an identity.
            if (AcceptOp("(")) { Expression(); ExpectOp(","); Expression(); ExpectOp(")"); }
          } else if (Accept("not")) {
            Expect("null");
            c.not_null = true;
          } else if (Accept("null")) {
          } else if (Accept("default")) {
            // A default is a single operand: a literal, a call or an expression in parentheses. An
            // operator behind it is not read as part of it.
            c.default_value = Primary();
          } else if (Accept("primary")) {
            Expect("key");
            Accept("clustered");
            Accept("nonclustered");
            // A key declared on the column sets this flag, while a key declared for the table
            // fills primary_key of the statement. Code that looks for the key has to read both.
            c.primary_key = true;
          } else if (Accept("constraint")) {
            Name();
          } else if (Accept("collate")) {
            Name();
          } else {
            break;
          }
        }
        s->column_defs.push_back(std::move(c));
      } while (AcceptOp(","));
      ExpectOp(")");
      return s;
    }
    if (Peek().Is("unique") || Peek().Is("index") || Peek().Is("clustered") || Peek().Is("nonclustered")) {
      s->kind = StmtKind::CreateIndex;
      // The words are tried in a fixed order, UNIQUE, then CLUSTERED or NONCLUSTERED, then INDEX;
      // another order is a syntax error.
      if (Accept("unique")) s->unique = true;
      Accept("clustered");
      Accept("nonclustered");
      Expect("index");
      s->index_name = Name();
      Expect("on");
      s->table = TableName();
      ExpectOp("(");
      do {
        s->columns.push_back(Name());
        Accept("asc");
        Accept("desc");
      } while (AcceptOp(","));
      ExpectOp(")");
      return s;
    }
    if (Accept("view")) {
      s->kind = StmtKind::CreateView;
      s->table = TableName();
      Expect("as");
      s->select = Select();
      return s;
    }
    Unsupported("CREATE " + Peek().value, pos);
  }

  // DROP TABLE | VIEW [IF EXISTS] name, ...; DROP INDEX [IF EXISTS] table.index, ... or
  // index ON table, ...
  StmtPtr Drop() {
    size_t pos = Next().pos;
    auto s = std::make_unique<Stmt>();
    if (Accept("table")) s->kind = StmtKind::DropTable;
    else if (Accept("view")) s->kind = StmtKind::DropView;
    else if (Accept("index")) s->kind = StmtKind::DropIndex;
    else Unsupported("DROP " + Peek().value, pos);
    if (Peek().Is("if") && Peek(1).Is("exists")) { Next(); Next(); s->if_exists = true; }
    if (s->kind != StmtKind::DropIndex) {
      do s->drop_names.push_back(TableName()); while (AcceptOp(","));
      return s;
    }
    // drop_names and drop_index_tables grow together: entry k of one belongs to entry k of the
    // other. Both spellings end in the same form, so "DROP INDEX t.ix" and "DROP INDEX ix ON t"
    // each give ix and t.
    do {
      const size_t name_pos = Peek().pos;
      std::vector<std::string> parts{Name()};
      while (AcceptOp(".")) {
        while (AcceptOp(".")) {}
        parts.push_back(Name());
      }
      if (parts.size() == 1 && Accept("on")) {
        s->drop_names.push_back(parts[0]);
        s->drop_index_tables.push_back(TableName());
      } else if (parts.size() >= 2) {
        s->drop_names.push_back(parts.back());
        // The part before the last is the table: dbo.orders.ix gives index ix on orders, and the
        // owner is dropped.
        s->drop_index_tables.push_back(parts[parts.size() - 2]);
      } else {
        throw DbError("Must specify the table name and index name for the DROP INDEX statement. (" + Position(text_, name_pos) + ").",
                      159, "42000");
      }
    } while (AcceptOp(","));
    return s;
  }

  StmtPtr Insert() {
    Next();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Insert;
    Accept("into");
    s->table = TableName();
    // A parenthesis opens the column list unless SELECT follows it, in which case it belongs to
    // the query that supplies the rows. Without a list, columns stays empty.
    if (Peek().IsOp("(") && !Peek(1).Is("select")) {
      Next();
      do {
        // Qualified names are accepted, as SQL Server ignores the qualifier.
        std::string name = Name();
        while (AcceptOp(".")) name = Name();
        s->columns.push_back(name);
      } while (AcceptOp(","));
      ExpectOp(")");
    }
    if (Accept("values")) {
      // Each parenthesised group is one row, so VALUES (1, 2), (3, 4) gives two rows of two. The
      // rows are not compared in width with each other or with the column list.
      do {
        ExpectOp("(");
        std::vector<ExprPtr> row;
        do row.push_back(Expression()); while (AcceptOp(","));
        ExpectOp(")");
        s->values.push_back(std::move(row));
      } while (AcceptOp(","));
    } else if (Peek().Is("select") || Peek().IsOp("(")) {
      s->select = Select();
    } else if (Peek().Is("exec") || Peek().Is("execute")) {
      Unsupported("INSERT ... EXEC", Peek().pos);
    } else {
      SyntaxError(Peek());
    }
    return s;
  }

  void SetClauses(Stmt& s) {
    do {
      SetClause c;
      c.pos = Peek().pos;
      if (Peek().kind == TokenKind::Variable) {
        c.var = Next().value;
        ExpectOp("=");
        // The first "=" was the assignment; a name followed by another one is the form that sets
        // variable and column together. Left alone, the second "=" would be read as a comparison.
        if (IsName(Peek()) && Peek(1).IsOp("=")) Unsupported("SET @variable = column = expression", c.pos);
      } else {
        c.column = Name();
        // Each further part moves the name along, so dbo.t.c ends with qualifier t and column c.
        while (AcceptOp(".")) { c.qualifier = c.column; c.column = Name(); }
        // The lexer delivers "+=" and "-=" as single operators, so they are caught before ExpectOp
        // would call them a syntax error.
        if (Peek().IsOp("+=") || Peek().IsOp("-=")) Unsupported("compound assignment", Peek().pos);
        ExpectOp("=");
      }
      c.value = Expression();
      s.sets.push_back(std::move(c));
    } while (AcceptOp(","));
  }

  StmtPtr Update() {
    Next();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Update;
    // T-SQL also allows an alias from the FROM list here. The name is stored as written, without
    // finding out which of the two it is.
    s->table = TableName();
    if (Peek().Is("with")) Hints();
    Expect("set");
    SetClauses(*s);
    if (Accept("from")) FromList(s->from);
    if (Accept("where")) s->where = Expression();
    return s;
  }

  StmtPtr Delete() {
    Next();
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Delete;
    // The first FROM is optional and introduces the target. A second one, after the target and its
    // alias, brings in the tables to join: DELETE x FROM t x JOIN u ON ...
    Accept("from");
    s->table = TableName();
    if (IsName(Peek())) s->alias = Name();
    if (Accept("from")) FromList(s->from);
    if (Accept("where")) s->where = Expression();
    return s;
  }

  // Table hints are checked for their form and dropped. Name is used because a hint may be a
  // reserved word; a hint with arguments in parentheses is a syntax error.
  void Hints() {
    Next();  // WITH
    ExpectOp("(");
    do Name(); while (AcceptOp(","));
    ExpectOp(")");
  }

  // ---- SELECT ----
  // A query: INTERSECT terms joined by UNION [ALL] and EXCEPT from left to right, then the
  // ORDER BY of the whole.
  std::unique_ptr<SelectStmt> Select() {
    Nesting nesting(*this);
    std::unique_ptr<SelectStmt> first = IntersectTerm();
    // set_op sits on the left query and tells how it combines with its union_next. For A UNION B
    // EXCEPT C, A holds Union and points to B, and B holds Except and points to C. Appending
    // through last relies on IntersectTerm returning a query whose union_next is still empty.
    SelectStmt* last = first.get();
    while (Peek().Is("union") || Peek().Is("except")) {
      if (Next().Is("union")) last->set_op = Accept("all") ? SetOp::UnionAll : SetOp::Union;
      else last->set_op = SetOp::Except;
      last->union_next = IntersectTerm();
      last = last->union_next.get();
    }
    if (Accept("order")) {
      Expect("by");
      do {
        OrderItem item;
        item.expr = Expression();
        if (Accept("desc")) item.desc = true;
        else Accept("asc");
        // Stored on the first query of the chain although it is written after the last one.
        first->order_by.push_back(std::move(item));
      } while (AcceptOp(","));
    }
    return first;
  }

  // SELECTs joined by INTERSECT, which binds more tightly than UNION and EXCEPT: a chain of
  // them is one query of the chain around it.
  std::unique_ptr<SelectStmt> IntersectTerm() {
    std::unique_ptr<SelectStmt> first = SelectCore();
    if (!Peek().Is("intersect")) return first;
    SelectStmt* last = first.get();
    while (Accept("intersect")) {
      last->set_op = SetOp::Intersect;
      last->union_next = SelectCore();
      last = last->union_next.get();
    }
    // In A UNION B INTERSECT C the part B INTERSECT C becomes one nested query, so A still has a
    // single successor. Without the wrapper the chain would read as (A UNION B) INTERSECT C.
    return Wrapped(std::move(first));
  }

  // The wrapper has no items of its own, just the query in nested. Its union_next and order_by are
  // free for the chain around it.
  static std::unique_ptr<SelectStmt> Wrapped(std::unique_ptr<SelectStmt> query) {
    auto wrapper = std::make_unique<SelectStmt>();
    wrapper->pos = query->pos;
    wrapper->nested = std::move(query);
    return wrapper;
  }

  std::unique_ptr<SelectStmt> SelectCore() {
    if (Peek().IsOp("(")) {
      Next();
      auto inner = Select();
      ExpectOp(")");
      // A parenthesised chain or ORDER BY stays whole: neither the chain nor the ORDER BY
      // around it may extend it.
      if (inner->union_next || !inner->order_by.empty()) return Wrapped(std::move(inner));
      // A single query in parentheses needs no wrapper, since it has no successor or ORDER BY that
      // the caller could overwrite.
      return inner;
    }
    auto s = std::make_unique<SelectStmt>();
    s->pos = Peek().pos;
    Expect("select");
    if (Accept("distinct")) s->distinct = true;
    else Accept("all");
    if (Accept("top")) {
      // Without parentheses only a number or a marker is read, through Primary. Expression would
      // take the star of "TOP 10 * FROM t" for a multiplication.
      if (AcceptOp("(")) { s->top = Expression(); ExpectOp(")"); }
      else if (Peek().kind == TokenKind::Number || Peek().kind == TokenKind::Param) s->top = Primary();
      else SyntaxError(Peek());
      if (Peek().Is("percent")) Unsupported("TOP ... PERCENT", Peek().pos);
      if (Peek().Is("with")) Unsupported("TOP ... WITH TIES", Peek().pos);
    }
    do s->items.push_back(SelectItemParse()); while (AcceptOp(","));
    if (Accept("into")) s->into = TableName();
    if (Accept("from")) FromList(s->from);
    if (Accept("where")) s->where = Expression();
    if (Peek().Is("group")) {
      Next();
      Expect("by");
      // Each list entry is a full expression, so grouping by a computed value is accepted.
      do s->group_by.push_back(Expression()); while (AcceptOp(","));
    }
    if (Accept("having")) s->having = Expression();
    return s;
  }

  SelectItem SelectItemParse() {
    SelectItem item;
    const Token& t = Peek();
    if (t.IsOp("*")) {
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Star;
      e->pos = Next().pos;
      item.expr = std::move(e);
      return item;
    }
    // Needs two tokens of lookahead, because a name and a dot may also begin an ordinary column
    // such as t.a.
    if ((t.kind == TokenKind::Ident || t.kind == TokenKind::QuotedIdent) && Peek(1).IsOp(".") && Peek(2).IsOp("*")) {
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Star;
      e->pos = t.pos;
      e->qualifier = Next().value;
      Next();
      Next();
      item.expr = std::move(e);
      return item;
    }
    // Must be tested before Expression, which would read @n = 5 as a comparison. Here it assigns
    // to the variable, and the item gets no alias.
    if (t.kind == TokenKind::Variable && Peek(1).IsOp("=")) {
      item.assign_var = Next().value;
      Next();
      item.expr = Expression();
      return item;
    }
    // alias = expr
    if ((IsName(t) || t.kind == TokenKind::String) && Peek(1).IsOp("=")) {
      // The older spelling, total = a + b, is the same as a + b AS total. It is recognised by the
      // "=" straight after a name or string, so a comparison cannot start a select item that way.
      item.alias = Next().value;
      Next();
      item.expr = Expression();
      return item;
    }
    item.expr = Expression();
    // After AS any identifier is an alias, even a reserved word. Without AS it must pass IsName,
    // or the FROM after the last item would be swallowed as its alias.
    if (Accept("as")) {
      const Token& a = Peek();
      if (a.kind == TokenKind::String || a.kind == TokenKind::Ident || a.kind == TokenKind::QuotedIdent) item.alias = Next().value;
      else SyntaxError(a);
    } else if (IsName(Peek())) {
      item.alias = Next().value;
    } else if (Peek().kind == TokenKind::String) {
      item.alias = Next().value;
    }
    return item;
  }

  void FromList(std::vector<TableRefPtr>& out) {
    // Each comma starts a new tree: "a, b JOIN c ON x" gives two entries, a and the join of b and
    // c.
    do out.push_back(JoinTree()); while (AcceptOp(","));
  }

  // Joins group from the left. For a JOIN b ON x LEFT JOIN c ON y the first join becomes the left
  // side of the second, so each ON stands on the node of its own join.
  TableRefPtr JoinTree() {
    TableRefPtr left = TablePrimary();
    while (true) {
      JoinKind type = JoinKind::Inner;
      bool joined = true;
      size_t pos = Peek().pos;
      if (Peek().Is("join")) { Next(); type = JoinKind::Inner; }
      else if (Peek().Is("inner") && Peek(1).Is("join")) { Next(); Next(); type = JoinKind::Inner; }
      else if (Peek().Is("left") || Peek().Is("right") || Peek().Is("full")) {
        const std::string side = FoldKeyword(Next().value);
        type = side == "left" ? JoinKind::Left : side == "right" ? JoinKind::Right : JoinKind::Full;
        Accept("outer");
        Expect("join");
      } else if (Peek().Is("cross") && Peek(1).Is("join")) { Next(); Next(); type = JoinKind::Cross; }
      else if (Peek().Is("cross") || Peek().Is("outer")) Unsupported("APPLY", pos);
      else joined = false;
      if (!joined) break;
      auto join = std::make_unique<TableRef>();
      join->kind = TableRef::Kind::Join;
      join->pos = pos;
      join->join = type;
      join->left = std::move(left);
      join->right = TablePrimary();
      if (type != JoinKind::Cross) {
        // A nested join written without parentheses: a JOIN b JOIN c ON x ON y.
        while (Peek().Is("join") || Peek().Is("inner") || Peek().Is("left") || Peek().Is("right") || Peek().Is("full")) {
          // A further join keyword where ON is due means that the ON clauses follow later in
          // reverse order. With parentheses, a JOIN (b JOIN c ON x) ON y, the same grouping is
          // accepted.
          Unsupported("nested joins without parentheses", Peek().pos);
        }
        Expect("on");
        join->on = Expression();
      }
      left = std::move(join);
    }
    return left;
  }

  // Folds ASCII letters only, as the lexer does for Token::folded, so the result does not depend
  // on the locale and bytes of UTF-8 letters are left alone.
  static std::string FoldIdent(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }
  static std::string FoldKeyword(std::string s) {
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  }

  TableRefPtr TablePrimary() {
    // Parenthesised joins recurse through JoinTree without passing Select or Expression, so they
    // need a count of their own.
    Nesting nesting(*this);
    auto ref = std::make_unique<TableRef>();
    ref->pos = Peek().pos;
    if (Peek().IsOp("(")) {
      if (Peek(1).Is("select") || (Peek(1).IsOp("(") && IsSelectAhead(cur_ + 1))) {
        Next();
        ref->kind = TableRef::Kind::Derived;
        ref->derived = Select();
        ExpectOp(")");
      } else {
        Next();
        // Parentheses around a join only group it. The inner tree is returned itself, with its
        // position moved to the parenthesis, and no alias is read for it.
        TableRefPtr inner = JoinTree();
        ExpectOp(")");
        inner->pos = ref->pos;
        return inner;
      }
    } else {
      ref->kind = TableRef::Kind::Named;
      ref->name = TableName();
    }
    Accept("as");
    if (IsName(Peek())) ref->alias = Next().value;
    if (Peek().Is("with") && Peek(1).IsOp("(")) Hints();
    // A derived table must have an alias, as in SQL Server; the error points to the token where it
    // was expected.
    if (ref->kind == TableRef::Kind::Derived && ref->alias.empty()) SyntaxError(Peek());
    return ref;
  }

  // Skips a run of opening parentheses and tests the word behind it. It moves only its own index,
  // so the cursor stays where it is.
  bool IsSelectAhead(size_t idx) const {
    while (idx < toks_.size() && toks_[idx].IsOp("(")) ++idx;
    return idx < toks_.size() && toks_[idx].Is("select");
  }

  // ---- expressions ----
 public:
  // Entry for a complete expression, and the point where nesting is counted: parentheses, function
  // arguments and CASE parts all come back through here.
  ExprPtr Expression() {
    Nesting nesting(*this);
    return Or();
  }

 private:
  // ops and op_pos hold one entry per operator, and args holds one more than that. text repeats
  // the first operator.
  ExprPtr MakeBinary(std::string op, ExprPtr l, ExprPtr r, size_t pos) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->text = op;
    e->pos = pos;
    e->ops.push_back(std::move(op));
    e->op_pos.push_back(pos);
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
  }
  // Appends `op r` to the chain `l` of one precedence level: a OR b OR c is one node of three
  // operands, not a tree as deep as the chain is long.
  ExprPtr Chain(std::string op, ExprPtr l, ExprPtr r, size_t pos) {
    // Only an open Binary node may grow. For a - b - c the first minus finds the operand a and
    // makes a node; the second finds that node still open and adds to it, giving three args and
    // two ops.
    if (l->kind != ExprKind::Binary || l->chain_closed) return MakeBinary(std::move(op), std::move(l), std::move(r), pos);
    l->ops.push_back(std::move(op));
    l->op_pos.push_back(pos);
    l->args.push_back(std::move(r));
    return l;
  }
  // Closes a chain so that what follows does not extend it: (a - b) - c is a chain of its own.
  static ExprPtr Closed(ExprPtr e) {
    // Each level closes its operands and its result, so an open node is seen only by the loop that
    // is building it. a * b + c thus keeps the product as one operand of the sum.
    if (e->kind == ExprKind::Binary) e->chain_closed = true;
    return e;
  }

  // OR binds weakest: a OR b AND c becomes a chain of a and the node for b AND c.
  ExprPtr Or() {
    ExprPtr l = Closed(And());
    while (Peek().Is("or")) {
      size_t pos = Next().pos;
      l = Chain("or", std::move(l), Closed(And()), pos);
    }
    return Closed(std::move(l));
  }
  ExprPtr And() {
    ExprPtr l = Closed(Not());
    while (Peek().Is("and")) {
      size_t pos = Next().pos;
      l = Chain("and", std::move(l), Closed(Not()), pos);
    }
    return Closed(std::move(l));
  }
  ExprPtr Not() {
    if (Peek().Is("not")) {
      // NOT NOT NOT x recurses here without passing Expression, so each NOT counts as a level.
      Nesting nesting(*this);
      size_t pos = Next().pos;
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Unary;
      e->text = "not";
      e->pos = pos;
      // The operand includes a whole comparison: NOT a = b negates a = b, not a.
      e->args.push_back(Not());
      return e;
    }
    return Comparison();
  }
  ExprPtr Comparison() {
    if (Peek().Is("exists")) {
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Exists;
      e->pos = Next().pos;
      ExpectOp("(");
      e->select = Select();
      ExpectOp(")");
      return e;
    }
    ExprPtr l = Closed(Additive());
    for (int wraps = 0;; ++wraps) {
      // Each predicate takes the previous result as its left operand, so a long run builds a deep
      // tree although this loop does not recurse. Up to 128 in a row are accepted, the same limit
      // as for nesting.
      if (wraps > kMaxNesting) TooDeep(Peek().pos);
      const Token& t = Peek();
      size_t pos = t.pos;
      if (t.IsOp("=") || t.IsOp("<>") || t.IsOp("!=") || t.IsOp("<") || t.IsOp(">") || t.IsOp("<=") ||
          t.IsOp(">=") || t.IsOp("!<") || t.IsOp("!>")) {
        std::string op = Next().value;
        // Spellings with the same meaning are reduced to one, so the tree contains only =, <>, <,
        // >, <= and >=.
        if (op == "!=") op = "<>";
        if (op == "!<") op = ">=";
        if (op == "!>") op = "<=";
        if (Peek().Is("all") || Peek().Is("any") || Peek().Is("some")) Unsupported("ALL/ANY/SOME", Peek().pos);
        l = MakeBinary(op, std::move(l), Closed(Additive()), pos);
        l->chain_closed = true;
        continue;
      }
      bool negated = false;
      // NOT is consumed only when IN, LIKE or BETWEEN follows, so the word stays unread when it
      // belongs to something else.
      if (t.Is("not") && (Peek(1).Is("in") || Peek(1).Is("like") || Peek(1).Is("between"))) {
        Next();
        negated = true;
      }
      const Token& k = Peek();
      if (k.Is("is")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::IsNull;
        e->pos = pos;
        e->negated = Accept("not");
        Expect("null");
        e->args.push_back(std::move(l));
        l = std::move(e);
        continue;
      }
      if (k.Is("between")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Between;
        e->pos = pos;
        e->negated = negated;
        e->args.push_back(std::move(l));
        // The bounds are read below the level of AND, which leaves that word to BETWEEN. In x
        // BETWEEN 1 AND 2 AND y the second AND is then picked up by And.
        e->args.push_back(Additive());
        Expect("and");
        e->args.push_back(Additive());
        l = std::move(e);
        continue;
      }
      if (k.Is("like")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Like;
        e->pos = pos;
        e->negated = negated;
        e->args.push_back(std::move(l));
        e->args.push_back(Additive());
        // An ESCAPE character becomes the third argument; with two arguments the pattern has none.
        if (Accept("escape")) e->args.push_back(Additive());
        l = std::move(e);
        continue;
      }
      if (k.Is("in")) {
        Next();
        ExpectOp("(");
        auto e = std::make_unique<Expr>();
        e->pos = pos;
        e->negated = negated;
        // The tested value is args[0] in both forms. A list adds its values from args[1] on, while
        // a subquery goes into select and leaves args with one entry.
        e->args.push_back(std::move(l));
        if (Peek().Is("select") || (Peek().IsOp("(") && IsSelectAhead(cur_))) {
          e->kind = ExprKind::InSelect;
          e->select = Select();
        } else {
          e->kind = ExprKind::InList;
          do e->args.push_back(Expression()); while (AcceptOp(","));
        }
        ExpectOp(")");
        l = std::move(e);
        continue;
      }
      if (negated) SyntaxError(Peek());
      break;
    }
    return l;
  }
  ExprPtr Additive() {
    ExprPtr l = Closed(Multiplicative());
    // The bit operators share this level and run from left to right: 1 + 2 & 4 is one chain,
    // evaluated as (1 + 2) & 4.
    while (Peek().IsOp("+") || Peek().IsOp("-") || Peek().IsOp("&") || Peek().IsOp("|") || Peek().IsOp("^")) {
      const Token& t = Next();
      l = Chain(t.value, std::move(l), Closed(Multiplicative()), t.pos);
    }
    return Closed(std::move(l));
  }
  ExprPtr Multiplicative() {
    ExprPtr l = Closed(Unary());
    while (Peek().IsOp("*") || Peek().IsOp("/") || Peek().IsOp("%")) {
      const Token& t = Next();
      l = Chain(t.value, std::move(l), Closed(Unary()), t.pos);
    }
    return Closed(std::move(l));
  }
  ExprPtr Unary() {
    if (Peek().IsOp("-") || Peek().IsOp("+") || Peek().IsOp("~")) {
      // A run of signs recurses here directly, so each sign has to count as a level.
      Nesting nesting(*this);
      const Token& t = Next();
      ExprPtr operand = Unary();
      // A unary plus changes nothing and leaves no node.
      if (t.value == "+") return operand;
      // A negative number literal stays a literal.
      if (t.value == "-" && operand->kind == ExprKind::Literal &&
          (operand->literal == LiteralKind::Integer || operand->literal == LiteralKind::Decimal) &&
          operand->text[0] != '-') {
        // pos moves to the sign while number_pos stays at the digits. A literal that is already
        // negative is not folded again: - -5 becomes a minus node over "-5", never the text "--5",
        // which would start a comment in SQL.
        operand->text = "-" + operand->text;
        operand->pos = t.pos;
        return operand;
      }
      auto e = std::make_unique<Expr>();
      e->kind = ExprKind::Unary;
      e->text = t.value;
      e->pos = t.pos;
      e->args.push_back(std::move(operand));
      return e;
    }
    return Primary();
  }

  ExprPtr Primary() {
    const Token& t = Peek();
    auto e = std::make_unique<Expr>();
    e->pos = t.pos;
    switch (t.kind) {
      case TokenKind::Number:
        Next();
        e->kind = ExprKind::Literal;
        e->text = t.value;
        // A point or an exponent makes the literal Decimal: 10 is Integer, 10.0 and 1e1 are not.
        // The digits stay text, so no precision is lost here.
        e->literal = (t.value.find_first_of(".eE") == std::string::npos) ? LiteralKind::Integer : LiteralKind::Decimal;
        e->number_pos = t.pos;
        return e;
      case TokenKind::String:
        Next();
        e->kind = ExprKind::Literal;
        e->literal = LiteralKind::String;
        e->text = t.value;
        return e;
      case TokenKind::Param:
        Next();
        e->kind = ExprKind::Param;
        // Markers are numbered from 1 in the order of the text. This holds because the parser
        // never reads an expression twice; lookahead only peeks.
        e->param = ++params_;
        return e;
      case TokenKind::Variable:
        Next();
        e->kind = ExprKind::Var;
        e->text = t.value;
        return e;
      case TokenKind::Global:
        Next();
        // @@IDENTITY is the one global variable accepted; its name has 10 characters with the
        // signs. Token::Is answers only for identifiers, so a temporary one is made from the name
        // without "@@" to compare in any case.
        if (t.value.size() == 10 && Token{TokenKind::Ident, t.value.substr(2), FoldIdent(t.value.substr(2)), 0, 0, false}.Is("identity")) {
          e->kind = ExprKind::Identity;
          return e;
        }
        Unsupported(t.value, t.pos);
      case TokenKind::Op:
        if (t.IsOp("(")) {
          Next();
          if (Peek().Is("select") || (Peek().IsOp("(") && IsSelectAhead(cur_))) {
            e->kind = ExprKind::Subquery;
            e->select = Select();
            ExpectOp(")");
            return e;
          }
          // Parentheses add no node. Grouping survives because Expression returns its chain
          // closed.
          ExprPtr inner = Expression();
          ExpectOp(")");
          return inner;
        }
        SyntaxError(t);
      case TokenKind::Ident:
      case TokenKind::QuotedIdent:
        break;
      case TokenKind::End:
        SyntaxError(t);
    }
    if (t.kind == TokenKind::Ident) {
      if (t.Is("null")) { Next(); e->kind = ExprKind::Literal; e->literal = LiteralKind::Null; return e; }
      if (t.Is("case")) return Case();
      // Without a parenthesis behind it, cast is not reserved and is read as a column name;
      // convert is treated alike.
      if (t.Is("cast") && Peek(1).IsOp("(")) {
        Next(); Next();
        e->kind = ExprKind::Cast;
        e->args.push_back(Expression());
        Expect("as");
        e->cast_type = CastTypeName();
        ExpectOp(")");
        return e;
      }
      if (t.Is("convert") && Peek(1).IsOp("(")) {
        Next(); Next();
        // CONVERT has the type first and the value second, but builds the same Cast node as CAST,
        // with the style added when one is given.
        e->kind = ExprKind::Cast;
        e->cast_type = CastTypeName();
        ExpectOp(",");
        e->args.push_back(Expression());
        if (AcceptOp(",")) {
          if (Peek().kind != TokenKind::Number) Unsupported("a CONVERT style that is not a number", Peek().pos);
          e->style = std::stoi(Next().value);
        }
        ExpectOp(")");
        return e;
      }
      // LEFT and RIGHT are reserved for joins but are also string functions, so they pass here.
      if (IsReserved(t) && !t.Is("left") && !t.Is("right")) SyntaxError(t);
    }
    // Function call or column reference.
    std::string first = Next().value;
    // Only an unquoted name can be a function; after a quoted one the parenthesis is left for the
    // caller.
    if (Peek().IsOp("(") && t.kind == TokenKind::Ident) {
      Next();
      e->kind = ExprKind::Func;
      e->text = FoldKeyword(first);
      if (AcceptOp(")")) return e;
      if (AcceptOp("*")) { e->star = true; ExpectOp(")"); return e; }
      if (Accept("distinct")) e->distinct = true;
      else Accept("all");
      // dateadd/datediff/datepart take a bare date part first.
      if ((e->text == "dateadd" || e->text == "datediff" || e->text == "datepart") && Peek().kind == TokenKind::Ident) {
        // In DATEADD(day, 1, d) the word day would otherwise be read as a column. It becomes the
        // string literal 'day', lower-cased, in args[0], at the position of the call.
        auto part = std::make_unique<Expr>();
        part->kind = ExprKind::Literal;
        part->literal = LiteralKind::String;
        part->text = FoldKeyword(Next().value);
        part->pos = e->pos;
        e->args.push_back(std::move(part));
        ExpectOp(",");
      }
      do e->args.push_back(Expression()); while (AcceptOp(","));
      ExpectOp(")");
      return e;
    }
    e->kind = ExprKind::Column;
    e->text = first;
    std::vector<std::string> parts{first};
    while (Peek().IsOp(".")) {
      Next();
      while (Peek().IsOp(".")) Next();
      parts.push_back(Name());
    }
    e->text = parts.back();
    // Only the last two parts are kept: dbo.t.c gives column c with qualifier t.
    if (parts.size() >= 2) e->qualifier = parts[parts.size() - 2];
    return e;
  }

  ExprPtr Case() {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Case;
    e->pos = Next().pos;
    if (!Peek().Is("when")) {
      // args is one flat list: the operand if has_operand, then a pair for each WHEN and THEN,
      // then the ELSE value if has_else. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b',
      // and the two flags are needed to tell the parts apart.
      e->has_operand = true;
      e->args.push_back(Expression());
    }
    // At least one WHEN is required, also after an operand.
    if (!Peek().Is("when")) SyntaxError(Peek());
    while (Accept("when")) {
      e->args.push_back(Expression());
      Expect("then");
      e->args.push_back(Expression());
    }
    if (Accept("else")) {
      e->has_else = true;
      e->args.push_back(Expression());
    }
    Expect("end");
    return e;
  }

  // Sizes omitted in CAST and CONVERT: char types are 30 long there (1 in declarations).
  TsqlType CastTypeName() {
    TsqlType t = TypeName();
    // CAST(x AS varchar) gets length 30, while varchar(5) and varchar(max) keep what they say. The
    // Text kind is left out.
    if (!last_type_sized_ && t.IsText() && t.kind != TypeKind::Text) t.length = 30;
    return t;
  }

  bool last_type_sized_ = false;
  std::string_view text_;
  std::vector<Token> toks_;
  // Index of the next unread token; it stays within toks_ because Next stops at the End token.
  size_t cur_ = 0;
  int params_ = 0;
  int depth_ = 0;  ///< statements, queries and expressions open around the current token
};

}  // namespace

// The whole text is tokenized first, so an unclosed string at the end is reported before a syntax
// error further up. param_count is written only when the batch parses; after an exception it keeps
// its old value.
std::vector<StmtPtr> ParseBatch(std::string_view text, int& param_count) {
  Parser parser(text, Tokenize(text));
  std::vector<StmtPtr> out = parser.Batch();
  param_count = parser.param_count();
  return out;
}

}  // namespace davuz::db::sqlite
