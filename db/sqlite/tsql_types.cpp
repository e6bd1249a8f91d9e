// T-SQL data types of the dialect layer: parsing declared types, precedence, ADO codes and
// the SQLite declarations that keep values in the right storage class.
#include "db/sqlite/tsql_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/ado_types.h"

namespace davuz::db::sqlite {

// Converts between type text and TsqlType: it parses declarations, writes a type in SQL Server or
// SQLite spelling, maps it to an ADO code, and picks the result type where two types or a bound
// value decide it. ParseDeclaredType and SqliteDeclaration form a pair: text the second puts into
// a SQLite schema is read back by the first, so a change to one spelling needs the other. A
// negative length means max throughout. The functions share no state and can be called in any
// order.
bool TsqlType::IsText() const {
  switch (kind) {
    case TypeKind::Char: case TypeKind::VarChar: case TypeKind::NChar: case TypeKind::NVarChar:
    case TypeKind::Text:
      return true;
    default:
      return false;
  }
}

bool TsqlType::IsInteger() const {
  switch (kind) {
    case TypeKind::Bit: case TypeKind::TinyInt: case TypeKind::SmallInt: case TypeKind::Int:
    case TypeKind::BigInt:
      return true;
    default:
      return false;
  }
}

bool TsqlType::IsNumeric() const {
  return IsInteger() || IsMoney() || kind == TypeKind::Float || kind == TypeKind::Decimal;
}

// The -1 keeps "no exact scale" apart from a real scale of 0: decimal(18,0) gives 0 and rounds to
// whole numbers, while int and float give -1.
int TsqlType::ExactScale() const {
  if (IsMoney()) return 4;
  if (kind == TypeKind::Decimal) return scale;
  return -1;
}

std::string TsqlType::ToString() const {
  auto with_len = [&](const char* name) {
    if (length < 0) return std::string(name) + "(max)";
    return std::string(name) + "(" + std::to_string(length) + ")";
  };
  switch (kind) {
    case TypeKind::Unknown: return "sql_variant";
    // A bare NULL is spelled int, in step with AdoTypeOf. The text does not lead back to the Null
    // kind, since ParseDeclaredType reads it as Int.
    case TypeKind::Null: return "int";
    case TypeKind::Bit: return "bit";
    case TypeKind::TinyInt: return "tinyint";
    case TypeKind::SmallInt: return "smallint";
    case TypeKind::Int: return "int";
    case TypeKind::BigInt: return "bigint";
    case TypeKind::Float: return "float";
    case TypeKind::Money: return "money";
    case TypeKind::SmallMoney: return "smallmoney";
    case TypeKind::Decimal:
      return "decimal(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    case TypeKind::DateTime: return "datetime";
    case TypeKind::Char: return with_len("char");
    case TypeKind::VarChar: return with_len("varchar");
    case TypeKind::NChar: return with_len("nchar");
    case TypeKind::NVarChar: return with_len("nvarchar");
    case TypeKind::Text: return "text";
  }
  return "sql_variant";
}

// Works in stages over one cursor: take the first word in lower case, find the size or max, then
// map the word to a kind. Sizes are read before the kind is known, and kinds that have no use for
// them ignore them, so "float(53)" is plain Float.
TsqlType ParseDeclaredType(std::string_view declared) {
  size_t pos = 0;
  while (pos < declared.size() && std::isspace(static_cast<unsigned char>(declared[pos]))) ++pos;
  size_t start = pos;
  while (pos < declared.size() &&
         (std::isalnum(static_cast<unsigned char>(declared[pos])) || declared[pos] == '_')) ++pos;
  std::string word(declared.substr(start, pos - start));
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The size may follow an affinity word: "decimal real(18,4)".
  size_t paren = declared.find('(', pos);
  // The jump is made only over letters and spaces. In "decimal real(18,4)" the word ends at 7, the
  // bracket is at 12 and " real" lies between, so the cursor moves to 12. The same rule accepts
  // "varchar (80)".
  if (paren != std::string_view::npos) {
    bool only_words = true;
    for (size_t k = pos; k < paren; ++k)
      if (!std::isalpha(static_cast<unsigned char>(declared[k])) && declared[k] != ' ') only_words = false;
    if (only_words) pos = paren;
  }
  int args[2] = {0, 0};
  int nargs = 0;
  bool is_max = false;
  // "nvarchar max": the form a (max) column is declared in on SQLite (see SqliteDeclaration).
  {
    size_t after = pos;
    while (after < declared.size() && declared[after] == ' ') ++after;
    // The view is shorter than three characters near the end of the text, so its size is tested
    // before the letters are. The character after "max" must not be a letter or digit, or a longer
    // word such as "maximum" would count.
    const std::string_view rest = declared.substr(after, 3);
    if (rest.size() == 3 && std::tolower(static_cast<unsigned char>(rest[0])) == 'm' &&
        std::tolower(static_cast<unsigned char>(rest[1])) == 'a' &&
        std::tolower(static_cast<unsigned char>(rest[2])) == 'x' &&
        (after + 3 == declared.size() || !std::isalnum(static_cast<unsigned char>(declared[after + 3])))) {
      is_max = true;
    }
  }
  if (!is_max && pos < declared.size() && declared[pos] == '(') {
    size_t close = declared.find(')', pos);
    // Without a closing bracket the size runs to the end of the text.
    std::string inner(declared.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1));
    size_t comma = inner.find(',');
    std::string first = inner.substr(0, comma);
    std::string lower_first;
    // Blanks are dropped and case is folded so that "( MAX )" is recognised too.
    for (char c : first) if (!std::isspace(static_cast<unsigned char>(c))) lower_first += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower_first == "max") is_max = true;
    else { args[0] = std::atoi(first.c_str()); nargs = 1; }
    // atoi skips leading blanks, so "18, 4" gives 18 and 4; text that is not a number gives 0.
    if (comma != std::string::npos) { args[1] = std::atoi(inner.c_str() + comma + 1); nargs = 2; }
  }
  TsqlType t;
  auto text = [&](TypeKind kind) {
    t.kind = kind;
    // A text type without a size gets length 1, as in a T-SQL declaration: "varchar" is
    // varchar(1), not max.
    t.length = is_max ? -1 : (nargs >= 1 ? args[0] : 1);
  };
  if (word == "int" || word == "integer") t.kind = TypeKind::Int;
  else if (word == "smallint") t.kind = TypeKind::SmallInt;
  else if (word == "tinyint") t.kind = TypeKind::TinyInt;
  else if (word == "bigint") t.kind = TypeKind::BigInt;
  else if (word == "bit") t.kind = TypeKind::Bit;
  else if (word == "float" || word == "real" || word == "double") t.kind = TypeKind::Float;
  else if (word == "money") t.kind = TypeKind::Money;
  else if (word == "smallmoney") t.kind = TypeKind::SmallMoney;
  else if (word == "decimal" || word == "numeric") {
    t.kind = TypeKind::Decimal;
    // Missing parts take T-SQL's defaults: "decimal" is (18,0) and "decimal(10)" is (10,0).
    t.precision = nargs >= 1 ? args[0] : 18;
    t.scale = nargs >= 2 ? args[1] : 0;
  } else if (word == "datetime" || word == "smalldatetime" || word == "date") t.kind = TypeKind::DateTime;
  else if (word == "char") text(TypeKind::Char);
  else if (word == "varchar") text(TypeKind::VarChar);
  else if (word == "nchar") text(TypeKind::NChar);
  else if (word == "nvarchar") text(TypeKind::NVarChar);
  else if (word == "text" || word == "ntext") { t.kind = TypeKind::Text; t.length = -1; }
  return t;
}

// SQLite picks a column's affinity from fragments of the type name, such as INT, CHAR, TEXT, REAL
// or FLOA. Names that lack the right fragment get an extra word here; the T-SQL name stays first
// because ParseDeclaredType goes by the first word.
std::string SqliteDeclaration(const TsqlType& type) {
  switch (type.kind) {
    // Money is SQL Server's integer of ten-thousandths: integer affinity keeps it exact.
    case TypeKind::Money: case TypeKind::SmallMoney: return type.ToString() + " integer";
    // "decimal" alone would give numeric affinity, and the added "real" has to precede the size
    // because SQLite's type name ends at the brackets.
    case TypeKind::Decimal:
      return "decimal real(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
    case TypeKind::Float: return "float";
    // Without "text" the column would have numeric affinity, which turns number-like strings into
    // numbers.
    case TypeKind::DateTime: return "datetime text";
    case TypeKind::Char: case TypeKind::VarChar: case TypeKind::NChar: case TypeKind::NVarChar:
    case TypeKind::Text:
      // SQLite's type names take numbers only in parentheses: "nvarchar(max)" is kept as
      // "nvarchar max", which ParseDeclaredType reads back as the same type.
      if (type.length < 0 && type.kind != TypeKind::Text) {
        const std::string name = type.ToString();
        return name.substr(0, name.find('(')) + " max COLLATE TSQLCI";
      }
      // TSQLCI is not one of SQLite's built-in collations, so a connection must register it before
      // it compares or sorts these columns.
      return type.ToString() + " COLLATE TSQLCI";
    // With no declared type, SQLite applies no conversion to stored values.
    case TypeKind::Unknown: case TypeKind::Null: return "";
    default: return type.ToString();
  }
}

int AdoTypeOf(const TsqlType& type) {
  switch (type.kind) {
    case TypeKind::Bit: return foundation::ado::kBoolean;
    case TypeKind::TinyInt: return foundation::ado::kUnsignedTinyInt;
    case TypeKind::SmallInt: return foundation::ado::kSmallInt;
    case TypeKind::Int:
    case TypeKind::Null: return foundation::ado::kInteger;
    case TypeKind::BigInt: return foundation::ado::kBigInt;
    case TypeKind::Float: return foundation::ado::kDouble;
    case TypeKind::Money:
    case TypeKind::SmallMoney: return foundation::ado::kCurrency;
    case TypeKind::Decimal: return foundation::ado::kNumeric;
    case TypeKind::DateTime: return foundation::ado::kDBTimeStamp;
    case TypeKind::Char: return foundation::ado::kChar;
    case TypeKind::VarChar: return foundation::ado::kVarChar;
    case TypeKind::NChar: return foundation::ado::kWChar;
    case TypeKind::NVarChar: return foundation::ado::kVarWChar;
    case TypeKind::Text: return foundation::ado::kLongVarChar;
    case TypeKind::Unknown: return foundation::ado::kVariant;
  }
  return foundation::ado::kVariant;
}

namespace {
// Only the order of these numbers matters, not the gaps. Unknown and Null rank lowest, so a known
// type on the other side always wins.
int Rank(TypeKind kind) {
  switch (kind) {
    case TypeKind::DateTime: return 100;
    case TypeKind::Float: return 90;
    case TypeKind::Decimal: return 80;
    case TypeKind::Money: return 70;
    case TypeKind::SmallMoney: return 65;
    case TypeKind::BigInt: return 60;
    case TypeKind::Int: return 50;
    case TypeKind::SmallInt: return 45;
    case TypeKind::TinyInt: return 40;
    case TypeKind::Bit: return 35;
    case TypeKind::Text: return 25;
    case TypeKind::NVarChar: return 20;
    case TypeKind::NChar: return 18;
    case TypeKind::VarChar: return 15;
    case TypeKind::Char: return 12;
    case TypeKind::Unknown: return 1;
    case TypeKind::Null: return 0;
  }
  return 0;
}
}  // namespace

TsqlType HigherPrecedence(const TsqlType& a, const TsqlType& b) {
  if (a.kind == b.kind) {
    TsqlType r = a;
    // Max absorbs any fixed length; otherwise the longer one holds both values.
    if (a.IsText()) r.length = (a.length < 0 || b.length < 0) ? -1 : std::max(a.length, b.length);
    if (a.kind == TypeKind::Decimal) {
      r.scale = std::max(a.scale, b.scale);
      // Keeps the larger count of integer digits beside the larger scale: decimal(10,2) with
      // decimal(8,4) gives 8 + 4, so decimal(12,4). At the cap of 38 the scale stays and integer
      // digits give way.
      r.precision = std::min(38, std::max(a.precision - a.scale, b.precision - b.scale) + r.scale);
    }
    return r;
  }
  if (a.IsText() && b.IsText()) {
    // Kind and length are chosen separately: varchar(80) with nchar(20) becomes nchar(80).
    TsqlType r = Rank(a.kind) >= Rank(b.kind) ? a : b;
    r.length = (a.length < 0 || b.length < 0) ? -1 : std::max(a.length, b.length);
    return r;
  }
  // The winner is returned unchanged: int with decimal(5,2) stays decimal(5,2), with no widening
  // for the int's digits.
  return Rank(a.kind) >= Rank(b.kind) ? a : b;
}

TsqlType ParamTypeOf(const Variant& v) {
  switch (v.type()) {
    case foundation::VarType::Boolean: return TsqlType::Of(TypeKind::Bit);
    case foundation::VarType::Byte:
    case foundation::VarType::Integer:
    case foundation::VarType::Long: return TsqlType::Of(TypeKind::Int);
    case foundation::VarType::Single:
    case foundation::VarType::Double: return TsqlType::Of(TypeKind::Float);
    case foundation::VarType::Currency: return TsqlType::Of(TypeKind::Money);
    case foundation::VarType::Date: return TsqlType::Of(TypeKind::DateTime);
    // Strings are typed as varchar(max) whatever their length, so the type does not vary with the
    // value.
    case foundation::VarType::String: return TsqlType::VarCharOf(-1);
    case foundation::VarType::Empty:
    case foundation::VarType::Null: return TsqlType::Of(TypeKind::Null);
    default: return TsqlType::Of(TypeKind::Unknown);
  }
}

}  // namespace davuz::db::sqlite
