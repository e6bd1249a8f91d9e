// Shared property groups under concurrent threads: one group and one property per name,
// whole values seen by every reader, properties by position apart from those by name.
#include "platform/shared_property.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/error_numbers.h"

namespace davuz::platform {
namespace {

// Exercises the group manager first from one thread and then from eight racing on the same names.
// Creation calls report through the `exists` flag whether they found or made the object, so the
// flag is read straight after the call that sets it. The manager is one shared instance, so the
// two tests keep apart by using different group names.
TEST(SharedPropertyTest, GroupsAndPropertiesByNameAndPosition) {
  auto& manager = SharedPropertyGroupManager::Instance();
  bool exists = true;
  auto group = manager.CreatePropertyGroup("SQLite3.40DataSource", LockMode::LockSetGet, ReleaseMode::Process, exists);
  EXPECT_FALSE(exists);
  auto again = manager.CreatePropertyGroup("SQLite3.40DataSource", LockMode::LockMethod, ReleaseMode::Standard, exists);
  EXPECT_TRUE(exists);
  EXPECT_EQ(again, group);
  EXPECT_EQ(again->release(), ReleaseMode::Process);  // the existing group keeps its modes

  auto name = group->CreateProperty("DBMSName", exists);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(name->Value().IsEmpty());
  name->SetValue("SQLite");
  EXPECT_EQ(group->CreateProperty("DBMSName", exists), name);
  EXPECT_TRUE(exists);
  EXPECT_TRUE(group->Property("DBMSName")->Value() == "SQLite");

  auto first = group->CreatePropertyByPosition(1, exists);
  EXPECT_FALSE(exists);
  first->SetValue(int32_t{7});
  EXPECT_TRUE(group->PropertyByPosition(1)->Value() == int32_t{7});
  // Position 1 exists by now, yet the text "1" finds nothing. A missing property raises, whereas a
  // missing group comes back as null.
  EXPECT_THROW(group->Property("1"), ComError);
  EXPECT_THROW(group->PropertyByPosition(2), ComError);
  EXPECT_EQ(manager.Group("SQLite3.40DataSource"), group);

  // A group released in Standard mode ends with its last reference.
  {
    auto standard = manager.CreatePropertyGroup("Test.Standard", LockMode::LockSetGet, ReleaseMode::Standard, exists);
    EXPECT_FALSE(exists);
  }
  EXPECT_EQ(manager.Group("Test.Standard"), nullptr);
}

TEST(SharedPropertyTest, ConcurrentCreationAndAccess) {
  auto& manager = SharedPropertyGroupManager::Instance();
  constexpr int kThreads = 8;
  constexpr int kRounds = 500;
  std::atomic<int> groups_created{0};
  std::atomic<int> properties_created{0};
  std::atomic<int> torn_reads{0};
  const std::string long_a(200, 'a');
  const std::string long_b(200, 'b');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kRounds; ++k) {
        bool exists = false;
        // Process mode matters here: `group` is dropped at the end of a round, and in Standard
        // mode a moment without holders would end the group and let a second creation be counted.
        auto group = manager.CreatePropertyGroup("Test.Concurrent", LockMode::LockSetGet, ReleaseMode::Process, exists);
        if (!exists) ++groups_created;
        // k % 10 yields Value0 to Value9, so 8 * 500 = 4000 calls may create just 10 properties.
        auto property = group->CreateProperty("Value" + std::to_string(k % 10), exists);
        if (!exists) ++properties_created;
        // Even threads write 200 a's and odd ones 200 b's; a read that mixes two writes matches
        // neither text.
        property->SetValue(t % 2 == 0 ? long_a : long_b);
        std::string seen = property->Value().ToString();
        if (seen != long_a && seen != long_b) ++torn_reads;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(groups_created.load(), 1);
  EXPECT_EQ(properties_created.load(), 10);
  EXPECT_EQ(torn_reads.load(), 0);
}

}  // namespace
}  // namespace davuz::platform
