// The functions the dialect layer registers on every SQLite handle: a T-SQL like(), the
// datetime canonicaliser, conversions that raise SQL Server's errors, and the variable cells of
// the batch interpreter. The collation TSQLCI is the ledger's (ledger_collation.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/tsql_types.h"

struct sqlite3;

namespace davuz::db::sqlite {

/// A value held by a T-SQL variable (or @@IDENTITY): SQLite's storage classes.
struct SqlValue {
  enum class Kind { Null, Integer, Real, Text } kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};

/// What the registered functions read and write while a batch runs on the handle.
struct FunctionState {
  std::vector<SqlValue> vars;        ///< one cell per declared variable of the running batch
  std::vector<TsqlType> var_types;   ///< their declared types (text is cut to its length)
  SqlValue identity;                 ///< @@IDENTITY of the handle
};

/// Registers like() and the tsql_* functions; `state` must outlive the handle's use.
void RegisterTsqlFunctions(sqlite3* db, FunctionState* state);

/// T-SQL LIKE with `%`, `_`, `[a-c]`, `[^...]`, case and width folded as the ledger's _CI_
/// collations compare.
bool TsqlLike(std::string_view pattern, std::string_view text, int escape = -1);

/// Canonical 'YYYY-MM-DD HH:MM:SS' of a datetime literal as SQL Server reads it:
/// yyyy-mm-dd, yyyy/mm/dd, yyyymmdd, optionally with hh:mm[:ss[.fff]]; '' is 1900-01-01 and a
/// time of day alone ('23:59:59') is that time on 1900-01-01.
/// nullopt when the text is no date.
std::optional<std::string> CanonicalDateTime(std::string_view text);

/// The prefix of a message raised by a registered function: "tsql:<number>:" so that the
/// engine reports SQL Server's number for it.
std::string TsqlErrorMessage(int number, std::string_view message);
/// Splits such a message back; nullopt when the message is SQLite's own.
std::optional<std::pair<int, std::string>> ParseTsqlErrorMessage(std::string_view message);

/// SQL Server's conversion message for text that is no number of the given type.
std::string ConversionNumberMessage(std::string_view text, std::string_view type_name);
/// SQL Server's overflow message: "Arithmetic overflow error converting expression to data
/// type int." (error 8115).
std::string OverflowMessage(std::string_view type_name);
/// The integer type of `bytes` bytes: 1 tinyint, 2 smallint, 4 int, 8 bigint.
std::string_view IntegerTypeName(int bytes);
/// Whether `value` fits the integer type of `bytes` bytes.
bool FitsInteger(long double value, int bytes);

/// SQL Server's conversion message for text that is no date.
inline constexpr const char* kDateConversionMessage =
    "Conversion failed when converting date and/or time from character string.";

}  // namespace davuz::db::sqlite
