// The default document updater and balance poster through NewBillCheck's save and undo: the
// collection and payment plans and the partner balances come back row by row as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "component/new_bill_check.h"
#include "foundation/vocabulary.h"
#include "outside/bill_update.h"
#include "platform/component_registry.h"
#include "tests/support/save_fixture.h"

namespace davuz::test {
namespace {

Currency M(const char* text) { return Currency::Parse(text); }

class OutsideUndoTest : public SaveFixture {
 protected:
  static std::shared_ptr<component::NewBillCheck> NewBillCheckObject() {
    return platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
  }
  void SaveThroughNewBillCheck(foundation::VectorPtr& bills, foundation::VectorPtr& details, bool arp = true) const {
    NewBillCheckObject()->SaveCheckinfo(sdsn_, bills, details, arp);
  }
  void UndoThroughNewBillCheck(int32_t number, bool arp = true) const {
    auto request = Dictionary::Create();
    request->Set("FID", Variant(number));
    foundation::VectorPtr vect = Rows({request});
    NewBillCheckObject()->UnDoCheck(sdsn_, vect, arp, 0);
  }

  /// Two plans of 600 (April) and 400 (May) of ledger row `contact` in `table`.
  void AddPlans(const std::string& table, int contact) const {
    for (const char* plan : {"'2026-04-01',600,600,600,600", "'2026-05-01',400,400,400,400"}) {
      Exec("insert into " + table + " (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
           std::to_string(contact) + "," + plan + ")");
    }
  }
  Currency PlanRemaining(const std::string& table, int contact, const char* date) const {
    return Money("select FRemainAmount from " + table + " where FOrgID=" + std::to_string(contact) +
                 " and FDate='" + date + "'");
  }
  static foundation::DictionaryPtr KindTwoRow(int contact, int type, const char* number, const char* amount,
                                              int opposite) {
    auto row = BillRow(contact, type, contact, amount, "", 2);
    row->Set("FNumber", Variant(number));
    row->Set("FOpposite", Variant(static_cast<int16_t>(opposite)));
    row->Set("FCheckdate", Variant("2026-03-15"));
    return row;
  }
};

TEST_F(OutsideUndoTest, UndoOfASettlementGivesTheCollectionPlansBack) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "600"}, {2, "400"}});
  AddReceipt(21, "SK-0021", "700", {{1, "700"}});
  AddPlans("t_rp_Plan_Ar", 11);
  // Payment plans under the same FOrgID must stay out of it.
  AddPlans("t_rp_Plan_Ap", 11);
  // Undoing the last verification of a receipt with lines binds it to verification by
  // association; the receipt starts so bound, as it stands after an undo.
  Exec("update t_RP_Contact set FCheckType=3 where FID=21");
  const Snapshot before = TakeSnapshot();

  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "700"), BillRow(21, 5, 21, "700")});
  foundation::VectorPtr details =
      Rows({DetailLine(11, 3, 11, 1, "600"), DetailLine(11, 3, 11, 2, "100"), DetailLine(21, 5, 21, 1, "700")});
  SaveThroughNewBillCheck(bills, details);
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ar", 11, "2026-04-01"), M("0"));
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ar", 11, "2026-05-01"), M("300"));
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ap", 11, "2026-04-01"), M("600"));

  UndoThroughNewBillCheck(bills->Item(1)->Value("FID").ToLong());
  ExpectSameRows(before, TakeSnapshot());
}

TEST_F(OutsideUndoTest, ReceivableAgainstPayablePostsTheBalancesAndItsUndoTakesThemBack) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "600"}, {2, "400"}});
  AddPurchaseInvoice(12, "CG-0012", "700", {{1, "700"}});
  AddPlans("t_rp_Plan_Ar", 11);
  AddPlans("t_rp_Plan_Ap", 12);
  // An earlier balance of the customer in March: the posting adds to it.
  Exec("insert into t_rp_ContactBal (FRP,FCustomer,FCurrencyID,FYear,FPeriod,FDebit,FCredit,FDebitFor,FCreditFor) "
       "values (1,501,1,2026,3,1000,50,1000,50)");
  const Snapshot before = TakeSnapshot();

  // The purchase invoice belongs to the other side: posted as payable, taken back by an undo
  // that names the receivable side.
  foundation::VectorPtr bills = Rows({KindTwoRow(11, 3, "XS-0011", "700", 0), KindTwoRow(12, 4, "CG-0012", "700", 1)});
  foundation::VectorPtr details =
      Rows({DetailLine(11, 3, 11, 1, "500"), DetailLine(11, 3, 11, 2, "200"), DetailLine(12, 4, 12, 1, "700")});
  SaveThroughNewBillCheck(bills, details);
  EXPECT_EQ(Count("t_rp_ContactBal"), 2);
  EXPECT_EQ(Money("select FCredit from t_rp_ContactBal where FRP=1 and FCustomer=501"), M("750"));
  EXPECT_EQ(Money("select FDebit from t_rp_ContactBal where FRP=1 and FCustomer=501"), M("1000"));
  EXPECT_EQ(Money("select FDebit from t_rp_ContactBal where FRP=0 and FCustomer=801"), M("700"));
  EXPECT_EQ(Money("select FCredit from t_rp_ContactBal where FRP=0 and FCustomer=801"), M("0"));
  // Each document's own plans took the amount: collection plans of the invoice, payment plans
  // of the purchase invoice.
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ar", 11, "2026-05-01"), M("300"));
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ap", 12, "2026-04-01"), M("0"));
  EXPECT_EQ(PlanRemaining("t_rp_Plan_Ap", 12, "2026-05-01"), M("300"));

  UndoThroughNewBillCheck(bills->Item(1)->Value("FID").ToLong());
  ExpectSameRows(before, TakeSnapshot());
}

/// A document updater that refuses every document.
class RefusingBillUpdater final : public outside::BillUpdateService {
 public:
  void UpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override { throw ComError(5, "test", "refused"); }
  void UnUpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {}
  int32_t SaveRPBill(std::string_view, foundation::DictionaryPtr&, foundation::VectorPtr&) override { return 0; }
  int32_t SaveReceiveBillCheck(std::string_view, foundation::DictionaryPtr&, foundation::ObjectPtr&) override {
    return 0;
  }
  void SaveReceiveBillCheckEntry(std::string_view, int32_t, foundation::VectorPtr&) override {}
};

TEST_F(OutsideUndoTest, BalancesPostedByAFailedSaveAreRolledBackWithIt) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  platform::ScopedRegistration refusing(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                        [] { return std::make_shared<RefusingBillUpdater>(); });
  foundation::VectorPtr bills = Rows({KindTwoRow(11, 3, "XS-0011", "300", 0)});
  foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, "300")});
  EXPECT_THROW(SaveThroughNewBillCheck(bills, details), ComError);
  EXPECT_EQ(Count("t_rp_ContactBal"), 0);
  EXPECT_EQ(Count("t_RP_Contact", "FType=9"), 0);
}

}  // namespace
}  // namespace davuz::test
