// DoAutocheck: the partner, stage 1 (receipts by association, each committed on its own), the
// candidate lines of both sides, the allocation component, and stage 3 (one manual save of the
// allocated lines inside this call's transaction), each outcome answered as an FFlag.
#include "automatic/do_autocheck.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "automatic/auto_check.h"
#include "automatic/automatic_internal.h"
#include "automatic/new_bill_check_service.h"
#include "automatic/row_candidates.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/amount_settlement.h"
#include "platform/component_registry.h"
#include "services/system_profile.h"

namespace davuz::automatic {
namespace {

using detail::Num;

/// The source of the internal signal that the partner is missing (never reaches a caller).
constexpr const char* kSourceDoAutocheck = "davuzEvoro.NewBillCheck.DoAutocheck";

// FFlag is stored as a plain 32-bit integer, so callers compare it with the numbers of the enum.
// FMsg is set on every answer, as an empty text when there is nothing to report.
foundation::DictionaryPtr Answer(AutocheckFlag flag, const std::string& message) {
  foundation::DictionaryPtr result = Dictionary::Create();
  result->Set("FFlag", Variant(static_cast<int32_t>(flag)));
  result->Set("FMsg", Variant(message));
  return result;
}

// A null or empty value counts as zero, so a missing amount leaves a sum or a remainder as it was.
Currency MoneyOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? Currency{} : value.ToCurrency(); }

// Walks the whole recordset and then puts the cursor back on the first row, so testing the signs
// leaves a side ready to be read again. Null amounts add nothing to the total.
Currency OfferedTotal(Recordset& rs) {
  Currency total;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) total += MoneyOf(rs.Value("FCheckAmountFor"));
  rs.MoveFirst();
  return total;
}

// A null pointer, a closed recordset and an open one without rows all count as having no rows.
bool HasRows(const foundation::RecordsetPtr& rs) { return rs && rs->IsOpen() && rs->RecordCount() > 0; }

/// FTransfer of the document records by verification type; nullopt leaves it unset.
std::optional<int16_t> TransferOf(int32_t check_type) {
  // Types 1 and 2 share the value 1. A type without a case here, such as 3 or 4, gives nullopt,
  // and GatherDocuments then leaves the key out instead of writing 0, which is the value of type
  // 0.
  switch (check_type) {
    case 0: return int16_t{0};
    case 1:
    case 2: return int16_t{1};
    case 5: return int16_t{2};
    case 6: return int16_t{3};
    default: return std::nullopt;
  }
}

// Used for a single run. DoAutocheck keeps the object outside its callbacks because label_ and
// missing_partner_ must survive an exception out of Run: they show the error callback how far the
// run came and which answer to give.
class RowAllocation {
 public:
  // The frame and the selection are kept as references and must outlive this object; sdsn is
  // copied into a string of its own.
  RowAllocation(frame::RequestFrame& frame, std::string_view sdsn, const Dictionary& prop)
      : frame_(frame), sdsn_(sdsn), prop_(prop), language_(frame.LanguageID()) {}

  /// The partner label once the partner is read ("number:name "), for the answers.
  const std::optional<std::string>& Label() const { return label_; }
  /// Set when the partner is missing: the answer −1, given with the abort vote.
  const foundation::DictionaryPtr& MissingPartner() const { return missing_partner_; }

  foundation::DictionaryPtr Run() {
    const bool arp = prop_.Value("FRP").ToLong() == ledger::RpReceivable;
    const int32_t partner = prop_.Value("CustomerID").ToLong();
    frame::CDataSource& data_source = *frame_.DataSource();
    // SaveLinkedReceipts and GatherDocuments query through this same member, so it has to be set
    // before either of them runs.
    connection_ = data_source.UnCommittedConnection();

    foundation::RecordsetPtr item =
        connection_->Execute("select FNumber,FName from t_item where FItemID=" + Num(partner));
    if (!item->IsOpen() || item->IsEOF()) {
      // The answer is stored before the throw, because the exception itself carries no flag. The
      // label is still unset at this point, so the message names the partner by its id.
      missing_partner_ = Answer(AutocheckFlag::NoPartner, Num(partner) + ":" + Localized("核算项目内码不存在"));
      throw ComError(foundation::err::kRecordMissing, kSourceDoAutocheck, "the partner does not exist");
    }
    // From here on a ComError becomes the answer Failed instead of being raised. The trailing
    // space separates the label from the message appended to it.
    label_ = item->Value("FNumber").ToString() + ":" + item->Value("FName").ToString() + " ";

    const int32_t check_type = prop_.Value("FCheckType").ToLong();
    // Runs before the candidates are read, so that what these receipts settle is no longer offered
    // to the allocation. Since each receipt commits by itself, an error further down does not undo
    // them.
    if (check_type == ledger::KindSettlement) SaveLinkedReceipts(partner);
    frame_.Context().SetComplete();

    // Only the exact text "1" restricts the candidates to audited documents; any other value of
    // the setting admits unaudited ones too.
    const bool audited_only = services::GetSystemProfile(
                                  data_source, prop_.Value("bArp").ToBool() ? "FARCheckNeedAudit" : "FAPCheckNeedAudit",
                                  "ARP", std::string("1")) == "1";
    foundation::RecordsetPtr debit = connection_->Execute(DebitCandidateSql(prop_, audited_only));
    foundation::RecordsetPtr settlement = connection_->Execute(SettlementCandidateSql(prop_, audited_only));
    const bool debit_rows = HasRows(debit);
    const bool settlement_rows = HasRows(settlement);
    // The totals are compared only when both sides have rows. A debit total of 300 against a
    // settlement total of -100 ends here with flag -2, while 300 against 100 goes on.
    if (debit_rows && settlement_rows && !SidesAgreeInSign(debit, settlement)) {
      return Answer(AutocheckFlag::OppositeSigns, *label_ + Localized("本次核销金额符号相反"));
    }
    foundation::RecordsetPtr debit_lines;
    foundation::RecordsetPtr settlement_lines;
    // A side without rows is not copied, so its lines pointer stays null and is handed to the
    // allocation like that. The result tells whether the side holds amounts of both signs.
    const bool debit_turns = debit_rows && SetAutoCheckRs(debit, debit_lines);
    const bool settlement_turns = settlement_rows && SetAutoCheckRs(settlement, settlement_lines);
    // A single side can only be settled against itself, which takes both signs. Lines of 100 and
    // 40 alone end here as done; lines of 100 and -40 go on to the allocation.
    if ((debit_rows && !settlement_rows && !debit_turns) || (settlement_rows && !debit_rows && !settlement_turns)) {
      return Answer(AutocheckFlag::Done, "");
    }

    foundation::VectorPtr lines = Vector::Create();
    auto allocation =
        frame_.Context().CreateInstanceAs<outside::AmountSettlementService>(outside::kAmountSettlementProgId);
    if (!allocation->AmtSettlement(sdsn_, debit_lines, settlement_lines, lines, 0, 1)) {
      return Answer(AutocheckFlag::AllocationFailed, *label_ + Localized("按行分配中出现异常"));
    }
    // The component may answer true and still leave no lines, so the result is checked apart from
    // the return value.
    if (!lines || lines->UBound() < 1) {
      return Answer(AutocheckFlag::NothingAllocated, *label_ + Localized("按行分配的结果异常"));
    }

    // The document records are built before the save, because their remainders are worked out from
    // the ledger as it stands without this verification.
    foundation::VectorPtr documents = GatherDocuments(*lines, partner);
    // The instance comes from the frame's context, which keeps its writes in this call's
    // transaction; stage 1 uses the component registry for the opposite effect.
    frame_.Context()
        .CreateInstanceAs<NewBillCheckService>(kNewBillCheckProgId)
        ->SaveCheckinfo(sdsn_, documents, lines, arp);
    connection_->Close();
    return Answer(AutocheckFlag::Done, "");
  }

 private:
  std::string Localized(std::string_view key) const { return frame::LoadLangString(key, language_); }

  /// Stage 1: every audited local-currency receipt of the partner with open linked lines,
  /// verified by association on an instance of its own, so each commits by itself.
  void SaveLinkedReceipts(int32_t partner) {
    // The distinct is needed because the join gives one row per linked line: a receipt with three
    // open lines would otherwise be saved three times. The ledger row's FID and the receipt's rate
    // come along for the request.
    foundation::RecordsetPtr receipts = connection_->Execute(
        std::string("select distinct a.FBillID,c.FID,b.FExchangeRate from t_rp_arbillofsh a") +
        " join t_rp_newreceivebill b on  a.FBillID=b.FBillID" + " join t_rp_contact c on  a.FBillID=c.FBillID" +
        " Where a.FID_SRC > 0 and b.FCurrencyID=1 and c.FType not in(8,9) and (c.FStatus &1 =1) and a.FClassID_SRC "
        "not in(1000020,1000019,-71,-81,1000551,1000550) and a.FRemainAmountFor<>0 and b.FCustomer=" +
        Num(partner));
    if (!receipts->IsOpen()) return;
    for (receipts->MoveFirst(); !receipts->IsEOF(); receipts->MoveNext()) {
      // Each receipt gets a fresh request: the ids and the rate come from its row, while type,
      // side, date and checker come from the selection.
      foundation::DictionaryPtr request = Dictionary::Create();
      request->Set("FContactID", receipts->Value("FID"));
      request->Set("FCheckType", prop_.Value("FCheckType"));
      request->Set("FCheckManer", Variant(int32_t{3}));
      request->Set("FBCheckFor", Variant(true));
      request->Set("FRP", prop_.Value("FRP"));
      request->Set("FCheckDate", prop_.Value("FCheckDate"));
      request->Set("FChecker", prop_.Value("UserID"));
      request->Set("FBillID", receipts->Value("FBillID"));
      request->Set("FExchangeRate", receipts->Value("FExchangeRate"));
      // An exception from this save leaves the loop. Receipts saved before it stay verified, the
      // rest are not tried, and the label already read makes DoAutocheck answer Failed.
      platform::ComponentRegistry::Instance()
          .CreateObjectAs<NewBillCheckService>(kNewBillCheckProgId)
          ->SaveCheckByNumber(sdsn_, request);
    }
  }

  /// One document record per document of the allocated lines, in the order they first appear.
  foundation::VectorPtr GatherDocuments(const Vector& lines, int32_t partner) {
    foundation::VectorPtr documents = Vector::Create();
    const int32_t check_type = prop_.Value("FCheckType").ToLong();
    // The record of each document by its ledger row: the first one gathered for it.
    std::unordered_map<int32_t, foundation::DictionaryPtr> by_contact;
    for (const foundation::DictionaryPtr& line : lines) {
      const Variant contact = line->Value("FContactID");
      // The lookup inserts a null pointer for a document not met before. Because record is a
      // reference into the map, the assignment further down also stores the new record for the
      // document's later lines.
      foundation::DictionaryPtr& record = by_contact[contact.ToLong()];
      const Currency amount = MoneyOf(line->Value("FCheckAmount"));
      const Currency amount_for = MoneyOf(line->Value("FCheckAmountFor"));
      const double quantity = line->Value("FCheckQuantity").IsEmpty() ? 0.0 : line->Value("FCheckQuantity").ToDouble();
      // Later lines are added to the record already built. With a ledger remainder of 1000 and
      // lines of 300 and 200, the first line leaves FCheckAmount 300 and FRemainAmount 700, the
      // second 500 and 500.
      if (record) {
        record->Set("FCheckAmount", Variant(MoneyOf(record->Value("FCheckAmount")) + amount));
        record->Set("FCheckAmountFor", Variant(MoneyOf(record->Value("FCheckAmountFor")) + amount_for));
        record->Set("FCheckQty", Variant(record->Value("FCheckQty").ToDouble() + quantity));
        record->Set("FRemainAmount", Variant(MoneyOf(record->Value("FRemainAmount")) - amount));
        record->Set("FRemainAmountFor", Variant(MoneyOf(record->Value("FRemainAmountFor")) - amount_for));
        continue;
      }
      // The ledger row is read once per document, at its first line; its remainder is then carried
      // forward in the record and not read again.
      foundation::RecordsetPtr row = connection_->Execute(
          std::string(" select FItemClassID,FCurrencyID,FExchangeRate,FPre,FDepartment,FEmployee,FRemainAmount,"
                      "FRemainAmountFor") +
          " from t_rp_contact" + " where FID=" + Num(contact.ToLong()));
      if (!row->IsOpen() || row->IsEOF()) {
        throw ComError(foundation::err::kRecordMissing, kSourceDoAutocheck, "Record Missing ");
      }
      record = Dictionary::Create();
      record->Set("FCheckType", prop_.Value("FCheckType"));
      record->Set("FCheckManer", prop_.Value("FCheckManer"));
      for (const char* key : {"FType", "FIsinit", "FBillID", "FContactID"}) record->Set(key, line->Value(key));
      // The date goes through a date value and back to text, so the record gets one date form
      // whatever form the selection held.
      record->Set("FCheckDate", Variant(prop_.Value("FCheckDate").ToDate().ToDateString()));
      record->Set("FChecker", Variant(static_cast<int32_t>(frame_.Parse()->UserID())));
      for (const char* key : {"FItemClassID", "FCurrencyID", "FExchangeRate", "FDepartment", "FEmployee"}) {
        record->Set(key, row->Value(key));
      }
      record->Set("FCustomer", Variant(partner));
      // The ledger's mark of an automatic verification, in every language (the log filters on it).
      record->Set("FExplanation", Variant(ledger::ExplanationAutomatic));
      record->Set("FRP", prop_.Value("FRP"));
      if (const std::optional<int16_t> transfer = TransferOf(check_type)) record->Set("FTransfer", Variant(*transfer));
      record->Set("FCheckAmount", Variant(amount));
      record->Set("FCheckAmountFor", Variant(amount_for));
      record->Set("FCheckQty", Variant(quantity));
      // This is what stays open after the verification: the ledger's remainder less the amount of
      // the first line, with later lines taken off as they come.
      record->Set("FRemainAmount", Variant(MoneyOf(row->Value("FRemainAmount")) - amount));
      record->Set("FRemainAmountFor", Variant(MoneyOf(row->Value("FRemainAmountFor")) - amount_for));
      // Added only once, at the first line. The sums of later lines reach the list because they
      // are made on this same dictionary through the map's pointer.
      documents->Add(record);
    }
    return documents;
  }

  frame::RequestFrame& frame_;
  const std::string sdsn_;
  const Dictionary& prop_;
  const std::string language_;
  db::ConnectionPtr connection_;
  // Whether this holds a value decides between raising an error and answering it.
  std::optional<std::string> label_;
  foundation::DictionaryPtr missing_partner_;
};

}  // namespace

// The product of the two signs is -1 only for one positive and one negative total; a zero total
// makes it 0. Both pointers must be set, and both cursors end on the first row.
bool SidesAgreeInSign(const foundation::RecordsetPtr& debit, const foundation::RecordsetPtr& settlement) {
  return OfferedTotal(*debit).Sign() * OfferedTotal(*settlement).Sign() != -1;
}

foundation::DictionaryPtr DoAutocheck(frame::RequestFrame& frame, std::string_view sdsn,
                                      const foundation::DictionaryPtr& prop) {
  // A null selection becomes an empty one. This local pointer also keeps the dictionary alive
  // while the run refers to it.
  foundation::DictionaryPtr selection = prop ? prop : Dictionary::Create();
  std::unique_ptr<RowAllocation> run;
  return frame.VerificationAnswering(
      sdsn,
      [&] {
        run = std::make_unique<RowAllocation>(frame, sdsn, *selection);
        return run->Run();
      },
      [&](const ComError& error) -> foundation::DictionaryPtr {
        // This has to be tested first: a missing partner leaves the label unset, so the next test
        // would raise the error instead of giving the answer NoPartner.
        if (run && run->MissingPartner()) return run->MissingPartner();
        // Without a label the failure came before the partner was read, in the constructor or in
        // the first query, and goes on to the caller.
        if (!run || !run->Label()) throw error;
        return Answer(AutocheckFlag::Failed, *run->Label() + error.description());
      });
}

}  // namespace davuz::automatic
