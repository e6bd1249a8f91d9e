// Transfers to another partner (kinds 3 and 4): the transfer-to partner's new bill, the receive
// or refund bill that settles the old document, and the record of what a save made.
#include <string>

#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/bill_update.h"
#include "outside/rp_audit.h"
#include "services/outside_services.h"
#include "services/system_profile.h"
#include "verification/made_documents.h"
#include "verification/made_documents_internal.h"
#include "verification/receive_bill_link.h"

namespace davuz::verification {

namespace detail {

// Makes the bills behind a transfer to another partner and remembers them. For the new partner,
// NewTransferArpBill saves a receivable or payable and NewTransferAdvanceBill an advance;
// NewReceiveBill saves the bill that clears the old document and appends its row and lines to the
// caller's vectors, so that the same save settles both. The helpers at the top, shared with the
// offset refunds, read row values with defaults (a missing amount counts as zero) and wrap the
// outside services. Each making adds to making.made, which RecordMadeBills stores under the
// verification id and WasMadeBy queries.
Currency MoneyOf(const Dictionary& values, std::string_view key) {
  const Variant value = values.Value(key);
  return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency();
}

// The fallback replaces a null or empty value only. A stored 0 comes back as 0, which matters
// where the fallback is another number, as with FDC on the advance line.
int32_t IntOf(const Dictionary& values, std::string_view key, int32_t fallback) {
  const Variant value = values.Value(key);
  return value.IsNull() || value.IsEmpty() ? fallback : value.ToLong();
}

// A row without a rate gets 1, at which both amounts are the same; a stored 0 is passed on
// unchanged.
double RateOf(const Dictionary& row) {
  const Variant value = row.Value("FExchangeRate");
  return value.IsNull() || value.IsEmpty() ? 1.0 : value.ToDouble();
}

// A value that is no date gives the fallback too and never reaches ToDate. Calls can be nested:
// NewTransferArpBill tries FCheckDate, then FDate, then the check date of the save. The time of
// day is dropped.
DateTime DateOf(const Dictionary& row, std::string_view key, DateTime fallback) {
  const Variant value = row.Value(key);
  if (value.IsNull() || value.IsEmpty() || !foundation::IsDate(value)) return fallback;
  return value.ToDate().DatePart();
}

std::string BillNumber(const DocumentMaking& making, int32_t class_type) {
  return services::GetBillNo(making.sdsn, std::to_string(class_type), "", false, true, &making.frame.Context());
}

// Creates a new service on each call and makes `keep` its owner. The returned reference lasts only
// until `keep` is assigned again or goes out of scope, so use it at once and do not store it
// across a second call.
outside::BillUpdateService& Updater(const DocumentMaking& making, std::shared_ptr<outside::BillUpdateService>& keep) {
  keep = making.frame.Context().CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId);
  return *keep;
}

// The outside save returns the bill's id but not its ledger row, so that row is looked up
// afterwards and the first match is taken. Finding none is an error, because the FID goes into the
// appended row and lines as FContactID.
int32_t ReceiveBillContact(db::Connection& connection, const std::string& sql) {
  foundation::RecordsetPtr rs = connection.Execute(sql);
  if (!rs->IsOpen() || rs->IsEOF()) {
    throw ComError(foundation::err::kRecordMissing, kSourceNewReceiveBill, "ReceiveBill not exist ");
  }
  return rs->Value("FID").ToLong();
}

// Builds the request CommitReceiveBillLink works on. Bills of the two refund classes take their
// amounts off the executed amounts of the contracts, and bills of other classes add them, so the
// caller must pass the class the bill was really saved with.
void CommitLinks(const DocumentMaking& making, int32_t class_type, int32_t bill_id) {
  Dictionary request;
  request.Set("FLanguageID", Variant(making.frame.LanguageID()));
  request.Set("FDestclassTypeid", Variant(class_type));
  const bool refund = class_type == ledger::ClassReceivableRefund || class_type == ledger::ClassPayableRefund;
  request.Set("FOperate", Variant(refund ? "-" : "+"));
  request.Set("FInterID", Variant(bill_id));
  request.Set("FSQLWhere", Variant(""));
  CommitReceiveBillLink(*making.frame.DataSource(), request);
}

// FCurrencyID must be on the head before this call, as both currency keys are copied from it. The
// sign is dropped here and stays only in the head's FAmount: -40 gives receive and settle amounts
// of 40.
void SetReceiveAmounts(Dictionary& head, Currency amount, Currency amount_for) {
  head.Set("FReceiveCyID", head.Value("FCurrencyID"));
  head.Set("freceiveamount", Variant(amount.Abs()));
  head.Set("freceiveamountfor", Variant(amount_for.Abs()));
  head.Set("FSettleCyID", head.Value("FCurrencyID"));
  head.Set("FSettleAmount", Variant(amount.Abs()));
  head.Set("FSettleAmountFor", Variant(amount_for.Abs()));
}

// Saves the head without lines, notes the new id on the row as FTransferID and looks up the ledger
// row. The id is appended to `contact_query`, so that text has to end in an open comparison such
// as "FBillID=". `contact_id` is written only when the lookup succeeds.
int32_t SaveMadeReceiveBill(const DocumentMaking& making, foundation::DictionaryPtr& head, Dictionary& row,
                            std::shared_ptr<outside::BillUpdateService>& keep, const std::string& contact_query,
                            int32_t& contact_id) {
  foundation::ObjectPtr none;
  const int32_t bill_id = Updater(making, keep).SaveReceiveBillCheck(making.sdsn, head, none);
  row.Set("FTransferID", Variant(bill_id));
  contact_id = ReceiveBillContact(making.connection, contact_query + std::to_string(bill_id));
  return bill_id;
}

// Audits as the user of the request, or as user 0 when the frame has no parse. The side is a
// parameter of its own because a document with FOpposite set is audited on the other side than the
// call's.
void Audit(const DocumentMaking& making, int32_t bill_id, bool side) {
  outside::CheckBillOptions options;
  auto credit = Dictionary::Create();
  credit->Set("Credit", Variant(false));
  options.dict = credit;
  const int16_t user = making.frame.Parse() ? making.frame.Parse()->UserID() : int16_t{0};
  making.frame.Context()
      .CreateInstanceAs<outside::RpAuditService>(outside::kRpAuditProgId)
      ->CheckBill(making.sdsn, ledger::AuditFamilyReceiveBill, bill_id, user, side, options);
}

}  // namespace detail

using namespace detail;

namespace {

/// The current year and period of the side, 12 x year + period; 0 when the options hold none.
struct CurrentPeriod {
  int32_t year = 0;
  int32_t period = 0;
  // Gives every month a rising number, so that periods compare across years: 2023/12 is 24288 and
  // 2024/1 is 24289.
  int32_t Index() const { return 12 * year + period; }
};

// Reads the year and period options of the call's side. A text that does not start with a number
// makes stol throw and counts as 0; with both at 0 the index is 0, and no date then lies before
// the current period.
CurrentPeriod CurrentPeriodOf(const DocumentMaking& making) {
  frame::CDataSource& data_source = *making.frame.DataSource();
  auto number = [&](const char* key) {
    const std::string text = services::GetSystemProfile(data_source, key, "ARP");
    try {
      return static_cast<int32_t>(std::stol(text));
    } catch (const std::exception&) {
      return int32_t{0};
    }
  };
  CurrentPeriod current;
  current.year = number(making.arp ? "FARCurYear" : "FAPCurYear");
  current.period = number(making.arp ? "FARCurPeriod" : "FAPCurPeriod");
  return current;
}

/// True when `date` lies in a period before the side's current one.
bool BeforeCurrentPeriod(const CurrentPeriod& current, DateTime date) {
  // The calendar month stands for the period. With 2024/3 current (24291), a day in February 2024
  // gives 24290 and lies before it, while no day in March does.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  date.Decompose(year, month, day, hour, minute, second);
  return 12 * year + month < current.Index();
}

/// The financial date of a document dated `date`: the current period's date when `date` lies
/// before the current period, else `date` itself.
DateTime FinancialDate(const DocumentMaking& making, const CurrentPeriod& current, DateTime date) {
  if (!BeforeCurrentPeriod(current, date)) return date;
  // A document of 20 February made while March is current gets the date GetPeriodEnd returns for
  // March, and so is not booked into a period already passed.
  return services::GetPeriodEnd(*making.frame.DataSource(), making.arp, current.year, current.period);
}

/// Department and employee of a new bill whose partner is an item of `item_class`.
void SetDepartmentAndEmployee(Dictionary& bill, int32_t item_class, const Variant& partner) {
  // For item classes 2 and 3 the partner is itself the department or the employee. With any other
  // class both keys are 0, and nothing is taken over from the old document.
  bill.Set("FDepartment", item_class == 2 ? partner : Variant(int32_t{0}));
  bill.Set("FEmployee", item_class == 3 ? partner : Variant(int32_t{0}));
}

std::string Localized(const DocumentMaking& making, std::string_view key) {
  return frame::LoadLangString(key, making.frame.LanguageID());
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && foundation::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// Bills the new partner with the verified amount. The id is handed back through the row's FZXID,
// and nothing is added to the vectors: this bill stays open, while the old document is cleared by
// the bill of NewReceiveBill.
void NewTransferArpBill(DocumentMaking& making, Dictionary& row) {
  const CurrentPeriod current = CurrentPeriodOf(making);
  const int32_t class_type = making.arp ? 1000021 : 1000022;
  const DateTime date = DateOf(row, "FCheckDate", DateOf(row, "FDate", making.check_date));
  const int32_t item_class = IntOf(row, "FItemClassID2");
  const Variant partner = row.Value("FTransferCustomer");

  auto bill = Dictionary::Create();
  bill->Set("FNumber", Variant(BillNumber(making, class_type)));
  bill->Set("FBillID", Variant(int32_t{0}));
  bill->Set("FRP", Variant(int32_t{ledger::RpOfSide(making.arp)}));
  bill->Set("FClassTypeID", Variant(class_type));
  bill->Set("FDate", Variant(date.ToDateString()));
  bill->Set("FRPDate", Variant(date.ToDateString()));
  // Only FFincDate moves into the current period; FDate and FRPDate keep the real date of the row.
  bill->Set("FFincDate", Variant(FinancialDate(making, current, date).ToDateString()));
  bill->Set("FItemClassID", Variant(item_class));
  bill->Set("FCustomer", partner);
  bill->Set("FPreparer", row.Value("FChecker"));
  bill->Set("FCurrencyID", row.Value("FCurrencyID"));
  bill->Set("FExchangeRate", Variant(RateOf(row)));
  bill->Set("FSource", Variant(int32_t{2}));
  bill->Set("FSourceID", row.Value("FContactID"));
  bill->Set("FBillType", Variant(int32_t{making.arp ? 994 : 991}));
  const Currency amount = MoneyOf(row, "FCheckAmount");
  const Currency amount_for = MoneyOf(row, "FCheckAmountFor");
  bill->Set("FAmount", Variant(amount));
  bill->Set("FAmountFor", Variant(amount_for));
  // The bill starts fully open. A transfer of 60 out of a document of 100 gives a bill of 60 with
  // 0 checked and 60 remaining.
  bill->Set("FCheckAmount", Variant(Currency{}));
  bill->Set("FCheckAmountFor", Variant(Currency{}));
  bill->Set("FRemainAmount", Variant(amount));
  bill->Set("FRemainAmountFor", Variant(amount_for));
  SetDepartmentAndEmployee(*bill, item_class, partner);
  bill->Set("FAccountID", Variant(services::GetDefaultAcctID(making.frame.Context(), making.sdsn, item_class,
                                                             partner.IsEmpty() ? 0 : partner.ToLong(), class_type)));
  bill->Set("FDC", Variant(static_cast<int16_t>(IntOf(row, "FDC", 0))));
  // Lookup asks whether the row has the key at all, and without a customer name a fixed text of
  // the side is used. In Chinese, the name "甲" and the number "R12" give "甲转销款项;原单号码为R12".
  std::string explanation = row.Lookup("CustomerName")
                                ? row.Value("CustomerName").ToString() + Localized(making, "转销款项")
                                : Localized(making, making.arp ? "应收款转销" : "应付款转销");
  if (row.Lookup("BillNumber")) {
    const std::string number = row.Value("BillNumber").ToString();
    // Opening-balance numbers ("arapBal...") are no document a reader could look up.
    if (number.find("arapBal") == std::string::npos) {
      explanation += ";" + Localized(making, "原单号码为") + number;
    }
  }
  bill->Set("FExplanation", Variant(explanation));

  // One line carries the whole amount; the entry lines of the old document are not copied to the
  // new partner's bill.
  auto line = Dictionary::Create();
  line->Set("FDate", row.GetValue("FCheckDate", row.Value("FDate")));
  line->Set("FAmount", Variant(amount));
  line->Set("FAmountFor", Variant(amount_for));
  line->Set("FRemainAmount", Variant(amount));
  line->Set("FRemainAmountFor", Variant(amount_for));
  foundation::VectorPtr lines = Vector::Create();
  lines->Add(line);

  std::shared_ptr<outside::BillUpdateService> keep;
  // Head and line go in with one call here, unlike the receive bills, whose lines follow in a
  // second call once the bill id is known.
  const int32_t bill_id = Updater(making, keep).SaveRPBill(making.sdsn, bill, lines);
  row.Set("FZXID", Variant(bill_id));
  // The record of the old document names the transfer-to partner's bill: the voucher sources
  // and the undo find it by these two keys.
  row.Set("FARToAR", Variant(int32_t{1}));
  // The ledger row of this bill is not looked up, hence the 0 in its place.
  making.made.push_back(MadeBill{kMadeArpBill, bill_id, 0, IntOf(row, "FContactID")});
}

// Gives the new partner an advance with the amount and sign of the row: the head is saved first,
// then a single line built from the row. The vectors are not touched, and neither the link commit
// nor the audit is run from here. The row learns the new id through FZXID and is marked with
// FPreToPre.
void NewTransferAdvanceBill(DocumentMaking& making, Dictionary& row) {
  const CurrentPeriod current = CurrentPeriodOf(making);
  const int32_t class_type = making.arp ? 1000014 : 1000018;
  const DateTime date = DateOf(row, "FCheckDate", making.check_date);
  const int32_t item_class = IntOf(row, "FItemClassID2");
  const Variant partner = row.Value("FTransferCustomer");
  const Currency amount = MoneyOf(row, "FCheckAmount");
  const Currency amount_for = MoneyOf(row, "FCheckAmountFor");

  auto head = Dictionary::Create();
  head->Set("FBillID", Variant(int32_t{0}));
  head->Set("FRP", Variant(int32_t{ledger::RpOfSide(making.arp)}));
  head->Set("FClassTypeID", Variant(class_type));
  head->Set("FNumber", Variant(BillNumber(making, class_type)));
  head->Set("FDate", Variant(date.ToDateString()));
  // When the date lies in an earlier period, the current year and period are set along with the
  // moved date. Otherwise FYear and FPeriod stay off the head and only the date is given.
  if (BeforeCurrentPeriod(current, date)) {
    head->Set("FFincDate", Variant(FinancialDate(making, current, date).ToDateString()));
    head->Set("FYear", Variant(current.year));
    head->Set("FPeriod", Variant(current.period));
  } else {
    head->Set("FFincDate", Variant(date.ToDateString()));
  }
  head->Set("FItemClassID", Variant(item_class));
  head->Set("FCustomer", partner);
  SetDepartmentAndEmployee(*head, item_class, partner);
  head->Set("FPreparer", row.Value("FChecker"));
  head->Set("FCurrencyID", row.Value("FCurrencyID"));
  head->Set("FExchangeRate", Variant(RateOf(row)));
  head->Set("FSource", Variant(int32_t{8}));
  head->Set("FSourceID", row.Value("FContactID"));
  head->Set("FPre", Variant(int32_t{1}));
  head->Set("FAmountFor", Variant(amount_for));
  head->Set("FAmount", Variant(amount));
  head->Set("FSettle", Variant(int32_t{0}));
  std::string explanation =
      row.Value("CustomerName").ToString() + Localized(making, making.arp ? "预收款转销" : "预付款转销");
  if (row.Lookup("BillNumber")) {
    const std::string number = row.Value("BillNumber").ToString();
    explanation += "," + Localized(making, "原单号码为");
    if (!StartsWithNoCase(number, "ARAPBAL")) explanation += number;
  }
  head->Set("FExplanation", Variant(explanation));
  // An advance of the row's sign: the receive amounts are those of the head.
  head->Set("FReceiveCyID", row.Value("FCurrencyID"));
  // SetReceiveAmounts is not used because it would drop the sign: an advance of -40 keeps -40 in
  // these keys.
  head->Set("FReceiveamount", Variant(amount));
  head->Set("FReceiveamountfor", Variant(amount_for));
  head->Set("FSettleCyID", row.Value("FCurrencyID"));
  head->Set("FSettleAmount", Variant(amount));
  head->Set("FSettleAmountFor", Variant(amount_for));

  std::shared_ptr<outside::BillUpdateService> keep;
  foundation::ObjectPtr none;
  // Saved without lines, since the line built below has to carry the bill id this call returns.
  const int32_t bill_id = Updater(making, keep).SaveReceiveBillCheck(making.sdsn, head, none);
  row.Set("FZXID", Variant(bill_id));
  row.Set("FPreToPre", Variant(int32_t{1}));

  auto line = Dictionary::Create();
  line->Set("FBillID", Variant(bill_id));
  line->Set("FID", row.Value("FContactID"));
  line->Set("FType", Variant(int32_t{making.arp ? 5 : 6}));
  line->Set("FReceiveCyID", row.Value("FCurrencyID"));
  line->Set("FReceiveAmount", Variant(amount));
  line->Set("FReceiveAmountFor", Variant(amount_for));
  line->Set("FReceiveExchangeRate", Variant(RateOf(row)));
  line->Set("FSettleCyID", row.Value("FCurrencyID"));
  line->Set("FSettleAmount", Variant(amount));
  line->Set("FSettleAmountFor", Variant(amount_for));
  line->Set("FSettleExchangeRate", Variant(RateOf(row)));
  line->Set("FDiscount", Variant(Currency{}));
  line->Set("FDiscountFor", Variant(Currency{}));
  line->Set("FAccountID", Variant(services::GetDefaultAcctID(making.frame.Context(), making.sdsn, item_class,
                                                             partner.IsEmpty() ? 0 : partner.ToLong(), class_type)));
  // The fallback is 1 here, whereas the bill made by NewTransferArpBill falls back to 0.
  line->Set("FDC", Variant(static_cast<int16_t>(IntOf(row, "FDC", 1))));
  line->Set("FTypeName", row.Value("FTypeName"));
  line->Set("FNumber", row.Value("FNumber"));
  line->Set("FIndex", Variant(int32_t{1}));
  line->Set("FReceiveCyName", row.Value("FCurrencyName"));
  line->Set("FSettleCyName", row.Value("FCurrencyName"));
  // The line comes from the row as a whole and not from an entry, so its item, order, contract and
  // source references are all 0.
  for (const char* key : {"FItemID", "FAuxPropID", "FUnitID", "FQuantity", "FTaxPrice", "FAmount_SRC",
                          "FAmountFor_SRC", "FOrderEntryID", "FContractEntryID", "FID_SRC", "FEntry_SRC",
                          "FClassID_SRC"}) {
    line->Set(key, Variant(int32_t{0}));
  }
  line->Set("FOrderNo", Variant(""));
  line->Set("FContractNo", Variant(""));
  line->Set("FRemainAmount", Variant(amount));
  line->Set("FRemainAmountFor", Variant(amount_for));
  line->Set("FRemainQty", Variant(int32_t{0}));
  foundation::VectorPtr lines = Vector::Create();
  lines->Add(line);
  Updater(making, keep).SaveReceiveBillCheckEntry(making.sdsn, bill_id, lines);
  making.made.push_back(MadeBill{kMadeReceiveBill, bill_id, 0, IntOf(row, "FContactID")});
}

// Clears the old document with a bill of its own partner. The saved head yields the bill id and
// the ledger row, which the appended row needs. Each old line then gives a line of the new bill
// and an appended entry, and receives its counterpart keys. Storing the lines, committing the
// contract links and the audit follow in that order. The row gets FTransferID on the way.
void NewReceiveBill(DocumentMaking& making, Dictionary& row, Vector& bills, Vector& details, int32_t kind) {
  const bool arp = making.arp;
  const DateTime date = DateOf(row, "FCheckDate", making.check_date);
  const Currency check_amount = MoneyOf(row, "FCheckAmount");
  const Currency check_amount_for = MoneyOf(row, "FCheckAmountFor");

  auto head = Dictionary::Create();
  head->Set("FBillID", Variant(int32_t{0}));
  head->Set("FRP", Variant(int32_t{ledger::RpOfSide(arp)}));
  head->Set("FDate", Variant(date.ToDateString()));
  head->Set("FFincDate", Variant(date.ToDateString()));
  for (const char* key : {"FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID", "FItemClassID2"}) {
    head->Set(key, row.Value(key));
  }
  head->Set("FPreparer", row.Value("FChecker"));
  head->Set("FExchangeRate", Variant(RateOf(row)));
  if (kind == ledger::KindTransferAdvance) {
    head->Set("FTransferCustomer", row.Value("FTransferCustomer"));
    head->Set("CustomerName", row.Value("FCustomerName"));
    head->Set("BillNumber", row.Value("FNumber"));
    head->Set("FSource", Variant(int32_t{7}));
    head->Set("FSourceID", row.Value("FContactID"));
  } else {
    head->Set("FSource", Variant(int32_t{2}));
    head->Set("FSourceID", row.Value("FContactID"));
    head->Set("FBillType", Variant(int32_t{arp ? 999 : 997}));
  }
  // The number is drawn from the class of a plain bill of the side, even when the bill turns out
  // to be a refund below.
  head->Set("FNumber", Variant(BillNumber(making, arp ? 1000005 : 1000016)));
  // Kind 3 settles the document with its own sign (a negative receivable by a refund); kind 4
  // moves the advance away with the negated amount.
  const bool positive = check_amount_for > Currency{};
  const Currency amount = kind == ledger::KindTransferAdvance ? -check_amount : check_amount;
  const Currency amount_for = kind == ledger::KindTransferAdvance ? -check_amount_for : check_amount_for;
  const bool refund = kind == ledger::KindTransferAdvance ? positive : !positive;
  const int32_t class_type = refund ? (arp ? 1000015 : 1000017) : (arp ? 1000005 : 1000016);
  head->Set("FAmountFor", Variant(amount_for));
  head->Set("FAmount", Variant(amount));
  // FPre and the class come from the same flag and have to agree, because CommitLinks picks its
  // operator by the class.
  head->Set("FPre", Variant(int32_t{refund ? -1 : 0}));
  head->Set("FClassTypeID", Variant(class_type));
  head->Set("FOffset", Variant(int32_t{1}));
  head->Set("FSettle", Variant(int32_t{0}));
  head->Set("FCheckStatus", Variant(int32_t{1}));
  head->Set("FExplanation", row.Value("FExplanation"));
  // An amount of -100 goes in as a receive amount of 100; FAmount, set above, keeps the sign.
  SetReceiveAmounts(*head, amount, amount_for);

  std::shared_ptr<outside::BillUpdateService> keep;
  int32_t contact_id = 0;
  const int32_t bill_id =
      SaveMadeReceiveBill(making, head, row, keep, " select FID from t_rp_contact where FBillID=", contact_id);

  // The row that settles the new bill in the same save, with the head's amounts and nothing
  // remaining. In kind 4 an advance of 100 meets an added -100.
  auto added = Dictionary::Create();
  added->Set("FContactID", Variant(contact_id));
  added->Set("FOffset", Variant(int32_t{1}));
  added->Set("FCheckType", row.Value("FCheckType"));
  added->Set("FCheckManer", row.Value("FCheckManer"));
  added->Set("FTransfer", Variant(int32_t{0}));
  added->Set("FOpposite", Variant(int32_t{0}));
  added->Set("FIsinit", Variant(int32_t{0}));
  added->Set("FBillID", Variant(bill_id));
  added->Set("FIsNewID", Variant(int32_t{1}));
  added->Set("FCheckDate", Variant(head->Value("FDate").ToDate().ToDateString()));
  for (const char* key : {"FItemClassID", "FCustomer", "FDepartment", "FEmployee"}) added->Set(key, head->Value(key));
  const int32_t type = arp ? 5 : 6;
  added->Set("FType", Variant(type));
  added->Set("FZXID", Variant(int32_t{0}));
  const char* explanation = kind == ledger::KindTransferDocument ? (arp ? "应收帐款转销" : "应付帐款转销")
                                                                 : (arp ? "预收帐款转销" : "预付帐款转销");
  added->Set("FExplanation", Variant(Localized(making, explanation)));
  added->Set("FChecker", head->Value("FPreparer"));
  added->Set("FCheckAmountFor", head->Value("FAmountFor"));
  added->Set("FCheckAmount", head->Value("FAmount"));
  added->Set("FRemainAmountFor", Variant(Currency{}));
  added->Set("FRemainAmount", Variant(Currency{}));
  added->Set("FDue", Variant(int32_t{1}));
  for (const char* key : {"FCurrencyID", "FExchangeRate", "FItemClassID2"}) added->Set(key, head->Value(key));
  if (kind == ledger::KindTransferAdvance) {
    for (const char* key : {"FTransferCustomer", "CustomerName", "BillNumber"}) added->Set(key, row.Value(key));
    // The same marks are set on the old document's row by the methods that bill the new partner:
    // FPreToPre for advances, FARToAR for documents.
    added->Set("FPreToPre", Variant(int32_t{1}));
    added->Set("FPre", Variant(int32_t{-1}));
  } else {
    added->Set("FARToAR", Variant(int32_t{1}));
    added->Set("FPre", Variant(int32_t{0}));
  }
  added->Set("FIsNew", Variant(int32_t{1}));
  bills.Add(added);

  // The new bill's lines copy the old document's lines, with the sign of the row, so that line
  // amounts and head amounts agree in sign.
  const bool negative_row = check_amount_for < Currency{};
  // A row of -40 with lines of -30 and -10 gives bill lines of 30 and 10, the 40 of the head's
  // receive amount. Positive rows keep their line amounts.
  auto signed_by_row = [&](Currency value) { return negative_row ? -value : value; };
  foundation::VectorPtr lines = Vector::Create();
  // The list is complete before the loop appends to `details`, so new lines are not copied again.
  // `source` is the caller's own line, and what is set on it stays there after the call.
  for (const foundation::DictionaryPtr& source : BalancedLinesOf(details, row.Value("FContactID"), check_amount)) {
    Dictionary& line = *source;
    const Currency line_amount = MoneyOf(line, "FCheckAmount");
    const Currency line_amount_for = MoneyOf(line, "FCheckAmountFor");
    // A line without a quantity counts as 0, so that the sign can be applied below.
    const double quantity = line.Value("FCheckQuantity").IsEmpty() ? 0.0 : line.Value("FCheckQuantity").ToDouble();
    const double sign = negative_row ? -1.0 : 1.0;
    auto entry = Dictionary::Create();
    entry->Set("FBillID", Variant(bill_id));
    entry->Set("FID", line.Value("FContactID"));
    entry->Set("FType", line.Value("FType"));
    entry->Set("FReceiveCyID", row.Value("FCurrencyID"));
    entry->Set("FReceiveAmount", Variant(signed_by_row(line_amount)));
    entry->Set("FReceiveAmountFor", Variant(signed_by_row(line_amount_for)));
    entry->Set("FReceiveExchangeRate", Variant(RateOf(row)));
    entry->Set("FSettleCyID", row.Value("FCurrencyID"));
    entry->Set("FSettleAmount", entry->Value("FReceiveAmount"));
    entry->Set("FSettleAmountFor", entry->Value("FReceiveAmountFor"));
    entry->Set("FAmount_Entry", entry->Value("FSettleAmount"));
    entry->Set("FAmountFor_Entry", entry->Value("FSettleAmountFor"));
    entry->Set("FSettleExchangeRate", Variant(RateOf(row)));
    // The settled quantity is turned together with the amounts, so -3 on a negative row becomes 3,
    // while FQuantity further down keeps the -3.
    entry->Set("FSettleQuantity", Variant(sign * quantity));
    entry->Set("FDiscount", Variant(Currency{}));
    entry->Set("FDiscountFor", Variant(Currency{}));
    entry->Set("FTypeName", row.Value("FTypeName"));
    entry->Set("FNumber", row.Value("FNumber"));
    entry->Set("FIndex", Variant(static_cast<int32_t>(lines->UBound() + 1)));
    entry->Set("FReceiveCyName", row.Value("FCurrencyName"));
    entry->Set("FSettleCyName", row.Value("FCurrencyName"));
    entry->Set("FItemID", line.Value("FitemID"));
    for (const char* key : {"FAuxPropID", "FUnitID", "FTaxPrice"}) entry->Set(key, line.Value(key));
    entry->Set("FQuantity", Variant(quantity));
    // What the old line leaves open after this verification: an FAmount of 100 verified with 60
    // leaves 40. It relies on the balanced FCheckAmount that BalancedLinesOf has put on the last
    // line.
    const Currency open = MoneyOf(line, "FAmount") - line_amount;
    const Currency open_for = MoneyOf(line, "FAmountFor") - line_amount_for;
    entry->Set("FAmount_SRC", Variant(open));
    entry->Set("FAmountFor_SRC", Variant(open_for));
    for (const char* key : {"FOrderNo", "FOrderEntryID", "FContractNo", "FContractEntryID", "FAccountID"}) {
      entry->Set(key, line.Value(key));
    }
    // The clearing line takes the opposite FDC of the line it settles: 1 becomes 0 and 0 becomes
    // 1.
    entry->Set("FDC", Variant(int32_t{IntOf(line, "FDC") == 1 ? 0 : 1}));
    entry->Set("FID_SRC", line.Value("FBillID"));
    entry->Set("FEntryID_SRC", line.Value("FDetailID"));
    entry->Set("FClassID_SRC", row.Value("FClassTypeID"));
    entry->Set("FBillNo_SRC", row.Value("FNumber"));
    entry->Set("FRemainAmount", entry->Value("FReceiveAmount"));
    entry->Set("FRemainAmountFor", entry->Value("FReceiveAmountFor"));
    entry->Set("FRemainAmount_SRC", Variant(open));
    entry->Set("FRemainAmountFor_SRC", Variant(open_for));
    entry->Set("FRemainQty", entry->Value("FSettleQuantity"));
    lines->Add(entry);

    // The old document's entry names the new bill's line as its counterpart.
    line.Set("FBillID_SRC", Variant(bill_id));
    line.Set("FEntryID_SRC", entry->Value("FIndex"));
    line.Set("FType_SRC", Variant(type));
    line.Set("FIsinit_SRC", Variant(int32_t{0}));
    line.Set("FAmount_SRC", Variant(line_amount));
    line.Set("FAmountFor_SRC", Variant(line_amount_for));
    line.Set("FQty_SRC", Variant(quantity));

    // Quantities follow the amounts of the appended lines: kind 4 negates both, kind 3 keeps both.
    const double qty_sign = kind == ledger::KindTransferAdvance ? -1.0 : 1.0;
    auto appended = Dictionary::Create();
    // This mark is also what ends the search in BalancedLinesOf when the next row is processed, so
    // an appended line must carry it.
    appended->Set("FIsNew", Variant(int32_t{1}));
    appended->Set("FInterID", Variant(int32_t{0}));
    appended->Set("FBillID", Variant(bill_id));
    appended->Set("FIsInit", Variant(int32_t{0}));
    appended->Set("FContactID", Variant(contact_id));
    for (const char* key : {"FItemID", "FUnitID", "FAuxPropID", "FTaxPrice"}) appended->Set(key, entry->Value(key));
    appended->Set("FRP", Variant(int32_t{ledger::RpOfSide(arp)}));
    appended->Set("FID", Variant(int32_t{0}));
    appended->Set("FType", Variant(type));
    appended->Set("FInvoiceID", Variant(bill_id));
    appended->Set("FEntryID", entry->Value("FIndex"));
    // In kind 4, lines of 60 and 40 are appended as -60 and -40 and add up to the added row's
    // -100. In kind 3, lines of -30 and -10 stay as they are and match its -40.
    appended->Set("FCheckAmount", Variant(kind == ledger::KindTransferAdvance ? -line_amount : line_amount));
    appended->Set("FCheckAmountFor", Variant(kind == ledger::KindTransferAdvance ? -line_amount_for : line_amount_for));
    appended->Set("FCheckQuantity", Variant(qty_sign * quantity));
    appended->Set("FRemainAmount", Variant(Currency{}));
    appended->Set("FRemainAmountFor", Variant(Currency{}));
    appended->Set("FRemainQuantity", Variant(0.0));
    for (const char* key : {"FContractNo", "FContractEntryID", "FOrderNo", "FOrderEntryID"}) {
      appended->Set(key, entry->Value(key));
    }
    // The link in the other direction, from the new bill's entry to the old document. The keys
    // read from `line` here are not among those set on it above, so they still describe the old
    // entry.
    appended->Set("FBillID_SRC", line.Value("FBillID"));
    appended->Set("FEntryID_SRC", line.Value("FEntryID"));
    appended->Set("FIsInit_SRC", line.Value("FIsInit"));
    appended->Set("FType_SRC", line.Value("FType"));
    appended->Set("FAmount_SRC", Variant(line_amount));
    appended->Set("FAmountFor_SRC", Variant(line_amount_for));
    appended->Set("FQty_SRC", Variant(quantity));
    details.Add(appended);
  }
  // The lines have to be stored before CommitLinks runs, because its query finds them by the bill
  // id.
  Updater(making, keep).SaveReceiveBillCheckEntry(making.sdsn, bill_id, lines);
  CommitLinks(making, class_type, bill_id);
  // Only the audit turns to the opposite side; the head, its number and the appended entries are
  // made for the side of the call.
  const bool side = IntOf(row, "FOpposite") == 0 ? arp : !arp;
  Audit(making, bill_id, side);
  making.made.push_back(MadeBill{kMadeReceiveBill, bill_id, contact_id, IntOf(row, "FContactID")});
}

// Collects the caller's own lines of one ledger row in their order and makes their amounts add up
// to `amount`. The returned vector is separate from `details`, so callers may append to `details`
// while walking it, but the pointers lead to the caller's lines.
std::vector<foundation::DictionaryPtr> BalancedLinesOf(Vector& details, const Variant& contact, Currency amount) {
  std::vector<foundation::DictionaryPtr> lines;
  for (const foundation::DictionaryPtr& line : details) {
    // Made lines stand behind the caller's, so the first of them ends the search. This holds only
    // as long as new lines are added at the end and never in between.
    if (IntOf(*line, "FIsNew") == 1) break;
    if (line->Value("FContactID") == contact) lines.push_back(line);
  }
  // Guards the use of back() below. The callers then skip their loop and save the bill with an
  // empty list of lines.
  if (lines.empty()) return lines;
  // The save gives the last line the rest of the row's amount; the copies follow it already.
  Currency before_last;
  // Three lines of 33.33 for a row of 100 leave 100 - 66.66, so the last one becomes 33.34 and no
  // rounding difference remains. A single line takes the whole amount. The new value is written to
  // the caller's line.
  for (size_t index = 0; index + 1 < lines.size(); ++index) before_last += MoneyOf(*lines[index], "FCheckAmount");
  lines.back()->Set("FCheckAmount", Variant(amount - before_last));
  return lines;
}

// Writes one record per made bill, and nothing for an empty list. FContactID is 0 for the new
// partner's bills, whose ledger rows are not looked up; FSourceContactID names the ledger row of
// the old document in each case.
void RecordMadeBills(db::Connection& connection, int32_t check_id, const std::vector<MadeBill>& made) {
  for (const MadeBill& bill : made) {
    connection.Execute("insert into t_rp_CheckMadeBill (FID,FBillTable,FBillID,FContactID,FSourceContactID) values (" +
                       std::to_string(check_id) + "," + std::to_string(bill.table) + "," +
                       std::to_string(bill.bill_id) + "," + std::to_string(bill.contact_id) + "," +
                       std::to_string(bill.source_contact_id) + ")");
  }
}

// The table code is compared together with the id, so that a receive bill is not taken for a
// receivable or payable bill with the same number.
bool WasMadeBy(db::Connection& connection, int32_t check_id, int16_t table, int32_t bill_id) {
  foundation::RecordsetPtr rs =
      connection.Execute("select count(*) from t_rp_CheckMadeBill where FID=" + std::to_string(check_id) +
                         " and FBillTable=" + std::to_string(table) + " and FBillID=" + std::to_string(bill_id));
  // count(*) returns a row even when nothing matches, so the answer lies in the count; the tests
  // before it only guard the read.
  return rs->IsOpen() && !rs->IsEOF() && rs->Value(0).ToLong() > 0;
}

}  // namespace davuz::verification
