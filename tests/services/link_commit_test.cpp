// The write-back to linked source entries and the contract links of generated bills, on a real
// ledger file with the link metadata of a receipt line executing a contract entry.
#include "services/link_commit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/error_numbers.h"
#include "frame/request_frame.h"
#include "platform/component.h"
#include "tests/support/golden_statements.h"
#include "tests/support/save_fixture.h"
#include "verification/receive_bill_link.h"

namespace davuz::test {
namespace {

// Amounts are written as text and parsed, so no expected value starts out as a floating-point
// literal.
Currency M(const char* text) { return Currency::Parse(text); }

// Gives each test its own request frame over the ledger, together with builders for the metadata,
// the bill lines and the link request that have to agree with one another.
class LinkCommitTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    owner_ = std::make_shared<platform::Component>();
    frame_ = std::make_unique<frame::RequestFrame>(*owner_);
  }
  // The frame goes before the base fixture is torn down, because its data source was opened on
  // that fixture's ledger.
  void TearDown() override {
    frame_.reset();
    SaveFixture::TearDown();
  }
  // The reference belongs to frame_ and is valid no longer than the frame; each call initialises
  // the data source again.
  frame::CDataSource& DataSource(const std::string& language = "chs") {
    frame_->InitDataSource(SdsnWith("LANGUAGE=" + language));
    return *frame_->DataSource();
  }

  /// Contract entry 7 (line 2 of a contract, 1,000 including tax, 100 executed) is executed by
  /// the settle amounts of receive-bill lines of class `bill_class`; the field pair is checked.
  void ContractLinkMetadata(int source_class, int bill_class) const {
    const std::string src = std::to_string(source_class);
    const std::string dst = std::to_string(bill_class);
    // The keys are names resolved through ICClassTableInfo by class and key: K1 is the source
    // amount that sets the limit, C1 the source amount that is updated, and D1 the bill amount
    // that feeds it.
    Exec("insert into ICClassLinkCommit (FSrcClsTypID,FDstClsTypID,FCheckKey,FCommitKey) values (" + src + "," + dst +
         ",'K1','C1')");
    Exec("insert into ICClassLinkEntry (FSourClassTypeID,FDestClassTypeID,FSourFKey,FDestFKey,FISCheck) values (" +
         src + "," + dst + ",'K1','D1',1)");
    // The caption is part of the expected limit message, so changing it here breaks that test.
    Exec("insert into ICClassTableInfo (FClassTypeID,FKey,FTableName,FFieldName,FCaption_CHS,FCaption_CHT,"
         "FCaption_EN,FScale) values (" + dst + ",'D1','t_rp_ARBillOfSH','FSettleAmount','结算金额','結算金額',"
         "'Settled',2)");
    Exec("insert into ICClassTableInfo (FClassTypeID,FKey,FTableName,FFieldName,FScale) values (" + src +
         ",'C1','t_rpContractEntry','FReceiveAmount',2)");
    Exec("insert into ICClassTableInfo (FClassTypeID,FKey,FTableName,FFieldName,FScale) values (" + src +
         ",'K1','t_rpContractEntry','FAmountIncludeTax',2)");
    Exec("insert into ICClassType (FID,FPrimaryKey,FEPrimaryKey,FIndexKey,FName_CHS,FName_CHT,FName_EN) values (" +
         src + ",'FContractID','FEntryID','FIndex','销售合同','銷售合同','Sales contract')");
    Exec("insert into ICClassType (FID,FPrimaryKey,FEPrimaryKey,FIndexKey,FName_CHS,FName_CHT,FName_EN) values (" +
         dst + ",'FBillID','FEntryID','FIndex','收款单','收款單','Receipt')");
    // FEntryID_SRC is stored as the link column, yet the metadata of a contract source comes back
    // with FContractEntryID, the column that Line fills.
    Exec("insert into ICClassLink (FSourClassTypeID,FDestClassTypeID,FSRCIDKey,FSRCEntryIDKey,FSRCClassIDKey) "
         "values (" + src + "," + dst + ",'FID_SRC','FEntryID_SRC','FClassID_SRC')");
    // The starting point for the arithmetic in the tests: 100 of 1000 is used, so 900 more fits.
    Exec("insert into t_rpContractEntry (FEntryID,FContractID,FIndex,FAmountIncludeTax,FReceiveAmount) values "
         "(7,1,2,1000,100)");
  }
  /// Line `index` of bill 5 settling `amount` against contract entry `contract_entry`.
  void Line(int index, const char* amount, int contract_entry, int source_class = 0) const {
    // FEntryID is not supplied, so the tests count on lines being numbered 1, 2, 3 in the order
    // they are inserted. The amount goes into the statement as written and must be a valid SQL
    // number.
    Exec("insert into t_rp_ARBillOfSH (FBillID,FIndex,FSettleAmount,FContractEntryID,FClassID_SRC) values (5," +
         std::to_string(index) + "," + amount + "," + std::to_string(contract_entry) + "," +
         std::to_string(source_class) + ")");
  }
  // FInterID is 5 because Line writes to that bill. The entries are a comma-separated list that
  // ends up inside "FEntryID in (...)".
  foundation::DictionaryPtr Link(const char* op, const std::string& entries, int source = 1000019,
                                 int destination = 1000005) {
    auto link = Dictionary::Create();
    link->Set("FLanguageID", Variant("chs"));
    link->Set("FSourClassTypeid", Variant(int32_t{source}));
    link->Set("FDestclassTypeid", Variant(int32_t{destination}));
    link->Set("FInterID", Variant(int32_t{5}));
    link->Set("FBillEntryID", Variant(entries));
    link->Set("FOperate", Variant(op));
    return link;
  }
  Currency Executed() const { return Money("select FReceiveAmount from t_rpContractEntry where FEntryID=7"); }

  // Declared before frame_, so it is destroyed after the frame that was built on it.
  std::shared_ptr<platform::Component> owner_;
  std::unique_ptr<frame::RequestFrame> frame_;
};

// The language is matched without regard to case, as "En" shows. For chs the suffix is added on
// request, and an unknown language falls back to the bare column name. With the alias, callers can
// read the column under one name whatever the language.
TEST_F(LinkCommitTest, LangColumnByLanguage) {
  struct Case {
    const char* language;
    bool chs_suffix;
    bool alias;
    const char* expected;
  };
  const Case cases[] = {
      {"chs", true, true, "fcaption_CHS as fcaption"}, {"cht", true, true, "fcaption_CHT as fcaption"},
      {"En", false, false, "fcaption_EN"},             {"chs", false, true, "fcaption as fcaption"},
      {"xx", false, false, "fcaption"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services::LangColumn("fcaption", c.language, c.chs_suffix, c.alias), c.expected) << c.language;
  }
}

TEST_F(LinkCommitTest, MetadataQueryReadsTheCaptionsOfTheLanguage) {
  ExpectGoldenIn("services", "link_metadata_cht", {services::GetLinkCommitSQL("cht", 1000019, 1000005)});
}

TEST_F(LinkCommitTest, PairWithoutMetadataChangesNothing) {
  // The contract entry is inserted by hand because ContractLinkMetadata would also add the link
  // rows that this test needs absent. The line of 50 does point at entry 7, so the unchanged 100
  // is due to the missing metadata.
  Exec("insert into t_rpContractEntry (FEntryID,FContractID,FIndex,FAmountIncludeTax,FReceiveAmount) values "
       "(7,1,2,1000,100)");
  Line(1, "50", 7);
  foundation::RecordsetPtr metadata = services::ExecLinkCommit(DataSource(), *Link("+", "1"));
  EXPECT_TRUE(metadata->IsEOF());
  EXPECT_EQ(Executed(), M("100"));
}

TEST_F(LinkCommitTest, EntriesOfOneSourceAreSummedAddedAndTakenBack) {
  ContractLinkMetadata(1000019, 1000005);
  Line(1, "300", 7);
  Line(2, "200", 7);
  Line(3, "999", 0);
  StartTrace();
  foundation::RecordsetPtr metadata = services::ExecLinkCommit(DataSource(), *Link("+", "1,2"));
  StopTrace();
  ASSERT_FALSE(metadata->IsEOF());
  EXPECT_EQ(metadata->Value("FSRCEntryIDKey").ToString(), "FContractEntryID");
  EXPECT_EQ(Executed(), M("600"));
  EXPECT_TRUE(Issued("Update t_rpContractEntry set FReceiveAmount= t_rpContractEntry.FReceiveAmount+t2.FSettleAmount\r\n"
                     " From t_rpContractEntry\r\n inner join  (select FContractEntryID,sum(FSettleAmount) as "
                     "FSettleAmount from t_rp_ARBillOfSH where FEntryID in (1,2) Group by FContractEntryID) t2 on "
                     "t2.FContractEntryID = t_rpContractEntry.FEntryID\r\n"))
      << ::testing::PrintToString(issued_);
  services::ExecLinkCommit(DataSource(), *Link("-", "1,2"));
  EXPECT_EQ(Executed(), M("100"));
}

// The check reads the amounts after the update: 100 + 950 = 1050 exceeds 1000. Absolute values are
// compared, so negative contracts obey the same limit. The message is put together from the line's
// index, the caption of D1 and the name of the source class.
TEST_F(LinkCommitTest, LimitRaisesUnlessTheOptionsLiftIt) {
  ContractLinkMetadata(1000019, 1000005);
  Line(1, "950", 7);
  StartTrace();
  try {
    services::ExecLinkCommit(DataSource(), *Link("+", "1"));
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    StopTrace();
    EXPECT_TRUE(Issued("select fvalue from t_rp_systemprofile where fkey='FARContractAmountExcess'"));
    EXPECT_TRUE(Issued(" select top 1 Dest.FIndex,Src.FReceiveAmount,Src.FAmountIncludeTax  From t_rpContractEntry Src "
                       "\r\n inner join t_rp_ARBillOfSH Dest on  Dest.FContractEntryID = Src.FEntryID\r\n Where "
                       "Dest.FBillID = 5\r\n and ABS(Src.FReceiveAmount)>ABS(Src.FAmountIncludeTax)\r\n and "
                       "Dest.FEntryID in (1)"))
        << ::testing::PrintToString(issued_);
    EXPECT_EQ(error.number(), 5);
    EXPECT_EQ(error.source(), "Globals.ExecLinkCommit");
    EXPECT_EQ(error.description(), "第1行字段[结算金额]的数值超过销售合同最大可钩稽数值！");
  }
  // Outside a transaction the update stays: take it back, lift the limit and add again.
  Exec("update t_rpContractEntry set FReceiveAmount=100 where FEntryID=7");
  // An update and not an insert, so the option's row has to exist in the ledger already. With the
  // limit lifted, the same 1050 is accepted.
  Exec("update t_RP_SystemProfile set FValue='1' where FKey='FARContractAmountExcess'");
  services::ExecLinkCommit(DataSource(), *Link("+", "1"));
  EXPECT_EQ(Executed(), M("1050"));
}

TEST_F(LinkCommitTest, GeneratedBillReportsItsContractLinesOnly) {
  ContractLinkMetadata(1000020, 1000018);
  Line(1, "10", 0);
  Line(2, "20", 7);
  Line(3, "30", 7, 1000019);  // made from a contract: linked when it was made
  Line(4, "40", 0);
  Line(5, "50", 7);
  auto request = Dictionary::Create();
  request->Set("FLanguageID", Variant("chs"));
  request->Set("FDestclassTypeid", Variant(int32_t{1000018}));
  request->Set("FOperate", Variant("-"));
  request->Set("FInterID", Variant(int32_t{5}));
  request->Set("FSQLWhere", Variant(""));
  // The request carries results as well as input: the source class and the entry list are written
  // into it before the link commit uses them.
  verification::CommitReceiveBillLink(DataSource(), *request);
  EXPECT_EQ(request->Value("FSourClassTypeid").ToLong(), 1000020);
  EXPECT_EQ(request->Value("FBillEntryID").ToString(), "2,5");
  EXPECT_EQ(Executed(), M("30"));
}

// The metadata is in place here, so the missing link commit follows from the empty entry list. An
// empty list would otherwise produce "in ()", which is not valid SQL. The source class is still
// reported.
TEST_F(LinkCommitTest, GeneratedBillWithoutContractLinesCallsNoLinkCommit) {
  ContractLinkMetadata(1000019, 1000005);
  Line(1, "10", 0);
  auto request = Dictionary::Create();
  request->Set("FDestclassTypeid", Variant(int32_t{1000005}));
  request->Set("FOperate", Variant("+"));
  request->Set("FInterID", Variant(int32_t{5}));
  request->Set("FSQLWhere", Variant(""));
  StartTrace();
  verification::CommitReceiveBillLink(DataSource(), *request);
  StopTrace();
  EXPECT_EQ(request->Value("FSourClassTypeid").ToLong(), 1000019);
  EXPECT_EQ(request->Value("FBillEntryID").ToString(), "");
  EXPECT_TRUE(Issued("select Fentryid from t_rp_arbillofsh where FContractEntryID>0 and FClassid_SRC not in "
                     "(1000019,1000020,1000550,1000551) and fbillid=5"));
  for (const std::string& statement : issued_) EXPECT_EQ(statement.find("ICClasslinkcommit"), std::string::npos);

  // A bill class without a contract counterpart leaves the request untouched. No operation, bill
  // or filter is supplied, so the class has to be tested before those are needed.
  auto other = Dictionary::Create();
  other->Set("FDestclassTypeid", Variant(int32_t{1000002}));
  verification::CommitReceiveBillLink(DataSource(), *other);
  EXPECT_FALSE(other->Lookup("FSourClassTypeid"));
}

}  // namespace
}  // namespace davuz::test
