// Checks of the installation rows: they run on a fresh ledger, and they give the type table,
// the lock row, the local currency, the option defaults and the administrator the ledger needs.
#include "schema/installation_rows.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "schema/ledger_schema.h"
#include "tests/schema/sqlite_fixture.h"

namespace davuz::schema {
namespace {

using test_support::RawDb;

class InstallationRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& statement : SqliteDdl()) {
      auto error = db_.Exec(statement);
      ASSERT_FALSE(error) << *error << "\nin:\n" << statement;
    }
    for (const std::string& row : InstallationRows()) {
      auto error = db_.Exec(row);
      ASSERT_FALSE(error) << *error << "\nin:\n" << row;
    }
  }
  RawDb db_;
};

TEST_F(InstallationRowsTest, TypeTableDescribesEveryAdoTypeTheBuilderUses) {
  for (int data_type : {2, 3, 5, 6, 7, 200, 11, 129, 131, 135}) {
    auto rows = db_.Query(
        "SELECT FTypeName, FBindType, FActualType FROM t_DataTypeInfo WHERE FDataType = " +
        std::to_string(data_type));
    ASSERT_EQ(rows.size(), 1u) << data_type;
    EXPECT_NE(rows[0][0], "NULL") << data_type;
    EXPECT_NE(rows[0][1], "NULL") << data_type;
    EXPECT_NE(rows[0][2], "NULL") << data_type;
  }
}

// A declaration is the bare name for fixed-size types (no maximum precision), the name with
// the caller's size for texts, and decimal(precision,scale) for decimals.
TEST_F(InstallationRowsTest, TypeTableGivesDeclarableNames) {
  struct Case {
    int data_type;
    const char* name;
    const char* max_precision;
    const char* max_scale;
  };
  const Case cases[] = {{3, "int", "NULL", "NULL"},           {5, "float", "NULL", "NULL"},
                        {6, "money", "NULL", "4"},            {7, "datetime", "NULL", "NULL"},
                        {200, "varchar", "8000", "NULL"},     {131, "decimal", "38", "38"}};
  for (const Case& c : cases) {
    auto rows = db_.Query(
        "SELECT FTypeName, FMaxPrecision, FMaxScale FROM t_DataTypeInfo WHERE FDataType = " +
        std::to_string(c.data_type));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{c.name, c.max_precision, c.max_scale}))
        << c.data_type;
  }
  // Dates are bound as timestamps; a text has no fixed size of its own.
  EXPECT_EQ(db_.Scalar("SELECT FBindType FROM t_DataTypeInfo WHERE FDataType = 7"), "135");
  EXPECT_EQ(db_.Scalar("SELECT FActualSize FROM t_DataTypeInfo WHERE FDataType = 200"), "NULL");
}

TEST_F(InstallationRowsTest, LockStatementTakesALockRow) {
  ASSERT_FALSE(db_.Exec("Update t_rp_LockTable SET FInterID=-FInterID "));
  EXPECT_GE(sqlite3_changes(db_.get()), 1);
}

TEST_F(InstallationRowsTest, LocalCurrencyIsOne) {
  auto rows = db_.Query("SELECT FName, FScale, FOperator FROM t_Currency WHERE FCurrencyID = 1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"人民币", "2", "*"}));
}

TEST_F(InstallationRowsTest, OptionsStartWithTheirDefaults) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"FARCheckNeedAudit", "1"},  {"FAPCheckNeedAudit", "1"},
                        {"FARVoucherNeedAudit", "1"}, {"FAPPreNeedVoucher", "1"},
                        {"FARByOrderNo", "0"},        {"FAPContractControl", "1"},
                        {"FARCurYear", "0"},          {"FAPCurPeriod", "0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(db_.Scalar("Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = 'ARP' "
                         "And FKey = '" + std::string(c.key) + "'"),
              c.value)
        << c.key;
  }
  // The contract step reads the two excess keys by position: payable first, then receivable.
  auto excess = db_.Query(
      "select FKey, fvalue from t_rp_systemprofile where fkey in "
      "('FAPContractAmountExcess','FARContractAmountExcess') order by FKey");
  ASSERT_EQ(excess.size(), 2u);
  EXPECT_EQ(excess[0][0], "FAPContractAmountExcess");
  EXPECT_EQ(excess[1][0], "FARContractAmountExcess");
}

TEST_F(InstallationRowsTest, AdministratorBelongsToTheAdministratorsGroup) {
  const std::string admin = std::to_string(AdministratorUserId);
  EXPECT_EQ(db_.Scalar("SELECT FName FROM t_User WHERE FUserID = " + admin), "administrator");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Group WHERE FGroupID = " +
                       std::to_string(AdministratorsGroupId) + " AND FUserID = " + admin),
            "1");
  // Item rights do not apply to the administrator.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_User WHERE FUserID = " + admin +
                       " AND FDataVokeType IN (1,3,5,7)"),
            "0");
  EXPECT_LE(AdministratorUserId, 32767);  // user ids travel as 16-bit integers
}

TEST_F(InstallationRowsTest, RightsFilterTableHasOneRow) {
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM (select 0 from t_rpbilldeal union select -1 from "
                       "t_rpbilldeal) x"),
            "2");
}

TEST_F(InstallationRowsTest, ClassTypesGiveKindAndOpeningFlag) {
  EXPECT_EQ(db_.Query("SELECT FType, FIsInit FROM t_rp_BillType WHERE FID = 1000002")[0],
            (std::vector<std::string>{"3", "0"}));
  EXPECT_EQ(db_.Query("SELECT FType, FIsInit FROM t_rp_BillType WHERE FID = 1000502")[0],
            (std::vector<std::string>{"4", "1"}));
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_rp_BillType WHERE FID = 1000019"), "0");
}

}  // namespace
}  // namespace davuz::schema
