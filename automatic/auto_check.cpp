// AutoCheck: the candidates of one partner read under the verification lock, the net balance,
// and the settling step (DoAutoCheckBase) that writes a record and updates per document.
#include "automatic/auto_check.h"
#include "automatic/automatic_internal.h"

#include <map>
#include <memory>
#include <string>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/error_table.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/bill_update.h"
#include "records/check_record_writer.h"
#include "services/command_builder.h"
#include "services/rights.h"
#include "services/system_profile.h"

namespace davuz::automatic {
namespace {

// Settles one partner's open documents on one side of the ledger against each other, or only plans
// to. AutoCheck checks the selection, takes the lock, queries the candidates newest first and
// totals them. AutoCheckBase then walks the same recordset, asks AutoCheckSplitter for a decision
// per row, and writes a record and updates for each row that does not keep its balance.
// PlanAutoCheck shares the query, the total and the splitter but writes nothing. The splitter
// carries the unspent net balance from row to row, so it must see each candidate once and in query
// order.
constexpr const char* kAmountExceedsKey = "非法核销数据：该单据余额小于待核销金额，请刷新数据!";
constexpr const char* kCheckInfoTable = "t_RP_NewCheckInfo";

using detail::kLockStatement;
using detail::Num;

/// A date bound applies when the key is present and its value is neither empty nor 0.
std::string DateBound(const Dictionary& prop, const char* key) {
  // The empty text returned here means "no bound": AutoCheckCandidateSql then leaves the date
  // condition out.
  if (!prop.Lookup(key)) return "";
  const Variant value = prop.Value(key);
  if (value.IsEmpty() || value.IsNull()) return "";
  const std::string text = value.ToString();
  if (text.empty() || text == "0") return "";
  return text;
}

/// The option that lets only audited documents be verified.
bool AuditedOnly(frame::CDataSource& data_source, bool arp) {
  const std::string value =
      services::GetSystemProfile(data_source, arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit", "ARP", std::string("1"));
  return Variant(value).ToBool();
}

/// The refusal of a candidate bound to another manner of verification.
void RefuseOtherManner(int32_t check_type) {
  // One such candidate ends the whole call instead of being skipped. Both walks ask this before
  // the splitter decides, so even a document that would have kept its balance causes the refusal.
  if (check_type == ledger::MannerByItemQuantity)
    frame::RaiseFixed(foundation::err::kCheckByItem, kSourceNewBillCheck, "You should Check this bill  by ICItem ");
  if (check_type == ledger::MannerByAssociation)
    frame::RaiseFixed(foundation::err::kCheckByBillNo, kSourceNewBillCheck, "You should Check this bill by  BillNo ");
}

/// The net remaining total of the candidates; the recordset is left on its first row.
Currency NetTotal(Recordset& candidates) {
  // Walks the whole recordset once before the settling walk, because the splitter needs the final
  // total before its first decision. A debit document of 100 and a settlement document of 60 give
  // 40.
  Currency total;
  for (candidates.MoveFirst(); !candidates.IsEOF(); candidates.MoveNext()) {
    total += Contribution(candidates.Value("FType").ToLong(), candidates.Value("FRemainAmount").ToCurrency());
  }
  candidates.MoveFirst();
  return total;
}

/// The statement that flags the document's own bill as verified, or "" for opening balances.
std::string BillFlagStatement(int32_t type, int32_t contact_id) {
  // Each head ends inside an open subselect that looks the bill up through t_rp_contact; the id
  // and the closing parenthesis are added at the end. The status is changed with a bitwise OR, so
  // other bits survive and setting the flag again changes nothing.
  std::string head;
  switch (type) {
    case 1:
    case 2:
      head = " update t_rp_arpbill set FStatus=FStatus | 4  where FBillID=(select FRPBillID from t_rp_contact  where FID=";
      break;
    case 3:
      head = " update ICSale set FArApStatus=FArApStatus | 4  where FInterID=(select FInvoiceID from t_rp_contact  "
             "where  FID=";
      break;
    case 4:
      head = " update ICPurchase set FArApStatus=FArApStatus | 4  where FInterID=(select FInvoiceID from "
             "t_rp_contact  where  FID=";
      break;
    case 5:
    case 6:
      head = " update t_rp_newreceivebill set FStatus=FStatus | 4  where FBillID=(select FBillID from t_rp_contact  "
             "where FID=";
      break;
    // The candidate query also admits kinds 11 to 16. They end up here, and Run then executes no
    // flag statement for them.
    default:
      return "";
  }
  return head + Num(contact_id) + ")";
}

/// The verified part that counts towards the amount settled: a positive contribution.
Currency SettledPart(int32_t type, Currency check_amount) {
  // Counting one sign only keeps the two sides from cancelling out. If 60 of a debit document is
  // verified against a settlement document of 60, the contributions are 60 and -60, and the amount
  // settled is 60. A settlement document with a negative amount contributes positively and does
  // count.
  const Currency contribution = Contribution(type, check_amount);
  return contribution.IsNegative() ? Currency{} : contribution;
}

/// DoAutoCheckBase: one run over the candidates, newest first, on the call's connection.
class AutoCheckBase {
 public:
  // The selection and the connection are held by reference and must outlive the object; sdsn and
  // the language are copied.
  AutoCheckBase(frame::RequestFrame& frame, std::string_view sdsn, bool arp, const AutoCheckSelection& selection,
                db::Connection& connection)
      : frame_(frame),
        sdsn_(sdsn),
        arp_(arp),
        selection_(selection),
        connection_(connection),
        language_(frame.LanguageID()) {}

  AutoCheckOutcome Run(Recordset& candidates, Currency net_total) {
    AutoCheckSplitter splitter(net_total);
    // Taken once, so all records of the run share it. The caller must already hold the
    // verification lock, or two runs could read the same maximum.
    const int32_t check_id = NextNumber();
    AutoCheckOutcome outcome;
    for (candidates.MoveFirst(); !candidates.IsEOF(); candidates.MoveNext()) {
      const int32_t contact_id = candidates.Value("FID").ToLong();
      const int32_t type = candidates.Value("FType").ToLong();
      RefuseOtherManner(candidates.Value("FCheckType").ToLong());
      // Done for each candidate, including one that turns out to keep its balance. It only tests
      // the stored amount for existence and zero; the amounts used below come from the candidate
      // row.
      ReReadRemaining(contact_id);
      const Currency remain = candidates.Value("FRemainAmount").ToCurrency();
      const Currency remain_for = candidates.Value("FRemainAmountFor").ToCurrency();
      const Decision decision = splitter.Next(type, remain, remain_for);
      // The splitter has already deducted this document from the net balance, so nothing is left
      // to do: no record, no update, no count.
      if (decision.settlement == Settlement::Keeps) continue;

      foundation::DictionaryPtr record = StartRecord(candidates, check_id);
      record->Set("FCheckAmount", Variant(decision.check_amount));
      record->Set("FCheckAmountFor", Variant(decision.check_amount_for));
      if (decision.settlement == Settlement::Full) {
        // A fully verified document is closed with both remaining amounts and FDue at 0. The
        // partial branch leaves FDue alone and stores what the document keeps, in the record as
        // well as in t_rp_contact.
        connection_.Execute(" update t_rp_contact set FRemainAmount=0,FRemainAmountFor=0, FDue=0,FStatus=FStatus | "
                            "4,FCheckType=1  where FID=" + Num(contact_id));
      } else {
        record->Set("FRemainAmount", Variant(decision.remain_amount));
        record->Set("FRemainAmountFor", Variant(decision.remain_amount_for));
        connection_.Execute(" update t_rp_contact set FRemainAmount=" + decision.remain_amount.ToString() +
                            ",FRemainAmountFor=" + decision.remain_amount_for.ToString() +
                            ", FStatus=FStatus | 4,FCheckType=1  where FID=" + Num(contact_id));
      }
      // Compares magnitudes, so the check also holds for documents with negative amounts.
      if (decision.check_amount_for.Abs() > remain_for.Abs()) {
        frame::RaiseLocalized(foundation::err::kAmountExceeds, kSourceDoAutoCheckBase, kAmountExceedsKey, language_);
      }
      InsertRecord(record);
      // The two excluded kinds still get their record and their bill flag; only the detail update
      // is left out for them.
      if (type != ledger::TypeReceiptSide && type != ledger::TypePaymentSide) {
        foundation::DictionaryPtr passed = record;
        BillUpdater().UpdateRPDetail(sdsn_, passed);
      }
      const std::string flag = BillFlagStatement(type, contact_id);
      if (!flag.empty()) connection_.Execute(flag);

      // Set only once a record has been written, so a run in which nothing was verified reports
      // number 0 although a number was computed.
      outcome.check_id = check_id;
      ++outcome.records;
      outcome.settled += SettledPart(type, decision.check_amount);
    }
    candidates.Close();
    return outcome;
  }

 private:
  int32_t NextNumber() {
    foundation::RecordsetPtr rs = connection_.Execute(" select max(FID) as  FID from t_rp_newcheckinfo ");
    // max() over an empty table yields one row holding NULL, so the first verification gets number
    // 1. With a highest FID of 41 the next is 42.
    if (!rs->IsOpen() || rs->IsEOF() || rs->Value("FID").IsNull()) return 1;
    return rs->Value("FID").ToLong() + 1;
  }

  /// The document must still exist and still have something open.
  void ReReadRemaining(int32_t contact_id) {
    foundation::RecordsetPtr rs =
        connection_.Execute(" select FRemainAmount from t_rp_contact where FID=" + Num(contact_id));
    if (!rs->IsOpen() || rs->IsEOF())
      frame::RaiseFixed(foundation::err::kRecordMissing, kSourceDoAutoCheckBase, "Record Missing ");
    // A balance that is already zero is refused with the same message as an amount that is too
    // large.
    if (rs->Value("FRemainAmount").ToCurrency().IsZero()) {
      frame::RaiseLocalized(foundation::err::kAmountExceeds, kSourceDoAutoCheckBase, kAmountExceedsKey, language_);
    }
  }

  foundation::DictionaryPtr StartRecord(const Recordset& candidate, int32_t check_id) const {
    foundation::DictionaryPtr record = Dictionary::Create();
    record->Set("FID", Variant(check_id));
    record->Set("FContactID", candidate.Value("FID"));
    record->Set("FCheckDate", Variant(selection_.check_date.ToDateString()));
    record->Set("FChecker", Variant(static_cast<int32_t>(frame_.Parse()->UserID())));
    // These values are copied unchanged from the candidate row, so the candidate query has to
    // select each of these columns.
    for (const char* key : {"FItemClassID", "FDepartment", "FEmployee", "FCurrencyID", "FExchangeRate"}) {
      record->Set(key, candidate.Value(key));
    }
    // The partner comes from the selection because the candidate query filters on FCustomer but
    // does not return it.
    record->Set("FCustomer", Variant(selection_.customer));
    record->Set("FExplanation", Variant(ledger::ExplanationAutomatic));
    record->Set("FRP", Variant(static_cast<int16_t>(ledger::RpOfSide(arp_))));
    record->Set("FTransfer", Variant(int16_t{0}));
    // By document, as the document's own FCheckType says: the log lists records of manner 1.
    record->Set("FCheckManer", Variant(int32_t{ledger::MannerByDocument}));
    return record;
  }

  /// The document updater of the call, made through the call's context at its first use.
  outside::BillUpdateService& BillUpdater() {
    if (!bill_updater_) {
      bill_updater_ = frame_.Context().CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId);
    }
    return *bill_updater_;
  }

  /// The record through the command builder; the columns are described once per call and
  /// serve every record of it.
  void InsertRecord(const foundation::DictionaryPtr& record) {
    // Remembered before the builder is made, since the field description further down must follow
    // Create and is given for the first record only.
    const bool first = !builder_;
    if (first) {
      builder_ = std::make_unique<services::CommandBuilder>();
      builder_->InitClassDataEnv(frame_.DataSource());
    }
    builder_->Create(kCheckInfoTable, record,
                     std::static_pointer_cast<db::Connection>(connection_.shared_from_this()));
    if (first) records::DescribeCheckInfoFields(*builder_);
    builder_->ExecInsert();
  }

  frame::RequestFrame& frame_;
  const std::string sdsn_;
  const bool arp_;
  // Refers to the caller's selection, which AutoCheck keeps alive for the whole run.
  const AutoCheckSelection& selection_;
  db::Connection& connection_;
  const std::string language_;
  // Null until the first InsertRecord; its presence also marks the columns as described.
  std::unique_ptr<services::CommandBuilder> builder_;
  std::shared_ptr<outside::BillUpdateService> bill_updater_;
};

}  // namespace

Currency Contribution(int32_t type, Currency remain_amount) {
  return ledger::IsSettlementType(type) ? -remain_amount : remain_amount;
}

// A total of zero leaves nothing to keep, so every candidate is verified in full: debit 100
// against settlement 100 closes both.
AutoCheckSplitter::AutoCheckSplitter(Currency net_total)
    : settlement_side_(net_total.IsNegative()), left_(net_total.Abs()) {}

// Take a net total of 40 from debit documents of 30, 50 and 20, newest first, and a settlement
// document of 60. The 30 keeps its balance and leaves 10 to place. The 50 crosses that, keeps 10
// and is verified for 40. The 20 and the 60 are verified in full, so 60 stands against 60 and the
// 40 stays open on the newest documents.
Decision AutoCheckSplitter::Next(int32_t type, Currency remain, Currency remain_for) {
  const bool debit = ledger::IsDebitType(type);
  const bool positive = remain > Currency{};
  // A document is on the net side when its contribution has the sign of the net total. The sign of
  // the amount matters as well as the kind: a settlement document with a negative balance counts
  // on the debit side.
  const bool same_side = settlement_side_ ? positive != debit : positive == debit;
  Decision decision;
  if (!same_side || left_ <= Currency{}) {
    decision.settlement = Settlement::Full;
    decision.check_amount = remain;
    decision.check_amount_for = remain_for;
    return decision;
  }
  const Currency magnitude = remain.Abs();
  // An exact fit belongs here too: the document keeps everything, left_ becomes zero, and later
  // documents on this side are verified in full.
  if (magnitude <= left_) {
    left_ -= magnitude;
    return decision;  // keeps its whole balance
  }
  // The kept part takes the sign of the document. With remain -50 and 10 left to place, it keeps
  // -10 and -40 is verified.
  const Currency kept = remain.IsNegative() ? -left_ : left_;
  decision.settlement = Settlement::Partial;
  decision.check_amount = remain - kept;
  // Both parts of remain_for are derived from the local split. The divisor remain cannot be zero
  // here, because its magnitude exceeds a left_ that is above zero.
  decision.check_amount_for = remain_for.Share(decision.check_amount, remain);
  decision.remain_amount = kept;
  decision.remain_amount_for = remain_for.Share(kept, remain);
  // Drops below zero on purpose of the test at the top: 10 minus 50 gives -40, so every later
  // document on the net side is verified in full.
  left_ -= magnitude;
  return decision;
}

AutoCheckSelection ReadAutoCheckSelection(const Dictionary& prop, std::string_view language_id) {
  AutoCheckSelection selection;
  selection.customer = prop.GetValue("CustomerID", Variant(int32_t{0})).ToLong();
  // A missing CustomerID reads as 0 and is refused here, as is a negative one. This comes first,
  // so a call with several mistakes reports the partner.
  if (selection.customer <= 0) {
    frame::RaiseLocalized(foundation::err::kNoAutoPartner, frame::kSourceAutoCheck, "缺少待自动核销的往来单位",
                          language_id);
  }
  const Variant date = prop.Value("FCheckDate");
  if (!foundation::IsDate(date))
    frame::RaiseLocalized(foundation::err::kCheckRefused, frame::kSourceAutoCheck, "核销日期非法，请输入正确的日期!",
                          language_id);
  // The time of day is cut off, so the records carry a plain date.
  selection.check_date = date.ToDate().DatePart();
  selection.currency = prop.Value("CurrencyID").ToLong();
  if (selection.currency != 1) {
    frame::RaiseLocalized(foundation::err::kAutoLocalOnly, frame::kSourceAutoCheck, "只能对本币单据进行自动核销",
                          language_id);
  }
  selection.item_class = prop.Value("FItemClassID").ToLong();
  selection.department = prop.Value("DepartmentID").ToLong();
  selection.employee = prop.Value("EmployeeID").ToLong();
  selection.amount_from = prop.Value("AmountFrom").ToCurrency();
  selection.amount_to = prop.Value("AmountTo").ToCurrency();
  selection.date_from = DateBound(prop, "DateFrom");
  selection.date_to = DateBound(prop, "DateTo");
  selection.contract_no = std::string(foundation::TrimBlanks(prop.Value("ContractNo").ToString()));
  return selection;
}

// Only the kind, side, status, open balance, partner and currency conditions always apply. Ids of
// 0 or less, zero amounts and empty texts in the selection add no condition, so an amount bound of
// exactly 0 cannot be expressed.
std::string AutoCheckCandidateSql(bool arp, bool audited_only, const AutoCheckSelection& selection,
                                  std::string_view strFilter) {
  std::string sql =
      " select b.FRemainAmount,b.FRemainAmountFor,b.FAmount,b.FAmountFor, b.FCurrencyID,b.FExchangeRate,"
      "b.FItemClassID, c.FOperator,b.FDepartment,b.FEmployee, b.FID,b.FType,b.FPre,b.FCheckType,b.FStatus   from  "
      "t_rp_contact b,t_currency c  where  b.FCurrencyID=c.FCurrencyID   and ( b.FType<=6 or ( b.FType>=11 and "
      "b.FType<=16 ) )   ";
  sql += " and b.FRP=" + Num(ledger::RpOfSide(arp));
  if (audited_only) sql += " and (b.FStatus & 1)=1 ";
  sql += " and (b.FStatus & 16)=0 ";
  // Leaving out zero balances also means the splitter gets no document without an amount.
  sql += " and b.FRemainAmount<>0 and b.FPre<>1 ";
  sql += " and b.FCustomer=" + Num(selection.customer);
  if (selection.item_class > 0) sql += " and b.FItemClassID=" + Num(selection.item_class);
  if (selection.department > 0) sql += " and FDepartment=" + Num(selection.department);
  if (selection.employee > 0) sql += " and FEmployee=" + Num(selection.employee);
  sql += " and b.FCurrencyID=" + Num(selection.currency);
  if (!selection.amount_from.IsZero()) sql += " and b.FAmountFor>=" + selection.amount_from.ToString();
  if (!selection.amount_to.IsZero()) sql += " and b.FAmountFor<=" + selection.amount_to.ToString();
  // LiteralBody prepares the text for use between the quotes; the ids and amounts above are
  // formatted from typed values instead.
  if (!selection.date_from.empty()) sql += " and b.FDate>='" + foundation::LiteralBody(selection.date_from) + "'";
  if (!selection.date_to.empty()) sql += " and b.FDate<='" + foundation::LiteralBody(selection.date_to) + "'";
  if (!selection.contract_no.empty())
    sql += " and b.FContractNo='" + foundation::LiteralBody(selection.contract_no) + "'";
  if (!foundation::TrimBlanks(strFilter).empty()) sql += " and " + std::string(strFilter);
  // This order decides the outcome: the splitter leaves the net balance on the first documents it
  // sees on that side, so these must be the newest. FID settles ties within a date and keeps the
  // result repeatable.
  sql += " order by b.FDate DESC,b.FID DESC ";
  return sql;
}

AutoCheckOutcome AutoCheck(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                           const foundation::DictionaryPtr& prop, std::string_view strFilter) {
  return frame.Verification(sdsn, [&] {
    frame::CDataSource& data_source = *frame.DataSource();
    const std::string language = frame.LanguageID();
    // The right, the selection and the audit option are dealt with before the lock, so a refused
    // call does not make other verifications wait.
    services::CheckFunctionRight(data_source, ledger::RightObjectOfSide(arp), ledger::RightObjectKind,
                                 ledger::RightSettlement, kAutoCheckRightOperation);
    // A null prop is treated as an empty dictionary and ends in the refusal for a missing partner.
    const AutoCheckSelection selection = ReadAutoCheckSelection(prop ? *prop : *Dictionary::Create(), language);
    const bool audited_only = AuditedOnly(data_source, arp);
    db::ConnectionPtr connection = data_source.Connection();
    // The verification lock first: a second run or a manual save waits here until this call
    // has ended, then reads the documents and the next number as this call left them.
    connection->Execute(kLockStatement);
    foundation::RecordsetPtr candidates =
        connection->Execute(AutoCheckCandidateSql(arp, audited_only, selection, strFilter));
    // Stays at its zero defaults if the query gives no open recordset.
    AutoCheckOutcome outcome;
    if (candidates->IsOpen()) {
      const Currency net_total = NetTotal(*candidates);
      outcome = AutoCheckBase(frame, sdsn, arp, selection, *connection).Run(*candidates, net_total);
    }
    connection->Close();
    return outcome;
  });
}

bool AutoCheckPlan::VerifiesAnything() const {
  for (const PlannedDocument& document : documents) {
    // One document in full or in part is enough; a plan without documents answers false.
    if (document.decision.settlement != Settlement::Keeps) return true;
  }
  return false;
}

// Takes no verification lock and does not read balances again per document, so a real run started
// later may meet other documents or amounts than the plan shows.
AutoCheckPlan PlanAutoCheck(frame::CDataSource& data_source, std::string_view language_id, bool arp,
                            const Dictionary& prop, std::string_view strFilter) {
  services::CheckFunctionRight(data_source, ledger::RightObjectOfSide(arp), ledger::RightObjectKind,
                               ledger::RightSettlement, kAutoCheckRightOperation);
  const AutoCheckSelection selection = ReadAutoCheckSelection(prop, language_id);
  const bool audited_only = AuditedOnly(data_source, arp);
  db::ConnectionPtr connection = data_source.Connection();
  foundation::RecordsetPtr candidates =
      connection->Execute(AutoCheckCandidateSql(arp, audited_only, selection, strFilter));
  AutoCheckPlan plan;
  // The empty plan has a net total of zero and no documents.
  if (!candidates->IsOpen() || candidates->IsEOF()) return plan;

  // Numbers and dates of the partner's documents, for the report.
  std::map<int32_t, std::pair<std::string, std::string>> shown;
  // The candidate query returns neither FNumber nor FDate, so they are fetched separately for all
  // documents of the partner on this side and matched by FID.
  foundation::RecordsetPtr numbers =
      connection->Execute("select FID,FNumber,FDate from t_rp_contact where FCustomer=" + Num(selection.customer) +
                          " and FRP=" + Num(ledger::RpOfSide(arp)));
  if (numbers->IsOpen()) {
    for (numbers->MoveFirst(); !numbers->IsEOF(); numbers->MoveNext()) {
      const Variant date = numbers->Value("FDate");
      shown[numbers->Value("FID").ToLong()] = {numbers->Value("FNumber").ToString(),
                                              date.IsNull() ? "" : date.ToDate().ToDateString()};
    }
  }

  plan.net_total = NetTotal(*candidates);
  AutoCheckSplitter splitter(plan.net_total);
  plan.net_on_settlement_side = splitter.NetOnSettlementSide();
  for (candidates->MoveFirst(); !candidates->IsEOF(); candidates->MoveNext()) {
    RefuseOtherManner(candidates->Value("FCheckType").ToLong());
    PlannedDocument document;
    document.contact_id = candidates->Value("FID").ToLong();
    document.type = candidates->Value("FType").ToLong();
    document.remain_amount = candidates->Value("FRemainAmount").ToCurrency();
    const auto found = shown.find(document.contact_id);
    // Without a match the number and the date stay empty; the decision does not depend on them.
    if (found != shown.end()) {
      document.number = found->second.first;
      document.date = found->second.second;
    }
    // Same splitter and same row order as in the real run, so equal data leads to equal decisions.
    document.decision =
        splitter.Next(document.type, document.remain_amount, candidates->Value("FRemainAmountFor").ToCurrency());
    plan.documents.push_back(std::move(document));
  }
  connection->Close();
  return plan;
}

}  // namespace davuz::automatic
