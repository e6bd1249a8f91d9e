// Offsets against the opposite side (kinds 5 and 6): per document a refund of the negated
// amount on the document's own side, its lines merged by entry, appended to the save.
#include <string>

#include "foundation/vocabulary.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/bill_update.h"
#include "verification/made_documents.h"
#include "verification/made_documents_internal.h"

namespace davuz::verification {

using namespace detail;

// Signs. The refund's head carries the negated amount of the row (FAmount = -A) and its
// receive amount |A|. Its lines carry the row's line amounts turned by the sign of the row,
// so that they add up to the head's receive amount whatever the row's sign or FPre; the lines
// appended to the save carry the line amounts negated, so that they add up to the appended
// row's amount (-A) and settle the refund's ledger row exactly.
int32_t NewOffsetRefundBill(DocumentMaking& making, Dictionary& row, Vector& bills, Vector& details, int32_t kind) {
  // The steps build on each other. The head is saved first, because the refund's id and the FID of
  // its ledger row go into the appended row and lines. The refund's lines are saved next, since
  // the link commit looks them up by bill id, and the audit comes last. On the way `row` and the
  // caller's own lines are changed, and `bills` and `details` grow.
  const bool arp = making.arp;
  const bool advances = kind == ledger::KindAdvanceAgainstAdvance;
  // `arp` is the side of the call, `bill_side` the side of the document. With arp true and
  // FOpposite 1, bill_side is false: the head gets the payable refund class and the FRP of that
  // side, while the number, the titles and the FRP of the appended lines still go by arp.
  const bool bill_side = IntOf(row, "FOpposite") == 0 ? arp : !arp;
  const int32_t ar = ledger::RpOfSide(arp);
  const DateTime date = DateOf(row, "fcheckdate", making.check_date);
  const Currency check_amount = MoneyOf(row, "FCheckAmount");
  const Currency check_amount_for = MoneyOf(row, "FCheckAmountFor");
  const std::string language = making.frame.LanguageID();

  auto head = Dictionary::Create();
  // The number comes from the refund class of the side of the call, whatever side the bill is on.
  head->Set("FNumber", Variant(BillNumber(making, arp ? ledger::ClassReceivableRefund : ledger::ClassPayableRefund)));
  head->Set("FBillID", Variant(int32_t{0}));
  head->Set("FRP", Variant(int32_t{ledger::RpOfSide(bill_side)}));
  const int32_t class_type = bill_side ? ledger::ClassReceivableRefund : ledger::ClassPayableRefund;
  head->Set("FClassTypeID", Variant(class_type));
  head->Set("FDate", Variant(date.ToDateString()));
  head->Set("FFincdate", Variant(date.ToDateString()));
  for (const char* key : {"FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID"}) {
    head->Set(key, row.Value(key));
  }
  head->Set("FPreparer", row.Value("FChecker"));
  head->Set("FExchangeRate", Variant(RateOf(row)));
  head->Set("FSource", Variant(int32_t{advances ? 10 : 11}));
  head->Set("FSourceID", row.Value("FContactID"));
  // FPre runs against the document's: a negative one gives PreOrdinary, 0 or above gives
  // PreRefund. The class stays a refund class in both cases, so FPre is what tells the two apart.
  head->Set("FPre", Variant(int32_t{IntOf(row, "FPre") >= 0 ? ledger::PreRefund : ledger::PreOrdinary}));
  // A row of 100 puts -100 on the head, a row of -40 puts 40. The full amount is also the
  // remaining amount, as the new bill starts with nothing settled.
  head->Set("FAmountFor", Variant(-check_amount_for));
  head->Set("FAmount", Variant(-check_amount));
  head->Set("FRemainAmountFor", Variant(-check_amount_for));
  head->Set("FRemainAmount", Variant(-check_amount));
  head->Set("FSettle", Variant(int32_t{0}));
  const char* title = advances ? (arp ? "预收款冲预付款" : "预付款冲预收款") : (arp ? "收款冲付款" : "付款冲收款");
  head->Set("FExplanation", Variant(frame::LoadLangString(title, language) + "," +
                                    frame::LoadLangString("原单号码为", language) + row.Value("FNumber").ToString()));
  // Needs FCurrencyID on the head, which the loop above has copied. The amounts go in without the
  // negation because the helper takes absolute values: 40 and -40 both give 40.
  SetReceiveAmounts(*head, check_amount, check_amount_for);

  std::shared_ptr<outside::BillUpdateService> keep;
  int32_t contact_id = 0;
  // Besides saving the head, this notes the refund's id on the row as FTransferID and reads back
  // the FID of the ledger row. Only rows of ftype 5 and 6 are looked at, and finding none raises
  // an error, so contact_id is usable below.
  const int32_t refund_id = SaveMadeReceiveBill(
      making, head, row, keep, "select FID from t_rp_contact where ftype in(5,6)  and FBillID=", contact_id);

  const int32_t refund_type = bill_side ? ledger::TypeReceiptSide : ledger::TypePaymentSide;
  // The row that settles the refund within the same save. It takes the head's negated amounts and
  // remainders of 0, so a document of 100 and its refund of -100 cancel out and the refund is left
  // with nothing open.
  auto added = Dictionary::Create();
  added->Set("FContactID", Variant(contact_id));
  added->Set("FIsNew", Variant(int32_t{1}));
  added->Set("FCheckType", row.Value("FCheckType"));
  added->Set("FCheckManer", row.Value("FCheckManer"));
  added->Set("FTransfer", Variant(int32_t{advances ? ledger::TransferAdvanceOffset : ledger::TransferReceiptOffset}));
  added->Set("FOpposite", Variant(int32_t{0}));
  added->Set("FCheckDate", Variant(date.ToDateString()));
  for (const char* key : {"FItemClassID", "FCustomer", "FDepartment", "FEmployee"}) added->Set(key, row.Value(key));
  // The type follows the side of the document, as the head's class does, not the side of the call.
  added->Set("FType", Variant(refund_type));
  const char* label = advances ? (arp ? "预收冲预付" : "预付冲预收") : (arp ? "收款冲付款" : "付款冲收款");
  added->Set("FExplanation", Variant(frame::LoadLangString(label, language)));
  added->Set("FChecker", row.Value("FChecker"));
  added->Set("FCheckAmountFor", head->Value("FAmountFor"));
  added->Set("FCheckAmount", head->Value("FAmount"));
  added->Set("FRemainAmountFor", Variant(Currency{}));
  added->Set("FRemainAmount", Variant(Currency{}));
  added->Set("FDue", Variant(int32_t{1}));
  added->Set("FCurrencyID", row.Value("FCurrencyID"));
  added->Set("FExchangeRate", Variant(RateOf(row)));
  added->Set("FARToAR", Variant(int32_t{0}));
  added->Set("FPreToPre", Variant(int32_t{0}));
  added->Set("FIsinit", Variant(int32_t{0}));
  added->Set("FBillID", Variant(refund_id));
  added->Set("FRP", row.Value("FRP"));
  bills.Add(added);

  // The sign is read once, from FCheckAmountFor, and used for both amounts. A row of -40 with
  // lines of -30 and -10 gives refund lines of 30 and 10, which add up to the head's receive
  // amount of 40; a row of 100 with lines of 60 and 40 keeps them as they are.
  const bool negative_row = check_amount_for < Currency{};
  auto by_row = [&](Currency value) { return negative_row ? -value : value; };
  foundation::VectorPtr lines = Vector::Create();
  // The helper returns its own list of pointers, so the lines appended to `details` inside the
  // loop are not walked, while changes made through `line` reach the caller's entries. It also
  // sets the last line's FCheckAmount to the rest of the row's amount, so line amounts must be
  // read after this call.
  for (const foundation::DictionaryPtr& source : BalancedLinesOf(details, row.Value("FContactID"), check_amount)) {
    Dictionary& line = *source;
    const Currency line_amount = MoneyOf(line, "FCheckAmount");
    const Currency line_amount_for = MoneyOf(line, "FCheckAmountFor");
    // Kept as a Variant, so that an absent quantity is passed on as it is and does not turn into
    // 0.
    const Variant quantity = line.Value("FCheckQuantity");
    // Lines of one entry add up on one refund line (the first whose FIndex is the entry).
    foundation::DictionaryPtr target;
    for (const foundation::DictionaryPtr& made : *lines) {
      if (made->Value("FIndex").ToLong() == IntOf(line, "FEntryID")) {
        target = made;
        break;
      }
    }
    if (target) {
      const Currency amount = MoneyOf(*target, "FReceiveAmount") + by_row(line_amount);
      const Currency amount_for = MoneyOf(*target, "FReceiveAmountFor") + by_row(line_amount_for);
      target->Set("FReceiveAmount", Variant(amount));
      target->Set("FReceiveAmountFor", Variant(amount_for));
      for (const char* key : {"FSettleAmount", "FAmount_Entry", "FRemainAmount"}) target->Set(key, Variant(amount));
      for (const char* key : {"FSettleAmountFor", "FAmountFor_Entry", "FRemainAmountFor"}) {
        target->Set(key, Variant(amount_for));
      }
    } else {
      target = Dictionary::Create();
      target->Set("FBillID", Variant(refund_id));
      target->Set("FType", line.Value("FType"));
      target->Set("FReceiveCyID", row.Value("FCurrencyID"));
      target->Set("FReceiveAmount", Variant(by_row(line_amount)));
      target->Set("FReceiveAmountFor", Variant(by_row(line_amount_for)));
      target->Set("FReceiveExchangeRate", Variant(RateOf(row)));
      target->Set("FSettleCyID", row.Value("FCurrencyID"));
      // From here on values are read back from keys set just before: the receive amounts must be
      // in place before the settle amounts, and those before the entry amounts.
      target->Set("FSettleAmount", target->Value("FReceiveAmount"));
      target->Set("FSettleAmountFor", target->Value("FReceiveAmountFor"));
      target->Set("FAmount_Entry", target->Value("FSettleAmount"));
      target->Set("FAmountFor_Entry", target->Value("FSettleAmountFor"));
      target->Set("FSettleExchangeRate", target->Value("FReceiveExchangeRate"));
      target->Set("FDiscount", Variant(Currency{}));
      target->Set("FDiscountFor", Variant(Currency{}));
      target->Set("FTypeName", row.Value("FTypeName"));
      target->Set("FNumber", row.Value("FNumber"));
      target->Set("FIndex", Variant(static_cast<int32_t>(lines->UBound() + 1)));
      target->Set("FReceiveCyName", row.Value("FCurrencyName"));
      target->Set("FSettleCyName", row.Value("FCurrencyName"));
      target->Set("FItemID", line.Value("FitemID"));
      for (const char* key : {"FAuxPropID", "FUnitID", "FTaxPrice"}) target->Set(key, line.Value(key));
      target->Set("FQuantity", quantity);
      target->Set("FAmount_SRC", line.Value("FSRCAmount"));
      target->Set("FAmountFor_SRC", line.Value("FSRCAmountFor"));
      target->Set("FBillNo_SRC", row.Value("FNumber"));
      for (const char* key : {"FOrderNo", "FOrderEntryID", "FContractNo", "FContractEntryID", "FAccountID"}) {
        target->Set(key, line.Value(key));
      }
      // The refund line takes the opposite FDC of the document's line: 1 becomes 0 and 0 becomes
      // 1.
      target->Set("FDC", Variant(int32_t{IntOf(line, "FDC") == 1 ? 0 : 1}));
      target->Set("FID_SRC", line.Value("FBillID"));
      target->Set("FID", row.Value("FContactID"));
      target->Set("FEntryID_SRC", line.Value("FDetailID"));
      target->Set("FClassID_SRC", row.Value("FClassTypeID"));
      target->Set("FRemainAmount", target->Value("FReceiveAmount"));
      target->Set("FRemainAmountFor", target->Value("FReceiveAmountFor"));
      target->Set("FRemainAmount_SRC", Variant(MoneyOf(line, "FSRCAmount") - MoneyOf(*target, "FSettleAmount")));
      target->Set("FRemainAmountFor_SRC",
                  Variant(MoneyOf(line, "FSRCAmountFor") - MoneyOf(*target, "FSettleAmountFor")));
      target->Set("FRemainQty", Variant(int32_t{0}));
      lines->Add(target);
    }

    // The document's entry names the refund line it went to as its counterpart.
    line.Set("FBillID_SRC", Variant(refund_id));
    line.Set("FEntryID_SRC", target->Value("FIndex"));
    line.Set("FType_SRC", line.Value("FType"));
    line.Set("FIsinit_SRC", Variant(int32_t{0}));
    line.Set("FAmount_SRC", Variant(line_amount));
    line.Set("FAmountFor_SRC", Variant(line_amount_for));
    line.Set("FQty_SRC", quantity);

    // The entry of the appended row. FInterID and FID are 0 only for now: they are taken from the
    // verification record when the line is written.
    auto appended = Dictionary::Create();
    appended->Set("FIsNew", Variant(int32_t{1}));
    appended->Set("FInterID", Variant(int32_t{0}));
    appended->Set("FBillID", Variant(refund_id));
    appended->Set("FIsInit", Variant(int32_t{0}));
    appended->Set("FContactID", Variant(contact_id));
    for (const char* key : {"FItemID", "FUnitID", "FAuxPropID", "FTaxPrice"}) appended->Set(key, target->Value(key));
    appended->Set("FRP", Variant(ar));
    appended->Set("FID", Variant(int32_t{0}));
    appended->Set("FType", row.Value("FType"));
    appended->Set("FInvoiceID", Variant(refund_id));
    appended->Set("FEntryID", target->Value("FIndex"));
    // Lines of 60 and 40 are appended as -60 and -40, which is the appended row's -100. The _SRC
    // amounts further down keep the sign of the document.
    appended->Set("FCheckAmount", Variant(-line_amount));
    appended->Set("FCheckAmountFor", Variant(-line_amount_for));
    appended->Set("FCheckQuantity", target->Value("FQuantity"));
    appended->Set("FRemainAmount", Variant(Currency{}));
    appended->Set("FRemainAmountFor", Variant(Currency{}));
    appended->Set("FRemainQuantity", Variant(0.0));
    for (const char* key : {"FContractNo", "FContractEntryID", "FOrderNo", "FOrderEntryID"}) {
      appended->Set(key, target->Value(key));
    }
    appended->Set("FBillID_SRC", line.Value("FBillID"));
    appended->Set("FIsInit_SRC", line.Value("FIsInit"));
    appended->Set("FEntryID_SRC", target->Value("FIndex"));
    appended->Set("FType_SRC", line.Value("FType"));
    appended->Set("FAmount_SRC", Variant(line_amount));
    appended->Set("FAmountFor_SRC", Variant(line_amount_for));
    appended->Set("FQty_SRC", quantity);
    details.Add(appended);
  }
  // Has to come before CommitLinks, which selects the stored lines by the refund's id. The Updater
  // call also replaces the service held in `keep` since the head was saved.
  Updater(making, keep).SaveReceiveBillCheckEntry(making.sdsn, refund_id, lines);
  // The refund takes back what its lines' contracts executed.
  CommitLinks(making, class_type, refund_id);
  // The audit runs on the side of the document, which is the opposite of the call's when FOpposite
  // is set.
  Audit(making, refund_id, bill_side);
  // Keeps the refund, its ledger row and the ledger row of the document it came from together, in
  // the form RecordMadeBills writes out.
  making.made.push_back(MadeBill{kMadeReceiveBill, refund_id, contact_id, IntOf(row, "FContactID")});
  return refund_id;
}

}  // namespace davuz::verification
