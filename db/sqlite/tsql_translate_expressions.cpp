// The T-SQL translator's expressions: literals, parameters, variables, operators typed as SQL
// Server types them, predicates, subqueries and CASE.
#include "db/sqlite/tsql_translator_internal.h"

#include <algorithm>
#include <climits>

#include "foundation/text.h"

namespace davuz::db::sqlite::translation {
namespace {

Emitted WithPrec(Emitted e, int prec) {
  e.prec = prec;
  return e;
}

// `l op r` for a left-associative operator of precedence `prec`.
std::string Infix(const Emitted& l, const std::string& op, const Emitted& r, int prec) {
  return Operand(l, prec) + " " + op + " " + Operand(r, prec + 1);
}

// Applies the range check an integer chain left for its end.
void FinishIntegerChain(Emitted& e) {
  if (e.unchecked_money) {
    // An amount beyond 64 bits of ten-thousandths arrives as a float: money's overflow.
    e.sql = "tsql_mny(" + e.sql + (e.type.kind == TypeKind::SmallMoney ? ", 3)" : ", 1)");
    e.prec = kPrecAtom;
    e.unchecked_money = false;
    return;
  }
  if (!e.unchecked_bytes) return;
  e.sql = CheckedInteger(e.sql, e.unchecked_bytes);
  e.prec = kPrecAtom;
  e.unchecked_bytes = 0;
}

// The left operand of a text comparison, with the ledger's collation.
std::string CompareLeft(const Emitted& l, bool text, int prec) {
  return text ? Collated(l) : Operand(l, prec);
}

// A decimal literal with at most four decimals: exact as money.
bool ExactMoneyLiteral(const Emitted& e) {
  return e.literal && e.literal_kind == LiteralKind::Decimal && e.type.kind == TypeKind::Decimal && e.type.scale <= 4;
}

}  // namespace

std::string Operand(const Emitted& e, int at) {
  if (e.prec >= at) return e.sql;
  return "(" + e.sql + ")";
}

std::string Collated(const Emitted& e) { return Operand(e, kPrecAtom) + " COLLATE TSQLCI"; }

std::string JoinChain(std::vector<std::string> terms, const std::string& separator) {
  // SQLite refuses expressions more than 1,000 operators deep, and a chain is as deep as it is
  // long: past a hundred terms the chain is cut into parenthesised groups of a hundred.
  constexpr size_t kGroup = 100;
  auto join = [&](size_t from, size_t to) {
    std::string out = std::move(terms[from]);
    for (size_t k = from + 1; k < to; ++k) (out += separator) += terms[k];
    return out;
  };
  while (terms.size() > kGroup) {
    std::vector<std::string> groups;
    for (size_t k = 0; k < terms.size(); k += kGroup) {
      const size_t to = std::min(terms.size(), k + kGroup);
      groups.push_back(to - k == 1 ? std::move(terms[k]) : "(" + join(k, to) + ")");
    }
    terms = std::move(groups);
  }
  return join(0, terms.size());
}

Emitted Translator::Expression(const Expr& e, Scope& scope) {
  switch (e.kind) {
    case ExprKind::Literal: {
      Emitted r;
      r.literal = true;
      r.literal_kind = e.literal;
      r.literal_value = e.text;
      switch (e.literal) {
        case LiteralKind::Integer: {
          if (e.text[0] == '-') r.prec = kPrecUnary;
          // Beyond int the literal is numeric, its sign aside (-2147483648 is numeric too).
          const std::string_view digits = std::string_view(e.text).substr(e.text[0] == '-' ? 1 : 0);
          bool big = digits.size() > 10 || std::stoll(std::string(digits)) > INT32_MAX;
          r.type = big ? TsqlType::DecimalOf(static_cast<int>(e.text.size()), 0) : TsqlType::Of(TypeKind::Int);
          r.sql = MarkedNumber(e);
          r.number_pos = e.number_pos;
          r.exact_scale = 0;
          break;
        }
        case LiteralKind::Decimal: {
          r.sql = MarkedDecimal(e);
          r.number_pos = e.number_pos;
          if (e.text[0] == '-') r.prec = kPrecUnary;
          size_t dot = e.text.find('.');
          int scale = dot == std::string::npos ? 0 : static_cast<int>(e.text.size() - dot - 1);
          if (e.text.find_first_of("eE") != std::string::npos) r.type = TsqlType::Of(TypeKind::Float);
          else r.type = TsqlType::DecimalOf(std::max(static_cast<int>(e.text.size()) - 1, scale), scale);
          if (r.type.kind == TypeKind::Decimal) r.exact_scale = scale;
          break;
        }
        case LiteralKind::String:
          r.sql = foundation::SqlQuote(e.text);
          r.type = TsqlType::VarCharOf(static_cast<int>(CharCount(e.text)));
          break;
        case LiteralKind::Null:
          r.sql = "NULL";
          r.type = TsqlType::Of(TypeKind::Null);
          r.exact_scale = 0;
          break;
      }
      return r;
    }
    case ExprKind::Param: {
      TsqlType t = static_cast<size_t>(e.param) <= param_types_.size() ? param_types_[static_cast<size_t>(e.param - 1)]
                                                                        : TsqlType::Of(TypeKind::Unknown);
      return Make("?" + std::to_string(e.param), t);
    }
    case ExprKind::Var: {
      int slot = VarSlot(e.text, e.pos);
      return Make("tsql_var(" + std::to_string(slot) + ")", program_->var_types[static_cast<size_t>(slot)]);
    }
    case ExprKind::Identity:
      return Make("tsql_identity()", TsqlType::DecimalOf(38, 0));
    case ExprKind::Column:
      return ResolveColumn(e, scope);
    case ExprKind::Star:
      Fail(102, "Incorrect syntax near '*'", e.pos);
    case ExprKind::Unary: {
      Emitted a = Expression(*e.args[0], scope);
      if (e.text == "not") return WithPrec(Make("NOT " + Operand(a, kPrecNot), TsqlType::Of(TypeKind::Bit), a.aggregate), kPrecNot);
      if (a.type.IsText()) a = Convert(a, TsqlType::Of(TypeKind::Int), ConvMode::Compare, e.pos);
      std::string operand = Operand(a, kPrecUnary);
      if (operand[0] == '-') operand = "(" + operand + ")";  // "--" would open a comment
      if (e.text == "-" && a.type.IsMoney())  // the lowest amount has no opposite
        return Make("tsql_mny(-" + operand + (a.type.kind == TypeKind::SmallMoney ? ", 3)" : ", 1)"), a.type, a.aggregate);
      // -(-2147483648) is beyond int: integers are checked as their arithmetic is.
      if (e.text == "-" && a.type.IsInteger() && a.type.kind != TypeKind::Bit)
        return Make(CheckedInteger(e.text + operand, IntegerBytes(a.type)), a.type, a.aggregate);
      return WithPrec(Make(e.text + operand, a.type, a.aggregate), kPrecUnary);
    }
    case ExprKind::Binary: return Binary(e, scope);
    case ExprKind::Between: {
      Emitted v = Expression(*e.args[0], scope);
      Emitted lo = Expression(*e.args[1], scope);
      Emitted hi = Expression(*e.args[2], scope);
      Emitted v2 = v;
      Comparable(v, lo, e.pos);
      Comparable(v2, hi, e.pos);
      std::string sql = CompareLeft(v, BothText(v, lo), kPrecEquality + 1) + (e.negated ? " NOT" : "") + " BETWEEN " +
                        Operand(lo, kPrecEquality + 1) + " AND " + Operand(hi, kPrecEquality + 1);
      return WithPrec(Make(sql, TsqlType::Of(TypeKind::Bit), v.aggregate || lo.aggregate || hi.aggregate), kPrecEquality);
    }
    case ExprKind::InList: {
      Emitted v = Expression(*e.args[0], scope);
      std::string list;
      bool text = false, agg = v.aggregate;
      for (size_t k = 1; k < e.args.size(); ++k) {
        Emitted item = Expression(*e.args[k], scope);
        Emitted vv = v;
        Comparable(vv, item, e.args[k]->pos);
        if (BothText(v, item)) text = true;
        agg = agg || item.aggregate;
        list += (k > 1 ? ", " : "") + item.sql;
      }
      Emitted vv = v;
      if (v.type.IsText() && !text) {
        // A text operand against numbers: SQL Server converts the text.
        Emitted probe = Expression(*e.args[1], scope);
        Comparable(vv, probe, e.pos);
      }
      std::string sql = CompareLeft(vv, text, kPrecEquality + 1) + (e.negated ? " NOT IN (" : " IN (") + list + ")";
      return WithPrec(Make(sql, TsqlType::Of(TypeKind::Bit), agg), kPrecEquality);
    }
    case ExprKind::InSelect: {
      Emitted v = Expression(*e.args[0], scope);
      SelectResult sub = TranslateSelect(*e.select, &scope, {});
      if (sub.cols.size() != 1)
        Fail(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", e.pos);
      Emitted probe = Make("", sub.cols[0].type);
      bool text = BothText(v, probe);
      Emitted vv = v;
      const TsqlType& sub_type = sub.cols[0].type;
      if (sub_type.IsKnown() && v.type.IsKnown() && v.type.IsMoney() != sub_type.IsMoney() && sub_type.IsNumeric() && v.type.IsNumeric())
        vv = Convert(v, sub_type.IsMoney() ? sub_type : TsqlType::Of(TypeKind::Float), ConvMode::Compare, e.pos);  // money meets units
      else if (v.type.IsDateTime() != sub.cols[0].type.IsDateTime() || v.type.IsNumeric() != sub.cols[0].type.IsNumeric()) {
        if (v.type.IsText() && sub.cols[0].type.IsNumeric()) vv = Convert(v, sub.cols[0].type, ConvMode::Compare, e.pos);
      }
      return WithPrec(Make(CompareLeft(vv, text, kPrecEquality + 1) + (e.negated ? " NOT IN (" : " IN (") + sub.sql + ")",
                           TsqlType::Of(TypeKind::Bit), v.aggregate),
                      kPrecEquality);
    }
    case ExprKind::Exists: {
      SelectResult sub = TranslateSelect(*e.select, &scope, {});
      return WithPrec(Make(std::string(e.negated ? "NOT EXISTS (" : "EXISTS (") + sub.sql + ")", TsqlType::Of(TypeKind::Bit)),
                      e.negated ? kPrecNot : kPrecAtom);
    }
    case ExprKind::Subquery: {
      SelectResult sub = TranslateSelect(*e.select, &scope, {});
      if (sub.cols.size() != 1)
        Fail(116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.", e.pos);
      if (sub.top) DependsOnValue(*sub.top);  // TOP 1 or not decides the check below
      if (sub.single_row) return Make("(" + sub.sql + ")", sub.cols[0].type);
      // SQL Server fails when a scalar subquery finds two rows (512); SQLite takes the first.
      std::string col = foundation::SqlQuoteName(sub.cols[0].name.empty() ? "_c1" : sub.cols[0].name);
      return Make("(SELECT CASE WHEN count(*) > 1 THEN tsql_raise(512, 'Subquery returned more than 1 value. "
                  "This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is "
                  "used as an expression.') ELSE max(\"_q\"." + col + ") END FROM (SELECT * FROM (" + sub.sql +
                  ") LIMIT 2) AS \"_q\")",
                  sub.cols[0].type);
    }
    case ExprKind::IsNull: {
      Emitted a = Expression(*e.args[0], scope);
      return WithPrec(Make(Operand(a, kPrecEquality + 1) + (e.negated ? " IS NOT NULL" : " IS NULL"), TsqlType::Of(TypeKind::Bit), a.aggregate),
                      kPrecEquality);
    }
    case ExprKind::Like: {
      Emitted a = Expression(*e.args[0], scope);
      Emitted p = Expression(*e.args[1], scope);
      if (!a.type.IsText() && a.type.IsKnown()) a = Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      if (!p.type.IsText() && p.type.IsKnown()) p = Convert(p, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
      std::string sql = Operand(a, kPrecEquality + 1) + (e.negated ? " NOT LIKE " : " LIKE ") + Operand(p, kPrecEquality + 1);
      if (e.args.size() > 2) sql += " ESCAPE " + Operand(Expression(*e.args[2], scope), kPrecAtom);
      return WithPrec(Make(sql, TsqlType::Of(TypeKind::Bit), a.aggregate || p.aggregate), kPrecEquality);
    }
    case ExprKind::Case: return Case(e, scope);
    case ExprKind::Func: return Function(e, scope);
    case ExprKind::Cast: {
      Emitted a = Expression(*e.args[0], scope);
      Emitted r = Convert(a, e.cast_type, ConvMode::Cast, e.pos, e.style);
      if (r.type.IsText() && r.type.length == 0) r.type.length = 30;
      r.aggregate = a.aggregate;
      return r;
    }
  }
  Unsupported("this expression", e.pos);
}

// A chain of one precedence level: AND and OR joined flat, other operators applied left to
// right, each typed as SQL Server types it.
Emitted Translator::Binary(const Expr& e, Scope& scope) {
  const std::string& op = e.text;
  if (op == "and" || op == "or") {
    const int prec = op == "and" ? kPrecAnd : kPrecOr;
    std::vector<std::string> terms;
    terms.reserve(e.args.size());
    bool agg = false;
    for (const auto& arg : e.args) {
      Emitted term = Expression(*arg, scope);
      agg = agg || term.aggregate;
      terms.push_back(Operand(term, prec));
    }
    return WithPrec(Make(JoinChain(std::move(terms), op == "and" ? " AND " : " OR "), TsqlType::Of(TypeKind::Bit), agg), prec);
  }
  Emitted acc = Expression(*e.args[0], scope);
  for (size_t k = 1; k < e.args.size(); ++k) {
    const size_t pos = k - 1 < e.op_pos.size() ? e.op_pos[k - 1] : e.pos;
    acc = BinaryOp(k - 1 < e.ops.size() ? e.ops[k - 1] : op, std::move(acc), Expression(*e.args[k], scope), pos);
  }
  FinishIntegerChain(acc);
  return acc;
}

Emitted Translator::BinaryOp(const std::string& op, Emitted l, Emitted r, size_t pos) {
  // a + b - c of integers is checked once, at its end: 64-bit arithmetic cannot overflow on the
  // way for values of int and smaller, and one check keeps a long chain flat.
  const bool continues_chain =
      (op == "+" || op == "-") &&
      ((l.unchecked_bytes && r.type.IsInteger() && IntegerBytes(HigherPrecedence(l.type, r.type)) == l.unchecked_bytes) ||
       (l.unchecked_money && (r.type.IsInteger() || r.type == l.type || ExactMoneyLiteral(r))));
  if (!continues_chain) FinishIntegerChain(l);
  bool agg = l.aggregate || r.aggregate;
  if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
    Comparable(l, r, pos);
    bool text = BothText(l, r);
    const int prec = op == "=" || op == "<>" ? kPrecEquality : kPrecRelational;
    return WithPrec(Make(CompareLeft(l, text, prec) + " " + op + " " + Operand(r, prec + 1), TsqlType::Of(TypeKind::Bit), agg), prec);
  }
  if (op == "+" && BothText(l, r)) {
    TsqlType t = l.type.IsText() ? l.type : r.type;
    if (l.type.IsText() && r.type.IsText()) {
      t = HigherPrecedence(l.type, r.type);
      t.length = (l.type.length < 0 || r.type.length < 0) ? -1 : std::min(8000, l.type.length + r.type.length);
    }
    // Two literals ('应收单'+'-' of the log's labels) are joined once here, not per row. The
    // result is no literal for the checks made on literals: it is checked where it is used,
    // as the expression was.
    if (l.literal && r.literal && l.literal_kind == LiteralKind::String && r.literal_kind == LiteralKind::String &&
        l.sql.find('\x1e') == std::string::npos && r.sql.find('\x1e') == std::string::npos)
      return Make(foundation::SqlQuote(l.literal_value + r.literal_value), t, agg);
    return WithPrec(Make(Infix(l, "||", r, kPrecConcat), t, agg), kPrecConcat);
  }
  // Numeric operators: a text operand converts to the other side's number.
  if (l.type.IsText() && !r.type.IsText()) l = Convert(l, r.type.IsNumeric() ? r.type : TsqlType::Of(TypeKind::Int), ConvMode::Compare, pos);
  if (r.type.IsText() && !l.type.IsText()) r = Convert(r, l.type.IsNumeric() ? l.type : TsqlType::Of(TypeKind::Int), ConvMode::Compare, pos);
  if (l.type.IsMoney() || r.type.IsMoney()) {
    const TsqlType& other = l.type.IsMoney() ? r.type : l.type;
    if (op == "&" || op == "|" || op == "^")
      Fail(402, "The data types " + l.type.ToString() + " and " + r.type.ToString() + " are incompatible in the '" + op + "' operator.", pos);
    if (other.kind == TypeKind::Float) {
      // money with float is float: the amount in units.
      if (l.type.IsMoney()) l = Convert(l, other, ConvMode::Compare, pos);
      if (r.type.IsMoney()) r = Convert(r, other, ConvMode::Compare, pos);
    } else if (other.kind == TypeKind::Decimal && (op == "+" || op == "-") && ExactMoneyLiteral(l.type.IsMoney() ? r : l)) {
      // An amount of the statement's text added or taken away: the exact value SQL Server's
      // decimal gives, on the ten-thousandths, at any amount of money's range.
      return MoneyOp(op, std::move(l), std::move(r), pos);
    } else if (other.kind == TypeKind::Decimal) {
      // money with decimal is decimal: the amount as decimal(19,4).
      const TsqlType as_decimal = TsqlType::DecimalOf(19, 4);
      if (l.type.IsMoney()) { l = Convert(l, TsqlType::Of(TypeKind::Float), ConvMode::Compare, pos); l.type = as_decimal; }
      if (r.type.IsMoney()) { r = Convert(r, TsqlType::Of(TypeKind::Float), ConvMode::Compare, pos); r.type = as_decimal; }
    } else if (!other.IsDateTime()) {
      return MoneyOp(op, std::move(l), std::move(r), pos);
    }
  }
  if (op == "&" || op == "|" || op == "^") {
    // SQLite has no ^: a ^ b is (a | b) - (a & b).
    if (op == "^")
      return Make("((" + Infix(l, "|", r, kPrecBitwise) + ") - (" + Infix(l, "&", r, kPrecBitwise) + "))", HigherIntType(l.type, r.type), agg);
    return WithPrec(Make(Infix(l, op, r, kPrecBitwise), HigherIntType(l.type, r.type), agg), kPrecBitwise);
  }
  if ((op == "+" || op == "-") && (l.type.IsDateTime() || r.type.IsDateTime())) {
    if (l.type.IsDateTime() && r.type.IsDateTime() && op == "-")
      return Make("tsql_dt(julianday(" + l.sql + ") - julianday(" + r.sql + "))", TsqlType::Of(TypeKind::DateTime), agg);
    const Emitted& d = l.type.IsDateTime() ? l : r;
    const Emitted& n = l.type.IsDateTime() ? r : l;
    return Make("tsql_dt(julianday(" + d.sql + ") - 2415020.5 " + op + " (" + n.sql + "))", TsqlType::Of(TypeKind::DateTime), agg);
  }
  TsqlType lt = l.type.kind == TypeKind::Null || l.type.kind == TypeKind::Unknown ? r.type : l.type;
  TsqlType rt = r.type.kind == TypeKind::Null || r.type.kind == TypeKind::Unknown ? l.type : r.type;
  TsqlType t = HigherPrecedence(lt, rt);
  // Division by zero is an error on SQL Server (8134), NULL in SQLite: tsql_nz raises it. A
  // NULL dividend gives NULL all the same, so the dividend goes along unless it is a number.
  bool nonzero_literal = r.literal && (r.literal_kind == LiteralKind::Integer || r.literal_kind == LiteralKind::Decimal) &&
                         std::stod(r.literal_value) != 0;
  const bool number_dividend = l.literal && (l.literal_kind == LiteralKind::Integer || l.literal_kind == LiteralKind::Decimal);
  const Emitted divisor = nonzero_literal ? r : Make("tsql_nz(" + r.sql + (number_dividend ? "" : ", " + l.sql) + ")", r.type);
  if (op == "%") return WithPrec(Make(Infix(l, "%", divisor, kPrecMultiplicative), t, agg), kPrecMultiplicative);
  // Integer arithmetic stays within its type (int + int is int: 2147483647 + 1 overflows) and
  // float arithmetic within a double, or raises SQL Server's 8115.
  if (lt.IsInteger() && rt.IsInteger() && t.IsInteger()) {
    if ((op == "+" || op == "-") && IntegerBytes(t) < 8) {
      Emitted sum = WithPrec(Make(Infix(l, op, r, kPrecAdditive), t, agg), kPrecAdditive);
      sum.unchecked_bytes = IntegerBytes(t) == 0 ? 4 : IntegerBytes(t);
      return sum;
    }
    const Emitted& right = op == "/" ? divisor : r;
    return Make(CheckedInteger(Infix(l, op, right, op == "*" || op == "/" ? kPrecMultiplicative : kPrecAdditive), IntegerBytes(t)), t, agg);
  }
  if (t.kind == TypeKind::Float) {
    const Emitted& right = op == "/" ? divisor : r;
    return Make(CheckedFloat(Infix(l, op, right, op == "*" || op == "/" ? kPrecMultiplicative : kPrecAdditive)), t, agg);
  }
  if (op == "*") {
    if (lt.kind == TypeKind::Decimal && rt.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::min(38, lt.scale + rt.scale));
    else if (t.kind == TypeKind::Decimal && (lt.IsMoney() || rt.IsMoney())) t = TsqlType::DecimalOf(38, std::min(38, 4 + (lt.IsMoney() ? rt.scale : lt.scale)));
    std::string sql = Infix(l, "*", r, kPrecMultiplicative);
    if (t.ExactScale() >= 0 && !(lt.IsInteger() && rt.IsInteger())) return Make(RoundTo(sql, t.ExactScale()), t, agg);
    return WithPrec(Make(sql, t, agg), kPrecMultiplicative);
  }
  if (op == "/") {
    if (lt.IsInteger() && rt.IsInteger()) return WithPrec(Make(Infix(l, "/", divisor, kPrecMultiplicative), t, agg), kPrecMultiplicative);
    if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::max(6, t.scale));
    std::string sql = Operand(l, kPrecMultiplicative) + " * 1.0 / " + Operand(divisor, kPrecMultiplicative + 1);
    if (t.IsMoney()) return Make(RoundTo(sql, 4), t, agg);
    return WithPrec(Make(sql, t, agg), kPrecMultiplicative);
  }
  // + and -: money and decimal results stay exact at their scale.
  // Money counts as decimal(19,4) in decimal arithmetic: money - 30.1 keeps four decimals.
  if (t.kind == TypeKind::Decimal) t.scale = std::max(std::max(lt.ExactScale(), 0), std::max(rt.ExactScale(), 0));
  std::string sql = Infix(l, op, r, kPrecAdditive);
  if (t.ExactScale() > 0 || (t.ExactScale() == 0 && t.kind == TypeKind::Decimal && !(lt.IsInteger() && rt.IsInteger())))
    return Make(RoundTo(sql, t.ExactScale()), t, agg);
  return WithPrec(Make(sql, t, agg), kPrecAdditive);
}

// money with money, an integer or NULL: money, on the stored ten-thousandths. + and - are
// integer arithmetic checked once at the end of their chain; × and ÷ round to four decimals.
Emitted Translator::MoneyOp(const std::string& op, Emitted l, Emitted r, size_t pos) {
  const bool agg = l.aggregate || r.aggregate;
  const bool small = (l.type.kind == TypeKind::SmallMoney || !l.type.IsMoney()) &&
                     (r.type.kind == TypeKind::SmallMoney || !r.type.IsMoney());
  const TsqlType t = TsqlType::Of(small ? TypeKind::SmallMoney : TypeKind::Money);
  const bool chained = l.unchecked_money;
  l = Convert(l, t, ConvMode::Compare, pos);
  r = Convert(r, t, ConvMode::Compare, pos);
  l.unchecked_money = chained;
  if (op == "+" || op == "-") {
    Emitted sum = WithPrec(Make(Infix(l, op, r, kPrecAdditive), t, agg), kPrecAdditive);
    sum.unchecked_money = true;
    return sum;
  }
  FinishIntegerChain(l);
  if (op == "*") return Make("tsql_mmul(" + l.sql + ", " + r.sql + ")", t, agg);
  if (op == "/") return Make("tsql_mdiv(" + l.sql + ", " + r.sql + ")", t, agg);
  // NULL % 0 is NULL: the dividend goes along, as for the other types.
  if (op == "%") return WithPrec(Make(Operand(l, kPrecMultiplicative) + " % tsql_nz(" + r.sql + ", " + l.sql + ")", t, agg), kPrecMultiplicative);
  Unsupported("the operator " + op + " on money", pos);
}

TsqlType Translator::HigherIntType(const TsqlType& a, const TsqlType& b) {
  if (a.IsInteger() && b.IsInteger()) return HigherPrecedence(a, b);
  return TsqlType::Of(TypeKind::Int);
}

Emitted Translator::Case(const Expr& e, Scope& scope) {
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
    for (auto& w : whens) {
      Emitted o = operand;
      Comparable(o, w, e.pos);
      if (BothText(operand, w)) operand_text = true;
    }
    Emitted o = operand;
    if (!whens.empty()) { Emitted w0 = whens[0]; Comparable(o, w0, e.pos); }
    sql += " " + (operand_text ? Collated(o) : o.sql);
  }
  // The CASE is exact at the most decimals of its results when each of them is exact.
  int exact = 0;
  auto fold_exact = [&](const Emitted& x) {
    exact = (exact < 0 || x.exact_scale < 0) ? -1 : std::max(exact, x.exact_scale);
  };
  for (size_t k = 0; k < whens.size(); ++k) {
    Emitted th = thens[k];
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
  if (t.IsNumeric() || t.kind == TypeKind::Null) result.exact_scale = exact;
  return result;
}

}  // namespace davuz::db::sqlite::translation
