// Tests of the timing log (one creation per thread, entries written while enabled, silence
// otherwise) and of the business log's key reader and its row in the ledger database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/connection.h"
#include "frame/business_log.h"
#include "frame/timing.h"
#include "ledger/codes.h"
#include "outside/log_server.h"
#include "outside/register_outside.h"
#include "outside/timing_log.h"
#include "platform/call_scope.h"
#include "platform/component_registry.h"
#include "tests/frame/frame_fixture.h"

namespace davuz {
namespace {

using platform::ScopedRegistration;
using platform::TransactionAttribute;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TimingLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside::RegisterOutsideComponents();
    frame::ResetThreadTimingLog();
  }
  void TearDown() override { frame::ResetThreadTimingLog(); }
};

TEST_F(TimingLogTest, DisabledLoggerIsSilentAndDroppedForGood) {
  int made = 0;
  ScopedRegistration reg(outside::kTimingLogProgId, TransactionAttribute::NotSupported, [&made] {
    ++made;
    return outside::CreateTimingLog("");
  });
  EXPECT_EQ(frame::LogMsgStart("davuzEvoro.NewBillCheck.getlist"), 0);
  frame::LogMsgEnd(0, 0);
  EXPECT_EQ(frame::LogMsgStart("again"), 0);
  EXPECT_EQ(made, 1);  // creation is tried once per thread
}

TEST_F(TimingLogTest, MissingLoggerGivesZero) {
  ScopedRegistration reg(outside::kTimingLogProgId, TransactionAttribute::NotSupported,
                         []() -> std::shared_ptr<platform::Component> { throw std::runtime_error("none"); });
  EXPECT_EQ(frame::LogMsgStart("x"), 0);
  frame::LogMsgEnd(0, 0);
}

TEST_F(TimingLogTest, EnabledLoggerWritesTimedEntries) {
  const auto path = TempDir("timing") / "timing.log";
  ScopedRegistration reg(outside::kTimingLogProgId, TransactionAttribute::NotSupported,
                         [path] { return outside::CreateTimingLog(path.string()); });
  const int32_t first = frame::LogMsgStart("davuzEvoro.CheckInfos.GetZXForVoucher");
  const int32_t second = frame::LogMsgStart("davuzEvoro.CheckInfos.GetYsZxForVoucher");
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);
  frame::LogMsgInfo(first, "note");
  frame::LogMsgEnd(first, 0);
  frame::LogMsgEnd(first, 0);  // already ended: nothing more
  const std::string log = ReadFile(path);
  EXPECT_NE(log.find("start #" + std::to_string(first) + " davuzEvoro.CheckInfos.GetZXForVoucher"), std::string::npos);
  EXPECT_NE(log.find("info #" + std::to_string(first) + " note"), std::string::npos);
  const size_t end = log.find("end #" + std::to_string(first) + " davuzEvoro.CheckInfos.GetZXForVoucher ");
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(log.find(" ms flag=0", end), std::string::npos);
  EXPECT_EQ(log.find("end #", end + 1), std::string::npos);
}

// Callers leave an entry open when their work fails; a worker thread's logger lives as long as
// the thread, so it keeps only the most recent open entries instead of every one ever started.
TEST_F(TimingLogTest, OpenEntriesAreBoundedOldestGoFirst) {
  const auto path = TempDir("timing") / "timing.log";
  auto logger = std::dynamic_pointer_cast<outside::TimingLog>(outside::CreateTimingLog(path.string()));
  ASSERT_TRUE(logger);
  std::vector<int32_t> handles;
  for (int i = 0; i < 1025; ++i) handles.push_back(logger->LogStart("entry"));
  logger->LogEnd(handles.front(), 0);  // the oldest was given up for the newest
  logger->LogEnd(handles[1], 0);
  logger->LogEnd(handles.back(), 0);
  const std::string log = ReadFile(path);
  EXPECT_EQ(log.find("end #" + std::to_string(handles.front()) + " "), std::string::npos);
  EXPECT_NE(log.find("end #" + std::to_string(handles[1]) + " entry "), std::string::npos);
  EXPECT_NE(log.find("end #" + std::to_string(handles.back()) + " entry "), std::string::npos);
}

TEST(GetKeyValueTest, Table) {
  struct Case {
    const char* text;
    const char* key;
    const char* expected;
  };
  const Case kCases[] = {
      {"a=1;IP=10;b=2", "ip", "10"},
      {"a=1;IP=10", "IP", "10"},                      // no final separator
      {"a=1;b=2", "IP", ""},                          // missing
      {"MachineName=pc1;IP=10.0.0.1;", "MachineName", "pc1"},
      {"ZIP=99;IP=10", "IP", "99"},                   // first key= anywhere counts
      {"ConnectString={Data Source=x;IP=7};IP=8", "IP", "7}"},  // braces are not known
      {"IP=", "IP", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(frame::GetKeyValue(c.text, c.key, ";"), c.expected) << c.text;
}

/// A caller in a transaction of its own that writes the business log and then votes.
class LogCaller final : public platform::Component {
 public:
  void Run(const std::string& sdsn, bool fail) {
    platform::CallScope scope(*this);
    GetObjectContext()->SetAbort();
    frame::WriteCheckLog(*GetObjectContext(), sdsn, ledger::LogFunctionReceivable, "核销序号：12");
    if (fail) throw ComError(foundation::err::kCheckRefused, "test", "refused");
    GetObjectContext()->SetComplete();
  }
};

class BusinessLogTest : public FrameDatabaseTest {};

TEST_F(BusinessLogTest, WritesOneRowInTheCallersTransaction) {
  if (schema::FindTable(outside::kBusinessLogTable) == nullptr) {
    ExecSqlite("CREATE TABLE t_Log (FID integer PRIMARY KEY AUTOINCREMENT, FDate datetime, FUserID int, "
            "FUserName varchar(80), FFunctionID varchar(20), FType smallint, FDescription varchar(255), "
            "FMachineName varchar(80), FIPAddress varchar(40))");
  }
  ScopedRegistration reg("test.LogCaller", TransactionAttribute::Required,
                         [] { return std::make_shared<LogCaller>(); });
  const std::string sdsn = Sdsn() + ";MachineName=pc7;IP=10.1.2.3";
  auto caller = platform::ComponentRegistry::Instance().CreateObjectAs<LogCaller>("test.LogCaller");
  EXPECT_THROW(caller->Run(sdsn, true), ComError);
  EXPECT_EQ(Scalar("select count(*) from t_Log").ToLong(), 0);  // rolled back with the call
  caller->Run(sdsn, false);
  auto rs = Query("select FUserID,FUserName,FFunctionID,FType,FDescription,FMachineName,FIPAddress from t_Log");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value("FUserID").ToLong(), 16394);
  EXPECT_EQ(rs->Value("FUserName").ToString(), test::kAdministratorName);
  EXPECT_EQ(rs->Value("FFunctionID").ToString(), "D00302");
  EXPECT_EQ(rs->Value("FType").ToLong(), 1);
  EXPECT_EQ(rs->Value("FDescription").ToString(), "核销序号：12");
  EXPECT_EQ(rs->Value("FMachineName").ToString(), "pc7");
  EXPECT_EQ(rs->Value("FIPAddress").ToString(), "10.1.2.3");
}

TEST_F(BusinessLogTest, FailingLogServerNeverFailsTheCaller) {
  // A log table without the columns: the insert fails and the caller's work goes on.
  ExecSqlite("DROP TABLE IF EXISTS t_Log; CREATE TABLE t_Log (FOther int)");
  ScopedRegistration reg("test.LogCaller", TransactionAttribute::Required,
                         [] { return std::make_shared<LogCaller>(); });
  auto caller = platform::ComponentRegistry::Instance().CreateObjectAs<LogCaller>("test.LogCaller");
  EXPECT_NO_THROW(caller->Run(Sdsn(), false));
}

}  // namespace
}  // namespace davuz
