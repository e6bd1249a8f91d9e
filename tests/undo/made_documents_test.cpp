// Save then undo of the verification kinds that make documents (transfers to another partner,
// offsets against the opposite side) on the demo ledger: every table row by row as before, on
// both sides; the refusals of an undo that would remove what its verification did not make or
// what others have used since; a save that fails in an outside component leaves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "outside/bill_update.h"
#include "outside/rp_audit.h"
#include "tests/support/error_raised_by.h"
#include "tests/undo/undo_fixture.h"

namespace davuz::test {
namespace {

// Drives the save and the undo end to end through the caller object and compares the ledger's
// tables around them. A test picks a demo document, turns its ledger row into the row a client
// would send, adds entry lines where it needs them and saves. The save writes into those same
// vectors: it fills in ids on the client's rows and, for kinds 3 to 6, appends rows of its own, so
// the tests read the outcome from `bills` and `details` as well as from the tables. The number the
// save returns is the handle for the undo. Snapshots are taken before the step under test, and
// tests that loop over cases put the ledger back before the next case starts.
Currency M(const char* text) { return Currency::Parse(text); }

/// The demo's customer and supplier ids.
int32_t DemoCustomer(int n) { return 1000 + n; }
int32_t DemoSupplier(int n) { return 2000 + n; }

// The helpers come in two layers: ClientRow, TransferTo, AddLines and SaveRows build and send one
// verification piece by piece, while SaveTransfer and SaveOffset do a whole one from the
// receivable side. Both layers give back the verification's number, which is what Undo takes.
class MadeDocumentsTest : public UndoFixture {
 public:
  /// The client's row of the ledger row of `doc` for verification kind `kind`, verifying
  /// `amount`; `opposite` marks a document of the other side (kinds 5 and 6).
  foundation::DictionaryPtr ClientRow(const Doc& doc, int32_t kind, Currency amount, int32_t opposite = 0) const {
    // The row is read from the ledger at this moment, so a client row has to be built after any
    // change to the document that it should reflect. `doc.contact` must be the FID of an existing
    // ledger row, as the columns below are read from the result without a check.
    foundation::RecordsetPtr rs = Query("select * from t_RP_Contact where FID=" + std::to_string(doc.contact));
    auto row = Dictionary::Create();
    row->Set("FContactID", Variant(doc.contact));
    row->Set("FCheckType", Variant(kind));
    row->Set("FCheckManer", Variant(int32_t{1}));
    row->Set("FCheckDate", Variant("2026-12-15"));
    row->Set("FChecker", Variant(int32_t{16394}));
    row->Set("FType", Variant(doc.type));
    row->Set("FIsInit", Variant(doc.is_init));
    row->Set("FBillID", Variant(doc.bill));
    // These columns go over unchanged from the ledger row, so that the client row agrees with its
    // document on partner, currency, rate and number.
    for (const char* key : {"FPre", "FItemClassID", "FCustomer", "FDepartment", "FEmployee", "FCurrencyID",
                            "FExchangeRate", "FNumber", "FDate"}) {
      row->Set(key, rs->Value(key));
    }
    // Both amounts get the same figure, so the helper fits documents whose amount is equal in both
    // of its currencies, as at a rate of 1.
    row->Set("FCheckAmount", Variant(amount));
    row->Set("FCheckAmountFor", Variant(amount));
    row->Set("FOpposite", Variant(opposite));
    row->Set("FExplanation", Variant("made documents test"));
    return row;
  }

  /// The transfer-to partner of a kind-3 or kind-4 row.
  static void TransferTo(Dictionary& row, int32_t item_class, int32_t partner) {
    // Item class and partner belong together: the tests send class 1 with a customer id and class
    // 8 with a supplier id.
    row.Set("FItemClassID2", Variant(item_class));
    row.Set("FTransferCustomer", Variant(partner));
  }

  /// Lines of `doc` taking `amount` from its first lines in order.
  void AddLines(const Doc& doc, Currency amount, Vector& details) const {
    // `left` is what still has to be spread. With lines of 100 and 50 and an amount of 101, the
    // first line gives 100, the second gives 1, and the loop stops. If the lines run out first the
    // rest is dropped without an error, so the caller must not ask for more than the lines hold.
    Currency left = amount;
    for (const StandInLine& entry : LinesOf(doc)) {
      if (left.IsZero()) break;
      // Magnitudes are compared so that a negative amount can be spread over negative lines: with
      // -80 left, a line of -50 is taken whole and -30 remains.
      const Currency take = entry.amount.Abs() < left.Abs() ? entry.amount : left;
      // A line with a zero amount would only add a detail row that verifies nothing.
      if (take.IsZero()) continue;
      left -= take;
      auto line = Dictionary::Create();
      line->Set("FContactID", Variant(doc.contact));
      line->Set("FType", Variant(doc.type));
      line->Set("FIsInit", Variant(doc.is_init));
      line->Set("FBillID", Variant(doc.bill));
      line->Set("FEntryID", Variant(entry.entry));
      line->Set("FCheckAmount", Variant(take));
      line->Set("FCheckAmountFor", Variant(take));
      line->Set("FCheckQuantity", Variant(0.0));
      details.Add(line);
    }
  }

  // Both vectors are passed by reference because the save appends to them and fills in fields of
  // their rows. A caller that needs the client's own row count must take it before this call.
  int32_t SaveRows(foundation::VectorPtr& bills, foundation::VectorPtr& details, bool arp) {
    return Caller()->Save(Sdsn(), bills, details, arp);
  }

  /// Every ledger table; document numbers once taken stay taken.
  Snapshot Tables() const {
    // Meant for comparisons around a save that makes bills, since their numbers are not given back
    // by the undo. Tests of refusals and of failed saves use TakeSnapshot directly, so there the
    // number table has to match too.
    Snapshot snapshot = TakeSnapshot();
    snapshot.erase("t_rp_BillNumber");
    return snapshot;
  }

  /// The error an undo raises, or fails the test.
  ComError UndoFails(int32_t number, bool arp) {
    return ErrorRaisedBy([&] { Undo({number}, arp); });
  }

  /// A transfer of `kind` of `doc` for `amount` to customer `partner`, with its lines.
  int32_t SaveTransfer(const Doc& doc, int32_t kind, const char* amount, int32_t partner) {
    foundation::VectorPtr bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    // `partner` is the demo's ordinal and not an id: 2 becomes customer 1002. Item class 1 and the
    // `true` passed to SaveRows tie this helper to the receivable side.
    foundation::DictionaryPtr row = ClientRow(doc, kind, M(amount));
    TransferTo(*row, 1, DemoCustomer(partner));
    bills->Add(row);
    AddLines(doc, M(amount), *details);
    return SaveRows(bills, details, true);
  }
  /// An offset of `kind` of the first receivable-side bill with FPre `pre` against the first
  /// payable-side one, `amount` each, with their lines when `with_lines`; `bills` are the rows.
  int32_t SaveOffset(int32_t kind, int32_t pre, const char* amount, bool with_lines, foundation::VectorPtr& bills) {
    // Type 5 on side 1 is the receivable document and type 6 on side 0 the payable one. Both are
    // looked up with the same FPre, so an advance is offset against an advance and a plain receipt
    // against a plain payment.
    const Doc receipt = FindDoc(5, 1, "1=1", pre);
    const Doc payment = FindDoc(6, 0, "1=1", pre);
    // The caller's pointer is replaced here, so it may come in null. The receipt is row 1 and the
    // payment, marked as opposite, is row 2; the rows the save appends therefore start at 3, which
    // the tests rely on.
    bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    bills->Add(ClientRow(receipt, kind, M(amount)));
    bills->Add(ClientRow(payment, kind, M(amount), 1));
    // Without lines the save gets an empty `details` vector, and the offset is made from the two
    // bill rows alone.
    if (with_lines) {
      AddLines(receipt, M(amount), *details);
      AddLines(payment, M(amount), *details);
    }
    return SaveRows(bills, details, true);
  }
  /// A kind-3 transfer of a customer's sales invoice (500.00) to customer 2.
  int32_t SaveReceivableTransfer() { return SaveTransfer(FindDoc(3, 1), 3, "500", 2); }
  /// A kind-4 transfer of an advance receipt (200.00) to customer 3.
  int32_t SaveAdvanceTransfer() { return SaveTransfer(FindDoc(5, 1, "1=1", 1), 4, "200", 3); }
};

// --- Exactness --------------------------------------------------------------------------------

TEST_F(MadeDocumentsTest, SaveThenUndoOfEveryKindThatMakesDocumentsRestoresEveryTable) {
  struct Case {
    const char* label;
    int32_t kind;
    bool arp;
    // Documents: (type, side, FPre, opposite) and the amount verified on each.
    struct Document {
      int32_t type;
      int32_t rp;
      int32_t pre;
      int32_t opposite;
    };
    std::vector<Document> documents;
    const char* amount;
    int32_t made_per_row;  // documents the save makes per client row
    int32_t transfer = 0;  // FTransfer the client sends
  };
  // Kinds 3 and 4 make two documents per client row, the new partner's bill and the receive or
  // refund bill that closes the old document. Kinds 5 and 6 make one refund per row, and as they
  // send two rows that is two documents in all.
  const Case cases[] = {
      {"kind 3 receivable side, sales invoice to another customer", 3, true, {{3, 1, -2, 0}}, "500", 2},
      {"kind 3 receivable side, other receivable", 3, true, {{1, 1, -2, 0}}, "300.5", 2},
      {"kind 3 payable side, purchase invoice to another supplier", 3, false, {{4, 0, -2, 0}}, "12", 2},
      {"kind 4 receivable side, advance receipt", 4, true, {{5, 1, 1, 0}}, "200", 2},
      {"kind 4 payable side, advance payment", 4, false, {{6, 0, 1, 0}}, "250", 2},
      // A client that marks the transfer with FTransfer 1: the undo still keeps the advance.
      {"kind 4 receivable side, FTransfer 1 from the client", 4, true, {{5, 1, 1, 0}}, "120", 2, 1},
      {"kind 5 receivable side, advance receipt against advance payment", 5, true,
       {{5, 1, 1, 0}, {6, 0, 1, 1}}, "300", 1},
      {"kind 5 payable side, advance payment against advance receipt", 5, false,
       {{6, 0, 1, 0}, {5, 1, 1, 1}}, "150", 1},
      {"kind 6 receivable side, receipt against payment", 6, true, {{5, 1, 0, 0}, {6, 0, 0, 1}}, "100", 1},
      {"kind 6 payable side, payment against receipt", 6, false, {{6, 0, 0, 0}, {5, 1, 0, 1}}, "90", 1},
  };
  // The cases share one ledger, so each starts from what the undo of the case before it left. A
  // first failing case can therefore make later ones fail as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    foundation::VectorPtr bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    for (const auto& document : c.documents) {
      // The filter picks documents whose status has bit 1 set, which marks them as audited.
      const Doc doc = FindDoc(document.type, document.rp, "(b.FStatus & 1)=1", document.pre);
      foundation::DictionaryPtr row = ClientRow(doc, c.kind, M(c.amount), document.opposite);
      row->Set("FTransfer", Variant(c.transfer));
      // Only transfers name a target partner, and it has to be on the caller's side: customer 1009
      // with class 1 on the receivable side, supplier 2009 with class 8 on the payable side.
      if (c.kind == 3 || c.kind == 4) {
        TransferTo(*row, c.arp ? 1 : 8, c.arp ? DemoCustomer(9) : DemoSupplier(9));
      }
      bills->Add(row);
      AddLines(doc, M(c.amount), *details);
    }
    // Counted before the save, because the save appends to this same vector. Items are numbered
    // from 1, so UBound is the number of rows.
    const size_t client_rows = static_cast<size_t>(bills->UBound());
    const Snapshot before = Tables();
    const int32_t number = SaveRows(bills, details, c.arp);
    const std::string of_number = "FID=" + std::to_string(number);

    // The save appended one receive or refund row per client row and verified all of them.
    EXPECT_EQ(static_cast<size_t>(bills->UBound()), 2 * client_rows);
    // A kind-3 case has 1 client row, which gives 2 records and 2 made documents. A kind-5 case
    // has 2 client rows, which gives 4 records and also 2 made documents.
    EXPECT_EQ(Count("t_RP_NewCheckInfo", of_number), static_cast<int>(2 * client_rows));
    EXPECT_EQ(Count("t_rp_CheckMadeBill", of_number), c.made_per_row * static_cast<int>(client_rows));
    // The appended rows follow the client's, so the first of them is at `client_rows` + 1. FIsNew
    // tells them apart from what the client sent.
    for (int row_idx = static_cast<int>(client_rows) + 1; row_idx <= bills->UBound(); ++row_idx) {
      EXPECT_EQ(bills->Item(row_idx)->Value("FIsNew").ToLong(), 1);
    }
    // Every receive or refund bill made settles its document exactly and is audited.
    EXPECT_EQ(Count("t_RP_Contact c join t_rp_CheckMadeBill m on m.FContactID=c.FID",
                    "m." + of_number + " and (c.FRemainAmount<>0 or (c.FStatus & 1)<>1)"),
              0);

    Undo({number}, c.arp);
    ExpectSameRows(before, Tables());
  }
}

TEST_F(MadeDocumentsTest, KindThreeMakesTheTransferToPartnersBillAndAReceiveBillWithTheLines) {
  // The invoice must have more than one entry line, or the amount chosen below could not run over
  // into a second one.
  const Doc invoice = FindDoc(3, 1, "b.FInvoiceID in (select FInterID from ICSaleEntry group by FInterID "
                                    "having count(*)>1)");
  const std::vector<StandInLine> entries = LinesOf(invoice);
  ASSERT_GE(entries.size(), 2u);
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  // One more than the first line holds: AddLines takes the first line whole and 1 from the second.
  // The count of 2 asserted below makes sure of this split before anything is saved.
  const Currency amount = entries[0].amount + M("1");
  foundation::DictionaryPtr row = ClientRow(invoice, 3, amount);
  TransferTo(*row, 1, DemoCustomer(6));
  bills->Add(row);
  AddLines(invoice, amount, *details);
  ASSERT_EQ(details->UBound(), 2);
  const int32_t number = SaveRows(bills, details, true);

  // `row` is the object held in `bills`, so the ids the save wrote can be read through it: FZXID
  // is the new partner's bill and FTransferID the old partner's receive bill.
  const int32_t arp_bill = row->Value("FZXID").ToLong();
  const int32_t receive_bill = row->Value("FTransferID").ToLong();
  const std::string arp = std::to_string(arp_bill);
  const std::string receive = std::to_string(receive_bill);
  EXPECT_EQ(row->Value("FARToAR").ToLong(), 1);
  // The transfer-to partner owes the amount on a new other receivable bill with its plan.
  EXPECT_EQ(Count("t_rp_ARPBill", "FBillID=" + arp + " and FClassTypeID=1000021 and FCustomer=" +
                                      std::to_string(DemoCustomer(6)) + " and FAmount=" + amount.ToString()),
            1);
  // The ledger row of an other receivable names its bill in FRPBillID and keeps FBillID at 0. A
  // receive bill's ledger row uses FBillID, as the last check of this test does, so the two
  // lookups must not be swapped.
  const int32_t arp_contact = Int("select FID from t_RP_Contact where FType=1 and FRPBillID=" + arp);
  EXPECT_EQ(Int("select FBillID from t_RP_Contact where FID=" + std::to_string(arp_contact)), 0);
  // The plan is tied to the ledger row's FID through FOrgID, not to the bill's id.
  EXPECT_EQ(Money("select FRemainAmount from t_rp_Plan_Ar where FOrgID=" + std::to_string(arp_contact)), amount);
  // The old partner's receive bill, audited, with the two lines of the invoice.
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + receive + " and FClassTypeID=1000005 and FPre=0 and "
                                          "(FStatus & 1)=1 and FAmount=" + amount.ToString()),
            1);
  EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FIndex=1 and FBillID=" + receive),
            entries[0].amount);
  EXPECT_EQ(Money("select FReceiveAmount from t_rp_ARBillOfSH where FIndex=2 and FBillID=" + receive), M("1"));
  // The appended row and lines, verified against the invoice under the one number.
  ASSERT_EQ(bills->UBound(), 2);
  const Dictionary& added = *bills->Item(2);
  EXPECT_EQ(added.Value("FARToAR").ToLong(), 1);
  EXPECT_EQ(added.Value("FBillID").ToLong(), receive_bill);
  // Two lines came from the client and two were appended for the receive bill. The client's own
  // lines, items 1 and 2, now point through their _SRC fields at the receive bill and its matching
  // entry.
  ASSERT_EQ(details->UBound(), 4);
  EXPECT_EQ(details->Item(1)->Value("FBillID_SRC").ToLong(), receive_bill);
  EXPECT_EQ(details->Item(2)->Value("FEntryID_SRC").ToLong(), 2);
  EXPECT_EQ(Count("t_rp_CheckEntry", "FID=" + std::to_string(number)), 4);
  // The receive bill is used up by the verification that made it, so nothing remains open on its
  // ledger row.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FBillID=" + receive), Currency{});
}

TEST_F(MadeDocumentsTest, KindFourMovesTheAdvanceAwayWithARefundAndANewAdvanceForThePartner) {
  const Doc advance = FindDoc(5, 1, "1=1", 1);
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  foundation::DictionaryPtr row = ClientRow(advance, 4, M("800"));
  TransferTo(*row, 1, DemoCustomer(5));
  // The name is sent only for the new advance's explanation, which is checked below as this name
  // followed by a fixed text.
  row->Set("CustomerName", Variant("客户五"));
  bills->Add(row);
  AddLines(advance, M("800"), *details);
  SaveRows(bills, details, true);
  // For kind 4 FZXID names the partner's new advance and FTransferID the refund that closes the
  // old one. They are kept as text because they go straight into the conditions below.
  const std::string made = row->Value("FZXID").ToString();
  const std::string refund = row->Value("FTransferID").ToString();
  EXPECT_EQ(row->Value("FPreToPre").ToLong(), 1);
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + made + " and FClassTypeID=1000014 and FPre=1 and FAmount=800 "
                                          "and FCustomer=" + std::to_string(DemoCustomer(5))),
            1);
  EXPECT_EQ(Scalar("select FExplanation from t_rp_NewReceiveBill where FBillID=" + made).ToString(), "客户五预收款转销");
  // The new advance is still open in full on the ledger, so the partner can use all 800 of it.
  EXPECT_EQ(Count("t_RP_Contact", "FType=5 and FPre=1 and FRemainAmount=800 and FBillID=" + made), 1);
  // The refund mirrors the advance with FPre -1 and a negative FAmount, while its FReceiveAmount
  // stays positive: -800 against 800.
  EXPECT_EQ(Count("t_rp_NewReceiveBill",
                  "FBillID=" + refund + " and FClassTypeID=1000015 and FPre=-1 and FAmount=-800 and FReceiveAmount=800"),
            1);
}

TEST_F(MadeDocumentsTest, KindFiveOnTheReceivableSideMakesARefundOnEachSideNumberedOnTheCallersSide) {
  foundation::VectorPtr bills;
  SaveOffset(5, 1, "300", true, bills);
  // Row 1 is the receipt and row 2 the payment, so their FTransferID values are the refunds on the
  // receivable and on the payable side.
  const std::string receivable_refund = bills->Item(1)->Value("FTransferID").ToString();
  const std::string payable_refund = bills->Item(2)->Value("FTransferID").ToString();
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + receivable_refund + " and FRP=1 and FClassTypeID=1000015 and "
                                          "FAmount=-300 and FNumber like 'TKD%'"),
            1);
  // The payable refund has its own class and side but the same number prefix as the receivable
  // one, because the save was called from the receivable side.
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + payable_refund + " and FRP=0 and FClassTypeID=1000017 and "
                                          "FAmount=-300 and FNumber like 'TKD%'"),
            1);
  EXPECT_EQ(Count("t_RP_Contact", "FType=5 and FBillID=" + receivable_refund), 1);
  EXPECT_EQ(Count("t_RP_Contact", "FType=6 and FBillID=" + payable_refund), 1);
  // Item 3 is the first appended row. FTransfer 2 marks it as an offset's refund, and the undo
  // goes by this mark.
  EXPECT_EQ(bills->Item(3)->Value("FTransfer").ToLong(), 2);
}

TEST_F(MadeDocumentsTest, TheReceiveBillOfATransferReportsItsContractLinesAndItsUndoReversesThem) {
  // Customer 1's invoice: its second line executes contract entry 2.
  const Doc invoice = FindDoc(3, 1, "b.FInvoiceID in (select FInterID from ICSaleEntry where FContractEntryID>0)");
  const Snapshot before = Tables();
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  foundation::DictionaryPtr row = ClientRow(invoice, 3, M("90"));
  TransferTo(*row, 1, DemoCustomer(7));
  row->Set("FClassTypeID", Variant(int32_t{1000000}));
  bills->Add(row);
  // The line is built by hand because AddLines starts from the first entry and sets no
  // FContractEntryID, while this test needs entry 2 with its contract link.
  auto line = Dictionary::Create();
  line->Set("FContactID", Variant(invoice.contact));
  line->Set("FType", Variant(invoice.type));
  line->Set("FBillID", Variant(invoice.bill));
  line->Set("FEntryID", Variant(int32_t{2}));
  line->Set("FCheckAmount", Variant(M("90")));
  line->Set("FCheckAmountFor", Variant(M("90")));
  line->Set("FCheckQuantity", Variant(0.0));
  line->Set("FIsInit", Variant(int32_t{0}));
  line->Set("FContractEntryID", Variant(int32_t{2}));
  details->Add(line);
  StartTrace();
  const int32_t number = SaveRows(bills, details, true);
  const std::string receive = row->Value("FTransferID").ToString();
  // The receive bill's contract-linked line is collected for the link commit ("+").
  EXPECT_TRUE(Issued("select Fentryid from t_rp_arbillofsh where FContractEntryID>0 and FClassid_SRC not in "
                     "(1000019,1000020,1000550,1000551) and fbillid=" + receive));
  EXPECT_EQ(Count("t_rp_ARBillOfSH", "FContractEntryID=2 and FBillID=" + receive), 1);
  StopTrace();
  // A new trace for the undo keeps the save's statements out of it. The save collects contract
  // lines with the same query text, so the count of one below would otherwise include its
  // statements.
  StartTrace();
  Undo({number});
  // The undo reads the bill's class to send the opposite operator, then collects the line again.
  EXPECT_TRUE(Issued("select FClassTypeid from t_rp_newreceivebill where fbillid=" + receive));
  EXPECT_EQ(IssuedContaining("FContractEntryID>0 and FClassid_SRC not in").size(), 1u);
  ExpectSameRows(before, Tables());
}

// --- Refusals -----------------------------------------------------------------------------------

TEST_F(MadeDocumentsTest, TransferToPartnersBillAuditedOrVerifiedSinceRefusesTheUndoAndChangesNothing) {
  struct Case {
    const char* label;
    std::function<int32_t(MadeDocumentsTest&)> save;
    const char* touch;  // what someone did to the transfer-to partner's bill meanwhile
    int32_t number;
    const char* description;
  };
  // The touches find their target by position: the highest FBillID is the bill just made, the one
  // record with FZXID above 0 belongs to this verification, and the highest FContactID recorded is
  // the refund's ledger row. This holds only while no other verification is on record, hence the
  // cleanup after each case.
  const Case cases[] = {
      {"audited other receivable", [](MadeDocumentsTest& t) { return t.SaveReceivableTransfer(); },
       "update t_rp_ARPBill set FStatus=1 where FBillID=(select max(FBillID) from t_rp_ARPBill)",
       foundation::err::kTransferChecked, " Transfer ARPBill has been Checked or Audited "},
      {"verified advance", [](MadeDocumentsTest& t) { return t.SaveAdvanceTransfer(); },
       "update t_rp_NewReceiveBill set FStatus=4 where FBillID=(select FZXID from t_RP_NewCheckInfo where FZXID>0)",
       foundation::err::kCheckRefused, "转销生成的预收(付)单已经审核或核销,不允许取消核销！"},
      {"deleted refund's ledger row", [](MadeDocumentsTest& t) { return t.SaveAdvanceTransfer(); },
       "delete from t_RP_Contact where FID=(select max(FContactID) from t_rp_CheckMadeBill)",
       foundation::err::kRecordMissing, "ReceiveBill has been Deleted "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int32_t number = c.save(*this);
    Exec(c.touch);
    // Taken after the touch, so the comparison shows that the refused undo kept the other user's
    // change and altered nothing else.
    const Snapshot touched = TakeSnapshot();
    const ComError error = UndoFails(number, true);
    EXPECT_EQ(error.number(), c.number);
    EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.UnDoCheck");
    EXPECT_EQ(error.description(), c.description);
    ExpectSameRows(touched, TakeSnapshot());
    // Clear the ledger for the next case: the test's verification is removed by hand.
    Exec("delete from t_RP_NewCheckInfo; delete from t_rp_CheckEntry; delete from t_rp_CheckMadeBill");
  }
}

TEST_F(MadeDocumentsTest, OffsetRefundWhoseLedgerRowIsGoneIsRefusedWithItsOwnMessage) {
  foundation::VectorPtr bills;
  const int32_t number = SaveOffset(6, 0, "50", false, bills);
  // Item 3 is the appended row of the receivable refund, so its FContactID is the ledger row of a
  // made document and not of the user's receipt.
  Exec("delete from t_RP_Contact where FID=" + bills->Item(3)->Value("FContactID").ToString());
  const Snapshot touched = TakeSnapshot();
  const ComError error = UndoFails(number, true);
  EXPECT_EQ(error.number(), foundation::err::kRecordMissing);
  // An offset's refund has a message of its own, unlike the refund of an advance transfer, which
  // reports a deleted receive bill under the same error number. The trailing blank is part of the
  // text.
  EXPECT_EQ(error.description(), "退款单已经被删除 ");
  ExpectSameRows(touched, TakeSnapshot());
}

TEST_F(MadeDocumentsTest, FlagsOfAClientRowNeverMakeTheUndoDeleteTheUsersOwnDocuments) {
  // A settlement whose client rows carry the flags of made documents: the undo refuses rather
  // than delete the receipt or the invoice, and changes nothing.
  struct Case {
    const char* label;
    const char* change;  // applied to the receipt's record
  };
  // Each change gives the receipt's record the marks that a made document's record would carry.
  // Flags alone must not be enough for a deletion: the undo has to find the document among those
  // its verification made.
  const Case cases[] = {
      {"receivable transfer, receive bill", "FARToAR=1"},
      {"receivable transfer, transfer-to partner's bill", "FARToAR=1,FZXID=3"},
      {"advance transfer, refund", "FPreToPre=1"},
      {"advance transfer, transfer-to partner's advance", "FPreToPre=1,FZXID=3"},
      {"offset refund", "FTransfer=2"},
      {"receive bill with its transfer", "FTransfer=1,FTransferID=99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Doc receipt = FindDoc(5, 1, "1=1", 0);
    const Doc invoice = FindDoc(3, 1);
    foundation::VectorPtr bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    // A plain settlement, kind 0, of 100 on each side. It makes no documents, so whatever the
    // flags claim was made cannot belong to this verification.
    bills->Add(ClientRow(receipt, 0, M("100")));
    bills->Add(ClientRow(invoice, 0, M("100")));
    const int32_t number = SaveRows(bills, details, true);
    Exec(std::string("update t_RP_NewCheckInfo set ") + c.change + " where FID=" + std::to_string(number) +
         " and FType=5");
    const Snapshot saved = TakeSnapshot();
    const ComError error = UndoFails(number, true);
    EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
    // The message names the verification: for number 12 it must contain "不是核销12生成的".
    EXPECT_NE(error.description().find("不是核销" + std::to_string(number) + "生成的"), std::string::npos)
        << error.description();
    ExpectSameRows(saved, TakeSnapshot());
    // With the flags cleared the same verification can be undone, which shows that the refusal
    // left it usable and gives the next case its documents back.
    Exec("update t_RP_NewCheckInfo set FARToAR=0,FZXID=0,FPreToPre=0,FTransfer=0,FTransferID=0 where FID=" +
         std::to_string(number));
    Undo({number});
  }
}

TEST_F(MadeDocumentsTest, ALedgerMadeBeforeTheRecordOfMadeDocumentsStillSavesAndUndoesSettlements) {
  // Without this table the save has nowhere to record made documents. A kind-0 settlement makes
  // none, so both the save and the undo have to work without it.
  ExecSqlite("DROP TABLE t_rp_CheckMadeBill");
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  bills->Add(ClientRow(FindDoc(5, 1, "1=1", 0), 0, M("100")));
  bills->Add(ClientRow(FindDoc(3, 1), 0, M("100")));
  const int32_t number = SaveRows(bills, details, true);
  Undo({number});
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
}

// --- Returned notes -----------------------------------------------------------------------------

TEST_F(MadeDocumentsTest, ABillMadeByAReturnedNoteIsRemovedAndTheOtherSideRestored) {
  const Doc receipt = FindDoc(5, 1, "1=1", 0);
  const Doc invoice = FindDoc(3, 1);
  const Snapshot before = TakeSnapshot();
  foundation::VectorPtr bills = Vector::Create();
  foundation::VectorPtr details = Vector::Create();
  bills->Add(ClientRow(receipt, 0, M("100")));
  bills->Add(ClientRow(invoice, 0, M("100")));
  const int32_t number = SaveRows(bills, details, true);
  // The notes module marks the receipt's record: the receipt was made by a returned note.
  Exec("update t_RP_NewCheckInfo set FUnTread=1,FUnTreadID=5 where FType=5 and FID=" + std::to_string(number));
  Undo({number});
  const std::string bill = std::to_string(receipt.bill);
  EXPECT_EQ(Count("t_rp_NewReceiveBill", "FBillID=" + bill), 0);
  EXPECT_EQ(Count("t_rp_ARBillOfSH", "FBillID=" + bill), 0);
  EXPECT_EQ(Count("t_RP_Contact", "FID=" + std::to_string(receipt.contact)), 0);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
  // Everything else is as before the save: the invoice has its amount back.
  Snapshot after = TakeSnapshot();
  // The receipt's rows are meant to be gone, so the three tables that held them are left out on
  // both sides. They are covered by the counts above and by the invoice check below.
  Snapshot expected = before;
  for (const char* table : {"t_rp_NewReceiveBill", "t_rp_ARBillOfSH", "t_RP_Contact"}) {
    expected.erase(table);
    after.erase(table);
  }
  ExpectSameRows(expected, after);
  // This equality needs an invoice that was wholly open before the save: after the undo its
  // remaining amount is its full amount again.
  EXPECT_EQ(Money("select FRemainAmount from t_RP_Contact where FID=" + std::to_string(invoice.contact)),
            Money("select FAmount from t_RP_Contact where FID=" + std::to_string(invoice.contact)));
}

TEST_F(MadeDocumentsTest, UndoingAReturnedNoteResetsItAndTheOpeningBalanceNoteUnlessItsBillWasUsed) {
  struct Case {
    const char* label;
    const char* other_bill;  // the other receivable made from the opening-balance note (nullptr: none)
    const char* description;  // the refusal, or nullptr
  };
  // `other_bill` holds the values for FStatus and FVoucherID in that order: "1,0" is an audited
  // bill without a voucher, "0,7" an unaudited one with voucher 7. A null pointer inserts no bill,
  // which is how the case of the vanished bill is made.
  const Case cases[] = {
      {"untouched bill of the opening note", "0,0", nullptr},
      {"bill gone", nullptr, "对应的单据可能已被其它用户取消，不能取消退票！"},
      {"bill audited", "1,0", "对应的单据已经审核，不能取消退票！"},
      {"bill with a voucher", "0,7", "对应的单据已经生成凭证，不能取消退票！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Doc receipt = FindDoc(5, 1, "1=1", 0);
    const Doc invoice = FindDoc(3, 1);
    const std::string bill = std::to_string(receipt.bill);
    // Note 901 was returned and paid by the receipt; opening-balance note 902 is its source.
    Exec("insert into t_rp_Bill (FBillID,FRP,FIsInit,FStatus,FUnTreadDate,FReceiveBillID) values "
         "(901,1,0,11,'2026-12-01'," + bill + ")");
    Exec("insert into t_rp_Bill (FBillID,FRP,FIsInit,FStatus,FUnTreadDate) values (902,1,1,12,'2026-12-01')");
    // This link leads the undo from the receipt to opening-balance note 902, and from there to the
    // other receivable with the same FSourceID.
    Exec("update t_rp_NewReceiveBill set FSourceID=902 where FBillID=" + bill);
    if (c.other_bill) {
      const std::string values = c.other_bill;
      Exec("insert into t_rp_ARPBill (FRP,FSourceID,FStatus,FVoucherID) values (1,902," + values + ")");
    }
    foundation::VectorPtr bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    bills->Add(ClientRow(receipt, 0, M("100")));
    bills->Add(ClientRow(invoice, 0, M("100")));
    const int32_t number = SaveRows(bills, details, true);
    // Only FUnTread is set here. The test above also sets FUnTreadID, and there the undo removes
    // the receipt itself; here it puts the notes back.
    Exec("update t_RP_NewCheckInfo set FUnTread=1 where FType=5 and FID=" + std::to_string(number));
    if (c.description) {
      const Snapshot saved = TakeSnapshot();
      const ComError error = UndoFails(number, true);
      EXPECT_EQ(error.number(), foundation::err::kCheckRefused);
      // The refusal comes from the outside component that resets the notes, so its source differs
      // from that of the refusals raised by the undo itself.
      EXPECT_EQ(error.source(), "ziredOzed.RPBillUpdate");
      EXPECT_EQ(error.description(), c.description);
      ExpectSameRows(saved, TakeSnapshot());
      // Without the mark the undo no longer looks at the notes, so the verification can be taken
      // back and the next case finds the receipt open.
      Exec("update t_RP_NewCheckInfo set FUnTread=0 where FID=" + std::to_string(number));
      Undo({number});
    } else {
      Undo({number});
      // Both notes go back to their state before the return: status 11 becomes 1 and 12 becomes 2,
      // and the return date is cleared to null and not to an empty value.
      EXPECT_EQ(Int("select FStatus from t_rp_Bill where FBillID=901"), 1);
      EXPECT_TRUE(Scalar("select FUnTreadDate from t_rp_Bill where FBillID=901").IsNull());
      EXPECT_EQ(Int("select FStatus from t_rp_Bill where FBillID=902"), 2);
      EXPECT_EQ(Count("t_rp_ARPBill", "FSourceID=902"), 0);
      EXPECT_EQ(Count("t_RP_NewCheckInfo"), 0);
    }
    // The next case inserts notes 901 and 902 again and may pick the same receipt, so the notes,
    // the receivable and the link have to go.
    Exec("delete from t_rp_Bill; delete from t_rp_ARPBill where FSourceID=902; "
         "update t_rp_NewReceiveBill set FSourceID=0 where FBillID=" + bill);
  }
}

// --- Failures of the save -------------------------------------------------------------------------

/// A document updater that saves bills as the default one does until the call named fails.
class FailingUpdater final : public outside::BillUpdateService {
 public:
  explicit FailingUpdater(std::string failing) : failing_(std::move(failing)), inner_(Inner()) {}
  // The check comes before the call is passed on, so the failing call itself writes nothing. What
  // has to be rolled back is the work of the calls before it.
  void UpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override {
    Maybe("UpdateRPDetail");
    inner_->UpdateRPDetail(props, row);
  }
  // Passed on without a check, so naming this call in a case would not make it fail.
  void UnUpdateRPDetail(std::string_view props, foundation::DictionaryPtr& row) override {
    inner_->UnUpdateRPDetail(props, row);
  }
  int32_t SaveRPBill(std::string_view props, foundation::DictionaryPtr& head, foundation::VectorPtr& lines) override {
    Maybe("SaveRPBill");
    return inner_->SaveRPBill(props, head, lines);
  }
  int32_t SaveReceiveBillCheck(std::string_view props, foundation::DictionaryPtr& head,
                               foundation::ObjectPtr& unused) override {
    Maybe("SaveReceiveBillCheck");
    return inner_->SaveReceiveBillCheck(props, head, unused);
  }
  void SaveReceiveBillCheckEntry(std::string_view props, int32_t bill_id, foundation::VectorPtr& lines) override {
    Maybe("SaveReceiveBillCheckEntry");
    inner_->SaveReceiveBillCheckEntry(props, bill_id, lines);
  }

 private:
  // The default component is created directly and not through the registry, because while this
  // class is registered under the updater's ProgID the registry would hand out another
  // FailingUpdater.
  std::shared_ptr<outside::BillUpdateService> Inner() {
    auto inner = std::dynamic_pointer_cast<outside::BillUpdateService>(outside::CreateBillUpdateComponent());
    return inner;
  }
  void Maybe(const char* call) {
    if (failing_ == call)
      throw ComError(foundation::Hr(0x80041234), "ziredOzed.NewBillUpdate", std::string(call) + " failed");
  }
  std::string failing_;
  std::shared_ptr<outside::BillUpdateService> inner_;
};

/// An auditor that refuses every bill.
class FailingAudit final : public outside::RpAuditService {
 public:
  void CheckBill(std::string_view, int16_t, int32_t, int16_t, bool, const outside::CheckBillOptions&) override {
    throw ComError(foundation::Hr(0x80041235), "ziredOzed.RPAudit", "audit refused");
  }
};

TEST_F(MadeDocumentsTest, ASaveThatFailsInAnOutsideComponentLeavesNothingBehind) {
  struct Case {
    const char* label;
    int32_t kind;
    const char* failing;  // the updater's call that fails; "audit" for the auditor
  };
  // The kind-3 cases fail at successive points, from the first bill to the document update after
  // both bills are made, so the rollback is tried with more and more already written.
  const Case cases[] = {
      {"kind 3, the transfer-to partner's bill", 3, "SaveRPBill"},
      {"kind 3, the receive bill's lines", 3, "SaveReceiveBillCheckEntry"},
      {"kind 3, the audit", 3, "audit"},
      {"kind 3, the document update after the bills", 3, "UpdateRPDetail"},
      {"kind 4, the advance bill", 4, "SaveReceiveBillCheck"},
      {"kind 6, the refund's audit", 6, "audit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Held outside the branches so that the replacement lasts through the save and the checks. It
    // ends with the iteration, and the next case starts from the regular components.
    std::unique_ptr<platform::ScopedRegistration> replaced;
    const std::string failing = c.failing;
    if (failing == "audit") {
      replaced = std::make_unique<platform::ScopedRegistration>(
          outside::kRpAuditProgId, platform::TransactionAttribute::Supported,
          [] { return std::make_shared<FailingAudit>(); });
    } else {
      // `failing` is captured by value, so the factory has its own copy whenever an updater is
      // created.
      replaced = std::make_unique<platform::ScopedRegistration>(
          outside::kBillUpdateProgId, platform::TransactionAttribute::Supported,
          [failing] { return std::make_shared<FailingUpdater>(failing); });
    }
    foundation::VectorPtr bills = Vector::Create();
    foundation::VectorPtr details = Vector::Create();
    if (c.kind == 6) {
      // The offset is sent without entry lines, as SaveOffset does when `with_lines` is false.
      bills->Add(ClientRow(FindDoc(5, 1, "1=1", 0), 6, M("40")));
      bills->Add(ClientRow(FindDoc(6, 0, "1=1", 0), 6, M("40"), 1));
    } else {
      const Doc doc = c.kind == 3 ? FindDoc(3, 1) : FindDoc(5, 1, "1=1", 1);
      foundation::DictionaryPtr row = ClientRow(doc, c.kind, M("100"));
      TransferTo(*row, 1, DemoCustomer(8));
      bills->Add(row);
      AddLines(doc, M("100"), *details);
    }
    // Numbers included: a failed save takes none.
    const Snapshot before = TakeSnapshot();
    try {
      SaveRows(bills, details, true);
      ADD_FAILURE() << "the save did not fail";
    } catch (const ComError& error) {
      // The outside component's own source does not reach the caller: the save raises the error
      // again under its own name.
      EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
    }
    ExpectSameRows(before, TakeSnapshot());
    EXPECT_EQ(Scalar("select FInterID from t_rp_LockTable").ToLong(), 1);
  }
}

}  // namespace
}  // namespace davuz::test
