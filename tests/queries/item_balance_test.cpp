// Tests of the verified totals per document entry and the short list of verification numbers
// on a real ledger file.
#include <gtest/gtest.h>

#include <set>

#include "foundation/vocabulary.h"
#include "queries/item_balance.h"
#include "tests/services/services_fixture.h"

namespace davuz {
namespace {

class ItemBalanceTest : public test::ServicesTest {
 protected:
  // Amounts arrive as text and go into the SQL unquoted, so a literal such as 0.0001 keeps its
  // exact digits. The quantity passes through std::to_string, which writes six decimals, so 0.5
  // becomes 0.500000. One fid fills both FInterID and FID.
  void Entry(int fid, int type, int invoice, int entry, const char* amount, const char* amount_for,
             double quantity) {
    Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FInvoiceID,FEntryID,FCheckAmount,"
         "FCheckAmountFor,FCheckQuantity) values (" +
         std::to_string(fid) + "," + std::to_string(fid) + "," + std::to_string(type) + "," +
         std::to_string(invoice) + "," + std::to_string(entry) + "," + amount + "," + amount_for +
         "," + std::to_string(quantity) + ")");
  }
};

TEST_F(ItemBalanceTest, StatementTexts) {
  // The whole text is compared, so the double spaces and the trailing space count too.
  EXPECT_EQ(queries::ItemBalListSql(3, 1005),
            "select FEntryID,sum(FCheckAmount) FCheckAmount, sum(FCheckAmountFor) FCheckAmountFor,  "
            "sum(FCheckQuantity) FCheckQuantity  from t_rp_CheckEntry  where FType=3 and "
            "FInvoiceID=1005 group by FEntryID ");
  // Negative arguments are written as plain literals, with no special case for them.
  EXPECT_NE(queries::ItemBalListSql(-1, -7).find(" where FType=-1 and FInvoiceID=-7 group by"), std::string::npos);
  EXPECT_EQ(queries::CheckIdSql(true),
            "select top 9 a.fid from (select distinct  fid from t_rp_newcheckinfo where FItemClassID=1 )a ");
  // Besides the class, 8 instead of 1, this text differs from the other side by having no space
  // after the alias.
  EXPECT_EQ(queries::CheckIdSql(false),
            "select top 9 a.fid from (select distinct  fid from t_rp_newcheckinfo where FItemClassID=8 )a");
}

TEST_F(ItemBalanceTest, SumsEveryVerificationOfAnEntry) {
  // Entry 1 is split over two rows whose sums need all four decimals: 100.10 + 0.0001 = 100.1001
  // and 14.3 + 0.0002 = 14.3002.
  Entry(1, 3, 1005, 1, "100.10", "14.3", 2);
  Entry(2, 3, 1005, 1, "0.0001", "0.0002", 0.5);
  Entry(3, 3, 1005, 2, "50", "7", 1);
  Entry(4, 13, 1005, 1, "999", "999", 9);  // another kind
  Entry(5, 3, 1006, 1, "888", "888", 8);   // another document

  foundation::RecordsetPtr rs = queries::GetItemBalList(data_source_, 3, 1005);
  ASSERT_EQ(rs->FieldCount(), 4);
  EXPECT_EQ(rs->Fields()[1].name, "FCheckAmount");
  ASSERT_EQ(rs->RecordCount(), 2);
  // The statement has no order by, so rows are recognised by FEntryID and not by position.
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    if (rs->Value("FEntryID").ToLong() == 1) {
      EXPECT_EQ(rs->Value("FCheckAmount").ToCurrency(), Currency::Parse("100.1001"));
      EXPECT_EQ(rs->Value("FCheckAmountFor").ToCurrency(), Currency::Parse("14.3002"));
      EXPECT_DOUBLE_EQ(rs->Value("FCheckQuantity").ToDouble(), 2.5);
    } else {
      EXPECT_EQ(rs->Value("FEntryID").ToLong(), 2);
      EXPECT_EQ(rs->Value("FCheckAmount").ToCurrency(), Currency::Parse("50"));
    }
  }
  EXPECT_NE(rs->ActiveConnection(), nullptr);

  // With group by, no matching rows means no groups: the result keeps its four columns but has no
  // row of nulls.
  foundation::RecordsetPtr none = queries::GetItemBalList(data_source_, 4, 1005);
  EXPECT_EQ(none->FieldCount(), 4);
  EXPECT_EQ(none->RecordCount(), 0);
  EXPECT_EQ(queries::GetItemBalList(data_source_, 3, -1005)->RecordCount(), 0);
}

TEST_F(ItemBalanceTest, AtMostNineVerificationNumbersOfASide) {
  // Must run before the inserts below, while no row of class 1 has been added.
  EXPECT_EQ(queries::GetCheckID(data_source_, true)->RecordCount(), 0);
  // 24 rows hold 12 distinct numbers, which the top 9 cuts to nine.
  for (int fid = 1; fid <= 12; ++fid) {
    for (int row = 0; row < 2; ++row) {  // two records per verification
      Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FItemClassID) values (" +
           std::to_string(fid) + "," + std::to_string(fid * 10 + row) + ",1)");
    }
  }
  Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FItemClassID) values (50,1,8)");

  foundation::RecordsetPtr receivable = queries::GetCheckID(data_source_, true);
  ASSERT_EQ(receivable->FieldCount(), 1);
  EXPECT_EQ(receivable->RecordCount(), 9);
  std::set<int> numbers;
  for (receivable->MoveFirst(); !receivable->IsEOF(); receivable->MoveNext()) {
    numbers.insert(receivable->Value("fid").ToLong());
  }
  // Without an order by, which nine come back is open, so only their count and distinctness are
  // checked. A repeated number would shrink the set.
  EXPECT_EQ(numbers.size(), 9u);
  EXPECT_EQ(numbers.count(50), 0u);

  foundation::RecordsetPtr payable = queries::GetCheckID(data_source_, false);
  ASSERT_EQ(payable->RecordCount(), 1);
  EXPECT_EQ(payable->Value(0).ToLong(), 50);
}

}  // namespace
}  // namespace davuz
