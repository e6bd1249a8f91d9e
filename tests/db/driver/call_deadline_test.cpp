// A host's deadline for one call: statements of the thread stop when it passes, also while they
// wait for another writer, and the deadline ends with its scope.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "db/connection.h"
#include "db/driver/call_deadline.h"
#include "platform/transaction.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {

using Clock = std::chrono::steady_clock;

class CallDeadlineTest : public testing::DbTest {};

TEST_F(CallDeadlineTest, AWriterWaitingForTheLockStopsAtTheDeadline) {
  const std::string cs = MakeDatabase("create table t (FID int)");
  // Another thread's transaction holds the write lock until it is told to roll back.
  std::promise<void> holding, release;
  std::thread holder([&] {
    platform::Transaction transaction;
    auto connection = OpenConnection(cs, &transaction);
    connection->Execute("insert into t (FID) values (1)");
    holding.set_value();
    release.get_future().wait();
    connection->Close();
    transaction.Rollback();
  });
  holding.get_future().wait();

  auto waiting = OpenConnection(cs);
  waiting->SetCommandTimeout(0);  // no limit of its own, as the component's connections
  const auto started = Clock::now();
  {
    ScopedCallDeadline deadline(started + std::chrono::milliseconds(300));
    const ComError error = davuz::test::ErrorRaisedBy([&] { waiting->Execute("insert into t (FID) values (2)"); });
    EXPECT_NE(error.description().find("Query timeout expired"), std::string::npos) << error.description();
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(ScopedCallDeadline::Current());
  release.set_value();
  holder.join();
  waiting->Execute("insert into t (FID) values (3)");  // after the scope, no deadline is left
  int64_t rows = -1;
  const foundation::RecordsetPtr count = waiting->Execute("select count(*) n from t", rows);
  EXPECT_EQ(count->Rows().front()[0].ToLong(), 1);
}

TEST_F(CallDeadlineTest, ABatchAfterOneStoppedAtItsDeadlineRunsToItsEnd) {
  auto connection = OpenConnection(MakeDatabase("create table t (FID int)"));
  connection->SetCommandTimeout(0);
  for (int k = 0; k < 10; ++k) connection->Execute("insert into t (FID) values (" + std::to_string(k) + ")");
  const std::string counting = "select count(*) n from t a, t b, t c, t d, t e";
  {
    ScopedCallDeadline passed(Clock::now() - std::chrono::seconds(1));
    const ComError error = davuz::test::ErrorRaisedBy([&] { connection->Execute(counting); });
    EXPECT_NE(error.description().find("Query timeout expired"), std::string::npos) << error.description();
  }
  // The same handle, no deadline any more: nothing may stop the batch.
  const foundation::RecordsetPtr count = connection->Execute(counting);
  EXPECT_EQ(count->Rows().front()[0].ToLong(), 100000);
}

TEST_F(CallDeadlineTest, ScopesNestAndTheOuterComesBack) {
  const auto outer = Clock::now() + std::chrono::seconds(10);
  ScopedCallDeadline first(outer);
  {
    ScopedCallDeadline second(Clock::now() + std::chrono::seconds(1));
    EXPECT_LT(*ScopedCallDeadline::Current(), outer);
  }
  EXPECT_EQ(*ScopedCallDeadline::Current(), outer);
}

}  // namespace
}  // namespace davuz::db
