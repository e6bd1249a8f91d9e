// A raw in-memory SQLite database with a stand-in for the engine's TSQLCI collation, on which
// the schema tests run the ledger's DDL and rows directly.
#pragma once

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace davuz::schema::test_support {

/// Case-insensitive comparison that ignores trailing blanks, as SQL Server compares texts.
inline int CompareTsqlCi(void*, int left_len, const void* left, int right_len, const void* right) {
  const auto* lhs = static_cast<const unsigned char*>(left);
  const auto* rhs = static_cast<const unsigned char*>(right);
  while (left_len > 0 && lhs[left_len - 1] == ' ') --left_len;
  while (right_len > 0 && rhs[right_len - 1] == ' ') --right_len;
  const int common = left_len < right_len ? left_len : right_len;
  for (int pos = 0; pos < common; ++pos) {
    const int lc = std::tolower(lhs[pos]);
    const int rc = std::tolower(rhs[pos]);
    if (lc != rc) return lc < rc ? -1 : 1;
  }
  return left_len == right_len ? 0 : (left_len < right_len ? -1 : 1);
}

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

/// An open in-memory database with TSQLCI registered.
class RawDb {
 public:
  RawDb() {
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
      sqlite3_close(raw);
      throw std::runtime_error("cannot open an in-memory database");
    }
    db_.reset(raw);
    sqlite3_create_collation(db_.get(), "TSQLCI", SQLITE_UTF8, nullptr, CompareTsqlCi);
  }

  sqlite3* get() const { return db_.get(); }

  /// Runs one statement; the SQLite message on failure, nothing on success.
  std::optional<std::string> Exec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
      return std::nullopt;
    }
    std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    return text;
  }

  /// Runs a query and returns its rows as texts ("NULL" for a null value).
  std::vector<std::vector<std::string>> Query(const std::string& sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_.get())) + " in: " + sql);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int col = 0; col < sqlite3_column_count(stmt.get()); ++col) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), col);
        row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  /// The single value of a query that yields one row and one column.
  std::string Scalar(const std::string& sql) const {
    auto rows = Query(sql);
    if (rows.size() != 1 || rows[0].size() != 1) {
      throw std::runtime_error("expected one value from: " + sql);
    }
    return rows[0][0];
  }

 private:
  std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace davuz::schema::test_support
