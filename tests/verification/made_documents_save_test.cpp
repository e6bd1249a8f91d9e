// The documents that transfers (kinds 3, 4) and offsets (kinds 5, 6) make when they are saved:
// classes and signs of the receive and refund bills, financial dates in a closed period, the
// explanations, line merging of refunds, and the stop at the first appended row.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/save_fixture.h"

namespace davuz::test {
namespace {

// Expected amounts are parsed from decimal text, so the tests compare one Currency with another
// and no amount is written as a double.
Currency M(const char* text) { return Currency::Parse(text); }

class MadeDocumentsSaveTest : public SaveFixture {
 protected:
  /// A kind-3 or kind-4 row of `contact` transferred to customer 502.
  static foundation::DictionaryPtr TransferRow(int contact, int type, int bill, const std::string& amount, int kind) {
    foundation::DictionaryPtr row = BillRow(contact, type, bill, amount, "", kind);
    row->Set("FItemClassID2", Variant(int32_t{1}));
    // The customer the debt moves to. The kind-3 test below looks for it as FCustomer of the made
    // bill.
    row->Set("FTransferCustomer", Variant(int32_t{502}));
    row->Set("FChecker", Variant(int32_t{16394}));
    row->Set("FNumber", Variant("DOC-1"));
    return row;
  }
  std::string Text(const std::string& sql) const { return Scalar(sql).ToString(); }
};

// An invoice of two lines is transferred whole, once with each sign. The sign decides the class of
// the second document: 500 gives class 1000005 with FPre 0, -500 gives class 1000015 with FPre -1.
// The bill in t_rp_ARPBill has the same class in both runs.
TEST_F(MadeDocumentsSaveTest, KindThreeSettlesAPositiveReceivableWithAReceiptAndANegativeOneWithARefund) {
  struct Case {
    const char* amount;
    const char* first;
    const char* second;
    int class_type;
    int pre;
  };
  const Case cases[] = {{"500", "300", "200", 1000005, 0}, {"-500", "-300", "-200", 1000015, -1}};
  // Ids far apart: the saves' own documents take the ids after each case's.
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // One id serves as the key of the ledger row and of the invoice, which is why it is passed
    // below both as contact and as bill.
    AddSalesInvoice(id, "XS-" + std::to_string(id), c.amount, {{1, c.first}, {2, c.second}});
    foundation::VectorPtr bills = Rows({TransferRow(id, 3, id, c.amount, 3)});
    foundation::VectorPtr details = Rows({DetailLine(id, 3, id, 1, c.first), DetailLine(id, 3, id, 2, c.second)});
    Save(bills, details);
    // Save writes the ids of the made documents into the caller's own row, so they can be read
    // only after it returns: FZXID leads to the bill in t_rp_ARPBill, FTransferID to the receipt
    // or refund in t_rp_NewReceiveBill.
    const Dictionary& row = *bills->Item(1);
    const std::string arp_bill = row.Value("FZXID").ToString();
    const std::string receive = row.Value("FTransferID").ToString();
    EXPECT_EQ(Count("t_rp_ARPBill", "FBillID=" + arp_bill + " and FClassTypeID=1000021 and FCustomer=502 and "
                                     "FAmount=" + std::string(c.amount)),
              1);
    // FAmount keeps the sign of the transfer while FReceiveAmount is its absolute value, so the
    // second case is stored as -500 and 500.
    EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + receive + " and FClassTypeID=" + std::to_string(c.class_type) +
                                            " and FPre=" + std::to_string(c.pre) + " and FAmount=" + c.amount +
                                            " and FReceiveAmount=500"),
              1);
    // The document's lines follow the receive amount, not the signed one: -300 and -200 are also
    // stored as 300 and 200, in the order of the invoice's entries.
    EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FIndex=1 and FBillID=" + receive), M("300"));
    EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FIndex=2 and FBillID=" + receive), M("200"));
    // One appended row and two appended lines, all verified: the invoice and the bill are settled.
    ASSERT_EQ(bills->UBound(), 2);
    EXPECT_EQ(bills->Item(2)->Value("FIsNew").ToLong(), 1);
    EXPECT_EQ(bills->Item(2)->Value("FARToAR").ToLong(), 1);
    ASSERT_EQ(details->UBound(), 4);
    // The client's lines keep places 1 and 2, so Item(3) is the first appended one. It carries the
    // signed amount, -300 in the second case.
    EXPECT_EQ(details->Item(3)->Value("FCheckAmount").ToCurrency(), M(c.first));
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(id)), Currency{});
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FBillID=" + receive), Currency{});
    // The client's row and the appended row are saved under the same number, which gives two
    // records.
    EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=" + row.Value("FID").ToString()), 2);
    id += 100;
  }
}

// Covers both targets of a transfer, the bill of kind 3 and the advance of kind 4. The document
// keeps its own day in FDate, 15 March, while FFincDate moves to the last day of the current
// period, 31 May.
TEST_F(MadeDocumentsSaveTest, ATransferDatedInAClosedPeriodBooksToTheCurrentPeriod) {
  // The current period has to be moved to May 2026 before the save, so that the March date of the
  // rows falls into a period already closed.
  Exec("update t_RP_SystemProfile set FValue='2026' where FKey='FARCurYear'");
  Exec("update t_RP_SystemProfile set FValue='5' where FKey='FARCurPeriod'");
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  foundation::VectorPtr bills = Rows({TransferRow(11, 3, 11, "100", 3)});
  foundation::VectorPtr details = Rows({});
  Save(bills, details);
  const std::string arp_bill = bills->Item(1)->Value("FZXID").ToString();
  EXPECT_EQ(Scalar("select FDate from t_rp_ARPBill where FBillID=" + arp_bill).ToDate().ToDateString(), "2026-03-15");
  EXPECT_EQ(Scalar("select FFincDate from t_rp_ARPBill where FBillID=" + arp_bill).ToDate().ToDateString(),
            "2026-05-31");

  AddReceipt(21, "YS-21", "80", {}, 1, 1);
  // A kind-4 row starts from a receipt, hence type 5 here and type 3 above. Its FZXID leads to
  // t_rp_NewReceiveBill, where the period is also stored as FYear and FPeriod.
  foundation::VectorPtr advance = Rows({TransferRow(21, 5, 21, "80", 4)});
  Save(advance, details);
  const std::string advance_bill = advance->Item(1)->Value("FZXID").ToString();
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + advance_bill + " and FYear=2026 and FPeriod=5 and "
                                          "FClassTypeID=1000014"),
            1);
  EXPECT_EQ(Scalar("select FFincDate from t_rp_NewReceiveBill where FBillID=" + advance_bill).ToDate().ToDateString(),
            "2026-05-31");
}

// The text depends on the kind, on the customer's name and on the original number. Each case saves
// one row of 10 and reads the explanation from the document that FZXID names.
TEST_F(MadeDocumentsSaveTest, ExplanationsOfTheTransferToPartnersDocuments) {
  struct Case {
    int kind;
    const char* customer_name;  // nullptr: no key "CustomerName"
    const char* bill_number;    // nullptr: no key "BillNumber"
    const char* expected;
  };
  // For kind 3 a customer's name replaces the basic text, and a number is added after a semicolon.
  // Numbers starting with "arapBal" are left out there, but the capital spelling is kept, so that
  // comparison depends on case. For kind 4 both the capital and the small spelling drop the
  // number, and the label before it stays with nothing behind it.
  const Case cases[] = {
      {3, nullptr, nullptr, "应收款转销"},
      {3, "甲公司", nullptr, "甲公司转销款项"},
      {3, nullptr, "XS-9", "应收款转销;原单号码为XS-9"},
      {3, nullptr, "arapBal0001", "应收款转销"},
      {3, nullptr, "ARAPBAL0001", "应收款转销;原单号码为ARAPBAL0001"},
      {4, "乙公司", "YS-9", "乙公司预收款转销,原单号码为YS-9"},
      {4, "乙公司", "ARAPBAL0002", "乙公司预收款转销,原单号码为"},
      {4, "乙公司", "arapbal0002", "乙公司预收款转销,原单号码为"},
  };
  // Ids far apart: the saves' own documents take the ids after each case's.
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.kind == 3) {
      AddSalesInvoice(id, "XS-" + std::to_string(id), "10", {{1, "10"}});
    } else {
      AddReceipt(id, "YS-" + std::to_string(id), "10", {}, 1, 1);
    }
    // `row` and the entry in `bills` are the same dictionary, so the FZXID written by the save can
    // be read through `row` further down.
    foundation::DictionaryPtr row = TransferRow(id, c.kind == 3 ? 3 : 5, id, "10", c.kind);
    if (c.customer_name) row->Set("CustomerName", Variant(c.customer_name));
    if (c.bill_number) row->Set("BillNumber", Variant(c.bill_number));
    foundation::VectorPtr bills = Rows({row});
    foundation::VectorPtr details = Rows({});
    Save(bills, details);
    const std::string table = c.kind == 3 ? "t_rp_ARPBill" : "t_rp_NewReceiveBill";
    EXPECT_EQ(Text("select FExplanation from " + table + " where FBillID=" + row->Value("FZXID").ToString()),
              c.expected);
    id += 100;
  }
}

// Two lines of one receipt, 60 and 40, become a single refund line of 100. The second case names
// entry 2 before entry 1 and must end the same way, with one line at FIndex 1.
TEST_F(MadeDocumentsSaveTest, RefundLinesAddUpByEntryAndTheirSumsSettleTheDocument) {
  struct Case {
    const char* label;
    int first_entry;
    int second_entry;
  };
  const Case cases[] = {{"two lines of entry 1", 1, 1}, {"entry 2, then entry 1", 2, 1}};
  // Ids far apart: the saves' own documents take the ids after each case's.
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AddReceipt(id, "SK-" + std::to_string(id), "100", {{1, "60"}, {2, "40"}});
    AddReceipt(id + 1, "FK-" + std::to_string(id + 1), "100", {{1, "100"}}, 0);
    foundation::DictionaryPtr receipt = BillRow(id, 5, id, "100", "", 6);
    foundation::DictionaryPtr payment = BillRow(id + 1, 6, id + 1, "100", "", 6);
    // Marks the payment as the other side of the offset. The refund checked below is the one made
    // for the receipt, the row without this mark.
    payment->Set("FOpposite", Variant(int32_t{1}));
    foundation::VectorPtr bills = Rows({receipt, payment});
    foundation::VectorPtr details =
        Rows({DetailLine(id, 5, id, c.first_entry, "60"), DetailLine(id, 5, id, c.second_entry, "40"),
              DetailLine(id + 1, 6, id + 1, 1, "100")});
    Save(bills, details);
    const std::string refund = receipt->Value("FTransferID").ToString();
    EXPECT_EQ(Count("t_rp_ARBillOfSH", "FBillID=" + refund), 1);
    EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FIndex=1 and FBillID=" + refund), M("100"));
    // Head and line differ in sign: the refund's FAmount is -100 while its line holds a receive
    // amount of 100.
    EXPECT_EQ(Money("select FAmount from t_rp_NewReceiveBill where FBillID=" + refund), M("-100"));
    // Both client lines are given the merged line as their source entry, whatever entry they were
    // sent with.
    EXPECT_EQ(details->Item(1)->Value("FEntryID_SRC").ToLong(), 1);
    EXPECT_EQ(details->Item(2)->Value("FEntryID_SRC").ToLong(), 1);
    // The refund's ledger row and the receipt are both settled exactly.
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FType=5 and FBillID=" + refund), Currency{});
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(id)), Currency{});
    // The entries of the refund's ledger row must add up to its signed amount. A sum of 100 or a
    // lost part of 60 or 40 would leave the row unsettled.
    EXPECT_EQ(Money("select sum(FCheckAmount) from t_rp_CheckEntry where FContactID=(select FID from t_RP_Contact "
                    "where FType=5 and FBillID=" + refund + ")"),
              M("-100"));
    id += 100;
  }
}

TEST_F(MadeDocumentsSaveTest, ANegativeRowIsRefundedWithLinesThatStillAddUpToTheHead) {
  // A refund row (FPre -1, amounts negative) set against a payment: the one sign rule of the
  // offsets keeps the refund's lines at the head's receive amount and settles both exactly.
  AddReceipt(11, "TK-11", "-70", {{1, "-70"}}, 1, -1);
  AddReceipt(12, "FK-12", "-70", {{1, "-70"}}, 0);
  foundation::DictionaryPtr refund_row = BillRow(11, 5, 11, "-70", "", 6);
  refund_row->Set("FPre", Variant(int32_t{-1}));
  foundation::DictionaryPtr payment = BillRow(12, 6, 12, "-70", "", 6);
  payment->Set("FOpposite", Variant(int32_t{1}));
  foundation::VectorPtr bills = Rows({refund_row, payment});
  foundation::VectorPtr details = Rows({DetailLine(11, 5, 11, 1, "-70"), DetailLine(12, 6, 12, 1, "-70")});
  Save(bills, details);
  const std::string made = refund_row->Value("FTransferID").ToString();
  // Refunding a refund turns the signs round: FPre goes from -1 to 0 and the amounts from -70 to
  // 70, just as a receipt of 100 gives a refund of -100.
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + made + " and FPre=0 and FAmount=70 and FReceiveAmount=70"), 1);
  EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FBillID=" + made), M("70"));
  // Item(3) is the first line after the client's two, and it has the sign of the made document,
  // not that of the client's lines.
  EXPECT_EQ(details->Item(3)->Value("FCheckAmount").ToCurrency(), M("70"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FBillID=" + made + " and FType=5"), Currency{});
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), Currency{});
}

// FIsNew tells the save's own appended rows from the client's. A client row that already carries
// it stops the processing as an appended one would, so only the row before it gets documents.
TEST_F(MadeDocumentsSaveTest, AClientRowMarkedAsAppendedEndsBothPasses) {
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  AddSalesInvoice(12, "XS-0012", "100", {{1, "100"}});
  foundation::DictionaryPtr first = TransferRow(11, 3, 11, "100", 3);
  foundation::DictionaryPtr marked = TransferRow(12, 3, 12, "100", 3);
  marked->Set("FIsNew", Variant(int16_t{1}));
  foundation::VectorPtr bills = Rows({first, marked});
  foundation::VectorPtr details = Rows({});
  Save(bills, details);
  // Two rows sent and one appended for `first`. Had `marked` been processed too, there would be a
  // fourth.
  EXPECT_EQ(bills->UBound(), 3);
  EXPECT_TRUE(marked->Value("FZXID").IsEmpty());
  EXPECT_EQ(Count("t_rp_ARPBill"), 1);
  EXPECT_EQ(Count("t_rp_CheckMadeBill"), 2);
}

}  // namespace
}  // namespace davuz::test

namespace davuz::test {
namespace {

// The rate is the local amount divided by the document amount, 150 / 100 = 1.5. It goes to the
// document made for the last row, and the one made for the first row keeps 1.0.
TEST_F(MadeDocumentsSaveTest, RatesOfAnOffsetWithRateDifferenceGoToTheRefundOfTheLastRow) {
  AddReceipt(100, "SK-100", "100", {{1, "100"}});
  AddReceipt(200, "FK-200", "100", {{1, "100"}}, 0);
  // Settled at the day's rate: 150.00 local for 100.00 in the documents' currency.
  foundation::DictionaryPtr receipt = BillRow(100, 5, 100, "150", "100", 6);
  foundation::DictionaryPtr payment = BillRow(200, 6, 200, "150", "100", 6);
  payment->Set("FOpposite", Variant(int32_t{1}));
  // Set on both rows, because each of them settles 150 local against 100 in the document's
  // currency.
  for (const foundation::DictionaryPtr& row : {receipt, payment}) row->Set("FDifRate", Variant(true));
  foundation::VectorPtr bills = Rows({receipt, payment});
  foundation::VectorPtr details =
      Rows({DetailLine(100, 5, 100, 1, "150", "100"), DetailLine(200, 6, 200, 1, "150", "100")});
  Save(bills, details);
  const std::string first = receipt->Value("FTransferID").ToString();
  const std::string last = payment->Value("FTransferID").ToString();
  EXPECT_DOUBLE_EQ(Scalar("select FExchangeRate from t_rp_NewReceiveBill where FBillID=" + last).ToDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Scalar("select FAdjustExchangeRate from t_rp_NewReceiveBill where FBillID=" + last).ToDouble(), 1.5);
  // The ledger row of the refund has to carry the same rate as the refund itself.
  EXPECT_DOUBLE_EQ(Scalar("select FExchangeRate from t_RP_Contact where FBillID=" + last).ToDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Scalar("select FExchangeRate from t_rp_NewReceiveBill where FBillID=" + first).ToDouble(), 1.0);
  // The record keeps the settled local amount of 150, although the receipt was added with 100.
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=100"), M("150"));
}

}  // namespace
}  // namespace davuz::test
