// The outcome of a root object's call from its votes and its participants' votes, with a
// recording resource in place of a database session; nested and repeated calls.
#include "platform/call_scope.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/component_registry.h"
#include "tests/platform/fake_resource.h"

namespace davuz::platform {
namespace {

using testing::FakeResource;
using Log = std::vector<std::string>;

/// A component whose one public method runs a body inside the call frame.
class Worker : public Component {
 public:
  // The scope opens before the body and closes when Run is left, normally or by an exception. The
  // outcome is settled at that point, so the tests read the log after Run returns.
  void Run(const std::function<void(Worker&)>& body) {
    CallScope scope(*this);
    body(*this);
  }
  ObjectContext& context() { return *GetObjectContext(); }
};

// Complete, Abort and Throw are done by the root itself; the Part values are done by a participant
// created inside the root's call.
enum class Act { Complete, Abort, PartComplete, PartAbort, PartThrowsCaught, Throw };

class CallScopeTest : public ::testing::Test {
 protected:
  std::shared_ptr<Worker> Root() { return ComponentRegistry::Instance().CreateObjectAs<Worker>("Test.Root"); }
  /// Enlists the recording resource in `worker`'s transaction.
  void EnlistIn(Worker& worker) {
    // Needs a worker that has a transaction, as the pointer is used unchecked; a loose object or a
    // directly created Test.Part has none.
    worker.context().transaction()->Enlist("db", std::make_shared<FakeResource>("db", log_));
  }

  // Shared with the resources, which write their commit and rollback entries into it.
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  // Required gives a directly created root its own transaction, while Supported lets Test.Part
  // join that of its creator. Both registrations end with the fixture.
  ScopedRegistration root_{"Test.Root", TransactionAttribute::Required, [] { return std::make_shared<Worker>(); }};
  ScopedRegistration part_{"Test.Part", TransactionAttribute::Supported, [] { return std::make_shared<Worker>(); }};
};

TEST_F(CallScopeTest, VoteSequencesDecideTheOutcome) {
  struct Case {
    const char* name;
    std::vector<Act> acts;
    const char* outcome;
  };
  // The root's last vote counts, so an abort followed by a complete commits. A participant's abort
  // is different: the root's later complete does not undo it. A participant that throws without
  // voting leaves no such mark when the root catches the error, and an error leaving the root
  // rolls back even after a complete.
  const Case cases[] = {
      {"no vote is no consent", {}, "db.rollback"},
      {"complete", {Act::Complete}, "db.commit"},
      {"abort", {Act::Abort}, "db.rollback"},
      {"abort then complete", {Act::Abort, Act::Complete}, "db.commit"},
      {"complete then abort", {Act::Complete, Act::Abort}, "db.rollback"},
      {"participant aborts", {Act::PartAbort, Act::Complete}, "db.rollback"},
      {"participant completes", {Act::PartComplete, Act::Complete}, "db.commit"},
      {"participant error caught", {Act::PartThrowsCaught, Act::Complete}, "db.commit"},
      {"participant ok, root aborts", {Act::PartComplete, Act::Abort}, "db.rollback"},
      {"error after complete", {Act::Complete, Act::Throw}, "db.rollback"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_->clear();
    auto root = Root();
    bool threw = false;
    try {
      root->Run([&](Worker& self) {
        // Enlisted before any act, so the case without votes also has a resource that records what
        // happened.
        EnlistIn(self);
        for (Act act : c.acts) {
          switch (act) {
            case Act::Complete: self.context().SetComplete(); break;
            case Act::Abort: self.context().SetAbort(); break;
            case Act::Throw: throw ComError(0x800440BEu, "root", "failed");
            case Act::PartComplete:
            case Act::PartAbort:
            case Act::PartThrowsCaught: {
              auto part = self.context().CreateInstanceAs<Worker>("Test.Part");
              // Both must share one transaction; otherwise the participant's vote could not affect
              // the root's outcome.
              EXPECT_EQ(part->context().transaction(), self.context().transaction());
              try {
                part->Run([act](Worker& p) {
                  if (act == Act::PartAbort) {
                    p.context().SetAbort();
                  } else if (act == Act::PartComplete) {
                    p.context().SetComplete();
                  } else {
                    throw ComError(0x80040E14u, "part", "sql");
                  }
                });
              } catch (const ComError&) {
              }
              break;
            }
          }
        }
      });
    } catch (const ComError& e) {
      threw = true;
      // The participant's error is caught inside the body, so only the root's own may arrive here.
      EXPECT_EQ(e.source(), "root");
    }
    // Throw stands last in its case, because an act after it would not run.
    EXPECT_EQ(threw, !c.acts.empty() && c.acts.back() == Act::Throw);
    // Compares the whole log, so a second commit or rollback would fail as well.
    EXPECT_EQ(*log_, (Log{c.outcome}));
  }
}

TEST_F(CallScopeTest, NestedCallsEndNothingAndEachCallGetsAFreshTransaction) {
  auto root = Root();
  root->Run([&](Worker& self) {
    EnlistIn(self);
    // Calls the same object again from inside its own call. The inner vote is kept and decides the
    // outer call, which casts none itself, so the commit comes only when the outer Run ends.
    self.Run([](Worker& inner) { inner.context().SetComplete(); });
    EXPECT_TRUE(log_->empty());  // the inner call ended nothing
  });
  EXPECT_EQ(*log_, (Log{"db.commit"}));

  // The next call starts with no vote and a new transaction.
  log_->clear();
  // Holding the pointer keeps the old transaction alive. Were it freed, a new one could get the
  // same address and the comparison below would fail by chance.
  std::shared_ptr<Transaction> first = root->context().transaction();
  root->Run([&](Worker& self) {
    EXPECT_EQ(self.context().vote(), Vote::None);
    EXPECT_NE(self.context().transaction(), first);
    // This call casts no vote, so the rollback shows that the earlier complete was not carried
    // over.
    EnlistIn(self);
  });
  EXPECT_EQ(*log_, (Log{"db.rollback"}));
}

TEST_F(CallScopeTest, FailingCommitRaisesFromTheCall) {
  auto root = Root();
  try {
    root->Run([&](Worker& self) {
      auto resource = std::make_shared<FakeResource>("db", log_);
      // The resource logs the commit attempt and then fails it, so the error arises while the call
      // is being ended, after the body has succeeded.
      resource->fail_commit = true;
      self.context().transaction()->Enlist("db", resource);
      self.context().SetComplete();
    });
    ADD_FAILURE() << "commit failure swallowed";
  } catch (const ComError& e) {
    EXPECT_EQ(e.description(), "commit failed");
  }
  // The failed commit is followed by a rollback of the same resource.
  EXPECT_EQ(*log_, (Log{"db.commit", "db.rollback"}));
}

TEST_F(CallScopeTest, ObjectsWithoutTransactionVoteHarmlessly) {
  Worker loose;  // built directly: a context without transaction
  loose.Run([](Worker& self) { self.context().SetAbort(); });
  EXPECT_FALSE(loose.context().IsInTransaction());
  // Created without a creator's context, a Supported object has no transaction to join, so its
  // vote has nothing to decide.
  auto part = ComponentRegistry::Instance().CreateObjectAs<Worker>("Test.Part");
  part->Run([](Worker& self) { self.context().SetComplete(); });
  EXPECT_FALSE(part->context().IsInTransaction());
}

}  // namespace
}  // namespace davuz::platform
