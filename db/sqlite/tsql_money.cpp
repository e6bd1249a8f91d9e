// Money of the embedded ledger: exact text conversions and the SQLite functions that give money
// SQL Server's arithmetic on its 64-bit integer of ten-thousandths (rounding, overflow 8115).
#include "db/sqlite/tsql_money.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "db/sqlite/tsql_functions.h"

namespace davuz::db::sqlite {
namespace {

using Wide = __int128;

constexpr Wide kMoneyMax = std::numeric_limits<int64_t>::max();
constexpr Wide kMoneyMin = std::numeric_limits<int64_t>::min();
constexpr Wide kSmallMoneyMax = 2147483647;
constexpr Wide kSmallMoneyMin = -2147483647 - 1;

constexpr const char* kMoneySyntax = "Cannot convert a char value to money. The char value has incorrect syntax.";

bool InRange(Wide v, bool small) {
  return small ? v >= kSmallMoneyMin && v <= kSmallMoneyMax : v >= kMoneyMin && v <= kMoneyMax;
}

// p / d rounded half away from zero, as SQL Server rounds money.
Wide DivRound(Wide p, Wide d) {
  Wide q = p / d;
  Wide r = p % d;
  if (r < 0) r = -r;
  const Wide ad = d < 0 ? -d : d;
  if (2 * r >= ad) q += ((p < 0) != (d < 0)) ? -1 : 1;
  return q;
}

// Reads decimal text into ten-thousandths rounded; false when it is no plain decimal number.
bool ScaledOfText(std::string_view text, Wide& out, bool& overflow) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  overflow = false;
  out = 0;
  if (b == e) return true;  // '' converts to 0
  bool negative = false;
  if (text[b] == '+' || text[b] == '-') negative = text[b++] == '-';
  if (b < e && text[b] == '$') ++b;  // SQL Server reads a currency sign
  Wide units = 0;
  int digits = 0, decimals = 0;
  bool point = false, round_up = false;
  for (size_t k = b; k < e; ++k) {
    const char ch = text[k];
    if (ch == '.' && !point) { point = true; continue; }
    if (ch < '0' || ch > '9') return false;
    ++digits;
    if (point && decimals >= 4) {
      if (decimals++ == 4) round_up = ch >= '5';
      continue;
    }
    if (point) ++decimals;
    if (units < kMoneyMax * 10) units = units * 10 + (ch - '0');  // beyond: overflow below
  }
  if (digits == 0) return false;
  for (; decimals < 4; ++decimals) units *= 10;
  if (round_up) ++units;
  out = negative ? -units : units;
  overflow = !InRange(out, false);
  return true;
}

void Raise(sqlite3_context* ctx, int number, std::string_view message) {
  const std::string text = TsqlErrorMessage(number, message);
  sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

void Overflow(sqlite3_context* ctx, bool small) { Raise(ctx, 8115, OverflowMessage(small ? "smallmoney" : "money")); }

// A money argument (ten-thousandths). SQLite turns an integer + - * that overflows 64 bits into
// a float: beyond the range that is money's overflow.
bool ScaledArg(sqlite3_context* ctx, sqlite3_value* v, Wide& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = sqlite3_value_int64(v); return true;
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      if (!(std::fabs(d) < 9223372036854775808.0)) { Overflow(ctx, false); return false; }
      out = static_cast<Wide>(std::llround(d));
      return true;
    }
    default: {
      int64_t raw = 0;
      const unsigned char* t = sqlite3_value_text(v);
      const std::string_view text(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)));
      const MoneyText read = MoneyOfText(text, raw);
      if (read == MoneyText::NotNumber) { Raise(ctx, 235, kMoneySyntax); return false; }
      if (read == MoneyText::Overflow) { Overflow(ctx, false); return false; }
      out = raw;
      return true;
    }
  }
}

void ResultMoney(sqlite3_context* ctx, Wide v, bool small = false) {
  if (!InRange(v, small)) { Overflow(ctx, small); return; }
  sqlite3_result_int64(ctx, static_cast<int64_t>(v));
}

// tsql_mny(x, flags): x as money. flags 1: x is money already (ten-thousandths), only checked;
// otherwise x is a number or text in units, converted and rounded. flags 2: smallmoney's range.
void MoneyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int flags = sqlite3_value_int(argv[1]);
  const bool small = (flags & 2) != 0;
  const int storage = sqlite3_value_type(argv[0]);
  if (storage == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  Wide v = 0;
  if (flags & 1) {
    if (!ScaledArg(ctx, argv[0], v)) return;
  } else if (storage == SQLITE_INTEGER) {
    v = static_cast<Wide>(sqlite3_value_int64(argv[0])) * kMoneyScale;
  } else if (storage == SQLITE_FLOAT) {
    const double d = sqlite3_value_double(argv[0]);
    if (!std::isfinite(d) || std::fabs(d) >= 1e15) { Overflow(ctx, small); return; }
    // A decimal of the ledger is held as a double: its shortest decimal text is the value meant
    // (0.00005, not 0.0000499999...), rounded from there as SQL Server rounds the decimal.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    bool overflow = false;
    if (!ScaledOfText(buf, v, overflow)) v = static_cast<Wide>(std::llround(d * 10000.0));
  } else {
    if (!ScaledArg(ctx, argv[0], v)) return;
  }
  ResultMoney(ctx, v, small);
}

// tsql_mmul(a, b): money × money, rounded to four decimals.
void MultiplyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  Wide a = 0, b = 0;
  if (!ScaledArg(ctx, argv[0], a) || !ScaledArg(ctx, argv[1], b)) return;
  ResultMoney(ctx, DivRound(a * b, kMoneyScale));
}

// tsql_mdiv(a, b): money ÷ money, rounded to four decimals; 8134 for a zero divisor.
void DivideFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  Wide a = 0, b = 0;
  if (!ScaledArg(ctx, argv[0], a) || !ScaledArg(ctx, argv[1], b)) return;
  if (b == 0) { Raise(ctx, 8134, "Divide by zero error encountered."); return; }
  ResultMoney(ctx, DivRound(a * kMoneyScale, b));
}

// tsql_mint(m): money to a whole number of units, rounded half away from zero.
void IntegerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  Wide a = 0;
  if (!ScaledArg(ctx, argv[0], a)) return;
  sqlite3_result_int64(ctx, static_cast<int64_t>(DivRound(a, kMoneyScale)));
}

// tsql_mround(m, n, how): ROUND(m, n) (how 0), FLOOR (1) or CEILING (2) of money, as money.
void RoundFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  Wide a = 0;
  if (!ScaledArg(ctx, argv[0], a)) return;
  const int how = sqlite3_value_int(argv[2]);
  int places = how == 0 ? sqlite3_value_int(argv[1]) : 0;
  if (places >= 4) { ResultMoney(ctx, a); return; }
  if (places < -15) places = -15;
  Wide step = 1;
  for (int k = places; k < 4; ++k) step *= 10;
  Wide q = a / step, r = a % step;
  if (how == 0) q = DivRound(a, step);
  else if (how == 1 && r < 0) q -= 1;
  else if (how == 2 && r > 0) q += 1;
  ResultMoney(ctx, q * step);
}

}  // namespace

MoneyText MoneyOfText(std::string_view text, int64_t& raw) {
  Wide v = 0;
  bool overflow = false;
  if (!ScaledOfText(text, v, overflow)) return MoneyText::NotNumber;
  if (overflow) return MoneyText::Overflow;
  raw = static_cast<int64_t>(v);
  return MoneyText::Ok;
}

std::string ScaledDecimalText(std::string_view text) {
  std::string sign, whole, frac;
  size_t k = 0;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) { if (text[k] == '-') sign = "-"; ++k; }
  bool point = false;
  for (; k < text.size(); ++k) {
    const char ch = text[k];
    if (ch == '.' && !point) { point = true; continue; }
    if (ch < '0' || ch > '9') return "";
    (point ? frac : whole) += ch;
  }
  if (whole.empty() && frac.empty()) return "";
  while (frac.size() < 4) frac += '0';
  std::string digits = whole + frac.substr(0, 4);
  const size_t lead = digits.find_first_not_of('0');
  digits = lead == std::string::npos ? "0" : digits.substr(lead);
  std::string rest = frac.substr(4);
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  return sign + digits + (rest.empty() ? "" : "." + rest);
}

std::string MoneyToText(int64_t raw, int decimals, bool commas) {
  Wide step = 1;
  for (int k = decimals; k < 4; ++k) step *= 10;
  Wide v = DivRound(raw, step);
  const bool negative = v < 0;
  if (negative) v = -v;
  Wide pow10 = 1;
  for (int k = 0; k < decimals; ++k) pow10 *= 10;
  std::string whole = std::to_string(static_cast<unsigned long long>(v / pow10));
  if (commas) {
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  }
  std::string out = (negative ? "-" : "") + whole;
  if (decimals > 0) {
    std::string frac = std::to_string(static_cast<unsigned long long>(v % pow10));
    out += "." + std::string(static_cast<size_t>(decimals) - frac.size(), '0') + frac;
  }
  return out;
}

void RegisterMoneyFunctions(sqlite3* db) {
  constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "tsql_mny", 2, kPure, nullptr, MoneyFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_mmul", 2, kPure, nullptr, MultiplyFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_mdiv", 2, kPure, nullptr, DivideFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_mint", 1, kPure, nullptr, IntegerFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_mround", 3, kPure, nullptr, RoundFunction, nullptr, nullptr);
}

}  // namespace davuz::db::sqlite
