// The T-SQL translator's conversions: how a value of one T-SQL type becomes another where SQL
// Server converts it (comparison, write, assignment, CAST), with every money and decimal rounding.
#include "db/sqlite/tsql_translator_internal.h"

#include <cmath>
#include <cstdlib>

#include "db/sqlite/tsql_functions.h"
#include "db/sqlite/tsql_money.h"
#include "foundation/text.h"

namespace davuz::db::sqlite::translation {

Emitted Translator::Make(std::string sql, TsqlType type, bool aggregate) {
  Emitted e;
  e.sql = std::move(sql);
  e.type = type;
  e.aggregate = aggregate;
  return e;
}

int IntegerBytes(const TsqlType& t) {
  switch (t.kind) {
    case TypeKind::Bit: return 0;
    case TypeKind::TinyInt: return 1;
    case TypeKind::SmallInt: return 2;
    case TypeKind::BigInt: return 8;
    default: return 4;
  }
}

std::string CheckedInteger(const std::string& sql, int bytes) {
  return "tsql_int(" + sql + ", " + std::to_string(bytes) + ")";
}

std::string CheckedFloat(const std::string& sql) { return "tsql_flt(" + sql + ")"; }

bool IsFloatText(std::string_view s) {
  if (s.empty() || s.find_first_of("xXpPnNiI") != std::string_view::npos) return false;  // no hex, inf or nan
  const std::string text(s);
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end && *end == '\0' && end != text.c_str();
}

std::string Translator::RoundTo(const std::string& sql, int scale) {
  return "round(" + sql + ", " + std::to_string(scale) + ")";
}

// Converts `e` to `to` as SQL Server would at that place (see ConvMode).
Emitted Translator::Convert(const Emitted& e, const TsqlType& to, ConvMode mode, size_t pos, int style) {
  const TsqlType& from = e.type;
  if (!to.IsKnown()) return e;
  Emitted r = e;
  r.type = to;
  r.plain_column = false;
  r.literal = false;
  r.exact_scale = -1;
  if (from.kind == TypeKind::Null) {
    r.exact_scale = e.exact_scale;
    r.plain_column = false;
    return r;
  }
  bool text_literal = e.literal && e.literal_kind == LiteralKind::String;
  if (to.IsDateTime()) {
    if (from.IsDateTime()) { r.plain_column = e.plain_column && mode == ConvMode::Compare; return mode == ConvMode::Compare ? e : r; }
    if (text_literal) {
      auto canonical = CanonicalDateTime(e.literal_value);
      if (!canonical) Fail(241, kDateConversionMessage, pos);
      r.sql = foundation::SqlQuote(*canonical);
      r.literal = true;
      r.literal_kind = LiteralKind::String;
      r.literal_value = *canonical;
      return r;
    }
    r.sql = "tsql_dt(" + e.sql + ")";
    return r;
  }
  if (to.IsText()) {
    std::string s;
    if (from.IsText() || !from.IsKnown()) s = e.sql;
    else if (from.IsInteger()) s = "CAST(" + e.sql + " AS TEXT)";
    else if (from.IsMoney()) s = "tsql_str(" + e.sql + ", " + (style == 1 ? "-5" : style == 2 ? "-6" : "-4") + ")";
    else if (from.kind == TypeKind::Decimal) s = "tsql_str(" + e.sql + ", " + std::to_string(from.scale) + ")";
    else if (from.kind == TypeKind::Float) s = "tsql_str(" + e.sql + ", -1)";
    else if (from.IsDateTime()) s = DateToText(e.sql, style);
    else s = e.sql;
    if (mode == ConvMode::Compare) {
      if (from.IsText()) return e;
      r.sql = s;
      return r;
    }
    int n = to.length;
    bool longer = !from.IsText() || from.length < 0 || from.length > n;
    if (mode == ConvMode::Cast && n >= 0 && longer) s = "substr(" + s + ", 1, " + std::to_string(n) + ")";
    if (mode == ConvMode::Write && n >= 0 && longer) {
      if (text_literal && static_cast<int>(CharCount(foundation::TrimBlanks(e.literal_value))) > n)
        Fail(8152, "String or binary data would be truncated.", pos);
      if (!text_literal) s = "tsql_chklen(" + s + ", " + std::to_string(n) + ")";
    }
    r.sql = s;
    if (mode == ConvMode::Compare || (from.IsText() && s == e.sql)) r.plain_column = e.plain_column;
    return r;
  }
  if (to.IsMoney()) return ToMoney(e, to, mode, pos);
  if (from.IsMoney() && to.IsNumeric()) {
    // Ten-thousandths back to units: a whole number rounded, float and decimal divided.
    if (to.IsInteger() && to.kind != TypeKind::Bit) {
      const std::string units = "tsql_mint(" + e.sql + ")";
      r.sql = IntegerBytes(to) < 8 ? CheckedInteger(units, IntegerBytes(to)) : units;
      return r;
    }
    if (to.kind != TypeKind::Bit) {
      r.sql = Operand(e, kPrecMultiplicative) + " / 10000.0";
      r.prec = kPrecMultiplicative;
      if (to.kind == TypeKind::Decimal && to.scale < 4 && mode != ConvMode::Compare) {
        r.sql = RoundTo(r.sql, to.scale);
        r.prec = kPrecAtom;
      }
      return r;
    }
  }
  if (to.kind == TypeKind::Bit) {
    if (text_literal) {
      if (!IsNumberText(e.literal_value)) Fail(245, ConversionNumberMessage(e.literal_value, "bit"), pos);
      r.sql = std::stod(e.literal_value) != 0 ? "1" : "0";
      return r;
    }
    if (from.kind == TypeKind::Bit) return e;
    std::string v = from.IsText() ? "tsql_num(" + e.sql + ", 0)" : Operand(e, kPrecEquality + 1);
    r.sql = "(CASE WHEN " + v + " IS NULL THEN NULL WHEN " + v + " <> 0 THEN 1 ELSE 0 END)";
    return r;
  }
  if (to.IsInteger()) {
    // Into a narrower integer, from a number that is no integer, or from text: tsql_int keeps
    // the value within the type's range or raises SQL Server's overflow error.
    const int bytes = IntegerBytes(to);
    if (from.IsInteger()) {
      if (mode == ConvMode::Compare) return e;
      r.sql = IntegerBytes(from) <= bytes ? e.sql : CheckedInteger(e.sql, bytes);
      return r;
    }
    if (text_literal) {
      std::string t(foundation::TrimBlanks(e.literal_value));
      if (t.empty()) { r.sql = "0"; return r; }
      if (!IsIntegerText(t)) {
        if (mode == ConvMode::Compare && IsNumberText(t)) { r.sql = t; r.type = TsqlType::DecimalOf(18, 6); return r; }
        Fail(245, ConversionNumberMessage(e.literal_value, to.ToString()), pos);
      }
      if (!FitsInteger(std::stold(t), bytes))
        Fail(248, "The conversion of the varchar value '" + e.literal_value + "' overflowed an " + to.ToString() + " column.", pos);
      r.sql = t;
      return r;
    }
    if (from.IsText() || !from.IsKnown()) { r.sql = CheckedInteger(e.sql, bytes); return r; }
    if (mode == ConvMode::Compare) return e;
    // decimal and float convert truncated (money, rounded, is converted above).
    r.sql = CheckedInteger(e.sql, bytes);
    return r;
  }
  if (to.IsNumeric()) {  // money, decimal, float
    int scale = to.ExactScale();
    if (text_literal) {
      std::string t(foundation::TrimBlanks(e.literal_value));
      if (to.kind == TypeKind::Float && IsFloatText(t)) {  // '1e5': float reads an exponent
        if (!std::isfinite(std::strtod(t.c_str(), nullptr))) Fail(8115, OverflowMessage("float"), pos);
        r.sql = t;
        return r;
      }
      if (!IsNumberText(t)) {
        if (to.IsMoney() && t.empty()) { r.sql = "0"; return r; }
        Fail(to.IsMoney() ? 235 : 8114, to.IsMoney() ? "Cannot convert a char value to money. The char value has incorrect syntax." : "Error converting data type varchar to numeric.", pos);
      }
      r.sql = t;
      if (scale >= 0 && mode != ConvMode::Compare) r.sql = RoundTo(t, scale);
      return r;
    }
    if (from.IsText() || !from.IsKnown()) {
      r.sql = "tsql_num(" + e.sql + ", 0)";
      if (scale >= 0 && mode != ConvMode::Compare) r.sql = RoundTo(r.sql, scale);
      return r;
    }
    if (mode == ConvMode::Compare) return e;
    if (from.IsInteger()) {
      r.sql = to.kind == TypeKind::Float || mode == ConvMode::Cast ? "CAST(" + e.sql + " AS REAL)" : e.sql;
      if (r.sql == e.sql) r.exact_scale = e.exact_scale;
      return r;
    }
    if (scale >= 0) {
      int from_scale = from.ExactScale();
      r.exact_scale = scale;
      if (from_scale >= 0 && from_scale <= scale && e.plain_column) return r;  // already exact
      // A CASE of such columns and integers (the log's quantity columns): exact as well.
      if (e.exact_scale >= 0 && e.exact_scale <= scale) return r;
      r.sql = RoundTo(e.sql, scale);
      return r;
    }
    if (mode == ConvMode::Cast) r.sql = "CAST(" + e.sql + " AS REAL)";
    return r;
  }
  return r;
}

// `e` as money: ten-thousandths, as the ledger stores money. Literals are scaled here, exactly
// (rounded half away from zero at the fourth decimal, as SQL Server converts them), except in
// a comparison, where a decimal literal keeps its further decimals.
Emitted Translator::ToMoney(const Emitted& e, const TsqlType& to, ConvMode mode, size_t pos) {
  const TsqlType& from = e.type;
  Emitted r = e;
  r.type = to;
  r.plain_column = false;
  r.literal = false;
  r.exact_scale = -1;
  r.prec = kPrecAtom;
  const bool small = to.kind == TypeKind::SmallMoney && mode != ConvMode::Compare;
  const std::string flags = small ? "2" : "0";
  if (from.kind == TypeKind::Null) return r;
  if (from.IsMoney()) {
    if (small && from.kind == TypeKind::Money) {
      r.sql = "tsql_mny(" + e.sql + ", 3)";
      return r;
    }
    if (mode == ConvMode::Compare) return e;
    Emitted same = e;
    same.type = to;
    same.plain_column = false;
    return same;
  }
  auto scaled_literal = [&](const std::string& text, bool is_text) {
    int64_t raw = 0;
    switch (MoneyOfText(text, raw)) {
      case MoneyText::NotNumber:
        if (is_text) Fail(235, "Cannot convert a char value to money. The char value has incorrect syntax.", pos);
        return false;
      case MoneyText::Overflow: Fail(8115, OverflowMessage(small ? "smallmoney" : "money"), pos);
      case MoneyText::Ok: break;
    }
    if (small && (raw > 2147483647LL || raw < -2147483648LL)) Fail(8115, OverflowMessage("smallmoney"), pos);
    r.sql = std::to_string(raw);
    if (raw < 0) r.prec = kPrecUnary;
    return true;
  };
  // An integer literal of a statement may be lifted out by its shape and bound as written: it
  // is scaled where it is used, alike whether this translation lifts it or not. DDL prints it.
  const bool marked = marking_ && e.literal && e.literal_kind == LiteralKind::Integer && from.kind == TypeKind::Int;
  if (e.literal && e.literal_kind == LiteralKind::String) {
    scaled_literal(e.literal_value, true);
    return r;
  }
  if (marked) {
    r.sql = Operand(e, kPrecMultiplicative) + " * 10000";
    r.prec = kPrecMultiplicative;
    if (small) r.sql = "tsql_mny(" + e.sql + ", 2)", r.prec = kPrecAtom;
    return r;
  }
  if (e.literal && e.literal_kind == LiteralKind::Decimal && from.kind == TypeKind::Decimal && IsLifted(e)) {
    // A decimal of at most four places scales alike in a comparison and elsewhere: lifted, it
    // is scaled by the engine for each value of the shape. smallmoney's range, and further
    // places kept in a comparison, depend on the value: those are printed by value.
    // The engine scales the digits, the sign stays printed: the digits must fit on their own
    // (-922337203685477.5808 does not).
    const bool negative = e.literal_value[0] == '-';
    int64_t raw = 0;
    if (!small && from.scale <= 4 &&
        MoneyOfText(std::string_view(e.literal_value).substr(negative ? 1 : 0), raw) == MoneyText::Ok) {
      r.sql = MarkedMoney(e);
      if (negative) r.prec = kPrecUnary;
      return r;
    }
    DependsOnValue(e);
  }
  if (e.literal && (e.literal_kind == LiteralKind::Integer || e.literal_kind == LiteralKind::Decimal) &&
      from.kind != TypeKind::Float) {
    if (mode == ConvMode::Compare && e.literal_kind == LiteralKind::Decimal) {
      const std::string exact = ScaledDecimalText(e.literal_value);
      if (!exact.empty()) {
        r.sql = exact;
        if (exact[0] == '-') r.prec = kPrecUnary;
        return r;
      }
    }
    if (scaled_literal(e.literal_value, false)) return r;
  }
  if (from.IsInteger() && IntegerBytes(from) < 8 && !small) {
    r.sql = Operand(e, kPrecMultiplicative) + " * 10000";  // within 64 bits for any int
    r.prec = kPrecMultiplicative;
    return r;
  }
  r.sql = "tsql_mny(" + e.sql + ", " + flags + ")";
  return r;
}

std::string Translator::DateToText(const std::string& sql, int style) {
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
void Translator::Comparable(Emitted& l, Emitted& r, size_t pos) {
  if (l.type.IsDateTime() && !r.type.IsDateTime()) r = Convert(r, l.type, ConvMode::Compare, pos);
  else if (r.type.IsDateTime() && !l.type.IsDateTime()) l = Convert(l, r.type, ConvMode::Compare, pos);
  else if (l.type.IsMoney() != r.type.IsMoney()) {
    // Money against another number: an integer, text or decimal literal becomes money (the
    // stored integer is compared as it stands); a float or decimal expression compares with
    // the money in units.
    Emitted& m = l.type.IsMoney() ? l : r;
    Emitted& o = l.type.IsMoney() ? r : l;
    const bool exact_literal = o.literal && o.literal_kind == LiteralKind::Decimal && o.type.kind == TypeKind::Decimal;
    if (o.type.kind == TypeKind::Float || (o.type.kind == TypeKind::Decimal && !exact_literal))
      m = Convert(m, TsqlType::Of(TypeKind::Float), ConvMode::Compare, pos);
    else if (o.type.IsNumeric() || o.type.IsText() || o.type.kind == TypeKind::Unknown)
      o = Convert(o, m.type, ConvMode::Compare, pos);
  }
  else if (l.type.IsNumeric() && (r.type.IsText())) r = Convert(r, l.type, ConvMode::Compare, pos);
  else if (r.type.IsNumeric() && (l.type.IsText())) l = Convert(l, r.type, ConvMode::Compare, pos);
}

bool Translator::BothText(const Emitted& l, const Emitted& r) {
  auto texty = [](const TsqlType& t) { return t.IsText() || t.kind == TypeKind::Unknown || t.kind == TypeKind::Null; };
  return (l.type.IsText() || r.type.IsText()) && texty(l.type) && texty(r.type);
}

}  // namespace davuz::db::sqlite::translation
