// The registry: ProgIDs without regard to case, replacement and restore of classes, unknown
// ProgIDs, and the transaction a new object gets from its attribute and its creator.
#include "platform/component_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/error_numbers.h"
#include "platform/component.h"

namespace davuz::platform {
namespace {

// Registers factories under test ProgIDs and looks at the objects the registry makes from them.
// Real and Fake add nothing to Component; they differ only in type, so a dynamic cast tells which
// factory ran. The registry is one instance shared by the whole process, which is why most tests
// register through ScopedRegistration, whose end puts back what was there before. Objects come
// either straight from the registry or through the context of another object, and that route helps
// to decide their transaction.
class Real : public Component {};
class Fake : public Component {};


TEST(ComponentRegistryTest, ProgIdsIgnoreCase) {
  ScopedRegistration reg("davuzEvoro.clsCheckinfo", TransactionAttribute::Supported,
                         [] { return std::make_shared<Real>(); });
  auto object = ComponentRegistry::Instance().CreateObject("davuzEvoro.clsCheckInfo");
  ASSERT_NE(std::dynamic_pointer_cast<Real>(object), nullptr);
  // The object reports the spelling used at registration, not the one asked for, which has a
  // capital I.
  EXPECT_EQ(object->ProgId(), "davuzEvoro.clsCheckinfo");
  EXPECT_EQ(object->TypeName(), "clsCheckinfo");
  EXPECT_TRUE(ComponentRegistry::Instance().IsRegistered("DAVUZEVORO.CLSCHECKINFO"));
}

TEST(ComponentRegistryTest, ReplacementIsRestored) {
  auto& registry = ComponentRegistry::Instance();
  ScopedRegistration real("Test.Replaced", TransactionAttribute::Required, [] { return std::make_shared<Real>(); });
  {
    // The other spelling hits the same entry, so this replaces both the factory and the attribute
    // until the block ends.
    ScopedRegistration fake("test.REPLACED", TransactionAttribute::NotSupported,
                            [] { return std::make_shared<Fake>(); });
    EXPECT_NE(std::dynamic_pointer_cast<Fake>(registry.CreateObject("Test.Replaced")), nullptr);
    EXPECT_EQ(registry.Find("Test.Replaced")->attribute, TransactionAttribute::NotSupported);
  }
  EXPECT_NE(std::dynamic_pointer_cast<Real>(registry.CreateObject("Test.Replaced")), nullptr);
  EXPECT_EQ(registry.Find("Test.Replaced")->attribute, TransactionAttribute::Required);
  {
    ScopedRegistration only("Test.Temporary", TransactionAttribute::Supported, [] { return std::make_shared<Real>(); });
  }
  // Nothing was registered under this name before, so restoring means removing it.
  EXPECT_FALSE(registry.IsRegistered("Test.Temporary"));
}

TEST(ComponentRegistryTest, UnknownProgIdAndWrongType) {
  try {
    ComponentRegistry::Instance().CreateObject("QZBBase.NoSuchThing");
    ADD_FAILURE();
  } catch (const ComError& e) {
    // The standard COM code for an invalid class string. The source names the ProgID that was
    // asked for.
    EXPECT_EQ(e.HexNumber(), "0x800401F3");
    EXPECT_EQ(e.description(), "Invalid class string");
    EXPECT_EQ(e.source(), "QZBBase.NoSuchThing");
  }
  ScopedRegistration reg("Test.Real", TransactionAttribute::Supported, [] { return std::make_shared<Real>(); });
  try {
    ComponentRegistry::Instance().CreateObjectAs<Fake>("Test.Real");
    ADD_FAILURE();
  } catch (const ComError& e) {
    // The ProgID is known and its object can be made, but it is not a Fake. That gives an error of
    // its own, not a null pointer.
    EXPECT_EQ(e.number(), foundation::err::kNoInterface);
  }
}

TEST(ComponentRegistryTest, TransactionFollowsAttributeAndCreator) {
  using TA = TransactionAttribute;
  ScopedRegistration r1("Test.NotSupported", TA::NotSupported, [] { return std::make_shared<Real>(); });
  ScopedRegistration r2("Test.Supported", TA::Supported, [] { return std::make_shared<Real>(); });
  ScopedRegistration r3("Test.Required", TA::Required, [] { return std::make_shared<Real>(); });
  ScopedRegistration r4("Test.RequiresNew", TA::RequiresNew, [] { return std::make_shared<Real>(); });
  enum class Expect { None, Joins, New };
  struct Case {
    const char* prog_id;
    bool parent_in_transaction;  // false: direct creation (CreateObject)
    Expect expect;
  };
  // Supported and Required both join a parent's transaction. They part on direct creation, where
  // Supported goes without and Required starts one.
  const Case cases[] = {
      {"Test.NotSupported", true, Expect::None}, {"Test.Supported", true, Expect::Joins},
      {"Test.Required", true, Expect::Joins},    {"Test.RequiresNew", true, Expect::New},
      {"Test.NotSupported", false, Expect::None}, {"Test.Supported", false, Expect::None},
      {"Test.Required", false, Expect::New},     {"Test.RequiresNew", false, Expect::New},
  };
  auto parent = ComponentRegistry::Instance().CreateObject("Test.Required");
  const ObjectContext& parent_context = *parent->GetObjectContext();
  // Stops the test here, since the rows that join or start anew are measured against the parent's
  // transaction.
  ASSERT_TRUE(parent_context.IsInTransaction());
  ASSERT_TRUE(parent_context.IsTransactionRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prog_id) + (c.parent_in_transaction ? " inside" : " direct"));
    std::shared_ptr<Component> child =
        c.parent_in_transaction
            ? std::static_pointer_cast<Component>(parent_context.CreateInstance(c.prog_id))
            : ComponentRegistry::Instance().CreateObject(c.prog_id);
    const ObjectContext& context = *child->GetObjectContext();
    switch (c.expect) {
      case Expect::None: EXPECT_FALSE(context.IsInTransaction()); break;
      case Expect::Joins:
        EXPECT_EQ(context.transaction(), parent_context.transaction());
        EXPECT_FALSE(context.IsTransactionRoot());
        break;
      case Expect::New:
        ASSERT_TRUE(context.IsInTransaction());
        // This also holds for direct creation: the parent is alive with an open transaction, yet
        // an object made straight from the registry does not pick it up.
        EXPECT_NE(context.transaction(), parent_context.transaction());
        EXPECT_TRUE(context.IsTransactionRoot());
        break;
    }
  }
  // A Required object created inside a context without transaction starts its own.
  auto loose = ComponentRegistry::Instance().CreateObject("Test.NotSupported");
  auto required = loose->GetObjectContext()->CreateInstanceAs<Real>("Test.Required");
  EXPECT_TRUE(required->GetObjectContext()->IsTransactionRoot());
}

TEST(ComponentRegistryTest, ConcurrentRegistrationAndCreation) {
  auto& registry = ComponentRegistry::Instance();
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The counter is
    // shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      std::string own = "Test.Thread" + std::to_string(t);
      for (int k = 0; k < 200; ++k) {
        registry.Register(own, TransactionAttribute::Supported, [] { return std::make_shared<Real>(); });
        if (registry.CreateObject(own)) ++created;
        // All threads register this one name over and over, so creation runs while its entry is
        // being replaced.
        registry.Register("Test.Shared", TransactionAttribute::Required, [] { return std::make_shared<Fake>(); });
        if (registry.CreateObject("test.shared")) ++created;
      }
      registry.Unregister(own);
    });
  }
  for (auto& thread : threads) thread.join();
  // Removed only after the join. A thread that dropped the shared name on finishing could make
  // another's CreateObject throw.
  registry.Unregister("Test.Shared");
  // Two objects in each of 200 rounds on 8 threads make 3200, so no creation may come back null.
  EXPECT_EQ(created.load(), 8 * 200 * 2);
}

}  // namespace
}  // namespace davuz::platform
