// The transaction: commit in enlistment order, a failing commit rolls back the rest and
// raises, rollback never raises, an unfinished transaction rolls back when released.
#include "platform/transaction.h"

#include <gtest/gtest.h>

#include "foundation/error_numbers.h"
#include "tests/platform/fake_resource.h"

namespace davuz::platform {
namespace {

using testing::FakeResource;
using Log = std::vector<std::string>;

// Checks the transaction by the calls it makes on its resources. Enlist registers a FakeResource
// under its own name and hands it back, so a test can set its failure flags before the transaction
// finishes. The FakeResources of a test append to the same log_, so comparing it with an expected
// list proves both which calls were made and their order. GoogleTest builds a new fixture for each
// test, so the log starts empty.
class TransactionTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeResource> Enlist(Transaction& transaction, const std::string& name) {
    auto resource = std::make_shared<FakeResource>(name, log_);
    transaction.Enlist(name, resource);
    return resource;
  }
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

TEST_F(TransactionTest, FindAsGivesAResourceOnlyAsWhatItIs) {
  // A resource of another kind under a key: found as itself or its base, never as the other.
  struct OtherResource : TransactionResource {
    void Commit() override {}
    void Rollback() override {}
  };
  Transaction transaction;
  auto fake = Enlist(transaction, "fake");
  // The pointer is of the base type but the object is a FakeResource, so the lookup by
  // FakeResource below succeeds only if it goes by the object's dynamic type.
  std::shared_ptr<TransactionResource> as_base = std::make_shared<FakeResource>("base", log_);
  transaction.Enlist("base", as_base);
  transaction.Enlist("other", std::make_shared<OtherResource>());

  EXPECT_EQ(transaction.FindAs<FakeResource>("fake"), fake);
  EXPECT_EQ(transaction.FindAs<TransactionResource>("fake"), fake);
  EXPECT_EQ(transaction.FindAs<FakeResource>("base"), as_base);  // enlisted as its base
  EXPECT_EQ(transaction.FindAs<FakeResource>("other"), nullptr);
  EXPECT_EQ(transaction.FindAs<OtherResource>("fake"), nullptr);
  EXPECT_EQ(transaction.FindAs<FakeResource>("none"), nullptr);

  auto replacement = std::make_shared<OtherResource>();
  transaction.Enlist("fake", replacement);  // replaced by another kind under the same key
  EXPECT_EQ(transaction.FindAs<FakeResource>("fake"), nullptr);
  EXPECT_EQ(transaction.FindAs<OtherResource>("fake"), replacement);
}

TEST_F(TransactionTest, CommitsInEnlistmentOrderOnce) {
  Transaction transaction;
  Enlist(transaction, "b");
  Enlist(transaction, "a");
  auto replacement = std::make_shared<FakeResource>("b2", log_);
  transaction.Enlist("b", replacement);  // same key: replaced in its place
  EXPECT_EQ(transaction.Find("b"), replacement);
  EXPECT_EQ(transaction.Find("c"), nullptr);
  transaction.Commit();
  // The transaction is finished by now, so this Commit and the Rollback after it must add nothing
  // to the log.
  transaction.Commit();
  transaction.Rollback();
  EXPECT_TRUE(transaction.IsFinished());
  EXPECT_EQ(*log_, (Log{"b2.commit", "a.commit"}));
  EXPECT_THROW(Enlist(transaction, "late"), ComError);
}

TEST_F(TransactionTest, FailingCommitRollsBackTheRestAndRaises) {
  Transaction transaction;
  Enlist(transaction, "a");
  Enlist(transaction, "b")->fail_commit = true;
  Enlist(transaction, "c");
  EXPECT_THROW(transaction.Commit(), ComError);
  // "a" has already committed and gets no rollback. FakeResource logs before it throws, so "b"
  // shows both its failed commit and its rollback; "c" is not asked to commit.
  EXPECT_EQ(*log_, (Log{"a.commit", "b.commit", "b.rollback", "c.rollback"}));
  EXPECT_TRUE(transaction.IsFinished());
}

TEST_F(TransactionTest, DoomedCommitRollsBackAndRaises) {
  Transaction transaction;
  Enlist(transaction, "a");
  transaction.Doom();
  try {
    transaction.Commit();
    ADD_FAILURE();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), foundation::err::kTransactionAborted);
  }
  EXPECT_EQ(*log_, (Log{"a.rollback"}));
}

TEST_F(TransactionTest, RollbackNeverRaisesAndReleaseRollsBack) {
  {
    Transaction transaction;
    Enlist(transaction, "a")->fail_rollback = true;
    Enlist(transaction, "b");
    EXPECT_NO_THROW(transaction.Rollback());
  }
  // "a" throws from its rollback, yet "b" still gets its call. Neither entry appears twice, so
  // leaving the block does not roll back a second time.
  EXPECT_EQ(*log_, (Log{"a.rollback", "b.rollback"}));
  log_->clear();
  {
    Transaction transaction;
    Enlist(transaction, "unfinished");
  }
  EXPECT_EQ(*log_, (Log{"unfinished.rollback"}));
}

}  // namespace
}  // namespace davuz::platform
