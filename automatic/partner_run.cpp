// The run over partners: the partners with open documents, then per partner a root object of
// its own whose transaction holds the partner's AutoCheck, committed unless the run is stopped.
#include "automatic/automatic_internal.h"
#include "automatic/partner_run.h"

#include <memory>

#include "automatic/new_bill_check_service.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"
#include "platform/call_scope.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/transaction.h"
#include "services/system_profile.h"

namespace davuz::automatic {
namespace {

/// ProgID of the root objects the run settles each partner under.
constexpr const char* kRunProgId = "davuzEvoro.AutoCheckRun";

using detail::Num;

/// The selection of one partner's AutoCheck.
foundation::DictionaryPtr PartnerSelection(const PartnerRunOptions& options, int32_t partner) {
  // Currency 1 matches the FCurrencyID=1 condition of PartnersWithOpenDocuments, so AutoCheck is
  // asked for the same currency by which the partner was listed. The dry run uses the same
  // selection as the real one.
  foundation::DictionaryPtr prop = Dictionary::Create();
  prop->Set("CustomerID", Variant(partner));
  prop->Set("FCheckDate", Variant(options.check_date));
  prop->Set("CurrencyID", Variant(int32_t{1}));
  return prop;
}

std::string ErrorText(const ComError& error) { return error.HexNumber() + " " + error.description(); }

/// A root object that starts a transaction of its own, as a client's call of NewBillCheck does.
std::shared_ptr<platform::Component> TransactionRoot() {
  // Each call makes a new component, context and transaction, so nothing is shared between two
  // partners and rolling one back cannot touch another.
  auto root = std::make_shared<platform::Component>();
  root->AttachContext(std::make_shared<platform::ObjectContext>(platform::TransactionAttribute::Required,
                                                                std::make_shared<platform::Transaction>(), true),
                      kRunProgId);
  return root;
}

/// One partner settled in its own transaction; rolled back when `stop` is set by the end.
void SettlePartner(const std::string& sdsn, const PartnerRunOptions& options, const std::atomic<bool>* stop,
                   PartnerResult& result) {
  // The root is declared before the scope that refers to it, so it is destroyed after it.
  const std::shared_ptr<platform::Component> root = TransactionRoot();
  platform::CallScope scope(*root);
  auto checker = root->GetObjectContext()->CreateInstanceAs<NewBillCheckService>(kNewBillCheckProgId);
  result.outcome = checker->AutoCheckWithOutcome(sdsn, options.arp, PartnerSelection(options, result.partner.id), "");
  // The flag is read after AutoCheck has returned, so a stop request never cuts a verification in
  // the middle: the finished work is voted down as a whole. The outcome is emptied because none of
  // it will remain in the ledger.
  if (stop != nullptr && stop->load()) {
    root->GetObjectContext()->SetAbort();
    result.status = PartnerStatus::Interrupted;
    result.outcome = {};
    return;
  }
  root->GetObjectContext()->SetComplete();
  // A partner for whom no record was written still completes its transaction and is reported as
  // NothingOpen.
  result.status = result.outcome.records > 0 ? PartnerStatus::Settled : PartnerStatus::NothingOpen;
}

/// One partner planned on a connection outside any transaction.
void PlanPartner(const std::string& sdsn, const PartnerRunOptions& options, PartnerResult& result) {
  // No context with a transaction is attached to this owner, unlike the root in SettlePartner. It
  // is declared before the frame that refers to it.
  auto owner = std::make_shared<platform::Component>();
  frame::RequestFrame frame(*owner);
  result.plan = frame.Query(sdsn, [&] {
    return PlanAutoCheck(*frame.DataSource(), frame.LanguageID(), options.arp,
                         *PartnerSelection(options, result.partner.id), "");
  });
  // Every document that the plan does not keep counts as a record, but only contributions that are
  // not negative are summed. Contributions of 500 and -500 therefore report 500 settled, not zero.
  for (const PlannedDocument& document : result.plan.documents) {
    if (document.decision.settlement == Settlement::Keeps) continue;
    ++result.outcome.records;
    const Currency contribution = Contribution(document.type, document.decision.check_amount);
    if (!contribution.IsNegative()) result.outcome.settled += contribution;
  }
  // The same rule as in SettlePartner, so a dry run and a real run report a partner in the same
  // terms.
  result.status = result.outcome.records > 0 ? PartnerStatus::Settled : PartnerStatus::NothingOpen;
}

}  // namespace

int PartnerRunSummary::Count(PartnerStatus status) const {
  int count = 0;
  for (const PartnerResult& result : partners) count += result.status == status ? 1 : 0;
  return count;
}

// Counts partners, not records: a settled partner stands for one verification however many
// documents it took.
int PartnerRunSummary::Verifications() const { return Count(PartnerStatus::Settled); }

// Refused and interrupted partners have had their outcome emptied; the status test keeps the total
// to settled partners in any case.
Currency PartnerRunSummary::Settled() const {
  Currency total;
  for (const PartnerResult& result : partners) {
    if (result.status == PartnerStatus::Settled) total += result.outcome.settled;
  }
  return total;
}

std::vector<RunPartner> PartnersWithOpenDocuments(const std::string& sdsn, bool arp, int32_t from, int32_t to) {
  auto owner = std::make_shared<platform::Component>();
  frame::RequestFrame frame(*owner);
  return frame.Query(sdsn, [&] {
    frame::CDataSource& data_source = *frame.DataSource();
    // The setting is converted to a boolean here, and the default handed over is "1".
    const bool audited_only =
        Variant(services::GetSystemProfile(data_source, arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit", "ARP",
                                           std::string("1")))
            .ToBool();
    // The documents AutoCheck would take up, by partner.
    std::string sql =
        "select distinct b.FCustomer,i.FNumber,i.FName from t_rp_contact b left join t_Item i on "
        "i.FItemID=b.FCustomer where ( b.FType<=6 or ( b.FType>=11 and b.FType<=16 ) ) and b.FRP=" +
        Num(ledger::RpOfSide(arp)) + " and b.FCurrencyID=1 and (b.FStatus & 16)=0 and b.FRemainAmount<>0 and b.FPre<>1";
    if (audited_only) sql += " and (b.FStatus & 1)=1";
    // Both bounds are inclusive and independent. With from 100 and to 0 the run takes every listed
    // partner from id 100 upwards; zero or a negative number sets no bound.
    if (from > 0) sql += " and b.FCustomer>=" + Num(from);
    if (to > 0) sql += " and b.FCustomer<=" + Num(to);
    // This order is also the order of settling, of the progress calls and of the results in the
    // summary.
    sql += " order by b.FCustomer";
    db::ConnectionPtr connection = data_source.Connection();
    foundation::RecordsetPtr rs = connection->Execute(sql);
    std::vector<RunPartner> partners;
    if (rs->IsOpen()) {
      for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        RunPartner partner;
        partner.id = rs->Value("FCustomer").ToLong();
        // The left join gives nulls when the item row is missing; the texts then stay empty and
        // the partner is still processed.
        if (!rs->Value("FNumber").IsNull()) partner.number = rs->Value("FNumber").ToString();
        if (!rs->Value("FName").IsNull()) partner.name = rs->Value("FName").ToString();
        partners.push_back(std::move(partner));
      }
    }
    connection->Close();
    return partners;
  });
}

PartnerRunSummary RunAutoCheckOverPartners(const std::string& sdsn, const PartnerRunOptions& options,
                                           const PartnerRunProgress& progress, const std::atomic<bool>* stop) {
  PartnerRunSummary summary;
  // The list is read once, before anything is settled, so the total shown to the progress
  // callbacks stays fixed during the run.
  const std::vector<RunPartner> partners =
      PartnersWithOpenDocuments(sdsn, options.arp, options.partner_from, options.partner_to);
  summary.total = static_cast<int>(partners.size());
  int index = 0;
  for (const RunPartner& partner : partners) {
    // A stop seen between partners ends the run without a result for the next one. It is also the
    // only stop test a dry run has, as PlanPartner does not receive the flag.
    if (stop != nullptr && stop->load()) {
      summary.interrupted = true;
      break;
    }
    ++index;
    if (progress.starting) progress.starting(index, summary.total, partner);
    PartnerResult result;
    result.partner = partner;
    // The try covers one partner only, so a failure becomes its result and the loop goes on. The
    // progress callbacks stand outside it: an exception from one of them ends the whole run.
    try {
      if (options.dry_run) {
        PlanPartner(sdsn, options, result);
      } else {
        SettlePartner(sdsn, options, stop, result);
      }
    } catch (const ComError& error) {
      result.status = PartnerStatus::Refused;
      // Clears any counts filled in before the exception, so a refused partner adds nothing to the
      // figures.
      result.outcome = {};
      result.error = ErrorText(error);
    } catch (const std::exception& error) {
      result.status = PartnerStatus::Refused;
      result.outcome = {};
      result.error = error.what();
    }
    // Called for refused and interrupted partners as well, so each starting call that returns is
    // matched by a finished call.
    if (progress.finished) progress.finished(index, summary.total, result);
    // Read before the result is moved into the summary, since a moved-from object should no longer
    // be consulted.
    const bool stopped = result.status == PartnerStatus::Interrupted;
    summary.partners.push_back(std::move(result));
    if (stopped) {
      summary.interrupted = true;
      break;
    }
  }
  return summary;
}

}  // namespace davuz::automatic
