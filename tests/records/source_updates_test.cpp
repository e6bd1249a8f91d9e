// The entry, ledger-row and header updates on a real ledger file: bills, invoices, receipts,
// refunds (absolute values) and opening balances, with and without the link columns; the
// verification status; lines without their amounts refused before anything runs.
#include "records/source_updates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_numbers.h"
#include "schema/ledger_schema.h"
#include "tests/support/golden_statements.h"
#include "tests/support/ledger_fixture.h"

namespace davuz::test {
namespace {

// Checks what is issued and stored when verified amounts are written to a source entry, its ledger
// row and its document header. A test inserts rows with Exec, builds the client's dictionary with
// Line or BillRow, and runs the update between StartTrace and StopTrace. It then filters the
// traced statements with IssuedStarting and compares them with counts or golden texts; the tests
// of stored values also read the rows back. The refusal tests expect a ComError and an empty
// trace. Expected amounts pass through Money, so they compare as Currency and not as text.
Currency Money(const char* text) { return Currency::Parse(text); }

// The keys go in as integers, the quantity as a double and the amounts as Currency. The refusal
// test starts from such a complete line and spoils one key at a time.
foundation::DictionaryPtr Line(int32_t type, int32_t is_init, int32_t bill_id, int32_t entry_id, double q,
                               const char* a, const char* af) {
  auto line = Dictionary::Create();
  line->Set("FType", Variant(type));
  line->Set("FIsInit", Variant(is_init));
  line->Set("FBillID", Variant(bill_id));
  line->Set("FEntryID", Variant(entry_id));
  line->Set("FCheckQuantity", Variant(q));
  line->Set("FCheckAmount", Variant(Money(a)));
  line->Set("FCheckAmountFor", Variant(Money(af)));
  return line;
}

/// Values of an entry after the update, in the order of the select below.
struct EntryState {
  // The cases fill this struct by position, so swapping two members of the same type would still
  // compile and silently shift the expectations.
  double check_qty, remain_qty;
  const char *check, *check_for, *remain, *remain_for, *link, *link_for;
  double link_qty;
};

// The text ends in "from " so that a table name can follow directly. ExpectEntry reads by column
// name, so a column it compares must be listed here.
constexpr const char* kEntryColumns =
    "select FCheckQty,FRemainQty,FCheckAmount,FCheckAmountFor,FRemainAmount,FRemainAmountFor,FLinkCheckAmount,"
    "FLinkCheckAmountFor,FLinkCheckQty from ";

class SourceUpdatesTest : public LedgerFixture {
 protected:
  /// An entry with 100 remaining in both currencies and 10 in quantity, nothing verified yet.
  void AddEntry(const std::string& table, const std::string& key, const std::string& entry, int32_t bill_id) {
    // The entry number is fixed at 1, which the lines built by the tests must match. The verified
    // and link columns are not named here and start at 0, as the refused-line test reads back.
    Exec("insert into " + table + " (" + key + "," + entry + ",FRemainAmount,FRemainAmountFor,FRemainQty) values (" +
         std::to_string(bill_id) + ",1,100,100,10)");
  }
  /// A receive bill with its own key (the key is the database's identity elsewhere).
  void InsertReceiveBill(int32_t bill_id, int32_t pre) {
    // An identity column takes an explicit value only while identity_insert is on for its table.
    // The key has to be chosen here because the FPre lookup finds the bill by the FBillID of the
    // line.
    Exec("set identity_insert t_rp_NewReceiveBill on insert into t_rp_NewReceiveBill (FBillID,FPre) values (" +
         std::to_string(bill_id) + "," + std::to_string(pre) + ")");
  }
  // Compares the first row that matches, so the condition has to name a single entry. It is passed
  // without the word "where".
  void ExpectEntry(const std::string& table, const std::string& where, const EntryState& want) {
    foundation::RecordsetPtr rs = Query(kEntryColumns + table + " where " + where);
    // A failed ASSERT leaves this helper only, not the calling test; it keeps the reads below away
    // from an empty recordset.
    ASSERT_FALSE(rs->IsEOF()) << table << " " << where;
    EXPECT_DOUBLE_EQ(rs->Value("FCheckQty").ToDouble(), want.check_qty);
    EXPECT_DOUBLE_EQ(rs->Value("FRemainQty").ToDouble(), want.remain_qty);
    EXPECT_EQ(rs->Value("FCheckAmount").ToCurrency(), Money(want.check));
    EXPECT_EQ(rs->Value("FCheckAmountFor").ToCurrency(), Money(want.check_for));
    EXPECT_EQ(rs->Value("FRemainAmount").ToCurrency(), Money(want.remain));
    EXPECT_EQ(rs->Value("FRemainAmountFor").ToCurrency(), Money(want.remain_for));
    EXPECT_EQ(rs->Value("FLinkCheckAmount").ToCurrency(), Money(want.link));
    EXPECT_EQ(rs->Value("FLinkCheckAmountFor").ToCurrency(), Money(want.link_for));
    EXPECT_DOUBLE_EQ(rs->Value("FLinkCheckQty").ToDouble(), want.link_qty);
  }
};

// Every case gets a fresh entry of 100, 100 and 10, so each expected value can be worked out from
// its own line alone.
TEST_F(SourceUpdatesTest, EntryOfEachKindTakesOrGivesBackTheVerifiedAmounts) {
  struct Case {
    const char* label;
    int32_t type, is_init, pre;  // pre: FPre of the receive bill, or 99 for no receive bill
    // The column names vary with the table: invoices and opening balances are keyed by FInterID,
    // and the entries of receive bills are numbered by FIndex.
    const char *table, *key, *entry;
    double q;
    const char *a, *af;
    // With flag true the verified columns rise and the remaining ones fall: 30 of 100 leaves 70.
    // With false the signs turn, so a fresh entry ends at -30 and 130. A true commit asks for the
    // link columns as well.
    bool flag, commit;
    // The link columns are written by a second update, so 2 is expected where they change. A
    // refund stays at 1 even when links are asked for.
    size_t updates;
    EntryState want;
  };
  // Negative input shows the difference between the kinds. A refund of -2 and -20 moves the
  // remaining values by absolute amounts, to 8 and 80, and the verified quantity to 2, while the
  // verified amount keeps its sign at -20. A red invoice of -1 and -10 is computed with its signs,
  // so the remaining values grow to 11 and 110.
  const Case cases[] = {
      {"bill, apply, links",
       1,
       0,
       99,
       "t_rp_ARPBillEntry",
       "FBillID",
       "FEntryID",
       2,
       "30",
       "31",
       true,
       true,
       2,
       {2, 8, "30", "31", "70", "69", "30", "31", 2}},
      {"bill, apply",
       2,
       0,
       99,
       "t_rp_ARPBillEntry",
       "FBillID",
       "FEntryID",
       2,
       "30",
       "31",
       true,
       false,
       1,
       {2, 8, "30", "31", "70", "69", "0", "0", 0}},
      {"bill, take back, links",
       1,
       0,
       99,
       "t_rp_ARPBillEntry",
       "FBillID",
       "FEntryID",
       2,
       "30",
       "31",
       false,
       true,
       2,
       {-2, 12, "-30", "-31", "130", "131", "-30", "-31", -2}},
      {"receipt, apply, links",
       5,
       0,
       0,
       "t_rp_ARBillOfSH",
       "FBillID",
       "FIndex",
       2,
       "30",
       "31",
       true,
       true,
       2,
       {2, 8, "30", "31", "70", "69", "30", "31", 2}},
      {"advance payment, take back",
       16,
       0,
       1,
       "t_rp_ARBillOfSH",
       "FBillID",
       "FIndex",
       2,
       "30",
       "31",
       false,
       false,
       1,
       {-2, 12, "-30", "-31", "130", "131", "0", "0", 0}},
      {"refund, apply, links asked",
       5,
       0,
       -1,
       "t_rp_ARBillOfSH",
       "FBillID",
       "FIndex",
       -2,
       "-20",
       "-21",
       true,
       true,
       1,
       {2, 8, "-20", "-21", "80", "79", "0", "0", 0}},
      {"refund, take back, links asked",
       6,
       0,
       -1,
       "t_rp_ARBillOfSH",
       "FBillID",
       "FIndex",
       -2,
       "-20",
       "-21",
       false,
       true,
       1,
       {-2, 12, "20", "21", "120", "121", "0", "0", 0}},
      {"sales invoice",
       3,
       0,
       99,
       "ICSaleEntry",
       "FInterID",
       "FEntryID",
       1,
       "10",
       "10",
       true,
       false,
       1,
       {1, 9, "10", "10", "90", "90", "0", "0", 0}},
      {"red sales invoice counts as a sales invoice",
       13,
       0,
       99,
       "ICSaleEntry",
       "FInterID",
       "FEntryID",
       -1,
       "-10",
       "-10",
       true,
       false,
       1,
       {-1, 11, "-10", "-10", "110", "110", "0", "0", 0}},
      {"purchase invoice, links",
       4,
       0,
       99,
       "ICPurchaseEntry",
       "FInterID",
       "FEntryID",
       1,
       "10",
       "10",
       true,
       true,
       2,
       {1, 9, "10", "10", "90", "90", "10", "10", 1}},
      {"opening balance of an invoice",
       3,
       1,
       99,
       "t_rp_BegDataEntry",
       "FInterID",
       "FEntryID",
       1,
       "10",
       "10",
       true,
       false,
       1,
       {1, 9, "10", "10", "90", "90", "0", "0", 0}},
  };
  // Raised before use, so the first case gets 101. Several cases share a table, and a repeated key
  // would let one case change or read the entry of another.
  int32_t bill_id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ++bill_id;
    AddEntry(c.table, c.key, c.entry, bill_id);
    if (c.pre != 99) {
      InsertReceiveBill(bill_id, c.pre);
    }
    // The trace starts after the inserts, which keeps the setup out of the counts below.
    StartTrace();
    records::UpdateCheckDetailinfo(*frame_, Sdsn(), Line(c.type, c.is_init, bill_id, 1, c.q, c.a, c.af), c.flag,
                                   c.commit);
    StopTrace();
    const auto updates = IssuedStarting("update");
    EXPECT_EQ(updates.size(), c.updates) << ::testing::PrintToString(issued_);
    // FPre tells a refund from other receive bills, so it is read once for those types and not at
    // all for the others.
    EXPECT_EQ(IssuedStarting("select FPre").size(), c.pre != 99 ? 1u : 0u);
    ExpectEntry(c.table, std::string(c.key) + "=" + std::to_string(bill_id) + " and " + c.entry + "=1", c.want);
  }
}

// Pins the exact wording of the updates, which the counts and stored values of the case table
// would not notice changing.
TEST_F(SourceUpdatesTest, EntryStatementsAreTheLedgersTexts) {
  AddEntry("t_rp_ARPBillEntry", "FBillID", "FEntryID", 41);
  StartTrace();
  // The 31.5 puts a decimal fraction into the statement text and differs from the other amount, so
  // swapped amounts would show. The remainder is 100 - 31.5 = 68.5.
  records::UpdateCheckDetailinfo(*frame_, Sdsn(), Line(1, 0, 41, 1, 2, "30", "31.5"), true, true);
  StopTrace();
  ExpectGoldenIn("records", "entry_apply_with_link", IssuedStarting("update"));
  ExpectEntry("t_rp_ARPBillEntry", "FBillID=41 and FEntryID=1", {2, 8, "30", "31.5", "70", "68.5", "30", "31.5", 2});

  // A refund: remaining quantity and amounts move by absolute values, no link update.
  InsertReceiveBill(52, -1);
  AddEntry("t_rp_ARBillOfSH", "FBillID", "FIndex", 52);
  StartTrace();
  records::UpdateCheckDetailinfo(*frame_, Sdsn(), Line(5, 0, 52, 1, -2, "-20", "-21"), true, true);
  StopTrace();
  // The lookup is compared character by character, including its two blanks before "where".
  EXPECT_EQ(IssuedStarting("select FPre"),
            (std::vector<std::string>{"select FPre from t_rp_newreceiveBill  where FBillID=52"}));
  ExpectGoldenIn("records", "entry_refund", IssuedStarting("update"));
  // The remaining values are 10 - 2 = 8, 100 - 20 = 80 and 100 - 21 = 79. The link columns stay 0
  // although the call asked for them.
  ExpectEntry("t_rp_ARBillOfSH", "FBillID=52 and FIndex=1", {2, 8, "-20", "-21", "80", "79", "0", "0", 0});
}

// Type 7 has no entry table behind it. The call must return without an error, and without the FPre
// lookup that receive bills need.
TEST_F(SourceUpdatesTest, KindWithoutEntriesChangesNothing) {
  StartTrace();
  records::UpdateCheckDetailinfo(*frame_, Sdsn(), Line(7, 0, 41, 1, 2, "30", "31"), true, true);
  StopTrace();
  EXPECT_TRUE(IssuedStarting("update").empty());
  EXPECT_TRUE(IssuedStarting("select").empty());
}

// The line is complete except for the one key of the case, so the error can be tied to that key.
// All cases run against the same entry, which is compared once at the end.
TEST_F(SourceUpdatesTest, LineWithoutAnAmountOrWithTextForOneRunsNothing) {
  AddEntry("t_rp_ARPBillEntry", "FBillID", "FEntryID", 41);
  struct Case {
    const char* label;
    const char* key;
    // Because Empty stands for removal, a key that is present but Empty is not covered here; Null
    // is set as a real value and must count as missing.
    Variant value;  // Empty: the key is removed
    int32_t number;
  };
  const Case cases[] = {
      {"no FCheckQuantity", "FCheckQuantity", Variant(), foundation::err::kValueMissing},
      {"no FCheckAmount", "FCheckAmount", Variant(), foundation::err::kValueMissing},
      {"no FCheckAmountFor", "FCheckAmountFor", Variant(), foundation::err::kValueMissing},
      {"Null FCheckAmount", "FCheckAmount", Variant::Null(), foundation::err::kValueMissing},
      {"text for an amount", "FCheckAmount", Variant("0) where 1=1 --"), foundation::err::kTypeMismatch},
      {"text for a key", "FBillID", Variant("41 or 1=1"), foundation::err::kTypeMismatch},
      // A key with a fraction names no row; rounded, it would name a neighbouring document.
      {"fraction for a key", "FBillID", Variant(40.5), foundation::err::kTypeMismatch},
      {"fraction in text for a key", "FEntryID", Variant("1.5"), foundation::err::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    foundation::DictionaryPtr line = Line(1, 0, 41, 1, 2, "30", "31");
    if (c.value.IsEmpty()) {
      line->Remove(c.key);
    } else {
      line->Set(c.key, c.value);
    }
    StartTrace();
    try {
      records::UpdateCheckDetailinfo(*frame_, Sdsn(), line, true, true);
      // Reached only when the call returns normally; without this failure, a line that was
      // accepted would skip the catch block and its checks.
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), c.number) << error.HexNumber();
      // The two errors are worded differently: a missing value has a blank before and after the
      // text, a type mismatch has neither.
      EXPECT_EQ(error.description(), c.number == foundation::err::kValueMissing
                                         ? std::string(" Missing value: ") + c.key + " "
                                         : std::string("Type mismatch: ") + c.key);
      EXPECT_EQ(error.source(), "davuzEvoro.clsCheckInfo.UpdateCheckDetailinfo");
    }
    StopTrace();
    // The whole trace must be empty, not just its updates, so the line has to be checked before
    // the first statement of any sort.
    EXPECT_TRUE(issued_.empty()) << ::testing::PrintToString(issued_);
  }
  // The starting values must still be there after all the refused lines; one partial write would
  // show here.
  ExpectEntry("t_rp_ARPBillEntry", "FBillID=41", {0, 10, "0", "0", "100", "100", "0", "0", 0});
}

// Amounts are fixed at 30 and 31, so a row that starts at 100 and 100 ends at 70 and 69. The
// remain_for argument does not enter that sum; it decides the status.
foundation::DictionaryPtr BillRow(int32_t type, int32_t is_init, int32_t contact_id, int32_t bill_id,
                                  const char* remain_for) {
  auto row = Dictionary::Create();
  row->Set("FType", Variant(type));
  // Ordinary rows leave the key out altogether, so these tests also cover an absent FIsInit being
  // taken as "not an opening balance".
  if (is_init != 0) row->Set("FIsInit", Variant(is_init));
  row->Set("FContactID", Variant(contact_id));
  row->Set("FBillID", Variant(bill_id));
  // The 3 is what the ledger row must later show in FCheckType.
  row->Set("FCheckManer", Variant(int32_t{3}));
  row->Set("FCheckAmount", Variant(Money("30")));
  row->Set("FCheckAmountFor", Variant(Money("31")));
  row->Set("FRemainAmountFor", Variant(Money(remain_for)));
  return row;
}

// Covers the two places one row is written to: the ledger row, found by FContactID, and the
// header, whose table and key column depend on the type and on FIsInit.
TEST_F(SourceUpdatesTest, ContactAndHeaderTakeTheAmountsAndTheStatus) {
  struct Case {
    const char* label;
    int32_t type, is_init;
    const char* remain_for;
    const char *header, *key, *status_column;  // header nullptr: only the ledger row changes
    // 1 means fully verified and 2 partly. It follows the FRemainAmountFor sent in the row, not
    // the stored balance: a case that sends "0" expects 1 although its stored remainder is 69.
    int status;
  };
  const Case cases[] = {
      {"other receivable, partly", 1, 0, "69", "t_rp_ARPBill", "FBillID", "FStatus", 2},
      {"other payable, fully", 12, 0, "0", "t_rp_ARPBill", "FBillID", "FStatus", 1},
      {"sales invoice, fully", 3, 0, "0", "ICSale", "FInterID", "FArApStatus", 1},
      {"purchase invoice, partly", 4, 0, "5", "ICPurchase", "FInterID", "FArApStatus", 2},
      {"receipt, partly", 5, 0, "1", "t_rp_NewReceiveBill", "FBillID", "FStatus", 2},
      {"opening balance of an invoice", 3, 1, "0", "t_rp_BegData", "FInterID", nullptr, 1},
      {"transfer row", 7, 0, "2", nullptr, nullptr, nullptr, 2},
  };
  int32_t bill_id = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ++bill_id;
    Exec("insert into t_RP_Contact (FType,FBillID,FRemainAmount,FRemainAmountFor,FStatus) values (" +
         std::to_string(c.type) + "," + std::to_string(bill_id) + ",100,100,1)");
    // The insert does not name FID, so the new row is found as the highest one. This holds while
    // the database hands out rising numbers.
    const int32_t contact_id = Scalar("select max(FID) from t_RP_Contact").ToLong();
    if (c.header) {
      // The prefix is added only for a table whose key is an identity column. The schema lookups
      // are not checked for null, so a new case must name a known table and column.
      const bool identity = schema::FindTable(c.header)->FindColumn(c.key)->identity;
      // The status column is named only where the case has one, and starts at 1 like the ledger
      // row, so that the change to 5 is visible.
      Exec((identity ? std::string("set identity_insert ") + c.header + " on " : std::string()) + "insert into " +
           c.header + " (" + c.key + ",FRemainAmount,FRemainAmountFor" +
           (c.status_column ? std::string(",") + c.status_column : "") + ") values (" + std::to_string(bill_id) +
           ",100,100" + (c.status_column ? ",1" : "") + ")");
    }
    StartTrace();
    records::UpdateCheckContact(*frame_, Sdsn(), BillRow(c.type, c.is_init, contact_id, bill_id, c.remain_for));
    StopTrace();
    // One update goes to the ledger row and one to the header; a transfer row has no header and
    // gets just the first.
    EXPECT_EQ(IssuedStarting("update").size(), c.header ? 2u : 1u) << ::testing::PrintToString(issued_);

    foundation::RecordsetPtr contact = Query(
        "select FDue,FRemainAmount,FRemainAmountFor,FStatus,FCheckType from t_RP_Contact "
        "where FID=" +
        std::to_string(contact_id));
    // The ledger row keeps the verification status in FDue, while the header keeps it in
    // FCheckStatus; FStatus is a separate value.
    EXPECT_EQ(contact->Value("FDue").ToLong(), c.status);
    EXPECT_EQ(contact->Value("FRemainAmount").ToCurrency(), Money("70"));
    EXPECT_EQ(contact->Value("FRemainAmountFor").ToCurrency(), Money("69"));
    EXPECT_EQ(contact->Value("FStatus").ToLong(), 5);
    EXPECT_EQ(contact->Value("FCheckType").ToLong(), 3);
    if (!c.header) continue;
    // All columns are selected because the name of the status column differs between the headers.
    foundation::RecordsetPtr header =
        Query(std::string("select * from ") + c.header + " where " + c.key + "=" + std::to_string(bill_id));
    EXPECT_EQ(header->Value("FCheckStatus").ToLong(), c.status);
    EXPECT_EQ(header->Value("FCheckAmount").ToCurrency(), Money("30"));
    EXPECT_EQ(header->Value("FCheckAmountFor").ToCurrency(), Money("31"));
    EXPECT_EQ(header->Value("FRemainAmount").ToCurrency(), Money("70"));
    EXPECT_EQ(header->Value("FRemainAmountFor").ToCurrency(), Money("69"));
    if (c.status_column) {
      EXPECT_EQ(header->Value(c.status_column).ToLong(), 5);
    }
  }
}

TEST_F(SourceUpdatesTest, ContactBatchIsTheLedgersText) {
  // The two batches differ in FIsInit alone, so their golden texts show how it changes the
  // statements for an otherwise equal invoice.
  ExpectGoldenIn("records", "contact_batch_invoice", {records::CheckContactBatch(*BillRow(3, 0, 7, 41, "69"), "test")});
  ExpectGoldenIn("records", "contact_batch_opening", {records::CheckContactBatch(*BillRow(3, 1, 7, 41, "69"), "test")});

  StartTrace();
  // No rows are prepared for contact 7 and bill 41: the text is the subject here, so it does not
  // matter whether the updates find a row.
  records::UpdateCheckContact(*frame_, Sdsn(), BillRow(3, 0, 7, 41, "69"));
  StopTrace();
  ExpectGoldenIn("records", "contact_update_invoice", IssuedStarting("update"));
}

TEST_F(SourceUpdatesTest, ContactRowWithAFractionForAKeyRunsNothing) {
  for (const char* key : {"FContactID", "FBillID", "FType", "FCheckManer"}) {
    SCOPED_TRACE(key);
    // Built anew in each pass, so exactly one key holds a fraction when the call is made.
    foundation::DictionaryPtr row = BillRow(3, 0, 7, 41, "0");
    row->Set(key, Variant(6.5));
    StartTrace();
    try {
      records::UpdateCheckContact(*frame_, Sdsn(), row);
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), foundation::err::kTypeMismatch) << error.HexNumber();
      EXPECT_EQ(error.description(), std::string("Type mismatch: ") + key);
      EXPECT_EQ(error.source(), "davuzEvoro.clsCheckInfo.UpdateCheckContact");
    }
    StopTrace();
    EXPECT_TRUE(issued_.empty());
  }
  // Whole numbers in any numeric type or as text still name their row.
  foundation::DictionaryPtr row = BillRow(3, 0, 7, 41, "0");
  row->Set("FContactID", Variant(7.0));
  row->Set("FBillID", Variant("41"));
  StartTrace();
  records::UpdateCheckContact(*frame_, Sdsn(), row);
  StopTrace();
  const std::vector<std::string> updates = IssuedStarting("update");
  // An ASSERT, because the lines below index both updates. Their order is fixed too: ledger row
  // first, then the header.
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_NE(updates[0].find("where FID=7"), std::string::npos) << updates[0];
  EXPECT_NE(updates[1].find("where FInterID=41"), std::string::npos) << updates[1];
}

// FRemainAmountFor is needed as much as the two verified amounts, since the status is derived from
// it; without it the call must stop before writing.
TEST_F(SourceUpdatesTest, ContactRowWithoutAnAmountRunsNothing) {
  for (const char* key : {"FRemainAmountFor", "FCheckAmount", "FCheckAmountFor"}) {
    SCOPED_TRACE(key);
    foundation::DictionaryPtr row = BillRow(3, 0, 7, 41, "0");
    row->Remove(key);
    StartTrace();
    try {
      records::UpdateCheckContact(*frame_, Sdsn(), row);
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), foundation::err::kValueMissing);
      EXPECT_EQ(error.description(), std::string(" Missing value: ") + key + " ");
      EXPECT_EQ(error.source(), "davuzEvoro.clsCheckInfo.UpdateCheckContact");
    }
    StopTrace();
    EXPECT_TRUE(issued_.empty());
  }
}

}  // namespace
}  // namespace davuz::test
