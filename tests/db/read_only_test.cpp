// Tests of read-only connections on real SQLite files: every kind of write to the database is
// refused before it happens, temp tables still work, and inside a transaction the connection
// sees the transaction's writes without being able to add its own.
#include <gtest/gtest.h>

#include <string>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "platform/transaction.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {


// Runs writes, temp table work and reads through connections opened with the read_only option, on
// a fresh file whose t_Check holds one row. The tests close their connections and commit the
// transaction before Rows() reads the table back on another connection. That order matters: a
// write that slipped past the refusal would be committed and show up in the final text.
class ReadOnlyTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    cs_ = MakeDatabase("create table t_Check (FCheckID int, FNote varchar(20)); "
                       "insert into t_Check (FCheckID, FNote) values (1, 'first')");
  }
  // With null the connection stands on its own; otherwise it is opened inside the given
  // transaction. It is read-only either way.
  ConnectionPtr OpenReadOnly(platform::Transaction* transaction = nullptr) const {
    auto connection = Connection::Create();
    OpenOptions options;
    options.read_only = true;
    connection->Open(cs_, transaction, options);
    return connection;
  }
  /// The rows of t_Check as one text, read on a connection of its own.
  std::string Rows() const {
    foundation::RecordsetPtr rs = OpenConnection(cs_)->Execute("select FCheckID, FNote from t_Check order by FCheckID");
    std::string text;
    // Each row is written as key=note; so the row from SetUp gives "1=first;" and the order by
    // keeps the text comparable.
    for (; !rs->IsEOF(); rs->MoveNext()) text += rs->Value(0).ToString() + "=" + rs->Value(1).ToString() + ";";
    return text;
  }
  std::string cs_;
};

// Two batches begin with a harmless word: "select ... into" creates a table, and the last one has
// its update on a second line after a plain select. Judging a batch by its first word would let
// both through.
const char* const kWrites[] = {
    "update t_Check set FNote='changed'",
    "insert into t_Check (FCheckID, FNote) values (2, 'second')",
    "delete from t_Check",
    "create table t_Other (FID int)",
    "drop table t_Check",
    "select FCheckID into t_Copy from t_Check",
    "select 1 as n\r\n update t_Check set FNote='late' where FCheckID=1",
};

TEST_F(ReadOnlyTest, WritesAreRefusedBeforeTheyChangeAnything) {
  for (bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    platform::Transaction transaction;
    ConnectionPtr connection = OpenReadOnly(in_transaction ? &transaction : nullptr);
    EXPECT_TRUE(connection->IsReadOnly());
    for (const char* write : kWrites) {
      SCOPED_TRACE(write);
      const ComError error = davuz::test::ErrorRaisedBy([&] { connection->Execute(write); });
      EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
      EXPECT_NE(error.description().find("read-only"), std::string::npos) << error.description();
      // Exactly one error after each refusal: those of the earlier writes in the loop must not
      // pile up.
      ASSERT_EQ(connection->Errors().size(), 1u);
      // 25006 is the standard SQLSTATE for a write in a read-only transaction.
      EXPECT_EQ(connection->Errors()[0].sql_state, "25006");
    }
    // The connection goes on reading.
    EXPECT_EQ(connection->Execute("select count(*) from t_Check")->Value(0).ToLong(), 1);
    connection->Close();
    // Committed, not rolled back, since a rollback would hide a write that had got through.
    transaction.Commit();
    EXPECT_EQ(Rows(), "1=first;");
  }
}

TEST_F(ReadOnlyTest, TempTablesAreMadeFilledChangedAndDropped) {
  for (bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    platform::Transaction transaction;
    ConnectionPtr connection = OpenReadOnly(in_transaction ? &transaction : nullptr);
    connection->Execute("create table #TmpCheckInfo (FCheckID int, FNote varchar(20))");
    // Reads a real table and writes a temp one, so the target decides, not the tables mentioned.
    connection->Execute(" insert into #TmpCheckInfo (FCheckID, FNote) select FCheckID, FNote from t_Check");
    connection->Execute("select FCheckID, FNote into #Copy from #TmpCheckInfo");
    // The update names only the alias a; that it stands for a temp table is known from the from
    // clause.
    connection->Execute(" update a set a.FNote='labelled' from #TmpCheckInfo a where a.FCheckID=1");
    connection->Execute("delete from #Copy");
    EXPECT_EQ(connection->Execute("select FNote from #TmpCheckInfo")->Value(0).ToString(), "labelled");
    connection->Execute("drop table #TmpCheckInfo");
    connection->Execute("drop table #Copy");
    connection->Close();
    transaction.Commit();
  }
  EXPECT_EQ(Rows(), "1=first;");
}

TEST_F(ReadOnlyTest, InsideATransactionItSeesTheTransactionsWrites) {
  platform::Transaction transaction;
  ConnectionPtr writer = OpenConnection(cs_, &transaction);
  writer->Execute("update t_Check set FNote='pending' where FCheckID=1");
  // Opened while the writer's update is still uncommitted, so "pending" can only come from sharing
  // its transaction.
  ConnectionPtr reader = OpenReadOnly(&transaction);
  EXPECT_EQ(reader->Execute("select FNote from t_Check")->Value(0).ToString(), "pending");
  // The error itself is not examined; the final Rows() shows that 'by the query' never reached the
  // table.
  davuz::test::ErrorRaisedBy([&] { reader->Execute("update t_Check set FNote='by the query'"); });
  // The writer of the transaction still writes.
  writer->Execute("insert into t_Check (FCheckID, FNote) values (2, 'second')");
  writer->Close();
  reader->Close();
  transaction.Commit();
  EXPECT_EQ(Rows(), "1=pending;2=second;");
}

}  // namespace
}  // namespace davuz::db
