// A fresh ledger database per test, made from the project's schema and installation rows, with
// the property string and data source that name it, and a trace of the statements issued.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <sqlite3.h>

#include "db/connection.h"
#include "db/trace.h"
#include "foundation/recordset.h"
#include "frame/cparse.h"
#include "frame/data_source.h"
#include "outside/class_info.h"
#include "outside/default_account.h"
#include "outside/period_service.h"
#include "outside/system_profile.h"
#include "platform/component_registry.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz::test {

/// Texts equal without regard to ASCII case and trailing blanks, as the engine's TSQLCI, for
/// building the file before the engine opens it.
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

/// Tables of the default outside components, created here while the ledger schema lacks them.
inline const char* const kOutsideTables[] = {
    "CREATE TABLE IF NOT EXISTS t_rp_BillNumber (FClassTypeID int NOT NULL PRIMARY KEY, "
    "FPrefix varchar(30) COLLATE TSQLCI NOT NULL DEFAULT '', FNextNumber int NOT NULL DEFAULT 1, "
    "FLength int NOT NULL DEFAULT 6)",
    "CREATE TABLE IF NOT EXISTS t_rp_DefaultAccount (FItemClassID int NOT NULL, FItemID int NOT "
    "NULL, FClassTypeID int NOT NULL, FAccountID int NOT NULL DEFAULT 0, PRIMARY KEY "
    "(FItemClassID, FItemID, FClassTypeID))",
};

/// Each test gets its own ledger file; the default outside components of this directory are
/// registered for the test's life.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> databases{0};
    const int number = databases++;
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-svc-" + std::to_string(::getpid()) + "-" + std::to_string(number));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    // The capability and type caches live for the process, keyed by DBMS name and version.
    dbms_version_ = "9.0." + std::to_string(number);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "TSQLCI", SQLITE_UTF8, nullptr, CompareNoCase);
    std::vector<std::string> statements = schema::SqliteDdl();
    for (const std::string& row : schema::InstallationRows()) statements.push_back(row);
    for (const char* table : kOutsideTables) statements.emplace_back(table);
    for (const std::string& statement : statements) {
      char* message = nullptr;
      const int rc = sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, &message);
      EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\nin: " << statement;
      sqlite3_free(message);
    }
    sqlite3_close(raw);

    using platform::TransactionAttribute;
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kPeriodProgId, TransactionAttribute::NotSupported,
        [] { return outside::CreateTablePeriodComponent(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kClassInfoProgId, TransactionAttribute::NotSupported,
        [] { return outside::CreateCounterClassInfo(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kArpPublicProgId, TransactionAttribute::Supported,
        [] { return outside::CreateDefaultAccountComponent(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kSystemProfileProgId, TransactionAttribute::Supported,
        [] { return outside::CreateTableSystemProfile(); }));

    parse_ = std::make_shared<CParse>();
    ASSERT_TRUE(parse_->ParseString(Sdsn()));
    data_source_.SetParseObject(parse_);
  }

  void TearDown() override {
    registrations_.clear();
    std::filesystem::remove_all(dir_);
  }

  std::string ConnectString() const { return "Provider=SQLite;Data Source=" + path_; }
  std::string Sdsn() const {
    return "ConnectString={" + ConnectString() +
           "};UserName=Morning;UserID=16394;DBMS Name=SQLite;DBMS Version=" + dbms_version_ +
           ";LANGUAGE=chs;SubID=AR";
  }

  /// Runs a T-SQL batch through the engine on a connection of its own.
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
  int Count(const std::string& table) const { return Scalar("select count(*) from " + table).ToLong(); }

  /// Starts recording the statements issued on this thread (as the component wrote them).
  void StartTrace() {
    issued_.clear();
    trace_ = std::make_unique<db::ScopedTraceSink>(
        [this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
  CParsePtr parse_;
  CDataSource data_source_;
  std::vector<std::string> issued_;
  std::unique_ptr<db::ScopedTraceSink> trace_;
  std::vector<std::unique_ptr<platform::ScopedRegistration>> registrations_;
};

}  // namespace davuz::test
