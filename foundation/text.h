// Small text functions of the foundation library that many parts of the ledger share: the
// numbered-placeholder format, the text length, the null-default value, and case folding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace davuz::foundation {

/// Fills %1, %2, ... in `pattern` with the texts of `args` (the foundation's format function).
/// A placeholder without an argument stays as written; "%%" is not special.
std::string FormatPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

/// The foundation's text length function: the number of characters (not bytes) of the value's
/// text; Empty and Null give 0.
int TextLength(const Variant& value);

/// The null-default value function: `value`, or `default_value` when it is Null or Empty.
Variant NullDefault(const Variant& value, const Variant& default_value);

/// ASCII case-insensitive equality of two keys or names. Inline: dictionaries and field lists
/// compare names by the dozen, most of them of other lengths, and most equal ones are spelt
/// alike (a column's name as its table gives it), which one comparison of the bytes tells.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  for (size_t k = 0; k < a.size(); ++k) {
    char x = a[k];
    char y = b[k];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
/// ASCII upper- and lower-case copies.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
/// Blanks (spaces, tabs) trimmed from both ends.
std::string_view TrimBlanks(std::string_view text);
/// Spaces (not tabs) trimmed from the end: the padding SQL Server ignores in comparisons and
/// truncations.
std::string_view TrimTrailingSpaces(std::string_view text);

/// A text as an SQL string literal: single quotes doubled, enclosed in single quotes.
std::string SqlQuote(std::string_view text);
/// A name as an SQL quoted identifier: double quotes doubled, enclosed in double quotes.
std::string SqlQuoteName(std::string_view name);
/// A text as the body of an SQL string literal, to stand between single quotes: single quotes
/// doubled.
std::string LiteralBody(std::string_view text);

}  // namespace davuz::foundation
