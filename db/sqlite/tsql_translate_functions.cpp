// The T-SQL translator's built-in functions: a table from function name to emitter, the
// aggregates, and the date parts of DATEADD and DATEDIFF as a table of their own.
#include "db/sqlite/tsql_translator_internal.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "foundation/text.h"

namespace davuz::db::sqlite::translation {
namespace {

// The arguments of one call, translated on demand in the call's scope.
struct Call {
  // The three references are borrowed from Function, which builds a Call as a temporary for a
  // single emit. An emitter must not keep the Call beyond its own return.
  Translator& tr;
  const Expr& e;
  Scope& scope;
  // Every call translates the argument again, so an emitter that needs the SQL twice keeps the
  // Emitted and repeats its text. The index is bounds-checked by at(), on top of the argument
  // count that Function has already verified.
  Emitted Arg(size_t k) const { return tr.Expression(*e.args.at(k), scope); }
  // The argument as text: SQL Server converts a number to text for a string function.
  Emitted TextArg(size_t k) const {
    Emitted a = Arg(k);
    // Text passes through untouched and so keeps its own declared type. Only other types are
    // converted, and they come back as varchar.
    if (!a.type.IsText()) a = tr.Convert(a, TsqlType::VarCharOf(-1), ConvMode::Compare, e.pos);
    return a;
  }
  Emitted DateArg(size_t k) const {
    return tr.Convert(Arg(k), TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, e.pos);
  }
};

// A result built from several arguments is an aggregate as soon as one of them is. Losing the flag
// would let MAX(ISNULL(SUM(x), 0)) past the nesting check in Aggregate. Pointers are taken so that
// the Emitted values are not copied into the list.
bool AnyAggregate(std::initializer_list<const Emitted*> xs) {
  return std::any_of(xs.begin(), xs.end(), [](const Emitted* x) { return x->aggregate; });
}

using Emitter = Emitted (*)(const Call&);

// Both bounds are inclusive and Function checks them before calling emit, so an emitter may index
// its first min_args arguments without a test of its own.
struct FunctionEntry {
  size_t min_args;
  size_t max_args;  ///< SIZE_MAX: any number
  Emitter emit;
};

Emitted IsNullFn(const Call& c) {
  Emitted a = c.Arg(0), b = c.Arg(1);
  // ISNULL takes the type of its first argument, whatever the second one is. Only when the first
  // is an untyped NULL does the second decide.
  TsqlType t = a.type.kind == TypeKind::Null ? b.type : a.type;
  Emitted bb = b;
  if (t.IsKnown() && !(b.type == t) && !(t.IsText() && b.type.IsText())) bb = c.tr.Convert(b, t, ConvMode::Compare, c.e.pos);
  // A string literal standing in for a number is converted with Cast rather than Compare. This
  // starts again from b, so it replaces the conversion of the line above instead of stacking on
  // it.
  if (t.IsKnown() && t.IsNumeric() && b.literal && b.literal_kind == LiteralKind::String) bb = c.tr.Convert(b, t, ConvMode::Cast, c.e.pos);
  Emitted r = Translator::Make("ifnull(" + a.sql + ", " + bb.sql + ")", t, AnyAggregate({&a, &b}));
  // The exact scale survives only if both sides have one, and the larger wins because either value
  // may be returned: scales 2 and 4 give 4.
  if ((t.IsNumeric() || t.kind == TypeKind::Null) && a.exact_scale >= 0 && bb.exact_scale >= 0)
    r.exact_scale = std::max(a.exact_scale, bb.exact_scale);
  return r;
}

// Two passes are needed: the result type is the highest precedence among all the arguments, so
// none can be converted until the last has been translated. Untyped NULLs do not take part in the
// choice, and if nothing else is given the type stays Null and no conversion is made.
Emitted CoalesceFn(const Call& c) {
  TsqlType t = TsqlType::Of(TypeKind::Null);
  std::vector<Emitted> xs;
  bool agg = false;
  for (size_t k = 0; k < c.e.args.size(); ++k) {
    xs.push_back(c.Arg(k));
    agg = agg || xs.back().aggregate;
    if (xs.back().type.kind != TypeKind::Null) t = t.kind == TypeKind::Null ? xs.back().type : HigherPrecedence(t, xs.back().type);
  }
  std::string sql = "coalesce(";
  for (size_t k = 0; k < xs.size(); ++k) {
    Emitted x = xs[k];
    if (t.IsKnown() && !(x.type == t) && !(t.IsText() && x.type.IsText())) x = c.tr.Convert(x, t, ConvMode::Compare, c.e.pos);
    sql += (k ? ", " : "") + x.sql;
  }
  return Translator::Make(sql + ")", t, agg);
}

Emitted NullIfFn(const Call& c) {
  Emitted a = c.Arg(0), b = c.Arg(1);
  // The two sides go through the same comparability step as a comparison before their SQL is
  // joined, while the result keeps the type of the first argument.
  c.tr.Comparable(a, b, c.e.pos);
  return Translator::Make("nullif(" + a.sql + ", " + b.sql + ")", a.type, AnyAggregate({&a, &b}));
}

// LEN ignores trailing blanks.
Emitted LenFn(const Call& c) {
  Emitted a = c.TextArg(0);
  // Only blanks are stripped, and only at the end: ' ab  ' counts as 3.
  return Translator::Make("length(rtrim(" + a.sql + ", ' '))", TsqlType::Of(TypeKind::Int), a.aggregate);
}

template <const char* kName>
Emitted CaseFn(const Call& c) {
  Emitted a = c.TextArg(0);
  TsqlType t = a.type.IsText() ? a.type : TsqlType::VarCharOf(-1);
  return Translator::Make(std::string(kName) + "(" + a.sql + ")", t, a.aggregate);
}

template <const char* kName>
Emitted TrimFn(const Call& c) {
  Emitted a = c.TextArg(0);
  return Translator::Make(std::string(kName) + "(" + a.sql + ", ' ')", a.type.IsText() ? a.type : TsqlType::VarCharOf(-1), a.aggregate);
}

Emitted SubstringFn(const Call& c) {
  Emitted a = c.TextArg(0), b = c.Arg(1), n = c.Arg(2);
  return Translator::Make("substr(" + a.sql + ", " + b.sql + ", " + n.sql + ")", a.type, AnyAggregate({&a, &b, &n}));
}

Emitted LeftFn(const Call& c) {
  Emitted a = c.TextArg(0), n = c.Arg(1);
  return Translator::Make("substr(" + a.sql + ", 1, " + n.sql + ")", a.type, AnyAggregate({&a, &n}));
}

Emitted RightFn(const Call& c) {
  Emitted a = c.TextArg(0), n = c.Arg(1);
  // SQLite's substr counts a negative start from the end, so RIGHT('abcd', 2) becomes
  // substr('abcd', -(2)), which is 'cd'. The CASE is needed because a start of 0 would yield the
  // whole string instead of an empty one. The parentheses keep an expression such as a + b whole
  // under the minus, and stop a negative literal from forming "--", which starts an SQL comment.
  return Translator::Make("(CASE WHEN " + n.sql + " <= 0 THEN '' ELSE substr(" + a.sql + ", -(" + n.sql + ")) END)", a.type,
                          AnyAggregate({&a, &n}));
}

Emitted CharIndexFn(const Call& c) {
  Emitted a = c.Arg(0), b = c.Arg(1);
  // The arguments swap places: CHARINDEX names the sought text first, instr the text searched.
  // Upper-casing both sides makes the match ignore case. Positions count from 1, and 0 means not
  // found.
  return Translator::Make("instr(upper(" + b.sql + "), upper(" + a.sql + "))", TsqlType::Of(TypeKind::Int), AnyAggregate({&a, &b}));
}

Emitted ReplaceFn(const Call& c) {
  Emitted a = c.Arg(0), b = c.Arg(1), n = c.Arg(2);
  return Translator::Make("replace(" + a.sql + ", " + b.sql + ", " + n.sql + ")", a.type.IsText() ? a.type : TsqlType::VarCharOf(-1),
                          AnyAggregate({&a, &b, &n}));
}

// ABS, SIGN, FLOOR, CEILING keep their argument's type; a text argument is read as float.
Emitted NumericArg(const Call& c) {
  Emitted a = c.Arg(0);
  if (a.type.IsText()) a = c.tr.Convert(a, TsqlType::Of(TypeKind::Float), ConvMode::Compare, c.e.pos);
  return a;
}

Emitted AbsFn(const Call& c) {
  Emitted a = NumericArg(c);
  return Translator::Make("abs(" + a.sql + ")", a.type, a.aggregate);
}

Emitted SignFn(const Call& c) {
  Emitted a = NumericArg(c);
  std::string sql = "sign(" + a.sql + ")";
  if (a.type.IsMoney()) sql += " * 10000";  // 1.0000 of money
  else if (!a.type.IsInteger()) sql = "CAST(" + sql + " AS REAL)";
  return Translator::Make(sql, a.type, a.aggregate);
}

template <const char* kSqliteName>
Emitted FloorCeilingFn(const Call& c) {
  Emitted a = NumericArg(c);
  // Money is held as an integer count of ten-thousandths, so SQLite's own floor would leave it
  // unchanged. The last argument of tsql_mround picks the direction, 1 for floor and 2 for
  // ceiling, where ROUND passes 0. The first letter of the template's name tells the two apart.
  if (a.type.IsMoney())
    return Translator::Make("tsql_mround(" + a.sql + ", 0, " + (kSqliteName[0] == 'f' ? "1" : "2") + ")", a.type, a.aggregate);
  std::string sql = std::string(kSqliteName) + "(" + a.sql + ")";
  // An integer is already its own floor and ceiling, so the call is dropped. Float keeps SQLite's
  // result as it is, and the remaining types are cast to a whole number.
  if (a.type.IsInteger()) sql = a.sql;
  else if (a.type.kind != TypeKind::Float) sql = "CAST(" + sql + " AS INTEGER)";
  return Translator::Make(sql, a.type, a.aggregate);
}

Emitted RoundFn(const Call& c) {
  // The table admits a third argument so that it is refused here by name, rather than reported as
  // a wrong argument count.
  if (c.e.args.size() == 3) c.tr.Unsupported("ROUND with a truncation argument", c.e.pos);
  Emitted a = c.Arg(0), n = c.Arg(1);
  if (a.type.IsInteger()) return Translator::Make("CAST(round(" + a.sql + ", " + n.sql + ") AS INTEGER)", a.type, a.aggregate);
  if (a.type.IsMoney()) return Translator::Make("tsql_mround(" + a.sql + ", " + n.sql + ", 0)", a.type, AnyAggregate({&a, &n}));
  return Translator::Make("round(" + a.sql + ", " + n.sql + ")", a.type, AnyAggregate({&a, &n}));
}

Emitted GetDateFn(const Call&) { return Translator::Make("tsql_now()", TsqlType::Of(TypeKind::DateTime)); }

template <const char* kFormat>
Emitted DatePartFn(const Call& c) {
  Emitted a = c.DateArg(0);
  // strftime returns zero-padded text, so the cast is what turns '07' into the number 7.
  return Translator::Make("CAST(strftime('" + std::string(kFormat) + "', " + a.sql + ") AS INTEGER)", TsqlType::Of(TypeKind::Int), a.aggregate);
}

// ---- date parts of DATEADD and DATEDIFF ----
struct DatePart {
  const char* modifier;  ///< SQLite's date modifier unit, plural
  // Builds SQL text from two SQL texts; no date is computed during translation.
  std::string (*diff)(const std::string& from, const std::string& to);
};

std::string YearOf(const std::string& d) { return "CAST(strftime('%Y', " + d + ") AS INTEGER)"; }
std::string MonthOf(const std::string& d) { return "CAST(strftime('%m', " + d + ") AS INTEGER)"; }

// DATEDIFF counts the boundaries crossed: midnights, month starts, year starts.
std::string DayDiff(const std::string& d1, const std::string& d2) {
  // date() cuts off the time of day, so 23:59 to 00:01 on the next day counts as 1, and two times
  // on the same day as 0.
  return "CAST(julianday(date(" + d2 + ")) - julianday(date(" + d1 + ")) AS INTEGER)";
}
std::string MonthDiff(const std::string& d1, const std::string& d2) {
  // Months are numbered continuously across years: from 2023-12-31 to 2024-01-01 is (2024 * 12 +
  // 1) - (2023 * 12 + 12) = 24289 - 24288 = 1. The day of the month plays no part. Each date's SQL
  // appears twice in the result.
  return "((" + YearOf(d2) + " * 12 + " + MonthOf(d2) + ") - (" + YearOf(d1) + " * 12 + " + MonthOf(d1) + "))";
}
std::string YearDiff(const std::string& d1, const std::string& d2) { return "(" + YearOf(d2) + " - " + YearOf(d1) + ")"; }

// Several spellings share one static DatePart, so the returned pointer stays valid for the life of
// the program. The match is exact and the keys are lower case; an unknown name gives nullptr.
const DatePart* FindDatePart(const std::string& name) {
  static const DatePart kDay{"days", DayDiff}, kMonth{"months", MonthDiff}, kYear{"years", YearDiff};
  static const std::unordered_map<std::string, const DatePart*> kParts = {
      {"day", &kDay},     {"dd", &kDay},     {"d", &kDay},      {"month", &kMonth}, {"mm", &kMonth},
      {"m", &kMonth},     {"year", &kYear},  {"yy", &kYear},    {"yyyy", &kYear},
  };
  auto it = kParts.find(name);
  return it == kParts.end() ? nullptr : it->second;
}

const DatePart& DatePartOf(const Call& c) {
  // The date part is a bare word, so its text is read directly. Passing it through Arg would
  // translate it as an expression.
  const std::string& part = c.e.args[0]->text;
  const DatePart* found = FindDatePart(part);
  if (!found) c.tr.Unsupported(c.e.text + " with the date part " + part, c.e.pos);
  // The dereference relies on Unsupported not returning when nothing was found.
  return *found;
}

Emitted DateAddFn(const Call& c) {
  const DatePart& part = DatePartOf(c);
  Emitted n = c.Arg(1), b = c.Arg(2);
  Emitted d = c.tr.Convert(b, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, c.e.pos);
  // The modifier is assembled when the statement runs, because the amount may be a column or an
  // expression: 3 with day gives '3 days'. The parentheses make the whole amount evaluate before
  // || joins it to the unit.
  return Translator::Make("strftime('%Y-%m-%d %H:%M:%S', " + d.sql + ", (" + n.sql + ") || ' " + part.modifier + "')",
                          TsqlType::Of(TypeKind::DateTime), AnyAggregate({&n, &b}));
}

Emitted DateDiffFn(const Call& c) {
  const DatePart& part = DatePartOf(c);
  Emitted a = c.Arg(1), b = c.Arg(2);
  Emitted d1 = c.tr.Convert(a, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, c.e.pos);
  Emitted d2 = c.tr.Convert(b, TsqlType::Of(TypeKind::DateTime), ConvMode::Compare, c.e.pos);
  return Translator::Make(part.diff(d1.sql, d2.sql), TsqlType::Of(TypeKind::Int), AnyAggregate({&a, &b}));
}

// These are named arrays because a string literal cannot be a template argument of type const
// char*; an array with static storage can.
constexpr char kUpper[] = "upper", kLower[] = "lower", kLtrim[] = "ltrim", kRtrim[] = "rtrim";
constexpr char kFloor[] = "floor", kCeil[] = "ceil";
constexpr char kYearFormat[] = "%Y", kMonthFormat[] = "%m", kDayFormat[] = "%d";

// Keys are lower case and matched exactly. The map is built on the first call and never changed,
// so pointers to its entries remain valid. A new function needs an emitter above and a row here.
const FunctionEntry* FindFunction(const std::string& name) {
  static const std::unordered_map<std::string, FunctionEntry> kFunctions = {
      {"isnull", {2, 2, IsNullFn}},
      {"coalesce", {2, SIZE_MAX, CoalesceFn}},
      {"nullif", {2, 2, NullIfFn}},
      {"len", {1, 1, LenFn}},
      {"upper", {1, 1, CaseFn<kUpper>}},
      {"lower", {1, 1, CaseFn<kLower>}},
      {"ltrim", {1, 1, TrimFn<kLtrim>}},
      {"rtrim", {1, 1, TrimFn<kRtrim>}},
      {"substring", {3, 3, SubstringFn}},
      {"left", {2, 2, LeftFn}},
      {"right", {2, 2, RightFn}},
      {"charindex", {2, 2, CharIndexFn}},
      {"replace", {3, 3, ReplaceFn}},
      {"abs", {1, 1, AbsFn}},
      {"sign", {1, 1, SignFn}},
      {"floor", {1, 1, FloorCeilingFn<kFloor>}},
      {"ceiling", {1, 1, FloorCeilingFn<kCeil>}},
      {"round", {2, 3, RoundFn}},
      {"getdate", {0, 0, GetDateFn}},
      {"year", {1, 1, DatePartFn<kYearFormat>}},
      {"month", {1, 1, DatePartFn<kMonthFormat>}},
      {"day", {1, 1, DatePartFn<kDayFormat>}},
      {"dateadd", {3, 3, DateAddFn}},
      {"datediff", {3, 3, DateDiffFn}},
  };
  auto it = kFunctions.find(name);
  return it == kFunctions.end() ? nullptr : &it->second;
}

}  // namespace

Emitted Translator::Aggregate(const Expr& e, Scope& scope) {
  const std::string& name = e.text;
  // COUNT(*) has no argument expression to translate, so it must be settled before the check for
  // exactly one argument.
  if (name == "count" && e.star) return Make("count(*)", TsqlType::Of(TypeKind::Int), true);
  if (e.args.size() != 1) Fail(174, "The " + name + " function requires 1 argument(s).", e.pos);
  Emitted a = Expression(*e.args[0], scope);
  // The flag comes from the translated argument, so an aggregate buried inside other functions is
  // caught too, provided each emitter passed it on.
  if (a.aggregate) Fail(130, "Cannot perform an aggregate function on an expression containing an aggregate or a subquery.", e.pos);
  std::string d = e.distinct ? "DISTINCT " : "";
  if (name == "count") return Make("count(" + d + a.sql + ")", TsqlType::Of(TypeKind::Int), true);
  if (name == "max" || name == "min") {
    // A plain column compares under its own collation in SQLite, but a computed text does not
    // inherit one, so it is given the collation explicitly. Otherwise MAX and MIN could order the
    // two differently.
    std::string inner = a.type.IsText() && !a.plain_column ? Collated(a) : a.sql;
    return Make(name + "(" + d + inner + ")", a.type, true);
  }
  // COUNT, MIN and MAX have returned by now, so only SUM and AVG refuse text.
  if (a.type.IsText()) Fail(8117, "Operand data type varchar is invalid for " + name + " operator.", e.pos);
  TsqlType t = a.type;
  if (t.IsMoney()) {
    // Money sums as the integers it is held in (beyond 64 bits SQLite's integer overflow, which
    // the engine reports as 8115); its average is that sum divided as money divides.
    if (name == "sum") return Make("sum(" + d + a.sql + ")", TsqlType::Of(TypeKind::Money), true);
    // The count is scaled by 10000 to become a money value as well. For 1.00 and 2.00 the sum is
    // held as 30000 and the divisor as 20000, giving 1.50, held as 15000.
    return Make("tsql_mdiv(sum(" + d + a.sql + "), count(" + d + a.sql + ") * 10000)", TsqlType::Of(TypeKind::Money), true);
  }
  if (name == "sum") {
    // A decimal sum widens to 38 digits and keeps its scale. Integer types other than bigint all
    // sum as int, which brings them under the range check below.
    if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, t.scale);
    if (t.IsInteger() && t.kind != TypeKind::BigInt) t = TsqlType::Of(TypeKind::Int);
    std::string sql = "sum(" + d + a.sql + ")";
    if (t.kind == TypeKind::Int) sql = CheckedInteger(sql, 4);  // sum of int is int, 8115 beyond
    // Rounding to the declared scale removes binary residue: 0.1 + 0.2 added as floating point is
    // slightly more than 0.3.
    if (t.ExactScale() >= 0) sql = RoundTo(sql, t.ExactScale());
    return Make(sql, t, true);
  }
  // avg
  if (t.IsInteger()) return Make("CAST(avg(" + d + a.sql + ") AS INTEGER)", TsqlType::Of(TypeKind::Int), true);
  // The average of a decimal gets at least six decimal places: scale 2 becomes 6, while scale 8
  // stays 8.
  if (t.kind == TypeKind::Decimal) t = TsqlType::DecimalOf(38, std::max(6, t.scale));
  std::string sql = "avg(" + d + a.sql + ")";
  if (t.ExactScale() >= 0) sql = RoundTo(sql, t.ExactScale());
  return Make(sql, t, true);
}

Emitted Translator::Function(const Expr& e, Scope& scope) {
  const std::string& name = e.text;
  // Aggregates branch off first because they alone may carry a star or DISTINCT, which the next
  // line rejects for everything else.
  if (IsAggregateName(name)) return Aggregate(e, scope);
  if (e.star || e.distinct) Fail(102, "Incorrect syntax near '*'", e.pos);
  const FunctionEntry* function = FindFunction(name);
  if (!function) Unsupported("the function '" + name + "'", e.pos);
  // The count is checked before emit runs, since emitters index their arguments freely. The
  // message quotes the lower bound, so ROUND with one argument reports 2.
  if (e.args.size() < function->min_args || e.args.size() > function->max_args)
    Fail(174, "The " + name + " function requires " + std::to_string(function->min_args) + " argument(s).", e.pos);
  return function->emit(Call{*this, e, scope});
}

}  // namespace davuz::db::sqlite::translation
