// Registered SQLite functions that give SQL Server's text matching, date and conversion
// semantics to translated statements; also the batch interpreter's variable cells.
#include "db/sqlite/tsql_functions.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "db/sqlite/tsql_information_schema.h"
#include "db/sqlite/tsql_money.h"
#include "foundation/text.h"

namespace davuz::db::sqlite {
namespace {

// Decodes one UTF-8 code point at `pos` (advancing it); malformed bytes pass as themselves.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  // The caller must pass pos below s.size(), since the byte there is read without a check. Both
  // exits move pos by at least one, which is what ends the callers' loops.
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) { ++pos; return c; }
  // The lead byte tells how many continuation bytes follow: 0xC3 gives 1, 0xE3 gives 2, 0xF0 gives
  // 3. A stray continuation byte (0x80 to 0xBF) gives 0 and is returned alone, as is a lead byte
  // whose sequence would run past the end.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || pos + static_cast<size_t>(extra) >= s.size()) { ++pos; return c; }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
  // bytes. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

// Simple case and width folding of the scripts the ledger's data uses, for LIKE.
char32_t Fold(char32_t cp) {
  // This must come before the ASCII step, which then also lowers the case: full width A, 0xFF21,
  // becomes 0x41 here and 0x61 below.
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full width to ASCII
  if (cp == 0x3000) cp = 0x20;                     // ideographic space
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp >= 0x100 && cp <= 0x17F) {
    // In Latin Extended-A capital and small letters are neighbours. In these two ranges the
    // capital is the odd one (0x141 to 0x142), in the rest of the block the even one (0x100 to
    // 0x101).
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 1) ? cp + 1 : cp;
    // The excluded code points do not follow the pairing, so they stay as they are; adding 1 to
    // 0x178, for instance, would give an unrelated letter, as its small form is 0xFF.
    if (cp != 0x130 && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x178) return (cp % 2 == 0) ? cp + 1 : cp;
    return cp;
  }
  // 0x3A2 is an unassigned gap in the Greek capitals.
  if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  // These Cyrillic capitals lie 80 below their small forms, not 32: 0x401 becomes 0x451.
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  // The byte count is an upper bound for the code points, so the vector does not grow while it is
  // filled.
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) out.push_back(Fold(NextCodePoint(s, pos)));
  return out;
}

// The text must be asked for before its byte count, because sqlite3_value_text may convert the
// value and the count has to describe the converted form. The view points into SQLite's memory for
// the argument: copy it if it has to outlive the call. NULL gives an empty view.
std::string_view TextArg(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  int bytes = sqlite3_value_bytes(value);
  return text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string_view();
}

// SQLite's error result carries just a text here, so the SQL Server number travels inside it and
// ParseTsqlErrorMessage takes it out again. This does not leave the calling function; callers
// return right after it so that no later result replaces the error.
void RaiseTsql(sqlite3_context* ctx, int number, std::string_view message) {
  std::string text = TsqlErrorMessage(number, message);
  sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A NULL pattern or text makes the result NULL rather than false, so NOT LIKE does not become
  // true for it either.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // -1 stands for no escape character; an empty or NULL third argument leaves it so.
  int escape = -1;
  if (argc == 3) {
    std::string_view e = TextArg(argv[2]);
    if (!e.empty()) escape = static_cast<unsigned char>(e[0]);
  }
  // like(pattern, text): SQLite passes the pattern first.
  sqlite3_result_int(ctx, TsqlLike(TextArg(argv[0]), TextArg(argv[1]), escape) ? 1 : 0);
}

// Converts a day count to calendar fields by way of the Julian day number. For 0: z = 2415021, a =
// 2415033, b = 2416557, c = 6615, d = 2416128, e = 14, which gives day 429 - 428 = 1, month 1 and
// year 6615 - 4715 = 1900.
std::string FormatDays(double days_since_1900) {
  // 1900-01-01 is Julian day 2415020.5.
  double jd = 2415020.5 + days_since_1900;
  // Julian days begin at noon; adding a half moves the boundary to midnight, so z is the whole day
  // and frac the part of it since midnight. The floor also keeps frac from going negative.
  int64_t z = static_cast<int64_t>(std::floor(jd + 0.5));
  double frac = jd + 0.5 - static_cast<double>(z);
  int64_t a = z;
  // From this day number on the Gregorian leap year rule applies, so the skipped century leap days
  // are added back; earlier days are taken as Julian calendar dates.
  if (z >= 2299161) {
    int64_t alpha = static_cast<int64_t>((static_cast<double>(z) - 1867216.25) / 36524.25);
    a = z + 1 + alpha - alpha / 4;
  }
  int64_t b = a + 1524;
  int64_t c = static_cast<int64_t>((static_cast<double>(b) - 122.1) / 365.25);
  int64_t d = static_cast<int64_t>(365.25 * static_cast<double>(c));
  int64_t e = static_cast<int64_t>(static_cast<double>(b - d) / 30.6001);
  int day = static_cast<int>(b - d - static_cast<int64_t>(30.6001 * static_cast<double>(e)));
  int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
  int secs = static_cast<int>(std::llround(frac * 86400.0));
  // Rounding can reach a full day, as frac 0.999999 gives 86400. It is held at 23:59:59, since the
  // date fields are already fixed and 24:00:00 is no valid time.
  if (secs >= 86400) secs = 86399;
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, secs / 3600,
                (secs / 60) % 60, secs % 60);
  return buf;
}

// tsql_dt(x): the canonical datetime text of x, raising SQL Server's conversion error.
void DateTimeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    // A number counts days from 1900-01-01 with the time as its fraction: 1.5 gives 1900-01-02
    // 12:00:00.
    case SQLITE_INTEGER: case SQLITE_FLOAT: {
      std::string text = FormatDays(sqlite3_value_double(argv[0]));
      sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      auto canonical = CanonicalDateTime(TextArg(argv[0]));
      if (!canonical) { RaiseTsql(ctx, 241, kDateConversionMessage); return; }
      sqlite3_result_text(ctx, canonical->c_str(), static_cast<int>(canonical->size()), SQLITE_TRANSIENT);
    }
  }
}

// tsql_num(x, to_int): text to a number as SQL Server converts it, raising on non-numbers.
void NumberFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int to_int = sqlite3_value_int(argv[1]);
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    // An integer stays an integer whatever to_int says; the flag matters for floats and text.
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT:
      if (to_int) sqlite3_result_int64(ctx, static_cast<int64_t>(sqlite3_value_double(argv[0])));
      else sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
      return;
    default: break;
  }
  std::string_view text = TextArg(argv[0]);
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // The copy gives strtoll and strtod the terminating NUL they need, which a view into the
  // argument's middle does not have.
  std::string trimmed(text.substr(b, e - b));
  // Blank text converts to 0 as an integer, while in the other mode it falls through to error 8114
  // at the end.
  if (trimmed.empty() && to_int) { sqlite3_result_int(ctx, 0); return; }
  char* end = nullptr;
  if (to_int) {
    long long v = std::strtoll(trimmed.c_str(), &end, 10);
    // The whole text has to be consumed: '12a' stops at the 'a' and '12.5' at the point, and both
    // raise 245. The message quotes the text as it came, blanks included.
    if (!trimmed.empty() && end && *end == '\0') { sqlite3_result_int64(ctx, v); return; }
    RaiseTsql(ctx, 245, ConversionNumberMessage(text, "int"));
    return;
  }
  double v = std::strtod(trimmed.c_str(), &end);
  bool ok = !trimmed.empty() && end && *end == '\0' &&
            trimmed.find_first_of("xXpPnN") == std::string::npos;  // no hex, inf or nan
  // strtod returns infinity for text such as '1e400', which is a well formed number and so gets
  // the overflow error instead of the conversion error.
  if (ok && !std::isfinite(v)) { RaiseTsql(ctx, 8115, OverflowMessage("float")); return; }
  if (ok) { sqlite3_result_double(ctx, v); return; }
  RaiseTsql(ctx, 8114, "Error converting data type varchar to numeric.");
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// tsql_str(x, mode): x as SQL Server's CONVERT to varchar writes it. mode >= 0: that many
// decimals (decimal its scale); -1 float; -2 integer; -3 datetime (style 0); money held as
// ten-thousandths: -4 style 0 (2 decimals), -5 style 1 (2 decimals, separators), -6 style 2 (4).
void StringFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int mode = sqlite3_value_int(argv[1]);
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  char buf[96];
  std::string out;
  // The branches depend on their order: the money modes come first, then datetime text, then text
  // that passes unchanged, and last the numbers by mode.
  if (mode <= -4 && type == SQLITE_INTEGER) {
    out = MoneyToText(sqlite3_value_int64(argv[0]), mode == -6 ? 4 : 2, mode == -5);
  } else if (mode <= -4) {
    std::snprintf(buf, sizeof buf, "%.*f", mode == -6 ? 4 : 2, sqlite3_value_double(argv[0]));
    out = buf;
  } else if (mode == -3 && type == SQLITE_TEXT) {
    std::string_view t = TextArg(argv[0]);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::string copy(t);
    // Three fields are enough, so a date without a time prints as midnight. The month is checked
    // here because it indexes kMonths below.
    if (std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3 && mo >= 1 && mo <= 12) {
      // Hours 0 and 12 both print as 12, and 13 prints as 1; AM or PM is taken from the 24-hour
      // value.
      int h12 = h % 12 == 0 ? 12 : h % 12;
      // Day and hour are padded with a blank, not a zero, and the seconds are dropped: '2024-03-05
      // 14:07:00' becomes 'Mar  5 2024  2:07PM'.
      std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", kMonths[mo - 1], d, y, h12, mi, h < 12 ? "AM" : "PM");
      out = buf;
    } else {
      out = copy;
    }
  } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
    out = std::string(TextArg(argv[0]));
  } else if (mode == -2 || type == SQLITE_INTEGER) {
    if (type == SQLITE_INTEGER) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(sqlite3_value_int64(argv[0])));
    else std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(sqlite3_value_double(argv[0])));
    out = buf;
    // A whole number in a decimal mode still shows its scale, replacing the plain digits written
    // above: 5 with mode 2 becomes '5.00'.
    if (mode >= 0 && type == SQLITE_INTEGER) {
      std::snprintf(buf, sizeof buf, "%.*f", mode, static_cast<double>(sqlite3_value_int64(argv[0])));
      out = buf;
    }
  } else if (mode >= 0) {
    std::snprintf(buf, sizeof buf, "%.*f", mode, sqlite3_value_double(argv[0]));
    out = buf;
  } else {
    // Six significant digits, with an exponent when the number needs more: 1234567.0 becomes
    // '1.23457e+06'.
    std::snprintf(buf, sizeof buf, "%.6g", sqlite3_value_double(argv[0]));
    out = buf;
  }
  sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// tsql_chklen(x, n): raises 8152 when x has more than n characters before its trailing blanks.
void CheckLengthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Numbers, NULL and blobs have no length to check here and pass through as they are.
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) { sqlite3_result_value(ctx, argv[0]); return; }
  int limit = sqlite3_value_int(argv[1]);
  // No more bytes than the limit: no more characters either (the usual case, asked per row).
  if (sqlite3_value_bytes(argv[0]) <= limit) { sqlite3_result_value(ctx, argv[0]); return; }
  std::string_view text = TextArg(argv[0]);
  // cut becomes the byte offset just after the first `limit` characters. A negative limit is never
  // met by the count, so cut stays at the end and the whole text is returned.
  size_t chars = 0, pos = 0, cut = text.size();
  while (pos < text.size()) {
    if (static_cast<int>(chars) == limit) cut = pos;
    NextCodePoint(text, pos);
    ++chars;
  }
  if (static_cast<int>(chars) <= limit) { sqlite3_result_value(ctx, argv[0]); return; }
  // Excess made of blanks alone is dropped without an error: with limit 3, 'abc  ' gives 'abc' and
  // 'abcd' raises 8152.
  if (!foundation::TrimTrailingSpaces(text.substr(cut)).empty()) {
    RaiseTsql(ctx, 8152, "String or binary data would be truncated.");
    return;
  }
  sqlite3_result_text(ctx, text.data(), static_cast<int>(cut), SQLITE_TRANSIENT);
}

// tsql_int(x, bytes): x as the integer type of that many bytes (1 tinyint, 2 smallint, 4 int,
// 8 bigint) as SQL Server converts it: a float or decimal truncated toward zero, text read as an
// integer; beyond the type's range SQL Server's overflow error (8115), never a silent wrap. An
// int64 overflow of SQLite's arithmetic arrives here as a float and fails the same way.
void IntegerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int bytes = sqlite3_value_int(argv[1]);
  // The value is held in floating point so that a float far beyond int64 can be compared with the
  // type's range before the cast, which is undefined for values that do not fit.
  long double value = 0;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: value = static_cast<long double>(sqlite3_value_int64(argv[0])); break;
    // Truncation comes before the range check, so 255.9 still fits a tinyint as 255.
    case SQLITE_FLOAT: value = std::trunc(static_cast<long double>(sqlite3_value_double(argv[0]))); break;
    default: {
      std::string_view text = TextArg(argv[0]);
      size_t b = 0, e = text.size();
      while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
      while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
      std::string trimmed(text.substr(b, e - b));
      if (trimmed.empty()) { sqlite3_result_int(ctx, 0); return; }
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE
      // would be taken for an overflow of this text.
      errno = 0;
      const long long v = std::strtoll(trimmed.c_str(), &end, 10);
      if (!end || *end != '\0') { RaiseTsql(ctx, 245, ConversionNumberMessage(text, IntegerTypeName(bytes))); return; }
      // Text out of range has its own error: '300' as a tinyint raises 248, while the number 300
      // reaches the check at the end and raises 8115.
      if (errno == ERANGE || !FitsInteger(static_cast<long double>(v), bytes)) {
        RaiseTsql(ctx, 248, "The conversion of the varchar value '" + std::string(text) + "' overflowed an " +
                                std::string(IntegerTypeName(bytes)) + " column.");
        return;
      }
      sqlite3_result_int64(ctx, v);
      return;
    }
  }
  if (!FitsInteger(value, bytes)) { RaiseTsql(ctx, 8115, OverflowMessage(IntegerTypeName(bytes))); return; }
  sqlite3_result_int64(ctx, static_cast<int64_t>(value));
}

// tsql_flt(x): x, or SQL Server's overflow error when float arithmetic left the range of a
// double (SQLite would give Inf).
void FloatFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(argv[0]))) {
    RaiseTsql(ctx, 8115, OverflowMessage("float"));
    return;
  }
  sqlite3_result_value(ctx, argv[0]);
}

// tsql_nz(x [, dividend]): x, or SQL Server's divide-by-zero error when x is 0 (SQLite would
// give NULL) and the dividend, when given, is not NULL (NULL / 0 is NULL).
void NonZeroFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  const bool null_dividend = argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL;
  // The dividend is looked at first, so that NULL / 0 gives NULL before the zero test can raise.
  if (null_dividend) return sqlite3_result_null(ctx);
  // The test goes by storage class: NULL and text divisors are handed on unchanged, even the text
  // '0'.
  if ((type == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) == 0) ||
      (type == SQLITE_FLOAT && sqlite3_value_double(argv[0]) == 0.0)) {
    RaiseTsql(ctx, 8134, "Divide by zero error encountered.");
    return;
  }
  sqlite3_result_value(ctx, argv[0]);
}

// tsql_raise(number, message): raises the error as SQL Server would report it.
void RaiseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  RaiseTsql(ctx, sqlite3_value_int(argv[0]), TextArg(argv[1]));
}

// Text is copied into the result (SQLITE_TRANSIENT), because a later tsql_setvar may overwrite the
// cell while SQLite still holds the value.
void ResultValue(sqlite3_context* ctx, const SqlValue& v) {
  switch (v.kind) {
    case SqlValue::Kind::Null: sqlite3_result_null(ctx); break;
    case SqlValue::Kind::Integer: sqlite3_result_int64(ctx, v.integer); break;
    case SqlValue::Kind::Real: sqlite3_result_double(ctx, v.real); break;
    case SqlValue::Kind::Text:
      sqlite3_result_text(ctx, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
      break;
  }
}

// Counts code points but cuts at a byte offset between them, so a multi-byte character is not
// split: limit 1 keeps both bytes of a leading 0xE9.
std::string CutToLength(std::string_view text, int limit) {
  size_t chars = 0, pos = 0;
  while (pos < text.size()) {
    if (static_cast<int>(chars) == limit) return std::string(text.substr(0, pos));
    NextCodePoint(text, pos);
    ++chars;
  }
  return std::string(text);
}

void VarFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* state = static_cast<FunctionState*>(sqlite3_user_data(ctx));
  int slot = sqlite3_value_int(argv[0]);
  // A slot outside the running batch's cells reads as NULL instead of raising.
  if (slot < 0 || static_cast<size_t>(slot) >= state->vars.size()) { sqlite3_result_null(ctx); return; }
  ResultValue(ctx, state->vars[static_cast<size_t>(slot)]);
}

void SetVarFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* state = static_cast<FunctionState*>(sqlite3_user_data(ctx));
  int slot = sqlite3_value_int(argv[0]);
  if (slot < 0 || static_cast<size_t>(slot) >= state->vars.size()) { sqlite3_result_null(ctx); return; }
  SqlValue& cell = state->vars[static_cast<size_t>(slot)];
  // The slot was checked against vars alone, so var_types must hold a type for every cell of vars,
  // in the same order.
  const TsqlType& type = state->var_types[static_cast<size_t>(slot)];
  switch (sqlite3_value_type(argv[1])) {
    case SQLITE_NULL: cell = SqlValue{}; break;
    case SQLITE_INTEGER: cell = SqlValue{SqlValue::Kind::Integer, sqlite3_value_int64(argv[1]), 0, {}}; break;
    case SQLITE_FLOAT: cell = SqlValue{SqlValue::Kind::Real, 0, sqlite3_value_double(argv[1]), {}}; break;
    default: {
      std::string text(TextArg(argv[1]));
      // A negative length means the type sets no limit. Otherwise longer text is cut without an
      // error, unlike in tsql_chklen: 'abcdef' stored in a cell of length 3 becomes 'abc'.
      if (type.IsText() && type.length >= 0) text = CutToLength(text, type.length);
      cell = SqlValue{SqlValue::Kind::Text, 0, 0, std::move(text)};
    }
  }
  // Returns the cell and not the argument, so the statement sees the value after the cut.
  ResultValue(ctx, cell);
}

void IdentityFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* state = static_cast<FunctionState*>(sqlite3_user_data(ctx));
  ResultValue(ctx, state->identity);
}

// Local time to the second, in the same layout CanonicalDateTime writes, so the two compare as
// text.
void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  sqlite3_result_text(ctx, buf, -1, SQLITE_TRANSIENT);
}

bool IsDigits(std::string_view s) {
  // Empty is not a number here; this is how CanonicalDateTime rejects missing parts such as
  // '2024--05' or '12:'.
  if (s.empty()) return false;
  for (char c : s) if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

namespace {
// Matches p from pi against t from ti, both already folded by TsqlLike. It walks the two in step
// and calls itself just for '%', where several continuations must be tried.
bool LikeMatch(const std::vector<char32_t>& p, size_t pi, const std::vector<char32_t>& t, size_t ti, int escape) {
  while (pi < p.size()) {
    char32_t c = p[pi];
    // The character after the escape is compared literally, so '%', '_' and '[' lose their
    // meaning. An escape at the very end of the pattern has nothing to protect and is compared as
    // an ordinary character.
    if (escape >= 0 && c == static_cast<char32_t>(escape) && pi + 1 < p.size()) {
      if (ti >= t.size() || t[ti] != p[pi + 1]) return false;
      pi += 2; ++ti;
      continue;
    }
    if (c == '%') {
      while (pi < p.size() && p[pi] == '%') ++pi;
      if (pi == p.size()) return true;
      // Tries the rest of the pattern at every later position: for '%ab' on 'xaab' positions 0 and
      // 1 fail and 2 matches. Skipping a run of '%' first avoids nesting this search for nothing.
      for (size_t k = ti; k <= t.size(); ++k)
        if (LikeMatch(p, pi, t, k, escape)) return true;
      return false;
    }
    if (ti >= t.size()) return false;
    if (c == '_') { ++pi; ++ti; continue; }
    if (c == '[') {
      size_t close = pi + 1;
      if (close < p.size() && p[close] == '^') ++close;
      // A ']' directly after '[' or '[^' is a member of the set and does not close it.
      if (close < p.size() && p[close] == ']') ++close;
      while (close < p.size() && p[close] != ']') ++close;
      // Without a closing bracket the '[' falls through to the plain comparison and matches
      // itself.
      if (close < p.size()) {
        size_t k = pi + 1;
        bool negate = false;
        if (p[k] == '^') { negate = true; ++k; }
        bool hit = false;
        for (; k < close; ++k) {
          // A range needs both ends inside the brackets: in '[a-]' the '-' is an ordinary member.
          // Ends are compared by folded code point.
          if (k + 2 < close && p[k + 1] == '-') {
            if (t[ti] >= p[k] && t[ti] <= p[k + 2]) hit = true;
            k += 2;
          } else if (t[ti] == p[k]) {
            hit = true;
          }
        }
        // Rejects a miss in a plain set and a hit in a negated one.
        if (hit == negate) return false;
        pi = close + 1; ++ti;
        continue;
      }
    }
    if (c != t[ti]) return false;
    ++pi; ++ti;
  }
  // The pattern must cover the whole text: 'ab' does not match 'abc'.
  return ti == t.size();
}
}  // namespace

bool TsqlLike(std::string_view pattern, std::string_view text, int escape) {
  std::vector<char32_t> p = FoldedCodePoints(pattern);
  std::vector<char32_t> t = FoldedCodePoints(text);
  // The pattern is folded before matching, so the escape has to be folded too; an escape of 'X'
  // would otherwise never equal the 'x' it became.
  char32_t esc = escape >= 0 ? Fold(static_cast<char32_t>(escape)) : 0;
  return LikeMatch(p, 0, t, 0, escape >= 0 ? static_cast<int>(esc) : -1);
}

std::optional<std::string> CanonicalDateTime(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view s = text.substr(b, e - b);
  // Blank text, after trimming, is the zero date and not an error.
  if (s.empty()) return std::string("1900-01-01 00:00:00");
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  std::string_view date = s, time;
  size_t split = s.find_first_of(" T");
  if (split != std::string_view::npos) {
    date = s.substr(0, split);
    time = s.substr(split + 1);
    while (!time.empty() && time.front() == ' ') time.remove_prefix(1);
  }
  // A time of day without a date is that time on 1900-01-01, as SQL Server reads ' 23:59:59'.
  if (date.find(':') != std::string_view::npos) {
    // The first part holds the time here, so anything after it, as in '10:30 2024-01-05', is
    // refused.
    if (!time.empty()) return std::nullopt;
    time = date;
    // Written in the eight-digit form so that it passes through the same parsing as a given date.
    date = "19000101";
  }
  if (date.size() == 8 && IsDigits(date)) {
    y = std::atoi(std::string(date.substr(0, 4)).c_str());
    mo = std::atoi(std::string(date.substr(4, 2)).c_str());
    d = std::atoi(std::string(date.substr(6, 2)).c_str());
  } else {
    // The separator must stand right after four year characters, and the same one must come again:
    // '2024-3-5' is read, '2024-3/5' is not.
    char sep = date.size() > 4 ? date[4] : 0;
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    size_t second = date.find(sep, 5);
    if (second == std::string_view::npos) return std::nullopt;
    std::string_view ys = date.substr(0, 4), ms = date.substr(5, second - 5), ds = date.substr(second + 1);
    if (!IsDigits(ys) || !IsDigits(ms) || !IsDigits(ds) || ms.size() > 2 || ds.size() > 2) return std::nullopt;
    y = std::atoi(std::string(ys).c_str());
    mo = std::atoi(std::string(ms).c_str());
    d = std::atoi(std::string(ds).c_str());
  }
  if (!time.empty()) {
    std::string t(time);
    // The fraction must be digits but is then dropped, not rounded: '12:30:15.997' keeps second
    // 15.
    size_t dot = t.find('.');
    if (dot != std::string::npos) {
      if (!IsDigits(t.substr(dot + 1))) return std::nullopt;
      t = t.substr(0, dot);
    }
    size_t c1 = t.find(':');
    if (c1 == std::string::npos) return std::nullopt;
    size_t c2 = t.find(':', c1 + 1);
    std::string hs = t.substr(0, c1);
    std::string ms = t.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    std::string ss = c2 == std::string::npos ? "0" : t.substr(c2 + 1);
    if (!IsDigits(hs) || !IsDigits(ms) || !IsDigits(ss) || hs.size() > 2 || ms.size() > 2 || ss.size() > 2) return std::nullopt;
    h = std::atoi(hs.c_str());
    mi = std::atoi(ms.c_str());
    sec = std::atoi(ss.c_str());
    if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
  }
  // The years are the range of SQL Server's datetime. The month must be checked before it indexes
  // kDays below.
  if (y < 1753 || y > 9999 || mo < 1 || mo > 12 || d < 1) return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000-02-29 is accepted, 1900-02-29 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int max_day = kDays[mo - 1] + ((mo == 2 && leap) ? 1 : 0);
  if (d > max_day) return std::nullopt;
  char buf[80];
  // Fixed width with leading zeros, so that comparing two results as text orders them in time.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, sec);
  return std::string(buf);
}

std::string TsqlErrorMessage(int number, std::string_view message) {
  return "tsql:" + std::to_string(number) + ":" + std::string(message);
}

std::optional<std::pair<int, std::string>> ParseTsqlErrorMessage(std::string_view message) {
  if (message.substr(0, 5) != "tsql:") return std::nullopt;
  // The number ends at the first colon after the prefix; later colons belong to the message.
  // 'tsql:8134:Divide by zero error encountered.' gives 8134 and the sentence.
  size_t colon = message.find(':', 5);
  if (colon == std::string_view::npos) return std::nullopt;
  int number = std::atoi(std::string(message.substr(5, colon - 5)).c_str());
  return std::make_pair(number, std::string(message.substr(colon + 1)));
}

std::string OverflowMessage(std::string_view type_name) {
  return "Arithmetic overflow error converting expression to data type " + std::string(type_name) + ".";
}

std::string_view IntegerTypeName(int bytes) {
  switch (bytes) {
    case 1: return "tinyint";
    case 2: return "smallint";
    case 8: return "bigint";
    default: return "int";
  }
}

// Tinyint is unsigned, the others signed, and a size other than 1, 2 or 8 is checked as int,
// matching IntegerTypeName. The bigint upper bound is exclusive because it is 2^63 itself, one
// more than int64 can hold.
bool FitsInteger(long double value, int bytes) {
  switch (bytes) {
    case 1: return value >= 0 && value <= 255;
    case 2: return value >= -32768 && value <= 32767;
    case 8: return value >= -9223372036854775808.0L && value < 9223372036854775808.0L;
    default: return value >= -2147483648.0L && value <= 2147483647.0L;
  }
}

std::string ConversionNumberMessage(std::string_view text, std::string_view type_name) {
  return "Conversion failed when converting the varchar value '" + std::string(text) +
         "' to data type " + std::string(type_name) + ".";
}

// Registering like() replaces SQLite's built-in, so the LIKE operator runs LikeFunction, with
// three arguments when ESCAPE is given. `state` is kept as a bare pointer in the functions' user
// data and is not freed here.
void RegisterTsqlFunctions(sqlite3* db, FunctionState* state) {
  // Deterministic functions give the same result for the same arguments, so SQLite may evaluate a
  // constant call once. The variable, identity and clock functions must stay without the flag, as
  // their results change between calls.
  constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "like", 2, kPure, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, kPure, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_dt", 1, kPure, nullptr, DateTimeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_num", 2, kPure, nullptr, NumberFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_str", 2, kPure, nullptr, StringFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_raise", 2, SQLITE_UTF8, nullptr, RaiseFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_int", 2, kPure, nullptr, IntegerFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_flt", 1, kPure, nullptr, FloatFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_nz", 1, kPure, nullptr, NonZeroFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_nz", 2, kPure, nullptr, NonZeroFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_chklen", 2, kPure, nullptr, CheckLengthFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_var", 1, SQLITE_UTF8, state, VarFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_setvar", 2, SQLITE_UTF8, state, SetVarFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_identity", 0, SQLITE_UTF8, state, IdentityFunction, nullptr, nullptr);
  sqlite3_create_function(db, "tsql_now", 0, SQLITE_UTF8, nullptr, NowFunction, nullptr, nullptr);
  RegisterInformationSchemaFunctions(db);
  RegisterMoneyFunctions(db);
}

}  // namespace davuz::db::sqlite
