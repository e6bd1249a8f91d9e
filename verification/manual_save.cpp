// The manual save: lock, number, and for each document row the amount check, the record, its
// entry lines (the last one takes up the rounding), the rate correction and the updates.
#include "verification/manual_save.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/business_log.h"
#include "frame/data_source.h"
#include "frame/localization.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "outside/balance_update.h"
#include "outside/bill_update.h"
#include "records/check_info_writer.h"
#include "services/rights.h"
#include "services/round_amount.h"
#include "verification/made_documents.h"
#include "verification/receivable_payable.h"
#include "verification/update_credit.h"

namespace davuz::verification {
namespace {

constexpr const char* kRecordWriterProgId = "davuzEvoro.clsCheckinfo";
constexpr const char* kRightOperation = "NewBillCheck.SaveCheckinfo";
constexpr const char* kOppositeSign = "非法核销数据：核销金额与单据余额方向相反，请刷新数据!";

std::string Num(int32_t value) { return std::to_string(value); }

/// Decimal text of a rate, with a point and no exponent for the rates the ledger carries.
std::string RateText(double rate) { return Variant(rate).ToString(); }

/// One run of the save: the call's frame, side, kind and connection.
class ManualSave {
 public:
  ManualSave(frame::RequestFrame& frame, std::string_view sdsn, foundation::VectorPtr& vctBill,
             foundation::VectorPtr& vctDetail, bool arp)
      : frame_(frame), sdsn_(sdsn), bills_(vctBill), details_(vctDetail), arp_(arp) {}

  void Run() {
    language_ = frame_.LanguageID();
    if (!bills_ || bills_->UBound() == 0) Raise(foundation::err::kValueMissing, "缺少待核销记录");
    const Dictionary& first = *bills_->Item(1);

    // The verification date: row 1's, today when absent; it must be a calendar date.
    const Variant date = first.GetValue("FCheckDate", Variant(DateTime::Today().ToDateString()));
    if (!foundation::IsDate(date)) Raise(foundation::err::kCheckRefused, "核销日期非法，请输入正确的日期!");
    check_date_ = date.ToDate().DatePart();
    // The date is the whole save's: rows sent without one are recorded under it too.
    for (const foundation::DictionaryPtr& row : *bills_) {
      if (!row->Lookup("FCheckDate")) row->Set("FCheckDate", Variant(check_date_.ToDateString()));
    }

    kind_ = first.Value("FCheckType").ToLong();
    check_for_ = first.GetValue("FBCheckFor", Variant(true)).ToBool();

    frame::CDataSource& data_source = *frame_.DataSource();
    // Kinds outside 0..6 need no right.
    if (ledger::IsKnownKind(kind_)) {
      services::CheckRightByType(data_source, arp_, static_cast<int16_t>(kind_), kRightOperation);
    }
    connection_ = data_source.Connection();
    // Every row of the lock table: a second save waits here until this one has ended.
    connection_->Execute("Update t_rp_LockTable SET FInterID=-FInterID ");
    if (kind_ == ledger::KindReceivableAgainstPayable) lists_ = BuildNumberLists(*bills_);

    DocumentMaking making{frame_, sdsn_, arp_, *connection_, check_date_, {}};
    MakeDocuments(making);

    check_id_ = AllocateNumber();
    // What the save made is kept under its number: undo removes those documents and no other.
    RecordMadeBills(*connection_, check_id_, making.made);
    for (int row_idx = 1; row_idx <= bills_->UBound(); ++row_idx) SaveRow(bills_->Item(row_idx));

    if (kind_ == ledger::KindReceivableAgainstPayable) {
      WriteContractCommitForYingShouChongYingFu(*connection_, "+", Num(check_id_), language_);
    }
    frame::WriteCheckLog(frame_.Context(), sdsn_, ledger::LogFunctionOfSide(arp_),
                         frame::LoadLangString("核销序号：", language_) + Num(check_id_));
    UpdateCredit(frame_.Context(), sdsn_, check_id_, 1);
    connection_->Close();
  }

 private:
  [[noreturn]] void Raise(int32_t number, std::string_view key) const {
    throw ComError(number, frame::kSourceSaveCheckinfo, frame::LoadLangString(key, language_));
  }

  int32_t AllocateNumber() {
    foundation::RecordsetPtr rs = connection_->Execute(" select isnull(max(FID),0)+1 FID from t_rp_newcheckinfo ");
    if (!rs->IsOpen() || rs->IsEOF()) Raise(foundation::err::kRecordMissing, "t_identity没有t_rp_newcheckinfo这条记录");
    return rs->Value("FID").ToLong();
  }

  /// The first row of a query on the document's ledger row, or "Record Missing ".
  foundation::RecordsetPtr ContactRow(const std::string& sql) {
    foundation::RecordsetPtr rs = connection_->Execute(sql);
    if (!rs->IsOpen() || rs->IsEOF()) {
      throw ComError(foundation::err::kRecordMissing, frame::kSourceSaveCheckinfo, "Record Missing ");
    }
    return rs;
  }

  /// The amount check of a row and its remaining amounts after this verification.
  void CheckAmounts(Dictionary& row) {
    const std::string contact = Num(row.Value("FContactID").ToLong());
    const Currency check_amount = row.Value("FCheckAmount").ToCurrency();
    if (check_for_) {
      foundation::RecordsetPtr document =
          ContactRow("select FAmountFor,FAmount from t_rp_contact where FID=" + contact);
      const Currency amount_for = document->Value("FAmountFor").ToCurrency();
      const Currency amount = document->Value("FAmount").ToCurrency();
      foundation::RecordsetPtr sums = connection_->Execute(
          "select sum(FCheckAmountFor)FCheckAmountFor,sum(FCheckAmount)FCheckAmount from t_rp_newcheckinfo "
          "where FContactID=" +
          contact);
      Currency checked_for;
      Currency checked;
      if (sums->IsOpen() && !sums->IsEOF()) {
        if (!sums->Value("FCheckAmountFor").IsNull()) checked_for = sums->Value("FCheckAmountFor").ToCurrency();
        if (!sums->Value("FCheckAmount").IsNull()) checked = sums->Value("FCheckAmount").ToCurrency();
      }
      const Currency check_amount_for = row.Value("FCheckAmountFor").ToCurrency();
      row.Set("FRemainAmountFor", Variant((amount_for - checked_for) - check_amount_for));
      if (!IsDifRate(row)) {
        row.Set("FRemainAmount", Variant((amount - checked) - check_amount));
      } else {
        // The local amount of the row is settled from its lines afterwards.
        row.Set("FRemainAmount", Variant(amount - checked));
      }
      if ((checked_for + check_amount_for).Abs() > amount_for.Abs()) {
        RaiseForDocument(contact, "非法核销数据：核销总金额超过单据金额，请刷新数据!");
      }
      // The absolute values above would let an amount of the other sign raise the document's
      // rest beyond the document itself.
      if (IsOppositeSign(check_amount_for, amount_for - checked_for, amount_for) ||
          (!IsDifRate(row) && IsOppositeSign(check_amount, amount - checked, amount))) {
        RaiseForDocument(contact, kOppositeSign);
      }
    } else {
      foundation::RecordsetPtr document = ContactRow("select FRemainAmount from t_rp_contact where FID=" + contact);
      const Currency remain = document->Value("FRemainAmount").ToCurrency();
      if (check_amount.Abs() > remain.Abs()) {
        Raise(foundation::err::kAmountExceeds, "非法核销数据：该单据余额小于待核销金额，请刷新数据!");
      }
      // Nothing left takes nothing, by the check above; what is left has a sign.
      if (IsOppositeSign(check_amount, remain, remain)) {
        RaiseForDocument(contact, kOppositeSign);
      }
      row.Set("FCheckAmountFor", Variant(Currency{}));
    }
  }

  /// True when `amount` is of the other sign than the document's rest (than the document
  /// itself when nothing is left of it).
  static bool IsOppositeSign(Currency amount, Currency rest, Currency document) {
    const int direction = !rest.IsZero() ? rest.Sign() : document.Sign();
    return amount.Sign() * direction < 0;
  }

  /// Refuses the row's document with its number and the message `key`.
  [[noreturn]] void RaiseForDocument(const std::string& contact, std::string_view key) {
    foundation::RecordsetPtr number = ContactRow("select FNumber from t_rp_contact where FID=" + contact);
    throw ComError(foundation::err::kAmountExceeds, frame::kSourceSaveCheckinfo,
                   frame::LoadLangString("单据:", language_) + number->Value("FNumber").ToString() + " " +
                       frame::LoadLangString(key, language_));
  }

  /// Kinds 3 to 6: the documents of each client row, in two passes. Each pass ends at the
  /// first appended row and does not visit the rows it appends itself.
  void MakeDocuments(DocumentMaking& making) {
    if (kind_ < ledger::KindTransferDocument || kind_ > ledger::KindReceiptAgainstPayment) return;
    if (!details_) details_ = Vector::Create();
    auto each_client_row = [&](const auto& work) {
      const int last = bills_->UBound();
      for (int row_idx = 1; row_idx <= last; ++row_idx) {
        const foundation::DictionaryPtr row = bills_->Item(row_idx);
        if (row->GetValue("FIsNew", Variant(int16_t{0})).ToLong() == 1) break;
        work(*row);
      }
    };
    if (kind_ == ledger::KindTransferDocument || kind_ == ledger::KindTransferAdvance) {
      each_client_row([&](Dictionary& row) {
        if (kind_ == ledger::KindTransferDocument) {
          NewTransferArpBill(making, row);
        } else {
          NewTransferAdvanceBill(making, row);
        }
      });
    }
    each_client_row([&](Dictionary& row) {
      if (kind_ <= ledger::KindTransferAdvance) {
        NewReceiveBill(making, row, *bills_, *details_, kind_);
      } else {
        last_offset_bill_ = NewOffsetRefundBill(making, row, *bills_, *details_, kind_);
      }
    });
  }

  /// The lines of `vctDetail` whose FContactID equals `contact`, in vector order. The lines are
  /// grouped once per save, on first use: by then the kinds have appended every line they
  /// make, and neither the writers nor the updaters change a line's FContactID, so the groups
  /// stay those a scan of the vector would find. A line whose FContactID is no whole number of
  /// an integer kind, and a row whose contact is none, go by the full comparison.
  std::vector<foundation::DictionaryPtr> LinesOf(const Variant& contact) {
    if (!lines_grouped_) GroupLines();
    std::vector<size_t> positions;
    const std::optional<int64_t> key = WholeContact(contact, false);
    if (key) {
      if (auto found = lines_by_contact_.find(*key); found != lines_by_contact_.end()) positions = found->second;
      for (size_t position : other_lines_) {
        if (details_->Item(static_cast<int>(position) + 1)->Value("FContactID") == contact) positions.push_back(position);
      }
      std::sort(positions.begin(), positions.end());
    } else {
      for (size_t position = 0; position < static_cast<size_t>(details_->UBound()); ++position) {
        if (details_->Item(static_cast<int>(position) + 1)->Value("FContactID") == contact) positions.push_back(position);
      }
    }
    std::vector<foundation::DictionaryPtr> lines;
    lines.reserve(positions.size());
    for (size_t position : positions) lines.push_back(details_->Item(static_cast<int>(position) + 1));
    return lines;
  }

  /// The whole number a contact stands for: of any number kind but Boolean and Date for a row,
  /// of the integer kinds only for a line (those equal a number exactly when their values do).
  static std::optional<int64_t> WholeContact(const Variant& value, bool line) {
    switch (value.type()) {
      case foundation::VarType::Integer:
      case foundation::VarType::Long:
      case foundation::VarType::Byte: return value.ToLong();
      case foundation::VarType::Single:
      case foundation::VarType::Double:
      case foundation::VarType::Currency: {
        if (line) return std::nullopt;
        const double number = value.ToDouble();
        if (number != std::trunc(number) || std::fabs(number) > 2147483647.0) return std::nullopt;
        return static_cast<int64_t>(number);
      }
      default: return std::nullopt;
    }
  }

  void GroupLines() {
    lines_grouped_ = true;
    for (size_t position = 0; position < static_cast<size_t>(details_->UBound()); ++position) {
      const Variant contact = details_->Item(static_cast<int>(position) + 1)->Value("FContactID");
      if (const std::optional<int64_t> key = WholeContact(contact, true)) {
        lines_by_contact_[*key].push_back(position);
      } else if (!contact.IsNull()) {
        other_lines_.push_back(position);
      }
    }
  }

  static bool IsDifRate(const Dictionary& row) { return row.GetValue("FDifRate", Variant(false)).ToBool(); }

  std::shared_ptr<records::CheckInfoWriter> NewRecordWriter() const {
    return frame_.Context().CreateInstanceAs<records::CheckInfoWriter>(kRecordWriterProgId);
  }

  void SaveRow(const foundation::DictionaryPtr& row_ptr) {
    Dictionary& row = *row_ptr;
    CheckAmounts(row);
    if (kind_ == ledger::KindReceivableAgainstPayable) {
      row.Set("FTransferID", Variant(NewContact(*frame_.DataSource(), *connection_, row, arp_, lists_, language_)));
      const bool opposite = row.GetValue("FOpposite", Variant(int16_t{0})).ToLong() != 0;
      int32_t transfer_id = row.Value("FTransferID").ToLong();
      frame_.Context()
          .CreateInstanceAs<outside::BalanceUpdateService>(outside::kBalanceUpdateProgId)
          ->Post(sdsn_, ledger::PostKindTransferRow, transfer_id, true, opposite ? !arp_ : arp_);
    }
    row.Set("FID", Variant(check_id_));
    row.Set("FRP", Variant(static_cast<int16_t>(ledger::RpOfSide(arp_))));
    if (kind_ > ledger::KindReceivableAgainstPayable) {
      row.Set("FCheckManer", Variant(int32_t{ledger::MannerByAssociation}));
    }

    std::shared_ptr<records::CheckInfoWriter> writer = NewRecordWriter();
    foundation::DictionaryPtr record = writer->SaveCheckinfo(sdsn_, row_ptr);
    const Currency lines_total = SaveLines(row, *record);
    if (IsDifRate(row)) ApplyRateDifference(row, *record, lines_total);
    // Receipts and payments (5, 6 and their second codes 15, 16) are not the updater's.
    if (!ledger::IsSettlementType(row.Value("FType").ToLong())) {
      foundation::DictionaryPtr passed = row_ptr;
      frame_.Context()
          .CreateInstanceAs<outside::BillUpdateService>(outside::kBillUpdateProgId)
          ->UpdateRPDetail(sdsn_, passed);
    }
    writer->UpdateCheckContact(sdsn_, row_ptr);
  }

  /// The entry lines of a row, in vector order; the last one takes the rest of the row's
  /// local amount. Returns the sum of the lines' local amounts.
  Currency SaveLines(const Dictionary& row, const Dictionary& record) {
    const Currency amount = row.Value("FCheckAmount").ToCurrency();
    const Variant contact = row.Value("FContactID");
    Currency total;
    Currency before_last;
    foundation::DictionaryPtr last;
    if (details_) {
      for (const foundation::DictionaryPtr& line : LinesOf(contact)) {
        if (last) {
          const Currency line_amount = last->Value("FCheckAmount").ToCurrency();
          total += line_amount;
          UpdateFieldContent(kind_, row, *last);
          SaveCheckEntryBefore(frame_, sdsn_, last, record);
          before_last += line_amount;
        }
        last = line;
      }
    }
    if (last) {
      last->Set("FCheckAmount", Variant(amount - before_last));
      total += amount - before_last;
      UpdateFieldContent(kind_, row, *last);
      SaveCheckEntryBefore(frame_, sdsn_, last, record);
    }
    return total;
  }

  /// The row's local amount becomes the sum of its lines; the record follows, and the rate of
  /// the two amounts goes to the transfer row of kind 2.
  void ApplyRateDifference(Dictionary& row, const Dictionary& record, Currency lines_total) {
    row.Set("FCheckAmount", Variant(lines_total));
    const Currency remain = row.Value("FRemainAmount").ToCurrency();
    connection_->Execute(" update t_rp_newcheckinfo set FCheckAmount=" + lines_total.ToString() + "," +
                         " FRemainAmount=" + (remain - lines_total).ToString() +
                         " where FInterID=" + Num(record.Value("FInterID").ToLong()));
    const Currency amount_for = row.Value("FCheckAmountFor").ToCurrency();
    const double rate =
        amount_for.IsZero() ? 0.0 : services::RoundAmount(Variant(lines_total.ToDouble() / amount_for.ToDouble()), 6);
    if (kind_ == ledger::KindAdvanceAgainstAdvance || kind_ == ledger::KindReceiptAgainstPayment) {
      // Every row's rate goes to the refund made for the last row.
      connection_->Execute("update  t_rp_newReceiveBill set FExchangeRate=" + RateText(rate) +
                           " , FAdjustExchangeRate=" + RateText(rate) + " where FBillID=" + Num(last_offset_bill_));
      connection_->Execute("update  t_rp_contact set FExchangeRate=" + RateText(rate) +
                           " where FBillID=" + Num(last_offset_bill_));
    }
    if (kind_ == ledger::KindReceivableAgainstPayable) {
      connection_->Execute("update  t_rp_contact set FExchangeRate=" + RateText(rate) +
                           " where FID=" + Num(row.Value("FTransferID").ToLong()));
    }
  }

  frame::RequestFrame& frame_;
  const std::string sdsn_;
  foundation::VectorPtr& bills_;
  foundation::VectorPtr& details_;
  const bool arp_;
  std::string language_;
  DateTime check_date_;
  int32_t kind_ = 0;
  bool check_for_ = true;
  int32_t check_id_ = 0;
  int32_t last_offset_bill_ = 0;
  NumberLists lists_;
  db::ConnectionPtr connection_;
  bool lines_grouped_ = false;
  std::unordered_map<int64_t, std::vector<size_t>> lines_by_contact_;
  std::vector<size_t> other_lines_;  ///< lines whose FContactID is not of an integer kind
};

}  // namespace

void SaveCheckEntryBefore(const frame::RequestFrame& frame, std::string_view sdsn,
                          const foundation::DictionaryPtr& line, const Dictionary& record) {
  line->Set("FInterID", record.Value("FInterID"));
  line->Set("FID", record.Value("FID"));
  auto writer = frame.Context().CreateInstanceAs<records::CheckInfoWriter>(kRecordWriterProgId);
  const std::string props(sdsn);
  writer->SaveCheckEntry(props, line);
  writer->UpdateCheckDetailinfo(props, line, true);
}

void SaveCheckinfo(frame::RequestFrame& frame, std::string_view sdsn, foundation::VectorPtr& vctBill,
                   foundation::VectorPtr& vctDetail, bool arp) {
  frame.Verification(sdsn, frame::FrameHandler{frame::kSourceSaveCheckinfo, std::nullopt},
                     [&] { ManualSave(frame, sdsn, vctBill, vctDetail, arp).Run(); });
}

}  // namespace davuz::verification
