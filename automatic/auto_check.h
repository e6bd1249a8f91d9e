// Automatic verification of one partner's open documents (NewBillCheck.AutoCheck): the
// candidates of one side in local currency, settled against each other under one number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::automatic {

/// Source of the refusals of a candidate bound to another manner of verification.
inline constexpr const char* kSourceNewBillCheck = "davuzEvoro.NewBillCheck";
/// Source of the errors of the settling step.
inline constexpr const char* kSourceDoAutoCheckBase = "davuzEvoro.NewBillCheck.DoAutoCheckBase";
/// Operation named in a refused access check.
inline constexpr const char* kAutoCheckRightOperation = "NewBillCheck.SaveCheck";

/// The selection of an AutoCheck call, read from its `prop`.
struct AutoCheckSelection {
  int32_t customer = 0;
  int32_t item_class = 0;
  int32_t department = 0;
  int32_t employee = 0;
  int32_t currency = 0;
  DateTime check_date;  ///< without its time of day
  Currency amount_from;
  Currency amount_to;
  std::string date_from;  ///< empty: no lower bound of FDate
  std::string date_to;    ///< empty: no upper bound
  std::string contract_no;  ///< trimmed; empty: no filter
};

/// Reads and checks `prop` in order: partner (0x800440B6), date (0x800440BE), local currency
/// (0x800440B9), each with source "davuzEvoro.NewBillCheck.AutoCheck" and its message in
/// `language_id`.
AutoCheckSelection ReadAutoCheckSelection(const Dictionary& prop, std::string_view language_id);

/// The candidate query: the open documents of the partner on side `arp`, newest first.
///
///   select <amounts, kind, status> from t_rp_contact b,t_currency c
///   where <currency join> and <kinds 1-6, 11-16> and FRP and [audited] and <offered, open,
///         no advance> and FCustomer [and class, department, employee] and FCurrencyID
///         [and FAmountFor bounds] [and FDate bounds] [and FContractNo] [and strFilter]
///   order by b.FDate DESC,b.FID DESC
std::string AutoCheckCandidateSql(bool arp, bool audited_only, const AutoCheckSelection& selection,
                                  std::string_view strFilter);

/// How one candidate takes part.
enum class Settlement {
  Full,     ///< verified for its whole remaining amount
  Partial,  ///< verified in part; it keeps what the net balance needs
  Keeps,    ///< keeps its whole balance: no record, nothing updated
};

/// The verification of one candidate.
struct Decision {
  Settlement settlement = Settlement::Keeps;
  Currency check_amount;      ///< FCheckAmount
  Currency check_amount_for;  ///< FCheckAmountFor
  Currency remain_amount;     ///< the document's new FRemainAmount (Partial)
  Currency remain_amount_for;
};

/// A candidate's contribution to the net balance: its remaining amount for a debit kind,
/// minus it for a settlement kind.
Currency Contribution(int32_t type, Currency remain_amount);

/// Walks the candidates newest first and decides each: the documents on the side opposite to
/// the net balance are verified in full, those on its side keep the net balance on the newest
/// of them (the one that crosses it is verified in part) and the older ones are verified.
class AutoCheckSplitter {
 public:
  /// `net_total`: the sum of the candidates' contributions.
  explicit AutoCheckSplitter(Currency net_total);
  /// True when the net balance lies on the settlement side (a negative total).
  bool NetOnSettlementSide() const { return settlement_side_; }
  /// The decision for the next candidate of kind `type` with remaining amounts `remain` and
  /// `remain_for` (the candidate row's values).
  Decision Next(int32_t type, Currency remain, Currency remain_for);

 private:
  bool settlement_side_ = false;
  Currency left_;  ///< R: what the net balance still needs, never rounded
};

/// What one AutoCheck call verified.
struct AutoCheckOutcome {
  int32_t check_id = 0;  ///< the verification number, 0 when nothing was verified
  int records = 0;       ///< verification records written
  Currency settled;      ///< the amount settled: the sum of the verified positive contributions
};

/// NewBillCheck.AutoCheck in the verification frame of `frame`'s object (no handler): settles
/// the candidates of `prop` (and `strFilter`) on side `arp` under one new verification number.
/// The number is taken under the verification lock, which is taken before the candidates are
/// read, so that runs and saves at once neither share a number nor verify a document twice.
AutoCheckOutcome AutoCheck(frame::RequestFrame& frame, std::string_view sdsn, bool arp,
                           const foundation::DictionaryPtr& prop, std::string_view strFilter);

/// One document as a dry run of AutoCheck sees it.
struct PlannedDocument {
  int32_t contact_id = 0;  ///< t_rp_contact FID
  int32_t type = 0;
  std::string number;  ///< FNumber
  std::string date;    ///< FDate, "yyyy-mm-dd"
  Currency remain_amount;
  Decision decision;
};

/// What AutoCheck would do for one partner: nothing is written.
struct AutoCheckPlan {
  Currency net_total;
  bool net_on_settlement_side = false;
  std::vector<PlannedDocument> documents;  ///< every candidate, newest first
  /// True when at least one document would get a record.
  bool VerifiesAnything() const;
};

/// The dry run of AutoCheck on the call's data source: the same access check, checks of
/// `prop`, candidate query and decisions, and the same refusal of a candidate bound to another
/// manner of verification; reads only.
AutoCheckPlan PlanAutoCheck(frame::CDataSource& data_source, std::string_view language_id, bool arp,
                            const Dictionary& prop, std::string_view strFilter);

}  // namespace davuz::automatic
