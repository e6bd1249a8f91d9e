// Helpers of the access layer's tests: a fresh directory per test for real SQLite files, and
// the connection strings that point into it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "tests/support/error_raised_by.h"

namespace davuz::db::testing {

/// A test with its own temp directory, removed afterwards.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("davuz_db_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  /// The connection string of a database file in the test's directory.
  std::string Cs(const std::string& name = "ledger.db", bool create = false) const {
    return "Provider=SQLite;Data Source=" + PathOf(name) + (create ? ";Mode=Create" : "");
  }
  /// Creates the database file and runs `setup` on it.
  std::string MakeDatabase(const std::string& setup, const std::string& name = "ledger.db") {
    auto connection = Connection::Create();
    connection->Open(Cs(name, true));
    if (!setup.empty()) connection->Execute(setup);
    connection->Close();
    return Cs(name);
  }
  static ConnectionPtr OpenConnection(const std::string& cs,
                                      platform::Transaction* transaction = nullptr) {
    auto connection = Connection::Create();
    connection->Open(cs, transaction);
    return connection;
  }

  std::filesystem::path dir_;
};


}  // namespace davuz::db::testing
