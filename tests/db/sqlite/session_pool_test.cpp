// Tests of the pool of idle SQLite handles: a reused handle keeps its translations, never its
// temp tables or transaction, sees schema changes made elsewhere, and serves one user at a time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "db/connection.h"
#include "db/driver/db_error.h"
#include "db/sqlite/session.h"
#include "db/sqlite/session_pool.h"
#include "platform/transaction.h"
#include "tests/db/db_test_support.h"

namespace davuz::db::testing {
namespace {

// Exercises the pool through whole sessions: a test opens one, uses it, and lets its last
// shared_ptr go, which either puts the SQLite handle among the idle ones of its file or closes it.
// The next Open() may then get the same handle. StatsOf() tells which handle a session has and how
// many translations it has made, and IdleSessionCount() shows what the pool holds. The pool
// outlives a single test, so it is emptied before and after each one; otherwise the exact counts
// would depend on the order of tests.
class SessionPoolTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    sqlite::CloseIdleSessions();
    cs_ = MakeDatabase("create table t_Check (FCheckID int not null primary key, FNote varchar(80) null)");
    path_ = PathOf("ledger.db");
  }
  void TearDown() override {
    // Before the base class tears down, so that no idle handle still has the test's file open.
    sqlite::CloseIdleSessions();
    DbTest::TearDown();
  }

  std::shared_ptr<PhysicalSession> Open() const { return sqlite::OpenSession(path_, SessionOptions{}); }
  static BatchResult Run(PhysicalSession& session, const std::string& text) {
    return session.Execute(text, {}, 0, nullptr);
  }

  std::string cs_;
  std::string path_;
};

TEST_F(SessionPoolTest, ReusedHandleKeepsItsTranslations) {
  const std::string batch = "select FCheckID, FNote from t_Check where FNote like 'a%' order by FCheckID";
  // Kept as an identity to compare, never dereferenced; the session that owned it is gone by then.
  const void* handle = nullptr;
  uint64_t translations = 0;
  uint64_t first_id = 0;
  {
    auto session = Open();
    Run(*session, batch);
    handle = sqlite::StatsOf(*session).handle;
    translations = sqlite::StatsOf(*session).translations;
    first_id = session->Id();
    // Without this, a counter stuck at zero would pass the comparison at the end.
    EXPECT_GT(translations, 0u);
  }
  EXPECT_EQ(sqlite::IdleSessionCount(path_), 1u);
  auto again = Open();
  // A handle in use is not counted as idle, so taking the only one leaves none.
  EXPECT_EQ(sqlite::IdleSessionCount(path_), 0u);
  Run(*again, batch);
  const auto stats = sqlite::StatsOf(*again);
  EXPECT_EQ(stats.handle, handle);
  EXPECT_EQ(stats.translations, translations);  // served from the cache: nothing translated
  EXPECT_NE(again->Id(), first_id);             // traces still tell the two users apart
}

TEST_F(SessionPoolTest, IdentityOfThePreviousUserIsForgotten) {
  const void* handle = nullptr;
  {
    auto session = Open();
    Run(*session, "create table t_Numbered (FID int identity(1,1) not null primary key, FNote varchar(20) null)");
    const BatchResult inserted = Run(*session, "insert into t_Numbered (FNote) values ('a') select @@IDENTITY");
    ASSERT_EQ(inserted.result_sets.size(), 1u);
    EXPECT_FALSE(inserted.result_sets[0].rows[0][0].IsNull());
    handle = sqlite::StatsOf(*session).handle;
  }
  auto again = Open();
  // Must be the same handle: a new one has no identity anyway, and the NULL below would prove
  // nothing.
  ASSERT_EQ(sqlite::StatsOf(*again).handle, handle);
  const BatchResult read = Run(*again, "select @@IDENTITY");
  ASSERT_EQ(read.result_sets.size(), 1u);
  EXPECT_TRUE(read.result_sets[0].rows[0][0].IsNull());
}

TEST_F(SessionPoolTest, TempTablesNeverReachTheNextUser) {
  struct Case {
    const char* name;
    bool in_transaction;
  };
  for (const Case& c : {Case{"physical connection", false}, Case{"logical connection", true}}) {
    SCOPED_TRACE(c.name);
    {
      platform::Transaction transaction;
      auto connection = OpenConnection(cs_, c.in_transaction ? &transaction : nullptr);
      connection->Execute("create table #TmpCheck (FID int)  insert into #TmpCheck values (1)");
      if (c.in_transaction) {
        // A write to a real table gives the commit something to save. Only the second case gets
        // here, so key 1 is inserted once.
        connection->Execute("insert into t_Check (FCheckID) values (1)");
        transaction.Commit();
      }
    }
    // Both the connection and the transaction are gone here, and their handle must be back in the
    // pool, or the next connection would not be testing reuse.
    ASSERT_EQ(sqlite::IdleSessionCount(path_), 1u);
    auto next = OpenConnection(cs_);
    const ComError error = davuz::test::ErrorRaisedBy([&] { next->Execute("select FID from #TmpCheck"); });
    // The error has to name the table, so that a failure for another reason does not pass.
    EXPECT_NE(error.description().find("TmpCheck"), std::string::npos) << error.description();
    // The same name can be created again: nothing of the old table is left.
    next->Execute("create table #TmpCheck (FOther varchar(10))  insert into #TmpCheck values ('x')");
    EXPECT_EQ(next->Execute("select FOther from #TmpCheck")->Value("FOther").ToString(), "x");
  }
}

TEST_F(SessionPoolTest, SchemaChangedThroughAnotherConnectionIsSeen) {
  {
    auto session = Open();
    Run(*session, "insert into t_Check (FCheckID, FNote) values (1, 'one')");
    // Leaves the two-column form of this batch cached on the handle that goes idle.
    auto rows = Run(*session, "select * from t_Check");
    ASSERT_EQ(rows.result_sets.at(0).columns.size(), 2u);
  }
  ASSERT_EQ(sqlite::IdleSessionCount(path_), 1u);
  {
    // Another program changes the table while the handle that has it cached is idle.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "alter table t_Check add FAmount money null; update t_Check set FAmount = 12.5",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    auto pooled = Open();
    // The same text as before the change: a stale translation would still give two columns.
    auto rows = Run(*pooled, "select * from t_Check");
    ASSERT_EQ(rows.result_sets.at(0).columns.size(), 3u);
    EXPECT_EQ(rows.result_sets[0].columns[2].name, "FAmount");
    EXPECT_EQ(rows.result_sets[0].rows.at(0).at(2).ToString(), "12.5");
  }
  // The first round replaces the three-column table. The second repeats the same texts on a table
  // that already has the new shape, when a reused handle may have them cached.
  for (int round = 0; round < 2; ++round) {
    auto session = Open();
    Run(*session, "drop table t_Check  create table t_Check (FID int not null, FText varchar(5) null)");
    auto rows = Run(*session, "select * from t_Check");
    ASSERT_EQ(rows.result_sets.at(0).columns.size(), 2u);
    EXPECT_EQ(rows.result_sets[0].columns[0].name, "FID");
  }
}

TEST_F(SessionPoolTest, HandleWithAnOpenTransactionIsClosedNotPooled) {
  {
    auto session = Open();
    session->BeginTransaction();
    Run(*session, "insert into t_Check (FCheckID) values (7)");
    // Dropped without Commit or Rollback: closing rolls the write back.
  }
  EXPECT_EQ(sqlite::IdleSessionCount(path_), 0u);
  auto reader = Open();
  auto rows = Run(*reader, "select count(*) as n from t_Check");
  EXPECT_EQ(rows.result_sets.at(0).rows.at(0).at(0).ToString(), "0");
}

TEST_F(SessionPoolTest, MemoryDatabasesAreNeverShared) {
  // Counts the idle handles of all files, since a memory database has no path of its own to ask
  // for.
  const size_t idle_before = sqlite::IdleSessionCount();
  {
    auto first = sqlite::OpenSession(":memory:", SessionOptions{});
    Run(*first, "create table t_Memory (FID int)");
  }
  EXPECT_EQ(sqlite::IdleSessionCount(), idle_before);
  auto second = sqlite::OpenSession(":memory:", SessionOptions{});
  // The second session has its own empty database, so the table made by the first is unknown
  // there.
  EXPECT_THROW(Run(*second, "select FID from t_Memory"), DbError);
}

TEST_F(SessionPoolTest, IdleHandlesAreBoundedPerFile) {
  std::vector<std::shared_ptr<PhysicalSession>> sessions;
  std::set<const void*> handles;
  // Eleven has to be no less than kIdlePerFile, or the count at the end could not reach the bound.
  for (int idx = 0; idx < 11; ++idx) {
    sessions.push_back(Open());
    handles.insert(sqlite::StatsOf(*sessions.back()).handle);
  }
  EXPECT_EQ(handles.size(), 11u);  // in use at once: each its own handle
  // Gives all the handles back at once; the pool keeps kIdlePerFile of them and closes the rest.
  sessions.clear();
  EXPECT_EQ(sqlite::IdleSessionCount(path_), sqlite::SessionPool::kIdlePerFile);
}

TEST_F(SessionPoolTest, FileReplacedAtTheSamePathGetsNewHandles) {
  { Run(*Open(), "insert into t_Check (FCheckID) values (1)"); }
  ASSERT_EQ(sqlite::IdleSessionCount(path_), 1u);
  // The -wal and -shm files belong to the old database and must not be left beside the new one.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  MakeDatabase("create table t_New (FID int)");
  // Two at once, so that the old file's idle handle would be handed out if it were kept.
  auto first = Open();
  auto second = Open();
  for (auto* session : {first.get(), second.get()}) {
    EXPECT_NO_THROW(Run(*session, "select FID from t_New"));
    EXPECT_THROW(Run(*session, "select FCheckID from t_Check"), DbError);
  }
}

TEST_F(SessionPoolTest, LastCloseLeavesTheWalForTheNextSave) {
  auto connection = OpenConnection(cs_);
  connection->Execute("insert into t_Check (FCheckID) values (1)");
  connection->Close();
  // An idle handle stays open, so the last close does not checkpoint and delete the WAL.
  EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
}

TEST_F(SessionPoolTest, ConcurrentSavesNeverShareAHandle) {
  std::mutex mutex;
  std::set<const void*> in_use;
  int shared_handles = 0;
  // Each saver inserts 40 keys from its own start, 1000 to 1039 and 2000 to 2039, so the two never
  // collide on the primary key.
  auto saver = [&](int first_id) {
    for (int round = 0; round < 40; ++round) {
      auto session = Open();
      const void* handle = sqlite::StatsOf(*session).handle;
      {
        std::lock_guard lock(mutex);
        // insert() reports false when the handle is already listed, meaning the other thread is
        // using it at this moment.
        if (!in_use.insert(handle).second) ++shared_handles;
      }
      session->BeginTransaction();
      Run(*session, "insert into t_Check (FCheckID, FNote) values (" + std::to_string(first_id + round) + ", 'x')");
      session->Commit();
      // Taken off the list while the session still holds the handle: locals are destroyed in
      // reverse order, so the lock goes first and the session after it. Erasing later would let
      // the other thread receive the handle while it is still listed, and count a false share.
      std::lock_guard lock(mutex);
      in_use.erase(handle);
    }
  };
  std::thread one(saver, 1000);
  std::thread two(saver, 2000);
  one.join();
  two.join();
  // Read without the lock, as both threads have been joined.
  EXPECT_EQ(shared_handles, 0);
  auto rows = Run(*Open(), "select count(*) as n from t_Check");
  EXPECT_EQ(rows.result_sets.at(0).rows.at(0).at(0).ToString(), "80");
  // No more than two sessions were open at once, so more idle handles would mean that some were
  // opened needlessly.
  EXPECT_LE(sqlite::IdleSessionCount(path_), 2u);
}

}  // namespace
}  // namespace davuz::db::testing
