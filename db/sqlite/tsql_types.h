// T-SQL data types as the dialect layer infers them: the declared type of a column, of a
// variable or of an expression, with its ADO code and the SQLite declaration that keeps it.
#pragma once

#include <string>
#include <string_view>

#include "foundation/vocabulary.h"

namespace davuz::db::sqlite {

/// The T-SQL type families the ledger's statements use, in no particular order.
enum class TypeKind {
  Unknown,  ///< not inferable (an untyped parameter)
  Null,     ///< the NULL literal
  Bit,
  TinyInt,
  SmallInt,
  Int,
  BigInt,
  Float,
  Money,
  SmallMoney,
  Decimal,
  DateTime,
  Char,
  VarChar,
  NChar,
  NVarChar,
  Text,
};

/// A T-SQL type with its size: length for text (-1: max), precision and scale for decimal.
struct TsqlType {
  TypeKind kind = TypeKind::Unknown;
  int length = 0;
  int precision = 0;
  int scale = 0;

  static TsqlType Of(TypeKind kind) { TsqlType t; t.kind = kind; return t; }
  static TsqlType VarCharOf(int length) { TsqlType t; t.kind = TypeKind::VarChar; t.length = length; return t; }
  static TsqlType DecimalOf(int precision, int scale) {
    TsqlType t; t.kind = TypeKind::Decimal; t.precision = precision; t.scale = scale; return t;
  }

  bool IsText() const;
  bool IsInteger() const;   ///< bit, tinyint, smallint, int, bigint
  bool IsMoney() const { return kind == TypeKind::Money || kind == TypeKind::SmallMoney; }
  bool IsNumeric() const;   ///< integers, float, money, decimal
  bool IsDateTime() const { return kind == TypeKind::DateTime; }
  bool IsKnown() const { return kind != TypeKind::Unknown && kind != TypeKind::Null; }
  /// Decimal places kept exact by rounding: 4 for money, the scale for decimal, -1 otherwise.
  int ExactScale() const;

  /// "money", "varchar(80)", "decimal(18,4)".
  std::string ToString() const;
  bool operator==(const TsqlType&) const = default;
};

/// Reads a declared type as written in T-SQL DDL or as stored in SQLite's schema: the first
/// word with its parenthesised size is the T-SQL type ("money integer", "decimal(18,4) real",
/// "varchar(80)"). `integer` is int. Unknown words give TypeKind::Unknown.
TsqlType ParseDeclaredType(std::string_view declared);

/// The SQLite column declaration that keeps the T-SQL name and forces the right affinity:
/// "money integer", "decimal(18,4) real", "datetime text", "varchar(80) COLLATE TSQLCI".
std::string SqliteDeclaration(const TsqlType& type);

/// The ADO type code SQL Server's provider reports for the type.
int AdoTypeOf(const TsqlType& type);

/// The type a bound parameter takes from the value the caller passes.
TsqlType ParamTypeOf(const Variant& value);

/// SQL Server's data type precedence: the result type of an operator on two types.
TsqlType HigherPrecedence(const TsqlType& a, const TsqlType& b);

}  // namespace davuz::db::sqlite
