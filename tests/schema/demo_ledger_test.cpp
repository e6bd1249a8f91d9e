// Checks of the sample ledger: it loads on a fresh database, and every ledger row agrees with
// its document header and entries, open and unverified.
#include "schema/demo_ledger.h"

#include <gtest/gtest.h>

#include "schema/installation_rows.h"
#include "schema/ledger_schema.h"
#include "tests/schema/sqlite_fixture.h"

namespace davuz::schema {
namespace {

using test_support::RawDb;

// Each test loads a fixture database of its own, asks it SQL questions and compares the answers as
// text. SetUp runs the table statements, the installation rows and the sample rows in turn; the
// tests after it only read. Some queries look for rows that break a rule and expect none, so they
// keep holding when the sample grows. Others pin exact counts, so a change to the sample rows has
// to be matched here.
class DemoLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tables have to exist before rows go in, and the sample rows come after the installation
    // rows, which start FARCurYear at 0: a test below expects 2026 once the sample is loaded.
    for (const auto& group : {SqliteDdl(), InstallationRows(), DemoLedgerRows()}) {
      for (const std::string& statement : group) {
        auto error = db_.Exec(statement);
        ASSERT_FALSE(error) << *error << "\nin:\n" << statement;
      }
    }
  }
  RawDb db_;
};

TEST_F(DemoLedgerTest, HoldsPartnersOfBothSidesAndTwoCurrencies) {
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Item WHERE FItemClassID = 1"), "24");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Item WHERE FItemClassID = 8"), "12");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Department"), "4");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Emp"), "6");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Currency"), "2");
  EXPECT_EQ(db_.Scalar("SELECT FValue FROM t_RP_SystemProfile WHERE FKey = 'FARCurYear'"), "2026");
}

// Each ledger row links exactly one document, and the header's number, partner, currency,
// status and amounts (summed over its entries the way the lists count them) agree with it.
TEST_F(DemoLedgerTest, EveryLedgerRowAgreesWithItsDocument) {
  // Each comparison is 1 or 0 in SQLite, so the sum counts the links: ids 5, 0, 0, 0 give 1 and
  // pass, while no link gives 0 and two give 2. Unused links have to hold 0, since a NULL would
  // make the sum NULL.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_RP_Contact WHERE (FInvoiceID>0) + (FRPBillID>0) "
                       "+ (FBillID>0) + (FBegID>0) <> 1"),
            "0");
  struct Case {
    const char* kind;
    const char* sql;  // rows of this kind whose ledger row disagrees with the document
  };
  // Entries are summed per document in a subquery first, so the join keeps one row per header.
  // Classes 1000002 and 1000004 count amounts with tax, other invoices without. The tolerance of
  // 0.00005 absorbs floating-point rounding in the sums. A bill with FPre -1 has the opposite sign
  // in the ledger: entries summing to 100 must appear there as -100.
  const Case cases[] = {
      {"sales invoices",
       "SELECT b.FNumber FROM t_RP_Contact b JOIN ICSale a ON b.FInvoiceID = a.FInterID AND b.FType = 3 "
       "JOIN (SELECT e.FInterID, sum(CASE s.FClassTypeID WHEN 1000002 THEN e.FStdAmountIncludeTax "
       "ELSE e.FStdAmount END) amount, sum(CASE s.FClassTypeID WHEN 1000002 THEN "
       "e.FAmountIncludeTax ELSE e.FAmount END) amount_for FROM ICSaleEntry e JOIN ICSale s ON "
       "s.FInterID = e.FInterID GROUP BY e.FInterID) t ON t.FInterID = a.FInterID "
       "WHERE b.FRP <> 1 OR b.FNumber <> a.FBillNo OR b.FCustomer <> a.FCustID "
       "OR b.FCurrencyID <> a.FCurrencyID OR (b.FStatus & 1) <> (a.FArApStatus & 1) "
       "OR abs(b.FAmount - t.amount) > 0.00005 OR abs(b.FAmountFor - t.amount_for) > 0.00005 "
       "OR abs(a.FAmountFor - t.amount_for) > 0.00005"},
      {"purchase invoices",
       "SELECT b.FNumber FROM t_RP_Contact b JOIN ICPurchase a ON b.FInvoiceID = a.FInterID AND b.FType = 4 "
       "JOIN (SELECT e.FInterID, sum(CASE s.FClassTypeID WHEN 1000004 THEN e.FStdAmountIncludeTax "
       "ELSE e.FStdAmount END) amount FROM ICPurchaseEntry e JOIN ICPurchase s ON "
       "s.FInterID = e.FInterID GROUP BY e.FInterID) t ON t.FInterID = a.FInterID "
       "WHERE b.FRP <> 0 OR b.FNumber <> a.FBillNo OR b.FCustomer <> a.FSupplyID "
       "OR abs(b.FAmount - t.amount) > 0.00005"},
      {"other bills",
       "SELECT b.FNumber FROM t_RP_Contact b JOIN t_rp_ARPBill a ON b.FRPBillID = a.FBillID "
       "JOIN (SELECT FBillID, sum(FAmount) amount, sum(FAmountFor) amount_for FROM "
       "t_rp_ARPBillEntry GROUP BY FBillID) t ON t.FBillID = a.FBillID "
       "WHERE b.FType <> (CASE a.FRP WHEN 1 THEN 1 ELSE 2 END) OR b.FRP <> a.FRP "
       "OR b.FNumber <> a.FNumber OR b.FCustomer <> a.FCustomer "
       "OR abs(b.FAmount - t.amount) > 0.00005 OR abs(a.FAmountFor - t.amount_for) > 0.00005"},
      {"receipt-side and payment-side bills",
       "SELECT b.FNumber FROM t_RP_Contact b JOIN t_rp_NewReceiveBill a ON b.FBillID = a.FBillID "
       "JOIN (SELECT FBillID, sum(FSettleAmountFor + FDiscountFor) amount_for, "
       "sum(FSettleAmount + FDiscount) amount FROM t_rp_ARBillOfSH GROUP BY FBillID) t "
       "ON t.FBillID = a.FBillID "
       "WHERE b.FType <> (CASE a.FRP WHEN 1 THEN 5 ELSE 6 END) OR b.FPre <> a.FPre "
       "OR b.FNumber <> a.FNumber OR b.FCustomer <> a.FCustomer "
       "OR b.FCurrencyID <> a.FCurrencyID "
       "OR abs(b.FAmountFor - (CASE a.FPre WHEN -1 THEN -1 ELSE 1 END) * t.amount_for) > 0.00005 "
       "OR abs(b.FAmount - (CASE a.FPre WHEN -1 THEN -1 ELSE 1 END) * t.amount) > 0.00005 "
       "OR abs(a.FAmountFor - b.FAmountFor) > 0.00005"},
      {"opening balances",
       "SELECT b.FNumber FROM t_RP_Contact b JOIN t_rp_BegData a ON b.FBegID = a.FInterID "
       "JOIN (SELECT FInterID, sum(FAmount) amount FROM t_rp_BegDataEntry GROUP BY FInterID) t "
       "ON t.FInterID = a.FInterID "
       "WHERE b.FIsInit <> 1 OR b.FType <> a.FType OR b.FNumber <> a.FBillNo "
       "OR b.FCustomer <> a.FComID OR abs(b.FAmount - t.amount) > 0.00005"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(db_.Query(c.sql).empty()) << c.kind;
  }
  // Sales and purchase invoices share ids: a ledger row names its invoice by FInvoiceID and its
  // kind together. Every document header has its ledger row.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM ICSale WHERE FInterID NOT IN "
                       "(SELECT FInvoiceID FROM t_RP_Contact WHERE FType = 3)"),
            "0");
  // No FType filter is needed, as receipts (5) and payments (6) share this header table. The check
  // counts on FBillID holding no NULL in the ledger, because NOT IN is true for no row once the
  // list contains one.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_rp_NewReceiveBill WHERE FBillID NOT IN "
                       "(SELECT FBillID FROM t_RP_Contact)"),
            "0");
}

TEST_F(DemoLedgerTest, EverythingIsOpenAndUnverified) {
  // Open means that the remainder equals the full amount in both currencies. A zero FAmountFor is
  // refused as well, since its remainder would match trivially. FStatus is tested by bit: 1
  // passes, while 5 (4 + 1) counts as a failure.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_RP_Contact WHERE FRemainAmount <> FAmount "
                       "OR FRemainAmountFor <> FAmountFor OR FCheckType <> 0 OR (FStatus & 4) <> 0 "
                       "OR FAmountFor = 0"),
            "0");
  for (const char* header : {"ICSale", "ICPurchase", "t_rp_ARPBill", "t_rp_NewReceiveBill",
                             "t_rp_BegData"}) {
    EXPECT_EQ(db_.Scalar(std::string("SELECT count(*) FROM ") + header +
                         " WHERE FCheckStatus <> 0"),
              "0")
        << header;
  }
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_RP_NewCheckInfo"), "0");
  // Entries are open for what they count.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM ICSaleEntry e JOIN ICSale a ON a.FInterID = "
                       "e.FInterID WHERE abs(e.FRemainAmountFor - (CASE a.FClassTypeID WHEN "
                       "1000002 THEN e.FAmountIncludeTax ELSE e.FAmount END)) > 0.00005"),
            "0");
  // A receipt line is open for settlement plus discount: 95 settled with a discount of 5 must
  // leave 100. The ledger row of the bill is compared with the same sum above.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_rp_ARBillOfSH WHERE "
                       "abs(FRemainAmountFor - FSettleAmountFor - FDiscountFor) > 0.00005"),
            "0");
}

TEST_F(DemoLedgerTest, OffersTheKindsAVerificationNeeds) {
  struct Case {
    const char* what;
    const char* sql;
    const char* expected;
  };
  // The counts are exact, so each situation stays represented in the sample. The last case works
  // the other way round: it groups the ledger by number and expects no group with more than one
  // row, so a single number used twice would give "1".
  const Case cases[] = {
      {"unaudited sales invoices",
       "SELECT count(*) FROM t_RP_Contact WHERE FType = 3 AND (FStatus & 1) = 0", "3"},
      {"dollar invoices", "SELECT count(*) FROM t_RP_Contact WHERE FType = 3 AND FCurrencyID = 2",
       "4"},
      {"advance receipts", "SELECT count(*) FROM t_RP_Contact WHERE FType = 5 AND FPre = 1", "4"},
      {"refunds with negative amounts",
       "SELECT count(*) FROM t_RP_Contact WHERE FType = 5 AND FPre = -1 AND FAmountFor < 0", "1"},
      {"payments", "SELECT count(*) FROM t_RP_Contact WHERE FType = 6 AND FPre = 0", "5"},
      {"opening balances", "SELECT count(*) FROM t_RP_Contact WHERE FIsInit = 1", "6"},
      {"contract-linked invoice entries",
       "SELECT count(*) FROM ICSaleEntry e JOIN t_rpContractEntry c ON e.FContractEntryID = "
       "c.FEntryID",
       "2"},
      {"duplicate document numbers",
       "SELECT count(*) FROM (SELECT FNumber FROM t_RP_Contact GROUP BY FNumber "
       "HAVING count(*) > 1)",
       "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(db_.Scalar(c.sql), c.expected) << c.what;
}

// Receipt lines entered against invoice entries: the link names the invoice, its entry and
// class, and the line's FID is the invoice's ledger row.
TEST_F(DemoLedgerTest, LinkedReceiptLinesPointAtTheirInvoiceEntries) {
  // LEFT JOINs keep a line whose entry or ledger row is not found: it still counts in the first
  // column but adds 0 to the second, as a comparison with NULL falls to ELSE. Inner joins would
  // drop it from both and hide the broken link.
  auto rows = db_.Query(
      "SELECT count(*), sum(CASE WHEN c.FID = l.FID AND e.FDetailID IS NOT NULL THEN 1 ELSE 0 END) "
      "FROM t_rp_ARBillOfSH l "
      "LEFT JOIN ICSaleEntry e ON l.FID_SRC = e.FInterID AND l.FEntryID_SRC = e.FDetailID "
      "LEFT JOIN t_RP_Contact c ON c.FInvoiceID = l.FID_SRC AND c.FType = 3 "
      "WHERE l.FID_SRC > 0 AND l.FClassID_SRC IN (1000000, 1000002)");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2");
  EXPECT_EQ(rows[0][1], "2");
}

TEST_F(DemoLedgerTest, RestrictedUserSeesOnlyGrantedItems) {
  const std::string user = std::to_string(DemoRestrictedUserId);
  // 1 is among the values (1, 3, 5, 7) that put a user under item rights, so the grants counted
  // next matter for this user.
  EXPECT_EQ(db_.Scalar("SELECT FDataVokeType FROM t_User WHERE FUserID = " + user), "1");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_ItemRight WHERE FTypeID = 1 AND FUserID = " + user),
            "8");
  // No undo right on the receivable side.
  EXPECT_EQ(db_.Scalar("SELECT FAccessMask & 8388608 FROM t_ObjectAccess WHERE FObjectID = 103 "
                       "AND FUserID = " + user),
            "0");
}

}  // namespace
}  // namespace davuz::schema
