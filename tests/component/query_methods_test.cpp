// The query methods never write the ledger: a filter or sort fragment that would end the query
// and begin another statement is refused before anything runs, and the connections of a query
// frame cannot write (temp tables aside) whatever reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "component/check_infos.h"
#include "component/new_bill_check.h"
#include "foundation/error_numbers.h"
#include "frame/request_frame.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "tests/support/ledger_test.h"

namespace davuz {
namespace {

using platform::ComponentRegistry;

// Runs the query methods of two components, and the bare connections of a request frame, against
// the demo ledger and checks that nothing in it changes. One test passes filter and sort fragments
// that carry a second statement and expects each call to raise before the added update is issued.
// The other skips the components and tries to write directly on both connections that a query
// frame hands out. Both take a snapshot first and compare it at the end, so a change is caught
// even where the expected error was raised.
class QueryMethodsTest : public test::LedgerTest {
 public:
  QueryMethodsTest() : LedgerTest(test::LedgerContent::kDemo) {}

  static std::shared_ptr<component::CheckInfos> Infos() {
    return ComponentRegistry::Instance().CreateObjectAs<component::CheckInfos>("davuzEvoro.CheckInfos");
  }
  static std::shared_ptr<component::NewBillCheck> Bills() {
    return ComponentRegistry::Instance().CreateObjectAs<component::NewBillCheck>("davuzEvoro.NewBillCheck");
  }
  /// The open receivable documents with the caller's filter `filter`.
  static void OpenDocuments(const std::string& sdsn, const std::string& filter) {
    auto props = Dictionary::Create();
    props->Set("bArp", Variant(true));
    props->Set("iBillType", Variant(int16_t{1}));
    props->Set("iCheckType", Variant(int16_t{0}));
    props->Set("iCheckmanner", Variant(int16_t{0}));
    props->Set("sFilter", Variant(filter));
    Bills()->getlist(sdsn, Variant(props));
  }
};

// The leading space lets this text be appended to any fragment and still parse as a statement of
// its own. It has no where clause, so running it once would change the whole table and show up in
// the snapshot.
constexpr const char* kWipe = " update t_RP_Contact set FRemainAmount=0,FRemainAmountFor=0";

TEST_F(QueryMethodsTest, FragmentThatBeginsAnotherStatementIsRefusedAndNothingRuns) {
  struct Case {
    const char* label;
    std::function<void(const std::string& sdsn)> call;
  };
  const std::string after_semicolon = std::string("1;") + kWipe;
  // T-SQL needs no semicolon between statements, so "1=1 update ..." is already two; looking for a
  // semicolon would not be enough to notice it.
  const std::string without_semicolon = std::string("1=1") + kWipe;
  // The voucher source and the open-document list put the fragment inside brackets of their own.
  const std::string closing_bracket = std::string("1=1 )") + kWipe + " --";
  // The ")x" closes the bracket and names the derived table, which completes the select before the
  // update begins. The trailing "--" turns whatever the method appends after the fragment into a
  // comment.
  const std::string closing_derived_table = std::string("1=1 )x") + kWipe + " --";
  const Case cases[] = {
      {"getlist, strSort",
       [&](const std::string& s) { Infos()->getlist(s, true, Dictionary::Create(), "", after_semicolon); }},
      {"getlist, strFilter",
       [&](const std::string& s) { Infos()->getlist(s, true, Dictionary::Create(), without_semicolon); }},
      {"getlistSum, strFilter",
       [&](const std::string& s) { Infos()->getlistSum(s, true, Dictionary::Create(), without_semicolon); }},
      {"GetZXForVoucher, sFilter", [&](const std::string& s) { Infos()->GetZXForVoucher(s, true, closing_bracket); }},
      {"NewBillCheck.getlist, sFilter", [&](const std::string& s) { OpenDocuments(s, closing_derived_table); }},
  };
  const test::Snapshot before = TakeSnapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The trace covers just the one call, so a statement found in issued_ can be tied to the
    // labelled case.
    StartTrace();
    try {
      c.call(sdsn_);
      // Reached only if the call returned without raising. The failure is recorded and the loop
      // still goes on to the other cases.
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), foundation::err::kDbCommandError);
      // The error number alone would also fit an ordinary SQL error. The count in the message
      // shows that the call was refused for holding a second statement.
      EXPECT_NE(error.description().find("2 statements where 1 is built"), std::string::npos)
          << error.description() << "\n" << ::testing::PrintToString(issued_);
    }
    StopTrace();
    // "FRemainAmount=0" is part of kWipe, so an empty result means the update was not issued at
    // all, rather than issued and then failed.
    EXPECT_TRUE(IssuedContaining("FRemainAmount=0").empty()) << ::testing::PrintToString(issued_);
  }
  ExpectSameRows(before, TakeSnapshot());
  // Fragments that stay inside the statement keep working.
  EXPECT_NO_THROW(Infos()->getlist(sdsn_, true, Dictionary::Create(), "k.FCheckAmount>0 and d.FNumber<>'a;b'",
                                   "FSortType desc, -- the kind first\n d.FNumber"));
  // The semicolon and the word update sit inside a block comment, so the text is still one
  // statement and must be accepted.
  EXPECT_NO_THROW(OpenDocuments(sdsn_, "b.FCustomer>0 /* ; update */"));
}

/// A public object of the test whose method runs in the query frame.
class QueryOwner : public platform::Component {};

TEST_F(QueryMethodsTest, ConnectionsOfAQueryFrameCannotWriteButKeepTheirTempTables) {
  auto owner = std::make_shared<QueryOwner>();
  frame::RequestFrame frame(*owner);
  const test::Snapshot before = TakeSnapshot();
  frame.Query(sdsn_, [&] {
    // Both connections of the frame's data source go through the same steps, since a limit set on
    // only one of them would leave the other able to write.
    for (db::ConnectionPtr connection : {frame.DataSource()->Connection(), frame.DataSource()->UnCommittedConnection()}) {
      EXPECT_TRUE(connection->IsReadOnly());
      EXPECT_THROW(connection->Execute(kWipe), ComError);
      EXPECT_THROW(connection->Execute("delete from t_rp_LockTable"), ComError);
      connection->Execute("select FID,FNumber into #TmpCheckInfo from t_RP_Contact");
      connection->Execute("update #TmpCheckInfo set FNumber='labelled'");
      // The labelled rows must equal the full count of t_RP_Contact, which proves that both the
      // copy into the temp table and the update of it took effect.
      EXPECT_EQ(connection->Execute("select count(*) from #TmpCheckInfo where FNumber='labelled'")->Value(0).ToLong(),
                Count("t_RP_Contact"));
      // Dropping the table lets the next round create the same name again, even if the two
      // connections share a session.
      connection->Execute("drop table #TmpCheckInfo");
    }
    return 0;
  });
  ExpectSameRows(before, TakeSnapshot());
  // The row with FInterID 1 must outlive the refused delete from t_rp_LockTable.
  EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), 1);
}

}  // namespace
}  // namespace davuz
