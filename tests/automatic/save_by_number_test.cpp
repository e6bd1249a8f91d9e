// SaveCheckByNumber on a real ledger file: a receipt verified against the invoice lines it is
// linked to, a refund, the payable side through an other payable bill, the re-write under an
// existing number, the effective date, and refusals that leave nothing of the call.
#include "automatic/save_by_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "tests/automatic/auto_fixture.h"

namespace davuz::test {
namespace {

/// A line of a document: its FDetailID (the link target), entry number and open amount.
struct EntryRow {
  // The key of the line in its table, which a receipt's source_detail has to repeat. It must be
  // unique among the lines of its table, unlike the entry number, which counts within one
  // document.
  int detail_id;
  int entry;
  // Stored as the line's amount and as its open amount, so a new line has nothing verified. The
  // lines have to add up to the amount given for the document, because the helpers do not sum
  // them.
  const char* remain;
};

/// A line of a receipt bill linked to a source line.
struct LinkRow {
  int index;
  const char* settle;
  int source;         ///< FID_SRC: the source document's key
  int source_detail;  ///< FEntryID_SRC: the source line's FDetailID
  int link_class;     ///< FClassID_SRC
};

// The members are public because the refusal cases call them through a SaveByNumberTest reference
// from lambdas in a derived test class, where C++ would not let protected members be reached.
class SaveByNumberTest : public AutoFixture {
 public:
  /// A sales invoice `id` (class 1000002) of 501 with its lines and ledger row.
  void AddInvoice(int id, const std::string& amount, const std::vector<EntryRow>& lines,
                  const std::string& finc_date = "2026-03-01") const {
    std::string sql = "insert into ICSale (FInterID,FBillNo,FClassTypeID,FArApStatus,FCustID,FItemClassID,FDate,"
                      "FFincDate,FCurrencyID,FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                      std::to_string(id) + ",'XS-" + std::to_string(id) + "',1000002,1,501,1,'2026-03-01','" +
                      finc_date + "',1,1," + amount + "," + amount + "," + amount + "," + amount + ")\r\n";
    sql += "SET IDENTITY_INSERT ICSaleEntry ON\r\n";
    for (const EntryRow& line : lines) {
      sql += "insert into ICSaleEntry (FDetailID,FInterID,FEntryID,FAmountIncludeTax,FRemainAmount,FRemainAmountFor) "
             "values (" + std::to_string(line.detail_id) + "," + std::to_string(id) + "," + std::to_string(line.entry) +
             "," + line.remain + "," + line.remain + "," + line.remain + ")\r\n";
    }
    // Transact-SQL allows IDENTITY_INSERT for one table of a session at a time, so it goes off
    // here before ContactSql turns it on for t_RP_Contact.
    sql += "SET IDENTITY_INSERT ICSaleEntry OFF\r\n";
    Exec(sql + ContactSql(id, 1, 3, "XS-" + std::to_string(id), amount, 0, "FInvoiceID"));
  }

  /// An other payable bill `id` (class 1000022) of supplier 801 with its lines and ledger row.
  void AddPayableBill(int id, const std::string& amount, const std::vector<EntryRow>& lines,
                      const std::string& finc_date) const {
    std::string sql = "SET IDENTITY_INSERT t_rp_ARPBill ON\r\ninsert into t_rp_ARPBill (FBillID,FRP,FClassTypeID,"
                      "FStatus,FNumber,FDate,FFincDate,FItemClassID,FCustomer,FCurrencyID,FExchangeRate,FAmount,"
                      "FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                      std::to_string(id) + ",0,1000022,1,'QTYF-" + std::to_string(id) + "','2026-03-01','" +
                      finc_date + "',8,801,1,1," + amount + "," + amount + "," + amount + "," + amount +
                      ")\r\nSET IDENTITY_INSERT t_rp_ARPBill OFF\r\nSET IDENTITY_INSERT t_rp_ARPBillEntry ON\r\n";
    for (const EntryRow& line : lines) {
      sql += "insert into t_rp_ARPBillEntry (FDetailID,FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,"
             "FRemainAmountFor) values (" + std::to_string(line.detail_id) + "," + std::to_string(id) + "," +
             std::to_string(line.entry) + "," + line.remain + "," + line.remain + "," + line.remain + "," +
             line.remain + ")\r\n";
    }
    sql += "SET IDENTITY_INSERT t_rp_ARPBillEntry OFF\r\n";
    Exec(sql + ContactSql(id, 0, 2, "QTYF-" + std::to_string(id), amount, 0, "FRPBillID"));
  }

  /// A receipt bill `id` (a payment when `rp` is 0; a refund when `pre` is -1, its header and
  /// ledger row then negative) whose lines settle the linked source lines.
  void AddReceipt(int id, const std::vector<LinkRow>& lines, int rp = 1, int pre = 0,
                  const std::string& finc_date = "2026-03-01") const {
    // Added up in the raw integer units of Currency, so no rounding enters the total.
    long long cents = 0;
    for (const LinkRow& line : lines) cents += Currency::Parse(line.settle).raw();
    // The sign is put before the finished text, so 50 becomes -50 while the lines' amounts stay
    // positive. The sum must not be negative itself, or the text would carry two signs.
    const std::string total = (pre == -1 ? "-" : "") + Currency::FromRaw(cents).ToString();
    const std::string number = (rp == 1 ? "SK-" : "FK-") + std::to_string(id);
    // The side decides the rest as well: receipts SK- of customer 501 have line type 5, payments
    // FK- of supplier 801 have line type 6.
    const int partner = rp == 1 ? 501 : 801;
    std::string sql = "SET IDENTITY_INSERT t_rp_NewReceiveBill ON\r\ninsert into t_rp_NewReceiveBill (FBillID,FRP,"
                      "FPre,FClassTypeID,FStatus,FNumber,FDate,FFincDate,FItemClassID,FCustomer,FCurrencyID,"
                      "FExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values (" +
                      std::to_string(id) + "," + std::to_string(rp) + "," + std::to_string(pre) + "," +
                      (rp == 1 ? "1000005" : "1000016") + ",1,'" + number + "','2026-03-01','" + finc_date + "'," +
                      (rp == 1 ? "1," : "8,") + std::to_string(partner) + ",1,1," + total + "," + total + "," + total +
                      "," + total + ")\r\nSET IDENTITY_INSERT t_rp_NewReceiveBill OFF\r\n";
    for (const LinkRow& line : lines) {
      // The received, settled and open amounts are the same, local and foreign, so a line starts
      // with all of its settlement still to verify.
      sql += "insert into t_rp_ARBillOfSH (FBillID,FIndex,FType,FReceiveAmount,FReceiveAmountFor,FSettleAmount,"
             "FSettleAmountFor,FRemainAmount,FRemainAmountFor,FID_SRC,FEntryID_SRC,FClassID_SRC) values (" +
             std::to_string(id) + "," + std::to_string(line.index) + "," + (rp == 1 ? "5" : "6") + "," +
             line.settle + "," + line.settle + "," + line.settle + "," + line.settle + "," + line.settle + "," +
             line.settle + "," + std::to_string(line.source) + "," + std::to_string(line.source_detail) + "," +
             std::to_string(line.link_class) + ")\r\n";
    }
    Exec(sql + ContactSql(id, rp, rp == 1 ? 5 : 6, number, total, pre, "FBillID"));
  }

  // Takes no due date, so the dates given to the Add methods stand in the document headers alone;
  // the tests of the effective date rest on those headers.
  static std::string ContactSql(int id, int rp, int type, const std::string& number, const std::string& amount,
                                int pre, const char* link) {
    Contact row = LedgerDocument(id, rp, type, number, amount, link);
    row.pre = pre;
    return "SET IDENTITY_INSERT t_RP_Contact ON\r\n" + ContactInsert(row) +
           "\r\nSET IDENTITY_INSERT t_RP_Contact OFF";
  }

  /// A verification record of an earlier verification `fid` of `contact`.
  void AddEarlierRecord(int fid, int contact, const std::string& amount) const {
    // Only the record is written; the ledger row and lines keep their open amounts. An invoice of
    // 100 with an earlier 80 therefore still shows 100 open, and only a check that sums the
    // records notices that 30 more is too much.
    Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FCheckAmount,FCheckAmountFor) values (" +
         std::to_string(fid) + "," + std::to_string(contact) + "," + amount + "," + amount + ")");
  }

  // The default date lies after the default due date 2026-03-01 of the documents, so it is taken
  // over unchanged as the verification date. The side goes in as a boolean, true for receivables.
  static foundation::DictionaryPtr Bill(int bill_id, bool arp = true, const char* date = "2026-03-15") {
    foundation::DictionaryPtr prop = Dictionary::Create();
    prop->Set("FBillID", Variant(int32_t{bill_id}));
    prop->Set("FRP", Variant(arp));
    prop->Set("FCheckDate", Variant(date));
    prop->Set("FChecker", Variant(int32_t{16394}));
    return prop;
  }
  void SaveByNumber(const foundation::DictionaryPtr& prop) const { NewChecker()->SaveCheckByNumber(sdsn_, prop); }
  Currency EntryMoney(const std::string& column, const std::string& where) const {
    return Money("select " + column + " from t_rp_CheckEntry where " + where);
  }
  /// The 400 invoice with lines of 150 and 250 open and the 300 receipt linked to them.
  void InvoiceAndReceipt() const {
    AddInvoice(11, "400", {{101, 1, "150"}, {102, 2, "250"}});
    AddReceipt(21, {{1, "100", 11, 101, 1000002}, {2, "200", 11, 102, 1000002}});
  }
};

TEST_F(SaveByNumberTest, ReceiptVerifiedAgainstTheInvoiceLinesItIsLinkedTo) {
  InvoiceAndReceipt();
  foundation::DictionaryPtr prop = Bill(21);
  // Traced around the call alone, so that the statements searched below are those of the save and
  // not those that arranged the documents.
  StartTrace();
  SaveByNumber(prop);
  StopTrace();

  // One record per side under one number, two entry records per side.
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=1"), 2);
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=21"), M("300"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=21"), M("0"));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=11"), M("300"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=11"), M("100"));
  EXPECT_EQ(Scalar("select count(distinct FCheckManer) from t_RP_NewCheckInfo where FCheckManer=3").ToLong(), 1);
  EXPECT_EQ(Scalar("select FExplanation from t_RP_NewCheckInfo where FContactID=11").ToString(), "按关联关系核销");
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=1 and FContactID=21"), 2);
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=1 and FContactID=11"), 2);
  // Bill-side lines point to the invoice lines; invoice-side lines to the bill's lines.
  EXPECT_EQ(Scalar("select FEntryID_SRC from t_rp_CheckEntry where FContactID=21 and FEntryID=2").ToLong(), 2);
  EXPECT_EQ(EntryMoney("FCheckAmount", "FContactID=11 and FEntryID=2"), M("200"));
  EXPECT_EQ(EntryMoney("FRemainAmount", "FContactID=11 and FEntryID=2"), M("50"));
  EXPECT_EQ(Scalar("select FBillID_SRC from t_rp_CheckEntry where FContactID=11 and FEntryID=1").ToLong(), 21);

  // Both sides lowered: ledger rows, lines, and the link columns of the invoice's lines.
  EXPECT_EQ(Remaining(21), M("0"));
  EXPECT_EQ(Remaining(11), M("100"));
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FDetailID=101"), M("50"));
  // FLinkCheckAmount goes up by the verified amount while the open amount goes down: 200 here,
  // with 50 of 250 left.
  EXPECT_EQ(Money("select FLinkCheckAmount from ICSaleEntry where FDetailID=102"), M("200"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARBillOfSH where FBillID=21 and FIndex=2"), M("0"));
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='D00302'").ToString(), "核销序号：1");
  EXPECT_EQ(Scalar("select FCheckDate from t_RP_NewCheckInfo where FContactID=11").ToDate().ToDateString(),
            "2026-03-15");

  // The lock is taken before the number is read.
  size_t lock = issued_.size();
  // An index equal to the size stands for not found, so the two comparisons after the loop also
  // prove that both statements were issued. The loop keeps the first lock statement and the last
  // number statement.
  size_t number = issued_.size();
  for (size_t index = 0; index < issued_.size(); ++index) {
    if (Trimmed(issued_[index]) == "Update t_rp_LockTable SET FInterID=-FInterID") lock = std::min(lock, index);
    if (Trimmed(issued_[index]) == "select isnull(max(FID),0)+1 FID from t_rp_newcheckinfo") number = index;
  }
  EXPECT_LT(lock, number);
  EXPECT_LT(number, issued_.size());
  EXPECT_TRUE(Issued(automatic::AssocBillSql(21)));
}

TEST_F(SaveByNumberTest, RefundOpensTheInvoiceAgain) {
  AddInvoice(11, "400", {{101, 1, "150"}, {102, 2, "250"}});
  Exec("update t_RP_Contact set FRemainAmount=300,FRemainAmountFor=300 where FID=11");
  Exec("update ICSaleEntry set FRemainAmount=50,FRemainAmountFor=50 where FDetailID=101");
  AddReceipt(31, {{1, "50", 11, 101, 1000002}}, 1, -1);
  SaveByNumber(Bill(31));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=31"), M("-50"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=31"), M("0"));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=11"), M("-50"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=11"), M("350"));
  EXPECT_EQ(Remaining(11), M("350"));
  EXPECT_EQ(Remaining(31), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FDetailID=101"), M("100"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARBillOfSH where FBillID=31"), M("0"));
}

// Three dates compete: 2026-03-10 asked for, 2026-03-20 due on the payment and 2026-05-20 due on
// the bill. The latest wins.
TEST_F(SaveByNumberTest, PaymentAgainstAnOtherPayableBillTakesItsLaterDueDate) {
  AddPayableBill(41, "500", {{201, 1, "500"}}, "2026-05-20");
  AddReceipt(51, {{1, "500", 41, 201, 1000022}}, 0, 0, "2026-03-20");
  foundation::DictionaryPtr prop = Bill(51, false, "2026-03-10");
  SaveByNumber(prop);
  // The effective date is written back into the caller's dictionary, so after the call FCheckDate
  // no longer holds 2026-03-10.
  EXPECT_EQ(prop->Value("FCheckDate").ToDate().ToDateString(), "2026-05-20");
  EXPECT_EQ(Scalar("select count(*) from t_RP_NewCheckInfo where FCheckDate='2026-05-20' and FRP=0").ToLong(), 2);
  EXPECT_EQ(Remaining(41), M("0"));
  EXPECT_EQ(Remaining(51), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARPBillEntry where FDetailID=201"), M("0"));
  // The bill is paid in full, 500 of 500, and its header status becomes 1.
  EXPECT_EQ(Scalar("select FCheckStatus from t_rp_ARPBill where FBillID=41").ToLong(), 1);
  // The payable side logs under E00302, the receivable side under D00302.
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='E00302'").ToString(), "核销序号：1");
}

TEST_F(SaveByNumberTest, EffectiveDateIsTheLatestOfRequestBillAndSources) {
  struct Case {
    const char* requested;
    const char* invoice_due;
    const char* receipt_due;
    const char* effective;
  };
  // Each case lets another date win: the invoice's, the receipt's, then the requested one.
  for (const Case& c : {Case{"2026-03-10", "2026-04-30", "2026-03-20", "2026-04-30"},
                        Case{"2026-03-10", "2026-03-01", "2026-03-20", "2026-03-20"},
                        Case{"2026-06-30", "2026-04-30", "2026-03-20", "2026-06-30"}}) {
    SCOPED_TRACE(c.requested + std::string(" ") + c.invoice_due);
    // The same ids 11, 21 and 101 are inserted in each pass, so each needs a new ledger.
    TearDown();
    SetUp();
    AddInvoice(11, "400", {{101, 1, "400"}}, c.invoice_due);
    AddReceipt(21, {{1, "100", 11, 101, 1000002}}, 1, 0, c.receipt_due);
    auto connection = Open();
    // Asked directly, without a save. Parse's result is dereferenced unchecked, so the dates in
    // the cases must be valid.
    EXPECT_EQ(automatic::GetAssocCheckDate(*connection, DateTime::Parse(c.requested)->DatePart(), 21).ToDateString(),
              c.effective);
  }
}

TEST_F(SaveByNumberTest, UpdateWritesTheRecordsAgainUnderTheNumberGiven) {
  InvoiceAndReceipt();
  foundation::DictionaryPtr prop = Bill(21);
  // With FUpdate set, the given number 7 is used instead of the next free one, and only the
  // records are written: the balances of both documents, the invoice lines and the log stay as
  // they were.
  prop->Set("FUpdate", Variant(true));
  prop->Set("FCheckID", Variant(int32_t{7}));
  SaveByNumber(prop);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=7"), 2);
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=7"), 4);
  EXPECT_EQ(Remaining(21), M("300"));
  EXPECT_EQ(Remaining(11), M("400"));
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FDetailID=101"), M("150"));
  EXPECT_EQ(Count("t_Log", "FFunctionID='D00302'"), 0);
}

TEST_F(SaveByNumberTest, RefusalsLeaveNothingOfTheCall) {
  struct Case {
    const char* name;
    std::function<void(SaveByNumberTest&)> arrange;
    // A function, so that the dictionary is built when the case runs and no case sees keys that
    // another call has changed.
    std::function<foundation::DictionaryPtr()> prop;
    std::string description;
  };
  // The first case fails on its line, 120 against 100 open, although the receipt's 220 is below
  // the invoice's 400. The second passes by its line, 30 against 100, and fails on the records, 80
  // + 30 = 110 against 100. A link of class 1000020 counts as no link. 2026-02-30 has the form of
  // a date but is not in the calendar.
  const std::vector<Case> cases = {
      {"a line settles more than its source line has open",
       [](SaveByNumberTest& t) {
         t.AddInvoice(11, "400", {{101, 1, "100"}, {102, 2, "300"}});
         t.AddReceipt(21, {{1, "120", 11, 101, 1000002}, {2, "100", 11, 102, 1000002}});
       },
       [] { return Bill(21); }, "单据:SK-21第1行多关联了，请减少该行的结算金额"},
      {"the invoice would be verified beyond its amount",
       [](SaveByNumberTest& t) {
         t.AddInvoice(11, "100", {{101, 1, "100"}});
         t.AddEarlierRecord(3, 11, "80");
         t.AddReceipt(21, {{1, "30", 11, 101, 1000002}});
       },
       [] { return Bill(21); }, "单据号：XS-11 核销总金额超过单据金额，本次按关联关系核销不成功"},
      {"no linked line",
       [](SaveByNumberTest& t) { t.AddReceipt(21, {{1, "30", 0, 0, 1000002}}); },
       [] { return Bill(21); }, "未关联应收单，不能进行核销处理！"},
      {"order links take no part",
       [](SaveByNumberTest& t) { t.AddReceipt(21, {{1, "30", 5, 5, 1000020}}, 0); },
       [] { return Bill(21, false); }, "未关联应付单，不能进行核销处理！"},
      {"no such bill", [](SaveByNumberTest&) {}, [] { return Bill(999); }, "ReceiveBill not exist "},
      {"no side",
       [](SaveByNumberTest& t) { t.InvoiceAndReceipt(); },
       [] {
         foundation::DictionaryPtr prop = Bill(21);
         prop->Remove("FRP");
         return prop;
       },
       " Missing value: FRP "},
      {"no date", [](SaveByNumberTest& t) { t.InvoiceAndReceipt(); }, [] { return Bill(21, true, "2026-02-30"); },
       "核销日期非法，请输入正确的日期!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange(*this);
    // Taken after arrange, so the comparison covers the refused call only.
    const Snapshot before = TakeSnapshot();
    const ComError error = ErrorRaisedBy([&] { SaveByNumber(c.prop()); });
    EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
    // Every refusal here carries the same number and the same source, which names SaveCheckinfo
    // although the method called is SaveCheckByNumber; the description alone tells them apart.
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.SaveCheckinfo");
    EXPECT_EQ(error.description(), c.description);
    ExpectSameRows(before, TakeSnapshot());
    EXPECT_EQ(Count("t_Log", "FFunctionID='D00302'"), 0);
  }
}

}  // namespace
}  // namespace davuz::test
