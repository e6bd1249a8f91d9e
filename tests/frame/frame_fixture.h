// A fresh ledger database file per test, made from the project's own schema definition and
// installation rows, with the property string that names it and small query helpers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include <sqlite3.h>

#include "db/connection.h"
#include "foundation/recordset.h"
#include "outside/register_outside.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz {

/// A new empty directory under the system's temp directory.
inline std::filesystem::path TempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("davuz-frame-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Texts equal without regard to ASCII case and trailing blanks (the engine's TSQLCI), only
/// for building the schema; the engine registers its own collation when it opens the file.
inline int CompareNoCase(void*, int left_len, const void* left, int right_len, const void* right) {
  const auto* lhs = static_cast<const unsigned char*>(left);
  const auto* rhs = static_cast<const unsigned char*>(right);
  while (left_len > 0 && lhs[left_len - 1] == ' ') --left_len;
  while (right_len > 0 && rhs[right_len - 1] == ' ') --right_len;
  for (int pos = 0; pos < left_len && pos < right_len; ++pos) {
    const int lc = std::tolower(lhs[pos]);
    const int rc = std::tolower(rhs[pos]);
    if (lc != rc) return lc < rc ? -1 : 1;
  }
  return left_len == right_len ? 0 : (left_len < right_len ? -1 : 1);
}

/// Each test gets its own database file with the ledger schema and installation rows.
class FrameDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside::RegisterOutsideComponents();
    dir_ = TempDir("db");
    // The capability caches live for the process and are keyed by DBMS name and version: a
    // version of its own keeps each test's caches apart.
    static std::atomic<int> databases{0};
    dbms_version_ = "8.0." + std::to_string(databases++);
    path_ = (dir_ / "ledger.db").string();
    // The embedded form of the schema, run on the new file before the engine opens it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "TSQLCI", SQLITE_UTF8, nullptr, CompareNoCase);
    std::vector<std::string> statements = {"BEGIN"};  // one commit for the whole schema
    for (const std::string& ddl : schema::SqliteDdl()) statements.push_back(ddl);
    for (const std::string& row : schema::InstallationRows()) statements.push_back(row);
    statements.push_back("COMMIT");
    for (const std::string& statement : statements) {
      char* message = nullptr;
      const int rc = sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, &message);
      EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\nin: " << statement;
      sqlite3_free(message);
    }
    sqlite3_close(raw);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string ConnectString() const { return "Provider=SQLite;Data Source=" + path_; }
  /// A property string for this database; `extra` is appended as further entries.
  std::string Sdsn(const std::string& extra = "") const {
    std::string sdsn = "ConnectString={" + ConnectString() +
                       "};UserName=Morning;UserID=16394;DBMS Name=SQLite;DBMS Version=" + dbms_version_;
    return extra.empty() ? sdsn : sdsn + ";" + extra;
  }

  /// Runs SQLite statements on the file directly (tables the ledger schema does not have).
  void ExecRaw(const std::string& sql) const {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(raw);
  }
  /// Runs a T-SQL batch through the engine.
  void Exec(const std::string& sql) const {
    db::Connection connection;
    connection.Open(ConnectString());
    connection.Execute(sql);
  }
  RecordsetPtr Query(const std::string& sql) const {
    auto connection = db::Connection::Create();
    connection->Open(ConnectString());
    return connection->Execute(sql);
  }
  Variant Scalar(const std::string& sql) const { return Query(sql)->Value(0); }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
};

}  // namespace davuz
