// Tests of the ledger file's storage format: a file made with money as REAL (as the engine wrote
// it before money became integer ten-thousandths) is upgraded in place when opened, or refused.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/sqlite/ledger_format.h"
#include "db/sqlite/session.h"
#include "db/sqlite/session_pool.h"
#include "tests/db/db_test_support.h"

namespace davuz::db::testing {
namespace {

class LedgerFormatTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    sqlite::CloseIdleSessions();
    path_ = PathOf("old.db");
  }
  void TearDown() override {
    sqlite::CloseIdleSessions();
    DbTest::TearDown();
  }

  /// Writes `statements` with plain SQLite: the old engine's declarations and values.
  void MakeRaw(const std::vector<std::string>& statements) const {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    for (const std::string& sql : statements) ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  /// The first value of `sql` as text, read with plain SQLite.
  std::string RawText(const std::string& sql) const {
    sqlite3* raw = nullptr;
    sqlite3_open(path_.c_str(), &raw);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
  }
  std::unique_ptr<Connection> Open() const {
    auto connection = std::make_unique<Connection>();
    connection->Open("Provider=SQLite;Data Source=" + path_);
    return connection;
  }
  /// The message of the error opening and using the file raises; empty when none.
  std::string OpenError() const {
    try {
      Open()->Execute("select 1");
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  std::string path_;
};

// A ledger of the old format: money REAL in units, with an index, a view over the table, a
// counter beyond the highest key, and amounts a double held to the ten-thousandth.
const std::vector<std::string> kOldLedger = {
    "CREATE TABLE t_RP_Contact (FID integer PRIMARY KEY AUTOINCREMENT, FNumber varchar(20), "
    "FAmount money real NOT NULL DEFAULT 0, FSmall smallmoney real, FQty float)",
    "CREATE INDEX ix_contact_amount ON t_RP_Contact (FAmount)",
    "CREATE VIEW v_contact AS SELECT FID AS FKey, FAmount FROM t_RP_Contact",
    "INSERT INTO t_RP_Contact (FNumber, FAmount, FSmall, FQty) VALUES ('A', 0.3, 1.25, 0.5)",
    "INSERT INTO t_RP_Contact (FNumber, FAmount, FSmall, FQty) VALUES ('B', 123456789.1234, -2, 1.5)",
    "INSERT INTO t_RP_Contact (FNumber, FAmount, FSmall, FQty) VALUES ('C', -0.0001, NULL, 2)",
    "INSERT INTO t_RP_Contact (FNumber, FAmount) VALUES ('D', 5)",
    "DELETE FROM t_RP_Contact WHERE FNumber = 'D'",
};

TEST_F(LedgerFormatTest, OldLedgerIsUpgradedInPlaceWhenOpened) {
  MakeRaw(kOldLedger);
  ASSERT_EQ(RawText("PRAGMA user_version"), "0");
  auto connection = Open();
  auto rows = connection->Execute("select FAmount, FSmall, FQty from t_RP_Contact order by FID");
  ASSERT_EQ(rows->Rows().size(), 3u);
  EXPECT_EQ(rows->Rows()[0][0].ToString(), "0.3");
  EXPECT_EQ(rows->Rows()[1][0].ToString(), "123456789.1234");
  EXPECT_EQ(rows->Rows()[2][0].ToString(), "-0.0001");
  EXPECT_EQ(rows->Rows()[0][1].ToString(), "1.25");
  EXPECT_EQ(rows->Rows()[0][2].ToString(), "0.5");
  EXPECT_EQ(connection->Execute("select sum(FAmount) from v_contact where FAmount <> 0.3")->Value(0).ToString(),
            "123456789.1233");
  // Keys continue after the deleted row, as before; new amounts are exact at any size.
  connection->Execute("insert into t_RP_Contact (FNumber, FAmount) values ('E', 922337203685477.5807)");
  EXPECT_EQ(connection->Execute("select FID from t_RP_Contact where FNumber = 'E'")->Value(0).ToString(), "5");
  EXPECT_EQ(connection->Execute("select FAmount from t_RP_Contact where FNumber = 'E'")->Value(0).ToString(),
            "922337203685477.5807");
  connection.reset();
  sqlite::CloseIdleSessions();

  EXPECT_EQ(RawText("PRAGMA user_version"), std::to_string(sqlite::kLedgerFormat));
  EXPECT_EQ(RawText("select typeof(FAmount) from t_RP_Contact where FNumber = 'A'"), "integer");
  EXPECT_EQ(RawText("select FAmount from t_RP_Contact where FNumber = 'A'"), "3000");
  EXPECT_EQ(RawText("select count(*) from sqlite_master where name in ('ix_contact_amount', 'v_contact')"), "2");
  EXPECT_EQ(RawText("select count(*) from sqlite_master where sql like '%money real%'"), "0");
  EXPECT_EQ(OpenError(), "");  // a second open finds the new format
}

TEST_F(LedgerFormatTest, RefusedFilesAreLeftAsTheyWere) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    const char* message;  // a piece of the refusal
  } cases[] = {
      {"an amount that is no number", {"INSERT INTO t_RP_Contact (FNumber, FAmount) VALUES ('X', 'abc')"},
       "open it again with write access to upgrade it"},
      {"an amount beyond money", {"INSERT INTO t_RP_Contact (FNumber, FAmount) VALUES ('X', 1e19)"},
       "Arithmetic overflow"},
      {"a newer format", {"PRAGMA user_version=99"}, "newer davuzEvoro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    std::vector<std::string> statements = kOldLedger;
    statements.insert(statements.end(), c.extra.begin(), c.extra.end());
    MakeRaw(statements);
    const std::string before = RawText("select group_concat(FNumber || ':' || FAmount) from t_RP_Contact");
    EXPECT_NE(OpenError().find(c.message), std::string::npos) << OpenError();
    EXPECT_EQ(RawText("select count(*) from sqlite_master where sql like '%money real%'"), "1");
    EXPECT_EQ(RawText("select group_concat(FNumber || ':' || FAmount) from t_RP_Contact"), before);
    sqlite::CloseIdleSessions();
  }
}

}  // namespace
}  // namespace davuz::db::testing
