// The schema as the embedded T-SQL engine sees it: declared types come back as the ledger's
// T-SQL types, also through the opening-balance view, and the open-document selection runs.
#include <gtest/gtest.h>

#include <string>

#include "db/sqlite/tsql_engine.h"
#include "foundation/ado_types.h"
#include "schema/demo_ledger.h"
#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"
#include "tests/schema/sqlite_fixture.h"

namespace davuz::schema {
namespace {

class EngineTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& group : {SqliteDdl(), InstallationRows(), DemoLedgerRows()}) {
      for (const std::string& statement : group) {
        auto error = db_.Exec(statement);
        ASSERT_FALSE(error) << *error << "\nin:\n" << statement;
      }
    }
  }
  test_support::RawDb db_;
};

TEST_F(EngineTypesTest, ColumnsComeBackWithTheirLedgerTypes) {
  db::sqlite::TsqlEngine engine(db_.get());
  auto result = engine.Execute(
      "select b.FNumber, beg.FRemainAmount, (case b.FIsinit when 1 then beg.FRemainAmount else "
      "b.FAmount end) FAmount, beg.FFincDate, b.FExchangeRate, beg.FID from t_rp_contact b "
      "left join t_rpbegData beg on b.FBegID=beg.FID where b.FIsInit=1 order by b.FID");
  ASSERT_EQ(result.result_sets.size(), 1u);
  const auto& set = result.result_sets[0];
  ASSERT_EQ(set.columns.size(), 6u);
  EXPECT_EQ(set.columns[0].ado_type, foundation::ado::kVarChar);
  EXPECT_EQ(set.columns[1].ado_type, foundation::ado::kCurrency);
  EXPECT_EQ(set.columns[2].ado_type, foundation::ado::kCurrency);
  EXPECT_TRUE(set.columns[3].ado_type == foundation::ado::kDate ||
              set.columns[3].ado_type == foundation::ado::kDBTimeStamp);
  EXPECT_EQ(set.columns[4].ado_type, foundation::ado::kDouble);
  EXPECT_EQ(set.columns[5].ado_type, foundation::ado::kInteger);
  EXPECT_EQ(set.rows.size(), 6u);
}

// The receivable documents a by-document verification offers: audited, open, kinds 1, 3, 11
// and 13, not bound to another manner, and not named by a receipt line. The demo has 17
// audited invoices (two of them named by receipt lines), 4 other receivables and 4 openings.
TEST_F(EngineTypesTest, OpenReceivablesAreSelected) {
  db::sqlite::TsqlEngine engine(db_.get());
  auto result = engine.Execute(
      " select b.FID,(case b.FIsinit when 1 then beg.FRemainAmount else b.FAmount end)FAmount,"
      " isnull(i.FName,'') FCustomerName from t_rp_contact b "
      " left join t_rpbegData beg on b.FBegID=beg.FID "
      " left join t_currency c on b.FCurrencyID=c.FCurrencyID "
      " left join t_item i on b.FCustomer=i.FItemID"
      " where 1=1  and b.FType in(3,13,1,11)  and b.FCheckType in(0,1)  and b.FID not "
      "in(select FID from t_rp_ARBillOfSH)   and ((b.FRemainAmountFor<>0 and b.FAmountFor<>0) or "
      "(b.FAmountFor=0 and b.FType in(3,4,13,14) and (b.FID not in(select FContactID from "
      "t_RP_NewCheckInfo))))  and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0 ");
  ASSERT_EQ(result.result_sets.size(), 1u);
  EXPECT_EQ(result.result_sets[0].rows.size(), 23u);
}

}  // namespace
}  // namespace davuz::schema
