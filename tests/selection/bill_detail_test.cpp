// The entry detail of one document on the bill check ledger: the entries of each kind with their
// free amounts (netted or plain), the contract and order filters, the side of an invoice, refunds
// negated, and once per kind and form the exact statement.
#include "selection/bill_detail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "tests/selection/bill_check_fixture.h"
#include "tests/selection/golden_statements.h"

namespace davuz::test {
namespace {

using Texts = std::vector<std::string>;
using selection::BillDetailRequest;

class BillDetailTest : public BillCheckFixture {
 protected:
  foundation::RecordsetPtr Detail(const BillDetailRequest& request) {
    return selection::GetBillDetail(*frame_, sdsn_, request);
  }
};

TEST_F(BillDetailTest, EntriesOfEachKindWithWhatIsFree) {
  struct Case {
    const char* label;
    BillDetailRequest request;
    Texts entries;  ///< FEntryID
    Texts free;     ///< FRemainAmountFor
    Texts amounts;  ///< FAmountFor
  };
  const Case cases[] = {
      // An opening balance is read from its own tables whatever kind is passed.
      {"opening balance", {1, 99, 1, "", "", false}, {"1"}, {"60"}, {"60"}},
      {"opening balance of a source order", {1, 3, 1, "", "SO-9", false}, {"1"}, {"60"}, {"60"}},
      {"opening balance of another order", {1, 3, 1, "", "SO-8", false}, {}, {}, {}},
      // The second entry is all committed to linked documents: nothing free unless plain.
      {"other receivable, netted", {11, 1, 0, "", "", false}, {"1"}, {"50"}, {"50"}},
      {"other receivable, plain", {11, 1, 0, "", "", true}, {"1", "2"}, {"50", "30"}, {"50", "30"}},
      {"other receivable of a contract and order", {11, 1, 0, "CT-1", "SO-1", true}, {"1"}, {"50"}, {"50"}},
      // The class with tax counts with tax.
      {"sales invoice", {1001, 3, 0, "", "", false}, {"1", "2"}, {"113", "100"}, {"113", "226"}},
      {"sales invoice of an order with a quote", {1001, 3, 0, "CT-1", "SO'1", false}, {"1"}, {"113"}, {"113"}},
      // A sales invoice asked for as a purchase invoice: its ledger row is on the other side.
      {"sales invoice as a purchase invoice", {1001, 4, 0, "", "", false}, {}, {}, {}},
      {"purchase invoice", {2001, 4, 0, "", "", false}, {"1"}, {"80"}, {"80"}},
      // A receipt's lines by their index; a refund comes out negated.
      {"receipt", {21, 5, 0, "", "", false}, {"1", "2"}, {"75", "25"}, {"75", "25"}},
      {"refund", {23, 5, 0, "", "", true}, {"1"}, {"-30"}, {"-30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const foundation::RecordsetPtr rs = Detail(c.request);
    EXPECT_EQ(Column(rs, "FEntryID"), c.entries);
    EXPECT_EQ(Column(rs, "FRemainAmountFor"), c.free);
    EXPECT_EQ(Column(rs, "FAmountFor"), c.amounts);
  }
}

TEST_F(BillDetailTest, RowsCarryItemsUnitsAndLedgerRows) {
  const foundation::RecordsetPtr opening = Detail({1, 3, 1, "", "", false});
  EXPECT_EQ(Column(opening, "FID"), (Texts{"10"}));
  EXPECT_EQ(Column(opening, "FItemName"), (Texts{"Motor"}));
  EXPECT_EQ(Column(opening, "FUnitName"), (Texts{"pc"}));
  EXPECT_EQ(Column(opening, "FBusinessDiscount"), (Texts{"0.1"}));
  EXPECT_EQ(Column(opening, "FUnTaxAmount"), (Texts{"55"}));
  EXPECT_EQ(Column(opening, "FQtyScale"), (Texts{"2"}));
  EXPECT_EQ(Column(opening, "FRemainQty"), (Texts{"3"}));

  const foundation::RecordsetPtr invoice = Detail({1001, 3, 0, "", "", false});
  EXPECT_EQ(Column(invoice, "FID"), (Texts{"1", "1"}));
  EXPECT_EQ(Column(invoice, "FUnTaxAmount"), (Texts{"100", "200"}));  // without tax
  EXPECT_EQ(Column(invoice, "FLinkAmountFor"), (Texts{"0", "20"}));
  EXPECT_EQ(Column(invoice, "FTranType"), (Texts{"80", "80"}));
  EXPECT_EQ(Column(invoice, "FAccountID"), (Texts{"1131", "1131"}));

  const foundation::RecordsetPtr receipt = Detail({21, 5, 0, "", "", false});
  EXPECT_EQ(Column(receipt, "FDetailID"), (Texts{"211", "212"}));  // the line's own id
  EXPECT_EQ(Column(receipt, "FItemName"), (Texts{"Motor", ""}));
  EXPECT_EQ(Column(receipt, "FID"), (Texts{"21", "21"}));
}

TEST_F(BillDetailTest, KindWithoutEntryTableIsRefusedByName) {
  try {
    Detail({1, 7, 0, "", "", false});
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kInvalidCall);
    EXPECT_NE(error.description().find("FType 7"), std::string::npos);
  }
}

TEST_F(BillDetailTest, StatementOfEachKindAndFormIsTheLedgersText) {
  struct Case {
    const char* shape;
    BillDetailRequest request;
  };
  const Case cases[] = {
      {"detail_opening_netted_filtered", {1, 3, 1, "CT'0", "SO-9", false}},
      {"detail_opening_plain", {1, 0, 1, "", "", true}},
      {"detail_other_netted_filtered", {11, 2, 0, "CT-1", "O'1", false}},
      {"detail_other_plain", {11, 1, 0, "", "", true}},
      {"detail_sales_netted", {1001, 3, 0, "", "", false}},
      {"detail_sales_plain_filtered", {1001, 3, 0, "CT-1", "SO'1", true}},
      {"detail_purchase_netted_filtered", {2001, 4, 0, "CT-9", "PO-9", false}},
      {"detail_purchase_plain", {2001, 4, 0, "", "", true}},
      {"detail_receipt_netted", {21, 5, 0, "", "", false}},
      {"detail_receipt_plain_filtered", {32, 6, 0, "CT-1", "SO-1", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    StartTrace();
    Detail(c.request);
    StopTrace();
    ExpectGolden(c.shape, IssuedStarting("Select * from ("));
  }
}

}  // namespace
}  // namespace davuz::test
