// AutoCheck on a real ledger file: which documents are verified in full, in part or not at
// all, the records and updates it leaves, its refusals (each leaving nothing), the statements
// it issues, and the explanation the log recognises in every language.
#include "automatic/auto_check.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "component/check_infos.h"
#include "foundation/error_numbers.h"
#include "outside/bill_update.h"
#include "tests/automatic/auto_fixture.h"

namespace davuz::test {
namespace {

class AutoCheckTest : public AutoFixture {};

/// What a document must look like after the run: its verified amount (nothing: no record)
/// and its remaining amount.
struct Expect {
  int id;
  const char* verified;  ///< nullptr: no record, document untouched
  const char* remaining;
};

struct SplitCase {
  const char* name;
  std::vector<DocRow> docs;
  std::vector<Expect> expect;
};

TEST_F(AutoCheckTest, SettlesTheNetBalanceSideFromTheOldestOn) {
  const std::vector<SplitCase> cases = {
      {"net balance 0: all in full",
       {{1, 3, "2026-03-01", "100"}, {2, 5, "2026-03-02", "100"}},
       {{1, "100", "0"}, {2, "100", "0"}}},
      {"invoice 100, older receipt 60: the invoice keeps 40",
       {{1, 5, "2026-03-01", "60"}, {2, 3, "2026-03-05", "100"}},
       {{1, "60", "0"}, {2, "60", "40"}}},
      {"invoices 50 and newer 70, receipt 60: the 70 keeps 60",
       {{1, 3, "2026-03-01", "50"}, {2, 5, "2026-03-02", "60"}, {3, 1, "2026-03-03", "70"}},
       {{1, "50", "0"}, {2, "60", "0"}, {3, "10", "60"}}},
      {"a newest document equal to the net balance keeps it whole; older ones are verified",
       {{1, 3, "2026-03-01", "30"}, {2, 5, "2026-03-02", "30"}, {3, 3, "2026-03-03", "40"}},
       {{1, "30", "0"}, {2, "30", "0"}, {3, nullptr, "40"}}},
      {"a red-letter invoice counts on the settlement side",
       {{1, 3, "2026-03-01", "100"}, {2, 3, "2026-03-02", "-30"}},
       {{1, "30", "70"}, {2, "-30", "0"}}},
      {"net balance on the settlement side: the receipt keeps it",
       {{1, 3, "2026-03-01", "40"}, {2, 5, "2026-03-02", "100"}},
       {{1, "40", "0"}, {2, "40", "60"}}},
      {"opening balances take part like their kinds",
       {{1, 13, "2026-01-01", "80"}, {2, 15, "2026-01-02", "50"}},
       {{1, "50", "30"}, {2, "50", "0"}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddDocuments(c.docs);
    AutoCheck(Selection());
    std::set<int> numbers;
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(e.id);
      const std::optional<Currency> verified = Verified(e.id);
      if (e.verified == nullptr) {
        EXPECT_FALSE(verified);
        EXPECT_EQ(Scalar("select FStatus from t_RP_Contact where FID=" + std::to_string(e.id)).ToLong(), 1);
      } else {
        ASSERT_TRUE(verified);
        EXPECT_EQ(*verified, M(e.verified));
        EXPECT_EQ(Scalar("select FStatus & 4 from t_RP_Contact where FID=" + std::to_string(e.id)).ToLong(), 4);
        EXPECT_EQ(Scalar("select FCheckType from t_RP_Contact where FID=" + std::to_string(e.id)).ToLong(), 1);
        numbers.insert(Scalar("select FID from t_RP_NewCheckInfo where FContactID=" + std::to_string(e.id)).ToLong());
      }
      EXPECT_EQ(Remaining(e.id), M(e.remaining));
    }
    EXPECT_EQ(numbers, std::set<int>{1});
    // What is verified on one side equals what is verified on the other.
    EXPECT_EQ(Money("select sum(case when c.FType in (5,6,15,16) then -r.FCheckAmount else r.FCheckAmount end) "
                    "from t_RP_NewCheckInfo r join t_RP_Contact c on c.FID=r.FContactID"),
              M("0"));
  }
}

TEST_F(AutoCheckTest, PartialVerificationKeepsTheDueAndRecordsTheRemainder) {
  AddDocuments({{1, 5, "2026-03-01", "60"}, {2, 3, "2026-03-05", "100"}});
  Exec("update t_RP_Contact set FDue=2 where FID=2");
  AutoCheck(Selection());
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=2").ToLong(), 2);
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=1").ToLong(), 0);
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=2"), M("40"));
  EXPECT_EQ(Money("select FRemainAmountFor from t_RP_NewCheckInfo where FContactID=2"), M("40"));
  // A document verified in full carries no remaining amount on its record (the column default).
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=1"), M("0"));
  // The record: the call's date, checker, partner, side and explanation.
  foundation::RecordsetPtr record = Query(
      "select FCheckDate,FChecker,FCustomer,FRP,FTransfer,FExplanation,FCurrencyID from "
      "t_RP_NewCheckInfo where FContactID=2");
  EXPECT_EQ(record->Value("FCheckDate").ToDate().ToDateString(), "2026-03-31");
  EXPECT_EQ(record->Value("FChecker").ToLong(), schema::AdministratorUserId);
  EXPECT_EQ(record->Value("FCustomer").ToLong(), 501);
  EXPECT_EQ(record->Value("FRP").ToLong(), 1);
  EXPECT_EQ(record->Value("FExplanation").ToString(), "自动核销");
  // The bills are flagged as verified.
  EXPECT_EQ(Scalar("select FArApStatus & 4 from ICSale where FInterID=2").ToLong(), 4);
  EXPECT_EQ(Scalar("select FStatus & 4 from t_rp_NewReceiveBill where FBillID=1").ToLong(), 4);
}

TEST_F(AutoCheckTest, OneSideOnlyWritesNothing) {
  AddDocuments({{1, 3, "2026-03-01", "100"}, {2, 1, "2026-03-02", "50"}});
  const Snapshot before = TakeSnapshot();
  AutoCheck(Selection());
  ExpectSameRows(before, TakeSnapshot());
}

TEST_F(AutoCheckTest, SelectionLeavesOtherDocumentsAlone) {
  AddDocuments({{1, 3, "2026-03-01", "100"},
                {2, 5, "2026-03-02", "100"},
                {3, 5, "2026-03-03", "100", 502},            // another partner
                {4, 5, "2026-03-04", "100", 501, 0, 0},      // not audited
                {5, 5, "2026-03-05", "100", 501, 0, 1 | 16},  // never offered
                {6, 5, "2026-03-06", "100", 501, 0, 1, 1, 1},  // an advance
                {7, 4, "2026-03-07", "100", 501}});            // payable side
  AutoCheck(Selection());
  EXPECT_TRUE(Verified(1));
  EXPECT_TRUE(Verified(2));
  for (int other : {3, 4, 5, 6, 7}) EXPECT_FALSE(Verified(other)) << other;
}

TEST_F(AutoCheckTest, CandidateQueryCarriesTheSelectionAndTheLockComesFirst) {
  AddDocuments({{1, 3, "2026-03-01", "100"}, {2, 5, "2026-03-02", "100"}});
  foundation::DictionaryPtr prop = Selection();
  prop->Set("FItemClassID", Variant(int32_t{1}));
  prop->Set("DepartmentID", Variant(int32_t{0}));
  prop->Set("EmployeeID", Variant(int32_t{7}));
  prop->Set("AmountFrom", Variant(M("10.5")));
  prop->Set("DateFrom", Variant("2026-01-01"));
  prop->Set("DateTo", Variant(int32_t{0}));
  prop->Set("ContractNo", Variant(" O'Hara "));
  StartTrace();
  AutoCheck(prop, true, "b.FNumber like 'DOC%'");
  StopTrace();
  const std::string expected =
      std::string(" select b.FRemainAmount,b.FRemainAmountFor,b.FAmount,b.FAmountFor,") +
      " b.FCurrencyID,b.FExchangeRate,b.FItemClassID," + " c.FOperator,b.FDepartment,b.FEmployee," +
      " b.FID,b.FType,b.FPre,b.FCheckType,b.FStatus  " + " from  t_rp_contact b,t_currency c " +
      " where  b.FCurrencyID=c.FCurrencyID  " + " and ( b.FType<=6 or ( b.FType>=11 and b.FType<=16 ) )   " +
      " and b.FRP=1" + " and (b.FStatus & 1)=1 " + " and (b.FStatus & 16)=0 " +
      " and b.FRemainAmount<>0 and b.FPre<>1 " + " and b.FCustomer=501" + " and b.FItemClassID=1" +
      " and FEmployee=7" + " and b.FCurrencyID=1" + " and b.FAmountFor>=10.5" + " and b.FDate>='2026-01-01'" +
      " and b.FContractNo='O''Hara'" + " and b.FNumber like 'DOC%'" + " order by b.FDate DESC,b.FID DESC ";
  ASSERT_TRUE(Issued(expected)) << ::testing::PrintToString(issued_);
  // The lock before the documents are read, the number after.
  const auto position = [&](const std::string& text) {
    for (size_t index = 0; index < issued_.size(); ++index) {
      if (Trimmed(issued_[index]) == Trimmed(text)) return index;
    }
    return issued_.size();
  };
  const size_t lock = position("Update t_rp_LockTable SET FInterID=-FInterID ");
  const size_t candidates = position(expected);
  const size_t number = position(" select max(FID) as  FID from t_rp_newcheckinfo ");
  EXPECT_LT(lock, candidates);
  EXPECT_LT(candidates, number);
  EXPECT_LT(number, issued_.size());
  // The employee filter matches no document: nothing is verified.
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
}

TEST_F(AutoCheckTest, UpdatesAndFlagsAsTheLedgerReceivesThem) {
  AddDocuments({{1, 1, "2026-03-01", "100"}, {2, 5, "2026-03-02", "60"}});
  StartTrace();
  AutoCheck(Selection());
  StopTrace();
  for (const char* text : {
           " select FRemainAmount from t_rp_contact where FID=2",
           " update t_rp_contact set FRemainAmount=0,FRemainAmountFor=0, FDue=0,FStatus=FStatus | 4,FCheckType=1  "
           "where FID=2",
           " update t_rp_contact set FRemainAmount=40,FRemainAmountFor=40, FStatus=FStatus | 4,FCheckType=1  where FID=1",
           " update t_rp_newreceivebill set FStatus=FStatus | 4  where FBillID=(select FBillID from t_rp_contact  where "
           "FID=2)",
           " update t_rp_arpbill set FStatus=FStatus | 4  where FBillID=(select FRPBillID from t_rp_contact  where FID=1)",
       }) {
    EXPECT_TRUE(Issued(text)) << text << "\n" << ::testing::PrintToString(issued_);
  }
}

TEST_F(AutoCheckTest, RefusesBadSelectionsInOrder) {
  struct Case {
    const char* name;
    std::map<std::string, Variant> prop;
    int32_t number;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"no partner", {{"FCheckDate", Variant("bad")}}, foundation::err::kNoAutoPartner, "缺少待自动核销的往来单位"},
      {"partner 0", {{"CustomerID", Variant(int32_t{0})}}, foundation::err::kNoAutoPartner, "缺少待自动核销的往来单位"},
      {"no date",
       {{"CustomerID", Variant(int32_t{501})}},
       foundation::err::kCheckRefused,
       "核销日期非法，请输入正确的日期!"},
      {"30 February",
       {{"CustomerID", Variant(int32_t{501})}, {"FCheckDate", Variant("2026-02-30")}},
       foundation::err::kCheckRefused,
       "核销日期非法，请输入正确的日期!"},
      {"no currency",
       {{"CustomerID", Variant(int32_t{501})}, {"FCheckDate", Variant("2026-03-31")}},
       foundation::err::kAutoLocalOnly,
       "只能对本币单据进行自动核销"},
      {"foreign currency",
       {{"CustomerID", Variant(int32_t{501})},
        {"FCheckDate", Variant("2026-03-31")},
        {"CurrencyID", Variant(int32_t{2})}},
       foundation::err::kAutoLocalOnly,
       "只能对本币单据进行自动核销"},
  };
  AddDocuments({{1, 3, "2026-03-01", "100"}, {2, 5, "2026-03-02", "100"}});
  const Snapshot before = TakeSnapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::DictionaryPtr prop = Dictionary::Create();
    for (const auto& [key, value] : c.prop) prop->Set(key, value);
    const ComError error = ErrorRaisedBy([&] { AutoCheck(prop); });
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.AutoCheck");
    EXPECT_EQ(error.description(), c.description);
  }
  ExpectSameRows(before, TakeSnapshot());
  // The message in the caller's language.
  const ComError english = ErrorRaisedBy([&] { AutoCheckAs(SdsnWith("LANGUAGE=en"), Dictionary::Create()); });
  EXPECT_EQ(english.description(), "No business partner was given for automatic verification");
}

TEST_F(AutoCheckTest, DocumentBoundToAnotherMannerStopsTheRunBeforeAnythingIsKept) {
  struct Case {
    int check_type;
    int32_t number;
    const char* description;
  };
  for (const Case& c : {Case{2, foundation::err::kCheckByItem, "You should Check this bill  by ICItem "},
                        Case{3, foundation::err::kCheckByBillNo, "You should Check this bill by  BillNo "}}) {
    SCOPED_TRACE(c.check_type);
    TearDown();
    SetUp();
    // The bound document is the oldest: the newer ones have been written when it is reached.
    AddDocuments({{1, 3, "2026-03-01", "10", 501, c.check_type},
                  {2, 3, "2026-03-02", "100"},
                  {3, 5, "2026-03-03", "100"}});
    const Snapshot before = TakeSnapshot();
    const ComError error = ErrorRaisedBy([&] { AutoCheck(Selection()); });
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck");
    EXPECT_EQ(error.description(), c.description);
    ExpectSameRows(before, TakeSnapshot());
  }
}

/// A document updater that fails on its first call.
class FailingBillUpdate final : public outside::BillUpdateService {
 public:
  void UpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {
    throw ComError(0x80040E14, "ziredOzed.NewBillUpdate", "the bill is locked by its module");
  }
  void UnUpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {}
  int32_t SaveRPBill(std::string_view, foundation::DictionaryPtr&, foundation::VectorPtr&) override { return 0; }
  int32_t SaveReceiveBillCheck(std::string_view, foundation::DictionaryPtr&, foundation::ObjectPtr&) override {
    return 0;
  }
  void SaveReceiveBillCheckEntry(std::string_view, int32_t, foundation::VectorPtr&) override {}
};

TEST_F(AutoCheckTest, FailingBillComponentLeavesNothing) {
  // The receipt (newest) is written first; the invoice's bill update then fails.
  AddDocuments({{1, 3, "2026-03-01", "100"}, {2, 5, "2026-03-02", "100"}});
  const Snapshot before = TakeSnapshot();
  platform::ScopedRegistration failing(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                       [] { return std::make_shared<FailingBillUpdate>(); });
  const ComError error = ErrorRaisedBy([&] { AutoCheck(Selection()); });
  EXPECT_EQ(error.description(), "the bill is locked by its module");
  ExpectSameRows(before, TakeSnapshot());
}

TEST_F(AutoCheckTest, LogShowsAutomaticVerificationsAsAutomaticInEveryLanguage) {
  AddDocuments({{1, 3, "2026-03-01", "100"}, {2, 5, "2026-03-02", "100"}});
  AutoCheckAs(SdsnWith("LANGUAGE=en"), Selection());
  EXPECT_EQ(Scalar("select count(*) from t_RP_NewCheckInfo where FExplanation='自动核销'").ToLong(), 2);
  for (const char* language : {"chs", "cht", "en"}) {
    SCOPED_TRACE(language);
    const auto count = [&](int check_type) {
      foundation::DictionaryPtr prop = Dictionary::Create();
      prop->Set("CheckDateFrom", "2026-03-01");
      prop->Set("CheckDateTo", "2026-03-31");
      prop->Set("BillDateFrom", "2026-01-01");
      prop->Set("BillDateTo", "2026-12-31");
      prop->Set("CheckType", Variant(int32_t{check_type}));
      auto infos =
          platform::ComponentRegistry::Instance().CreateObjectAs<component::CheckInfos>("davuzEvoro.CheckInfos");
      foundation::RecordsetPtr rs =
          infos->GetCheckInfoList(SdsnWith(std::string("LANGUAGE=") + language), true, prop, "", "");
      int rows = 0;
      for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) rows += rs->Value("FContactID").ToLong() > 0 ? 1 : 0;
      return rows;
    };
    EXPECT_EQ(count(4), 2);  // automatic verifications
    EXPECT_EQ(count(0), 0);  // receipt settlements leave them out
  }
}

}  // namespace
}  // namespace davuz::test
