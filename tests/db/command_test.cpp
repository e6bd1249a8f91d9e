// Tests of commands with `?` parameters: each ADO type converts its value the platform's way
// before binding, a text longer than its size is refused, and nothing runs on a bad value.
#include "db/command.h"

#include <gtest/gtest.h>

#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {


// Runs commands with `?` parameters against a one-table SQLite database and reads the table back
// to see what was bound. Each test gets a new database whose columns cover the types under test,
// and one open connection that its commands share. Values reach a command either as parameter
// objects appended beforehand or as a list given to Execute, and both ways must convert and refuse
// alike. The failure tests check the error number, often the parameter's name in the message, and
// that no row was written.
class CommandTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    connection_ = OpenConnection(MakeDatabase(
        "create table p (c2 smallint, c3 int, c5 float, c6 money, c7 datetime, c11 bit, "
        "c200 varchar(10))"));
  }
  // The command comes back tied to the fixture's connection but without parameters. The caller
  // supplies one value for each `?`, by appending or at the run.
  CommandPtr NewCommand(const std::string& text) {
    auto command = Command::Create();
    command->SetActiveConnection(connection_);
    command->SetCommandText(text);
    return command;
  }
  ConnectionPtr connection_;
};

TEST_F(CommandTest, EachTypeConvertsItsValueBeforeBinding) {
  struct Case {
    const char* column;
    int type;
    Variant given;
    // The kind read back is checked apart from the value, so a right number that arrives in the
    // wrong variant type still fails.
    foundation::VarType read_kind;
    Variant expected;
  };
  // Currency counts ten-thousandths: "12.34565" is 123456.5 of them and becomes 123456, the tie
  // going to the even digit, while 0.1 becomes 1000. The last text has exactly ten characters,
  // which the size of 10 still admits.
  const Case cases[] = {
      {"c2", foundation::ado::kSmallInt, Variant("12"), foundation::VarType::Integer, Variant(int16_t{12})},
      {"c3", foundation::ado::kInteger, Variant(2.5), foundation::VarType::Long, Variant(int32_t{2})},  // half to even
      {"c3", foundation::ado::kInteger, Variant("-70000"), foundation::VarType::Long, Variant(int32_t{-70000})},
      {"c5", foundation::ado::kDouble, Variant("1.25"), foundation::VarType::Double, Variant(1.25)},
      {"c6", foundation::ado::kCurrency, Variant("12.34565"), foundation::VarType::Currency,
       Variant(Currency::FromRaw(123456))},
      {"c6", foundation::ado::kCurrency, Variant(0.1), foundation::VarType::Currency, Variant(Currency::FromRaw(1000))},
      {"c7", foundation::ado::kDate, Variant("2024-01-31"), foundation::VarType::Date,
       Variant(DateTime::FromParts(2024, 1, 31))},
      {"c7", foundation::ado::kDate, Variant("2024/02/29 13:14:15"), foundation::VarType::Date,
       Variant(DateTime::FromParts(2024, 2, 29, 13, 14, 15))},
      {"c11", foundation::ado::kBoolean, Variant(int32_t{-1}), foundation::VarType::Boolean, Variant(true)},
      {"c200", foundation::ado::kVarChar, Variant(int32_t{42}), foundation::VarType::String, Variant("42")},
      {"c200", foundation::ado::kVarChar, Variant("0123456789"), foundation::VarType::String, Variant("0123456789")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.given.ToString());
    // As a parameter object, and as an input given with the run: the same value is bound.
    for (const bool as_input : {false, true}) {
      // Emptying the table leaves just the new row, so the select below needs no where clause and
      // the row count can be checked against 1.
      connection_->Execute("delete from p");
      // Only the column name is joined into the text; the value under test goes through the `?`.
      auto insert = NewCommand(std::string("insert into p (") + c.column + ") values (?)");
      int64_t affected = 0;
      if (as_input) {
        insert->Execute({Command::Input{c.column, c.type, 10, c.given}}, affected);
      } else {
        insert->GetParameters().Append(Command::CreateParameter(c.column, c.type, kParamInput, 10, c.given));
        insert->Execute(affected);
      }
      EXPECT_EQ(affected, 1);
      auto rs = connection_->Execute(std::string("select ") + c.column + " from p");
      // This has to be an ASSERT, because the lines after it read a value from the current row.
      ASSERT_EQ(rs->RecordCount(), 1);
      EXPECT_EQ(rs->Value(0).type(), c.read_kind);
      EXPECT_TRUE(rs->Value(0) == c.expected) << rs->Value(0).ToString();
    }
  }
}

// An explicit Null and a default-constructed Variant are different values, yet both must reach the
// table as NULL, whatever the parameter's type.
TEST_F(CommandTest, NullAndEmptyBindAsNull) {
  auto insert = NewCommand("insert into p (c3, c200) values (?, ?)");
  insert->GetParameters().Append(
      Command::CreateParameter("c3", foundation::ado::kInteger, kParamInput, 0, Variant::Null()));
  insert->GetParameters().Append(
      Command::CreateParameter("c200", foundation::ado::kVarChar, kParamInput, 10, Variant()));
  insert->Execute();
  auto rs = connection_->Execute("select c3, c200 from p");
  EXPECT_TRUE(rs->Value("c3").IsNull());
  EXPECT_TRUE(rs->Value("c200").IsNull());
}

// One parameter object is appended once and then changed in place between runs, so the same
// command meets a text that is too long, a text that is no number and a number out of range.
TEST_F(CommandTest, ValuesThatDoNotFitAreRefusedAndNothingRuns) {
  auto insert = NewCommand("insert into p (c200) values (?)");
  auto parameter =
      Command::CreateParameter("FNote", foundation::ado::kVarChar, kParamInput, 10, Variant("01234567890"));
  // The command shares this object instead of copying it, which is why the later changes to type
  // and value reach the next Execute without another Append.
  insert->GetParameters().Append(parameter);
  auto error = davuz::test::ErrorRaisedBy([&] { insert->Execute(); });
  // The text has eleven characters against a size of 10. It is refused rather than cut, and the
  // message names the parameter so that the caller can find it.
  EXPECT_EQ(error.number(), foundation::Hr(0x80040E57));
  EXPECT_NE(error.description().find("FNote"), std::string::npos);

  parameter->type = foundation::ado::kInteger;
  parameter->value = Variant("abc");
  error = davuz::test::ErrorRaisedBy([&] { insert->Execute(); });
  EXPECT_EQ(error.number(), foundation::err::kTypeMismatch);
  EXPECT_NE(error.description().find("FNote"), std::string::npos);

  parameter->type = foundation::ado::kSmallInt;
  // 40000 is a valid number but lies above 32767, the largest smallint, so the error is an
  // overflow and not a type mismatch.
  parameter->value = Variant(int32_t{40000});
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { insert->Execute(); }).number(), foundation::err::kOverflow);

  // An input given with the run is refused alike, by its name.
  error = davuz::test::ErrorRaisedBy(
      [&] { insert->Execute({Command::Input{"FMemo", foundation::ado::kVarChar, 10, Variant("01234567890")}}); });
  // The appended parameter still holds 40000 as a smallint, yet the error is about length and
  // names FMemo, so the value given with the run is the one refused.
  EXPECT_EQ(error.number(), foundation::Hr(0x80040E57));
  EXPECT_NE(error.description().find("FMemo"), std::string::npos);

  // Four runs failed on the same insert, and the empty table shows that each was stopped before
  // its statement wrote a row.
  EXPECT_EQ(connection_->Execute("select count(*) as n from p")->Value("n").ToLong(), 0);
}

TEST_F(CommandTest, ParametersAreSharedAndFoundByName) {
  auto insert = NewCommand("insert into p (c3) values (?)");
  // No direction, size or value is given here; the value is filled in before each run.
  auto parameter = Command::CreateParameter("FID", foundation::ado::kInteger);
  insert->GetParameters().Append(parameter);
  for (int32_t id : {5, 6}) {
    // The lookup ignores case: "fid" finds the parameter created as "FID". The two runs store 5
    // and 6, hence the total of 11.
    insert->GetParameters().Item("fid")->value = Variant(id);  // set after Append
    insert->Execute();
  }
  auto rs = connection_->Execute("select sum(c3) as total from p");
  EXPECT_EQ(rs->Value("total").ToLong(), 11);
  // The pointers are compared, not the contents, to show that the list hands back the very object
  // that was appended.
  EXPECT_EQ(insert->GetParameters().Item(size_t{0}), parameter);
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { insert->GetParameters().Item("none"); }).number(),
            foundation::Hr(0x800A0CC1));
  // An index past the end raises the same number as an unknown name, so a caller can handle both
  // misses alike.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { insert->GetParameters().Item(size_t{3}); }).number(),
            foundation::Hr(0x800A0CC1));
  insert->GetParameters().Delete(0);
  EXPECT_EQ(insert->GetParameters().Count(), 0u);
}

TEST_F(CommandTest, SelectWithParametersAndErrors) {
  // Two rows are needed so that the filter has something to leave out; the parameter is the text
  // "2", converted to an integer before it is compared with c3.
  connection_->Execute("insert into p (c3, c200) values (1, 'a'); insert into p (c3, c200) values (2, 'b')");
  auto select = NewCommand("select c200 from p where c3 = ?");
  select->GetParameters().Append(
      Command::CreateParameter("c3", foundation::ado::kInteger, kParamInput, 0, Variant("2")));
  auto rs = select->Execute();
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Value("c200").ToString(), "b");

  auto bad = NewCommand("select nothing from nowhere where c3 = ?");
  bad->GetParameters().Append(Command::CreateParameter("c3", foundation::ado::kInteger, kParamInput, 0, Variant(1)));
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { bad->Execute(); }).number(), foundation::err::kDbCommandError);
  // The command's failure is recorded in the error list of the connection it ran on, so code that
  // reads that list sees it as it would after a failed Execute on the connection.
  EXPECT_EQ(connection_->Errors().size(), 1u);
}

TEST_F(CommandTest, UnsupportedShapesFailClearly) {
  auto command = Command::Create();
  command->SetCommandText("select 1 as a");
  // The command has its text but no connection yet, and running it raises instead of opening one
  // by itself.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { command->Execute(); }).number(), foundation::Hr(0x800A0E7D));
  command->SetActiveConnection(connection_);
  command->GetParameters().Append(Command::CreateParameter("out", foundation::ado::kInteger, kParamOutput));
  // An output parameter can be created and appended; the refusal comes only when the command runs.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { command->Execute(); }).number(), foundation::err::kNotImplemented);
  EXPECT_EQ(davuz::test::ErrorRaisedBy([&] { command->SetCommandType(4); }).number(), foundation::err::kNotImplemented);
}

TEST_F(CommandTest, CommandOpensItsOwnConnectionFromText) {
  auto command = Command::Create();
  // A connection string is given here instead of a connection object, so the command opens a
  // second connection to the same file. The query works only because the table p is stored in that
  // file.
  command->SetActiveConnection(connection_->ConnectionString());
  command->SetCommandText("select count(*) as n from p");
  EXPECT_EQ(command->Execute()->Value("n").ToLong(), 0);
  EXPECT_NE(command->ActiveConnection(), connection_);
}

}  // namespace
}  // namespace davuz::db
