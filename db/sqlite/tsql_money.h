// Money as the embedded ledger stores it: SQL Server's 64-bit integer of ten-thousandths. The
// exact conversions the translator applies to literals, and the SQLite functions of money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace davuz::db::sqlite {

/// Ten-thousandths in one unit of money.
inline constexpr int64_t kMoneyScale = 10000;

enum class MoneyText { Ok, NotNumber, Overflow };

/// Reads decimal text ("-12.34567", " 5 ", "") as SQL Server converts it to money: rounded
/// half away from zero at the fourth decimal, '' is 0; into `raw` ten-thousandths. NotNumber
/// for anything else (an exponent too), Overflow beyond ±922,337,203,685,477.5807.
MoneyText MoneyOfText(std::string_view text, int64_t& raw);

/// The same text as ten-thousandths without rounding, for a comparison with a money value:
/// "1.23456" -> "12345.6", "-3" -> "-30000". Empty when `text` is no plain decimal number.
std::string ScaledDecimalText(std::string_view text);

/// `raw` ten-thousandths as text with `decimals` (0 to 4) decimals, rounded half away from
/// zero, with thousands separators when `commas` (CONVERT style 1).
std::string MoneyToText(int64_t raw, int decimals, bool commas = false);

/// Registers tsql_mny, tsql_mmul, tsql_mdiv, tsql_mint and tsql_mround on the handle.
void RegisterMoneyFunctions(sqlite3* db);

}  // namespace davuz::db::sqlite
