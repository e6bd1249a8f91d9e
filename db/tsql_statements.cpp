// The statement splitter of T-SQL batches: a small scanner that skips literals, quoted names and
// comments, follows brackets and CASE, and starts a statement where SQL Server would.
#include "db/tsql_statements.h"

#include <string>

namespace davuz::db {
namespace {

/// Reserved words that begin a statement of their own.
constexpr std::string_view kStatementWords[] = {
    "SELECT",   "INSERT",    "UPDATE",     "DELETE",   "MERGE",      "CREATE",   "ALTER",
    "DROP",     "TRUNCATE",  "EXEC",       "EXECUTE",  "DECLARE",    "SET",      "IF",
    "WHILE",    "BEGIN",     "RETURN",     "PRINT",    "RAISERROR",  "WAITFOR",  "GOTO",
    "BREAK",    "CONTINUE",  "GRANT",      "REVOKE",   "DENY",       "USE",      "BACKUP",
    "RESTORE",  "DBCC",      "KILL",       "SHUTDOWN", "CHECKPOINT", "RECONFIGURE", "OPEN",
    "CLOSE",    "FETCH",     "DEALLOCATE", "COMMIT",   "ROLLBACK",   "SAVE",     "BULK",
    "READTEXT", "WRITETEXT", "UPDATETEXT", "SETUSER",  "REVERT",     "WITH"};

bool IsStatementWord(std::string_view word) {
  for (std::string_view candidate : kStatementWords) {
    if (candidate == word) return true;
  }
  return false;
}

bool IsWordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
         c == '#' || c == '$' || c >= 0x80;
}

std::string Upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

/// The end of the quoted text that opens at `pos` with `open` and closes with `close`; a
/// doubled `close` stands for itself. An unclosed one runs to the end of the batch.
size_t EndOfQuoted(std::string_view text, size_t pos, char close) {
  for (size_t at = pos + 1; at < text.size(); ++at) {
    if (text[at] != close) continue;
    if (at + 1 < text.size() && text[at + 1] == close) {
      ++at;
      continue;
    }
    return at + 1;
  }
  return text.size();
}

/// The end of the block comment that opens at `pos`; T-SQL's block comments nest.
size_t EndOfBlockComment(std::string_view text, size_t pos) {
  int depth = 0;
  for (size_t at = pos; at + 1 < text.size(); ++at) {
    if (text[at] == '/' && text[at + 1] == '*') {
      ++depth;
      ++at;
    } else if (text[at] == '*' && text[at + 1] == '/') {
      ++at;
      if (--depth == 0) return at + 1;
    }
  }
  return text.size();
}

class Splitter {
 public:
  explicit Splitter(std::string_view text) : text_(text) {}

  std::vector<std::string_view> Run() {
    size_t pos = 0;
    while (pos < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos]);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        ++pos;
      } else if (c == '-' && pos + 1 < text_.size() && text_[pos + 1] == '-') {
        const size_t line_end = text_.find('\n', pos);
        pos = line_end == std::string_view::npos ? text_.size() : line_end + 1;
      } else if (c == '/' && pos + 1 < text_.size() && text_[pos + 1] == '*') {
        pos = EndOfBlockComment(text_, pos);
      } else if (c == '\'' || c == '"' || c == '[') {
        const size_t end = EndOfQuoted(text_, pos, c == '[' ? ']' : static_cast<char>(c));
        Token(pos, end);
        pos = end;
      } else if (IsWordChar(c)) {
        size_t end = pos;
        while (end < text_.size() && IsWordChar(static_cast<unsigned char>(text_[end]))) ++end;
        Word(pos, end);
        pos = end;
      } else {
        Punctuation(pos);
        ++pos;
      }
    }
    Close();
    return statements_;
  }

 private:
  void Close() {
    if (start_ != std::string_view::npos) statements_.push_back(text_.substr(start_, end_ - start_));
    start_ = std::string_view::npos;
    insert_pending_ = update_pending_ = cte_pending_ = false;
  }

  /// Takes the token [begin, end) into the current statement; `punctuation` is its character
  /// when it is one, `word` the word in capitals when it is one.
  void Token(size_t begin, size_t end, char punctuation = 0, std::string word = {}) {
    if (start_ == std::string_view::npos) start_ = begin;
    end_ = end;
    last_punctuation_ = punctuation;
    last_word_ = std::move(word);
  }

  void Punctuation(size_t pos) {
    const char c = text_[pos];
    if (c == ';' && depth_ == 0) {
      Close();
      last_punctuation_ = ';';
      last_word_.clear();
      return;
    }
    if (c == '(') {
      ++depth_;
      cases_.push_back(0);
    } else if (c == ')' && depth_ > 0) {
      --depth_;
      cases_.pop_back();
    }
    Token(pos, pos + 1, c);
  }

  void Word(size_t begin, size_t end) {
    std::string word = Upper(text_.substr(begin, end - begin));
    if (last_punctuation_ == '.') {  // a part of a qualified name, whatever it spells
      Token(begin, end);
      return;
    }
    int& cases = cases_.back();
    if (word == "CASE") {
      ++cases;
    } else if (word == "END" || word == "ELSE") {
      if (cases > 0) {
        if (word == "END") --cases;
      } else if (depth_ == 0) {
        // The END of a block or the ELSE of an IF ends the statement before it.
        Close();
        last_punctuation_ = 0;
        last_word_ = std::move(word);
        return;
      }
    } else if (word == "VALUES" || word == "DEFAULT") {
      insert_pending_ = false;
    } else if (depth_ == 0 && IsStatementWord(word) && !Continues(word)) {
      Close();
      start_ = begin;
      insert_pending_ = word == "INSERT";
      update_pending_ = word == "UPDATE";
      cte_pending_ = word == "WITH";
    }
    Token(begin, end, 0, std::move(word));
  }

  /// True when statement word `word` carries on the current statement instead of beginning one.
  bool Continues(const std::string& word) {
    if (start_ == std::string_view::npos) return false;
    if (word == "WITH") return true;  // a table hint or an option; a CTE follows a semicolon
    if (word == "SELECT" &&
        (last_word_ == "UNION" || last_word_ == "ALL" || last_word_ == "EXCEPT" || last_word_ == "INTERSECT")) {
      return true;
    }
    if (insert_pending_ && (word == "SELECT" || word == "EXEC" || word == "EXECUTE")) {
      insert_pending_ = false;
      return true;
    }
    if (cte_pending_ && (word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" ||
                         word == "MERGE")) {
      cte_pending_ = false;
      insert_pending_ = word == "INSERT";
      update_pending_ = word == "UPDATE";
      return true;
    }
    if (update_pending_ && word == "SET") {
      update_pending_ = false;
      return true;
    }
    return word == "FETCH" && (last_word_ == "ROWS" || last_word_ == "ROW");
  }

  std::string_view text_;
  std::vector<std::string_view> statements_;
  size_t start_ = std::string_view::npos;
  size_t end_ = 0;
  int depth_ = 0;
  std::vector<int> cases_{0};  ///< open CASE expressions per bracket depth
  char last_punctuation_ = 0;  ///< the last token when it is punctuation
  std::string last_word_;      ///< the last token in capitals when it is a word
  bool insert_pending_ = false;  ///< an INSERT that has not reached its SELECT, VALUES or EXEC
  bool update_pending_ = false;  ///< an UPDATE that has not reached its SET
  bool cte_pending_ = false;     ///< a WITH that has not reached its statement
};

}  // namespace

std::vector<std::string_view> SplitStatements(std::string_view batch) { return Splitter(batch).Run(); }

size_t CountStatements(std::string_view batch) { return SplitStatements(batch).size(); }

}  // namespace davuz::db
