// The verification log: what it lists (manners, ranges, bad debts, one document's log), how
// it labels (three languages, windows of 2,000 ids), its side columns and totals row, its
// refusals of bad options, and the statements it sends.
#include <gtest/gtest.h>

#include "foundation/com_error.h"
#include "foundation/dictionary.h"
#include "foundation/error_numbers.h"
#include "queries/check_log.h"
#include "queries_fixture.h"

namespace davuz::test {
namespace {

class CheckLogTest : public QueriesFixture {
 protected:
  /// A log over March 2024 of verifications and documents.
  static DictionaryPtr March() {
    DictionaryPtr prop = Dictionary::Create();
    prop->Set("CheckDateFrom", "2024-03-01");
    prop->Set("CheckDateTo", "2024-03-31");
    prop->Set("BillDateFrom", "2024-01-01");
    prop->Set("BillDateTo", "2024-12-31");
    return prop;
  }
  RecordsetPtr Log(const DictionaryPtr& prop, bool arp = true, int user = kAdmin, const std::string& lang = "chs") {
    return queries::GetCheckInfoList(*frame_, Sdsn(user, lang), arp, prop, "", "");
  }
};

TEST_F(CheckLogTest, SettlementByDocumentListsBothSidesAndTotals) {
  const int bill = AddContact({.type = 1, .number = "AR-001"});
  const int receipt = AddContact({.type = 5, .number = "RC-001", .date = "2024-03-02"});
  AddCheck({.fid = 1, .contact = bill, .amount = "60", .amount_for = "60", .remain = "40"});
  AddCheck({.fid = 1, .contact = receipt, .amount = "60"});
  RecordsetPtr rs = Log(March());
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(Column(rs, "FNumber"), (std::vector<std::string>{"应收单-AR-001", "收款单-RC-001", " "}));
  EXPECT_EQ(Text(rs, 0, "FCheckType"), "到款结算");
  EXPECT_EQ(Text(rs, 0, "FCheckManer"), "单据");
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("60"));
  EXPECT_EQ(Money(rs, 0, "FCheckAmount2"), Amount("0"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmount1"), Amount("0"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmountFor2"), Amount("60"));
  EXPECT_EQ(Text(rs, 2, "FCustomerName"), "合计");
  EXPECT_EQ(At(rs, 2, "FSortID").ToLong(), -100);
  EXPECT_EQ(Money(rs, 2, "FCheckAmount1"), Amount("60"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmountFor2"), Amount("60"));
}

}  // namespace
}  // namespace davuz::test
