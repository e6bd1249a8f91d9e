// The ODBC driver through unixODBC and the SQLite ODBC driver, the dialect layer in front: the
// values a batch gives back, several result sets, errors with their number, transactions,
// temp tables and the pool; then FreeTDS at a closed port.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "db/connection.h"
#include "db/driver/call_deadline.h"
#include "db/odbc/odbc_session.h"
#include "db/trace.h"
#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "platform/transaction.h"
#include "tests/db/odbc/fake_tds_server.h"
#include "tests/support/error_raised_by.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {
namespace {

// The drivers of this build's odbcinst.ini and the handle extension, set before anything
// touches ODBC.
const bool kOdbcEnvironment = [] {
  // The final 1 overwrites values inherited from the shell, so the machine's own ODBC setup has no
  // influence.
  setenv("ODBCSYSINI", DAVUZ_ODBC_INI_DIR, 1);
  setenv("ODBCINSTINI", "odbcinst.ini", 1);
  setenv("ODBCINI", DAVUZ_ODBC_INI_DIR "/odbc.ini", 1);
  setenv("DAVUZ_TEST_ODBC_EXTENSION", DAVUZ_ODBC_EXTENSION, 1);
  return true;
}();


// Runs the ODBC driver end to end, in two groups. Tests on this fixture go through the SQLite ODBC
// driver on a ledger database, with the SQL Server dialect translated on the way; the plain tests
// further down use FreeTDS against a closed port or FakeTdsServer. Connections return to a pool
// shared by the whole process, so tests that count idle connections empty it first, and those
// using the fake server empty it again at their end.
class OdbcSessionTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    // A fatal failure in SetUp skips the test body, so no test runs against another provider
    // unnoticed.
    ASSERT_NE(ConnectString().find("Provider=MSDASQL"), std::string::npos)
        << "the odbc tests run with DAVUZ_TEST_ODBC_EXTENSION set (ctest does it)";
  }
};

TEST_F(OdbcSessionTest, ValuesComeBackTypedAsTheLedgerHoldsThem) {
  auto connection = Open();
  connection->Execute(
      "create table t_Probe (FID int identity(1,1), FAmount money, FName nvarchar(40), FDate datetime, "
      "FRate float, FFlag bit, FNote varchar(20))");
  connection->Execute(
      "insert into t_Probe (FAmount, FName, FDate, FRate, FFlag, FNote) "
      "values (922337203.4577, N'客户甲 Müller', '2024-01-05', 0.125, 1, null)");
  auto rs = connection->Execute("select FID, FAmount, FName, FDate, FRate, FFlag, FNote from t_Probe");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Fields()[static_cast<size_t>(rs->FieldIndex("FID"))].type, foundation::ado::kInteger);
  EXPECT_EQ(rs->Fields()[static_cast<size_t>(rs->FieldIndex("FAmount"))].type, foundation::ado::kCurrency);
  // Compared as Currency, not as double, so that a rounded amount cannot pass.
  EXPECT_EQ(rs->Value("FAmount").get<Currency>(), Currency::Parse("922337203.4577"));
  EXPECT_EQ(rs->Value("FName").ToString(), "客户甲 Müller");
  EXPECT_EQ(rs->Value("FDate").get<DateTime>(), DateTime::FromParts(2024, 1, 5));
  EXPECT_DOUBLE_EQ(rs->Value("FRate").ToDouble(), 0.125);
  EXPECT_TRUE(rs->Value("FFlag").get<bool>());
  EXPECT_TRUE(rs->Value("FNote").IsNull());
  // The insert left FID out, so the identity column gave the first row 1; the same connection has
  // to be asked.
  EXPECT_EQ(connection->Execute("select @@IDENTITY")->Value(0).ToLong(), 1);
}

TEST_F(OdbcSessionTest, ParametersBindAsTheirTypes) {
  auto connection = Open();
  connection->Execute("create table t_Probe (FAmount money, FName nvarchar(40), FDate datetime)");
  int64_t affected = 0;
  // 0.0001 is the smallest step of money, so rounding on the way would lose it.
  connection->Execute("insert into t_Probe (FAmount, FName, FDate) values (?, ?, ?)",
                      {Variant(Currency::Parse("0.0001")), Variant("乙"), Variant(DateTime::FromParts(2024, 2, 29))},
                      &affected);
  EXPECT_EQ(affected, 1);
  // The row is found only if a bound date and text compare equal to what the insert stored.
  auto rs = connection->Execute("select FAmount, FName from t_Probe where FDate = ? and FName = ?",
                                {Variant(DateTime::FromParts(2024, 2, 29)), Variant("乙")}, nullptr);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value(0).get<Currency>(), Currency::Parse("0.0001"));
}

TEST_F(OdbcSessionTest, BatchGivesEveryResultSetAndTheLastCount) {
  auto connection = Open();
  // A start value that no statement reports, so a count that was never written is noticed.
  int64_t affected = -2;
  auto first = connection->Execute(
      "create table #t (FID int); insert into #t (FID) values (1); insert into #t (FID) values (2); "
      "select count(*) as n from #t; update #t set FID = FID + 10; select FID from #t order by FID",
      affected);
  // The inserts count 1 each and the update 2; the last of these stays, and the select after it
  // does not replace it.
  EXPECT_EQ(affected, 2);
  ASSERT_TRUE(first->IsOpen());
  EXPECT_EQ(first->Value("n").ToLong(), 2);
  auto second = connection->NextRecordset();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->RecordCount(), 2);
  // The rows 1 and 2 became 11 and 12, and the recordset starts on the lower one.
  EXPECT_EQ(second->Value("FID").ToLong(), 11);
  EXPECT_FALSE(connection->NextRecordset());
}

TEST_F(OdbcSessionTest, RaiserrorAndEngineErrorsKeepTheirNumberAndState) {
  auto connection = Open();
  struct Case {
    const char* sql;
    int native;
    const char* state;
    const char* says;
  };
  // raiserror with a text instead of a number gives 50000; 208 is SQL Server's number for an
  // unknown object.
  const Case cases[] = {
      {"if 1 = 1 raiserror('余额不足', 16, 1)", 50000, "42000", "余额不足"},
      {"select FNothing from t_NoSuchTable", 208, "42S02", "t_NoSuchTable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const ComError error = ErrorRaisedBy([&] { connection->Execute(c.sql); });
    EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
    EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
    // Still one entry in the second round, so errors of an earlier statement do not pile up.
    ASSERT_EQ(connection->Errors().size(), 1u);
    EXPECT_EQ(connection->Errors()[0].native_error, c.native);
    EXPECT_EQ(connection->Errors()[0].sql_state, c.state);
  }
}

TEST_F(OdbcSessionTest, TransactionCommitsOrRollsBackEveryLogicalConnection) {
  // Created outside the transaction, so the rollback leaves the table in place.
  Exec("create table t_Probe (FID int)");
  // Rollback goes first: it must leave 0 rows, which lets the commit round expect exactly 1.
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    {
      platform::Transaction transaction;
      auto first = db::Connection::Create();
      first->Open(ConnectString(), &transaction);
      first->Execute("insert into t_Probe (FID) values (1)");
      auto second = db::Connection::Create();
      second->Open(ConnectString(), &transaction);
      // The second connection sees a row not yet committed, which shows that both work in one
      // transaction.
      EXPECT_EQ(second->Execute("select count(*) from t_Probe")->Value(0).ToLong(), 1);
      if (commit) {
        transaction.Commit();
      } else {
        transaction.Rollback();
      }
    }
    EXPECT_EQ(Count("t_Probe"), commit ? 1 : 0);
  }
}

TEST_F(OdbcSessionTest, PooledConnectionCarriesNoTempTableToItsNextUser) {
  // Earlier tests may have left idle connections, which would spoil the counts below.
  db::odbc::CloseIdleConnections();
  {
    auto connection = Open();
    connection->Execute("create table #TmpCheckInfo (FID int)");
  }
  EXPECT_EQ(db::odbc::IdleConnectionCount(), 1u);
  auto next = Open();
  // Proves that next took over the pooled connection; a fresh one would lack the temp table anyway
  // and the check would show nothing.
  EXPECT_EQ(db::odbc::IdleConnectionCount(), 0u);
  const ComError error = ErrorRaisedBy([&] { next->Execute("select * from #TmpCheckInfo"); });
  EXPECT_EQ(next->Errors().at(0).native_error, 208);
}

TEST_F(OdbcSessionTest, TraceShowsTheStatementAsIssuedAndAsSent) {
  auto connection = Open();
  connection->EnableTrace(true);
  connection->Execute("select isnull(null, 1) as n");
  ASSERT_EQ(connection->Trace().size(), 1u);
  EXPECT_EQ(connection->Trace()[0].issued, "select isnull(null, 1) as n");
  // Only the difference is checked, so the translation may change its wording.
  EXPECT_NE(connection->Trace()[0].translated, connection->Trace()[0].issued);
}

TEST_F(OdbcSessionTest, CallDeadlinePassedFailsTheStatementBeforeItRuns) {
  auto connection = Open();
  // Set after Open, so the passed deadline applies to the statement and not to connecting.
  db::ScopedCallDeadline deadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
  ErrorRaisedBy([&] { connection->Execute("select 1 as n"); });
  // HYT00 is ODBC's state for an expired timeout.
  EXPECT_EQ(connection->Errors().at(0).sql_state, "HYT00");
}

TEST_F(OdbcSessionTest, PropertiesNameTheDialectAsTheEmbeddedEngineDoes) {
  auto connection = Open();
  EXPECT_EQ(connection->Properties().Find("DBMS Version")->value.ToString(), "8.0");
  EXPECT_FALSE(connection->Properties().Find("Provider Name")->value.ToString().empty());
}

// FreeTDS, the default driver of the SQL Server providers, at a port nobody listens on.
TEST(OdbcFreeTdsTest, ClosedPortFailsAtOnceNamingTheServerNeverThePassword) {
  const std::string cs =
      "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=ledger;User ID=sa;Password=Secret-Pa55;"
      "Connect Timeout=5";
  // Declared before the sink that refers to it, so it is destroyed after it.
  std::vector<db::TraceEntry> traced;
  db::ScopedTraceSink sink([&](const db::TraceEntry& entry) { traced.push_back(entry); });
  auto connection = db::Connection::Create();
  const auto start = std::chrono::steady_clock::now();
  const ComError error = ErrorRaisedBy([&] { connection->Open(cs); });
  // The limit equals the Connect Timeout, so passing means the refusal was reported and not waited
  // out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(error.number(), foundation::err::kDbConnectFailed);
  EXPECT_NE(error.description().find("server '127.0.0.1,1'"), std::string::npos) << error.description();
  EXPECT_EQ(error.description().find("Secret-Pa55"), std::string::npos) << error.description();
  ASSERT_EQ(connection->Errors().size(), 1u);
  // Class 08 covers connection errors; the remaining characters are left open.
  EXPECT_EQ(connection->Errors()[0].sql_state.substr(0, 2), "08") << connection->Errors()[0].sql_state;
  for (const auto& entry : traced) EXPECT_EQ(entry.issued.find("Secret-Pa55"), std::string::npos);
}

// FreeTDS against a stand-in server speaking TDS: SQL Server's types as the ledger holds them
// (money exact to its largest value, nvarchar from UTF-16, datetime with milliseconds, NULL),
// several result sets and the update count, RAISERROR with its number.
TEST(OdbcFreeTdsTest, SqlServerResultsArriveTypedAndExact) {
  // Declared before the connection, so the server is still there when the connection is destroyed.
  FakeTdsServer server;
  const std::string cs = "Provider=SQLOLEDB;Data Source=127.0.0.1," + std::to_string(server.port()) +
                         ";Initial Catalog=ledger;User ID=sa;Password=pw;Connect Timeout=5";
  auto connection = db::Connection::Create();
  connection->Open(cs);
  int64_t affected = -2;
  // The marker travels in an SQL comment; the server answers to it and ignores the statement.
  auto rs = connection->Execute(std::string("select FID, FAmount, FName, FDate from t_Probe -- ") + kRowsMarker,
                                affected);
  // The reply carries the counts 2, 1 and 3, and the last one is reported.
  EXPECT_EQ(affected, 3);
  ASSERT_EQ(rs->RecordCount(), 2);
  const auto& fields = rs->Fields();
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].type, foundation::ado::kInteger);
  EXPECT_EQ(fields[1].type, foundation::ado::kCurrency);
  EXPECT_EQ(fields[2].type, foundation::ado::kVarWChar);
  EXPECT_EQ(fields[3].type, foundation::ado::kDBTimeStamp);
  EXPECT_EQ(rs->Value("FID").ToLong(), 7);
  // The raw value needs 63 bits and a double holds 53, so a detour through double would show here.
  EXPECT_EQ(rs->Value("FAmount").get<Currency>().raw(), FakeTdsServer::kLargestMoneyRaw);
  EXPECT_EQ(rs->Value("FName").ToString(), "客户甲 Müller");
  const DateTime stamp = rs->Value("FDate").get<DateTime>();
  EXPECT_EQ(stamp.ToDateString(), "2024-01-05");
  // Serials count days, so the factor 86400 gives seconds: 150 ticks of 1/300 s are 0.5 s. The
  // tolerance absorbs floating-point error.
  EXPECT_NEAR((stamp.serial() - DateTime::FromParts(2024, 1, 5, 10, 30, 15).serial()) * 86400.0, 0.5, 1e-4);
  rs->MoveNext();
  for (const char* name : {"FID", "FAmount", "FName", "FDate"}) EXPECT_TRUE(rs->Value(name).IsNull()) << name;
  auto second = connection->NextRecordset();
  ASSERT_TRUE(second);
  // The server sent raw -1, all bits set in both halves, which is one ten-thousandth below zero.
  EXPECT_EQ(second->Value("FAmount").get<Currency>(), Currency::Parse("-0.0001"));
  EXPECT_FALSE(connection->NextRecordset());

  const ComError error = ErrorRaisedBy([&] { connection->Execute(std::string("raiserror -- ") + kErrorMarker); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  // An exact match, so no driver prefix may remain in front of the server's message.
  EXPECT_EQ(error.description(), "余额不足");
  ASSERT_EQ(connection->Errors().size(), 1u);
  EXPECT_EQ(connection->Errors()[0].native_error, 50000);
  EXPECT_EQ(connection->Errors()[0].sql_state, "42000");
  EXPECT_EQ(connection->Properties().Find("DBMS Name")->value.ToString(), "Microsoft SQL Server");
  // Comes from the program version bytes 16, 0, 0, 0 of the login reply.
  EXPECT_EQ(connection->Properties().Find("DBMS Version")->value.ToString(), "16.00.0000");
  connection->Close();
  // Close leaves the connection to the pool, which must not keep a link to a server about to stop.
  db::odbc::CloseIdleConnections();
}

// FreeTDS against a stand-in server that logs in and then drops the link in the middle of a
// call: the call fails saying so, its transaction is not committed, and the broken connection
// never goes back to the pool; the next Open gets a new one.
TEST(OdbcFreeTdsTest, LinkDroppedInACallFailsItAndTheConnectionIsNeverReused) {
  FakeTdsServer server;
  // Starts the pool at zero, so the idle counts below belong to this test alone.
  db::odbc::CloseIdleConnections();
  const std::string cs = "Provider=SQLOLEDB;Data Source=127.0.0.1," + std::to_string(server.port()) +
                         ";Initial Catalog=ledger;User ID=sa;Password=Secret-Pa55;Connect Timeout=5";
  {
    auto connection = db::Connection::Create();
    connection->Open(cs);
    connection->Execute("update t_RP_Contact set FStatus = 1 where 1 = 0");
  }
  EXPECT_EQ(db::odbc::IdleConnectionCount(), 1u);  // healthy: kept for the next Open
  {
    platform::Transaction transaction;
    auto connection = db::Connection::Create();
    connection->Open(cs, &transaction);
    // No second accept, so the transaction runs on the connection that was pooled above.
    EXPECT_EQ(server.accepted(), 1);  // the idle one
    const ComError error =
        ErrorRaisedBy([&] { connection->Execute(std::string("update t_RP_Contact set FStatus = 1 -- ") + kDropLinkMarker); });
    EXPECT_NE(error.description().find("server '127.0.0.1,"), std::string::npos) << error.description();
    EXPECT_NE(error.description().find("nothing of this call is committed"), std::string::npos) << error.description();
    EXPECT_EQ(error.description().find("Secret-Pa55"), std::string::npos);
    EXPECT_EQ(connection->Errors().at(0).sql_state.substr(0, 2), "08");
    // The lost connection keeps failing instead of reconnecting quietly, which would carry on
    // outside the broken transaction.
    const ComError again = ErrorRaisedBy([&] { connection->Execute("select 1"); });
    EXPECT_NE(again.description().find("was lost earlier"), std::string::npos) << again.description();
    // Commit has to raise: returning normally would report work as stored that the server never
    // confirmed.
    const ComError commit = ErrorRaisedBy([&] { transaction.Commit(); });
    EXPECT_NE(commit.description().find("nothing of it was committed"), std::string::npos) << commit.description();
  }
  // Both owners are gone by now, and the broken connection was discarded rather than pooled.
  EXPECT_EQ(db::odbc::IdleConnectionCount(), 0u);
  auto next = db::Connection::Create();
  next->Open(cs);
  next->Execute("select 1");
  // One accept for the first Open and one for this one, so nothing reconnected in between.
  EXPECT_EQ(server.accepted(), 2);
  next->Close();
  db::odbc::CloseIdleConnections();
}

}  // namespace
}  // namespace davuz::test
