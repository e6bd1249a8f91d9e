// Statement texts of the command builder: the parameterized INSERT, UPDATE and DELETE over the
// described columns, and the keyed forms' lookups, in SQL Server's dialect.
#include "services/command_text_internal.h"

namespace davuz::services::command_text {
namespace {

/// Each item followed by `suffix`; the list's last character (the final ",") replaced by
/// `last`. An empty list gives just `last`.
std::string JoinReplacingLast(const std::vector<std::string>& items, std::string_view suffix,
                              char last) {
  std::string text;
  for (const auto& item : items) {
    text += item;
    text += suffix;
  }
  if (!text.empty()) text.pop_back();
  text += last;
  return text;
}

std::string Placeholders(size_t count) {
  std::vector<std::string> marks(count, "?");
  return JoinReplacingLast(marks, ",", ')');
}

}  // namespace

std::string Insert(std::string_view table, const std::vector<std::string>& columns) {
  std::string text = "INSERT INTO ";
  text += table;
  text += " (";
  text += JoinReplacingLast(columns, ",", ')');
  text += " VALUES (";
  text += Placeholders(columns.size());
  return text;
}

std::string Update(std::string_view table, const std::vector<std::string>& columns,
                   std::string_view filter) {
  std::string text = "UPDATE ";
  text += table;
  text += " SET ";
  text += JoinReplacingLast(columns, "=?,", ' ');
  if (!filter.empty()) {
    text += " WHERE ";
    text += filter;
  }
  return text;
}

std::string Delete(std::string_view table, std::string_view filter) {
  std::string text = "DELETE FROM ";
  text += table;
  if (!filter.empty()) {
    text += " WHERE ";
    text += filter;
  }
  return text;
}

std::string KeyConditions(const std::vector<std::string>& keys) {
  std::string text;
  for (const auto& key : keys) {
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
                               const std::vector<std::string>& columns) {
  std::string text = "if exists (select * from ";
  text += table;
  text += " where ";
  text += KeyConditions(keys);
  text += ") raiserror('ObjectExists', 16, 1) ";
  text += "else begin insert into ";
  text += table;
  text += "(";
  text += JoinReplacingLast(columns, ",", ')');
  text += " values (";
  text += Placeholders(columns.size());
  text += " select @@IDENTITY  end";
  return text;
}

}  // namespace davuz::services::command_text
