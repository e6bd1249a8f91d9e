// Undo is the exact inverse of save: random sequences of partial verifications of every shape,
// undone in a random order (one number or two per call), give back every ledger table row by
// row. Fixed seeds, so that a failure names the seed that reproduces it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "tests/robust/robust_fixture.h"

namespace davuz::test {
namespace {

class UndoProperty : public RobustTest {};

TEST_F(UndoProperty, PartialVerificationsUndoneInAnyOrderGiveBackEveryTable) {
  const Snapshot before = Tables();
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    struct Saved {
      int32_t number;
      bool arp;
    };
    std::vector<Saved> saved;
    const int saves = 1 + static_cast<int>(random() % 6);
    try {
      for (int i = 0; i < saves; ++i) {
        const robust::CheckShape& shape = shapes_[random() % shapes_.size()];
        // A part of what is left: 0.01 up to a third of it, in cents.
        const int64_t cents = robust::SmallestRemaining(*Open(), shape).raw() / 100 / 3;
        const Currency amount = Currency::FromRaw((1 + static_cast<int64_t>(random() % (cents + 1))) * 100);
        saved.push_back({Save(shape, amount), shape.arp});
      }
      ExpectInvariants("after the saves");
      // A random order (Fisher-Yates with the seed's generator); neighbours of one side are
      // sometimes undone in one call.
      for (size_t i = saved.size(); i > 1; --i) std::swap(saved[i - 1], saved[random() % i]);
      while (!saved.empty()) {
        std::vector<int32_t> numbers = {saved.back().number};
        const bool arp = saved.back().arp;
        saved.pop_back();
        if (!saved.empty() && saved.back().arp == arp && random() % 3 == 0) {
          numbers.push_back(saved.back().number);
          saved.pop_back();
        }
        Undo(numbers, arp);
      }
    } catch (const ComError& error) {
      FAIL() << error.HexNumber() << " " << error.source() << ": " << error.description();
    }
    ExpectSameRows(before, Tables());
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace davuz::test

namespace davuz::test {
namespace {

// The invariants are not vacuous: half a verification, the transfer rows of a verification
// that is gone and an entry line lowered by hand are seen.
TEST_F(UndoProperty, InvariantsSeeHalfAVerificationAndAnAmountChangedByHand) {
  const int32_t number = Save(shapes_.front(), Currency::Parse("10"));
  const robust::CheckShape& netting =
      *std::find_if(shapes_.begin(), shapes_.end(), [](const robust::CheckShape& shape) { return shape.kind == 2; });
  const int32_t netted = Save(netting, Currency::Parse("5"));
  ExpectInvariants("after whole saves");
  Exec("delete from t_rp_NewCheckInfo where FID=" + std::to_string(netted));
  const int32_t contact = shapes_.front().rows.front().contact;
  Exec("delete from t_rp_NewCheckInfo where FID=" + std::to_string(number) + " and FContactID=" +
       std::to_string(contact));
  Exec("update ICSaleEntry set FRemainAmount=FRemainAmount-1 where FInterID=11 and FEntryID=1");
  const std::vector<std::string> broken = robust::BrokenInvariants(path_, baseline_, shapes_);
  std::string all;
  for (const std::string& line : broken) all += line + "\n";
  EXPECT_NE(all.find("document " + std::to_string(contact) + " "), std::string::npos) << all;
  EXPECT_NE(all.find("belong to no verification record"), std::string::npos) << all;
  EXPECT_NE(all.find("no whole verification"), std::string::npos) << all;
  EXPECT_NE(all.find("entry line ICSaleEntry:11:1"), std::string::npos) << all;
  EXPECT_NE(all.find("was made by a verification that is gone"), std::string::npos) << all;
}

}  // namespace
}  // namespace davuz::test
