// The run over all partners of a side: each partner in its own transaction, a failing partner
// reported and passed by, a dry run that writes nothing, and a run stopped in the middle that
// leaves the partners before it settled and the current one untouched, then resumed.
#include "automatic/partner_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/automatic/auto_fixture.h"

namespace davuz::test {
namespace {

using automatic::PartnerStatus;

class PartnerRunTest : public AutoFixture {
 protected:
  /// Three partners with an invoice and a receipt each (the invoice keeps the difference), and
  /// a payable document that a receivable run never sees.
  void ThreePartners() const {
    AddDocuments({{1, 3, "2026-03-01", "100", 501},
                  {2, 5, "2026-03-02", "60", 501},
                  {3, 3, "2026-03-01", "80", 502},
                  {4, 5, "2026-03-02", "80", 502},
                  {5, 1, "2026-03-01", "30", 503},
                  {6, 5, "2026-03-02", "10", 503},
                  {7, 4, "2026-03-01", "30", 801}});
  }
  automatic::PartnerRunSummary Run(bool dry_run = false, const automatic::PartnerRunProgress& progress = {},
                                   const std::atomic<bool>* stop = nullptr) const {
    automatic::PartnerRunOptions options;
    options.check_date = "2026-03-31";
    options.dry_run = dry_run;
    return automatic::RunAutoCheckOverPartners(sdsn_, options, progress, stop);
  }
};

TEST_F(PartnerRunTest, SettlesEveryPartnerOfTheSideInItsOwnVerification) {
  ThreePartners();
  const automatic::PartnerRunSummary summary = Run();
  ASSERT_EQ(summary.total, 3);
  EXPECT_FALSE(summary.interrupted);
  EXPECT_EQ(summary.Count(PartnerStatus::Settled), 3);
  EXPECT_EQ(summary.Verifications(), 3);
  EXPECT_EQ(summary.Settled(), M("150"));  // 60 + 80 + 10
  EXPECT_EQ(Scalar("select count(distinct FID) from t_RP_NewCheckInfo").ToLong(), 3);
  EXPECT_EQ(Remaining(1), M("40"));
  EXPECT_EQ(Remaining(3), M("0"));
  EXPECT_EQ(Remaining(5), M("20"));
  EXPECT_EQ(Remaining(7), M("30"));
  // Again: only the kept balances are open, on one side each; nothing more is written.
  const automatic::PartnerRunSummary again = Run();
  EXPECT_EQ(again.total, 2);
  EXPECT_EQ(again.Count(PartnerStatus::NothingOpen), 2);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 6);
}

TEST_F(PartnerRunTest, FailingPartnerIsReportedAndTheRunGoesOn) {
  ThreePartners();
  Exec("update t_RP_Contact set FCheckType=3 where FID=4");
  const automatic::PartnerRunSummary summary = Run();
  ASSERT_EQ(summary.partners.size(), 3u);
  EXPECT_EQ(summary.partners[1].partner.id, 502);
  EXPECT_EQ(summary.partners[1].status, PartnerStatus::Refused);
  EXPECT_EQ(summary.partners[1].error, "0x800440A2 You should Check this bill by  BillNo ");
  EXPECT_EQ(summary.Count(PartnerStatus::Settled), 2);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FCustomer=502"), 0);
  EXPECT_EQ(Remaining(3), M("80"));
  EXPECT_EQ(Remaining(5), M("20"));
}

TEST_F(PartnerRunTest, DryRunReportsEachDecisionAndWritesNothing) {
  ThreePartners();
  const Snapshot before = TakeSnapshot();
  const automatic::PartnerRunSummary summary = Run(true);
  ExpectSameRows(before, TakeSnapshot());
  ASSERT_EQ(summary.partners.size(), 3u);
  const automatic::AutoCheckPlan& plan = summary.partners[0].plan;
  EXPECT_EQ(plan.net_total, M("40"));
  EXPECT_FALSE(plan.net_on_settlement_side);
  ASSERT_EQ(plan.documents.size(), 2u);
  EXPECT_EQ(plan.documents[0].number, "DOC-2");  // newest first
  EXPECT_EQ(plan.documents[0].decision.settlement, automatic::Settlement::Full);
  EXPECT_EQ(plan.documents[1].decision.settlement, automatic::Settlement::Partial);
  EXPECT_EQ(plan.documents[1].decision.check_amount, M("60"));
  EXPECT_EQ(plan.documents[1].decision.remain_amount, M("40"));
  EXPECT_EQ(summary.Settled(), M("150"));
}

TEST_F(PartnerRunTest, StoppedRunKeepsFinishedPartnersAndResumes) {
  ThreePartners();
  std::atomic<bool> stop{false};
  automatic::PartnerRunProgress progress;
  // Stopped while the second partner is being settled (Ctrl-C arrives during its call).
  progress.starting = [&](int index, int, const automatic::RunPartner&) {
    if (index == 2) stop = true;
  };
  const automatic::PartnerRunSummary stopped = Run(false, progress, &stop);
  EXPECT_TRUE(stopped.interrupted);
  ASSERT_EQ(stopped.partners.size(), 2u);
  EXPECT_EQ(stopped.partners[0].status, PartnerStatus::Settled);
  EXPECT_EQ(stopped.partners[1].status, PartnerStatus::Interrupted);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FCustomer=501"), 2);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FCustomer<>501"), 0);
  EXPECT_EQ(Remaining(3), M("80"));
  EXPECT_EQ(Scalar("select FStatus from t_RP_Contact where FID=3").ToLong(), 1);

  const automatic::PartnerRunSummary resumed = Run();
  EXPECT_FALSE(resumed.interrupted);
  EXPECT_EQ(resumed.Count(PartnerStatus::Settled), 2);
  EXPECT_EQ(resumed.Count(PartnerStatus::NothingOpen), 1);  // 501 keeps only its balance
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FCustomer=501"), 2);
  EXPECT_EQ(Remaining(3), M("0"));
  EXPECT_EQ(Remaining(5), M("20"));
  // Numbers stay consecutive over the two runs.
  EXPECT_EQ(Scalar("select max(FID) from t_RP_NewCheckInfo").ToLong(), 3);
}

}  // namespace
}  // namespace davuz::test
