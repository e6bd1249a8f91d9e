// A fresh ledger database per test for the record writer and the open-document list: the
// project's schema and installation rows, a public object with its frame, and a statement trace.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/trace.h"
#include "foundation/recordset.h"
#include "frame/request_frame.h"
#include "outside/register_outside.h"
#include "outside/register_rights.h"
#include "platform/component.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"

namespace davuz::test {

/// Texts equal without regard to ASCII case and trailing blanks (the engine's TSQLCI), only for
/// building the file before the engine opens it.
inline int CompareNoCaseTrailing(void*, int left_len, const void* left, int right_len, const void* right) {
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

/// Each test gets its own ledger file, a public object (`owner_`) with its request frame, and
/// the default outside components, security included.
class LedgerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    outside::RegisterOutsideComponents();
    outside::RegisterRightsComponents();
    static std::atomic<int> databases{0};
    const int number = databases++;
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz-records-" + std::to_string(::getpid()) + "-" + std::to_string(number));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "ledger.db").string();
    // The capability caches live for the process, keyed by DBMS name and version.
    dbms_version_ = "8.0." + std::to_string(number);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "TSQLCI", SQLITE_UTF8, nullptr, CompareNoCaseTrailing);
    std::vector<std::string> statements = schema::SqliteDdl();
    for (const std::string& row : schema::InstallationRows()) statements.push_back(row);
    for (const std::string& statement : statements) {
      char* message = nullptr;
      const int rc = sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, &message);
      EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\nin: " << statement;
      sqlite3_free(message);
    }
    sqlite3_close(raw);
    owner_ = std::make_shared<platform::Component>();
    frame_ = std::make_unique<RequestFrame>(*owner_);
  }

  void TearDown() override {
    trace_.reset();
    frame_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string ConnectString() const { return "Provider=SQLite;Data Source=" + path_; }
  /// The property string of user `user_id` for this database.
  std::string Sdsn(int user_id = schema::AdministratorUserId, const std::string& language = "chs") const {
    return "ConnectString={" + ConnectString() + "};UserName=Morning;UserID=" + std::to_string(user_id) +
           ";DBMS Name=SQLite;DBMS Version=" + dbms_version_ + ";LANGUAGE=" + language + ";SubID=AR";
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

  /// Starts recording the statements issued on this thread, as the component wrote them.
  void StartTrace() {
    issued_.clear();
    trace_ =
        std::make_unique<db::ScopedTraceSink>([this](const db::TraceEntry& entry) { issued_.push_back(entry.issued); });
  }
  void StopTrace() { trace_.reset(); }
  /// `text` without the blanks and line ends around it: how the trace records one statement.
  static std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \r\n");
    return text.substr(start, end - start + 1);
  }
  /// The recorded statements that begin (after blanks) with `word`, letter case ignored.
  std::vector<std::string> IssuedStarting(const std::string& word) const {
    std::vector<std::string> out;
    for (const std::string& text : issued_) {
      const size_t start = text.find_first_not_of(" \r\n");
      if (start == std::string::npos) continue;
      bool same = text.size() - start >= word.size();
      for (size_t pos = 0; same && pos < word.size(); ++pos) {
        same = std::tolower(static_cast<unsigned char>(text[start + pos])) ==
               std::tolower(static_cast<unsigned char>(word[pos]));
      }
      if (same) out.push_back(text);
    }
    return out;
  }

  std::filesystem::path dir_;
  std::string path_;
  std::string dbms_version_;
  std::shared_ptr<platform::Component> owner_;
  std::unique_ptr<RequestFrame> frame_;
  std::vector<std::string> issued_;
  std::unique_ptr<db::ScopedTraceSink> trace_;
};

}  // namespace davuz::test
