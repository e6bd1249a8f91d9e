// Statement texts of the command builder: the parameterized INSERT, UPDATE and DELETE over the
// described columns, and the keyed forms' lookups, in SQL Server's dialect.
#include "services/command_text_internal.h"

namespace davuz::services::command_text {
namespace {

/// Appends each item followed by `suffix`, the list's last character (the final ",") replaced
/// by `last`. An empty list appends just `last`.
void AppendReplacingLast(std::string& text, const std::vector<std::string_view>& items, std::string_view suffix,
                         char last) {
  const size_t start = text.size();
  for (std::string_view item : items) {
    text += item;
    text += suffix;
  }
  if (text.size() > start) text.pop_back();
  text += last;
}

/// Appends "?,?,?)" for `count` markers; ")" for none.
void AppendPlaceholders(std::string& text, size_t count) {
  for (size_t marker = 0; marker < count; ++marker) text += "?,";
  if (count > 0) text.pop_back();
  text += ')';
}

/// The characters of the items with `suffix` after each.
size_t ListSize(const std::vector<std::string_view>& items, size_t suffix) {
  size_t size = 0;
  for (std::string_view item : items) size += item.size() + suffix;
  return size;
}

}  // namespace

std::string Insert(std::string_view table, const std::vector<std::string_view>& columns) {
  std::string text;
  // Made for every row a writer inserts: the room for the whole text is taken at once.
  text.reserve(32 + table.size() + ListSize(columns, 1) + 2 * columns.size());
  text += "INSERT INTO ";
  text += table;
  text += " (";
  AppendReplacingLast(text, columns, ",", ')');
  text += " VALUES (";
  AppendPlaceholders(text, columns.size());
  return text;
}

std::string Update(std::string_view table, const std::vector<std::string_view>& columns,
                   std::string_view filter) {
  std::string text;
  text.reserve(16 + table.size() + ListSize(columns, 3) + filter.size());
  text += "UPDATE ";
  text += table;
  text += " SET ";
  AppendReplacingLast(text, columns, "=?,", ' ');
  if (!filter.empty()) {
    text += " WHERE ";
    text += filter;
  }
  return text;
}

std::string Delete(std::string_view table, std::string_view filter) {
  std::string text = "DELETE FROM ";
  text += table;
  // With an empty filter the statement has no WHERE and covers every row of the table.
  if (!filter.empty()) {
    text += " WHERE ";
    text += filter;
  }
  return text;
}

std::string KeyConditions(const std::vector<std::string>& keys) {
  std::string text;
  for (const auto& key : keys) {
    // The text is still empty only at the first key, so no AND leads the list. Callers that write
    // WHERE before this text need at least one key.
    if (!text.empty()) text += " AND ";
    text += key;
    text += "=?";
  }
  return text;
}

std::string SelectKey(std::string_view table, std::string_view pk_field,
                      const std::vector<std::string>& keys) {
  std::string text = "SELECT ";
  text += pk_field;
  text += " FROM ";
  text += table;
  text += " WHERE ";
  text += KeyConditions(keys);
  return text;
}

std::string InsertUnlessExists(std::string_view table, const std::vector<std::string>& keys,
                               const std::vector<std::string_view>& columns) {
  std::string text = "if exists (select * from ";
  text += table;
  text += " where ";
  text += KeyConditions(keys);
  text += ") raiserror('ObjectExists', 16, 1) ";
  text += "else begin insert into ";
  text += table;
  text += "(";
  AppendReplacingLast(text, columns, ",", ')');
  text += " values (";
  AppendPlaceholders(text, columns.size());
  text += " select @@IDENTITY  end";
  return text;
}

}  // namespace davuz::services::command_text
