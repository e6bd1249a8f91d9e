// The undo gives back everything its save changed, whatever the client sent: invoices under
// their second codes, the plans of receipts under theirs, and the transfer contacts and balance
// postings of receivable-against-payable rows sent without their transfer flag.
#include <gtest/gtest.h>

#include <string>

#include "tests/undo/undo_fixture.h"

namespace davuz::test {
namespace {

// Saves a verification on the demo ledger, undoes it, and requires the rows to match a snapshot
// taken just before the save. The cases of a test share one ledger, so each starts from what the
// case before it left. Documents are looked up under their first codes and RowOf turns them into
// entry rows, while SetType moves the ledger row to a second code where a case needs one. The
// snapshot follows that setup, so the setup itself never counts as a difference.
Currency M(const char* text) { return Currency::Parse(text); }

class UndoGivesBackTest : public UndoFixture {
 public:
  /// `doc` verified for `amount` on its first line, entered under document type `type`.
  StandInRow RowOf(const Doc& doc, const char* amount, int32_t type = 0, int32_t opposite = 0) {
    // `type` changes only the code sent in the row; LinesOf still chooses the entry table by
    // doc.type. An invoice found as 3 and entered as 13 takes its line from ICSaleEntry, whereas a
    // Doc of type 13 would fall through to t_rp_ARBillOfSH.
    StandInRow row;
    row.contact = doc.contact;
    row.type = type != 0 ? type : doc.type;
    row.is_init = doc.is_init;
    row.bill = doc.bill;
    row.amount = row.amount_for = M(amount);
    row.opposite = opposite;
    const std::vector<StandInLine> lines = LinesOf(doc);
    EXPECT_FALSE(lines.empty()) << "document " << doc.contact << " has no lines";
    // EXPECT_FALSE records the failure but carries on, and front() on an empty vector is
    // undefined.
    if (!lines.empty()) {
      StandInLine line = lines.front();
      // LinesOf fills in the whole remaining amount, so the line is cut to the same figure as its
      // row.
      line.amount = line.amount_for = M(amount);
      line.quantity = 0;
      row.lines.push_back(line);
    }
    return row;
  }
  /// Saves `check` with the two vectors changed by `adjust` first, as a client may send them.
  int32_t SaveSent(const StandInCheck& check, const std::function<void(Vector&)>& adjust) {
    // The details go out as built. Unlike SaveCheck, commit_links is not passed on, so the manual
    // save always runs here.
    foundation::VectorPtr bills, details;
    BuildVectors(check, bills, details);
    adjust(*bills);
    return Caller()->Save(Sdsn(), bills, details, check.arp);
  }
  void SetType(const Doc& doc, int32_t type) {
    Exec("update t_RP_Contact set FType=" + std::to_string(type) + " where FID=" + std::to_string(doc.contact));
  }
};

TEST_F(UndoGivesBackTest, InvoicesUnderTheirSecondCodesGoBackToUnverified) {
  struct Case {
    const char* label;
    int32_t type, second_code, rp, settling_type;
    const char* header;
  };
  const Case cases[] = {
      {"sales invoice as 13", 3, 13, 1, 5, "ICSale"},
      {"purchase invoice as 14", 4, 14, 0, 6, "ICPurchase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The lookup filters on the ledger's FType, so it has to come before SetType. FIsInit=0 makes
    // invoice.bill the FInvoiceID that the header queries below compare with FInterID; an initial
    // document would give its FBegID.
    const Doc invoice = FindDoc(c.type, c.rp, "(b.FStatus & 1)=1 and b.FIsInit=0");
    const Doc settling = FindDoc(c.settling_type, c.rp, "1=1", 0);
    StandInCheck check;
    check.arp = c.rp == 1;
    check.rows = {RowOf(settling, "40"), RowOf(invoice, "40", c.second_code)};
    SetType(invoice, c.second_code);
    const Snapshot before = TakeSnapshot();
    const int32_t number = SaveCheck(check);
    const std::string header = std::string("select FArApStatus & 4 from ") + c.header +
                               " where FInterID=" + std::to_string(invoice.bill);
    // Shows that the save did set the bit, without which the 0 after the undo would prove nothing.
    // A failure ends the test, so no later case runs on a ledger still holding this save.
    ASSERT_EQ(Int(header), 4);
    Undo({number}, check.arp);
    EXPECT_EQ(Int(header), 0);
    EXPECT_EQ(Int(std::string("select FCheckStatus from ") + c.header + " where FInterID=" +
                  std::to_string(invoice.bill)),
              0);
    ExpectSameRows(before, TakeSnapshot());
  }
}

TEST_F(UndoGivesBackTest, PlansOfReceiptsAndPaymentsUnderTheirSecondCodesStayAsTheyWere) {
  struct Case {
    const char* label;
    int32_t settling_type, second_code, invoice_type, rp;
    const char* plans;
  };
  const Case cases[] = {
      {"receipt as 15", 5, 15, 3, 1, "t_rp_Plan_Ar"},
      {"payment as 16", 6, 16, 4, 0, "t_rp_Plan_Ap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Doc settling = FindDoc(c.settling_type, c.rp, "1=1", 0);
    const Doc invoice = FindDoc(c.invoice_type, c.rp, "(b.FStatus & 1)=1");
    SetType(settling, c.second_code);
    Exec(std::string("insert into ") + c.plans +
         " (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
         std::to_string(settling.contact) + ",'2026-12-31',50,50,50,50)");
    const std::string plan =
        std::string("select FRemainAmount from ") + c.plans + " where FOrgID=" + std::to_string(settling.contact);
    StandInCheck check;
    check.arp = c.rp == 1;
    check.rows = {RowOf(settling, "30", c.second_code), RowOf(invoice, "30")};
    const Snapshot before = TakeSnapshot();
    const int32_t number = SaveCheck(check);
    // The save of 30 must leave the plan at 50, not 20. An undo that gave the 30 back regardless
    // would push it to 80.
    EXPECT_EQ(Money(plan), M("50"));
    Undo({number}, check.arp);
    ExpectSameRows(before, TakeSnapshot());
  }
}

TEST_F(UndoGivesBackTest, ReceivableAgainstPayableSentWithoutTheTransferFlagLeavesNothingBehind) {
  struct Case {
    const char* label;
    std::function<void(Dictionary&)> change;
  };
  const Case cases[] = {
      {"FTransfer 0", [](Dictionary& row) { row.Set("FTransfer", Variant(int32_t{0})); }},
      {"no FTransfer", [](Dictionary& row) { row.Remove("FTransfer"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StandInCheck check;
    check.kind = 2;
    check.rows = {RowOf(FindDoc(3, 1, "(b.FStatus & 1)=1"), "25"),
                  RowOf(FindDoc(4, 0, "(b.FStatus & 1)=1"), "25", 0, 1)};
    const Snapshot before = TakeSnapshot();
    // The flag is changed after BuildVectors has filled the rows, on both the receivable and the
    // payable one.
    const int32_t number = SaveSent(check, [&](Vector& bills) {
      for (const foundation::DictionaryPtr& row : bills) c.change(*row);
    });
    // The count covers the whole table, so it relies on the ledger holding no rows of type 9
    // before the save.
    ASSERT_EQ(Int("select count(*) from t_RP_Contact where FType=9"), 2);
    Undo({number});
    EXPECT_EQ(Int("select count(*) from t_RP_Contact where FType=9"), 0);
    ExpectSameRows(before, TakeSnapshot());
  }
}

}  // namespace
}  // namespace davuz::test
