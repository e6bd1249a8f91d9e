// Tests of making a new ledger file: the installed ledger in WAL mode, the demo ledger on
// request, refusing an existing file unless forced, and no temporary file left behind.
#include "schema/ledger_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "tests/support/error_raised_by.h"
#include "tests/support/ledger_test.h"

namespace davuz {
namespace {

namespace fs = std::filesystem;
using schema::CreateLedgerDatabase;
using schema::LedgerFileOptions;

class LedgerFileTest : public test::LedgerTest {
 protected:
  static Variant ScalarOf(const fs::path& file, const std::string& sql) {
    db::Connection connection;
    connection.Open("Provider=SQLite;Data Source=" + file.string());
    return connection.Execute(sql)->Value(0);
  }
  /// The first value `sql` reads from the file, past the T-SQL layer ("" when it reads nothing).
  static std::string RawValue(const fs::path& file, const char* sql) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    std::string value;
    sqlite3_exec(
        db.get(), sql,
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
          return 0;
        },
        &value, nullptr);
    return value;
  }
  /// The journal mode recorded in the file.
  static std::string JournalMode(const fs::path& file) { return RawValue(file, "PRAGMA journal_mode"); }
  /// How many users the file's t_User holds (0 when it cannot be read).
  static int UsersOf(const fs::path& file) { return std::atoi(RawValue(file, "select count(*) from t_User").c_str()); }
  /// The files of the test's directory other than its own ledger.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename() != "ledger.db") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(LedgerFileTest, NewLedgerHoldsTheInstallationRowsInWalMode) {
  const fs::path file = dir_ / "new.db";
  CreateLedgerDatabase(file.string());
  EXPECT_EQ(Others(), (std::vector<std::string>{"new.db"}));  // no temporary sibling, no journal
  EXPECT_EQ(ScalarOf(file, "select count(*) from t_User where FUserID=16394").ToLong(), 1);
  EXPECT_EQ(ScalarOf(file, "select count(*) from t_RP_Contact").ToLong(), 0);
  EXPECT_EQ(JournalMode(file), "wal");
}

TEST_F(LedgerFileTest, DemoLedgerOnRequest) {
  const fs::path file = dir_ / "demo.db";
  CreateLedgerDatabase(file.string(), LedgerFileOptions{.demo = true});
  EXPECT_GT(ScalarOf(file, "select count(*) from t_RP_Contact").ToLong(), 0);
}

TEST_F(LedgerFileTest, ExistingFileIsReplacedOnlyWhenForced) {
  Exec("insert into t_rp_LockTable (FInterID) values (77)");
  const ComError refused = test::ErrorRaisedBy([&] { CreateLedgerDatabase(path_); });
  EXPECT_EQ(refused.number(), foundation::err::kObjectExists);
  EXPECT_NE(refused.description().find("exists"), std::string::npos);
  EXPECT_EQ(Count("t_rp_LockTable", "FInterID=77"), 1);  // left as it was

  CreateLedgerDatabase(path_, LedgerFileOptions{.force = true});
  EXPECT_EQ(Count("t_rp_LockTable", "FInterID=77"), 0);
  EXPECT_EQ(Count("t_User", "FUserID=16394"), 1);
}

TEST_F(LedgerFileTest, UnusablePathsAreRefusedAndLeaveNothing) {
  std::ofstream(dir_ / "plain.txt") << "x";
  fs::create_directories(dir_ / "sub");
  struct Case {
    std::string path;
    int32_t number;
  };
  const Case kCases[] = {
      {"", foundation::err::kInvalidArg},
      {(dir_ / "missing" / "a.db").string(), foundation::err::kInvalidArg},
      {(dir_ / "plain.txt" / "a.db").string(), foundation::err::kInvalidArg},
      {(dir_ / "sub").string(), foundation::err::kInvalidArg},
  };
  for (const Case& c : kCases) {
    const ComError error = test::ErrorRaisedBy([&] { CreateLedgerDatabase(c.path, LedgerFileOptions{.force = true}); });
    EXPECT_EQ(error.number(), c.number) << c.path;
    EXPECT_EQ(error.source(), "davuzEvoro.CreateLedgerDatabase") << c.path;
  }
  EXPECT_EQ(Others(), (std::vector<std::string>{"plain.txt", "sub"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

TEST_F(LedgerFileTest, NextBuildRemovesTheSiblingOfADeadBuildOnly) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = ".killed.db.init-" + std::to_string(gone) + "-1-0";
  const std::string live = ".killed.db.init-" + std::to_string(::getppid()) + "-2-0";
  for (const std::string& name : {dead, dead + "-wal", live, std::string(".other.db.init-") + std::to_string(gone) + "-3-0"}) {
    std::ofstream(dir_ / name) << "half";
  }
  CreateLedgerDatabase((dir_ / "killed.db").string(), LedgerFileOptions{.force = true});
  EXPECT_EQ(Others(), (std::vector<std::string>{".killed.db.init-" + std::to_string(::getppid()) + "-2-0",
                                                ".other.db.init-" + std::to_string(gone) + "-3-0", "killed.db"}));
}

TEST_F(LedgerFileTest, KilledWhileBuildingLeavesNoFileButAWholeLedger) {
  const fs::path target = dir_ / "killed.db";
  // Kills spread over the whole build (the demo ledger takes tens of milliseconds).
  for (int delay_us = 0; delay_us <= 60000; delay_us += 3000) {
    SCOPED_TRACE("killed after " + std::to_string(delay_us) + " us");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        CreateLedgerDatabase(target.string(), LedgerFileOptions{.demo = true, .force = true});
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delay_us));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Under the name, a whole ledger or nothing; beside it at most the hidden sibling of a build
    // killed just before its rename, itself a whole ledger, which the next build removes.
    for (const std::string& name : Others()) {
      SCOPED_TRACE(name);
      const bool sibling = name.rfind(".killed.db.init-", 0) == 0;
      ASSERT_TRUE(name == "killed.db" || sibling);
      if (sibling && (name.ends_with("-wal") || name.ends_with("-shm"))) {
        continue;  // left by this test's own read of the sibling
      }
      EXPECT_EQ(JournalMode(dir_ / name), "wal");
      EXPECT_GT(UsersOf(dir_ / name), 0);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(target.string() + suffix);
  }
  CreateLedgerDatabase(target.string(), LedgerFileOptions{.force = true});
  EXPECT_EQ(Others(), (std::vector<std::string>{"killed.db"}));
}

}  // namespace
}  // namespace davuz
