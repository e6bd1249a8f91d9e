// Tests of the option reader and the period services on a real ledger file: the statements as
// issued, the tables they go to, the defaults, and the periods from the period table.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/vocabulary.h"
#include "services/system_profile.h"
#include "services_fixture.h"

namespace davuz {
namespace {

// Checks how options are read from the two profile tables and how accounting periods are worked
// out from them. The option tests compare the value returned and, with the trace switched on
// around a call, the exact statement issued. PeriodTest adds period rows and a current period per
// side; the period services combine these with a date or a year and period given by the caller.
// Where the period table has no row, the calendar month takes its place. Errors from the
// connection or the period component are expected to reach the caller unchanged.
class SystemProfileTest : public test::ServicesTest {};

TEST_F(SystemProfileTest, ReadsTheReceivableOptionsWithUpperCaseCategory) {
  Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('arp','FARTestOption','7')");
  StartTrace();
  // The row is stored as 'arp' and asked for as ARP. UPPER on the column makes them meet; a plain
  // comparison in SQLite is case-sensitive and would miss it.
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FARTestOption", "ARP"), "7");
  StopTrace();
  EXPECT_NE(std::find(issued_.begin(), issued_.end(),
                      "Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = ? And FKey = ?"),
            issued_.end());

  // No default is passed, and a missing key would give 0 as in the last check here, so this 1 must
  // come from a row the ledger already holds.
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FARCheckNeedAudit", "ARP"), "1");
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FAbsentKey", "ARP", "1"), "1");
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FAbsentKey", "ARP"), "0");
}

TEST_F(SystemProfileTest, OtherCategoriesReadTheGeneralTableExactly) {
  Exec("insert into t_SystemProfile (FCategory,FKey,FValue) values ('GL','CurrentYear','2024')");
  Exec("insert into t_SystemProfile (FCategory,FKey,FValue) values ('arp','FARTestOption','9')");
  StartTrace();
  EXPECT_EQ(services::GetSystemProfile(data_source_, "CurrentYear", "GL"), "2024");
  StopTrace();
  EXPECT_NE(std::find(issued_.begin(), issued_.end(),
                      "Select FValue From t_SystemProfile Where FCategory = ? And FKey = ?"),
            issued_.end());
  // Lower-case "arp" is not the receivable/payable category: it reads t_SystemProfile.
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FARTestOption", "arp"), "9");
  // The option exists for ARP, but this spelling looks in the other table, finds nothing and
  // returns the given default x.
  EXPECT_EQ(services::GetSystemProfile(data_source_, "FARCheckNeedAudit", "arp", "x"), "x");
}

TEST_F(SystemProfileTest, ConnectionFailureReachesTheCaller) {
  auto parse = std::make_shared<foundation::CParse>();
  ASSERT_TRUE(parse->ParseString("ConnectString={Provider=SQLite;Data Source=" +
                                 (dir_ / "missing.db").string() + "};UserName=x"));
  // A data source of its own is needed, because the fixture's is already bound to the ledger that
  // does exist.
  frame::CDataSource missing;
  missing.SetParseObject(parse);
  EXPECT_THROW(services::GetSystemProfile(missing, "FARCurYear", "ARP"), ComError);
  // SQLite by default creates a missing file when it opens one. A mistyped path would then give an
  // empty ledger instead of an error.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.db"));
}

class PeriodTest : public test::ServicesTest {
 protected:
  void SetUp() override {
    test::ServicesTest::SetUp();
    // Accounting periods of 2024 that do not follow calendar months.
    Exec("insert into t_VaviduDudu (FYear,FPeriod,FPeriodStart,FPeriodEnd) values "
         "(2024,1,'2023-12-26','2024-01-25')");
    Exec("insert into t_VaviduDudu (FYear,FPeriod,FPeriodStart,FPeriodEnd) values "
         "(2024,2,'2024-01-26','2024-02-25')");
    Exec("insert into t_VaviduDudu (FYear,FPeriod,FPeriodStart,FPeriodEnd) values "
         "(2024,3,'2024-02-26','2024-03-25')");
    // The two sides get different current periods, 2024/2 for receivable and 2023/12 for payable,
    // so a service that reads the wrong side gives a visibly wrong answer.
    SetCurrent(true, 2024, 2);
    SetCurrent(false, 2023, 12);
  }
  // Works by UPDATE alone, so it depends on the ledger already holding the four option rows; a
  // missing key would be left missing without an error.
  void SetCurrent(bool arp, int year, int period) {
    const std::string side = arp ? "FAR" : "FAP";
    Exec("update t_RP_SystemProfile set FValue='" + std::to_string(year) + "' where FKey='" + side +
         "CurYear'");
    Exec("update t_RP_SystemProfile set FValue='" + std::to_string(period) + "' where FKey='" +
         side + "CurPeriod'");
  }
};

TEST_F(PeriodTest, PeriodOfDateNeverBeforeTheCurrentPeriod) {
  struct Case {
    bool arp;
    DateTime date;
    int32_t current_year, current_period;
    int32_t year, period;
  };
  // A current year and period of 0 mean that the options supply them. The date first becomes a
  // period, which is then raised to the current one if it is earlier. For example, 2023-12-27 lies
  // in 2024/1 by the table: the receivable side raises it to 2024/2, while the payable side, at
  // 2023/12, keeps 2024/1. The last case passes 2023/5 as current, so 2024/1 is already later and
  // stays.
  const Case cases[] = {
      {true, DateTime::FromParts(2024, 1, 10), 0, 0, 2024, 2},       // earlier: the current one
      {true, DateTime::FromParts(2024, 3, 1, 15, 30), 0, 0, 2024, 3}, // later: its own
      {true, DateTime::FromParts(2024, 2, 25), 0, 0, 2024, 2},        // last day of the current
      {true, DateTime::FromParts(2023, 12, 27), 0, 0, 2024, 2},       // 2024/1 by the table
      {false, DateTime::FromParts(2023, 12, 27), 0, 0, 2024, 1},      // payable side: 2023/12
      {false, DateTime::FromParts(2023, 11, 5), 0, 0, 2023, 12},      // month default, earlier
      {true, DateTime::FromParts(2024, 7, 4), 0, 0, 2024, 7},         // no row: calendar month
      {true, DateTime::FromParts(2024, 1, 10), 2023, 5, 2024, 1},     // given current period
  };
  for (const auto& c : cases) {
    // Starting from -1 makes an output that was never written show up as a mismatch.
    int32_t year = -1, period = -1;
    services::GetPeriodOfDate(data_source_, c.arp, c.date, year, period, c.current_year, c.current_period);
    EXPECT_EQ(year, c.year) << c.date.ToString();
    EXPECT_EQ(period, c.period) << c.date.ToString();
  }
}

TEST_F(PeriodTest, NonNumericCurrentYearCountsAsZero) {
  // With the year 2024 from SetUp, the date below would be raised to 2024/2. Keeping 2022/5 shows
  // that the unreadable year became 0 and raised no error.
  Exec("update t_RP_SystemProfile set FValue='abc' where FKey='FARCurYear'");
  int32_t year = 0, period = 0;
  services::GetPeriodOfDate(data_source_, true, DateTime::FromParts(2022, 5, 5), year, period);
  EXPECT_EQ(year, 2022);  // (2022,5) is later than (0,2)
  EXPECT_EQ(period, 5);
}

TEST_F(PeriodTest, PeriodEnd) {
  // With no year and period given, the current ones apply: 2024/2 ends on 25 February by the
  // table.
  EXPECT_EQ(services::GetPeriodEnd(data_source_, true), DateTime::FromParts(2024, 2, 25));
  EXPECT_EQ(services::GetPeriodEnd(data_source_, true, 2024, 3), DateTime::FromParts(2024, 3, 25));
  // Year 0 is filled in from the options as 2024, while the given period 1 is kept.
  EXPECT_EQ(services::GetPeriodEnd(data_source_, true, 0, 1), DateTime::FromParts(2024, 1, 25));
  // The payable side stands at 2023/12, which has no table row, so the end is the last day of the
  // calendar month. The two checks below take the same path, the second with a leap year.
  EXPECT_EQ(services::GetPeriodEnd(data_source_, false), DateTime::FromParts(2023, 12, 31));
  EXPECT_EQ(services::GetPeriodEnd(data_source_, true, 2024, 4), DateTime::FromParts(2024, 4, 30));
  EXPECT_EQ(services::GetPeriodEnd(data_source_, true, 2028, 2), DateTime::FromParts(2028, 2, 29));
}

TEST_F(PeriodTest, ThePeriodComponentsErrorReachesTheCaller) {
  // Zeros in the options leave GetPeriodEnd no valid period to fall back on, which drives the
  // component into its error.
  SetCurrent(true, 0, 0);
  try {
    services::GetPeriodEnd(data_source_, true);
    FAIL() << "no error";
  } catch (const ComError& error) {
    // The source still names the component's own method, so the service passed the error on
    // without wrapping it.
    EXPECT_EQ(error.source(), "VaviduDudu.clsVaviduDudu.GetPeriodStartEnd");
  }
}

}  // namespace
}  // namespace davuz
