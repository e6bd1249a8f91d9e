// The record writer on a real ledger file: header rows written and read back (with and without
// "FIsNew"), entry rows with their source amounts, the errors and sources of the frame.
#include "records/check_record_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/error_numbers.h"
#include "platform/transaction.h"
#include "tests/support/ledger_fixture.h"

namespace davuz::test {
namespace {

// Amounts are parsed from decimal text, so the expected values never pass through a double.
Currency Money(const char* text) { return Currency::Parse(text); }

// A row the writer accepts as it stands; tests change one key to get their case. FIsNew and
// FExplanation are left out, since their absence is itself tested. FContactID and FID, the two
// parameters, are the keys the writer uses to read the new row back.
foundation::DictionaryPtr HeaderRow(int32_t check_id, int32_t contact_id) {
  auto row = Dictionary::Create();
  row->Set("FID", Variant(check_id));
  row->Set("FContactID", Variant(contact_id));
  row->Set("FBillID", Variant(int32_t{41}));
  row->Set("FType", Variant(int32_t{3}));
  row->Set("FRP", Variant(int16_t{1}));
  row->Set("FCheckType", Variant(int32_t{0}));
  row->Set("FCheckManer", Variant(int32_t{1}));
  row->Set("FCheckDate", Variant("2026-03-01"));
  row->Set("FCustomer", Variant(int32_t{501}));
  row->Set("FCheckAmount", Variant(Money("100.5")));
  row->Set("FCheckAmountFor", Variant(Money("100.5")));
  row->Set("FRemainAmount", Variant(Money("20.25")));
  row->Set("FRemainAmountFor", Variant(Money("20.25")));
  row->Set("FExchangeRate", Variant(1.0));
  row->Set("FCheckQuantity", Variant(2.5));
  return row;
}

class RecordWriterTest : public LedgerFixture {};

// FIsNew 1 makes the writer store both remaining amounts as 0, while 0 and a missing key leave
// them at 20.25. The verified amount stays 100.5 in all three cases.
TEST_F(RecordWriterTest, HeaderRowIsWrittenAndReadBackWithAndWithoutFIsNew) {
  struct Case {
    const char* label;
    std::optional<int32_t> is_new;
    const char* remain;
  };
  const Case cases[] = {{"no FIsNew", std::nullopt, "20.25"}, {"FIsNew 0", 0, "20.25"}, {"FIsNew 1", 1, "0"}};
  int32_t check_id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The three rows share one ledger and contact 7, so each gets its own FID (11, 12, 13). With a
    // repeated FID the read-back would return the FInterID of an earlier row.
    foundation::DictionaryPtr row = HeaderRow(++check_id, 7);
    // Sets the key only when the case has a value, which keeps "missing" and "0" as separate
    // inputs.
    if (c.is_new) row->Set("FIsNew", Variant(*c.is_new));
    // Starting the trace clears the statements of the previous case, so the count of one select
    // below applies to this save alone.
    StartTrace();
    foundation::DictionaryPtr result = records::SaveCheckinfo(*frame_, Sdsn(), row);
    StopTrace();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Value("FID"), Variant(check_id));
    const Variant inter_id = result->Value("FInterID");
    // Looks up the id with a separate query, so the writer's own read-back is not checked against
    // itself.
    EXPECT_EQ(inter_id, Scalar("select FInterID from t_RP_NewCheckInfo where FID=" + std::to_string(check_id)));
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedComplete());
    // The read-back runs on the connection of the insert, with the keys as decimal text.
    const auto selects = IssuedStarting("select FInterID");
    ASSERT_EQ(selects.size(), 1u) << ::testing::PrintToString(issued_);
    EXPECT_EQ(selects[0],
              "select FInterID,FID from t_rp_newcheckinfo where FContactID=7 and FID=" + std::to_string(check_id));

    foundation::RecordsetPtr rs = Query(
        "select FContactID,FBillID,FType,FRP,FCheckManer,FCheckDate,FCustomer,FCheckAmount,"
        "FRemainAmount,FRemainAmountFor,FCheckQuantity,FExplanation from t_RP_NewCheckInfo "
        "where FInterID=" +
        inter_id.ToString());
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value("FContactID").ToLong(), 7);
    EXPECT_EQ(rs->Value("FBillID").ToLong(), 41);
    EXPECT_EQ(rs->Value("FCheckManer").ToLong(), 1);
    // Compares only the first ten characters, the date, and ignores any time part in the text.
    EXPECT_EQ(rs->Value("FCheckDate").ToDate().ToString().substr(0, 10), "2026-03-01");
    EXPECT_EQ(rs->Value("FCheckAmount").ToCurrency(), Money("100.5"));
    EXPECT_EQ(rs->Value("FRemainAmount").ToCurrency(), Money(c.remain));
    EXPECT_EQ(rs->Value("FRemainAmountFor").ToCurrency(), Money(c.remain));
    EXPECT_DOUBLE_EQ(rs->Value("FCheckQuantity").ToDouble(), 2.5);
    // No explanation key: the column keeps the database's value.
    EXPECT_TRUE(rs->Value("FExplanation").IsNull());
    // The caller's dictionary shows the zeroed amounts too.
    EXPECT_EQ(row->Value("FRemainAmount").ToCurrency(), Money(c.remain));
  }
}

// A repeated pair of FContactID and FID is not rejected: both rows are stored, yet both calls
// return the first row's FInterID. The returned id names the row just written only if the caller
// keeps the pair unique.
TEST_F(RecordWriterTest, TwoRowsWithTheSameKeysReadBackTheFirst) {
  foundation::DictionaryPtr first = records::SaveCheckinfo(*frame_, Sdsn(), HeaderRow(5, 9));
  foundation::DictionaryPtr second = records::SaveCheckinfo(*frame_, Sdsn(), HeaderRow(5, 9));
  EXPECT_EQ(second->Value("FInterID"), first->Value("FInterID"));
  EXPECT_EQ(Scalar("select count(*) from t_RP_NewCheckInfo where FID=5").ToLong(), 2);
}

// Each case spoils one thing in a good row. The writer must raise the matching error number under
// its own source, vote abort and leave no row behind.
TEST_F(RecordWriterTest, HeaderErrorsVoteAbortWithTheWriterSource) {
  struct Case {
    const char* label;
    std::function<void(Dictionary&)> change;
    int32_t number;
  };
  const Case cases[] = {
      {"explanation of 256 characters", [](Dictionary& row) { row.Set("FExplanation", std::string(256, 'x')); },
       foundation::err::kValueTooLong},
      {"no FContactID", [](Dictionary& row) { row.Remove("FContactID"); }, foundation::err::kValueMissing},
      {"no FID", [](Dictionary& row) { row.Remove("FID"); }, foundation::err::kValueMissing},
      {"amount that is no number", [](Dictionary& row) { row.Set("FCheckAmount", "1);drop table t_rp_contact--"); },
       foundation::err::kCannotParse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Built anew for each case, so one change does not carry over into the next.
    foundation::DictionaryPtr row = HeaderRow(8, 3);
    c.change(*row);
    try {
      records::SaveCheckinfo(*frame_, Sdsn(), row);
      // Records the failure without leaving the test, so the vote and the row count are still
      // checked when no error is raised.
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), c.number) << error.HexNumber() << " " << error.description();
      EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
    }
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedAbort());
    // The table starts empty and no case may write, so zero is the right count after every case
    // and not just the first.
    EXPECT_EQ(Scalar("select count(*) from t_RP_NewCheckInfo").ToLong(), 0);
  }
}

// The writer must work inside the transaction of the object's context and not commit by itself:
// the caller's rollback has to remove the row.
TEST_F(RecordWriterTest, HeaderRowJoinsTheCallersTransaction) {
  auto transaction = std::make_shared<platform::Transaction>();
  // frame_ was built on this object, so the new context has to be attached to owner_ before the
  // save for the writer to join the transaction.
  owner_->AttachContext(
      std::make_shared<platform::ObjectContext>(platform::TransactionAttribute::Supported, transaction, false),
      "davuzEvoro.clsCheckinfo");
  foundation::DictionaryPtr result = records::SaveCheckinfo(*frame_, Sdsn(), HeaderRow(4, 2));
  // The id is there before any commit, so the read-back sees the uncommitted row; it has to run on
  // the connection that did the insert.
  EXPECT_GT(result->Value("FInterID").ToLong(), 0);
  transaction->Rollback();
  EXPECT_EQ(Scalar("select count(*) from t_RP_NewCheckInfo").ToLong(), 0);
}

// The amounts 30 and 31 and the quantity 1.5 all differ, so a value written to the wrong column is
// noticed. FContractNo and the _SRC keys are absent on purpose of the tests that add them.
foundation::DictionaryPtr EntryRow() {
  auto row = Dictionary::Create();
  row->Set("FInterID", Variant(int32_t{12}));
  row->Set("FID", Variant(int32_t{3}));
  row->Set("FBillID", Variant(int32_t{41}));
  row->Set("FEntryID", Variant(int32_t{2}));
  row->Set("FType", Variant(int16_t{3}));
  row->Set("FContactID", Variant(int32_t{7}));
  row->Set("FCheckAmount", Variant(Money("30")));
  row->Set("FCheckAmountFor", Variant(Money("31")));
  row->Set("FCheckQuantity", Variant(1.5));
  row->Set("FOrderNo", Variant("SO-1"));
  return row;
}

TEST_F(RecordWriterTest, EntryRowTakesItsSourceAmountsFromTheVerifiedOnesUnlessGiven) {
  struct Case {
    const char* label;
    bool with_source;
    const char* amount_src;
    const char* amount_for_src;
    double qty_src;
  };
  // Without _SRC keys the source columns repeat the verified values 30, 31 and 1.5; with them the
  // given 12.5, 13.5 and 0.5 are stored instead.
  const Case cases[] = {{"no _SRC keys", false, "30", "31", 1.5}, {"with _SRC keys", true, "12.5", "13.5", 0.5}};
  int32_t entry_id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    foundation::DictionaryPtr row = EntryRow();
    // Replaces the fixed FEntryID of EntryRow with 1 and then 2, because the query below finds the
    // row by FEntryID alone.
    row->Set("FEntryID", Variant(++entry_id));
    if (c.with_source) {
      // The key and column names differ: FCheckAmount_SRC fills the column FAmount_SRC, and
      // FCheckQuantity_SRC fills FQty_SRC.
      row->Set("FCheckAmount_SRC", Variant(Money("12.5")));
      row->Set("FCheckAmountFor_SRC", Variant(Money("13.5")));
      row->Set("FCheckQuantity_SRC", Variant(0.5));
    }
    records::SaveCheckEntry(*frame_, Sdsn(), row);
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedComplete());
    foundation::RecordsetPtr rs = Query(
        "select FInterID,FAmount_SRC,FAmountFor_SRC,FQty_SRC,FCheckAmount,FOrderNo,FContractNo "
        "from t_rp_checkentry where FEntryID=" +
        std::to_string(entry_id));
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value("FInterID").ToLong(), 12);
    EXPECT_EQ(rs->Value("FAmount_SRC").ToCurrency(), Money(c.amount_src));
    EXPECT_EQ(rs->Value("FAmountFor_SRC").ToCurrency(), Money(c.amount_for_src));
    EXPECT_DOUBLE_EQ(rs->Value("FQty_SRC").ToDouble(), c.qty_src);
    EXPECT_EQ(rs->Value("FOrderNo").ToString(), "SO-1");
    // A key missing from the row leaves its column null; the save still succeeds.
    EXPECT_TRUE(rs->Value("FContractNo").IsNull());
    // The caller's line carries the filled values.
    EXPECT_EQ(row->Value("FAmount_SRC").ToCurrency(), Money(c.amount_src));
  }
}

// A contract number of 300 characters is refused before any row is stored, with the same error
// number as an overlong header explanation.
TEST_F(RecordWriterTest, EntryErrorsComeOutWithTheEntrySource) {
  foundation::DictionaryPtr row = EntryRow();
  row->Set("FContractNo", std::string(300, 'c'));
  try {
    records::SaveCheckEntry(*frame_, Sdsn(), row);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), foundation::err::kValueTooLong);
    // Differs from the header writer's source in the capital U and the colon, so code that
    // compares source texts has to use each spelling exactly.
    EXPECT_EQ(error.source(), "DavUzevoro:SaveCheckinfo");
  }
  EXPECT_TRUE(owner_->GetObjectContext()->IsVotedAbort());
  EXPECT_EQ(Scalar("select count(*) from t_rp_checkentry").ToLong(), 0);
}

}  // namespace
}  // namespace davuz::test
