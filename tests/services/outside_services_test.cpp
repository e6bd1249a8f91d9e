// Tests of the numbering and default-account wrappers over the default outside components: the
// numbers and accounts they give, the counter left behind, and the fallbacks on failure.
#include <gtest/gtest.h>

#include "foundation/vocabulary.h"
#include "outside/system_profile.h"
#include "platform/call_scope.h"
#include "platform/component_registry.h"
#include "services/outside_services.h"
#include "services_fixture.h"

namespace davuz {
namespace {

// Checks the bill numbers and default accounts that the services wrappers return, and the counters
// they leave in t_rp_BillNumber. The tests put rows into the per-test ledger, call a wrapper with
// the property string from Sdsn() and compare the answer, in the numbering tests also the stored
// FNextNumber. The component behind a wrapper comes from the registry that the fixture fills, so
// failures are staged by replacing or unregistering it there. A failure shows as empty text or
// account 0, not as an exception. The last test skips the wrappers and asks the options component
// itself.
class OutsideServicesTest : public test::ServicesTest {};

/// A component that fails every call, to check the fallbacks.
class FailingClassInfo final : public outside::ClassInfoComponent {
 public:
  std::string GetBillNo(std::string_view, std::string_view, std::string_view, bool, bool) override {
    // The wrapper has to catch this ComError itself: the test that registers this class expects
    // empty text back and has no handler of its own.
    throw ComError(foundation::Hr(0x80004005), "D5UZevid.ClassInfo", "numbering is down");
  }
};

TEST_F(OutsideServicesTest, BillNumbersAdvancePerClassType) {
  Exec("insert into t_rp_BillNumber (FClassTypeID,FPrefix,FNextNumber,FLength) values "
       "(1000021,'QTYS',41,4)");
  // The number is the prefix followed by FNextNumber padded with zeros to FLength digits: 41 with
  // length 4 gives QTYS0041. Two numbers taken move the counter from 41 to 43, the next free one.
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000021", "", false, true), "QTYS0041");
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000021", "", false, true), "QTYS0042");
  EXPECT_EQ(Scalar("select FNextNumber from t_rp_BillNumber where FClassTypeID=1000021").ToLong(), 43);

  // Looking ahead does not take the number; a number the caller has is kept.
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000021", "", true, true), "QTYS0043");
  // Either flag alone is enough to leave the counter untouched: true in the fourth argument above,
  // false in the fifth here. Both calls therefore show the same 43.
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000021", "", false, false), "QTYS0043");
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000021", "ZX-7", false, true), "ZX-7");
  EXPECT_EQ(Scalar("select FNextNumber from t_rp_BillNumber where FClassTypeID=1000021").ToLong(), 43);

  // A class without a counter row starts one at 1.
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000015", "", false, true), "000001");
  // The second call proves that the first one stored its new row. Such a row has no prefix and
  // pads to six digits.
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000015", "", false, true), "000002");
  EXPECT_EQ(Scalar("select FNextNumber from t_rp_BillNumber where FClassTypeID=1000015").ToLong(), 3);
}

TEST_F(OutsideServicesTest, NumberTakenInsideTheCallersTransactionRollsBackWithIt) {
  Exec("insert into t_rp_BillNumber (FClassTypeID,FPrefix,FNextNumber,FLength) values "
       "(1000005,'SK',1,3)");
  auto transaction = std::make_shared<platform::Transaction>();
  // Passing this context lets the numbering work inside the caller's transaction, although the
  // fixture registers the component as NotSupported. On a separate session its counter update
  // would meet the SQLite write lock taken below.
  platform::ObjectContext caller(platform::TransactionAttribute::Required, transaction, true);
  {
    // The caller already writes: the embedded database's write lock is held by its session.
    db::Connection connection;
    connection.Open(ConnectString(), transaction.get());
    connection.Execute("Update t_rp_LockTable SET FInterID=-FInterID ");
    EXPECT_EQ(services::GetBillNo(Sdsn(), "1000005", "", false, true, &caller), "SK001");
    // SK002 shows that the second call sees the counter change of the first before anything is
    // committed.
    EXPECT_EQ(services::GetBillNo(Sdsn(), "1000005", "", false, true, &caller), "SK002");
  }
  // The inner block has ended, so the caller's connection is gone before the rollback. The counter
  // returns to 1, and SK001 and SK002 will be given out again.
  transaction->Rollback();
  EXPECT_EQ(Scalar("select FNextNumber from t_rp_BillNumber where FClassTypeID=1000005").ToLong(), 1);
}

TEST_F(OutsideServicesTest, BillNumberFailuresGiveEmptyText) {
  EXPECT_EQ(services::GetBillNo(Sdsn(), "not a class", "", false, true), "");
  // The class type is a valid one here; what fails is opening a ledger file that was not created.
  EXPECT_EQ(services::GetBillNo("ConnectString={Provider=SQLite;Data Source=" + (dir_ / "none.db").string() + "}",
                                "1000005", "", false, true),
            "");
  {
    platform::ScopedRegistration failing(outside::kClassInfoProgId,
                                         platform::TransactionAttribute::NotSupported,
                                         [] { return std::make_shared<FailingClassInfo>(); });
    EXPECT_EQ(services::GetBillNo(Sdsn(), "1000005", "", false, true), "");
  }
  // From here no component stands behind the ProgID, so creating it fails, a different path from a
  // component that throws when called.
  platform::ComponentRegistry::Instance().Unregister(outside::kClassInfoProgId);
  EXPECT_EQ(services::GetBillNo(Sdsn(), "1000005", "", false, true), "");
}

TEST_F(OutsideServicesTest, DefaultAccountOfThePartnerElseOfTheClassTypeElseZero) {
  Exec("insert into t_rp_DefaultAccount (FItemClassID,FItemID,FClassTypeID,FAccountID) values "
       "(1,301,1000021,1122)");
  Exec("insert into t_rp_DefaultAccount (FItemClassID,FItemID,FClassTypeID,FAccountID) values "
       "(1,0,1000021,1131)");
  platform::ObjectContext context;
  // Partner 301 has its own row and gets 1122. Partner 302 has none and falls back to the row with
  // FItemID 0, which gives 1131.
  EXPECT_EQ(services::GetDefaultAcctID(context, Sdsn(), 1, 301, 1000021), 1122);
  EXPECT_EQ(services::GetDefaultAcctID(context, Sdsn(), 1, 302, 1000021), 1131);
  // The fallback row counts only for its own item class and class type: item class 8, or class
  // type 1000005, matches neither row and gives 0.
  EXPECT_EQ(services::GetDefaultAcctID(context, Sdsn(), 8, 301, 1000021), 0);
  EXPECT_EQ(services::GetDefaultAcctID(context, Sdsn(), 1, 301, 1000005), 0);
  EXPECT_EQ(services::GetDefaultAcctID(context, "UserName=nobody", 1, 301, 1000021), 0);
  platform::ComponentRegistry::Instance().Unregister(outside::kArpPublicProgId);
  EXPECT_EQ(services::GetDefaultAcctID(context, Sdsn(), 1, 301, 1000021), 0);
}

TEST_F(OutsideServicesTest, OptionsComponentListsRowsByKeyFilter) {
  Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','FItemClassAR2001','1')");
  Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','FItemClassAP3001','1')");
  platform::ObjectContext context;
  auto options = context.CreateInstanceAs<outside::SystemProfileComponent>(outside::kSystemProfileProgId);
  foundation::RecordsetPtr rs = options->getlist(Sdsn(), " FKey like 'FItemClassAR%' ");
  ASSERT_EQ(rs->RecordCount(), 1);
  // The prefix FItemClassAR is 12 characters long, so what is left of the key is the item class
  // number, 2001.
  EXPECT_EQ(rs->Value("FKey").ToString().substr(12), "2001");
}

}  // namespace
}  // namespace davuz
