// Tokenizer of T-SQL batches: identifiers ([x], "x", #temp, @var, @@global), numbers,
// strings (N'' too), `?` markers and operators, with source offsets for error positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace davuz::db::sqlite {

enum class TokenKind { End, Ident, QuotedIdent, Variable, Global, Number, String, Param, Op };

/// One token; `value` is the identifier without quotes, the string without quotes and with
/// '' undone, or the operator / number text.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string value;
  std::string folded;  ///< value with ASCII letters lower-cased (unquoted identifiers)
  size_t pos = 0;   ///< byte offset in the batch
  size_t end = 0;   ///< offset after the token
  bool national = false;  ///< N'...'
  /// Case-insensitive keyword test (unquoted identifiers only).
  bool Is(std::string_view keyword) const { return kind == TokenKind::Ident && folded == keyword; }
  bool IsOp(std::string_view op) const { return kind == TokenKind::Op && value == op; }
};

/// Splits the batch into tokens; raises db::DbError 102 on an unterminated string or comment.
std::vector<Token> Tokenize(std::string_view text);

/// "line L, column C" of a byte offset, for error messages.
std::string Position(std::string_view text, size_t pos);

}  // namespace davuz::db::sqlite
