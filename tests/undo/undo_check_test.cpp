// The undo on the demo ledger: every table row by row as before the save for each kind and
// manner, later verifications of the same document, refusals, the statuses of a sales invoice,
// the link flag of verifications by association, transfer contacts and concurrent undos.
#include "undo/undo_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "outside/credit_control.h"
#include "outside/security_info.h"
#include "tests/undo/undo_fixture.h"

namespace davuz::test {
namespace {

// Each test saves a verification on the demo ledger, undoes it and compares the result. FindDoc
// picks documents by type and side, RowOf and WithFirstLine turn them into rows, SaveCheck stores
// them and returns the number, and Undo or a direct UnDoCheck call reverses it. Snapshots show
// whether rows came back or stayed put, while single queries check statuses, remaining amounts and
// log rows. Two recording components, registered for the length of a test, show which outside
// calls are made, and the last tests run undos and saves on threads.
Currency M(const char* text) { return Currency::Parse(text); }

/// `doc` verified for `amount` on its first line.
StandInRow RowOf(const Doc& doc, const Currency& amount, int32_t opposite = 0) {
  // The lines stay empty here; WithFirstLine or the test adds them. One amount fills both the
  // local and the foreign currency field.
  StandInRow row;
  row.contact = doc.contact;
  row.type = doc.type;
  row.is_init = doc.is_init;
  row.bill = doc.bill;
  row.amount = amount;
  row.amount_for = amount;
  row.opposite = opposite;
  return row;
}

// The helpers are public because the case lambdas reach them through a UndoCheckTest reference
// from inside a class derived from it, where protected access would not compile.
class UndoCheckTest : public UndoFixture {
 public:
  StandInRow WithFirstLine(const Doc& doc, const Currency& amount, double quantity = 0, int32_t opposite = 0) {
    StandInRow row = RowOf(doc, amount, opposite);
    std::vector<StandInLine> lines = LinesOf(doc);
    // A gtest ASSERT needs a void function, so a missing line is reported with EXPECT and the row
    // is returned without lines.
    EXPECT_FALSE(lines.empty()) << "document " << doc.contact << " has no lines";
    if (!lines.empty()) {
      // The ledger line supplies the entry number; its amounts are overwritten so that the single
      // line adds up to the document's amount.
      StandInLine line = lines.front();
      line.amount = amount;
      line.amount_for = amount;
      line.quantity = quantity;
      row.lines.push_back(line);
    }
    return row;
  }
  /// A receipt of customer documents against a sales invoice, 100.00 on one line each.
  StandInCheck ReceiptAgainstInvoice(int32_t manner = 1) {
    StandInCheck check;
    check.kind = 0;
    check.manner = manner;
    // Both sides carry 100, so the verification balances. Kind 0 and the receivable side make this
    // the base case that other tests vary by manner.
    check.rows = {WithFirstLine(FindDoc(5, 1, "1=1", 0), M("100")), WithFirstLine(FindDoc(3, 1), M("100"))};
    return check;
  }
};

// --- Exactness --------------------------------------------------------------------------------

TEST_F(UndoCheckTest, UndoGivesBackEveryRowTheSaveChanged) {
  // A case holds a function, not a finished check, so its documents are looked up only when its
  // turn comes, after the previous case has been undone.
  struct Case {
    const char* label;
    std::function<StandInCheck(UndoCheckTest&)> make;
  };
  const Case cases[] = {
      {"kind 0 by document, receipt against sales invoice",
       [](UndoCheckTest& t) { return t.ReceiptAgainstInvoice(1); }},
      {"kind 0 by item quantity",
       [](UndoCheckTest& t) {
         StandInCheck check;
         check.kind = 0;
         check.manner = 2;
         // Only the invoice line carries a quantity, 1; the receipt line keeps the default of 0.
         check.rows = {t.WithFirstLine(t.FindDoc(5, 1, "1=1", 0), M("100")),
                       t.WithFirstLine(t.FindDoc(3, 1), M("100"), 1)};
         return check;
       }},
      {"kind 0 by association, links committed",
       [](UndoCheckTest& t) {
         StandInCheck check = t.ReceiptAgainstInvoice(3);
         check.commit_links = true;
         return check;
       }},
      {"kind 0 against an opening balance",
       [](UndoCheckTest& t) {
         StandInCheck check;
         // Kind 0 and manner 1 come from the defaults of StandInCheck. The amount has a fraction,
         // so a loss of decimals on the way back would show.
         check.rows = {t.WithFirstLine(t.FindDoc(5, 1, "1=1", 0), M("250.5")),
                       t.WithFirstLine(t.FindDoc(13, 1, "b.FIsInit=1"), M("250.5"))};
         return check;
       }},
      {"kind 0 payable side, payment against purchase invoice",
       [](UndoCheckTest& t) {
         StandInCheck check;
         // The side also picks the log function checked below: E00302 here, D00302 for the
         // receivable cases.
         check.arp = false;
         check.rows = {t.WithFirstLine(t.FindDoc(6, 0, "1=1", 0), M("80")),
                       t.WithFirstLine(t.FindDoc(4, 0, "(b.FStatus & 1)=1"), M("80"))};
         return check;
       }},
      {"kind 1, advance receipt against other receivable",
       [](UndoCheckTest& t) {
         StandInCheck check;
         check.kind = 1;
         check.rows = {t.WithFirstLine(t.FindDoc(5, 1, "1=1", 1), M("300")),
                       t.WithFirstLine(t.FindDoc(1, 1), M("300"))};
         return check;
       }},
      {"kind 2, receivable against payable with a contract line",
       [](UndoCheckTest& t) {
         StandInCheck check;
         check.kind = 2;
         // Customer 1's invoice: its second line executes contract entry 2.
         const Doc invoice = t.FindDoc(3, 1, "b.FInvoiceID in (select FInterID from ICSaleEntry where "
                                             "FContractEntryID>0)");
         // WithFirstLine would take the first line, but only entry 2 executes the contract, so the
         // row starts without lines and that entry is added by hand.
         StandInRow sale = RowOf(invoice, M("90"));
         for (const StandInLine& line : t.LinesOf(invoice)) {
           if (line.entry != 2) continue;
           StandInLine taken = line;
           taken.amount = taken.amount_for = M("90");
           sale.lines.push_back(taken);
         }
         // The trailing arguments are quantity 0 and opposite 1: the purchase invoice belongs to
         // the other side, so its transfer contact is posted with the side flipped.
         check.rows = {sale, t.WithFirstLine(t.FindDoc(4, 0, "(b.FStatus & 1)=1"), M("90"), 0, 1)};
         return check;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const StandInCheck check = c.make(*this);
    // Taken after the check is built and before the save, so this is the state the undo has to
    // reach again.
    const Snapshot before = TakeSnapshot();
    const int32_t number = SaveCheck(check);
    const Snapshot saved = TakeSnapshot();
    // Without this, a save that wrote nothing would let the before and after comparison pass for
    // no reason.
    EXPECT_FALSE(ChangedTables(before, saved).empty());
    EXPECT_EQ(Int("select count(*) from t_RP_NewCheckInfo where FID=" + std::to_string(number)),
              static_cast<int32_t>(check.rows.size()));
    if (check.kind == 2) {
      // One transfer contact per document makes two. The contract entry gets 90 and not 180,
      // because only the sales line refers to it.
      EXPECT_EQ(Int("select count(*) from t_RP_Contact where FType=9"), 2);
      EXPECT_EQ(Money("select FReceiveAmount from t_rpContractEntry where FEntryID=2"), M("90"));
    }

    // Numbers freed by an undo are taken again by the next save: count the log rows anew.
    const std::string logged = std::string("select count(*) from t_Log where FFunctionID='") +
                               (check.arp ? "D00302" : "E00302") + "' and FDescription='反核销序号：" +
                               std::to_string(number) + "'";
    const int32_t logged_before = Int(logged);
    Undo({number}, check.arp);
    ExpectSameRows(before, TakeSnapshot());
    // The log is counted apart from the row comparison, since the undo has to add one entry there
    // while the compared tables return to their old state.
    EXPECT_EQ(Int(logged), logged_before + 1);
  }
}

// --- Later verifications of the same document ---------------------------------------------------

TEST_F(UndoCheckTest, UndoingAnEarlierNumberRaisesTheRemainingAmountsRecordedOnLaterOnes) {
  const Doc receipt = FindDoc(5, 1, "1=1", 0);
  const Doc invoice = FindDoc(3, 1);
  // Both numbers verify the same two documents, so the second one's remaining amounts already
  // include the first one's 100.
  auto check_of = [&](const char* amount) {
    StandInCheck check;
    check.rows = {WithFirstLine(receipt, M(amount)), WithFirstLine(invoice, M(amount))};
    return check;
  };
  const int32_t first = SaveCheck(check_of("100"));
  const int32_t second = SaveCheck(check_of("40"));
  // The test relies on the second number being the later one, as its records hold the remaining
  // amounts that the undo must correct.
  ASSERT_GT(second, first);
  const std::string later = "select FRemainAmount from t_RP_NewCheckInfo where FID=" + std::to_string(second) +
                            " and FContactID=" + std::to_string(invoice.contact);
  const Currency remain_on_second = Money(later);

  Undo({first});
  // For an invoice of amount A the second record was saved with A-100-40. With the first number
  // gone it must read A-40, which is 100 more.
  EXPECT_EQ(Money(later), remain_on_second + M("100"));
  // The receipt is checked through the foreign currency column and against the document's full
  // amount, so both columns and both documents are covered.
  EXPECT_EQ(Money("select FRemainAmountFor from t_RP_NewCheckInfo where FID=" + std::to_string(second) +
                  " and FContactID=" + std::to_string(receipt.contact)),
            Money("select FAmountFor from t_RP_Contact where FID=" + std::to_string(receipt.contact)) - M("40"));
  // The document stays partly verified by the second number.
  EXPECT_EQ(Int("select FCheckStatus from ICSale where FInterID=" + std::to_string(invoice.bill)), 2);
  EXPECT_EQ(Int("select FStatus & 4 from t_RP_Contact where FID=" + std::to_string(invoice.contact)), 4);
  // The contact row keeps a remaining amount of its own, which must also reflect only the 40 still
  // verified.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(invoice.contact)),
            Money("select FAmount from t_RP_Contact where FID=" + std::to_string(invoice.contact)) - M("40"));
}

// --- Statuses of a sales invoice ------------------------------------------------------------------

TEST_F(UndoCheckTest, LastVerificationOfASalesInvoiceClearsItsStatusesOneOfSeveralLeavesItPartlyVerified) {
  const Doc receipt = FindDoc(5, 1, "1=1", 0);
  const Doc invoice = FindDoc(3, 1);
  StandInCheck check;
  check.rows = {WithFirstLine(receipt, M("60")), WithFirstLine(invoice, M("60"))};
  // The same check can be saved twice because the invoice is settled only in part: 60, then
  // another 60.
  const int32_t first = SaveCheck(check);
  const int32_t second = SaveCheck(check);
  const std::string contact = std::to_string(invoice.contact);
  const std::string sale = std::to_string(invoice.bill);
  // These asserts prove that the save set the flags; otherwise the zeros expected at the end could
  // simply be untouched values.
  ASSERT_EQ(Int("select FArApStatus & 4 from ICSale where FInterID=" + sale), 4);
  ASSERT_EQ(Int("select FCheckType from t_RP_Contact where FID=" + contact), 1);

  // One verification of 60 is left after this, so the invoice must stay partly verified and keep
  // its flags.
  Undo({second});
  EXPECT_EQ(Int("select FCheckStatus from ICSale where FInterID=" + sale), 2);
  EXPECT_EQ(Int("select FArApStatus & 4 from ICSale where FInterID=" + sale), 4);
  EXPECT_EQ(Int("select FStatus & 4 from t_RP_Contact where FID=" + contact), 4);
  EXPECT_EQ(Int("select FCheckType from t_RP_Contact where FID=" + contact), 1);

  // Clearing the field first means that the 3 expected below can only have been written by the
  // undo.
  Exec("update t_RP_Contact set FCheckType=0 where FID=" + std::to_string(receipt.contact));
  Undo({first});
  // A receipt with lines goes back to verification by association.
  EXPECT_EQ(Int("select FCheckType from t_RP_Contact where FID=" + std::to_string(receipt.contact)), 3);
  // No verification is left now, so the document status and bit 4 on both the invoice and its
  // contact must fall back to 0.
  EXPECT_EQ(Int("select FCheckStatus from ICSale where FInterID=" + sale), 0);
  EXPECT_EQ(Int("select FArApStatus & 4 from ICSale where FInterID=" + sale), 0);
  EXPECT_EQ(Int("select FStatus & 4 from t_RP_Contact where FID=" + contact), 0);
  EXPECT_EQ(Int("select FCheckType from t_RP_Contact where FID=" + contact), 0);
  EXPECT_EQ(Int("select FDue from t_RP_Contact where FID=" + contact), 0);
  EXPECT_EQ(Int("select FStatus & 1 from t_RP_Contact where FID=" + contact), 1);  // the audit bit stays
}

// --- The client's rows ------------------------------------------------------------------------

TEST_F(UndoCheckTest, EmptyRequestChangesNothingAndRaisesNothing) {
  const Snapshot before = TakeSnapshot();
  auto vect = Vector::Create();
  EXPECT_NO_THROW(Caller()->UnDoCheck(Sdsn(), vect, true));
  ExpectSameRows(before, TakeSnapshot());
  // Nothing is saved in this test, so the log must be completely empty; even a notice without an
  // undo would fail here.
  EXPECT_EQ(Int("select count(*) from t_Log"), 0);
}

TEST_F(UndoCheckTest, OneRowNamingANumberUndoesEveryRecordOfItAndANumberNamedTwiceOnce) {
  // A receipt against two invoices: three records under one number.
  StandInCheck check;
  const Doc receipt = FindDoc(5, 1, "1=1", 0);
  const Doc invoice = FindDoc(3, 1);
  const Doc other = FindDoc(1, 1);
  // 150 on the receipt equals the 100 and 50 of the two invoices.
  StandInRow settling = WithFirstLine(receipt, M("150"));
  settling.lines.front().amount = settling.lines.front().amount_for = M("150");
  check.rows = {settling, WithFirstLine(invoice, M("100")), WithFirstLine(other, M("50"))};
  const Snapshot before = TakeSnapshot();
  const int32_t number = SaveCheck(check);
  ASSERT_EQ(Int("select count(*) from t_RP_NewCheckInfo where FID=" + std::to_string(number)), 3);
  // Counted after the save, so that notices logged by the save itself are not taken for the
  // undo's.
  const int32_t notices_before =
      Int(std::string("select count(*) from t_Log where FFunctionID='") + outside::kCreditNoticeFunction + "'");

  // The vector is kept in a variable because UnDoCheck puts its undo rows into it, and their count
  // is checked afterwards. Loading the number once per mention would give six rows instead of
  // three.
  foundation::VectorPtr vect = Numbers({number, number});
  Caller()->UnDoCheck(Sdsn(), vect, true);
  ExpectSameRows(before, TakeSnapshot());
  EXPECT_EQ(vect->UBound(), 3);  // the undo rows of the three records, each once
  // The notice belongs to the number: neither the three records nor the repeated mention may
  // multiply it.
  EXPECT_EQ(Int(std::string("select count(*) from t_Log where FFunctionID='") + outside::kCreditNoticeFunction + "'"),
            notices_before + 1);
}

TEST_F(UndoCheckTest, UndoRowsCarryTheRecordTheDocumentAndTheEntrySums) {
  const StandInCheck check = ReceiptAgainstInvoice();
  const int32_t number = SaveCheck(check);
  auto connection = db::Connection::Create();
  connection->Open(ConnectString());
  foundation::VectorPtr vect = Numbers({number});
  // Calls the loading step alone on a separate connection, so the rows can be looked at without
  // undoing anything. One requested number turns into two rows, one per document.
  undo::LoadUndoRows(*connection, vect, "chs");
  ASSERT_EQ(vect->UBound(), 2);
  for (const foundation::DictionaryPtr& row : *vect) {
    for (const char* key : {"FZXID", "FTransfer", "FTransferID", "FUnTreadID", "FARToAR", "FPreToPre"}) {
      EXPECT_EQ(row->Value(key).ToLong(), 0) << key;
    }
    EXPECT_EQ(row->Value("FID").ToLong(), number);
    EXPECT_EQ(row->Value("FCheckAmount").ToCurrency(), M("100"));
    auto entries = row->Value("vctDetail").As<Vector>();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->UBound(), 1);
    EXPECT_EQ(entries->Item(1)->Value("FCheckAmount").ToCurrency(), M("100"));
    // Only the presence of the key is checked, since the saved quantity is 0 in this check.
    EXPECT_TRUE(entries->Item(1)->Lookup("FCheckQuantity"));
    EXPECT_EQ(entries->Item(1)->Value("FType").ToLong(), row->Value("FType").ToLong());
  }
  // Types 5 and 3 add up to 8 in either order, so the test does not depend on how the rows are
  // sorted.
  EXPECT_EQ(vect->Item(2)->Value("FType").ToLong() + vect->Item(1)->Value("FType").ToLong(), 8);
}

TEST_F(UndoCheckTest, RowWithoutANumberFailsBeforeAnythingIsUndone) {
  const int32_t number = SaveCheck(ReceiptAgainstInvoice());
  const Snapshot saved = TakeSnapshot();
  // The valid number stands first, so an undo that worked through the rows as it met them would
  // already have changed the ledger when it reached the empty one.
  foundation::VectorPtr vect = Numbers({number});
  vect->Add(Dictionary::Create());
  try {
    Caller()->UnDoCheck(Sdsn(), vect, true);
    FAIL() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kValueMissing);
    EXPECT_EQ(error.description(), " Missing value: FID ");
    // The spelling differs in case from the source of the refusals below, and the comparison is
    // case-sensitive, so the two strings must not be unified.
    EXPECT_EQ(error.source(), "davuzEvoro.newBillCheck.UnDoCheck");
  }
  ExpectSameRows(saved, TakeSnapshot());
}

// --- Refusals ---------------------------------------------------------------------------------

TEST_F(UndoCheckTest, VerificationWithAVoucherIsRefusedAndNothingChanges) {
  const int32_t number = SaveCheck(ReceiptAgainstInvoice());
  // Only the record with the highest FInterID gets a voucher. The other record of the number has
  // none, so a check that looked at just the first one could miss it.
  Exec("update t_RP_NewCheckInfo set FVoucherID=7 where FID=" + std::to_string(number) +
       " and FInterID=(select max(FInterID) from t_RP_NewCheckInfo)");
  const Snapshot saved = TakeSnapshot();
  const int32_t log_rows = Int("select count(*) from t_Log");
  // The same number serves both languages because a refused undo leaves it in place. The vector is
  // built anew each time, as the call may change it.
  for (const char* language : {"chs", "en"}) {
    SCOPED_TRACE(language);
    foundation::VectorPtr vect = Numbers({number});
    try {
      Caller()->UnDoCheck(SdsnWith(std::string("LANGUAGE=") + language), vect, true);
      FAIL() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
      EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.UndoCheck");
      if (std::string(language) == "chs") {
        EXPECT_EQ(error.description(), "请删除凭证再进行反核销处理");
      } else {
        EXPECT_EQ(error.description(), "Delete the voucher before undoing the verification");
      }
    }
  }
  ExpectSameRows(saved, TakeSnapshot());
  EXPECT_EQ(Int("select count(*) from t_Log"), log_rows);  // no credit notice, no business log
}

TEST_F(UndoCheckTest, NumberAlreadyUndoneIsRefused) {
  const int32_t number = SaveCheck(ReceiptAgainstInvoice());
  Undo({number});
  // The reference is the state after the first undo, so the second attempt must not subtract any
  // amount again.
  const Snapshot undone = TakeSnapshot();
  try {
    Undo({number});
    FAIL() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
    EXPECT_EQ(error.description(), "该记录可能已经被其它用户反核销，请刷新核销日志");
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.UndoCheck");
  }
  ExpectSameRows(undone, TakeSnapshot());
}

TEST_F(UndoCheckTest, UserWithoutTheUndoRightIsRefused) {
  const int32_t number = SaveCheck(ReceiptAgainstInvoice());
  const Snapshot saved = TakeSnapshot();
  foundation::VectorPtr vect = Numbers({number});
  try {
    // The verification was saved by the usual user; only the undo runs as the restricted one, so
    // the refusal comes from the undo's own check of rights.
    Caller()->UnDoCheck(SdsnOf(schema::DemoRestrictedUserId, "clerk"), vect, true);
    FAIL() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
  }
  ExpectSameRows(saved, TakeSnapshot());
}

// --- Outside components and the record writer -----------------------------------------------------

/// Records the calls of the document updater and the balance poster, then does the default work.
struct OutsideCalls {
  // Lives outside the components because the registration builds a new one for each creation,
  // while the test needs the calls of all of them together. Each pair in posts is a contact FID
  // and the flag: true for posting, false for taking it back.
  std::mutex mutex;
  std::vector<int32_t> unupdated_types;
  std::vector<std::pair<int32_t, bool>> posts;
};

// Wraps the default updater, so the ledger changes as usual while the types passed to
// UnUpdateRPDetail are noted. Calls made by the save are passed on without being recorded.
class RecordingBillUpdater final : public outside::BillUpdateService {
 public:
  explicit RecordingBillUpdater(OutsideCalls& calls)
      : calls_(calls),
        inner_(std::dynamic_pointer_cast<outside::BillUpdateService>(outside::CreateBillUpdateComponent())) {}
  void UpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override {
    // The inner component is created directly by the factory function, so it is given the context
    // and ProgID of the outer one before it works.
    inner_->AttachContext(GetObjectContext(), ProgId());
    inner_->UpdateRPDetail(props, row);
  }
  void UnUpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override {
    {
      // The block releases the lock before the inner call, so database work never runs while the
      // mutex is held.
      std::lock_guard lock(calls_.mutex);
      calls_.unupdated_types.push_back(row->Value("FType").ToLong());
    }
    inner_->AttachContext(GetObjectContext(), ProgId());
    inner_->UnUpdateRPDetail(props, row);
  }
  int32_t SaveRPBill(std::string_view props, foundation::DictionaryPtr& head, foundation::VectorPtr& lines) override {
    return inner_->SaveRPBill(props, head, lines);
  }
  int32_t SaveReceiveBillCheck(std::string_view props, foundation::DictionaryPtr& head,
                               foundation::ObjectPtr& unused) override {
    return inner_->SaveReceiveBillCheck(props, head, unused);
  }
  void SaveReceiveBillCheckEntry(std::string_view props, int32_t bill_id, foundation::VectorPtr& lines) override {
    inner_->SaveReceiveBillCheckEntry(props, bill_id, lines);
  }

 private:
  OutsideCalls& calls_;
  std::shared_ptr<outside::BillUpdateService> inner_;
};

// Only records the call and posts no balances itself. The tests that use it therefore check the
// calls and the transfer contacts, not the balance figures.
class RecordingPoster final : public outside::BalanceUpdateService {
 public:
  explicit RecordingPoster(OutsideCalls& calls) : calls_(calls) {}
  void Post(std::string_view, int16_t type, int32_t& FID, bool post, bool) override {
    EXPECT_EQ(type, 9);
    std::lock_guard lock(calls_.mutex);
    calls_.posts.emplace_back(FID, post);
  }

 private:
  OutsideCalls& calls_;
};

TEST_F(UndoCheckTest, ReceiptsAndPaymentsAreNotPassedToTheDocumentUpdater) {
  OutsideCalls calls;
  // The factory captures calls by reference, so calls is declared first and outlives the
  // registration.
  platform::ScopedRegistration updater(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                       [&] { return std::make_shared<RecordingBillUpdater>(calls); });
  // Types 5 and 15 (a receipt under its second code) against types 1 and 3.
  const Doc receipt = FindDoc(5, 1, "1=1", 0);
  // Recoding one receipt to 15 gives the lookup below a document of that type to find. The
  // receipts of 20 and 30 then match the two receivables of 20 and 30.
  Exec("update t_RP_Contact set FType=15 where FID=" + std::to_string(receipt.contact));
  const Doc second_code = FindDoc(15, 1, "1=1", 0);
  StandInCheck check;
  check.rows = {WithFirstLine(FindDoc(5, 1, "b.FID<>" + std::to_string(receipt.contact), 0), M("20")),
                WithFirstLine(second_code, M("30")), WithFirstLine(FindDoc(3, 1), M("20")),
                WithFirstLine(FindDoc(1, 1), M("30"))};
  const int32_t number = SaveCheck(check);
  Undo({number});
  std::vector<int32_t> types = calls.unupdated_types;
  std::sort(types.begin(), types.end());
  // Both receipt codes must be missing: a test for type 5 alone would let 15 through and give
  // three entries.
  EXPECT_EQ(types, (std::vector<int32_t>{1, 3}));
}

TEST_F(UndoCheckTest, ReceivableAgainstPayablePostsEachTransferContactOffAndDeletesIt) {
  OutsideCalls calls;
  // Stays registered for the save as well, because the save posts the transfer contacts on and
  // those calls are compared too.
  platform::ScopedRegistration poster(outside::kBalanceUpdateProgId, platform::TransactionAttribute::Supported,
                                      [&] { return std::make_shared<RecordingPoster>(calls); });
  StandInCheck check;
  check.kind = 2;
  check.rows = {WithFirstLine(FindDoc(3, 1), M("90")),
                WithFirstLine(FindDoc(4, 0, "(b.FStatus & 1)=1"), M("90"), 0, 1)};
  const int32_t number = SaveCheck(check);
  // Sorted by FID because the save creates and posts one contact after the other, which gives the
  // same order as the recorded calls.
  foundation::RecordsetPtr transfers = Query("select FID from t_RP_Contact where FType=9 order by FID");
  std::vector<std::pair<int32_t, bool>> expected;
  for (; !transfers->IsEOF(); transfers->MoveNext()) expected.emplace_back(transfers->Value(0).ToLong(), true);
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_EQ(calls.posts, expected);

  // Drops the calls of the save so that only those of the undo are compared.
  calls.posts.clear();
  Undo({number});
  // The undo may take the contacts in a different order, so its calls are sorted to match
  // expected, which is already ascending by FID.
  std::sort(calls.posts.begin(), calls.posts.end());
  for (auto& post : expected) post.second = false;
  EXPECT_EQ(calls.posts, expected);
  EXPECT_EQ(Int("select count(*) from t_RP_Contact where FType=9"), 0);
}

TEST_F(UndoCheckTest, OnlyReceiptsSettledByAssociationGiveBackTheirLinks) {
  struct Case {
    int32_t kind, manner;
    bool links;
  };
  // Only kind 0 together with manner 3 gives links back. The last case has manner 3 with kind 1
  // and shows that the manner alone is not enough.
  const Case cases[] = {{0, 3, true}, {0, 1, false}, {0, 2, false}, {1, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " manner " + std::to_string(c.manner));
    StandInCheck check;
    check.kind = c.kind;
    check.manner = c.manner;
    check.commit_links = c.links;
    check.rows = {WithFirstLine(FindDoc(5, 1, "1=1", c.kind == 1 ? 1 : 0), M("10")),
                  WithFirstLine(FindDoc(3, 1), M("10"))};
    const int32_t number = SaveCheck(check);
    std::vector<std::string> issued;
    std::mutex mutex;
    {
      // The sink lives only in this block, after the save, so it sees the statements of the undo
      // and not those that set the links.
      db::ScopedTraceSink sink([&](const db::TraceEntry& entry) {
        std::lock_guard lock(mutex);
        issued.push_back(entry.issued);
      });
      Undo({number});
    }
    size_t link_updates = 0;
    for (const std::string& text : issued) {
      // Each match adds 1. The search depends on the exact text of the statement, so a change in
      // its spacing would bring the count to 0 and fail the first case.
      link_updates += text.find("FLinkCheckAmount=FLinkCheckAmount-(") != std::string::npos;
    }
    // Two documents with one line each give two updates.
    EXPECT_EQ(link_updates, c.links ? 2u : 0u);
  }
}

// --- Concurrency --------------------------------------------------------------------------------

TEST_F(UndoCheckTest, TwoUndosOfTheSameNumberAtOnceOneSucceedsTheOtherIsRefused) {
  const Snapshot before = TakeSnapshot();
  const int32_t number = SaveCheck(ReceiptAgainstInvoice());
  // Each thread writes only its own slot and the slots are read after the joins, so no lock is
  // needed.
  std::vector<std::optional<ComError>> outcomes(2);
  std::vector<std::thread> threads;
  for (int index = 0; index < 2; ++index) {
    // The index is captured by value because the loop variable changes while the threads run. A
    // ComError has to be caught inside the thread, as an exception leaving it would end the whole
    // program.
    threads.emplace_back([&, index] {
      try {
        Undo({number});
      } catch (const ComError& error) {
        outcomes[static_cast<size_t>(index)] = error;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const int failures = outcomes[0].has_value() + outcomes[1].has_value();
  // Must be an ASSERT: with no failure at all, the next line would dereference an empty optional.
  ASSERT_EQ(failures, 1);
  const ComError& error = outcomes[0] ? *outcomes[0] : *outcomes[1];
  // The loser has to get the ordinary refusal; a deadlock or timeout error from the database would
  // fail here.
  EXPECT_EQ(error.number(), foundation::err::kCheckRefused) << error.description();
  EXPECT_EQ(error.description(), "该记录可能已经被其它用户反核销，请刷新核销日志");
  ExpectSameRows(before, TakeSnapshot());
}

TEST_F(UndoCheckTest, AnUndoAndASaveOfOtherDocumentsAtOnceBothSucceed) {
  const StandInCheck first = ReceiptAgainstInvoice();
  const int32_t number = SaveCheck(first);
  StandInCheck other;
  // Kind 1 with an advance receipt and a type-1 document shares no document with the first check,
  // so the two operations compete only for common resources such as the number and the lock row.
  other.kind = 1;
  other.rows = {WithFirstLine(FindDoc(5, 1, "1=1", 1), M("20")), WithFirstLine(FindDoc(1, 1), M("20"))};
  // Each of these variables is written by one thread and read after both joins.
  std::optional<ComError> undo_error, save_error;
  int32_t saved_number = 0;
  std::thread undo_thread([&] {
    try {
      Undo({number});
    } catch (const ComError& error) {
      undo_error = error;
    }
  });
  std::thread save_thread([&] {
    try {
      saved_number = SaveCheck(other);
    } catch (const ComError& error) {
      save_error = error;
    }
  });
  undo_thread.join();
  save_thread.join();
  // The message is evaluated only when the expectation fails, so the optional is dereferenced only
  // when it holds an error.
  EXPECT_FALSE(undo_error) << undo_error->description();
  EXPECT_FALSE(save_error) << save_error->description();
  // The save may run after the undo and take the freed number again: tell them by documents.
  for (const StandInRow& row : first.rows) {
    EXPECT_EQ(Int("select count(*) from t_RP_NewCheckInfo where FContactID=" + std::to_string(row.contact)), 0);
  }
  for (const StandInRow& row : other.rows) {
    // Each document of the save must have exactly one record under its number, whichever thread
    // finished first.
    EXPECT_EQ(Int("select count(*) from t_RP_NewCheckInfo where FID=" + std::to_string(saved_number) +
                  " and FContactID=" + std::to_string(row.contact)),
              1);
  }
}

}  // namespace
}  // namespace davuz::test
