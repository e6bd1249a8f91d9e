// Kind 2, receivable against payable, on a real ledger file: the transfer rows and their
// postings, the entry sources, the number lists, the rate of the transfer row, and the
// executed amounts of contract entries with the excess limit on and off.
#include "verification/receivable_payable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "outside/balance_update.h"
#include "platform/component_registry.h"
#include "tests/support/golden_statements.h"
#include "tests/support/save_fixture.h"

namespace davuz::test {
namespace {

// Runs receivable-against-payable verifications through the save and checks what reaches the
// ledger file. A test seeds invoices, builds document and entry rows, saves them, then reads the
// tables back by query. Where the SQL itself matters, StartTrace and StopTrace enclose the save,
// and issued_ holds the statements between them. The contract tests add a contract entry linked to
// an invoice line and follow its executed amount. The number list and contract text tests call the
// text builders directly and save nothing.
Currency M(const char* text) { return Currency::Parse(text); }

/// Records every posting and accepts it.
struct Posting {
  int16_t type;
  int32_t id;
  bool post;
  bool arp;
};
// Writes into a vector the test owns, so the records survive the poster and gather in one place
// however many posters the factory makes. The vector must outlive the registration.
class RecordingPoster final : public outside::BalanceUpdateService {
 public:
  explicit RecordingPoster(std::vector<Posting>& postings) : postings_(postings) {}
  // Returning without an exception is what accepts the posting. FID arrives by reference and is
  // only copied here, so the caller's id stays unchanged.
  void Post(std::string_view, int16_t type, int32_t& FID, bool post, bool arp) override {
    postings_.push_back({type, FID, post, arp});
  }

 private:
  std::vector<Posting>& postings_;
};

class ReceivablePayableTest : public SaveFixture {
 protected:
  // Updates an existing key only: a key with no row in the profile table changes nothing and
  // raises no error.
  void SetProfile(const std::string& key, const std::string& value) const {
    Exec("update t_RP_SystemProfile set FValue='" + value + "' where FKey='" + key + "'");
  }
  /// A sales invoice 11 of 1,000 (two lines) and a purchase invoice 12 of 700 (one line).
  void TwoInvoices() const {
    AddSalesInvoice(11, "XS-0011", "1000", {{1, "600"}, {2, "400"}});
    AddPurchaseInvoice(12, "CG-0012", "700", {{1, "700"}});
  }
  // Uses the contact id as the bill id too, which fits the fixture, where an invoice and its
  // ledger row share one id. Kind 2 makes BillRow set FTransfer to 1, and the empty foreign amount
  // makes it equal to `amount`.
  static foundation::DictionaryPtr KindTwoRow(int contact, int type, const std::string& amount, int opposite) {
    auto row = BillRow(contact, type, contact, amount, "", 2);
    // Any type other than 3 gets the purchase number, so the helper suits only the two documents
    // of TwoInvoices.
    row->Set("FNumber", Variant(type == 3 ? "XS-0011" : "CG-0012"));
    row->Set("FOpposite", Variant(static_cast<int16_t>(opposite)));
    row->Set("FCheckdate", Variant("2026-03-15"));
    return row;
  }
};

TEST_F(ReceivablePayableTest, TransferRowsArePostedAndCarryTheEntrySources) {
  TwoInvoices();
  // The receivable side stands at January, before the March document, so its transfer row is
  // expected to keep period 3.
  SetProfile("FARCurYear", "2026");
  SetProfile("FARCurPeriod", "1");
  SetProfile("FAPCurYear", "2026");
  SetProfile("FAPCurPeriod", "5");  // the payable side has closed March already
  // Declared before the registration, so it is destroyed after it and the captured reference stays
  // valid for as long as the factory is registered.
  std::vector<Posting> postings;
  platform::ScopedRegistration poster(outside::kBalanceUpdateProgId, platform::TransactionAttribute::Supported,
                                      [&postings] { return std::make_shared<RecordingPoster>(postings); });
  auto sale = KindTwoRow(11, 3, "700", 0);
  // Only the sale names an account; 1122 must turn up in its transfer row.
  sale->Set("FAccountID", Variant(int32_t{1122}));
  // Both documents settle 700, and the sale's amount is split over its two entries as 500 and 200.
  foundation::VectorPtr bills = Rows({sale, KindTwoRow(12, 4, "700", 1)});
  foundation::VectorPtr details =
      Rows({DetailLine(11, 3, 11, 1, "500"), DetailLine(11, 3, 11, 2, "200"), DetailLine(12, 4, 12, 1, "700")});
  StartTrace();
  Save(bills, details);
  StopTrace();

  // The save writes the new transfer ids back into the rows passed in, so they can be read only
  // afterwards. Item counts from 1.
  const int32_t sale_transfer = bills->Item(1)->Value("FTransferID").ToLong();
  const int32_t purchase_transfer = bills->Item(2)->Value("FTransferID").ToLong();
  // The invoices took ids 11 and 12 explicitly, so a newly numbered row must lie above 12. These
  // stop the test on failure because the later queries use the ids.
  ASSERT_GT(sale_transfer, 12);
  ASSERT_GT(purchase_transfer, sale_transfer);
  EXPECT_EQ(Count("t_RP_Contact", "FType=9"), 2);
  foundation::RecordsetPtr rs = Query(
      "select FYear,FPeriod,FRP,FNumber,FCustomer,FInvoiceID,FAccountID,FAmount,FAmountFor,FStatus,FExplanation,"
      "FDate,FFincDate from t_RP_Contact where FID=" +
      std::to_string(sale_transfer));
  EXPECT_EQ(rs->Value("FYear").ToLong(), 2026);
  EXPECT_EQ(rs->Value("FPeriod").ToLong(), 3);
  EXPECT_EQ(rs->Value("FRP").ToLong(), 1);
  EXPECT_EQ(rs->Value("FNumber").ToString(), "XS-0011");
  EXPECT_EQ(rs->Value("FInvoiceID").ToLong(), 11);
  EXPECT_EQ(rs->Value("FAccountID").ToLong(), 1122);
  EXPECT_EQ(rs->Value("FAmount").ToCurrency(), M("700"));
  EXPECT_EQ(rs->Value("FStatus").ToLong(), 1);
  // The fixed wording is followed by the receivable numbers, a colon and the payable numbers.
  EXPECT_EQ(rs->Value("FExplanation").ToString(), "应收单冲应付单XS-0011:CG-0012");
  EXPECT_EQ(rs->Value("FDate").ToDate().ToDateString(), "2026-03-15");
  // The payable document's transfer row takes the payable side's current period.
  EXPECT_EQ(Scalar("select FPeriod from t_RP_Contact where FID=" + std::to_string(purchase_transfer)).ToLong(), 5);
  EXPECT_EQ(Scalar("select FRP from t_RP_Contact where FID=" + std::to_string(purchase_transfer)).ToLong(), 0);

  // One posting per transfer row, on the side of its document.
  ASSERT_EQ(postings.size(), 2u);
  EXPECT_EQ(postings[0].type, 9);
  EXPECT_EQ(postings[0].id, sale_transfer);
  EXPECT_TRUE(postings[0].post);
  EXPECT_TRUE(postings[0].arp);
  EXPECT_EQ(postings[1].id, purchase_transfer);
  EXPECT_FALSE(postings[1].arp);

  // The records carry the transfer rows; the entries point to them.
  EXPECT_EQ(Scalar("select FTransferID from t_RP_NewCheckInfo where FContactID=11").ToLong(), sale_transfer);
  EXPECT_EQ(Count("t_rp_CheckEntry", "FContactID=11 and FType_SRC=9 and FEntryID_SRC=0 and FBillID_SRC=" +
                                         std::to_string(sale_transfer)),
            2);
  EXPECT_EQ(Money("select FAmount_SRC from t_rp_CheckEntry where FContactID=11 and FEntryID=2"), M("200"));
  // 700 less the 700 verified leaves nothing on the purchase line, while the sale keeps 1,000 -
  // 700 = 300.
  EXPECT_EQ(Money("select FRemainAmount from ICPurchaseEntry where FInterID=12"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), M("300"));

  // Issued trims only the ends of a statement, so the doubled blanks and the letter case inside
  // this text must match exactly.
  EXPECT_TRUE(Issued(
      " Insert into  t_RP_Contact(FYear,FPeriod,FRP,FType,FDate,FFIncDate,FNumber, FItemClassID,FCustomer,"
      "FDepartment,FEmployee,FCurrencyID,FExchangeRate,  FInvoiceID,FRPBillID,FBegID,FContractNo,FAccountID,FAmount,"
      "FAmountFor,FRPDate,FStatus,FExplanation)  select 2026,3,FRP,9,'2026-03-15','2026-03-15', FNumber,FItemClassID,"
      "FCustomer,FDepartment,FEmployee,FCurrencyID,FExchangeRate, FInvoiceID,FRPBillID,FBegID,FContractNo,1122,700,"
      "700,FRPDate,1, '应收单冲应付单XS-0011:CG-0012' from t_RP_Contact where FID=11"))
      << ::testing::PrintToString(issued_);
  EXPECT_TRUE(Issued(" select max(FID) FID from t_rp_contact where FType=9 and FNumber=(select FNumber  from "
                     "t_rp_contact where fid=12)"));
}

TEST_F(ReceivablePayableTest, NumberListsAndExplanationLength) {
  foundation::VectorPtr bills = Vector::Create();
  // Of these types, 1, 3 and 5 put their number on the receivable list and 2 and 4 on the payable
  // list; the other numbers appear on neither. The expected strings also fix where commas stand.
  const int types[] = {1, 3, 11, 5, 2, 14, 4, 6, 12, 16, 9};
  for (int type : types) {
    auto row = Dictionary::Create();
    row->Set("FType", Variant(int32_t{type}));
    row->Set("FNumber", Variant("N" + std::to_string(type)));
    bills->Add(row);
  }
  const verification::NumberLists lists = verification::BuildNumberLists(*bills);
  EXPECT_EQ(lists.receivables, "N1N3,N5");
  EXPECT_EQ(lists.payables, "N2,N4,");
  // Uncut, the text would have 7 + 300 + 1 + 1 = 309 characters, so the limit drops 67 letters,
  // the colon and the P. Counting UTF-8 bytes instead would leave only 219 letters, as each
  // Chinese character takes three.
  verification::NumberLists long_lists{std::string(300, 'R'), "P"};
  const std::string text = verification::TransferExplanation(long_lists, "chs");
  // Seven Chinese characters and 233 letters: 240 characters, never a cut inside one.
  EXPECT_EQ(text, "应收单冲应付单" + std::string(233, 'R'));
}

TEST_F(ReceivablePayableTest, RateOfTheTransferRowIsRoundedHalfAwayFromZero) {
  struct Case {
    const char* label;
    bool check_for;
    const char* amount;
    const char* amount_for;
    const char* rate_text;
    double rate;
  };
  // 68123.445 / 10000 = 6.8123445, a tie at the seventh decimal that goes up to 6.812345. With a
  // foreign amount of 0 there is nothing to divide by, and the rate is 0.
  const Case cases[] = {
      {"6.8123445 becomes 6.812345", true, "68123.445", "10000", "6.812345", 6.812345},
      {"no foreign amount gives 0", false, "500", "0", "0", 0.0},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    id += 10;  // clear of the transfer row the previous case made
    AddSalesInvoice(id, "XS-00" + std::to_string(id), "100000", {{1, "100000"}}, "20000");
    auto row = BillRow(id, 3, id, c.amount, c.amount_for, 2);
    row->Set("FDifRate", Variant(true));
    row->Set("FBCheckFor", Variant(c.check_for));
    row->Set("FRemainAmountFor", Variant(M("0")));
    foundation::VectorPtr bills = Rows({row});
    // The entry states an amount of 1, yet the last check of the loop expects the document's whole
    // amount in the stored entry.
    foundation::VectorPtr details = Rows({DetailLine(id, 3, id, 1, "1", c.amount_for)});
    StartTrace();
    Save(bills, details);
    StopTrace();
    const std::string transfer = bills->Item(1)->Value("FTransferID").ToString();
    EXPECT_TRUE(Issued("update  t_rp_contact set FExchangeRate=" + std::string(c.rate_text) + " where FID=" + transfer))
        << ::testing::PrintToString(issued_);
    EXPECT_DOUBLE_EQ(Scalar("select FExchangeRate from t_RP_Contact where FID=" + transfer).ToDouble(), c.rate);
    EXPECT_EQ(Money("select FCheckAmount from t_rp_CheckEntry where FContactID=" + std::to_string(id)), M(c.amount));
  }
}

class ContractLimitTest : public ReceivablePayableTest {
 protected:
  /// Sales invoice 11 of 2,000 whose line 1 executes contract entry 7 (line 2 of HT-001, 1,000
  /// including tax, 900 executed already).
  void ContractInvoice() const {
    AddSalesInvoice(11, "XS-0011", "2000", {{1, "1000"}, {2, "1000"}});
    Exec("update ICSaleEntry set FContractEntryID=7 where FInterID=11 and FEntryID=1");
    Exec("insert into t_rpContract (FContractID,FRP,FContractNo) values (1,1,'HT-001')");
    Exec("insert into t_rpContractEntry (FEntryID,FContractID,FIndex,FAmountIncludeTax,FAmountIncludeTaxFor,"
         "FReceiveAmount,FReceiveAmountFor) values (7,1,2,1000,1000,900,900)");
  }
  // Should the save succeed, SaveFails records a test failure and returns error 5 with empty
  // texts, so the number alone does not prove a refusal; source and description do.
  ComError SaveFailsWith(const char* amount) {
    foundation::VectorPtr bills = Rows({KindTwoRow(11, 3, amount, 0)});
    foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, amount)});
    return SaveFails(bills, details);
  }
  void SaveWith(const char* amount, bool transfer = true) {
    auto row = KindTwoRow(11, 3, amount, 0);
    // Overrides the 1 that BillRow sets for kind 2.
    if (!transfer) row->Set("FTransfer", Variant(int16_t{0}));
    foundation::VectorPtr bills = Rows({row});
    foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, amount)});
    Save(bills, details);
  }
};

TEST_F(ContractLimitTest, LimitRefusesACentOverTheContractAmount) {
  ContractInvoice();
  // 900 + 100.01 = 1,000.01, just over the contract's 1,000.
  const ComError error = SaveFailsWith("100.01");
  EXPECT_EQ(error.number(), 5);
  EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(error.description(), "合同HT-001第2行执行金额不允许超过合同金额");
  // The refusal must undo the whole save: no executed amount, transfer row or record may remain.
  EXPECT_EQ(Money("select FReceiveAmount from t_rpContractEntry where FEntryID=7"), M("900"));
  EXPECT_EQ(Count("t_RP_Contact", "FType=9"), 0);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);

  // 900 + 100 reaches the limit exactly and is accepted. This works only because the refused save
  // left the 900 untouched.
  SaveWith("100");
  EXPECT_EQ(Money("select FReceiveAmount from t_rpContractEntry where FEntryID=7"), M("1000"));
  EXPECT_EQ(Money("select FReceiveAmountFor from t_rpContractEntry where FEntryID=7"), M("1000"));
}

TEST_F(ContractLimitTest, WithoutLimitTheAmountsAreAddedAndNeverRefused) {
  ContractInvoice();
  SetProfile("FARContractAmountExcess", "1");
  SetProfile("FAPContractAmountExcess", "1");
  StartTrace();
  SaveWith("500");
  StopTrace();
  // 900 + 500 = 1,400, beyond the contract's 1,000.
  EXPECT_EQ(Money("select FReceiveAmount from t_rpContractEntry where FEntryID=7"), M("1400"));
  bool plain = false;
  for (const std::string& statement : issued_) {
    // rfind with position 0 is a prefix test, so only the start of the update is fixed, including
    // its line end before From.
    if (statement.rfind("update t2 set freceiveamountfor=t2.FReceiveamountfor+t1.FReceiveamountfor,"
                        "freceiveamount=t2.FReceiveamount+t1.FReceiveamount\r\n From",
                        0) == 0) {
      plain = true;
    }
  }
  EXPECT_TRUE(plain) << ::testing::PrintToString(issued_);
}

TEST_F(ContractLimitTest, RecordsWithoutTransferLeaveContractsAlone) {
  ContractInvoice();
  // With the limit still on, 500 would bring the entry to 1,400 and be refused; that this save
  // succeeds shows the check is skipped as well as the update.
  SaveWith("500", false);
  EXPECT_EQ(Money("select FReceiveAmount from t_rpContractEntry where FEntryID=7"), M("900"));
}

// Needs no ledger: the text is built from the arguments alone and compared with a stored golden
// statement.
TEST(ContractCommitText, LimitedBatchAsTheLedgerSendsIt) {
  ExpectGoldenIn("verification", "contract_commit_limited",
                 {verification::ContractCommitText("-", "3,4", 1, 0, "chs")});
}

}  // namespace
}  // namespace davuz::test
