// The automatic verification of every partner of one side (a month's closing): AutoCheck per
// partner with open documents, each in its own transaction, or a dry run that writes nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "automatic/auto_check.h"
#include "foundation/vocabulary.h"

namespace davuz::automatic {

/// What a run settles.
struct PartnerRunOptions {
  bool arp = true;              ///< receivable side (false: payable)
  std::string check_date;       ///< the verification date, "yyyy-mm-dd"
  int32_t partner_from = 0;     ///< lowest partner id (0: no bound)
  int32_t partner_to = 0;       ///< highest partner id (0: no bound)
  bool dry_run = false;         ///< report what would be verified, write nothing
};

/// A partner with open documents on the run's side.
struct RunPartner {
  int32_t id = 0;
  std::string number;  ///< t_Item FNumber, empty when the partner has no item row
  std::string name;
};

/// What became of one partner.
enum class PartnerStatus {
  Settled,      ///< a verification was saved (or, in a dry run, would be)
  NothingOpen,  ///< nothing to settle: its documents lie on one side only
  Refused,      ///< AutoCheck raised; nothing of the partner was written
  Interrupted,  ///< the run was stopped while this partner was being settled; rolled back
};

struct PartnerResult {
  RunPartner partner;
  PartnerStatus status = PartnerStatus::NothingOpen;
  AutoCheckOutcome outcome;  ///< what was verified (in a dry run: what would be)
  AutoCheckPlan plan;        ///< the dry run's decisions per document
  std::string error;         ///< a refusal: "0x800440A1 You should Check ..."
};

/// The whole run.
struct PartnerRunSummary {
  std::vector<PartnerResult> partners;  ///< in the order they were settled
  int total = 0;                        ///< partners with open documents on the side
  bool interrupted = false;             ///< stopped before every partner was done
  int Count(PartnerStatus status) const;
  int Verifications() const;
  Currency Settled() const;
};

/// Told about the run as it goes: before each partner (1-based `index` of `total`) and after.
struct PartnerRunProgress {
  std::function<void(int index, int total, const RunPartner& partner)> starting;
  std::function<void(int index, int total, const PartnerResult& result)> finished;
};

/// The partners with open documents on side `arp` in local currency (ids in `from`..`to`
/// where given), in id order, read on the ledger of `sdsn`.
std::vector<RunPartner> PartnersWithOpenDocuments(const std::string& sdsn, bool arp, int32_t from, int32_t to);

/// Runs AutoCheck for every partner of PartnersWithOpenDocuments, each in a transaction of its
/// own (a dry run only plans). A partner that fails is reported and the run goes on. When
/// `stop` becomes true the partner being settled is rolled back and the run ends: every
/// partner finished before stays settled, and a later run settles only what is still open.
PartnerRunSummary RunAutoCheckOverPartners(const std::string& sdsn, const PartnerRunOptions& options,
                                           const PartnerRunProgress& progress = {},
                                           const std::atomic<bool>* stop = nullptr);

}  // namespace davuz::automatic
