// The default bill-side components on a real ledger file: bills saved with their lines and
// ledger rows, plans taken and given back on the ledger row's side, the audit bit set and
// cancelled, the partner balance kept by the balance poster and the credit notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/error_numbers.h"
#include "ledger/codes.h"
#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "outside/credit_control.h"
#include "outside/rp_audit.h"
#include "platform/component_registry.h"
#include "tests/support/save_fixture.h"

namespace davuz::test {
namespace {

// Runs the bill, audit, balance and credit services, each created by its ProgID, against the
// fixture's ledger and reads the tables back with SQL. The ledger row in t_RP_Contact ties the
// tables together: bills are linked from it, and its FID is what plans carry in FOrgID and
// verification rows in FContactID. Most checks therefore go from a bill id to its ledger row and
// on from there. Amounts are written as text and parsed to Currency, which keeps floating point
// out of the comparisons.
Currency M(const char* text) { return Currency::Parse(text); }

class OutsideBillsTest : public SaveFixture {
 protected:
  // A class of the wrong type makes CreateObjectAs throw instead of returning null, so the tests
  // use the result without a check.
  template <class T>
  std::shared_ptr<T> Create(const char* prog_id) const {
    return platform::ComponentRegistry::Instance().CreateObjectAs<T>(prog_id);
  }
  static foundation::DictionaryPtr Head(int rp, const char* amount) {
    auto head = Dictionary::Create();
    head->Set("FRP", Variant(int32_t{rp}));
    // The apostrophe would break an insert statement that did not quote its texts.
    head->Set("FNumber", Variant("QT-O'1"));
    head->Set("FDate", Variant(DateTime::FromParts(2026, 3, 15)));
    head->Set("FCustomer", Variant(int32_t{501}));
    head->Set("FCurrencyID", Variant(int32_t{1}));
    head->Set("FAmount", Variant(Currency::Parse(amount)));
    head->Set("FAmountFor", Variant(Currency::Parse(amount)));
    // A key without a column of that name must be passed over, not written into the SQL.
    head->Set("FNotAColumn", Variant("ignored"));
    return head;
  }
};

TEST_F(OutsideBillsTest, OtherBillIsSavedWithLinesAndLedgerRow) {
  auto updater = Create<outside::BillUpdateService>(outside::kBillUpdateProgId);
  // Head and lines are passed by non-const reference, so they need named variables. The head's 100
  // is the sum of the lines, 60 and 40.
  foundation::DictionaryPtr head = Head(1, "100");
  auto first = Dictionary::Create();
  first->Set("FAmount", Variant(M("60")));
  first->Set("FAmountFor", Variant(M("60")));
  auto second = Dictionary::Create();
  second->Set("FAmount", Variant(M("40")));
  second->Set("FAmountFor", Variant(M("40")));
  foundation::VectorPtr lines = Rows({first, second});
  const int32_t bill_id = updater->SaveRPBill(sdsn_, head, lines);
  ASSERT_GT(bill_id, 0);
  const std::string id = std::to_string(bill_id);
  EXPECT_EQ(Scalar("select FNumber from t_rp_ARPBill where FBillID=" + id).ToString(), "QT-O'1");
  // Nothing is settled yet, so the whole amount remains open.
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARPBill where FBillID=" + id), M("100"));
  EXPECT_EQ(Count("t_rp_ARPBillEntry", "FBillID=" + id), 2);
  // Lines are numbered from 1 in the order of the vector, which makes the 40 entry 2.
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARPBillEntry where FEntryID=2 and FBillID=" + id), M("40"));
  EXPECT_EQ(Count("t_RP_Contact", "FType=1 and FRP=1 and FRemainAmount=100 and FRPBillID=" + id), 1);
  // The ledger row links the bill by FRPBillID only, and a collection plan covers the bill.
  EXPECT_EQ(Count("t_RP_Contact", "FBillID<>0"), 0);
  // The plan's FOrgID holds the FID of the ledger row, not the bill id, hence the inner select.
  EXPECT_EQ(Money("select sum(FRemainAmount) from t_rp_Plan_Ar where FOrgID=(select FID from t_RP_Contact where "
                  "FRPBillID=" + id + ")"),
            M("100"));
}

TEST_F(OutsideBillsTest, ReceiveBillIsSavedAndAuditedAndItsAuditCancelled) {
  auto updater = Create<outside::BillUpdateService>(outside::kBillUpdateProgId);
  foundation::DictionaryPtr head = Head(0, "80");
  head->Set("FPre", Variant(int32_t{-1}));
  // A null object is accepted here. The lines follow in a second call, which needs the bill id
  // returned by the first.
  foundation::ObjectPtr none;
  const int32_t bill_id = updater->SaveReceiveBillCheck(sdsn_, head, none);
  auto line = Dictionary::Create();
  line->Set("FSettleAmount", Variant(M("80")));
  line->Set("FContractEntryID", Variant(int32_t{7}));
  foundation::VectorPtr lines = Rows({line});
  updater->SaveReceiveBillCheckEntry(sdsn_, bill_id, lines);
  const std::string id = std::to_string(bill_id);
  // Unlike the bill of the test above, this one is linked by FBillID. The FPre of the head reaches
  // the ledger row.
  EXPECT_EQ(Count("t_RP_Contact", "FType=6 and FRP=0 and FPre=-1 and FBillID=" + id), 1);
  EXPECT_EQ(Scalar("select FIndex from t_rp_ARBillOfSH where FBillID=" + id).ToLong(), 1);

  auto auditor = Create<outside::RpAuditService>(outside::kRpAuditProgId);
  outside::CheckBillOptions audit;
  audit.bAutoBill = true;
  auditor->CheckBill(sdsn_, ledger::AuditFamilyReceiveBill, bill_id, 16394, false, audit);
  // Only the lowest bit of FStatus is the audit mark. It has to change on the bill and on its
  // ledger row alike, so both are read.
  EXPECT_EQ(Scalar("select FStatus & 1 from t_rp_NewReceiveBill where FBillID=" + id).ToLong(), 1);
  EXPECT_EQ(Scalar("select FStatus & 1 from t_RP_Contact where FBillID=" + id).ToLong(), 1);

  // The verification that made the bill may cancel its audit; a bill verified elsewhere too
  // keeps it, unless the cancel comes from the verification that uses it.
  const std::string contact = Scalar("select FID from t_RP_Contact where FBillID=" + id).ToString();
  // One verification row for the contact stands for the verification that made the bill, and with
  // it the cancel goes through.
  Exec("insert into t_RP_NewCheckInfo (FID,FContactID) values (1," + contact + ")");
  outside::CheckBillOptions cancel;
  cancel.bAutoBill = true;
  cancel.bCancel = true;
  auditor->CheckBill(sdsn_, ledger::AuditFamilyReceiveBill, bill_id, 0, false, cancel);
  EXPECT_EQ(Scalar("select FStatus & 1 from t_rp_NewReceiveBill where FBillID=" + id).ToLong(), 0);
  // Audited again, so that the refusal below has a set bit to preserve.
  auditor->CheckBill(sdsn_, ledger::AuditFamilyReceiveBill, bill_id, 16394, false, audit);
  // A second row under another FID means the bill is used by two verifications, and the same
  // cancel is now refused.
  Exec("insert into t_RP_NewCheckInfo (FID,FContactID) values (2," + contact + ")");
  try {
    auditor->CheckBill(sdsn_, ledger::AuditFamilyReceiveBill, bill_id, 0, false, cancel);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kTransferChecked);
  }
  EXPECT_EQ(Scalar("select FStatus & 1 from t_rp_NewReceiveBill where FBillID=" + id).ToLong(), 1);
  // Both verification rows are still there; this flag alone lets the cancel pass.
  cancel.bIsCheck = true;
  auditor->CheckBill(sdsn_, ledger::AuditFamilyReceiveBill, bill_id, 0, false, cancel);
  EXPECT_EQ(Scalar("select FStatus & 1 from t_rp_NewReceiveBill where FBillID=" + id).ToLong(), 0);
  EXPECT_EQ(Scalar("select FStatus & 1 from t_RP_Contact where FBillID=" + id).ToLong(), 0);
}

TEST_F(OutsideBillsTest, PlansGiveBackWhatTheyTook) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  Exec("insert into t_rp_Plan_Ar (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
       "(11,'2026-04-01',600,600,600,600)");
  Exec("insert into t_rp_Plan_Ar (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
       "(11,'2026-05-01',400,400,400,400)");
  auto updater = Create<outside::BillUpdateService>(outside::kBillUpdateProgId);
  auto row = BillRow(11, 3, 11, "700");
  row->Set("FRP", Variant(int16_t{1}));
  // The earliest plan is used up first: 700 takes April from 600 to 0 and May from 400 to 300.
  updater->UpdateRPDetail(sdsn_, row);
  // Undo rows carry no FRP: the ledger row tells the side.
  auto half = BillRow(11, 3, 11, "200");
  updater->UnUpdateRPDetail(sdsn_, half);
  // Took 600 + 100; the latest plan gets its 100 back first, then the earlier one.
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-04-01'"), M("100"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-05-01'"), M("400"));
  // May is full again at 400, so all of the 500 goes to April, 100 + 500 = 600. The two undo rows,
  // 200 and 500, add up to the 700 taken.
  auto rest = BillRow(11, 3, 11, "500");
  updater->UnUpdateRPDetail(sdsn_, rest);
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-04-01'"), M("600"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-05-01'"), M("400"));
}

TEST_F(OutsideBillsTest, PlansAreThoseOfTheLedgerRowsSide) {
  // A payable document verified on the receivable side (FRP of the row 1): its payment plans
  // move, the collection plans under the same FOrgID do not.
  AddPurchaseInvoice(12, "CG-0012", "500", {{1, "500"}});
  // Both tables get the same plan under the same FOrgID, so the figures can differ only by which
  // table the updater picked.
  for (const char* table : {"t_rp_Plan_Ar", "t_rp_Plan_Ap"}) {
    Exec(std::string("insert into ") + table +
         " (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (12,'2026-04-01',500,500,500,500)");
  }
  auto updater = Create<outside::BillUpdateService>(outside::kBillUpdateProgId);
  auto row = BillRow(12, 4, 12, "200");
  row->Set("FRP", Variant(int16_t{1}));
  updater->UpdateRPDetail(sdsn_, row);
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ap where FOrgID=12"), M("300"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FOrgID=12"), M("500"));
  auto undo_row = BillRow(12, 4, 12, "200");
  updater->UnUpdateRPDetail(sdsn_, undo_row);
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ap where FOrgID=12"), M("500"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FOrgID=12"), M("500"));
}

TEST_F(OutsideBillsTest, PostingKeepsThePartnerBalanceAndTakingBackRestoresIt) {
  // Receivable transfer rows 40 (March) and 42 (April) of customer 501, payable 41 of supplier 801.
  AddContact(40, 1, 9, "XS-0011", "10.25", "2", "FInvoiceID=0");
  AddContact(41, 0, 9, "CG-0012", "7", "7", "FInvoiceID=0");
  AddContact(42, 1, 9, "XS-0013", "-3", "-3", "FInvoiceID=0");
  // Moved to April, the row must open a balance row of its own instead of adding to the one for
  // March.
  Exec("update t_RP_Contact set FPeriod=4 where FID=42");
  Exec("insert into t_rp_ContactBal (FRP,FCustomer,FCurrencyID,FYear,FPeriod,FDebit,FCredit,FDebitFor,FCreditFor) "
       "values (1,501,1,2026,3,100,5,100,5)");
  const std::string balances =
      "select FRP,FCustomer,FCurrencyID,FYear,FPeriod,FDebit,FCredit,FDebitFor,FCreditFor from t_rp_ContactBal "
      "order by FRP,FCustomer,FYear,FPeriod";
  // Flattens the whole table into one text in a fixed order, so a single comparison also catches
  // extra or lost rows.
  auto rows_of = [&] {
    std::string text;
    foundation::RecordsetPtr rs = Query(balances);
    for (; !rs->IsEOF(); rs->MoveNext()) {
      for (int col = 0; col < rs->FieldCount(); ++col) text += rs->Value(col).ToString() + ",";
      text += "\n";
    }
    return text;
  };
  const std::string before = rows_of();

  auto poster = Create<outside::BalanceUpdateService>(outside::kBalanceUpdateProgId);
  // Rows 40 and 41 are posted with the wrong side on purpose, 42 with the right one.
  for (int32_t id : {40, 41, 42}) {
    // The side comes from the row itself, whatever side the caller names.
    poster->Post(sdsn_, 9, id, true, id != 40);
  }
  // Receivable rows go to the credit, payable rows to the debit. Row 40 adds 10.25 to the 5 in
  // FCredit and 2 to the 5 in FCreditFor, giving 15.25 and 7.
  EXPECT_EQ(rows_of(), "0,801,1,2026,3,7,0,7,0,\n"
                       "1,501,1,2026,3,100,15.25,100,7,\n"
                       "1,501,1,2026,4,0,-3,0,-3,\n");
  // Taken back in another order than posted. The earlier state had one row, so the two that
  // posting opened must be gone, not left at zero.
  for (int32_t id : {42, 40, 41}) poster->Post(sdsn_, 9, id, false, true);
  EXPECT_EQ(rows_of(), before);

  // A taking back without its posting leaves the balance below zero; posting evens it out.
  int32_t id = 41;
  poster->Post(sdsn_, 9, id, false, false);
  EXPECT_EQ(Money("select FDebit from t_rp_ContactBal where FRP=0 and FCustomer=801"), M("-7"));
  // The debit returns from -7 to 0, and the row that the taking back had opened disappears with
  // it.
  poster->Post(sdsn_, 9, id, true, false);
  EXPECT_EQ(rows_of(), before);

  // No ledger row of that FID and type: refused, nothing posted.
  int32_t missing = 43;
  EXPECT_THROW(poster->Post(sdsn_, 9, missing, true, true), ComError);
  // Row 40 exists but has type 9, so asking for it as type 3 must fail like a missing row.
  int32_t wrong_type = 40;
  EXPECT_THROW(poster->Post(sdsn_, 3, wrong_type, true, true), ComError);
  EXPECT_EQ(rows_of(), before);
}

TEST_F(OutsideBillsTest, CreditNoticeIsRecorded) {
  auto credit = Create<outside::CreditControlService>(outside::kCreditControlProgId);
  auto notice = Dictionary::Create();
  notice->Set("sDsn", Variant(sdsn_));
  notice->Set("BillSource", Variant(int16_t{1}));
  notice->Set("ActType", Variant(int16_t{7}));
  notice->Set("DoSwitch", Variant(int32_t{0}));
  notice->Set("FGroupNo", Variant(int32_t{12}));
  credit->AdjustCredit(notice);
  // The text has its own order, not that in which the values were set, and leaves out sDsn.
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='CreditNotice'").ToString(),
            "ActType=7;BillSource=1;DoSwitch=0;FGroupNo=12");
}

}  // namespace
}  // namespace davuz::test
