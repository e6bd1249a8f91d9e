// The fixture of the robustness tests: a copy of the demo ledger, the shapes resolved on it,
// the source entries' remaining amounts before any verification, and the invariant check.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/new_bill_check.h"
#include "platform/component_registry.h"
#include "tests/robust/check_shapes.h"
#include "tests/robust/ledger_invariants.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

class RobustTest : public LedgerTest {
 public:
  RobustTest() : LedgerTest(LedgerContent::kDemo) {}

  void SetUp() override {
    LedgerTest::SetUp();
    // Undoing the last verification of a receipt with lines binds it to verification by
    // association (manner 3), as such bills stand after an undo: the demo's receipts start so.
    Exec("update t_RP_Contact set FCheckType=3 where FType in (5,6) and FBillID in (select FBillID from "
         "t_rp_ARBillOfSH)");
    baseline_ = robust::ReadEntryBaseline(path_);
    shapes_ = robust::ResolveShapes(*Open());
  }

  /// Fails with every broken invariant of the test's ledger, `when` naming the moment.
  void ExpectInvariants(const std::string& when) const {
    const std::vector<std::string> broken = robust::BrokenInvariants(path_, baseline_, shapes_);
    std::string report;
    for (const std::string& line : broken) report += "\n  " + line;
    EXPECT_TRUE(broken.empty()) << when << ":" << report;
  }

  /// Every ledger table but the document numbering: numbers once taken stay taken.
  Snapshot Tables() const {
    Snapshot snapshot = TakeSnapshot();
    snapshot.erase("t_rp_BillNumber");
    return snapshot;
  }

  static std::shared_ptr<component::NewBillCheck> NewObject() {
    return platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
  }
  /// Saves `shape` for `amount` and answers the verification number.
  int32_t Save(const robust::CheckShape& shape, const Currency& amount) const {
    foundation::VectorPtr bills, details;
    robust::BuildCheck(shape, amount, "2026-12-15", bills, details);
    NewObject()->SaveCheckinfo(robust::AdministratorSdsn(path_, shape.arp), bills, details, shape.arp);
    return bills->Item(1)->Value("FID").ToLong();
  }
  /// Undoes the verification numbers `numbers` of side `arp` in one call.
  void Undo(const std::vector<int32_t>& numbers, bool arp) const {
    auto vect = Vector::Create();
    for (int32_t number : numbers) {
      auto row = Dictionary::Create();
      row->Set("FID", Variant(number));
      vect->Add(row);
    }
    NewObject()->UnDoCheck(robust::AdministratorSdsn(path_, arp), vect, arp, 0);
  }

  robust::EntryBaseline baseline_;
  std::vector<robust::CheckShape> shapes_;
};

}  // namespace davuz::test
