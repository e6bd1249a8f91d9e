// Tests of sessions and transactions on real SQLite files: shared and isolated writes, rollback,
// saves queueing at the lock table, and temp tables that stay with their connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <thread>

#include "db/connection.h"
#include "db/trace.h"
#include "foundation/error_numbers.h"
#include "platform/transaction.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {


class TransactionTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    cs_ = MakeDatabase(
        "create table t_rp_LockTable (FInterID int); insert into t_rp_LockTable (FInterID) values (1); "
        "create table t_Check (FCheckID int, FNote varchar(20))");
  }
  int64_t CountRows(const std::string& cs) {
    return OpenConnection(cs)->Execute("select count(*) as n from t_Check")->Value("n").ToLong();
  }
  std::string cs_;
};

TEST_F(TransactionTest, LogicalConnectionsShareWritesAtOnceOthersAtCommit) {
  platform::Transaction transaction;
  auto writer = OpenConnection(cs_, &transaction);
  auto reader = OpenConnection(cs_, &transaction);
  EXPECT_TRUE(writer->IsInTransaction());
  writer->Execute("insert into t_Check (FCheckID, FNote) values (1, 'first')");
  EXPECT_TRUE(std::filesystem::exists(PathOf("ledger.db-wal")));  // the session runs in WAL mode

  // The other logical connection of the transaction sees the row at once ...
  EXPECT_EQ(reader->Execute("select count(*) as n from t_Check")->Value("n").ToLong(), 1);
  // ... a connection outside it does not, until the commit.
  auto outsider = OpenConnection(cs_);
  EXPECT_FALSE(outsider->IsInTransaction());
  EXPECT_EQ(outsider->Execute("select count(*) as n from t_Check")->Value("n").ToLong(), 0);

  reader->Execute("update t_Check set FNote = 'second' where FCheckID = 1");
  EXPECT_EQ(writer->Execute("select FNote from t_Check")->Value("FNote").ToString(), "second");
  writer->Close();
  reader->Close();  // closing a logical connection ends nothing
  EXPECT_EQ(CountRows(cs_), 0);

  transaction.Commit();
  EXPECT_EQ(outsider->Execute("select FNote from t_Check")->Value("FNote").ToString(), "second");
}

TEST_F(TransactionTest, IsolationLevelsOfLogicalConnectionsStayInTheTraceAsIssued) {
  // The session of the transaction is sent a level only when it changes; the trace still lists
  // every statement the connections issued, in order, on the one session, and marks those that
  // were not sent.
  const std::vector<std::string> issued = {
      "SET TRANSACTION ISOLATION LEVEL READ COMMITTED", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
      "set transaction isolation level read uncommitted", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
      "SET TRANSACTION ISOLATION LEVEL READ COMMITTED"};
  std::vector<TraceEntry> seen;
  ScopedTraceSink sink([&](const TraceEntry& entry) { seen.push_back(entry); });
  platform::Transaction transaction;
  for (const std::string& text : issued) {
    auto connection = OpenConnection(cs_, &transaction);
    connection->Execute(text);
    connection->Execute("insert into t_Check (FCheckID, FNote) values (1, 'x')");
  }
  ASSERT_EQ(seen.size(), 2 * issued.size());
  for (size_t idx = 0; idx < issued.size(); ++idx) {
    EXPECT_EQ(seen[2 * idx].issued, issued[idx]);
    EXPECT_EQ(seen[2 * idx].session_id, seen[0].session_id);
    EXPECT_FALSE(seen[2 * idx + 1].skipped);
  }
  // Sent: the first level, the change to read uncommitted and the change back.
  const std::vector<bool> skipped = {false, true, false, false, true};
  for (size_t idx = 0; idx < issued.size(); ++idx) {
    EXPECT_EQ(seen[2 * idx].skipped, skipped[idx]) << idx;
    EXPECT_EQ(seen[2 * idx].translated, skipped[idx] ? "" : issued[idx]) << idx;
  }
  transaction.Commit();
  EXPECT_EQ(CountRows(cs_), 5);
}

TEST_F(TransactionTest, AllLogicalConnectionsRunOnOnePhysicalSession) {
  std::set<uint64_t> sessions;
  ScopedTraceSink sink([&](const TraceEntry& entry) { sessions.insert(entry.session_id); });
  {
    platform::Transaction transaction;
    OpenConnection(cs_, &transaction)->Execute("select 1 as a");
    OpenConnection(cs_, &transaction)->Execute("select 2 as b");
    transaction.Commit();
  }
  EXPECT_EQ(sessions.size(), 1u);
  OpenConnection(cs_)->Execute("select 3 as c");
  OpenConnection(cs_)->Execute("select 4 as d");
  EXPECT_EQ(sessions.size(), 3u);  // outside a transaction each connection is its own
}

TEST_F(TransactionTest, RollbackLeavesNothing) {
  {
    platform::Transaction transaction;
    auto first = OpenConnection(cs_, &transaction);
    auto second = OpenConnection(cs_, &transaction);
    first->Execute("insert into t_Check (FCheckID) values (1)");
    second->Execute("insert into t_Check (FCheckID) values (2)");
    second->Execute("update t_rp_LockTable set FInterID = 99");
    transaction.Rollback();
  }
  EXPECT_EQ(CountRows(cs_), 0);
  {
    // A transaction that ends without an outcome (an error unwound the call) rolls back too.
    platform::Transaction transaction;
    OpenConnection(cs_, &transaction)->Execute("insert into t_Check (FCheckID) values (3)");
  }
  EXPECT_EQ(CountRows(cs_), 0);
  EXPECT_EQ(OpenConnection(cs_)->Execute("select FInterID from t_rp_LockTable")->Value(0).ToLong(), 1);
}

TEST_F(TransactionTest, OpeningInAnEndedTransactionFails) {
  platform::Transaction transaction;
  transaction.Commit();
  auto connection = Connection::Create();
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->Open(cs_, &transaction); }).number(),
            foundation::err::kDbConnectFailed);
}

TEST_F(TransactionTest, ReadsBeforeTheFirstWriteTakeNoLock) {
  OpenOptions quick;
  quick.busy_timeout = std::chrono::milliseconds(100);
  platform::Transaction transaction;
  auto reading = Connection::Create();
  reading->Open(cs_, &transaction, quick);
  reading->Execute("select count(*) as n from t_Check");

  // Another writer is not held up by a transaction that has only read ...
  auto other = Connection::Create();
  other->Open(cs_, nullptr, quick);
  other->Execute("insert into t_Check (FCheckID) values (1)");
  // ... and the transaction's next read sees that commit (reads autocommit until the first write).
  EXPECT_EQ(reading->Execute("select count(*) as n from t_Check")->Value("n").ToLong(), 1);

  // Once the transaction has written, it holds the write lock until it ends.
  reading->Execute("insert into t_Check (FCheckID) values (2)");
  const auto error = davuz::test::ErrorRaisedBy([&] { other->Execute("insert into t_Check (FCheckID) values (3)"); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  EXPECT_EQ(other->Errors().at(0).sql_state, "HYT00");
  transaction.Commit();
  other->Execute("insert into t_Check (FCheckID) values (3)");
  EXPECT_EQ(CountRows(cs_), 3);
}

TEST_F(TransactionTest, CommandTimeoutCoversTheWaitForTheLock) {
  // Another thread holds the write lock until this test is done waiting.
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] {
    platform::Transaction transaction;
    OpenConnection(cs_, &transaction)->Execute("update t_rp_LockTable set FInterID = -FInterID");
    locked.set_value();
    release.get_future().wait();
    transaction.Rollback();
  });
  locked.get_future().wait();
  platform::Transaction waiting;
  auto connection = OpenConnection(cs_, &waiting);
  connection->SetCommandTimeout(1);
  const auto error =
      davuz::test::ErrorRaisedBy([&] { connection->Execute("update t_rp_LockTable set FInterID = -FInterID"); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  EXPECT_NE(error.description().find("timeout"), std::string::npos) << error.description();
  EXPECT_EQ(connection->Errors().at(0).sql_state, "HYT00");
  release.set_value();
  holder.join();
}

// A thread that holds the write lock in one transaction and writes the same file in an
// independent one would wait for itself: it fails at once and says why.
TEST_F(TransactionTest, IndependentWriteOnTheLockHoldingThreadFailsAtOnce) {
  platform::Transaction outer;
  OpenConnection(cs_, &outer)->Execute("update t_rp_LockTable set FInterID = -FInterID");
  for (bool in_transaction : {true, false}) {
    SCOPED_TRACE(in_transaction ? "independent transaction" : "outside any transaction");
    platform::Transaction inner;
    auto connection = OpenConnection(cs_, in_transaction ? &inner : nullptr);
    const auto error =
        davuz::test::ErrorRaisedBy([&] { connection->Execute("insert into t_Check (FCheckID) values (1)"); });
    EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
    EXPECT_NE(error.description().find("wait for itself"), std::string::npos) << error.description();
  }
  outer.Commit();
  // With the lock released the same writes go through.
  platform::Transaction after;
  OpenConnection(cs_, &after)->Execute("insert into t_Check (FCheckID) values (1)");
  after.Commit();
  EXPECT_EQ(CountRows(cs_), 1);
}

// Two savers, each in its own transaction, take the lock row and then the next number as the
// maximum plus one: they must queue at the lock, never fail, never share a number.
TEST_F(TransactionTest, ConcurrentSavesQueueAtTheLockTable) {
  constexpr int kSavesPerThread = 5;
  std::atomic<int> failures{0};
  std::mutex messages_mutex;
  std::vector<std::string> messages;
  auto saver = [&](int thread_no) {
    for (int save = 0; save < kSavesPerThread; ++save) {
      try {
        platform::Transaction transaction;
        auto connection = OpenConnection(cs_, &transaction);
        connection->Execute("Update t_rp_LockTable SET FInterID=-FInterID");
        auto rs = OpenConnection(cs_, &transaction)->Execute("select max(FCheckID) as FMax from t_Check");
        const int32_t next = rs->Value("FMax").IsNull() ? 1 : rs->Value("FMax").ToLong() + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window
        connection->Execute("insert into t_Check (FCheckID, FNote) values (" +
                            std::to_string(next) + ", 'thread " + std::to_string(thread_no) + "')");
        transaction.Commit();
      } catch (const ComError& error) {
        ++failures;
        std::lock_guard lock(messages_mutex);
        messages.push_back(error.description());
      }
    }
  };
  std::thread first(saver, 1);
  std::thread second(saver, 2);
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0) << (messages.empty() ? "" : messages[0]);

  auto rs = OpenConnection(cs_)->Execute("select FCheckID from t_Check order by FCheckID");
  ASSERT_EQ(rs->RecordCount(), 2 * kSavesPerThread);
  for (int32_t expected = 1; !rs->IsEOF(); rs->MoveNext(), ++expected) {
    EXPECT_EQ(rs->Value("FCheckID").ToLong(), expected);
  }
}

TEST_F(TransactionTest, TempTablesArePrivateOutsideATransaction) {
  auto owner = OpenConnection(cs_);
  owner->Execute("create table #TmpCheckInfo (FID int)");
  owner->Execute("insert into #TmpCheckInfo (FID) values (1)");
  EXPECT_EQ(owner->Execute("select count(*) as n from #TmpCheckInfo")->Value("n").ToLong(), 1);
  // Creating one that exists fails.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { owner->Execute("create table #TmpCheckInfo (FID int)"); }).number(),
            foundation::err::kDbCommandError);

  auto other = OpenConnection(cs_);
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { other->Execute("select FID from #TmpCheckInfo"); }).number(),
            foundation::err::kDbCommandError);
  other->Execute("create table #TmpCheckInfo (FOther int)");  // its own, of the same name
  owner->Close();
  EXPECT_EQ(other->Execute("select count(*) as n from #TmpCheckInfo")->Value("n").ToLong(), 0);
}

TEST_F(TransactionTest, TempTablesOfALogicalConnectionGoWhenItCloses) {
  platform::Transaction transaction;
  auto first = OpenConnection(cs_, &transaction);
  first->Execute("create table #TmpBillCheckList (FID int)");
  first->Execute("create table #Dropped (FID int)");
  first->Execute("drop table #Dropped");
  first->Close();

  // The session lives on in the transaction; the closed connection's temp table does not.
  auto second = OpenConnection(cs_, &transaction);
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { second->Execute("select FID from #TmpBillCheckList"); }).number(),
            foundation::err::kDbCommandError);
  second->Execute("create table #TmpBillCheckList (FID int)");
  second->Execute("insert into t_Check (FCheckID) values (1)");
  transaction.Commit();
  EXPECT_EQ(CountRows(cs_), 1);
}

// A write interrupted by its command time-out makes the database roll the whole transaction
// back. The commit then fails; the writes made after the loss must not keep the write lock
// for as long as a connection still holds the session.
TEST_F(TransactionTest, LostTransactionKeepsNoLockAfterItsFailedCommit) {
  {
    auto filler = OpenConnection(cs_);
    filler->Execute("create table t_Big (n int); insert into t_Big (n) values (1)");
    for (int i = 0; i < 10; ++i) filler->Execute("insert into t_Big (n) select n + 1 from t_Big");
  }
  platform::Transaction transaction;
  auto writer = OpenConnection(cs_, &transaction);
  writer->Execute("insert into t_Check (FCheckID) values (1)");
  writer->SetCommandTimeout(1);
  EXPECT_NE(davuz::test::ErrorRaisedBy([&] {
              writer->Execute("insert into t_Check (FCheckID) select a.n from t_Big a, t_Big b, t_Big c");
            }).description().find("timeout"),
            std::string::npos);
  writer->SetCommandTimeout(0);
  writer->Execute("insert into t_Check (FCheckID) values (2)");
  EXPECT_NE(davuz::test::ErrorRaisedBy([&] { transaction.Commit(); }).description().find("rolled the transaction back"),
            std::string::npos);

  // `writer` still holds the session: another writer gets the lock at once, and nothing of
  // the lost transaction was kept.
  auto other = OpenConnection(cs_ + ";Busy Timeout=200");
  other->Execute("insert into t_Check (FCheckID) values (3)");
  EXPECT_EQ(CountRows(cs_), 1);
}

}  // namespace
}  // namespace davuz::db
