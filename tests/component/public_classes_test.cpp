// Tests of the three public classes as their clients reach them, through the component
// registry: ProgIDs, the queries that answer from the ledger, the methods not offered yet, and
// the property string's duplicate key refused by every method that takes one.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "component/check_infos.h"
#include "component/cls_check_info.h"
#include "component/new_bill_check.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "foundation/cparse.h"
#include "platform/component_registry.h"
#include "tests/support/error_raised_by.h"
#include "tests/support/ledger_test.h"

namespace davuz {
namespace {

using platform::ComponentRegistry;

/// The methods this version does not offer yet, as "<Class>.<Method>". Remove a line when the
/// method is wired to its subsystem.
const std::set<std::string> kNotOffered = {
};

/// One public method called with plain arguments on a new object of its class.
struct Method {
  // Key that kNotOffered and kHandlers are searched with. The match is exact, so letter case
  // counts: "CheckInfos.getlist" is not "CheckInfos.GetList".
  std::string name;  ///< "<Class>.<Method>"
  // False for the methods that get no property string; their call ignores its argument, and the
  // duplicate key test skips them.
  bool takes_sdsn;
  // Creates the object inside the call, so each run starts from a new one and the table itself
  // holds no component.
  std::function<void(const std::string& sdsn)> call;
};

/// What the error handler of a method makes of an error raised in it (the parser's included):
/// the source it raises with and, for one method, the number.
struct Handler {
  // Compared as a whole string, so the differing letter case and the colon in one of the entries
  // are part of what is expected.
  const char* source;
  int32_t number;  ///< 0: the caught number stays
};
// A method without an entry here is expected to let the parser's number through, and its source is
// not checked. Adding an entry makes the duplicate key test check the source too, and the number
// if it is not 0.
const std::map<std::string, Handler> kHandlers = {
    {"CheckInfos.GetBillCheckList", {"Davuzevoro.SaveCheckinfo", 0}},
    {"clsCheckInfo.SaveCheckinfo", {"Davuzevoro.SaveCheckinfo", 0}},
    {"clsCheckInfo.SaveCheckEntry", {"DavUzevoro:SaveCheckinfo", 0}},
    {"NewBillCheck.SaveCheckinfo", {"Davuzevoro.SaveCheckinfo", 0}},
    {"NewBillCheck.SaveCheckByNumber", {"davuzEvoro.NewBillCheck.SaveCheckinfo", foundation::err::kCheckRefused}},
};

/// A ledger-row update complete enough for its statements to be built (they are built before
/// the property string is read).
foundation::DictionaryPtr ContactUpdate() {
  auto bill = Dictionary::Create();
  for (const char* key : {"FType", "FRemainAmountFor", "FCheckAmount", "FCheckAmountFor", "FCheckManer",
                          "FContactID", "FBillID"}) {
    bill->Set(key, Variant(int32_t{1}));
  }
  return bill;
}

// This helper and the next two go through the registry by ProgID instead of constructing the
// class, so the calls take the same way in as a client's.
std::shared_ptr<component::CheckInfos> NewCheckInfos() {
  return ComponentRegistry::Instance().CreateObjectAs<component::CheckInfos>("davuzEvoro.CheckInfos");
}
std::shared_ptr<component::clsCheckInfo> NewClsCheckInfo() {
  return ComponentRegistry::Instance().CreateObjectAs<component::clsCheckInfo>("davuzEvoro.clsCheckInfo");
}
std::shared_ptr<component::NewBillCheck> NewNewBillCheck() {
  return ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
}

/// Every public method of the three classes.
std::vector<Method> AllMethods(const db::ConnectionPtr& connection) {
  // A factory rather than one shared dictionary: it runs when a method is called, so nothing a
  // method puts into its dictionary reaches the next call.
  auto dict = [] { return Dictionary::Create(); };
  // The lambdas that need the connection capture by copy, although the parameter is a reference.
  // They therefore keep their own pointer, which matters where the caller passes a temporary, as
  // in AllMethods(Open()), that is gone before the loop body runs.
  return {
      {"CheckInfos.GetItemBalList", true, [](const std::string& s) { NewCheckInfos()->GetItemBalList(s, 3, 1); }},
      {"CheckInfos.GetCheckID", true, [](const std::string& s) { NewCheckInfos()->GetCheckID(s, true); }},
      {"CheckInfos.getlist", true, [=](const std::string& s) { NewCheckInfos()->getlist(s, true, dict()); }},
      {"CheckInfos.getlistSum", true, [=](const std::string& s) { NewCheckInfos()->getlistSum(s, true, dict()); }},
      {"CheckInfos.GetCheckInfoList", true,
       [=](const std::string& s) { NewCheckInfos()->GetCheckInfoList(s, true, dict()); }},
      {"CheckInfos.GetZXForVoucher", true, [](const std::string& s) { NewCheckInfos()->GetZXForVoucher(s, true); }},
      {"CheckInfos.GetYsZxForVoucher", true,
       [](const std::string& s) { NewCheckInfos()->GetYsZxForVoucher(s, true); }},
      {"CheckInfos.GetBillCheckList", true,
       [=](const std::string& s) { NewCheckInfos()->GetBillCheckList(s, Variant(dict())); }},
      {"CheckInfos.CreateBillCheckList", false,
       [=](const std::string&) { NewCheckInfos()->CreateBillCheckList(connection); }},
      {"CheckInfos.GetBillDetail", true,
       [](const std::string& s) { NewCheckInfos()->GetBillDetail(s, 1, 1, 0, "", "", false); }},
      {"clsCheckInfo.SaveCheckinfo", true, [=](const std::string& s) { NewClsCheckInfo()->SaveCheckinfo(s, dict()); }},
      {"clsCheckInfo.SaveCheckEntry", true, [=](const std::string& s) { NewClsCheckInfo()->SaveCheckEntry(s, dict()); }},
      {"clsCheckInfo.UpdateCheckDetailinfo", true,
       [=](const std::string& s) { NewClsCheckInfo()->UpdateCheckDetailinfo(s, dict()); }},
      {"clsCheckInfo.UpdateCheckContact", true,
       [](const std::string& s) { NewClsCheckInfo()->UpdateCheckContact(s, ContactUpdate()); }},
      {"NewBillCheck.getlist", true, [=](const std::string& s) { NewNewBillCheck()->getlist(s, Variant(dict())); }},
      {"NewBillCheck.getlist_old", true,
       [](const std::string& s) { NewNewBillCheck()->getlist_old(s, "", false, 1, true, 0, Variant()); }},
      {"NewBillCheck.SaveCheckinfo", true,
       [](const std::string& s) {
         // Nothing is added to either vector: the call is about how the method answers plain
         // arguments, not about a verification that succeeds.
         foundation::VectorPtr bills = Vector::Create();
         foundation::VectorPtr details = Vector::Create();
         NewNewBillCheck()->SaveCheckinfo(s, bills, details, true);
       }},
      {"NewBillCheck.UnDoCheck", true,
       [](const std::string& s) {
         foundation::VectorPtr checks = Vector::Create();
         NewNewBillCheck()->UnDoCheck(s, checks, true, 1);
       }},
      {"NewBillCheck.AutoCheck", true, [=](const std::string& s) { NewNewBillCheck()->AutoCheck(s, true, dict()); }},
      {"NewBillCheck.DoAutocheck", true, [=](const std::string& s) { NewNewBillCheck()->DoAutocheck(s, dict()); }},
      {"NewBillCheck.SetAutoCheckRs", false,
       [](const std::string&) {
         // The result is dropped; the tests look just at whether the call raises and with what.
         foundation::RecordsetPtr out;
         NewNewBillCheck()->SetAutoCheckRs(Recordset::Create(), out);
       }},
      {"NewBillCheck.SaveCheckByNumber", true,
       [=](const std::string& s) { NewNewBillCheck()->SaveCheckByNumber(s, dict()); }},
  };
}

class PublicClassesTest : public test::LedgerTest {
 protected:
  /// Rows of the tables a verification writes, to show that a call wrote nothing.
  std::vector<int> WrittenRows() const {
    // Callers compare two of these vectors, so the order of the tables must stay fixed. Counts
    // show rows added or removed, not a row changed in place.
    return {Count("t_RP_NewCheckInfo"), Count("t_rp_CheckEntry"), Count("t_Log"), Count("t_RP_Contact")};
  }
};

TEST_F(PublicClassesTest, ProgIdsIgnoreLetterCaseAndCarryTheirTransactionAttribute) {
  struct Case {
    const char* prog_id;
    bool in_transaction;  // created directly: only NewBillCheck starts one of its own
  };
  // Each class appears in two spellings, and both must give the same transaction attribute.
  const Case kCases[] = {
      {"davuzEvoro.CheckInfos", false}, {"DAVUZEVORO.CHECKINFOS", false}, {"davuzevoro.clscheckinfo", false},
      {"davuzEvoro.clsCheckInfo", false}, {"davuzEvoro.NewBillCheck", true}, {"Davuzevoro.newbillcheck", true},
  };
  for (const Case& c : kCases) {
    auto object = ComponentRegistry::Instance().CreateObject(c.prog_id);
    // Fatal, because the next line dereferences the object.
    ASSERT_NE(object, nullptr) << c.prog_id;
    EXPECT_EQ(object->GetObjectContext()->IsInTransaction(), c.in_transaction) << c.prog_id;
  }
  // CreateObject returns a general pointer, so the cast proves which class a ProgID in other
  // letter case led to; an object of another class would give null here.
  EXPECT_NE(std::dynamic_pointer_cast<component::CheckInfos>(
                ComponentRegistry::Instance().CreateObject("DAVUZEVORO.CHECKINFOS")),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<component::NewBillCheck>(
                ComponentRegistry::Instance().CreateObject("davuzevoro.newbillcheck")),
            nullptr);
  // An unknown ProgID must raise an error, not return null.
  EXPECT_EQ(test::ErrorRaisedBy([] { ComponentRegistry::Instance().CreateObject("davuzEvoro.NoSuchClass"); }).number(),
            foundation::err::kInvalidClassString);
}

TEST_F(PublicClassesTest, CheckInfosQueriesAnswerFromTheLedger) {
  // This row and the next share type 3, invoice 1005 and entry 1, so they must come back as one
  // balance: 100.10 + 0.0001 = 100.1001, 14.3 + 0.0002 = 14.3002, and quantity 2 + 0.5 = 2.5.
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FInvoiceID,FEntryID,FCheckAmount,FCheckAmountFor,"
       "FCheckQuantity) values (1,1,3,1005,1,100.10,14.3,2)");
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FInvoiceID,FEntryID,FCheckAmount,FCheckAmountFor,"
       "FCheckQuantity) values (2,2,3,1005,1,0.0001,0.0002,0.5)");
  // Same invoice and entry but type 13: it must stay out of the sums, and its 999 would show
  // plainly if the type were not filtered.
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FInvoiceID,FEntryID,FCheckAmount,FCheckAmountFor,"
       "FCheckQuantity) values (3,3,13,1005,1,999,999,9)");
  for (int fid = 1; fid <= 3; ++fid) {
    Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FItemClassID) values (" + std::to_string(fid) + "," +
         std::to_string(fid) + ",1)");
  }
  // Differs from the three rows above in its item class, 8 instead of 1. GetCheckID must return it
  // for false and the other three for true.
  Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FItemClassID) values (50,9,8)");

  auto infos = NewCheckInfos();
  foundation::RecordsetPtr balances = infos->GetItemBalList(sdsn_, 3, 1005);
  ASSERT_EQ(balances->RecordCount(), 1);
  EXPECT_EQ(balances->Value("FEntryID").ToLong(), 1);
  EXPECT_EQ(balances->Value("FCheckAmount").ToCurrency(), Currency::Parse("100.1001"));
  EXPECT_EQ(balances->Value("FCheckAmountFor").ToCurrency(), Currency::Parse("14.3002"));
  // Quantities are floating point, so this comparison tolerates a few units in the last place,
  // while the two amounts above must match exactly.
  EXPECT_DOUBLE_EQ(balances->Value("FCheckQuantity").ToDouble(), 2.5);

  // A set, because the order of the returned rows is not part of the check.
  std::set<int> receivable;
  foundation::RecordsetPtr ids = infos->GetCheckID(sdsn_, true);
  for (ids->MoveFirst(); !ids->IsEOF(); ids->MoveNext()) receivable.insert(ids->Value(0).ToLong());
  EXPECT_EQ(receivable, (std::set<int>{1, 2, 3}));
  foundation::RecordsetPtr payable = infos->GetCheckID(sdsn_, false);
  // Fatal, since the next line reads the row; it also shows that none of the rows 1 to 3 is in
  // this list.
  ASSERT_EQ(payable->RecordCount(), 1);
  EXPECT_EQ(payable->Value(0).ToLong(), 50);
}

// The list says which methods are refused: a listed method raises E_NOTIMPL and writes nothing,
// every other method, called with the same plain arguments, does its work or refuses them with
// an error of its own.
TEST_F(PublicClassesTest, MethodsNotOfferedAreExactlyTheListedOnes) {
  const auto connection = Open();
  const std::vector<Method> methods = AllMethods(connection);
  std::set<std::string> known;
  for (const Method& method : methods) known.insert(method.name);
  // Catches a misspelt or outdated entry, which would otherwise match no method and go unnoticed.
  for (const std::string& name : kNotOffered) EXPECT_TRUE(known.count(name)) << name << " is no public method";

  for (const Method& method : methods) {
    // Taken anew for each method, because offered methods run earlier in the loop may have written
    // rows of their own.
    const std::vector<int> before = WrittenRows();
    // Stays 0 when the call returns normally, so success and a refusal with another number both
    // count as offered below. An exception other than ComError is not caught here and fails the
    // test.
    int32_t number = 0;
    std::string source;
    try {
      method.call(sdsn_);
    } catch (const ComError& error) {
      number = error.number();
      source = error.source();
    }
    if (kNotOffered.count(method.name) == 0) {
      EXPECT_NE(number, foundation::err::kNotImplemented) << method.name << " is offered";
      continue;
    }
    EXPECT_EQ(number, foundation::err::kNotImplemented) << method.name;
    // The refusal must name its method, for example "davuzEvoro.NewBillCheck.AutoCheck".
    EXPECT_EQ(source, "davuzEvoro." + method.name);
    EXPECT_EQ(WrittenRows(), before) << method.name;
  }
}

// A save and an automatic verification that are refused (not offered, or their arguments
// refused) leave their transaction finished, voted abort, with no lock behind.
TEST_F(PublicClassesTest, RefusedVerificationsRollTheirTransactionBack) {
  // The loop variable is a std::string, not a char pointer, so the comparison below is by content.
  for (const std::string name : {"NewBillCheck.SaveCheckinfo", "NewBillCheck.AutoCheck"}) {
    SCOPED_TRACE(name);
    // Created outside the lambda so that the object outlives the error and its context can be
    // examined afterwards.
    auto check = NewNewBillCheck();
    const ComError error = test::ErrorRaisedBy([&] {
      if (name == "NewBillCheck.SaveCheckinfo") {
        foundation::VectorPtr bills = Vector::Create();
        foundation::VectorPtr details = Vector::Create();
        check->SaveCheckinfo(sdsn_, bills, details, true);
      } else {
        check->AutoCheck(sdsn_, true, Dictionary::Create());
      }
    });
    // Compares two booleans: the not-implemented number must come exactly when the method is
    // listed, and a different error exactly when it is not.
    EXPECT_EQ(error.number() == foundation::err::kNotImplemented, kNotOffered.count(name) == 1) << error.description();
    const auto context = check->GetObjectContext();
    EXPECT_TRUE(context->IsVotedAbort());
    // Fatal, because the transaction is dereferenced next. It must still be reachable from the
    // context after it has ended.
    ASSERT_NE(context->transaction(), nullptr);
    EXPECT_TRUE(context->transaction()->IsFinished());
    EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
    // No lock is left behind: another connection writes at once.
    Exec("insert into t_rp_LockTable (FInterID) values (1); delete from t_rp_LockTable where FInterID=1");
  }
}

TEST_F(PublicClassesTest, DuplicateKeyInThePropertyStringFailsEveryMethodThatTakesOne) {
  // Adds a second UserName to the fixture's property string, which makes the key a duplicate.
  const std::string duplicate = Sdsn("UserName=again");
  const std::vector<int> before = WrittenRows();
  for (const Method& method : AllMethods(Open())) {
    if (!method.takes_sdsn) continue;
    const ComError error = test::ErrorRaisedBy([&] { method.call(duplicate); });
    const auto handler = kHandlers.find(method.name);
    const bool handled = handler != kHandlers.end();
    // An entry with number 0 keeps the parser's number, as for clsCheckInfo.SaveCheckinfo;
    // NewBillCheck.SaveCheckByNumber replaces it with kCheckRefused.
    EXPECT_EQ(error.number(),
              handled && handler->second.number != 0 ? handler->second.number : foundation::kErrDuplicateKey)
        << method.name << ": " << error.source() << " " << error.description();
    if (handled) {
      EXPECT_EQ(error.source(), handler->second.source) << method.name;
    }
    // The description must survive in all cases, even where the handler changes the number or the
    // source.
    EXPECT_EQ(error.description(), "This key is already associated with an element of this collection")
        << method.name;
  }
  // Checked once after the loop: the counts must be the same after all the refused calls together.
  EXPECT_EQ(WrittenRows(), before);
}

TEST_F(PublicClassesTest, NewBillDetailTakesAConnectionAndDoesNothing) {
  const auto connection = Open();
  const std::vector<int> before = WrittenRows();
  auto check = NewNewBillCheck();
  check->NewBillDetail(connection);
  EXPECT_TRUE(connection->IsOpen());
  // Queried through the connection that was passed in, which shows that it still works and would
  // also see rows written on it but not yet committed.
  EXPECT_EQ(connection->Execute("select count(*) from t_RP_NewCheckInfo")->Value(0).ToLong(), 0);
  // A null connection must be accepted too; an exception here would fail the test.
  check->NewBillDetail(nullptr);
  EXPECT_EQ(WrittenRows(), before);
}

}  // namespace
}  // namespace davuz
