// The manual save of kinds 0 and 1 and of kinds outside 0..6 on a real ledger file: records,
// entries, documents and ledger rows left behind, the amount checks, the rounding of the last
// line, the rate difference, the errors and the rollback of a failed save.
#include "verification/manual_save.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "outside/bill_update.h"
#include "outside/credit_control.h"
#include "outside/security_info.h"
#include "platform/component_registry.h"
#include "tests/support/save_fixture.h"
#include "verification/update_credit.h"

namespace davuz::test {
namespace {

class ManualSaveTest : public SaveFixture {};

Currency M(const char* text) { return Currency::Parse(text); }

// The full path of a plain save: each row becomes a record in t_RP_NewCheckInfo, each line an
// entry in t_rp_CheckEntry, and the amounts then go to the ledger rows, the document headers and
// the document entries. Both documents are worth 1000 and are verified whole, so every rest
// checked here is 0.
TEST_F(ManualSaveTest, InvoiceAgainstReceiptSavesRecordsEntriesAndUpdates) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "600"}, {2, "400"}});
  AddReceipt(21, "SK-0021", "1000", {{1, "700"}, {2, "300"}});
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "1000"), BillRow(21, 5, 21, "1000")});
  foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, "600"), DetailLine(11, 3, 11, 2, "400"),
                                        DetailLine(21, 5, 21, 1, "700"), DetailLine(21, 5, 21, 2, "300")});
  // Tracing covers the save alone, so the statements searched at the end do not include the
  // inserts of the set-up or the queries of the checks.
  StartTrace();
  Save(bills, details);
  StopTrace();

  // One number for the whole save, written back into the caller's rows and lines.
  EXPECT_EQ(bills->Item(1)->Value("FID").ToLong(), 1);
  EXPECT_EQ(bills->Item(2)->Value("FID").ToLong(), 1);
  EXPECT_EQ(bills->Item(1)->Value("FRP").ToLong(), 1);
  EXPECT_EQ(details->Item(4)->Value("FID").ToLong(), 1);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=1"), 2);
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=1"), 4);
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=11"), M("0"));
  EXPECT_EQ(Money("select FCheckAmount from t_rp_CheckEntry where FContactID=21 and FEntryID=2"), M("300"));
  // Every line's record points to its own document's record.
  EXPECT_EQ(Count("t_rp_CheckEntry e inner join t_RP_NewCheckInfo r on r.FInterID=e.FInterID",
                  "e.FContactID<>r.FContactID"), 0);

  // Ledger rows, document headers and entries took the amounts.
  for (int contact : {11, 21}) {
    SCOPED_TRACE(contact);
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(contact)), M("0"));
    // FDue is 1 and the bit of value 4 in FStatus is set once nothing is left to verify. A partly
    // verified row has FDue 2, as the next tests show.
    EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=" + std::to_string(contact)).ToLong(), 1);
    EXPECT_EQ(Scalar("select FStatus & 4 from t_RP_Contact where FID=" + std::to_string(contact)).ToLong(), 4);
  }
  EXPECT_EQ(Scalar("select FCheckStatus from ICSale where FInterID=11").ToLong(), 1);
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FInterID=11 and FEntryID=1"), M("0"));
  EXPECT_EQ(Money("select FCheckAmount from ICSaleEntry where FInterID=11 and FEntryID=2"), M("400"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARBillOfSH where FBillID=21 and FIndex=1"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_NewReceiveBill where FBillID=21"), M("0"));

  // The lock, the business log and the credit notice.
  EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), -1);
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='D00302'").ToString(), "核销序号：1");
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='CreditNotice'").ToString(),
            "ActType=7;BillSource=1;DoSwitch=1;FGroupNo=1");

  // The statements the save issues itself, as the ledger's SQL Server receives them.
  for (const char* text :
       {"Update t_rp_LockTable SET FInterID=-FInterID ", " select isnull(max(FID),0)+1 FID from t_rp_newcheckinfo ",
        "select FAmountFor,FAmount from t_rp_contact where FID=11",
        "select sum(FCheckAmountFor)FCheckAmountFor,sum(FCheckAmount)FCheckAmount from t_rp_newcheckinfo where "
        "FContactID=21"}) {
    EXPECT_TRUE(Issued(text)) << text << "\n" << ::testing::PrintToString(issued_);
  }
}

// Kind 1 on the payable side, with a payment larger than the invoice. Of the 800 paid, 500 is
// verified, so 300 stays open in the ledger and on the payment's line, and the payment's FDue is 2
// instead of 1.
TEST_F(ManualSaveTest, AdvancePaymentAgainstPurchaseInvoiceOnThePayableSide) {
  AddPurchaseInvoice(11, "CG-0011", "500", {{1, "500"}});
  AddReceipt(21, "YF-0021", "800", {{1, "800"}}, 0, 1);
  foundation::VectorPtr bills = Rows({BillRow(11, 4, 11, "500", "", 1), BillRow(21, 6, 21, "500", "", 1)});
  foundation::VectorPtr details = Rows({DetailLine(11, 4, 11, 1, "500"), DetailLine(21, 6, 21, 1, "500")});
  // The last argument selects the payable side: the records get FRP=0, and the log entry is
  // written under E00302 instead of D00302.
  Save(bills, details, false);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=1 and FRP=0 and FCheckType=1 and FCheckManer=1"), 2);
  EXPECT_EQ(Money("select FRemainAmount from ICPurchaseEntry where FInterID=11"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=21"), M("300"));
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=21").ToLong(), 2);
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARBillOfSH where FBillID=21"), M("300"));
  EXPECT_EQ(Scalar("select FDescription from t_Log where FFunctionID='E00302'").ToString(), "核销序号：1");
}

// 0.1 and 0.2 are chosen because their sum in binary floating point is not exactly 0.3. Any step
// that went through doubles could leave a tiny rest, and the document would then not count as
// settled.
TEST_F(ManualSaveTest, SecondSaveTakesTheNextNumberAndPartsAddUpExactly) {
  AddSalesInvoice(11, "XS-0011", "0.3", {{1, "0.3"}});
  foundation::VectorPtr details = Rows({});
  foundation::VectorPtr first = Rows({BillRow(11, 3, 11, "0.1")});
  foundation::VectorPtr first_lines = Rows({DetailLine(11, 3, 11, 1, "0.1")});
  Save(first, first_lines);
  // After 0.1 of 0.3 the document is only partly verified. It becomes 1 after the second save.
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=11").ToLong(), 2);
  foundation::VectorPtr second = Rows({BillRow(11, 3, 11, "0.2")});
  foundation::VectorPtr second_lines = Rows({DetailLine(11, 3, 11, 1, "0.2")});
  Save(second, second_lines);
  // The number is the highest FID in the records plus one, so the second save gets 2.
  EXPECT_EQ(second->Item(1)->Value("FID").ToLong(), 2);
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), M("0"));
  EXPECT_EQ(Money("select FRemainAmountFor from t_RP_Contact where FID=11"), M("0"));
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=11").ToLong(), 1);
  EXPECT_EQ(Scalar("select FCheckStatus from ICSale where FInterID=11").ToLong(), 1);
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FInterID=11"), M("0"));
  // A record keeps the rest as it was after its own save, which is 0 for the second one.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FID=2"), M("0"));
  EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), 1);  // taken twice
}

// Each case saves `before` first and then tries `now` on the same document. The check adds both:
// 600 + 400 = 1000 is accepted and 600 + 400.01 = 1000.01 is refused. Negative documents are
// compared by size, so -1000.01 is too much for -1000.
TEST_F(ManualSaveTest, AmountCheckInDocumentCurrency) {
  struct Case {
    const char* label;
    const char* document;
    const char* before;
    const char* now;
    bool accepted;
  };
  const Case cases[] = {
      {"the rest is accepted", "1000", "600", "400", true},
      {"a cent over is refused", "1000", "600", "400.01", false},
      {"negative document, the rest", "-1000", "-600", "-400", true},
      {"negative document, a cent over", "-1000", "-600", "-400.01", false},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new document for each case, so that amounts verified earlier do not count against it.
    ++id;
    const std::string number = "XS-" + std::to_string(id);
    AddSalesInvoice(id, number, c.document, {{1, c.document}});
    foundation::VectorPtr before = Rows({BillRow(id, 3, id, c.before)});
    foundation::VectorPtr none = Rows({});
    Save(before, none);
    // Counted after the first part has been saved, so the refused save must leave exactly this
    // number.
    const int records = Count("t_RP_NewCheckInfo");
    foundation::VectorPtr now = Rows({BillRow(id, 3, id, c.now)});
    if (c.accepted) {
      Save(now, none);
      // The save works out the rest itself and writes it into the caller's row: 1000 - 600 - 400 =
      // 0.
      EXPECT_EQ(now->Item(1)->Value("FRemainAmountFor").ToCurrency(), M("0"));
      EXPECT_EQ(Money("select FRemainAmountFor from t_RP_Contact where FID=" + std::to_string(id)), M("0"));
    } else {
      StartTrace();
      const ComError error = SaveFails(now, none);
      StopTrace();
      // The refused save looks up the document's number in the ledger, and the message checked
      // below contains that number.
      EXPECT_TRUE(Issued("select FNumber from t_rp_contact where FID=" + std::to_string(id)));
      EXPECT_EQ(error.number(), foundation::err::kAmountExceeds);
      EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
      EXPECT_EQ(error.description(), "单据:" + number + " 非法核销数据：核销总金额超过单据金额，请刷新数据!");
      EXPECT_EQ(Count("t_RP_NewCheckInfo"), records);
    }
  }
}

// An amount must have the sign of what is left on the document. A total check alone would let -300
// through on a document of 1000, because it does not go over the amount but raises the rest to
// 1300.
TEST_F(ManualSaveTest, AmountOfTheOppositeSignOfTheDocumentsRestIsRefused) {
  struct Case {
    const char* label;
    const char* document;
    const char* now;
    const char* now_for;  // "" = now
    // When false, only the local amount is verified. The sign rule holds there as well, which the
    // fourth and the last case check.
    bool check_for;       // FBCheckFor
    bool accepted;
  };
  const Case cases[] = {
      {"positive document, negative amount", "1000", "-300", "", true, false},
      {"negative document, positive amount", "-1000", "300", "", true, false},
      {"local amount of the other sign", "1000", "-300", "300", true, false},
      {"local only, negative amount", "1000", "-300", "", false, false},
      {"negative document, negative amount", "-1000", "-300", "", true, true},
      {"local only, same sign", "1000", "300", "", false, true},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ++id;
    const std::string number = "XS-" + std::to_string(id);
    AddSalesInvoice(id, number, c.document, {{1, c.document}});
    auto row = BillRow(id, 3, id, c.now, c.now_for);
    row->Set("FBCheckFor", Variant(c.check_for));
    if (!c.check_for) {
      // A local-only verification keeps the remaining amounts the client sends.
      row->Set("FRemainAmount", Variant(M(c.document) - M(c.now)));
      row->Set("FRemainAmountFor", Variant(M(c.document) - M(c.now)));
    }
    foundation::VectorPtr bills = Rows({row});
    foundation::VectorPtr none = Rows({});
    const int records = Count("t_RP_NewCheckInfo");
    if (c.accepted) {
      Save(bills, none);
      EXPECT_EQ(Count("t_RP_NewCheckInfo"), records + 1);
      continue;
    }
    const ComError error = SaveFails(bills, none);
    EXPECT_EQ(error.number(), foundation::err::kAmountExceeds);
    EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
    EXPECT_EQ(error.description(), "单据:" + number + " 非法核销数据：核销金额与单据余额方向相反，请刷新数据!");
    EXPECT_EQ(Count("t_RP_NewCheckInfo"), records);
    // The ledger row still has its whole amount, so the refusal left no partial update behind.
    EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(id)), M(c.document));
  }
}

// The language is part of the connection string given to the save. The error is the same as for a
// cent over the amount in the test above, only its text changes.
TEST_F(ManualSaveTest, MessagesFollowTheCallersLanguage) {
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "100.01")});
  foundation::VectorPtr details = Rows({});
  try {
    SaveAs(SdsnWith("LANGUAGE=en"), bills, details);
    // Without this line the test would pass when the save raises nothing, since the only check is
    // in the handler.
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.description(), "Document:XS-0011 Illegal verification data: the total verified amount exceeds "
                                   "the document amount; please refresh the data!");
  }
}

// Three saves on one document of 500 local and 80 foreign: 300 is accepted, 200.01 is refused
// against the rest of 200, and exactly 200 settles the document. The foreign amounts sent with the
// rows are set to 0 and never reduce the 80.
TEST_F(ManualSaveTest, LocalOnlyVerificationZeroesForeignAmountsAndChecksTheLocalRest) {
  AddSalesInvoice(11, "XS-0011", "500", {{1, "500"}}, "80");
  auto row = BillRow(11, 3, 11, "300", "50");
  row->Set("FBCheckFor", Variant(false));
  // The client has to send the rest itself, 500 - 300 = 200, because the save does not work it out
  // for a local-only row.
  row->Set("FRemainAmount", Variant(M("200")));
  row->Set("FRemainAmountFor", Variant(M("30")));
  foundation::VectorPtr bills = Rows({row});
  foundation::VectorPtr details = Rows({});
  Save(bills, details);
  EXPECT_EQ(bills->Item(1)->Value("FCheckAmountFor").ToCurrency(), M("0"));
  EXPECT_EQ(Money("select FCheckAmountFor from t_RP_NewCheckInfo where FID=1"), M("0"));
  // The remaining amounts stay as the client sent them.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FID=1"), M("200"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), M("200"));

  auto over = BillRow(11, 3, 11, "200.01");
  over->Set("FBCheckFor", Variant(false));
  over->Set("FRemainAmountFor", Variant(M("0")));
  foundation::VectorPtr again = Rows({over});
  StartTrace();
  const ComError error = SaveFails(again, details);
  StopTrace();
  // The local-only check reads the remaining amount of the ledger row, 200 after the first save,
  // instead of adding up the records.
  EXPECT_TRUE(Issued("select FRemainAmount from t_rp_contact where FID=11"));
  EXPECT_EQ(error.number(), foundation::err::kAmountExceeds);
  // Unlike the check in the document's currency, this message does not name the document.
  EXPECT_EQ(error.description(), "非法核销数据：该单据余额小于待核销金额，请刷新数据!");

  // Exactly the local rest is accepted: the document ends fully verified.
  auto rest = BillRow(11, 3, 11, "200", "20");
  rest->Set("FBCheckFor", Variant(false));
  rest->Set("FRemainAmount", Variant(M("0")));
  rest->Set("FRemainAmountFor", Variant(M("0")));
  foundation::VectorPtr last = Rows({rest});
  Save(last, details);
  EXPECT_EQ(Count("t_RP_NewCheckInfo", "FContactID=11"), 2);
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FID=2"), M("200"));
  EXPECT_EQ(Money("select FCheckAmountFor from t_RP_NewCheckInfo where FID=2"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FID=2"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), M("0"));
  // The foreign rest is untouched, yet the row counts as settled below: for a local-only
  // verification the local rest of 0 decides.
  EXPECT_EQ(Money("select FRemainAmountFor from t_RP_Contact where FID=11"), M("80"));
  EXPECT_EQ(Scalar("select FDue from t_RP_Contact where FID=11").ToLong(), 1);
  EXPECT_EQ(Scalar("select FStatus & 4 from t_RP_Contact where FID=11").ToLong(), 4);
  EXPECT_EQ(Scalar("select FCheckStatus from ICSale where FInterID=11").ToLong(), 1);
  EXPECT_EQ(Money("select FRemainAmount from ICSale where FInterID=11"), M("0"));
}

// The last line of a row is not saved as sent but takes what the earlier lines leave of the row's
// amount, so the lines always add up to it. With 149.99 and lines of 100 and 50 the last becomes
// 49.99; with 50, 50 and 60 it is also 49.99; a single line of 120 becomes 149.99.
TEST_F(ManualSaveTest, LastLineTakesTheRestOfTheRowAmount) {
  struct Case {
    const char* label;
    std::vector<const char*> lines;
    std::vector<const char*> saved;
  };
  const Case cases[] = {
      {"two lines", {"100", "50"}, {"100", "49.99"}},
      {"one line takes the whole row", {"120"}, {"149.99"}},
      {"three lines", {"50", "50", "60"}, {"50", "50", "49.99"}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ++id;
    std::vector<LineRow> entries;
    foundation::VectorPtr details = Vector::Create();
    for (size_t line_idx = 0; line_idx < c.lines.size(); ++line_idx) {
      // Entry numbers start at 1, while the index into the case's vectors starts at 0.
      entries.push_back({static_cast<int>(line_idx + 1), "100"});
      details->Add(DetailLine(id, 3, id, static_cast<int>(line_idx + 1), c.lines[line_idx]));
    }
    AddSalesInvoice(id, "XS-" + std::to_string(id), "300", entries);
    foundation::VectorPtr bills = Rows({BillRow(id, 3, id, "149.99")});
    Save(bills, details);
    for (size_t line_idx = 0; line_idx < c.saved.size(); ++line_idx) {
      EXPECT_EQ(Money("select FCheckAmount from t_rp_CheckEntry where FContactID=" + std::to_string(id) +
                      " and FEntryID=" + std::to_string(line_idx + 1)),
                M(c.saved[line_idx]));
    }
    // The corrected amount is also written back into the caller's last line, not only to the
    // table.
    EXPECT_EQ(details->Item(static_cast<int>(c.saved.size()))->Value("FCheckAmount").ToCurrency(),
              M(c.saved.back()));
  }
}

TEST_F(ManualSaveTest, LinesBelongToTheirRowByValueWhateverKindTheContactCarries) {
  // Lines of two rows interleaved, their FContactID sent as a long, a short, a double and a
  // text: each row takes its own lines in vector order, and its last one takes the rest.
  AddSalesInvoice(31, "XS-0031", "300", {{1, "100"}, {2, "100"}, {3, "100"}});
  AddSalesInvoice(32, "XS-0032", "300", {{1, "100"}, {2, "100"}, {3, "100"}});
  foundation::VectorPtr bills = Rows({BillRow(31, 3, 31, "250"), BillRow(32, 3, 32, "120")});
  foundation::VectorPtr details = Vector::Create();
  // The contact is kept as a Variant so that each line can carry its own type. The lines of
  // contact 31 are the first, third and fifth, those of contact 32 the second and fourth.
  const struct {
    Variant contact;
    int bill;
    int entry;
    const char* amount;
  } lines[] = {
      {Variant(int32_t{31}), 31, 1, "100"}, {Variant(int16_t{32}), 32, 1, "60"}, {Variant(31.0), 31, 2, "100"},
      {Variant("32"), 32, 2, "50"},         {Variant("31"), 31, 3, "70"},
  };
  for (const auto& line : lines) {
    foundation::DictionaryPtr detail = DetailLine(line.bill, 3, line.bill, line.entry, line.amount);
    // Replaces the contact passed to DetailLine with the same number in the type under test.
    detail->Set("FContactID", line.contact);
    details->Add(detail);
  }
  Save(bills, details);
  // Row 31 has 250, so its last line takes 250 - 100 - 100 = 50 instead of 70. Row 32 has 120, so
  // its last line takes 120 - 60 = 60 instead of 50. If a line were matched by type instead of
  // value, the rest would fall on a different line.
  const struct {
    int contact;
    int entry;
    const char* saved;
  } expected[] = {{31, 1, "100"}, {31, 2, "100"}, {31, 3, "50"}, {32, 1, "60"}, {32, 2, "60"}};
  for (const auto& want : expected) {
    EXPECT_EQ(Money("select FCheckAmount from t_rp_CheckEntry where FContactID=" + std::to_string(want.contact) +
                    " and FEntryID=" + std::to_string(want.entry)),
              M(want.saved))
        << want.contact << "/" << want.entry;
  }
  // Five lines sent and five entries saved: none is lost and none is taken by both rows.
  EXPECT_EQ(Money("select count(*) from t_rp_CheckEntry"), M("5"));
}

// With FDifRate the local amount of a row is not taken as sent but comes from its lines. The two
// rows show both ends of that rule, a row with no lines at all and a row with two.
TEST_F(ManualSaveTest, RowWithoutLinesAndRateDifference) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  AddSalesInvoice(12, "XS-0012", "1000", {{1, "600"}, {2, "400"}}, "100");
  // Row 1 has no lines: with the rate difference its local amount becomes 0.
  auto alone = BillRow(11, 3, 11, "300");
  alone->Set("FDifRate", Variant(true));
  // Row 2: the local amount is the lines' sum, the record is corrected to it.
  auto split = BillRow(12, 3, 12, "999", "10");
  split->Set("FDifRate", Variant(true));
  foundation::VectorPtr bills = Rows({alone, split});
  foundation::VectorPtr details = Rows({DetailLine(12, 3, 12, 1, "500", "5"), DetailLine(12, 3, 12, 2, "170", "5")});
  StartTrace();
  Save(bills, details);
  StopTrace();
  EXPECT_EQ(Count("t_rp_CheckEntry", "FContactID=11"), 0);
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=11"), M("0"));
  // Nothing was verified in local currency, so the whole 1000 stays open although the row was sent
  // with 300.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=11"), M("1000"));
  // The last line took 999 - 500; the row's amount is the lines' total.
  EXPECT_EQ(Money("select FCheckAmount from t_rp_CheckEntry where FContactID=12 and FEntryID=2"), M("499"));
  EXPECT_EQ(bills->Item(2)->Value("FCheckAmount").ToCurrency(), M("999"));
  EXPECT_EQ(Money("select FCheckAmount from t_RP_NewCheckInfo where FContactID=12"), M("999"));
  // The rest follows from the lines' total: 1000 - 999 = 1.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_NewCheckInfo where FContactID=12"), M("1"));
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=12"), M("1"));
  // FInterID is given out during the save, so it has to be read back before the expected statement
  // can be put together.
  const std::string inter_id = Scalar("select FInterID from t_RP_NewCheckInfo where FContactID=12").ToString();
  // The correction is a statement of its own, issued after the record has been written, and it
  // sets the amount and the rest together.
  EXPECT_TRUE(Issued(" update t_rp_newcheckinfo set FCheckAmount=999, FRemainAmount=1 where FInterID=" + inter_id))
      << ::testing::PrintToString(issued_);
}

// Goes through the refusals for a vector with no rows, a date that does not exist and a contact
// without a ledger row. Each has its own error number.
TEST_F(ManualSaveTest, DateAndEmptyVectorErrors) {
  foundation::VectorPtr empty = Rows({});
  foundation::VectorPtr details = Rows({});
  ComError error = SaveFails(empty, details);
  EXPECT_EQ(error.number(), foundation::err::kValueMissing);
  EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(error.description(), "缺少待核销记录");

  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  auto row = BillRow(11, 3, 11, "10");
  // The text has the form of a date, but February has no 30th day, so the value itself must be
  // checked.
  row->Set("FCheckDate", Variant("2026-02-30"));
  foundation::VectorPtr bad_date = Rows({row});
  error = SaveFails(bad_date, details);
  EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
  EXPECT_EQ(error.description(), "核销日期非法，请输入正确的日期!");

  // `bad_date` holds this same row, so removing the key is enough to make the vector valid for the
  // next save.
  row->Remove("FCheckDate");
  Save(bad_date, details);
  // The two refused saves used up no number: the first one that succeeds still gets 1.
  EXPECT_EQ(Scalar("select FID from t_RP_NewCheckInfo where FContactID=11").ToLong(), 1);

  // No document was added for contact 99, so there is no ledger row to verify against.
  foundation::VectorPtr missing = Rows({BillRow(99, 3, 99, "10")});
  error = SaveFails(missing, details);
  EXPECT_EQ(error.number(), foundation::err::kRecordMissing);
  EXPECT_EQ(error.description(), "Record Missing ");
}

// One date holds for the whole save. It is the date of row 1, or today if that row has none, and
// rows without a date of their own take it.
TEST_F(ManualSaveTest, RowsWithoutADateTakeTheVerificationDate) {
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  AddReceipt(21, "SK-0021", "100", {{1, "100"}});
  struct Case {
    const char* label;
    const char* first_date;  // row 1's FCheckDate; nullptr: none
    std::string expected;
  };
  const Case cases[] = {
      {"no date anywhere: today", nullptr, DateTime::Today().ToDateString()},
      {"only row 1 has one", "2026-03-20", "2026-03-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both cases verify 10 on the same two documents of 100, so the second still fits into what
    // the first left.
    auto invoice = BillRow(11, 3, 11, "10");
    auto receipt = BillRow(21, 5, 21, "10");
    invoice->Remove("FCheckDate");
    receipt->Remove("FCheckDate");
    if (c.first_date != nullptr) invoice->Set("FCheckDate", Variant(c.first_date));
    foundation::VectorPtr bills = Rows({invoice, receipt});
    foundation::VectorPtr details = Rows({});
    Save(bills, details);
    // Each case is saved under a new number, which keeps its records apart from those of the case
    // before.
    const std::string number = std::to_string(bills->Item(1)->Value("FID").ToLong());
    EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=" + number), 2);
    // Both records must have the date, including the receipt's, whose row had none in either case.
    EXPECT_EQ(Count("t_RP_NewCheckInfo", "FID=" + number + " and FCheckDate='" + c.expected + "'"), 2);
  }
}

// A kind without an entry in the table is not an error. It is stored as sent in FCheckType,
// FCheckManer becomes 3, and the amounts are booked as usual: 100 - 40 = 60.
TEST_F(ManualSaveTest, KindsOutsideTheTableSaveAsPlainVerificationsByAssociation) {
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "40", "", 9)});
  foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, "40")});
  Save(bills, details);
  EXPECT_EQ(Scalar("select FCheckType from t_RP_NewCheckInfo where FID=1").ToLong(), 9);
  EXPECT_EQ(Scalar("select FCheckManer from t_RP_NewCheckInfo where FID=1").ToLong(), 3);
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=11"), M("60"));
}

TEST_F(ManualSaveTest, UserWithoutTheRightOfTheKindIsRefused) {
  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  // The user is created without being given any right, so the refusal depends on the kind of the
  // rows alone.
  Exec("insert into t_User (FUserID,FName,FDescription,FDataVokeType,FIsGroup,FForbidden) values "
       "(20001,'clerk','clerk',0,0,0)");
  const std::string clerk = SdsnOf(20001, "clerk");
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "40")});
  foundation::VectorPtr details = Rows({});
  try {
    SaveAs(clerk, bills, details);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
    EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  }
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
  // The lock still has its starting value of 1, which shows that the refused save left no trace
  // there either.
  EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), 1);
  // A kind outside 0..6 asks for no right.
  foundation::VectorPtr plain = Rows({BillRow(11, 3, 11, "40", "", 7)});
  SaveAs(clerk, plain, details);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);
}

/// A document updater that refuses every document.
class FailingBillUpdate final : public outside::BillUpdateService {
 public:
  // The save is expected to pass on the number and the description of this error but to put its
  // own name in place of the source.
  void UpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {
    throw ComError(foundation::Hr(0x80041234), "ziredOzed.NewBillUpdate", "the document is locked");
  }
  // The remaining methods do nothing. They are here because the interface requires them, and the
  // failure must come from UpdateRPDetail alone.
  void UnUpdateRPDetail(std::string_view, foundation::DictionaryPtr&) override {}
  int32_t SaveRPBill(std::string_view, foundation::DictionaryPtr&, foundation::VectorPtr&) override { return 0; }
  int32_t SaveReceiveBillCheck(std::string_view, foundation::DictionaryPtr&, foundation::ObjectPtr&) override {
    return 0;
  }
  void SaveReceiveBillCheckEntry(std::string_view, int32_t, foundation::VectorPtr&) override {}
};

// The failure comes in the middle of the work, after the first row's turn, so the test shows that
// one failing document undoes the other as well, together with the records, the entries, the log
// and the lock.
TEST_F(ManualSaveTest, FailingDocumentUpdaterLeavesNothingOfTheSave) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  AddReceipt(21, "SK-0021", "1000", {{1, "1000"}});
  // The fake stands in for the document updater as long as this object lives. With Supported it
  // joins the transaction of its caller, so its error belongs to the save's own transaction.
  platform::ScopedRegistration fake(outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
                                    [] { return std::make_shared<FailingBillUpdate>(); });
  // The receipt (type 5) is not passed to the updater: the invoice, row 2, fails.
  foundation::VectorPtr bills = Rows({BillRow(21, 5, 21, "1000"), BillRow(11, 3, 11, "1000")});
  foundation::VectorPtr details = Rows({DetailLine(21, 5, 21, 1, "1000"), DetailLine(11, 3, 11, 1, "1000")});
  const ComError error = SaveFails(bills, details);
  EXPECT_EQ(error.number(), foundation::Hr(0x80041234));
  EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(error.description(), "the document is locked");
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
  EXPECT_EQ(Count("t_rp_CheckEntry"), 0);
  EXPECT_EQ(Count("t_Log"), 0);
  // The receipt itself did not fail, but its ledger row and its line must be back at 1000 as well.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=21"), M("1000"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_ARBillOfSH where FBillID=21"), M("1000"));
  EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), 1);
}

// The verified 700 is spread over the document's plans from the earliest date on: the April plan
// takes 600 and ends at 0, the May plan takes the other 100 and keeps 300. Taking them as written
// would leave 0 in May and 300 in April.
TEST_F(ManualSaveTest, DocumentPlansFollowTheVerifiedAmount) {
  AddSalesInvoice(11, "XS-0011", "1000", {{1, "1000"}});
  // The later plan is written first: the plans take the amount by date, not as written.
  Exec("insert into t_rp_Plan_Ar (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
       "(11,'2026-05-01',400,400,400,400)");
  Exec("insert into t_rp_Plan_Ar (FOrgID,FDate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
       "(11,'2026-04-01',600,600,600,600)");
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "700")});
  foundation::VectorPtr details = Rows({});
  Save(bills, details);
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-04-01'"), M("0"));
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FDate='2026-05-01'"), M("300"));
}

}  // namespace
}  // namespace davuz::test

namespace davuz::test {
namespace {

/// Credit control that refuses every notice.
class FailingCreditControl final : public outside::CreditControlService {
 public:
  // Takes a reference to a variable of the test, which has to outlive every object the
  // registration makes.
  explicit FailingCreditControl(int32_t& last_switch) : last_switch_(last_switch) {}
  Variant AdjustCredit(foundation::DictionaryPtr& dict) override {
    // Noted before the error is raised, so the test can tell that the notice arrived and which
    // switch it carried.
    last_switch_ = dict->Value("DoSwitch").ToLong();
    throw ComError(foundation::Hr(0x80045555), "R5IDiziZovara.clsSetData", "credit server unavailable");
  }

 private:
  int32_t& last_switch_;
};

// The failure is seen at two levels. UpdateCredit called directly raises under its own source,
// while the full save raises under the save's source and leaves no record, log entry or amount
// behind.
TEST_F(ManualSaveTest, CreditControlFailureRaisesWithItsSourceAndUndoesTheSave) {
  // A value that neither call sends, so 0 and 1 further down prove that the credit control was
  // really reached.
  int32_t last_switch = -1;
  platform::ScopedRegistration fake(outside::kCreditControlProgId, platform::TransactionAttribute::Supported,
                                    [&last_switch] { return std::make_shared<FailingCreditControl>(last_switch); });
  // UpdateCredit needs an object context, and outside a save this component is there to provide
  // one.
  platform::Component plain;
  try {
    // The last argument arrives at the credit control as DoSwitch, 0 here. The save sends 1.
    verification::UpdateCredit(*plain.GetObjectContext(), sdsn_, 4, 0);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::Hr(0x80045555));
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck:UpdateCredit");
    EXPECT_EQ(error.description(), "credit server unavailable");
  }
  EXPECT_EQ(last_switch, 0);

  AddSalesInvoice(11, "XS-0011", "100", {{1, "100"}});
  foundation::VectorPtr bills = Rows({BillRow(11, 3, 11, "40")});
  foundation::VectorPtr details = Rows({DetailLine(11, 3, 11, 1, "40")});
  const ComError error = SaveFails(bills, details);
  EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(last_switch, 1);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
  EXPECT_EQ(Count("t_Log"), 0);
  // The notice fails after the document has been worked on or before it; either way the invoice's
  // entry must show its full 100.
  EXPECT_EQ(Money("select FRemainAmount from ICSaleEntry where FInterID=11"), M("100"));
}

}  // namespace
}  // namespace davuz::test
