// Tests of the per-value check of the command builder: conversions to the column's kind, the
// value errors with their numbers, sources and descriptions, and the statement texts it builds.
#include <gtest/gtest.h>

#include <string>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "services/check_variant.h"
#include "services/command_text_internal.h"
#include "services/field_desc.h"
#include "tests/support/error_raised_by.h"

namespace davuz {
namespace {

// Drives CheckVariant and its neighbours directly, on local values, with no database behind them.
// CheckVariant works in place: the conversion tests hand it a Variant and then look at the type
// and value left in it. The error tests go through CheckError, which turns a data type number into
// a value type with ValueTypeOfDataType, runs the check and returns the ComError raised; it takes
// the value by copy, so the case tables stay as written. The remaining tests compare generated
// statement texts and follow the capacity of a FieldDescList as it fills.
ComError CheckError(std::string_view name, Variant value, int32_t data_type, int32_t size,
                    bool required) {
  SCOPED_TRACE(name);
  return test::ErrorRaisedBy(
      [&] { services::CheckVariant(name, value, services::ValueTypeOfDataType(data_type), size, required); });
}

TEST(CheckVariantTest, ValueTypesOfTheAdoTypes) {
  struct Case {
    int32_t data_type;
    foundation::VarType value_type;
  };
  // Several type numbers share one kind: 7, 133 and 135 become Date, while 14, 20, 131, 200 and
  // 202 become String. 128 and 72 have no kind to convert to and give Empty.
  const Case cases[] = {
      {2, foundation::VarType::Integer}, {3, foundation::VarType::Long},      {4, foundation::VarType::Single},
      {5, foundation::VarType::Double},  {6, foundation::VarType::Currency},  {7, foundation::VarType::Date},
      {133, foundation::VarType::Date},  {135, foundation::VarType::Date},    {11, foundation::VarType::Boolean},
      {14, foundation::VarType::String}, {20, foundation::VarType::String},   {131, foundation::VarType::String},
      {200, foundation::VarType::String}, {202, foundation::VarType::String}, {16, foundation::VarType::Byte},
      {128, foundation::VarType::Empty}, {72, foundation::VarType::Empty},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(services::ValueTypeOfDataType(c.data_type), c.value_type) << c.data_type;
  }
}

TEST(CheckVariantTest, ConvertsToTheColumnKind) {
  Variant date("2024-01-05");
  services::CheckVariant("FCheckDate", date, foundation::VarType::Date, 0, false);
  ASSERT_EQ(date.type(), foundation::VarType::Date);
  EXPECT_EQ(date.ToDate(), DateTime::FromParts(2024, 1, 5));

  // The fifth decimal is exactly a half, and the expected 12.3456 keeps the even last digit;
  // rounding halves up would give 12.3457.
  Variant amount("12.34565");
  services::CheckVariant("FCheckAmount", amount, foundation::VarType::Currency, 0, true);
  ASSERT_EQ(amount.type(), foundation::VarType::Currency);
  EXPECT_EQ(amount.get<Currency>(), Currency::Parse("12.3456"));

  Variant id(12.0);
  services::CheckVariant("FContactID", id, foundation::VarType::Long, 0, true);
  ASSERT_EQ(id.type(), foundation::VarType::Long);
  EXPECT_EQ(id.ToLong(), 12);

  Variant text(int32_t{42});
  services::CheckVariant("FContractNo", text, foundation::VarType::String, 255, false);
  ASSERT_EQ(text.type(), foundation::VarType::String);
  EXPECT_EQ(text.get<std::string>(), "42");

  // The size limit is inclusive: 255 characters pass here, and ValueErrors shows 256 being
  // refused.
  Variant exact(std::string(255, 'x'));
  services::CheckVariant("FExplanation", exact, foundation::VarType::String, 255, true);
  EXPECT_EQ(foundation::TextLength(exact), 255);

  // An optional Empty value comes back as Null, whereas the optional empty string below stays an
  // empty string.
  Variant empty;
  services::CheckVariant("FExplanation", empty, foundation::VarType::String, 255, false);
  EXPECT_TRUE(empty.IsNull());

  Variant blank("");
  services::CheckVariant("FExplanation", blank, foundation::VarType::String, 255, false);
  EXPECT_EQ(blank.get<std::string>(), "");

  // Size 0 means no length limit, so 300 characters pass.
  Variant unsized(std::string(300, 'y'));
  services::CheckVariant("FNote", unsized, foundation::VarType::String, 0, false);
  EXPECT_EQ(foundation::TextLength(unsized), 300);
}

TEST(CheckVariantTest, ValueErrors) {
  struct Case {
    const char* name;
    Variant value;
    int32_t data_type;
    int32_t size;
    bool required;
    int32_t number;
    std::string description;
  };
  // Empty, Null and, for text, "" count as missing when the column is required. "2024-02-30" has
  // the form of a date but names no real day, so it cannot be parsed; 40000 lies above 32767, the
  // top of a 16-bit integer, so it overflows. The too-long error is the one here that repeats the
  // value in its description.
  const Case cases[] = {
      {"FID", Variant(), 3, 0, true, foundation::err::kValueMissing, "Variable ='FID'"},
      {"FID", Variant::Null(), 3, 0, true, foundation::err::kValueMissing, "Variable ='FID'"},
      {"FExplanation", Variant(""), 200, 255, true, foundation::err::kValueMissing,
       "Variable ='FExplanation'"},
      {"FContactID", Variant("abc"), 3, 0, false, foundation::err::kCannotParse, "Variable ='FContactID'"},
      {"FCheckDate", Variant("2024-02-30"), 7, 0, false, foundation::err::kCannotParse,
       "Variable ='FCheckDate'"},
      {"FType", int32_t{40000}, 2, 0, false, foundation::err::kValueOverflow, "Variable ='FType'"},
      {"FCheckAmount", 1e300, 6, 0, false, foundation::err::kValueOverflow, "Variable ='FCheckAmount'"},
      {"FContractNo", Variant(std::string(256, 'a')), 200, 255, false, foundation::err::kValueTooLong,
       "Variable ='FContractNo' Value = " + std::string(256, 'a')},
  };
  for (const auto& c : cases) {
    ComError error = CheckError(c.name, c.value, c.data_type, c.size, c.required);
    EXPECT_EQ(error.number(), c.number) << c.name << " " << error.HexNumber();
    EXPECT_EQ(error.source(), "DAZUD.Globals.CheckVariant");
    EXPECT_EQ(error.description(), c.description);
  }
}

TEST(CheckVariantTest, LengthCountsCharactersNotBytes) {
  // Three Chinese characters are nine bytes of UTF-8 but fit a column of three characters.
  Variant name("核销单");
  services::CheckVariant("FName", name, foundation::VarType::String, 3, false);
  // Four characters against a size of 3 still fail, so the limit does apply to Chinese text.
  EXPECT_EQ(CheckError("FName", Variant("核销单据"), 200, 3, false).number(), foundation::err::kValueTooLong);
}

TEST(CommandTextTest, StatementShapes) {
  using namespace services::command_text;
  EXPECT_EQ(Insert("t", {"a", "b"}), "INSERT INTO t (a,b) VALUES (?,?)");
  EXPECT_EQ(Insert("t_rp_CheckEntry", {"FInterID"}), "INSERT INTO t_rp_CheckEntry (FInterID) VALUES (?)");
  // The SET list ends in a space even without a filter, and a filter brings its own space before
  // WHERE, hence the two spaces in the next text.
  EXPECT_EQ(Update("t", {"a", "b"}, ""), "UPDATE t SET a=?,b=? ");
  EXPECT_EQ(Update("t", {"a"}, "FID=?"), "UPDATE t SET a=?  WHERE FID=?");
  EXPECT_EQ(Delete("t", ""), "DELETE FROM t");
  EXPECT_EQ(Delete("t", "FID=? and FType=?"), "DELETE FROM t WHERE FID=? and FType=?");
  EXPECT_EQ(SelectKey("t_Item", "FItemID", {"FItemClassID", "FNumber"}),
            "SELECT FItemID FROM t_Item WHERE FItemClassID=? AND FNumber=?");
  // Parameters go key columns first, then the inserted columns. FNumber is in both lists, so it is
  // bound twice and this text needs three values for two columns.
  EXPECT_EQ(InsertUnlessExists("t_Item", {"FNumber"}, {"FNumber", "FName"}),
            "if exists (select * from t_Item where FNumber=?) raiserror('ObjectExists', 16, 1) "
            "else begin insert into t_Item(FNumber,FName) values (?,?) select @@IDENTITY  end");
}

// The list grows by an eighth of its capacity but by at least 4 slots: 32/8 gives 4 and leads to
// 36, while 40/8 gives 5 and leads to 45.
TEST(FieldDescListTest, GrowsByAnEighthWithinBounds) {
  services::FieldDescList list;
  EXPECT_EQ(list.Capacity(), 0);
  std::vector<int> capacities;
  // Descriptions count from 1 but the vector from 0, so capacities[4] is the capacity after the
  // fifth Add.
  for (int idx = 1; idx <= 45; ++idx) {
    services::FieldDesc desc;
    desc.Name = "F" + std::to_string(idx);
    list.Add(desc);
    capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities[0], 4);   // first growth: 4 slots
  EXPECT_EQ(capacities[3], 4);
  EXPECT_EQ(capacities[4], 8);   // 5th description: +4
  EXPECT_EQ(capacities[8], 12);  // 9th: +max(9/8, 4)
  EXPECT_EQ(capacities[32], 36); // 33rd: +4
  EXPECT_EQ(capacities[40], 45); // 41st: +5
  EXPECT_EQ(list.Count(), 45);
  // Item is one-based: 1 and 45 are the ends of the list, and the positions just outside them, 0
  // and 46, raise an error.
  EXPECT_EQ(list.Item(1).Name, "F1");
  EXPECT_EQ(list.Item(45).Name, "F45");
  EXPECT_THROW(list.Item(0), ComError);
  EXPECT_THROW(list.Item(46), ComError);
}

}  // namespace
}  // namespace davuz
