// Tests of the connection: open and close, typed results, several result sets, the error
// list, the property list and the statement trace, on real SQLite files.
#include "db/connection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "db/trace.h"
#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {


// Drives the connection against real SQLite files and checks what callers can observe: state,
// error list, typed rows, further result sets, properties and trace. Most tests create a file in
// the fixture's directory, open it and run statements through Execute or ExecuteNoRecords. The
// error list and the pending result sets belong to the latest run, so several tests issue a second
// batch just to see the earlier state replaced. Failures are checked twice, as the raised error
// and as the entry left on the connection.
class ConnectionTest : public testing::DbTest {};

// The declared column types decide the variant types read back: money gives Currency, datetime
// gives Date, float gives Double and int gives Long.
constexpr const char* kLedger =
    "create table t_Bill (FID int, FAmount money, FDate datetime, FName varchar(20), FRate float)";

TEST_F(ConnectionTest, MissingFileIsRefusedUnlessCreationIsAsked) {
  auto connection = Connection::Create();
  // The connection string asks for no creation, so a mistyped path must raise instead of producing
  // an empty ledger.
  const auto error = davuz::test::ErrorRaisedBy([&] { connection->Open(Cs("absent.db")); });
  EXPECT_EQ(error.number(), foundation::err::kDbConnectFailed);
  EXPECT_NE(error.description().find("does not exist"), std::string::npos) << error.description();
  EXPECT_NE(error.description().find("absent.db"), std::string::npos);
  ASSERT_EQ(connection->Errors().size(), 1u);
  EXPECT_EQ(connection->Errors()[0].sql_state, "08001");
  EXPECT_EQ(connection->State(), kStateClosed);
  // SQLite itself can create a file while opening it, so the test makes sure that the refused
  // attempt left nothing behind.
  EXPECT_FALSE(std::filesystem::exists(PathOf("absent.db")));

  // The same object is opened again after its failure, which shows that a refused Open does not
  // spoil the connection.
  connection->Open(Cs("made.db", /*create=*/true));
  EXPECT_EQ(connection->State(), kStateOpen);
  EXPECT_TRUE(std::filesystem::exists(PathOf("made.db")));
  connection->Close();

  // The option does the same as Mode=Create in the string; this string lacks that setting, so the
  // file can come only from the option.
  OpenOptions options;
  options.create_if_missing = true;
  connection->Open(Cs("by_option.db"), nullptr, options);
  EXPECT_TRUE(connection->IsOpen());
}

TEST_F(ConnectionTest, BadSettingsAreRefusedWithTheirReason) {
  auto connection = Connection::Create();
  struct Case {
    std::string cs;
    const char* says;
  };
  // Each case pairs a connection string with a piece of the message it must produce. The first one
  // depends on the build: with ODBC the settings are read and the missing server is reported,
  // without it the driver itself is reported as not built.
  const Case cases[] = {
#ifdef DAVUZ_HAVE_ODBC
      {"Provider=SQLOLEDB;Initial Catalog=ledger", "names no server"},
#else
      {"Provider=SQLOLEDB;Initial Catalog=ledger", "driver not built"},
#endif
      {"Provider=SQLite", "no Data Source"},
      {Cs("ledger.db", true) + ";Busy Timeout=soon", "Busy Timeout"},
      {Cs("not_a_database.txt"), "not_a_database.txt"},
      {"Provider=SQLite;Mode=Create;Data Source=" + PathOf("no/such/dir/x.db"), "no/such/dir"},
  };
  {
    // The file must exist before the loop, or its case would fail as a missing file instead of as
    // one that is not a database. The inner block closes the stream, so the text is on disk by the
    // time it is opened.
    std::ofstream junk(PathOf("not_a_database.txt"));
    junk << "these are the minutes of the meeting, not a ledger\n";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs);
    const auto error = davuz::test::ErrorRaisedBy([&] { connection->Open(c.cs); });
    EXPECT_EQ(error.number(), foundation::err::kDbConnectFailed);
    EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
    // One connection object serves all the cases, so a count of exactly 1 also shows that entries
    // do not pile up from one failed Open to the next.
    ASSERT_EQ(connection->Errors().size(), 1u);
    EXPECT_EQ(connection->Errors()[0].description, error.description());
    EXPECT_FALSE(connection->IsOpen());
  }
  // The loop refused the same setting with the value "soon"; a number in its place is accepted.
  connection->Open(Cs("ledger.db", true) + ";Busy Timeout=250");
  EXPECT_TRUE(connection->IsOpen());
}

TEST_F(ConnectionTest, OpenCloseAndStateRules) {
  const std::string cs = MakeDatabase("");
  auto connection = Connection::Create();
  // Execute on a connection that was never opened raises its own number, different from the one
  // for opening twice.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->Execute("select 1 as a"); }).number(),
            foundation::Hr(0x800A0E78));
  connection->Open(cs);
  EXPECT_EQ(connection->ConnectionString(), cs);
  // Opening an open connection is an error even with the same string; the caller has to close it
  // first.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->Open(cs); }).number(), foundation::Hr(0x800A0E79));
  connection->Close();
  connection->Close();  // closing twice is harmless
  connection->Open(cs);  // and a closed connection opens again
  EXPECT_EQ(connection->State(), kStateOpen);
}

TEST_F(ConnectionTest, InMemoryDatabaseNeedsNoFile) {
  auto connection = OpenConnection("Provider=SQLite;Data Source=:memory:");
  auto rs = connection->Execute("select 7 as n");
  EXPECT_EQ(rs->Value("n").ToLong(), 7);
}

TEST_F(ConnectionTest, ResultsAreTypedByTheirColumns) {
  const std::string cs = MakeDatabase(kLedger);
  auto connection = OpenConnection(cs);
  int64_t affected = 0;
  connection->Execute(
      "insert into t_Bill (FID, FAmount, FDate, FName, FRate) "
      "values (1, 149.99, '2024-01-31', 'abc', 0.5)",
      affected);
  EXPECT_EQ(affected, 1);
  connection->Execute("insert into t_Bill (FID, FAmount, FDate, FName, FRate) "
                      "values (2, 0.3, '2024-02-01 10:20:30', 'xyz', 1.25)");

  auto rs = connection->Execute("select FID, FAmount, FDate, FName, FRate from t_Bill order by FID");
  ASSERT_TRUE(rs->IsOpen());
  ASSERT_EQ(rs->RecordCount(), 2);
  ASSERT_EQ(rs->FieldCount(), 5);
  EXPECT_EQ(rs->Fields()[1].type, foundation::ado::kCurrency);
  EXPECT_EQ(rs->Value("FID").type(), foundation::VarType::Long);
  EXPECT_EQ(rs->Value("FAmount").type(), foundation::VarType::Currency);
  // Currency is compared by its raw count of ten-thousandths, so 149.99 must be exactly 1499900,
  // with no floating-point remainder.
  EXPECT_EQ(rs->Value("FAmount").ToCurrency(), Currency::FromRaw(1499900));
  EXPECT_EQ(rs->Value("FDate").type(), foundation::VarType::Date);
  EXPECT_EQ(rs->Value("FDate").ToDate(), DateTime::FromParts(2024, 1, 31));
  EXPECT_EQ(rs->Value("FName").ToString(), "abc");
  EXPECT_EQ(rs->Value("FRate").type(), foundation::VarType::Double);
  rs->MoveNext();
  // 0.3 has no exact binary form, so the raw value of 3000 shows that the amount was brought to
  // four decimals.
  EXPECT_EQ(rs->Value("FAmount").ToCurrency(), Currency::FromRaw(3000));
  EXPECT_EQ(rs->Value("FDate").ToDate(), DateTime::FromParts(2024, 2, 1, 10, 20, 30));

  connection->Execute("update t_Bill set FRate = 2 where FID >= 1", affected);
  // Both rows match the where clause, so the count is 2 and replaces the 1 left by the insert.
  EXPECT_EQ(affected, 2);
  connection->Execute("select FID from t_Bill", affected);
  // A select reports -1 rather than its number of rows, so callers must take the row count from
  // the recordset.
  EXPECT_EQ(affected, -1);
}

// Text of every length the rows keep in their own ways (inside the cell, in the row set's
// blocks, as a string of its own), repeated and distinct, across many rows: each reads back as
// written, NULL stays NULL.
TEST_F(ConnectionTest, TextOfAnyLengthReadsBackAsWrittenOnManyRows) {
  const std::string cs = MakeDatabase("create table t_Note (FID int, FText varchar(max), FName varchar(40))");
  auto connection = OpenConnection(cs);
  // The lengths run from empty through 7 and 8 bytes up to 4000 and 5000, with multi-byte text
  // among them, to fall on either side of the limits between the ways of storing text.
  const std::vector<std::string> texts = {"", "1234567", "12345678", "客户", "应收账款客户",
                                          std::string(4000, 'a'), std::string(5000, 'b'), "Partner"};
  auto name = [](size_t k) { return "Partner of the north region " + std::to_string(k); };
  // The loop goes one step past the last text, and that extra step writes the NULL row. It leaves
  // nine rows, with FID 0 to 8.
  for (size_t k = 0; k <= texts.size(); ++k) {
    const std::string text = k < texts.size() ? "'" + texts[k] + "'" : "NULL";
    connection->Execute("insert into t_Note (FID, FText, FName) values (" + std::to_string(k) + ", " + text + ", '" +
                        name(k) + "')");
  }
  // Each round copies the whole table and so doubles it: eight rounds turn 9 rows into 256 * 9 =
  // 2304. FID moves by multiples of 10, first 10, then 20, up to 1280, so the ids stay distinct
  // and keep their last digit.
  for (int copy = 1; copy <= 128; copy *= 2) {
    connection->Execute("insert into t_Note (FID, FText, FName) select FID + " + std::to_string(copy * 10) +
                        ", FText, FName from t_Note");
  }
  // Every text but the NULL becomes one of its own.
  connection->Execute("update t_Note set FText = FText + cast(FID as varchar(12))");
  auto rs = connection->Execute("select FID, FText, FName from t_Note order by FID");
  ASSERT_EQ(rs->RecordCount(), 256 * 9);
  for (; !rs->IsEOF(); rs->MoveNext()) {
    const int id = rs->Value("FID").ToLong();
    // The last digit of the id still tells which text the row began with: 1231 comes from text 1,
    // "1234567", and must now read "12345671231".
    const size_t k = static_cast<size_t>(id % 10);
    ASSERT_EQ(rs->Value("FName").ToString(), name(k)) << id;
    // Adding text to NULL gives NULL, so the update left these rows as they were.
    if (k == texts.size()) {
      ASSERT_TRUE(rs->Value("FText").IsNull()) << id;
    } else {
      ASSERT_EQ(rs->Value("FText").ToString(), texts[k] + std::to_string(id)) << id;
    }
  }
}

TEST_F(ConnectionTest, BatchWithoutRowsGivesAClosedRecordset) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  auto rs = connection->Execute("delete from t_Bill");
  // A batch without rows returns an object that is closed, not a null pointer, so callers have to
  // test IsOpen before reading.
  ASSERT_NE(rs, nullptr);
  EXPECT_FALSE(rs->IsOpen());
  EXPECT_EQ(connection->NextRecordset(), nullptr);
}

TEST_F(ConnectionTest, BatchRunWithoutRecordsIsTracedAndFailsAsExecute) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  connection->EnableTrace(true);
  // The batch mixes a write with two selects. The write must take effect although the results of
  // the selects are thrown away.
  connection->ExecuteNoRecords("insert into t_Bill (FID) values (7); select 1 as a; select 2 as b");
  EXPECT_EQ(connection->NextRecordset(), nullptr);  // the result sets are dropped
  ASSERT_FALSE(connection->Trace().empty());
  EXPECT_NE(connection->Trace()[0].issued.find("insert into t_Bill"), std::string::npos);
  // Reading 7 back proves that the insert ran, and that an ordinary Execute works after the
  // dropped result sets.
  EXPECT_EQ(connection->Execute("select FID from t_Bill")->Value("FID").ToLong(), 7);

  const auto error = davuz::test::ErrorRaisedBy([&] { connection->ExecuteNoRecords("select FID from t_NoSuchTable"); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  ASSERT_EQ(connection->Errors().size(), 1u);
  EXPECT_EQ(connection->Errors()[0].description, error.description());
  // A failed statement is traced as well, as the newest entry and with its error text filled in.
  EXPECT_FALSE(connection->Trace().back().error.empty());
}

TEST_F(ConnectionTest, FurtherResultSetsComeFromNextRecordset) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  // Execute returns the first result set, and the others wait on the connection until
  // NextRecordset hands them out in order; a null pointer marks the end.
  auto first = connection->Execute("select 1 as a; select 2 as b; select 3 as c");
  EXPECT_EQ(first->Value("a").ToLong(), 1);
  auto second = connection->NextRecordset();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Value("b").ToLong(), 2);
  auto third = connection->NextRecordset();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Value("c").ToLong(), 3);
  EXPECT_EQ(connection->NextRecordset(), nullptr);

  // This batch leaves its second result set unread on purpose, so the next one has something to
  // discard.
  connection->Execute("select 1 as a; select 2 as b");
  connection->Execute("select 5 as e");  // a new batch forgets the old one's result sets
  EXPECT_EQ(connection->NextRecordset(), nullptr);
}

TEST_F(ConnectionTest, RecordsetKeepsItsConnectionAlive) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  std::weak_ptr<Connection> weak = connection;
  auto rs = connection->Execute("select 1 as a");
  // This drops the test's own reference, so from here on only the recordset keeps the connection
  // alive.
  connection.reset();
  ASSERT_FALSE(weak.expired());
  auto held = std::dynamic_pointer_cast<Connection>(rs->ActiveConnection());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->IsOpen());
  EXPECT_EQ(held->TypeName(), "Connection");
  rs.reset();
  // The pointer taken from ActiveConnection is an owner too, so the connection ends only once both
  // it and the recordset are released.
  held.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ConnectionTest, FailingStatementFillsErrorsAndRaises) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  const auto error = davuz::test::ErrorRaisedBy([&] { connection->Execute("select FID from t_NoSuchTable"); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  EXPECT_EQ(error.source(), "davuz.db");
  ASSERT_EQ(connection->Errors().size(), 1u);
  // The reference is read only before the next Execute, which clears the list it points into.
  const ErrorEntry& entry = connection->Errors()[0];
  EXPECT_EQ(entry.number, foundation::err::kDbCommandError);
  EXPECT_EQ(entry.source, "davuz.db");
  EXPECT_EQ(entry.description, error.description());
  // The message has to name the missing table, as the error number is the same for other failed
  // statements.
  EXPECT_NE(entry.description.find("t_NoSuchTable"), std::string::npos) << entry.description;
  EXPECT_NE(entry.native_error, 0);
  EXPECT_EQ(entry.sql_state.size(), 5u);

  connection->Execute("select 1 as a");
  EXPECT_TRUE(connection->Errors().empty());  // cleared by the next Execute
}

TEST_F(ConnectionTest, RaiserrorKeepsItsNativeNumberAndMessage) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  const auto error = davuz::test::ErrorRaisedBy([&] { connection->Execute("raiserror('ObjectExists', 16, 1)"); });
  EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
  ASSERT_EQ(connection->Errors().size(), 1u);
  // The raised error carries the general command number, so code that wants to recognise a
  // raiserror must read native_error and the message from the connection's list.
  EXPECT_EQ(connection->Errors()[0].native_error, 50000);
  EXPECT_NE(connection->Errors()[0].description.find("ObjectExists"), std::string::npos);
}

TEST_F(ConnectionTest, PropertiesMakeTheComponentTakeItsSqlServerPaths) {
  auto connection = OpenConnection(MakeDatabase(""));
  const PropertyList& properties = connection->Properties();
  // The name is kept as a string of its own, so it can still be compared after the properties are
  // refreshed below.
  const std::string name = properties.Item("DBMS Name").ToString();
  EXPECT_FALSE(name.empty());
  EXPECT_NE(name, "Oracle");
  // The component reads the version as a number and needs 7 or more.
  EXPECT_GE(properties.Item("dbms version").ToDouble(), 7.0);
  EXPECT_TRUE(properties.Item("Multiple Results").ToBool());
  EXPECT_EQ(properties.Item("Like Escape Clause").ToString(), "Y");
  EXPECT_TRUE(properties.Item("Integrity Enhancement Facility").ToBool());
  // Only the type is checked for these, not the value.
  for (const char* mask : {"String Functions", "Numeric Functions", "System Functions",
                           "Time/Date Functions"}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(properties.Item(mask).type(), foundation::VarType::Long);
  }
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { properties.Item("No Such Property"); }).number(),
            foundation::Hr(0x800A0CC1));
  // Find answers a missing name with a null pointer where Item raises, so it suits callers for
  // whom absence is normal.
  EXPECT_EQ(properties.Find("No Such Property"), nullptr);

  connection->RefreshProperties();
  EXPECT_EQ(connection->Properties().Item("DBMS Name").ToString(), name);
  connection->Close();
  // Refreshing needs an open connection; after Close it raises the same number as Execute on a
  // closed one.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->RefreshProperties(); }).number(), foundation::Hr(0x800A0E78));
}

TEST_F(ConnectionTest, SettingsOfCursorAndTimeout) {
  auto connection = OpenConnection(MakeDatabase(""));
  EXPECT_EQ(connection->CursorLocation(), kUseServer);
  connection->SetCursorLocation(kUseClient);
  EXPECT_EQ(connection->CursorLocation(), kUseClient);
  // Zero is accepted as a timeout, and the negative value tried below is refused.
  connection->SetCommandTimeout(0);
  EXPECT_EQ(connection->CommandTimeout(), 0);
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->SetCursorLocation(7); }).number(), foundation::Hr(0x800A0BB9));
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { connection->SetCommandTimeout(-1); }).number(),
            foundation::Hr(0x800A0BB9));
}

TEST_F(ConnectionTest, TraceKeepsEachStatementAsIssuedAndTranslated) {
  auto connection = OpenConnection(MakeDatabase(kLedger));
  connection->Execute("select 1 as a");
  EXPECT_TRUE(connection->Trace().empty());  // off by default

  connection->EnableTrace(true);
  connection->Execute("select isnull(FName, '') as n from t_Bill");
  ASSERT_EQ(connection->Trace().size(), 1u);
  // The entry is read through a reference only until the next statement is traced, because a new
  // entry may move the list's storage.
  const TraceEntry& entry = connection->Trace()[0];
  EXPECT_NE(entry.issued.find("isnull"), std::string::npos);
  EXPECT_FALSE(entry.translated.empty());
  EXPECT_NE(entry.translated, entry.issued);  // SQLite has no isnull(): the dialect rewrote it
  EXPECT_GE(entry.elapsed.count(), 0);
  EXPECT_EQ(entry.connection_id, connection->Id());
  EXPECT_NE(entry.session_id, 0u);
  EXPECT_TRUE(entry.error.empty());

  // The error is expected and its result ignored; the call serves to catch it so that the trace
  // can be examined afterwards.
  davuz::test::ErrorRaisedBy([&] { connection->Execute("select FID from t_NoSuchTable"); });
  ASSERT_EQ(connection->Trace().size(), 2u);
  EXPECT_NE(connection->Trace()[1].issued.find("t_NoSuchTable"), std::string::npos);
  EXPECT_FALSE(connection->Trace()[1].error.empty());

  // The entries are cleared first, so an empty trace after the last statement shows that switching
  // off works.
  connection->ClearTrace();
  connection->EnableTrace(false);
  connection->Execute("select 1 as a");
  EXPECT_TRUE(connection->Trace().empty());
}

TEST_F(ConnectionTest, TraceSinkSeesConnectionsItDoesNotHold) {
  const std::string cs = MakeDatabase(kLedger);
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  {
    // The sink receives statements from connections on which EnableTrace was not called, including
    // temporary ones that end with the line that made them.
    ScopedTraceSink outer_sink([&](const TraceEntry& entry) { outer.push_back(entry.issued); });
    OpenConnection(cs)->Execute("select 1 as first_statement");
    {
      // While the inner sink lives it takes the place of the outer one instead of adding to it, so
      // statement 2 reaches only the inner list. When it goes out of scope the outer sink takes
      // over again and sees statement 4.
      ScopedTraceSink inner_sink([&](const TraceEntry& entry) { inner.push_back(entry.issued); });
      OpenConnection(cs)->Execute("select 2 as second_statement");
    }
    // Another thread has no sink of its own.
    std::thread([&] { OpenConnection(cs)->Execute("select 3 as other_thread"); }).join();
    OpenConnection(cs)->Execute("select 4 as third_statement");
  }
  OpenConnection(cs)->Execute("select 5 as unseen");
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_NE(outer[0].find("first_statement"), std::string::npos);
  EXPECT_NE(outer[1].find("third_statement"), std::string::npos);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NE(inner[0].find("second_statement"), std::string::npos);

  // The counter is atomic because the sink runs on the thread that issues the statement, not on
  // the test's own.
  std::atomic<int> global_count{0};
  SetGlobalTraceSink([&](const TraceEntry&) { ++global_count; });
  std::thread([&] { OpenConnection(cs)->Execute("select 6 as any_thread"); }).join();
  // The sink refers to a local counter, so it must be removed before the test returns. The
  // statement after it would raise the count to 2 if the removal had no effect.
  SetGlobalTraceSink(nullptr);
  OpenConnection(cs)->Execute("select 7 as after_removal");
  EXPECT_EQ(global_count.load(), 1);
}

}  // namespace
}  // namespace davuz::db
