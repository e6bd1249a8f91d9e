// Two automatic runs and a manual save at once on one ledger file, each on a thread of its own
// with its own transaction: numbers stay unique and consecutive and no document is verified
// beyond its amount, because each call reads the documents only under the verification lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "outside/bill_update.h"
#include "tests/support/slow_first_bill_update.h"
#include "tests/automatic/auto_fixture.h"
#include "tests/support/check_rows.h"

namespace davuz::test {
namespace {

class ConcurrentAutoCheckTest : public AutoFixture {};

TEST_F(ConcurrentAutoCheckTest, RunsAndASaveAtOnceKeepNumbersAndAmountsRight) {
  // Partner 501: the first run settles March 1 to 10; the second, started meanwhile, all of
  // March. Partner 502: a manual save of its invoice against its receipt.
  AddDocuments({{1, 3, "2026-03-01", "100"},
                {2, 5, "2026-03-02", "60"},
                {3, 3, "2026-03-20", "50"},
                {4, 5, "2026-03-21", "90"},
                {11, 3, "2026-03-05", "100", 502},
                {12, 5, "2026-03-06", "100", 502}});
  std::atomic<bool> first{true};
  std::promise<void> inside;
  platform::ScopedRegistration slow(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                    [&] { return std::make_shared<SlowFirstBillUpdate>(first, inside); });

  std::future<void> first_run = std::async(std::launch::async, [&] {
    foundation::DictionaryPtr prop = Selection();
    prop->Set("DateTo", Variant("2026-03-10"));
    AutoCheck(prop);
  });
  inside.get_future().wait();
  std::future<void> second_run = std::async(std::launch::async, [&] { AutoCheck(Selection()); });
  std::future<void> save = std::async(std::launch::async, [&] {
    foundation::VectorPtr bills =
        CheckRows({CheckBillRow(11, 3, 11, M("100"), M("100")), CheckBillRow(12, 5, 12, M("100"), M("100"))});
    foundation::VectorPtr details = CheckRows({});
    NewChecker()->SaveCheckinfo(sdsn_, bills, details, true);
  });
  first_run.get();
  second_run.get();
  save.get();

  // Three calls, three numbers 1, 2, 3; the first run, holding the lock first, has 1.
  std::map<int, int> records_of;
  foundation::RecordsetPtr numbers = Query("select FID,count(*) n from t_RP_NewCheckInfo group by FID");
  for (numbers->MoveFirst(); !numbers->IsEOF(); numbers->MoveNext()) {
    records_of[numbers->Value("FID").ToLong()] = numbers->Value("n").ToLong();
  }
  ASSERT_EQ(records_of.size(), 3u);
  EXPECT_EQ(records_of.begin()->first, 1);
  EXPECT_EQ(records_of.rbegin()->first, 3);
  EXPECT_EQ(records_of[1], 2);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FContactID in (11,12)"), 2);

  // Every document: what its records verified is exactly what it lost, never more than it had.
  foundation::RecordsetPtr documents = Query(
      "select c.FID,c.FAmount,c.FRemainAmount,isnull(sum(r.FCheckAmount),0) checked from t_RP_Contact c left join "
      "t_RP_NewCheckInfo r on r.FContactID=c.FID group by c.FID,c.FAmount,c.FRemainAmount");
  for (documents->MoveFirst(); !documents->IsEOF(); documents->MoveNext()) {
    SCOPED_TRACE(documents->Value("FID").ToLong());
    const Currency amount = documents->Value("FAmount").ToCurrency();
    const Currency checked = documents->Value("checked").ToCurrency();
    EXPECT_EQ(amount - documents->Value("FRemainAmount").ToCurrency(), checked);
    EXPECT_LE(checked.Abs(), amount.Abs());
  }
  // Partner 501 is settled completely: the second run took what the first left.
  for (int id : {1, 2, 3, 4}) EXPECT_EQ(Remaining(id), M("0")) << id;
}

}  // namespace
}  // namespace davuz::test
