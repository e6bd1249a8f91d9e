// Tests of the command builder on a real ledger file: the exact statements issued, the rows
// left behind, and the value errors that leave nothing written.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "foundation/cparse.h"
#include "frame/data_source.h"
#include "services/command_builder.h"
#include "services_fixture.h"
#include "tests/support/error_raised_by.h"

namespace davuz {
namespace {

// Runs CommandBuilder against the fixture's ledger and compares the statements it issues with the
// rows they leave. The usual path is InitClassDataEnv, Create with a table, values and a
// connection, DescribField for the columns, and then an Exec call; DescribeEntry packs the set-up
// for t_rp_CheckEntry. Filter parameters and the filter text are given before the update or delete
// that uses them. StartTrace and StopTrace bracket the calls under test, so issued_ holds their
// statements and not those of the set-up, while Query, Scalar and Count read the tables back.
class CommandBuilderTest : public test::ServicesTest {
 protected:
  /// A builder for t_rp_CheckEntry on `connection`, with some of the entry columns described
  /// as the record writer describes them (none required, no defaults).
  void DescribeEntry(services::CommandBuilder& builder, const foundation::DictionaryPtr& values,
                     const db::ConnectionPtr& connection) {
    // The environment is set before Create, and Create comes before the first description. The
    // order of the descriptions matters, since the built statements name their columns in it.
    builder.InitClassDataEnv(Sdsn());
    builder.Create("t_rp_CheckEntry", values, connection);
    builder.DescribField("FInterID", 3, 0, false);
    builder.DescribField("FID", 3, 0, false);
    builder.DescribField("FType", 2, 0, false);
    builder.DescribField("FInvoiceID", 3, 0, false);
    builder.DescribField("FEntryID", 3, 0, false);
    builder.DescribField("FCheckAmount", 6, 0, false);
    builder.DescribField("FCheckQuantity", 5, 0, false);
    builder.DescribField("FContractNo", 200, 255, false);
  }
  // Each call opens a new connection; tests that want several builders on one connection keep the
  // returned pointer and pass it on.
  db::ConnectionPtr Open() const {
    auto connection = db::Connection::Create();
    connection->Open(ConnectString());
    return connection;
  }
  // Compares whole texts, so spacing counts, including a space at the end of a statement.
  bool Issued(const std::string& text) const {
    return std::find(issued_.begin(), issued_.end(), text) != issued_.end();
  }
};

TEST_F(CommandBuilderTest, InsertsTheDescribedColumnsThatHaveValues) {
  auto values = Dictionary::Create();
  values->Set("FInterID", int32_t{7});
  values->Set("FEntryID", "3");                 // text converted to an integer
  values->Set("FCheckAmount", 12.3456789);      // double rounded to money
  values->Set("FContractNo", Variant());        // empty: written as NULL
  values->Set("FNotAColumn", "ignored");        // not described: ignored
  values->Set("FType", int32_t{3});

  services::CommandBuilder builder;
  DescribeEntry(builder, values, Open());
  StartTrace();
  EXPECT_TRUE(builder.ExecInsert());
  StopTrace();

  // Columns follow the order of description, not that of the values: FType was set last but stands
  // second. FID, FInvoiceID and FCheckQuantity have no entry in the dictionary and are left out,
  // while FContractNo has an Empty entry and is therefore named and bound.
  const std::string insert =
      "INSERT INTO t_rp_CheckEntry (FInterID,FType,FEntryID,FCheckAmount,FContractNo) VALUES (?,?,?,?,?)";
  EXPECT_EQ(builder.StatementText(), insert);
  EXPECT_TRUE(Issued(insert));
  EXPECT_EQ(builder.RowsAffected(), 1);
  EXPECT_EQ(builder.StatementKind(), services::CommandKind::Insert);

  foundation::RecordsetPtr rs =
      Query("select FInterID,FType,FEntryID,FCheckAmount,FContractNo,FID from t_rp_CheckEntry");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value("FInterID").ToLong(), 7);
  EXPECT_EQ(rs->Value("FType").ToLong(), 3);
  EXPECT_EQ(rs->Value("FEntryID").ToLong(), 3);
  // 12.3456789 is cut to the four decimals of money, rounding up to 12.3457.
  EXPECT_EQ(rs->Value("FCheckAmount").ToCurrency(), Currency::Parse("12.3457"));
  EXPECT_TRUE(rs->Value("FContractNo").IsNull());
  EXPECT_EQ(rs->Value("FID").ToLong(), 0);  // left out: the column default

  // The caller's dictionary is not the builder's: its values stay as given.
  EXPECT_EQ(values->Value("FEntryID").type(), foundation::VarType::String);
  // The converted value is put back into the builder's own Fields, so "3" has become a Long there.
  EXPECT_EQ(builder.Fields()->Value("FEntryID").type(), foundation::VarType::Long);
}

TEST_F(CommandBuilderTest, NoDescribedValueRunsNoStatement) {
  auto values = Dictionary::Create();
  // The one value given belongs to no described column, so there is nothing to write.
  values->Set("FSomethingElse", 1);
  services::CommandBuilder builder;
  DescribeEntry(builder, values, Open());
  StartTrace();
  // Having nothing to write is no error: both Exec calls return false instead of raising.
  EXPECT_FALSE(builder.IsFieldsDirty());
  EXPECT_FALSE(builder.ExecInsert());
  EXPECT_FALSE(builder.ExecUpdate());
  StopTrace();
  EXPECT_TRUE(issued_.empty());
  EXPECT_EQ(Count("t_rp_CheckEntry"), 0);
}

TEST_F(CommandBuilderTest, ValueErrorsWriteNothing) {
  struct Case {
    const char* column;
    Variant value;
    int32_t number;
    std::string description;
  };
  const Case cases[] = {
      {"FEntryID", Variant("three"), foundation::err::kCannotParse, "Variable ='FEntryID'"},
      {"FType", int32_t{70000}, foundation::err::kValueOverflow, "Variable ='FType'"},
      {"FContractNo", Variant(std::string(256, 'c')), foundation::err::kValueTooLong,
       "Variable ='FContractNo' Value = " + std::string(256, 'c')},
  };
  for (const auto& c : cases) {
    auto values = Dictionary::Create();
    // FInterID is valid in each case, so the row does have something to insert; one bad value
    // elsewhere must still stop the whole statement.
    values->Set("FInterID", int32_t{1});
    values->Set(c.column, c.value);
    services::CommandBuilder builder;
    DescribeEntry(builder, values, Open());
    StartTrace();
    ComError error = test::ErrorRaisedBy([&] { builder.ExecInsert(); });
    StopTrace();
    EXPECT_EQ(error.number(), c.number) << c.column;
    // The builder passes the error of the value check on with its own source, number and
    // description.
    EXPECT_EQ(error.source(), "DAZUD.Globals.CheckVariant");
    EXPECT_EQ(error.description(), c.description);
    // An empty trace shows that the checks come before any statement is sent. The count after the
    // loop alone could not tell this from an insert that was undone.
    EXPECT_TRUE(issued_.empty()) << c.column;
  }
  EXPECT_EQ(Count("t_rp_CheckEntry"), 0);
}

// A value that fails its check stays in the builder's Fields as it was given, whether the
// check converted it first or not.
TEST_F(CommandBuilderTest, AFailedCheckLeavesTheValueAsGiven) {
  struct Case {
    int32_t type;
    int32_t size;
    bool required;
    Variant value;
    int32_t number;
  };
  // The first row is the one where conversion succeeds and a later step fails: 123456 becomes a
  // text of six characters, over the size of 4, and the integer must still be what the builder
  // holds afterwards. The other values are already text or fail to convert.
  const Case cases[] = {
      {200, 4, false, Variant(int32_t{123456}), foundation::err::kValueTooLong},  // "123456" is too long
      {200, 4, false, Variant("12345"), foundation::err::kValueTooLong},
      {3, 0, false, Variant("three"), foundation::err::kCannotParse},
      {200, 4, true, Variant(""), foundation::err::kValueMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    auto values = Dictionary::Create();
    values->Set("FInterID", int32_t{1});
    values->Set("FContractNo", c.value);
    services::CommandBuilder builder;
    builder.InitClassDataEnv(Sdsn());
    builder.Create("t_rp_CheckEntry", values, Open());
    builder.DescribField("FInterID", 3, 0, false);
    builder.DescribField("FContractNo", c.type, c.size, c.required);
    EXPECT_EQ(test::ErrorRaisedBy([&] { builder.ExecInsert(); }).number(), c.number);
    // Read from the builder's Fields and not from `values`, because the builder works on its own
    // copy and the caller's dictionary would show nothing.
    const Variant kept = builder.Fields()->Value("FContractNo");
    // The type is compared as well as the value, so a left-over text "123456" cannot pass for the
    // integer.
    EXPECT_EQ(kept.type(), c.value.type());
    EXPECT_TRUE(kept == c.value);
  }
  EXPECT_EQ(Count("t_rp_CheckEntry"), 0);
}

TEST_F(CommandBuilderTest, RequiredColumnsTakeTheirDefaultOrFail) {
  auto values = Dictionary::Create();
  values->Set("FExplanation", "manual");
  services::CommandBuilder builder;
  builder.InitClassDataEnv(Sdsn());
  builder.Create("t_RP_NewCheckInfo", values, Open());
  builder.DescribField("FExplanation", 200, 255, true);
  // Neither FID nor FCheckDate has an entry in `values`. FID is required and takes 501 from the
  // last argument, with the one before it left unset; FCheckDate is optional and takes its date
  // from that earlier argument, given as text and stored as a date.
  builder.DescribField("FID", 3, 0, true, std::nullopt, int32_t{501});
  builder.DescribField("FCheckDate", 7, 0, false, Variant("2024-01-05"));
  ASSERT_TRUE(builder.ExecInsert());
  EXPECT_EQ(builder.StatementText(),
            "INSERT INTO t_RP_NewCheckInfo (FExplanation,FID,FCheckDate) VALUES (?,?,?)");
  foundation::RecordsetPtr rs = Query("select FID,FCheckDate,FExplanation,FTransfer,FVoucherID from t_RP_NewCheckInfo");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value("FID").ToLong(), 501);
  EXPECT_EQ(rs->Value("FCheckDate").ToDate(), DateTime::FromParts(2024, 1, 5));
  EXPECT_EQ(rs->Value("FExplanation").ToString(), "manual");
  EXPECT_EQ(rs->Value("FTransfer").ToLong(), 0);  // flag columns left out default to 0
  EXPECT_EQ(rs->Value("FVoucherID").ToLong(), 0);

  // FExplanation has a good value here, so the failure can come only from FContactID, which is
  // required and has neither an entry nor a default. That is found by the builder's CheckFields,
  // which gives no description.
  services::CommandBuilder missing;
  missing.InitClassDataEnv(Sdsn());
  missing.Create("t_RP_NewCheckInfo", values, Open());
  missing.DescribField("FExplanation", 200, 255, false);
  missing.DescribField("FContactID", 3, 0, true);
  ComError error = test::ErrorRaisedBy([&] { missing.ExecInsert(); });
  EXPECT_EQ(error.number(), foundation::err::kValueMissing);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.CheckFields");
  EXPECT_EQ(error.description(), "");

  // Here the required column does have an entry, an empty text, so it gets as far as the check of
  // the value and the error carries CheckVariant as its source.
  services::CommandBuilder blank;
  auto blank_values = Dictionary::Create();
  blank_values->Set("FExplanation", "");
  blank.InitClassDataEnv(Sdsn());
  blank.Create("t_RP_NewCheckInfo", blank_values, Open());
  blank.DescribField("FExplanation", 200, 255, true);
  error = test::ErrorRaisedBy([&] { blank.ExecInsert(); });
  EXPECT_EQ(error.number(), foundation::err::kValueMissing);
  EXPECT_EQ(error.source(), "DAZUD.Globals.CheckVariant");
  // The one row is that of the first builder; the two failed inserts added none.
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);
}

TEST_F(CommandBuilderTest, UpdateAndDeleteWithFilterParameters) {
  // Rows 1 and 2 share FID 10 and differ in FEntryID, and row 3 has FID 11. The update must use
  // both parameters to hit row 2 alone, and the delete by FID must take two rows and leave one.
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FEntryID,FCheckAmount) values (1,10,3,1,5)");
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FEntryID,FCheckAmount) values (2,10,3,2,6)");
  Exec("insert into t_rp_CheckEntry (FInterID,FID,FType,FEntryID,FCheckAmount) values (3,11,3,1,7)");

  auto values = Dictionary::Create();
  values->Set("FCheckAmount", "99.5");
  values->Set("FContractNo", "HT-1");
  services::CommandBuilder update;
  DescribeEntry(update, values, Open());
  // Parameters are bound by position, so they are described in the order of the question marks in
  // the filter, after the values of the SET list. The text "2" is accepted for an integer
  // parameter, as a column value would be.
  update.DescribParam("FID", 3, 0, int32_t{10});
  update.DescribParam("FEntryID", 3, 0, "2");
  update.SetFilter("FID=? and FEntryID=?");
  StartTrace();
  ASSERT_TRUE(update.ExecUpdate());
  StopTrace();
  const std::string text = "UPDATE t_rp_CheckEntry SET FCheckAmount=?,FContractNo=?  WHERE FID=? and FEntryID=?";
  EXPECT_EQ(update.StatementText(), text);
  EXPECT_TRUE(Issued(text));
  EXPECT_EQ(update.RowsAffected(), 1);
  EXPECT_EQ(Scalar("select FCheckAmount from t_rp_CheckEntry where FInterID=2").ToCurrency(),
            Currency::Parse("99.5"));
  EXPECT_EQ(Scalar("select FContractNo from t_rp_CheckEntry where FInterID=2").ToString(), "HT-1");
  // Row 1 has the same FID, so its unchanged amount shows that the second parameter took part in
  // the filter.
  EXPECT_EQ(Scalar("select FCheckAmount from t_rp_CheckEntry where FInterID=1").ToCurrency(),
            Currency::Parse("5"));

  services::CommandBuilder remove;
  // A delete needs no values, so the dictionary may be null; the described columns do not appear
  // in its text.
  DescribeEntry(remove, nullptr, Open());
  remove.DescribParam("FID", 3, 0, int32_t{10});
  remove.SetFilter("FID=?");
  remove.ExecDelete();
  EXPECT_EQ(remove.StatementText(), "DELETE FROM t_rp_CheckEntry WHERE FID=?");
  EXPECT_EQ(remove.StatementKind(), services::CommandKind::Delete);
  EXPECT_EQ(remove.RowsAffected(), 2);
  EXPECT_EQ(Count("t_rp_CheckEntry"), 1);
}

TEST_F(CommandBuilderTest, ConnectionStringAndOwnConnection) {
  auto values = Dictionary::Create();
  values->Set("FInterID", int32_t{4});
  services::CommandBuilder by_text;
  by_text.InitClassDataEnv(Sdsn());
  // Create also takes the connection as a string, in place of an open connection object.
  by_text.Create("t_rp_CheckEntry", values, ConnectString());
  by_text.DescribField("FInterID", 3, 0, true);
  EXPECT_TRUE(by_text.ExecInsert());

  services::CommandBuilder own;
  own.InitClassDataEnv(Sdsn());
  // With no connection given, the builder has to open one itself from what InitClassDataEnv was
  // told.
  own.Create("t_rp_CheckEntry", values);
  own.DescribField("FInterID", 3, 0, true);
  own.SetCommandTimeout(5);
  EXPECT_EQ(own.CommandTimeout(), 5);
  EXPECT_TRUE(own.ExecInsert());
  // Two rows show that both ways of connecting reached the same ledger.
  EXPECT_EQ(Count("t_rp_CheckEntry"), 2);
}

TEST_F(CommandBuilderTest, OwnConnectionJoinsTheGivenTransaction) {
  auto values = Dictionary::Create();
  values->Set("FInterID", int32_t{4});
  auto transaction = std::make_shared<platform::Transaction>();
  {
    services::CommandBuilder builder;
    // The transaction is handed over with the environment, before the builder has opened the
    // connection that is to join it.
    builder.InitClassDataEnv(Sdsn(), transaction);
    builder.Create("t_rp_CheckEntry", values);
    builder.DescribField("FInterID", 3, 0, true);
    // Success here means that the statement ran; whether the row stays is decided later by the
    // transaction.
    EXPECT_TRUE(builder.ExecInsert());
  }
  // The builder is already gone at this point, so the transaction alone decides about the row. Had
  // the builder's connection worked outside it, the count would be 1.
  transaction->Rollback();
  EXPECT_EQ(Count("t_rp_CheckEntry"), 0);
}

TEST_F(CommandBuilderTest, SetUpErrors) {
  services::CommandBuilder builder;
  // A name given twice in the property string is refused; neither value wins over the other.
  ComError error = test::ErrorRaisedBy([&] { builder.InitClassDataEnv("UserName=a;UserName=b"); });
  EXPECT_EQ(error.number(), foundation::kErrDuplicateKey);

  // The same builder is set up again after the failure, so a refused property string does not
  // spoil it for later use.
  builder.InitClassDataEnv(Sdsn());
  builder.Create("t_rp_CheckEntry", nullptr, Open());
  // A data type without a row in the type table cannot be described.
  EXPECT_THROW(builder.DescribField("FBlob", 205, 0, false), ComError);
  // The refused description has not been added to the list.
  EXPECT_EQ(builder.FieldDescs().Count(), 0);
}

// A builder on the call's data source describes and writes exactly as one made from the
// property string, and its descriptions share the type rows the call has read.
TEST_F(CommandBuilderTest, TheCallsDataSourceServesTheBuilder) {
  // The data source is built from the same property string as the text builder gets, so the two
  // should differ in nothing but the way they were set up.
  auto parse = std::make_shared<foundation::CParse>();
  ASSERT_TRUE(parse->ParseString(Sdsn()));
  auto data_source = std::make_shared<frame::CDataSource>();
  data_source->SetParseObject(parse);
  auto values = Dictionary::Create();
  values->Set("FInterID", int32_t{7});
  values->Set("FCheckAmount", 12.5);
  values->Set("FContractNo", "C-1");

  auto connection = Open();
  services::CommandBuilder by_text;
  DescribeEntry(by_text, values, connection);
  ASSERT_TRUE(by_text.ExecInsert());

  services::CommandBuilder shared;
  shared.InitClassDataEnv(data_source);
  // The builder keeps the very object it was given and not a copy, which is what lets it share
  // type rows already read.
  EXPECT_EQ(shared.DataSource(), data_source);
  shared.Create("t_rp_CheckEntry", values, connection);
  // Only name, type, size and required flag are handed over. ActualType, ActualSize and BindType
  // must be worked out again through the shared data source, which makes the comparison below
  // meaningful.
  for (const services::FieldDesc& desc : by_text.FieldDescs()) {
    shared.DescribField(desc.Name, desc.DataType, desc.Size, desc.Required);
  }
  ASSERT_EQ(shared.FieldDescs().Count(), by_text.FieldDescs().Count());
  for (int idx = 1; idx <= shared.FieldDescs().Count(); ++idx) {
    const services::FieldDesc& mine = shared.FieldDescs().Item(idx);
    const services::FieldDesc& theirs = by_text.FieldDescs().Item(idx);
    EXPECT_EQ(mine.ActualType, theirs.ActualType) << mine.Name;
    EXPECT_EQ(mine.ActualSize, theirs.ActualSize) << mine.Name;
    EXPECT_EQ(mine.BindType, theirs.BindType) << mine.Name;
  }
  ASSERT_TRUE(shared.ExecInsert());
  EXPECT_EQ(shared.StatementText(), by_text.StatementText());
  EXPECT_EQ(Count("t_rp_CheckEntry"), 2);

  services::CommandBuilder none;
  // The empty pointer is typed so that the overload for a data source is chosen; it refuses a null
  // source at once.
  EXPECT_EQ(test::ErrorRaisedBy([&] { none.InitClassDataEnv(std::shared_ptr<frame::CDataSource>()); }).number(),
            foundation::err::kInvalidCall);
}

// Builders that share one described list, as a writer of many rows shares it, each insert the
// columns their own row fills into their own table; a list that grows after an insert names the
// new column too.
TEST_F(CommandBuilderTest, BuildersSharingDescriptionsInsertTheirOwnColumns) {
  auto connection = Open();
  // This builder never runs a statement; it exists for its list of descriptions, which the
  // builders in the loop take over.
  services::CommandBuilder describing;
  DescribeEntry(describing, Dictionary::Create(), connection);
  struct Case {
    const char* table;
    std::vector<std::pair<const char*, Variant>> values;
    const char* insert;
  };
  // The first and third cases give their values in opposite ways but must yield the same column
  // order. The last two fill the same columns of different tables, so a text remembered by its
  // columns alone would send the fifth row to the wrong table.
  const Case cases[] = {
      {"t_rp_CheckEntry", {{"FInterID", 1}, {"FEntryID", 1}}, "INSERT INTO t_rp_CheckEntry (FInterID,FEntryID) VALUES (?,?)"},
      {"t_rp_CheckEntry", {{"FInterID", 2}, {"FCheckAmount", 5.0}},
       "INSERT INTO t_rp_CheckEntry (FInterID,FCheckAmount) VALUES (?,?)"},
      {"t_rp_CheckEntry", {{"FEntryID", 3}, {"FInterID", 3}}, "INSERT INTO t_rp_CheckEntry (FInterID,FEntryID) VALUES (?,?)"},
      {"t_RP_NewCheckInfo", {{"FID", 9}, {"FType", 3}}, "INSERT INTO t_RP_NewCheckInfo (FID,FType) VALUES (?,?)"},
      {"t_rp_CheckEntry", {{"FID", 9}, {"FType", 3}}, "INSERT INTO t_rp_CheckEntry (FID,FType) VALUES (?,?)"},
  };
  StartTrace();
  for (const auto& c : cases) {
    auto values = Dictionary::Create();
    for (const auto& [key, value] : c.values) values->Set(key, value);
    services::CommandBuilder builder;
    builder.InitClassDataEnv(Sdsn());
    builder.Create(c.table, values, connection);
    // Takes the whole described list in one call, after Create has set the table and values of
    // this row.
    builder.DescribFields(describing.FieldDescs());
    ASSERT_TRUE(builder.ExecInsert());
    EXPECT_EQ(builder.StatementText(), c.insert);
    EXPECT_TRUE(Issued(c.insert)) << c.insert;
  }
  auto values = Dictionary::Create();
  values->Set("FInterID", 4);
  // FRemainAmount has a value from the start but is described only after the first insert. The
  // first statement therefore leaves it out, and the second must be built anew to name it.
  values->Set("FRemainAmount", 2.5);
  services::CommandBuilder growing;
  growing.InitClassDataEnv(Sdsn());
  growing.Create("t_rp_CheckEntry", values, connection);
  growing.DescribField("FInterID", 3, 0, false);
  ASSERT_TRUE(growing.ExecInsert());
  growing.DescribField("FRemainAmount", 6, 0, false);
  ASSERT_TRUE(growing.ExecInsert());
  StopTrace();
  EXPECT_EQ(growing.StatementText(), "INSERT INTO t_rp_CheckEntry (FInterID,FRemainAmount) VALUES (?,?)");
  EXPECT_TRUE(Issued("INSERT INTO t_rp_CheckEntry (FInterID) VALUES (?)"));

  // Both rows of the growing builder have FInterID 4, so FRemainAmount is needed as a second sort
  // column to fix their order: the default 0 first, then 2.5.
  foundation::RecordsetPtr rs = Query(
      "select FInterID,FEntryID,FCheckAmount,FID,FType,FRemainAmount from t_rp_CheckEntry order by FInterID,FRemainAmount");
  // Four of the five cases go to this table, and the growing builder adds two rows.
  ASSERT_EQ(rs->RecordCount(), 6);
  // Columns a row leaves out take their default, 0.
  const std::vector<std::vector<Variant>> rows = {
      {0, 0, 0, 9, 3, 0}, {1, 1, 0, 0, 0, 0}, {2, 0, 5, 0, 0, 0},
      {3, 3, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 2.5},
  };
  for (const auto& row : rows) {
    ASSERT_FALSE(rs->IsEOF());
    for (size_t column = 0; column < row.size(); ++column) {
      const Variant got = rs->Value(static_cast<int>(column));
      EXPECT_TRUE(got == row[column]) << "FInterID " << rs->Value(0).ToString() << " column " << column << ": "
                                      << got.ToString();
    }
    rs->MoveNext();
  }
  foundation::RecordsetPtr header = Query("select FID,FType from t_RP_NewCheckInfo");
  ASSERT_EQ(header->RecordCount(), 1);
  EXPECT_EQ(header->Value("FID").ToLong(), 9);
  EXPECT_EQ(header->Value("FType").ToLong(), 3);
}

TEST_F(CommandBuilderTest, KeyedInsertUpdateAndDelete) {
  // Each call opens its own connection, so a builder sees the rows of earlier ones through the
  // ledger and not through a shared connection.
  auto describe = [&](services::CommandBuilder& builder, const foundation::DictionaryPtr& values) {
    builder.InitClassDataEnv(Sdsn());
    builder.Create("t_RP_NewCheckInfo", values, Open());
    builder.DescribField("FID", 3, 0, true);
    builder.DescribField("FContactID", 3, 0, true);
    builder.DescribField("FExplanation", 200, 255, false);
  };
  auto values = Dictionary::Create();
  values->Set("FID", int32_t{20});
  values->Set("FContactID", int32_t{5});
  values->Set("FExplanation", "first");
  services::CommandBuilder insert;
  describe(insert, values);
  // The first argument names the key column whose new value is returned; the list names the
  // columns that together must not repeat in the table.
  Variant key = insert.ExecInsertObject("FInterID", {"FID", "FContactID"});
  EXPECT_EQ(insert.RowsAffected(), 1);
  const int32_t first_key = key.ToLong();
  EXPECT_EQ(Scalar("select FInterID from t_RP_NewCheckInfo where FID=20").ToLong(), first_key);

  // The same key again is refused, and nothing is written.
  services::CommandBuilder again;
  describe(again, values);
  ComError error = test::ErrorRaisedBy([&] { again.ExecInsertObject("FInterID", {"FID", "FContactID"}); });
  EXPECT_EQ(error.number(), foundation::err::kObjectExists);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.ExecInsertObject");
  EXPECT_EQ(error.description(), "号码重复");
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);

  services::CommandBuilder nothing;
  describe(nothing, Dictionary::Create());
  // With no values the call returns 0 and raises nothing, even though two of the described columns
  // are required.
  EXPECT_EQ(nothing.ExecInsertObject("FInterID", {"FID"}).ToLong(), 0);
  EXPECT_EQ(nothing.RowsAffected(), 0);

  // FID stays 20 and only FContactID changes. Uniqueness is judged on the pair, so 20 with 6 is
  // new beside 20 with 5.
  values->Set("FContactID", int32_t{6});
  values->Set("FExplanation", "second");
  services::CommandBuilder second;
  describe(second, values);
  const int32_t second_key = second.ExecInsertObject("FInterID", {"FID", "FContactID"}).ToLong();
  EXPECT_NE(second_key, first_key);

  // Moving the second row onto the first row's key is refused; another key is taken.
  auto change = Dictionary::Create();
  // The change carries FContactID but not FID, which is described as required; an update accepts
  // that. The second row's 20 together with the new 5 would repeat the first row's pair.
  change->Set("FContactID", int32_t{5});
  services::CommandBuilder clash;
  describe(clash, change);
  error = test::ErrorRaisedBy([&] { clash.ExecUpdateObject("FInterID", second_key, {"FID", "FContactID"}); });
  EXPECT_EQ(error.number(), foundation::err::kObjectExists);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.ExecUpdateObject");

  change->Set("FContactID", int32_t{9});
  change->Set("FExplanation", "moved");
  services::CommandBuilder move;
  describe(move, change);
  move.ExecUpdateObject("FInterID", second_key, {"FID", "FContactID"});
  // The key value is written into the text itself and not bound as a parameter, so the expected
  // text has to be put together from second_key.
  EXPECT_EQ(move.StatementText(), "UPDATE t_RP_NewCheckInfo SET FContactID=?,FExplanation=? WHERE FInterID=" +
                                      std::to_string(second_key));
  EXPECT_EQ(Scalar("select FContactID from t_RP_NewCheckInfo where FInterID=" + std::to_string(second_key)).ToLong(), 9);

  services::CommandBuilder absent;
  describe(absent, change);
  // By now the second row holds FContactID 9, the value given here, yet the error reported is that
  // no row has the key 999.
  error = test::ErrorRaisedBy([&] { absent.ExecUpdateObject("FInterID", int32_t{999}, {"FID", "FContactID"}); });
  EXPECT_EQ(error.number(), foundation::err::kObjectNotFound);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.ExecUpdateObject");

  services::CommandBuilder remove;
  describe(remove, nullptr);
  // The last argument decides what a missing row means. With true the second call, on the row just
  // deleted, raises kObjectNotFound; with false the same call passes quietly.
  remove.ExecDeleteObject("FInterID", first_key, true);
  EXPECT_EQ(remove.StatementText(), "DELETE FROM t_RP_NewCheckInfo WHERE FInterID=" + std::to_string(first_key));
  error = test::ErrorRaisedBy([&] { remove.ExecDeleteObject("FInterID", first_key, true); });
  EXPECT_EQ(error.number(), foundation::err::kObjectNotFound);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.ExecDeleteObject");
  remove.ExecDeleteObject("FInterID", first_key, false);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);

  // A text key is written as a literal, never as statement text.
  services::CommandBuilder quoted;
  describe(quoted, nullptr);
  // If the quote in the key ended the literal, the condition 1=1 would match the remaining row.
  // Zero rows affected and an unchanged count show that it was compared as plain text.
  quoted.ExecDeleteObject("FExplanation", Variant("x' or 1=1 --"), false);
  EXPECT_EQ(quoted.RowsAffected(), 0);
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);
}

TEST_F(CommandBuilderTest, OneBatchInsertRefusesAnExistingKey) {
  auto values = Dictionary::Create();
  values->Set("FID", int32_t{30});
  values->Set("FContactID", int32_t{8});
  auto describe = [&](services::CommandBuilder& builder) {
    builder.InitClassDataEnv(Sdsn());
    builder.Create("t_RP_NewCheckInfo", values, Open());
    builder.DescribField("FID", 3, 0, true);
    builder.DescribField("FContactID", 3, 0, true);
  };
  services::CommandBuilder first;
  describe(first);
  StartTrace();
  // Check, insert and reading the new key travel as one batch here, so the call needs only the
  // unique columns and no name for the key column.
  Variant identity = first.ss_ExecInsertObject({"FID"});
  StopTrace();
  // FID is bound twice, first for the exists test and again for the insert, so the three
  // parameters are 30, 30 and 8.
  const std::string batch =
      "if exists (select * from t_RP_NewCheckInfo where FID=?) raiserror('ObjectExists', 16, 1) "
      "else begin insert into t_RP_NewCheckInfo(FID,FContactID) values (?,?) select @@IDENTITY  end";
  EXPECT_EQ(first.StatementText(), batch);
  // The engine runs (and traces) the batch statement by statement.
  EXPECT_TRUE(Issued("if exists (select * from t_RP_NewCheckInfo where FID=?) "));
  EXPECT_TRUE(Issued("insert into t_RP_NewCheckInfo(FID,FContactID) values (?,?)"));
  EXPECT_TRUE(Issued("select @@IDENTITY"));
  // The returned identity is the FInterID the table gave the row, which makes it usable as the key
  // for later calls.
  EXPECT_EQ(identity.ToLong(), Scalar("select FInterID from t_RP_NewCheckInfo where FID=30").ToLong());

  services::CommandBuilder second;
  describe(second);
  // The second builder uses the same values, so FID 30 already exists. The error raised inside the
  // batch reaches the caller as kObjectExists, the number ExecInsertObject uses for a repeated
  // key.
  ComError error = test::ErrorRaisedBy([&] { second.ss_ExecInsertObject({"FID"}); });
  EXPECT_EQ(error.number(), foundation::err::kObjectExists);
  EXPECT_EQ(error.source(), "DAZUD.CommandBuilder.ss_ExecInsertObject");
  EXPECT_EQ(Count("t_RP_NewCheckInfo"), 1);
}

}  // namespace
}  // namespace davuz
