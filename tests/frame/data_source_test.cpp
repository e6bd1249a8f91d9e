// Tests of the data source on a real ledger database: connections and their isolation
// statements, the capability cache that is read from the database once per process, type
// information from t_DataTypeInfo, and the error report of a connection.
#include "frame/data_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "db/trace.h"
#include "foundation/error_numbers.h"
#include "outside/check_ado_error.h"
#include "platform/component_registry.h"
#include "platform/shared_property.h"
#include "tests/frame/frame_fixture.h"

namespace davuz {
namespace {

using platform::ScopedRegistration;
using platform::TransactionAttribute;

class DataSourceTest : public FrameDatabaseTest {
 protected:
  /// A data source for `sdsn` (this test's database unless given).
  std::unique_ptr<frame::CDataSource> Make(const std::string& sdsn = "") {
    auto parse = std::make_shared<foundation::CParse>();
    parse->ParseString(sdsn.empty() ? Sdsn() : sdsn);
    auto data_source = std::make_unique<frame::CDataSource>();
    data_source->SetParseObject(parse);
    return data_source;
  }
};

/// Collects the statements run on this thread while it lives.
struct StatementLog {
  std::vector<std::string> issued;
  db::ScopedTraceSink sink{[this](const db::TraceEntry& entry) { issued.push_back(entry.issued); }};
};

TEST_F(DataSourceTest, ConnectionsAreNewAndSetTheirIsolation) {
  auto data_source = Make();
  StatementLog log;
  auto first = data_source->Connection();
  auto second = data_source->Connection();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsOpen());
  EXPECT_EQ(first->CursorLocation(), db::kUseClient);
  EXPECT_EQ(first->CommandTimeout(), 0);
  auto uncommitted = data_source->UnCommittedConnection();
  EXPECT_EQ(uncommitted->CursorLocation(), db::kUseClient);
  EXPECT_EQ(uncommitted->CommandTimeout(), 0);
  EXPECT_EQ(log.issued, (std::vector<std::string>{"SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
                                                  "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
                                                  "SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED"}));
  EXPECT_EQ(first->Execute("select count(*) from t_DataTypeInfo")->Value(0).ToLong() > 0, true);
}

TEST_F(DataSourceTest, MissingDatabaseFailsWithoutCreatingAFile) {
  const auto missing = dir_ / "nowhere.db";
  auto data_source = Make("ConnectString={Provider=SQLite;Data Source=" + missing.string() +
                          "};DBMS Name=SQLite;DBMS Version=missing-" + dbms_version_);
  try {
    data_source->Connection();
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), foundation::err::kDbConnectFailed);
    EXPECT_FALSE(e.description().empty());
  }
  // A failed load gives empty capabilities; ProcSupported raises the load's error.
  EXPECT_EQ(data_source->DBMSVersion(), "");
  EXPECT_FALSE(data_source->MultipleResults());
  EXPECT_EQ(data_source->StringFunctions(), 0);
  EXPECT_THROW(data_source->ProcSupported("p"), ComError);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(DataSourceSettingsTest, OracleIsRecognizedByExactName) {
  const std::pair<const char*, bool> kCases[] = {{"Oracle", true}, {"ORACLE", false}, {"SQLite", false}};
  for (const auto& [name, expected] : kCases) {
    auto parse = std::make_shared<foundation::CParse>();
    parse->ParseString(std::string("ConnectString={x};DBMS Name=") + name);
    auto data_source = std::make_unique<frame::CDataSource>();
    data_source->SetParseObject(parse);
    EXPECT_EQ(data_source->ConnectString(), "x");
    EXPECT_EQ(data_source->IsOracle(), expected) << name;
    EXPECT_EQ(data_source->DBMSName(), name);
  }
}

TEST_F(DataSourceTest, CapabilitiesAreReadOncePerDatabaseSystem) {
  Exec("insert into t_SupportedProc (FProcName) values ('sp_rp_Lock')");
  {
    StatementLog log;
    auto data_source = Make();
    EXPECT_EQ(data_source->DBMSVersion(), "8.0");  // as the engine reports it
    EXPECT_EQ(log.issued, std::vector<std::string>{"SELECT FProcName FROM t_SupportedProc"});
    EXPECT_TRUE(data_source->LikeEscapeClause());
    EXPECT_TRUE(data_source->IEF());
    EXPECT_NE(data_source->StringFunctions(), 0);
    EXPECT_TRUE(data_source->ProcSupported("sp_rp_Lock"));
    EXPECT_FALSE(data_source->ProcSupported("sp_other"));
    EXPECT_EQ(log.issued.size(), 1u);
  }
  // Another call with the same name and version, even on another database, answers from the
  // cache without a statement; a table change is not seen until the process restarts.
  Exec("delete from t_SupportedProc");
  StatementLog log;
  auto again = Make("ConnectString={Provider=SQLite;Data Source=" + (dir_ / "none.db").string() +
                    "};DBMS Name=SQLite;DBMS Version=" + dbms_version_);
  EXPECT_TRUE(again->ProcSupported("sp_rp_Lock"));
  EXPECT_EQ(again->DBMSVersion(), "8.0");
  EXPECT_TRUE(log.issued.empty());
}

// The capability group lives as long as the process and serves every accounting set of the
// same database system: it must not keep the password of the connection that loaded it.
TEST_F(DataSourceTest, CachedConnectStringKeepsNoPassword) {
  auto data_source = Make(SdsnWith("ConnectString={" + ConnectString() + ";Password=s3cret}"));
  EXPECT_EQ(data_source->DBMSVersion(), "8.0");
  bool exists = false;
  auto group = platform::SharedPropertyGroupManager::Instance().CreatePropertyGroup(
      data_source->CapabilityGroupName(), platform::LockMode::LockSetGet, platform::ReleaseMode::Process, exists);
  ASSERT_TRUE(exists);
  const std::string cached = group->Property("ConnectString")->Value().ToString();
  EXPECT_EQ(cached.find("s3cret"), std::string::npos) << cached;
  EXPECT_EQ(cached, ConnectString() + ";Password=****");
}

TEST_F(DataSourceTest, ConcurrentFirstReadsAgree) {
  Exec("insert into t_SupportedProc (FProcName) values ('sp_rp_Lock')");
  std::vector<std::thread> workers;
  std::atomic<int> found{0};
  for (int worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&] {
      auto data_source = Make();
      if (data_source->ProcSupported("sp_rp_Lock") && data_source->GetBindType(200) == 200) ++found;
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(found.load(), 4);
}

struct TypeCase {
  int32_t data_type;
  int32_t precision;
  int16_t scale;
  const char* name;            // GetTypeName
  int16_t actual_type;         // GetActualType's result
  int32_t precision_after;     // GetTypeName's precision
  int16_t scale_after;
  int32_t actual_size;
};

TEST_F(DataSourceTest, TypeInformationTable) {
  Exec("insert into t_DataTypeInfo (FDataType,FTypeName,FBindType,FActualType,FActualSize,FMaxPrecision,"
       "FMinScale,FMaxScale) values (901,'numeric() identity',131,131,NULL,38,0,38)");
  Exec("insert into t_DataTypeInfo (FDataType,FTypeName,FBindType,FActualType,FActualSize,FMaxPrecision,"
       "FMinScale,FMaxScale) values (902,'vc(max',200,200,NULL,100,NULL,NULL)");
  const TypeCase kCases[] = {
      {131, 18, 4, "decimal(18,4)", 131, 18, 4, 18},           // no actual size: the precision
      {131, 18, 40, "decimal(18,38)", 131, 18, 38, 18},        // scale lowered to the maximum
      {131, 40, 2, "", 0, 40, 2, -1},                          // precision above the maximum
      {6, 19, 2, "money", 6, 0, 0, 8},                         // fixed type: name alone
      {200, 80, 0, "varchar(80)", 200, 80, 0, 80},
      {3, 10, 2, "int", 3, 0, 0, 4},
      {901, 18, 2, "numeric(18,2) identity", 131, 18, 2, 18},  // the rest after ")" is kept
      {902, 30, 0, "vc(30)max", 200, 30, 0, 30},               // no ")": the rest after "("
  };
  auto data_source = Make();
  for (const auto& c : kCases) {
    int32_t precision = c.precision;
    int16_t scale = c.scale;
    int16_t actual_type = -1;
    int32_t actual_size = -1;
    int16_t bind_type = -1;
    EXPECT_EQ(data_source->GetTypeName(c.data_type, precision, scale, actual_type, actual_size, bind_type),
              c.name) << c.data_type;
    EXPECT_EQ(precision, c.precision_after) << c.data_type;
    EXPECT_EQ(scale, c.scale_after) << c.data_type;
    EXPECT_EQ(actual_size, c.actual_size) << c.data_type;

    precision = c.precision;
    scale = c.scale;
    actual_size = -1;
    bind_type = -1;
    EXPECT_EQ(data_source->GetActualType(c.data_type, precision, scale, actual_size, bind_type), c.actual_type)
        << c.data_type;
    if (c.actual_type != 0) {
      EXPECT_EQ(bind_type, data_source->GetBindType(c.data_type));
    }
  }
  // Money's scale range 4..4 raises a smaller scale.
  int32_t precision = 19;
  int16_t scale = 2;
  int32_t actual_size = 0;
  int16_t bind_type = 0;
  EXPECT_EQ(data_source->GetActualType(6, precision, scale, actual_size, bind_type), 6);
  EXPECT_EQ(scale, 4);
  EXPECT_EQ(actual_size, 8);
  EXPECT_THROW(data_source->GetBindType(777), ComError);  // no row for the type
}

TEST_F(DataSourceTest, TypeInfoIsCachedAndAFailedLoadIsRetried) {
  // The first load fails (no database): no row, and the next call loads for real.
  auto broken = Make("ConnectString={Provider=SQLite;Data Source=" + (dir_ / "none.db").string() +
                     "};DBMS Name=SQLite;DBMS Version=" + dbms_version_);
  EXPECT_THROW(broken->GetBindType(3), ComError);
  auto data_source = Make();
  {
    StatementLog log;
    EXPECT_EQ(data_source->GetBindType(3), 3);
    EXPECT_EQ(log.issued, std::vector<std::string>{"select * from t_DataTypeInfo"});
  }
  StatementLog log;
  EXPECT_EQ(Make()->GetBindType(7), 135);
  EXPECT_TRUE(log.issued.empty());
}

// One call reads each type's row from the shared group once and keeps it; a new call, or
// another database system given to the same data source, reads the group again. A type
// without a row is not remembered as missing.
TEST_F(DataSourceTest, ACallKeepsTheTypeRowsItRead) {
  auto data_source = Make();
  EXPECT_EQ(data_source->GetBindType(200), 200);
  bool exists = false;
  auto group = platform::SharedPropertyGroupManager::Instance().CreatePropertyGroup(
      data_source->TypeInfoGroupName(), platform::LockMode::LockSetGet, platform::ReleaseMode::Process, exists);
  ASSERT_TRUE(exists);
  auto replaced = Dictionary::Create();
  replaced->Set("FBindType", Variant(int32_t{129}));
  group->CreatePropertyByPosition(200, exists)->SetValue(Variant(replaced));
  EXPECT_EQ(data_source->GetBindType(200), 200);
  EXPECT_EQ(Make()->GetBindType(200), 129);

  EXPECT_THROW(data_source->GetBindType(777), ComError);
  group->CreatePropertyByPosition(777, exists)->SetValue(Variant(replaced));
  EXPECT_EQ(data_source->GetBindType(777), 129);

  auto parse = std::make_shared<foundation::CParse>();
  parse->ParseString(Sdsn());
  data_source->SetParseObject(parse);
  EXPECT_EQ(data_source->GetBindType(200), 129);
}

/// A checker that accepts no entry.
class RejectAll final : public outside::CheckADOError {
 public:
  bool IsError(const db::ErrorEntry&) override { return false; }
};

TEST_F(DataSourceTest, ErrorReportOfAConnection) {
  auto data_source = Make();
  auto connection = data_source->Connection();
  EXPECT_FALSE(data_source->HasADOError(*connection, true));  // empty list
  EXPECT_THROW(connection->Execute("select nothing from no_such_table"), ComError);
  ASSERT_FALSE(connection->Errors().empty());
  const db::ErrorEntry entry = connection->Errors().front();
  {
    ScopedRegistration reject(outside::kCheckAdoErrorProgId, TransactionAttribute::NotSupported,
                              [] { return std::make_shared<RejectAll>(); });
    EXPECT_FALSE(data_source->HasADOError(*connection, true));
  }
  EXPECT_TRUE(data_source->HasADOError(*connection, false));
  try {
    data_source->HasADOError(*connection, true);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), entry.number);
    EXPECT_EQ(e.source(), "davuzEvoro");
    EXPECT_EQ(e.description(), "Number:" + std::to_string(entry.number) + "\r\nSource:" + entry.source +
                                   "\r\nDescription:" + entry.description + "\r\nNativeError:" +
                                   std::to_string(entry.native_error) + "\r\nSQLState:" + entry.sql_state +
                                   "\r\n");
  }
}

TEST(CheckADOErrorTest, WarningsAreNoErrors) {
  auto checker = std::dynamic_pointer_cast<outside::CheckADOError>(outside::CreateCheckADOError());
  const std::pair<const char*, bool> kCases[] = {{"01000", false}, {"00000", false}, {"42S02", true},
                                                 {"HY000", true},  {"", true}};
  for (const auto& [state, expected] : kCases) {
    db::ErrorEntry entry;
    entry.sql_state = state;
    EXPECT_EQ(checker->IsError(entry), expected) << state;
  }
}

}  // namespace
}  // namespace davuz
