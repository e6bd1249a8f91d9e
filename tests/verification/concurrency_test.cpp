// Two manual saves at once on one ledger file: the second waits at the lock until the first
// has committed, so it gets the next number and checks amounts against the first's records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "foundation/error_numbers.h"
#include "outside/bill_update.h"
#include "platform/component_registry.h"
#include "tests/support/save_fixture.h"
#include "tests/support/slow_first_bill_update.h"

namespace davuz::test {
namespace {

class ConcurrentSaveTest : public SaveFixture {
 protected:
  /// Runs a save of `first_amount` and, once it holds the lock, a save of `second_amount` on
  /// another thread, both against invoice 11 of 1,000; gives the second save's error, if any.
  std::optional<ComError> SaveTwice(const char* first_amount, const char* second_amount) {
    std::atomic<bool> first{true};
    std::promise<void> inside;
    platform::ScopedRegistration slow(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                      [&] { return std::make_shared<SlowFirstBillUpdate>(first, inside); });
    std::future<void> first_save = std::async(std::launch::async, [&] {
      foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, first_amount)});
      foundation::VectorPtr details = Rows({});
      Save(bills, details);
    });
    inside.get_future().wait();
    std::optional<ComError> second_error;
    std::future<void> second_save = std::async(std::launch::async, [&] {
      foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, second_amount)});
      foundation::VectorPtr details = Rows({});
      try {
        Save(bills, details);
      } catch (const ComError& error) {
        second_error = error;
      }
    });
    first_save.get();
    second_save.get();
    return second_error;
  }
};

TEST_F(ConcurrentSaveTest, SecondSaveGetsTheNextNumberAfterTheFirstCommits) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  const std::optional<ComError> error = SaveTwice("400", "500");
  ASSERT_FALSE(error) << error->HexNumber() << " " << error->description();
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 2);
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FID=1"), Currency::Parse("400"));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FID=2"), Currency::Parse("500"));
  // The second record's remaining amount counts the first verification.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FID=2"), Currency::Parse("100"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), Currency::Parse("100"));
}

TEST_F(ConcurrentSaveTest, SecondSaveChecksAgainstWhatTheFirstCommitted) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  const std::optional<ComError> error = SaveTwice("600", "600");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), foundation::err::kAmountExceeds) << error->description();
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), Currency::Parse("400"));
}

}  // namespace
}  // namespace davuz::test
