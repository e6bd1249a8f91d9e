// The security component and the function-right check: the user of the property string,
// administrators, rights of a user and its groups per subsystem, and the refusal that names
// the user and the right.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "component/new_bill_check.h"
#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "ledger/codes.h"
#include "outside/security_info.h"
#include "platform/component_registry.h"
#include "platform/transaction.h"
#include "services/rights.h"
#include "tests/services/rights_fixture.h"

namespace davuz::test {
namespace {

// Checks who a call's user is and whether that user holds a function right, from the rows of
// t_User, t_Group and t_ObjectAccess through to the ComError that refuses. SetUp grants the clerk
// and its group a few rights on top of the RightsTest ledger. The tests then ask through a data
// source made by As() or FromSdsn(), which also marks one call: answers are remembered within it
// and asked afresh in the next. Later tests cover reads inside an open transaction, rights changed
// between two calls of a public object, and a component that answers no without raising.
class SecurityTest : public RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    // The clerk may settle (kind 0) and read the log on the receivable side, and undo on the
    // payable side; its group adds kind 1 on the receivable side.
    Allow(kClerk, ledger::RightObjectReceivable, ledger::RightSettlement | ledger::RightViewLog);
    // This right goes to the group alone, so a check of the clerk that finds it must have gone
    // through the t_Group membership.
    Allow(kGroup, ledger::RightObjectReceivable, ledger::RightAdvanceAgainstDocument);
    Allow(kClerk, ledger::RightObjectPayable, ledger::RightUndo);
  }
  // Adds one access row. The mask is a set of bits, so several rights for one subsystem fit in a
  // single row; payable_mask further down relies on the clerk having one payable row to overwrite.
  void Allow(int user_id, int subsystem, int mask) {
    Exec("insert into t_ObjectAccess (FUserID,FObjectType,FObjectID,FAccessMask) values (" +
         std::to_string(user_id) + "," + std::to_string(ledger::RightObjectKind) + "," +
         std::to_string(subsystem) + "," + std::to_string(mask) + ")");
  }
  /// The error CheckFunctionRight raises, or nullopt when the right is there.
  std::optional<ComError> Refusal(int user_id, int subsystem, int mask, const char* caller) {
    try {
      // As() makes a new data source here, so no answer remembered from an earlier check can
      // influence this one.
      services::CheckFunctionRight(As(user_id), subsystem, ledger::RightObjectKind, mask, caller);
      return std::nullopt;
    } catch (const ComError& error) {
      return error;
    }
  }
};

TEST_F(SecurityTest, TheUserIsTheOneOfThePropertyString) {
  EXPECT_EQ(services::CurrentUserID(As(kClerk)), kClerk);
  EXPECT_EQ(services::CurrentUserID(As(kAdmin)), kAdmin);
  // The administrator comes with the installation rows and gets no access row in SetUp, so the
  // answer cannot rest on a granted right.
  EXPECT_TRUE(services::UserIsAdministrator(As(kAdmin)));
  EXPECT_FALSE(services::UserIsAdministrator(As(kClerk)));
}

TEST_F(SecurityTest, PropertyStringWithoutAKnownUserIsRefused) {
  const std::string without_user = "ConnectString={" + ConnectString() + "};SubID=AR";
  struct Case {
    std::string sdsn;
    const char* named;
  };
  // The first three carry a numeric id that t_User rejects: no row, a disabled account, a group
  // instead of a person. The last two give no usable id, because UserID is absent or is a name
  // instead of a number. The second field is the text the error must contain.
  const Case cases[] = {
      {Sdsn(kUnknown), "999"},
      {Sdsn(kForbidden), "gone"},
      {Sdsn(kGroup), "cashiers"},
      {without_user, "names no user"},
      {"ConnectString={" + ConnectString() + "};UserID=clerk;SubID=AR", "names no user"},
  };
  for (const Case& c : cases) {
    try {
      services::CurrentUserID(FromSdsn(c.sdsn));
      // Reached only when no error was raised. ADD_FAILURE records that and lets the loop go on
      // with the remaining cases.
      ADD_FAILURE() << "accepted: " << c.sdsn;
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), outside::kErrAccessDenied);
      EXPECT_NE(error.description().find(c.named), std::string::npos) << error.description();
    }
  }
}

TEST_F(SecurityTest, RightsOfTheUserAndItsGroupsPerSubsystem) {
  struct Case {
    int user_id;
    int subsystem;
    int mask;
    bool granted;
  };
  // A mask with several bits needs all of them: the clerk holds RightSettlement on the receivable
  // side but not RightUndo, so asking for both is refused. Rights do not carry over between
  // subsystems either, as RightUndo is granted on the payable side and refused on the receivable
  // one.
  const Case cases[] = {
      {kClerk, ledger::RightObjectReceivable, ledger::RightSettlement, true},
      {kClerk, ledger::RightObjectReceivable, ledger::RightAdvanceAgainstDocument, true},  // group
      {kClerk, ledger::RightObjectReceivable, ledger::RightViewLog, true},
      {kClerk, ledger::RightObjectReceivable, ledger::RightUndo, false},
      {kClerk, ledger::RightObjectReceivable, ledger::RightSettlement | ledger::RightUndo, false},
      {kClerk, ledger::RightObjectPayable, ledger::RightUndo, true},
      {kClerk, ledger::RightObjectPayable, ledger::RightSettlement, false},
      {kClerk3, ledger::RightObjectReceivable, ledger::RightViewLog, false},
      {kAdmin, ledger::RightObjectPayable, ledger::RightReceiptAgainstPayment, true},
  };
  for (const Case& c : cases) {
    const auto refusal = Refusal(c.user_id, c.subsystem, c.mask, "CheckInfos.GetList");
    EXPECT_EQ(!refusal.has_value(), c.granted)
        << "user " << c.user_id << " subsystem " << c.subsystem << " mask " << c.mask;
  }
}

TEST_F(SecurityTest, UserWithoutTheRightForAKindIsRefusedWithTheRightNamed) {
  const char* const words[] = {"verification of type 0", "verification of type 1",
                               "verification of type 2", "verification of type 3",
                               "verification of type 4", "verification of type 5",
                               "verification of type 6"};
  // The clerk's payable row holds only RightUndo and the group has no payable row, so each kind
  // from 0 to 6 must be refused.
  for (int kind = 0; kind <= 6; ++kind) {
    const auto refusal =
        Refusal(kClerk, ledger::RightObjectPayable, ledger::RightOfKind(kind), "NewBillCheck.GetList");
    // Has to be an ASSERT: the lines below read through the optional, which is not allowed when it
    // is empty.
    ASSERT_TRUE(refusal.has_value()) << kind;
    EXPECT_EQ(refusal->number(), outside::kErrAccessDenied);
    // The component raised this error itself, so the source is its own name and the caller appears
    // only in the description.
    EXPECT_EQ(refusal->source(), "QZBBase.SecurityInfo.AccessCheck");
    const std::string& text = refusal->description();
    EXPECT_NE(text.find("clerk"), std::string::npos) << text;
    EXPECT_NE(text.find(words[kind]), std::string::npos) << text;
    EXPECT_NE(text.find("subsystem 112"), std::string::npos) << text;
    EXPECT_NE(text.find("NewBillCheck.GetList"), std::string::npos) << text;
  }
}

TEST_F(SecurityTest, ReadsInsideTheCallsTransaction) {
  // A user written earlier in the same transaction is known to the security component.
  auto transaction = std::make_shared<platform::Transaction>();
  frame::CDataSource& writer = As(kAdmin);
  // Writer and reader are two data sources, and the shared transaction is what lets the second see
  // user 40 before a commit. The reader's transaction is likewise set before its first question.
  writer.SetTransaction(transaction);
  writer.Connection()->Execute(
      "insert into t_User (FUserID,FName,FDataVokeType,FIsGroup,FForbidden) values (40,'new',1,0,0)");
  frame::CDataSource& reader = As(40);
  reader.SetTransaction(transaction);
  EXPECT_EQ(services::CurrentUserID(reader), 40);
  transaction->Rollback();
  // The rollback removed user 40. A fresh As(40) is needed, since the reader above may still hold
  // its earlier answer.
  EXPECT_THROW(services::CurrentUserID(As(40)), ComError);
}

TEST_F(SecurityTest, OneCallAsksOnceAndTheNextCallSeesRightsChangedInBetween) {
  // Within one call (one data source) each question is asked of the tables once.
  frame::CDataSource& call = As(kClerk);
  StartTrace();
  // The first round may query the tables, with a single statement on t_ObjectAccess covering both
  // the clerk and its group. The trace is then emptied, so anything recorded in the second round
  // means an answer was not remembered.
  for (int round = 0; round < 2; ++round) {
    services::CheckFunctionRight(call, ledger::RightObjectReceivable, ledger::RightObjectKind,
                                 ledger::RightSettlement, "x");
    EXPECT_EQ(services::CurrentUserID(call), kClerk);
    EXPECT_FALSE(services::UserIsAdministrator(call));
    EXPECT_FALSE(services::ItemRightsDisabled(call));
    EXPECT_EQ(services::GetItemClassRight(call, kClerk, 1), 0);
    if (round == 0) {
      EXPECT_EQ(IssuedContaining("from t_ObjectAccess").size(), 1u);
      issued_.clear();
    }
  }
  // The streamed front() is evaluated only when the check fails, and then the list has at least
  // one entry.
  EXPECT_TRUE(issued_.empty()) << issued_.front();
  StopTrace();

  // Each call of a public object asks afresh: a right granted or taken away in between counts.
  auto check = platform::ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>(
      "davuzEvoro.NewBillCheck");
  foundation::DictionaryPtr prop = foundation::Dictionary::Create();
  prop->Set("CustomerID", Variant(int32_t{kCust01001}));
  prop->Set("FCheckDate", Variant("2026-03-31"));
  prop->Set("CurrencyID", Variant(int32_t{1}));
  // Tells a refusal from a completed call. A ComError with another number also returns true but is
  // recorded as a failure, so it cannot pass for a refusal unnoticed.
  const auto refused = [&] {
    try {
      check->AutoCheck(Sdsn(kClerk, "AP"), false, prop);
      return false;
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), outside::kErrAccessDenied) << error.description();
      return true;
    }
  };
  // Replaces the whole mask instead of adding to it, so a right that should stay must be named
  // again.
  const auto payable_mask = [&](int mask) {
    Exec("update t_ObjectAccess set FAccessMask=" + std::to_string(mask) + " where FUserID=" +
         std::to_string(kClerk) + " and FObjectID=" + std::to_string(ledger::RightObjectPayable));
  };
  // The same object is used for the three calls, and only the RightSettlement bit changes between
  // them. The results refused, accepted, refused therefore show that it keeps no answer from one
  // call to the next.
  EXPECT_TRUE(refused());
  payable_mask(ledger::RightUndo | ledger::RightSettlement);
  EXPECT_FALSE(refused());
  payable_mask(ledger::RightUndo);
  EXPECT_TRUE(refused());
}

/// A security component that answers "no" instead of raising.
class SilentSecurity final : public outside::SecurityInfoComponent {
 public:
  // Names the clerk whatever the property string says, so the check gets past identifying the user
  // and on to AccessCheck.
  int16_t GetCurrentUserID(std::string_view) override { return kClerk; }
  bool IsAdministrator(std::string_view) override { return false; }
  bool AccessCheck(std::string_view, int32_t, int32_t, int32_t, bool, std::string_view) override {
    return false;
  }
};

TEST_F(SecurityTest, AnAnswerOfNoWithoutAnErrorStillRefuses) {
  platform::ScopedRegistration fake(outside::kSecurityInfoProgId, platform::TransactionAttribute::Supported,
                                    [] { return std::make_shared<SilentSecurity>(); });
  const auto refusal = Refusal(kClerk, ledger::RightObjectReceivable, ledger::RightUndo, "NewBillCheck.UnDoCheck");
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->number(), outside::kErrAccessDenied);
  // With no error from the component, the check raises its own and uses the caller's name as
  // source, unlike the component's refusal, which carries the component's name.
  EXPECT_EQ(refusal->source(), "NewBillCheck.UnDoCheck");
  EXPECT_NE(refusal->description().find("undo of a verification"), std::string::npos);
}

}  // namespace
}  // namespace davuz::test
