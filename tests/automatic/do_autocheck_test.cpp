// DoAutocheck on a real ledger file: every answer it gives, the lines it allocates and saves,
// the contract and order rules of the selection, refunds and foreign currency, stage 1's own
// transactions kept when stage 3 fails, and the candidate queries' selection tail.
#include "automatic/do_autocheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automatic/row_candidates.h"
#include "outside/amount_settlement.h"
#include "tests/automatic/auto_fixture.h"

namespace davuz::test {
namespace {

/// An open line of a test document.
struct LineOf {
  // For an invoice this is also the last digit of FDetailID, so it must stay from 1 to 9: invoice
  // 11 with entry 2 gives 112, and 112 / 10 leads back to 11.
  int entry;
  const char* amount_for;
  const char* contract = "";
  const char* order = "";
  int link = 0;  ///< a receipt line settling this invoice line (FDetailID), 0 for none
};

// The members are public because CandidateFilterTest below, a plain TEST not derived from this
// class, takes its selection from Prop.
class DoAutocheckTest : public AutoFixture {
 public:
  void SetUp() override {
    AutoFixture::SetUp();
    // The partner must be in t_Item: DoAutocheck answers -1 for a key that is not there, and its
    // other refusals open with this number and name, "C501:Hengda". The base SetUp runs first, as
    // the row goes into the ledger it prepares.
    Exec("insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (501,1,'C501','Hengda')");
  }

  /// A sales invoice `id` of 501 with its lines (FDetailID id*10+entry) and its ledger row.
  void AddInvoice(int id, const char* date, const std::vector<LineOf>& lines, int currency = 1, double rate = 1) const {
    Currency total;
    for (const LineOf& line : lines) total += Currency::Parse(line.amount_for);
    const std::string sid = std::to_string(id);
    const std::string rate_text = Variant(rate).ToString();
    // The local amount is converted from the total here and from each line below. The two agree as
    // long as no product is rounded, as with 100 at rate 7 giving 700.
    const std::string local = total.MulDouble(rate).ToString();
    std::string sql = "insert into ICSale (FInterID,FBillNo,FClassTypeID,FArApStatus,FCustID,FItemClassID,FDate,"
                      "FFincDate,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                      sid + ",'XS-" + sid + "',1000002,1,501,1,'" + date + "','" + date + "'," +
                      std::to_string(currency) + "," + rate_text + "," + local + "," + total.ToString() + "," + local +
                      "," + total.ToString() + ")\r\nSET IDENTITY_INSERT ICSaleEntry ON\r\n";
    for (const LineOf& line : lines) {
      const std::string amount_local = Currency::Parse(line.amount_for).MulDouble(rate).ToString();
      sql += "insert into ICSaleEntry (FDetailID,FInterID,FEntryID,FQty,FRemainQty,FAmountIncludeTax,"
             "FStdAmountIncludeTax,FRemainAmount,FRemainAmountFor,FContractBillNo,FOrderBillNo) values (" +
             std::to_string(id * 10 + line.entry) + "," + sid + "," + std::to_string(line.entry) + ",0,0," +
             line.amount_for + "," + amount_local + "," + amount_local + "," + line.amount_for + ",'" + line.contract +
             "','" + line.order + "')\r\n";
    }
    // Transact-SQL lets a session have IDENTITY_INSERT on for one table at a time, so it is
    // switched off here before Contact's statements turn it on for t_RP_Contact.
    sql += "SET IDENTITY_INSERT ICSaleEntry OFF\r\n";
    // The document's key is also the key of its ledger row, so the invoices and receipts of one
    // test share one range of numbers and need different ids.
    Exec(sql + Contact(id, 3, 0, "XS-" + sid, date, local, total.ToString(), currency, rate_text, "FInvoiceID"));
  }

  /// A receipt bill `id` of 501 (an advance with `pre` 1, a refund with -1: its header and
  /// ledger row then negative) with its lines and ledger row.
  void AddReceipt(int id, const char* date, const std::vector<LineOf>& lines, int pre = 0, int currency = 1,
                  double rate = 1) const {
    Currency total;
    for (const LineOf& line : lines) total += Currency::Parse(line.amount_for);
    // Only the header and ledger amounts turn negative; the lines below keep positive amounts.
    // Refund 31 with one line of 30 has -30 in its header and 30 in the line.
    if (pre == -1) total = -total;
    const std::string sid = std::to_string(id);
    const std::string rate_text = Variant(rate).ToString();
    const std::string local = total.MulDouble(rate).ToString();
    std::string sql = "SET IDENTITY_INSERT t_rp_NewReceiveBill ON\r\ninsert into t_rp_NewReceiveBill (FBillID,FRP,FPre,"
                      "FClassTypeID,FStatus,FNumber,FDate,FFincDate,FItemClassID,FCustomer,FCurrencyID,FExchangeRate,"
                      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                      sid + ",1," + std::to_string(pre) + ",1000005,1,'SK-" + sid + "','" + date + "','" + date +
                      "',1,501," + std::to_string(currency) + "," + rate_text + "," + local + "," + total.ToString() +
                      "," + local + "," + total.ToString() + ")\r\nSET IDENTITY_INSERT t_rp_NewReceiveBill OFF\r\n";
    for (const LineOf& line : lines) {
      const std::string amount_local = Currency::Parse(line.amount_for).MulDouble(rate).ToString();
      sql += "insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FSettleAmount,FSettleAmountFor,FRemainAmount,"
             "FRemainAmountFor,FContractNo,FOrderNo,FID_SRC,FEntryID_SRC,FClassID_SRC) values (" +
             sid + "," + std::to_string(line.entry) + ",5," + amount_local + "," + line.amount_for + "," + amount_local +
             "," + line.amount_for + ",'" + line.contract + "','" + line.order + "'," +
             (line.link > 0 ? std::to_string(line.link / 10) : "0") + "," + std::to_string(line.link) + "," +
             (line.link > 0 ? "1000002" : "0") + ")\r\n";
    }
    Exec(sql + Contact(id, 5, pre, "SK-" + sid, date, local, total.ToString(), currency, rate_text, "FBillID"));
  }

  static std::string Contact(int id, int type, int pre, const std::string& number, const char* date,
                             const std::string& local, const std::string& amount_for, int currency,
                             const std::string& rate, const char* link) {
    // Inside this class the plain name Contact means the method, which hides the row type, so the
    // type needs its namespace.
    test::Contact row = LedgerDocument(id, 1, type, number, amount_for, link);
    row.pre = pre < 0 ? -1 : pre;
    row.date = date;
    row.currency = currency;
    row.rate = rate;
    // LedgerDocument was given the amount in the document's currency only, so the local amounts
    // are put in afterwards: 700 for 100 at rate 7.
    row.amount = local;
    row.remain = local;
    return "SET IDENTITY_INSERT t_RP_Contact ON\r\n" + ContactInsert(row) +
           "\r\nSET IDENTITY_INSERT t_RP_Contact OFF";
  }

  // Receivables of 501 for all of 2026 in currency 1, verified on 2026-03-31. Each call builds a
  // new dictionary, so a test can add or replace keys without touching another run.
  // CandidateFilterTest compares SQL text built from these values, so a changed default here
  // changes its expected strings too.
  static foundation::DictionaryPtr Prop(int check_type = 0, int partner = 501, int currency = 1) {
    foundation::DictionaryPtr prop = Dictionary::Create();
    prop->Set("FRP", Variant(int32_t{1}));
    prop->Set("bArp", Variant(true));
    prop->Set("CustomerID", Variant(int32_t{partner}));
    prop->Set("FCheckType", Variant(int32_t{check_type}));
    prop->Set("FCheckManer", Variant(int32_t{1}));
    prop->Set("FCheckDate", Variant("2026-03-31"));
    prop->Set("UserID", Variant(int32_t{16394}));
    prop->Set("DateFrom", Variant("2026-01-01"));
    prop->Set("DateTo", Variant("2026-12-31"));
    prop->Set("ItemClassID", Variant(int32_t{1}));
    prop->Set("CurrencyID", Variant(int32_t{currency}));
    return prop;
  }

  /// Runs DoAutocheck on a new object; gives its answer and keeps the object for its votes.
  foundation::DictionaryPtr Run(const foundation::DictionaryPtr& prop) {
    checker_ = NewChecker();
    return checker_->DoAutocheck(sdsn_, prop);
  }
  static int FlagOf(const foundation::DictionaryPtr& answer) { return answer->Value("FFlag").ToLong(); }
  // Sums the records of one document under one verification number. The sign is the document's
  // own: a refund gives a negative sum.
  Currency Verified(int contact, int fid) const {
    return Money("select sum(FCheckAmount) from t_RP_NewCheckInfo where FContactID=" + std::to_string(contact) +
                 " and FID=" + std::to_string(fid));
  }
  Currency LineRemaining(const std::string& table, const std::string& where) const {
    return Money("select FRemainAmount from " + table + " where " + where);
  }

  // Empty until the first Run; after that the object of the latest run, kept so that its context
  // can still be asked how it voted.
  std::shared_ptr<component::NewBillCheck> checker_;
};

TEST_F(DoAutocheckTest, AllocatesTheOpenLinesAndSavesOneVerification) {
  AddInvoice(11, "2026-03-01", {{1, "100"}, {2, "50"}});
  AddReceipt(21, "2026-03-02", {{1, "120"}});
  const foundation::DictionaryPtr answer = Run(Prop());
  EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
  EXPECT_EQ(answer->Value("FMsg").ToString(), "");
  EXPECT_TRUE(checker_->GetObjectContext()->IsVotedComplete());
  EXPECT_EQ(Verified(11, 1), M("120"));
  EXPECT_EQ(Verified(21, 1), M("120"));
  EXPECT_EQ(Remaining(11), M("30"));
  EXPECT_EQ(Remaining(21), M("0"));
  // Two entries for the invoice lines and one for the receipt line, which is not split although it
  // pays two lines.
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=1"), 3);
  EXPECT_EQ(LineRemaining("ICSaleEntry", "FDetailID=111"), M("0"));
  EXPECT_EQ(LineRemaining("ICSaleEntry", "FDetailID=112"), M("30"));
  EXPECT_EQ(LineRemaining("t_rp_ARBillOfSH", "FBillID=21 and FIndex=1"), M("0"));
  foundation::RecordsetPtr record = Query(
      "select FExplanation,FCheckManer,FTransfer,FCustomer,FCheckDate from t_RP_NewCheckInfo "
      "where FContactID=11");
  EXPECT_EQ(record->Value("FExplanation").ToString(), "自动核销");
  EXPECT_EQ(record->Value("FCheckManer").ToLong(), 1);
  // The selection's FCheckType 0 is what lands here; a run with type 1 stores 1, as
  // AdvancesSettleUnderVerificationTypeOne shows.
  EXPECT_EQ(record->Value("FTransfer").ToLong(), 0);
  EXPECT_EQ(record->Value("FCheckDate").ToDate().ToDateString(), "2026-03-31");
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='D00302'").ToString(), "核销序号：1");
}

// The outcomes share one ledger and build on each other: first an unknown partner, then invoices
// without a counterpart, then a refund added to those invoices. Reordering the blocks changes what
// each run finds.
TEST_F(DoAutocheckTest, AnswersEveryOutcome) {
  // −1: no such partner; the abort vote stays.
  foundation::DictionaryPtr answer = Run(Prop(0, 777));
  EXPECT_EQ(FlagOf(answer), -1);
  EXPECT_EQ(answer->Value("FMsg").ToString(), "777:核算项目内码不存在");
  EXPECT_TRUE(checker_->GetObjectContext()->IsVotedAbort());

  // 0 with nothing to do: invoices only.
  AddInvoice(11, "2026-03-01", {{1, "100"}, {2, "50"}});
  // FFlag 0 is also the answer when something was saved, so only the comparison of rows tells that
  // this run did nothing.
  Snapshot before = TakeSnapshot();
  answer = Run(Prop());
  EXPECT_EQ(FlagOf(answer), 0);
  ExpectSameRows(before, TakeSnapshot());

  // −2: a refund alone against the invoices: the totals have opposite signs.
  AddReceipt(31, "2026-03-03", {{1, "30"}}, -1);
  // Taken anew because AddReceipt has just written rows; the earlier snapshot would differ for
  // that reason alone.
  before = TakeSnapshot();
  answer = Run(Prop());
  EXPECT_EQ(FlagOf(answer), -2);
  EXPECT_EQ(answer->Value("FMsg").ToString(), "C501:Hengda 本次核销金额符号相反");
  // A refusal over the amounts still votes complete, whereas the unknown partner above votes
  // abort, so a negative flag alone does not tell how the transaction ends.
  EXPECT_TRUE(checker_->GetObjectContext()->IsVotedComplete());
  ExpectSameRows(before, TakeSnapshot());
}

/// An allocation service that answers as told.
class FixedAllocation final : public platform::Component, public outside::AmountSettlementService {
 public:
  FixedAllocation(bool answer, foundation::VectorPtr lines) : answer_(answer), lines_(std::move(lines)) {}
  bool AmtSettlement(std::string_view, foundation::RecordsetPtr&, foundation::RecordsetPtr&,
                     foundation::VectorPtr& lines, int16_t, int16_t) override {
    lines = lines_;
    return answer_;
  }

 private:
  bool answer_;
  foundation::VectorPtr lines_;
};

/// A line as the allocation hands it back.
foundation::DictionaryPtr AllocatedLine(int contact, int type, int bill, int entry, const char* amount) {
  foundation::DictionaryPtr line = Dictionary::Create();
  line->Set("FContactID", Variant(int32_t{contact}));
  line->Set("FType", Variant(int32_t{type}));
  line->Set("FIsinit", Variant(int32_t{0}));
  line->Set("FBillID", Variant(int32_t{bill}));
  line->Set("FEntryID", Variant(int32_t{entry}));
  line->Set("FCheckAmount", Variant(M(amount)));
  line->Set("FCheckAmountFor", Variant(M(amount)));
  line->Set("FCheckQuantity", Variant(0.0));
  return line;
}

TEST_F(DoAutocheckTest, AnswersWhatTheAllocationReports) {
  AddInvoice(11, "2026-03-01", {{1, "100"}});
  AddReceipt(21, "2026-03-02", {{1, "100"}});
  struct Case {
    bool answer;
    int flag;
    const char* message;
  };
  // An answer of false gives -3. An answer of true with an empty list of lines gives -4: success
  // without lines is not taken as nothing to do.
  for (const Case& c : {Case{false, -3, "C501:Hengda 按行分配中出现异常"}, Case{true, -4, "C501:Hengda 按行分配的结果异常"}}) {
    SCOPED_TRACE(c.flag);
    // Replaces the registered service until the end of this pass. The factory refers to c, so the
    // registration must not outlast the pass.
    platform::ScopedRegistration fixed(outside::kAmountSettlementProgId, platform::TransactionAttribute::Supported,
                                       [&] { return std::make_shared<FixedAllocation>(c.answer, Vector::Create()); });
    const Snapshot before = TakeSnapshot();
    const foundation::DictionaryPtr answer = Run(Prop());
    EXPECT_EQ(FlagOf(answer), c.flag);
    EXPECT_EQ(answer->Value("FMsg").ToString(), c.message);
    EXPECT_TRUE(checker_->GetObjectContext()->IsVotedComplete());
    ExpectSameRows(before, TakeSnapshot());
  }
}

TEST_F(DoAutocheckTest, LinkedReceiptsGoFirstAndStayWhenTheAllocationsSaveFails) {
  // Receipt 21 settles invoice line 111 by its link; receipt 22 is open for the allocation.
  AddInvoice(11, "2026-03-01", {{1, "100"}, {2, "50"}});
  AddReceipt(21, "2026-03-02", {{1, "100", "", "", 111}});
  AddReceipt(22, "2026-03-03", {{1, "50"}});
  {
    // Stage 3 fails on its second document: the receipt would take more than it has.
    foundation::VectorPtr lines = Vector::Create();
    lines->Add(AllocatedLine(11, 3, 11, 2, "50"));
    lines->Add(AllocatedLine(22, 5, 22, 1, "500"));
    platform::ScopedRegistration fixed(outside::kAmountSettlementProgId, platform::TransactionAttribute::Supported,
                                       [&] { return std::make_shared<FixedAllocation>(true, lines); });
    const foundation::DictionaryPtr answer = Run(Prop());
    // The save's error comes back as an answer: -5, with the partner's number and name put before
    // the error's text. The vote is abort here, unlike for -2, -3 and -4.
    EXPECT_EQ(FlagOf(answer), -5);
    EXPECT_EQ(answer->Value("FMsg").ToString(), "C501:Hengda 单据:SK-22 非法核销数据：核销总金额超过单据金额，请刷新数据!");
    EXPECT_TRUE(checker_->GetObjectContext()->IsVotedAbort());
  }
  // Stage 1 committed on its own: the verification by association under number 1.
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=1"), 2);
  // The selection asks for FCheckManer 1; the verification by links records 3 all the same.
  EXPECT_EQ(Scalar("select FCheckManer from t_RP_NewCheckInfo where FContactID=21").ToLong(), 3);
  EXPECT_EQ(LineRemaining("ICSaleEntry", "FDetailID=111"), M("0"));
  // Nothing of stage 3.
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID<>1"), 0);
  EXPECT_EQ(LineRemaining("ICSaleEntry", "FDetailID=112"), M("50"));
  EXPECT_EQ(Remaining(22), M("50"));

  // Run again with the real allocation: the second line is settled by the open receipt.
  const foundation::DictionaryPtr answer = Run(Prop());
  EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
  // The number is 2, directly after stage 1's: the failed save left no gap.
  EXPECT_EQ(Verified(11, 2), M("50"));
  EXPECT_EQ(Verified(22, 2), M("50"));
  EXPECT_EQ(Remaining(11), M("0"));
}

TEST_F(DoAutocheckTest, SelectionKeepsToOneContractOrOneOrder) {
  struct Case {
    const char* name;
    const char* flag_key;
    const char* number_key;
    const char* number;
    const char* invoice_line_kept;  ///< the invoice line left open
  };
  for (const Case& c : {Case{"contract", "FAutocheckBySameContractNo", "ContactNo", "HT-1", "112"},
                        Case{"order", "FAutocheckBySameOrderNo", "OrderNo", "SO-1", "112"},
                        Case{"lines without contract", "FAutocheckBySameContractNo", "ContactNo", "", "111"}}) {
    SCOPED_TRACE(c.name);
    // Each case needs a ledger of its own: lines settled by the case before would no longer be
    // open, and ids 11 and 21 would be inserted twice.
    TearDown();
    SetUp();
    AddInvoice(11, "2026-03-01", {{1, "100", "HT-1", "SO-1"}, {2, "50"}});
    AddReceipt(21, "2026-03-02", {{1, "80", "HT-1", "SO-1"}, {2, "50"}});
    foundation::DictionaryPtr prop = Prop();
    prop->Set(c.flag_key, Variant(true));
    prop->Set(c.number_key, Variant(c.number));
    const foundation::DictionaryPtr answer = Run(prop);
    EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
    EXPECT_EQ(Count("t_rp_CheckEntry", "FContactID=11"), 1);
    // t_rp_CheckEntry is matched by bill and entry number, so the join through ICSaleEntry
    // translates FDetailID 112 into entry 2 of invoice 11.
    EXPECT_EQ(Scalar(std::string("select count(*) from t_rp_CheckEntry e join ICSaleEntry s on s.FInterID=e.FBillID "
                                 "and s.FEntryID=e.FEntryID where e.FContactID=11 and s.FDetailID=") +
                     c.invoice_line_kept)
                  .ToLong(),
              0);
  }
}

// The receipt pays the refund's 30 together with the invoice: 100 + 30 = 130, which leaves 20 of
// its 150.
TEST_F(DoAutocheckTest, RefundLinePaysLikeAnInvoice) {
  AddInvoice(11, "2026-03-01", {{1, "100"}});
  AddReceipt(21, "2026-03-02", {{1, "150"}});
  AddReceipt(31, "2026-03-03", {{1, "30"}}, -1);
  const foundation::DictionaryPtr answer = Run(Prop());
  EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
  EXPECT_EQ(Verified(11, 1), M("100"));
  EXPECT_EQ(Verified(21, 1), M("130"));
  EXPECT_EQ(Verified(31, 1), M("-30"));
  EXPECT_EQ(Remaining(21), M("20"));
  EXPECT_EQ(Remaining(31), M("0"));
  // The refund's line is stored as 30 and its ledger row as -30; both have to arrive at 0.
  EXPECT_EQ(LineRemaining("t_rp_ARBillOfSH", "FBillID=31"), M("0"));
}

// 60 of 100 is verified in currency 2. At rate 7 that is 420 local, and 40 and 280 stay open.
TEST_F(DoAutocheckTest, ForeignCurrencyLinesVerifyInTheirCurrencyAndTheirLocalShare) {
  AddInvoice(11, "2026-03-01", {{1, "100"}}, 2, 7);
  AddReceipt(21, "2026-03-02", {{1, "60"}}, 0, 2, 7);
  const foundation::DictionaryPtr answer = Run(Prop(0, 501, 2));
  EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
  EXPECT_EQ(Money("select FCheckAmountFor from t_RP_NewCheckInfo where FContactID=11"), M("60"));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=11"), M("420"));
  EXPECT_EQ(Money("select FRemainAmountFor from t_RP_Contact where FID=11"), M("40"));
  EXPECT_EQ(Remaining(11), M("280"));
  // A local-currency selection finds no line on either side: the allocation returns none.
  EXPECT_EQ(FlagOf(Run(Prop())), -4);
  EXPECT_EQ(Scalar("select max(FID) from t_RP_NewCheckInfo").ToLong(), 1);
}

// The advance has FPre 1 and takes part under type 1; receipt 22 has FPre 0 and stays out although
// it is open and linked.
TEST_F(DoAutocheckTest, AdvancesSettleUnderVerificationTypeOne) {
  AddInvoice(11, "2026-03-01", {{1, "100"}});
  AddReceipt(21, "2026-03-02", {{1, "40"}}, 1);
  AddReceipt(22, "2026-03-02", {{1, "40", "", "", 111}});  // linked: stage 1 is for type 0 only
  const foundation::DictionaryPtr answer = Run(Prop(1));
  EXPECT_EQ(FlagOf(answer), 0) << answer->Value("FMsg").ToString();
  EXPECT_EQ(Verified(21, 1), M("40"));
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FContactID=22"), 0);
  EXPECT_EQ(Scalar("select FTransfer from t_RP_NewCheckInfo where FContactID=21").ToLong(), 1);
}

// Needs no ledger, since it compares only SQL text. The tail is compared exactly, down to the
// double blanks, so a change of spacing or order in the builder shows up here.
TEST(CandidateFilterTest, TailFollowsTheSelection) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Variant>> keys;
    automatic::CandidatePart part;
    bool audited;
    std::string expected;
  };
  const std::string head = " and b.FCustomer=501 and a.FDate>= '2026-01-01' and a.FDate<= '2026-12-31' and a.FItemClassID=1";
  // Columns change with the part: a contract is looked up as FContractBillNo on an invoice line
  // and as FContractNo on another bill. A quote in a partner number is doubled, C'1 becoming
  // 'C''1', and currency 0 drops the currency condition altogether. With audited true the tail
  // also demands bit 1 of FStatus.
  const std::vector<Case> cases = {
      {"plain", {}, automatic::CandidatePart::OtherBill, true,
       head + " and  (b.FStatus & 1)=1  and  (b.FStatus & 16)=0  and a.FCurrencyID=1 and c.FRemainAmountFor<>0"},
      {"amounts, numbers, department, no currency",
       {{"AmountFrom", Variant(M("10"))}, {"AmountTo", Variant(M("99.5"))}, {"CustomerNumberFrom", Variant("C'1")},
        {"CustomerNumberTo", Variant("C9")}, {"DepartmentID", Variant(int32_t{7})}, {"CurrencyID", Variant(int32_t{0})}},
       automatic::CandidatePart::Receipt, false,
       head + " and b.FAmountFor>=10 and b.FAmountFor<=99.5 and  (b.FStatus & 16)=0  and i.FNumber>='C''1' and "
              "i.FNumber<='C9' and ii.FItemID='7' and c.FRemainAmountFor<>0"},
      {"contract of an invoice line",
       {{"FAutocheckBySameContractNo", Variant(true)}, {"ContactNo", Variant("HT-1")}},
       automatic::CandidatePart::Invoice, false,
       head + " and  (b.FStatus & 16)=0  and c.FContractBillNo='HT-1' and a.FCurrencyID=1 and c.FRemainAmountFor<>0"},
      {"no contract",
       {{"FAutocheckBySameContractNo", Variant(true)}},
       automatic::CandidatePart::OtherBill, false,
       head + " and  (b.FStatus & 16)=0  and isnull(c.FContractNo,'')='' and a.FCurrencyID=1 and c.FRemainAmountFor<>0"},
      {"order of an opening balance",
       {{"FAutocheckBySameOrderNo", Variant(true)}, {"OrderNo", Variant("SO-1")}},
       automatic::CandidatePart::OpeningBalance, false,
       head + " and  (b.FStatus & 16)=0  and c.FBillNo_SRC='SO-1' and c.FClassID_SRC in(-71,-81) and "
              "a.FCurrencyID=1 and c.FRemainAmountFor<>0"},
      {"no order on an invoice",
       {{"FAutocheckBySameOrderNo", Variant(true)}},
       automatic::CandidatePart::Invoice, false,
       head + " and  (b.FStatus & 16)=0  and isnull(c.FOrderBillNo,'')='' and a.FCurrencyID=1 and "
              "c.FRemainAmountFor<>0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::DictionaryPtr prop = DoAutocheckTest::Prop();
    for (const auto& [key, value] : c.keys) prop->Set(key, value);
    EXPECT_EQ(automatic::BuildCandidateFilter(*prop, c.part, c.audited), c.expected);
  }
  // Type 1 adds the opening-balance receipts to the settlement side.
  foundation::DictionaryPtr prop = DoAutocheckTest::Prop(1);
  EXPECT_NE(automatic::SettlementCandidateSql(*prop, true).find("b.FType  in(5,15,6,16)"), std::string::npos);
  EXPECT_NE(automatic::SettlementCandidateSql(*prop, true).find("b.FPre in(-1,1)"), std::string::npos);
  EXPECT_EQ(automatic::SettlementCandidateSql(*DoAutocheckTest::Prop(0), true).find("b.FType  in(5,15,6,16)"),
            std::string::npos);
  // Only FRP changes in the selection used above; bArp stays true, so the condition asserted next
  // is present with FRP 0 even then.
  prop->Set("FRP", Variant(int32_t{0}));
  EXPECT_NE(automatic::DebitCandidateSql(*prop, true).find(" And  a.FPOStyle <>251"), std::string::npos);
}

}  // namespace
}  // namespace davuz::test
