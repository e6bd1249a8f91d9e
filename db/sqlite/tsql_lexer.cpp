// T-SQL tokenizer: comments are skipped, identifiers may be quoted with [] or "", and every
// token keeps its source offset so that errors can name the position.
#include "db/sqlite/tsql_lexer.h"

#include <cctype>

#include "db/driver/db_error.h"

namespace davuz::db::sqlite {

std::string Position(std::string_view text, size_t pos) {
  int line = 1, col = 1;
  for (size_t k = 0; k < pos && k < text.size(); ++k) {
    if (text[k] == '\n') { ++line; col = 1; } else { ++col; }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {
// Bytes from 0x80 up count as letters, so a UTF-8 name stays one token without being decoded. '@'
// is absent because Tokenize gives variables a branch of their own.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80; }

[[noreturn]] void Fail(std::string_view text, size_t pos, const std::string& what) {
  throw DbError(what + " (" + Position(text, pos) + ").", 102, "42000");
}
}  // namespace

// Each round skips blanks and comments, then reads exactly one token. The list always closes with
// an End token, even for empty text; the parser relies on it as a stop it cannot step over.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  size_t pos = 0;
  const size_t n = text.size();
  while (true) {
    while (pos < n) {
      unsigned char c = static_cast<unsigned char>(text[pos]);
      if (std::isspace(c)) { ++pos; continue; }
      // Stops at the newline and leaves it to the blank test above, so a comment on the last line
      // simply runs to the end of the text.
      if (c == '-' && pos + 1 < n && text[pos + 1] == '-') {
        while (pos < n && text[pos] != '\n') ++pos;
        continue;
      }
      if (c == '/' && pos + 1 < n && text[pos + 1] == '*') {
        size_t close = text.find("*/", pos + 2);
        if (close == std::string_view::npos) Fail(text, pos, "Missing end comment mark '*/'");
        pos = close + 2;
        continue;
      }
      break;
    }
    Token tok;
    // Taken before an N prefix or opening quote is consumed, so pos to end spans the token as
    // written.
    tok.pos = pos;
    if (pos >= n) { tok.kind = TokenKind::End; tok.end = n; out.push_back(tok); break; }
    unsigned char c = static_cast<unsigned char>(text[pos]);
    // Must come before the identifier branch, which would read N'x' as a name N followed by a
    // string.
    if ((c == 'N' || c == 'n') && pos + 1 < n && text[pos + 1] == '\'') {
      tok.national = true;
      ++pos;
      c = '\'';
    }
    if (c == '\'') {
      tok.kind = TokenKind::String;
      ++pos;
      while (true) {
        if (pos >= n) Fail(text, tok.pos, "Unclosed quotation mark after the character string");
        if (text[pos] == '\'') {
          // A doubled quote is one quote of the value: 'it''s' gives it's.
          if (pos + 1 < n && text[pos + 1] == '\'') { tok.value += '\''; pos += 2; continue; }
          ++pos;
          break;
        }
        tok.value += text[pos++];
      }
    } else if (c == '[' || c == '"') {
      char close = c == '[' ? ']' : '"';
      tok.kind = TokenKind::QuotedIdent;
      ++pos;
      while (true) {
        if (pos >= n) Fail(text, tok.pos, "Unclosed quoted identifier");
        if (text[pos] == close) {
          // The closing mark is escaped by doubling: [a]]b] gives a]b.
          if (pos + 1 < n && text[pos + 1] == close) { tok.value += close; pos += 2; continue; }
          ++pos;
          break;
        }
        tok.value += text[pos++];
      }
    } else if (c == '@') {
      // The value keeps its '@' or '@@', and the parser compares names in that form.
      bool global = pos + 1 < n && text[pos + 1] == '@';
      tok.kind = global ? TokenKind::Global : TokenKind::Variable;
      size_t start = pos;
      pos += global ? 2 : 1;
      while (pos < n && IsIdentChar(static_cast<unsigned char>(text[pos]))) ++pos;
      tok.value = std::string(text.substr(start, pos - start));
    } else if (IsIdentStart(c)) {
      tok.kind = TokenKind::Ident;
      size_t start = pos;
      while (pos < n && IsIdentChar(static_cast<unsigned char>(text[pos]))) ++pos;
      tok.value = std::string(text.substr(start, pos - start));
      tok.folded = tok.value;
      for (char& ch : tok.folded) if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    } else if (std::isdigit(c) || (c == '.' && pos + 1 < n && std::isdigit(static_cast<unsigned char>(text[pos + 1])))) {
      tok.kind = TokenKind::Number;
      size_t start = pos;
      while (pos < n && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
      if (pos < n && text[pos] == '.') {
        ++pos;
        while (pos < n && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
      }
      // An exponent counts only when a digit follows. Otherwise pos goes back to the 'e': "1e+5"
      // is one number, "1ex" is 1 and then the name ex.
      if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t save = pos;
        ++pos;
        if (pos < n && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (pos < n && std::isdigit(static_cast<unsigned char>(text[pos]))) {
          while (pos < n && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
        } else {
          pos = save;
        }
      }
      tok.value = std::string(text.substr(start, pos - start));
    } else if (c == '?') {
      tok.kind = TokenKind::Param;
      tok.value = "?";
      ++pos;
    } else {
      tok.kind = TokenKind::Op;
      // Tried before single characters, or "<=" would come out as '<' and '='.
      static constexpr std::string_view kTwo[] = {"<>", "!=", ">=", "<=", "!<", "!>", "+=", "-="};
      bool matched = false;
      for (std::string_view op : kTwo) {
        if (text.substr(pos, 2) == op) { tok.value = std::string(op); pos += 2; matched = true; break; }
      }
      if (!matched) {
        if (std::string_view("(),.;+-*/%&|^~=<>").find(static_cast<char>(c)) == std::string_view::npos)
          Fail(text, pos, std::string("Incorrect syntax near '") + static_cast<char>(c) + "'");
        tok.value = std::string(1, static_cast<char>(c));
        ++pos;
      }
    }
    tok.end = pos;
    out.push_back(std::move(tok));
  }
  return out;
}

}  // namespace davuz::db::sqlite
