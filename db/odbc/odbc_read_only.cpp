// The read-only check of a batch for SQL Server: a word scan that allows every read and the
// writes to #tables a query makes (lists build and relabel their temp tables), nothing else.
#include "db/odbc/odbc_read_only.h"

#include <array>
#include <cctype>

#include "foundation/text.h"

namespace davuz::db::odbc {
namespace {

// Counting '#', '@' and '$' as name characters keeps #lines or @id one word. A dot is not one, so
// dbo.Orders becomes DBO and ORDERS. The cast matters because std::isalnum is undefined for
// negative char values.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '#' || c == '@' || c == '$';
}

bool IsTemp(const std::string& word) { return !word.empty() && word.front() == '#'; }

// Statements that never only read.
constexpr std::array<std::string_view, 19> kWriters = {
    "MERGE", "EXEC", "EXECUTE", "ALTER", "GRANT", "REVOKE", "DENY", "BULK", "BACKUP", "RESTORE", "DBCC",
    "WRITETEXT", "UPDATETEXT", "SHUTDOWN", "KILL", "RECONFIGURE", "OPENROWSET", "OPENQUERY", "OPENDATASOURCE"};

// True when `alias` names a #table of the statement ("FROM #t alias", "#t AS alias").
bool AliasOfTemp(const std::vector<std::string>& words, size_t from, const std::string& alias) {
  for (size_t at = from; at + 1 < words.size(); ++at) {
    if (!IsTemp(words[at])) continue;
    // For "#lines AS T" the alias sits two words after the table, for "#lines T" one. A trailing
    // AS can push the index past the end, hence the bounds check below.
    const size_t next = words[at + 1] == "AS" ? at + 2 : at + 1;
    if (next < words.size() && foundation::EqualsNoCase(words[next], alias)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> BatchWords(std::string_view text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '\'') {
      // A doubled quote needs no special case: 'it''s' is skipped as two literals back to back. An
      // unclosed literal swallows the rest of the text.
      const size_t close = text.find('\'', at + 1);
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == '[') {
      const size_t close = text.find(']', at + 1);
      at = close == std::string_view::npos ? text.size() : close + 1;
      // The placeholder keeps a bracketed name's position, so "INSERT INTO [Orders]" has a target
      // to examine. It never starts with '#', so even [#t] is refused as a target.
      words.emplace_back("[]");
    } else if (c == '-' && at + 1 < text.size() && text[at + 1] == '-') {
      const size_t close = text.find('\n', at);
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
      const size_t close = text.find("*/", at + 2);
      at = close == std::string_view::npos ? text.size() : close + 2;
    } else if (IsNameChar(c)) {
      const size_t start = at;
      while (at < text.size() && IsNameChar(text[at])) ++at;
      std::string word(text.substr(start, at - start));
      // Keywords can then be compared exactly in upper case, while a #name keeps the spelling that
      // NoteTempTables records.
      words.push_back(IsTemp(word) ? word : foundation::ToUpperAscii(word));
    } else {
      ++at;
    }
  }
  return words;
}

std::optional<std::string> WriteBeyondTempTables(std::string_view text) {
  const std::vector<std::string> words = BatchWords(text);
  // Past the end this yields an empty word, which IsTemp rejects, so a statement cut short before
  // its target counts as a write.
  auto word_at = [&](size_t at) -> std::string { return at < words.size() ? words[at] : std::string(); };
  for (size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    for (auto writer : kWriters) {
      if (word == writer) return word;
    }
    if (word == "INTO") {  // INSERT INTO and SELECT ... INTO
      if (!IsTemp(word_at(at + 1))) return "INTO " + word_at(at + 1);
    } else if (word == "INSERT") {
      // "INSERT INTO Orders" passes here and is refused on the next word, as "INTO ORDERS"; only
      // the form without INTO is decided here.
      if (word_at(at + 1) != "INTO" && !IsTemp(word_at(at + 1))) return "INSERT " + word_at(at + 1);
    } else if (word == "UPDATE" || word == "DELETE") {
      size_t target = at + 1;
      if (word == "DELETE" && word_at(target) == "FROM") ++target;
      const std::string name = word_at(target);
      if (!IsTemp(name) && !AliasOfTemp(words, target + 1, name)) return word + " " + name;
    } else if (word == "CREATE" && (word_at(at + 1) == "INDEX" || word_at(at + 1) == "UNIQUE" ||
                                    word_at(at + 1) == "CLUSTERED" || word_at(at + 1) == "NONCLUSTERED")) {
      // CREATE [UNIQUE] [NON]CLUSTERED INDEX name ON #table: the log indexes its temp table.
      size_t on = at + 1;
      while (on < words.size() && words[on] != "ON") ++on;
      if (!IsTemp(word_at(on + 1))) return "CREATE INDEX ON " + word_at(on + 1);
    } else if (word == "TRUNCATE" || word == "CREATE" || word == "DROP") {
      size_t target = at + 1;
      // Other objects, such as a view or procedure, are refused whatever their name.
      if (word_at(target) != "TABLE") return word + " " + word_at(target);
      ++target;
      if (word == "DROP" && word_at(target) == "IF" && word_at(target + 1) == "EXISTS") target += 2;
      if (!IsTemp(word_at(target))) return word + " TABLE " + word_at(target);
    }
  }
  return std::nullopt;
}

}  // namespace davuz::db::odbc
