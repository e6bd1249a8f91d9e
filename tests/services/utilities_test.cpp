// Tests of the shared small operations: amount rounding, membership in a list, a recordset row
// as a dictionary, and the questions about the calling subsystem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/cparse.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "services/round_amount.h"
#include "services/row_utils.h"
#include "services/subsystem_tests.h"

namespace davuz {
namespace {

TEST(RoundAmountTest, HalvesMoveAwayFromZero) {
  struct Case {
    Variant value;
    int decimals;
    double expected;
  };
  // 2.335 is stored as a double just under the half, so rounding its exact binary value would give
  // 2.33, but 2.34 is expected. Rounding halves to even would fail on 2.5 and -0.5, which must
  // become 3 and -1. Null and empty values give 0, and so do amounts too large: 922337203685478
  // still comes back whole, while 922337203685479 and 1e15 yield 0.
  const Case cases[] = {
      {2.345, 2, 2.35},
      {2.335, 2, 2.34},
      {-2.345, 2, -2.35},
      {1e15, 2, 0.0},
      {Variant::Null(), 2, 0.0},
      {Variant(), 2, 0.0},
      {0.1234565, 6, 0.123457},
      {2.5, 0, 3.0},
      {-0.5, 0, -1.0},
      {2.344, 2, 2.34},
      {2.34500001, 2, 2.35},
      {1.0 / 3.0, 6, 0.333333},
      {Currency::Parse("149.995"), 2, 150.0},
      {std::string("2.345"), 2, 2.35},
      {922337203685478.0, 0, 922337203685478.0},
      {922337203685479.0, 0, 0.0},
      {7, 2, 7.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(services::RoundAmount(c.value, c.decimals), c.expected)
        << "value " << c.value.ToString() << " decimals " << c.decimals;
  }
}

TEST(RoundAmountTest, TextThatIsNoNumberRaisesTheConversionError) {
  // Numeric text such as "2.345" is converted and rounded, but text that cannot be converted must
  // raise instead of falling back to 0 as Null does.
  EXPECT_THROW(services::RoundAmount(Variant("abc"), 2), ComError);
}

TEST(InArrayTest, MatchesByValueAcrossNumericKinds) {
  const std::vector<Variant> classes = {int32_t{1000019}, int32_t{1000020}};
  EXPECT_TRUE(services::InArray(int32_t{1000019}, classes));
  EXPECT_TRUE(services::InArray(1000020.0, classes));
  EXPECT_FALSE(services::InArray(int32_t{1000005}, classes));
  EXPECT_FALSE(services::InArray(int32_t{1000019}, std::vector<Variant>{}));
  // The text "x" ahead of the match must neither match nor raise, so the search goes on to the
  // currency 3, which equals the int16 3.
  EXPECT_TRUE(services::InArray(int16_t{3}, std::vector<Variant>{Variant("x"), Currency::FromUnits(3)}));
  // Null equals nothing, not even another Null in the list.
  EXPECT_FALSE(services::InArray(Variant::Null(), std::vector<Variant>{Variant::Null()}));
}

TEST(RowToDictionaryTest, CopiesTheCurrentRowInFieldOrderWithoutMoving) {
  auto rs = Recordset::Create();
  rs->AppendField("FEntryID", 3);
  rs->AppendField("FCheckAmount", 6);
  rs->AppendField("FNote", 200, 255);
  rs->AddRow({int32_t{1}, Currency::Parse("10.5"), Variant("first")});
  rs->AddRow({int32_t{2}, Currency::Parse("-3"), Variant::Null()});
  // Puts the cursor on the second row, so a copy that always took the first row would fail the
  // checks below.
  rs->MoveFirst();
  rs->MoveNext();

  auto row = services::RowToDictionary(*rs);
  ASSERT_EQ(row->Count(), 3u);
  EXPECT_EQ(row->Items()[0].first, "FEntryID");
  EXPECT_EQ(row->Items()[1].first, "FCheckAmount");
  EXPECT_EQ(row->Items()[2].first, "FNote");
  // The key is written in lower case to show that lookup ignores letter case, though the stored
  // name keeps its own.
  EXPECT_EQ(row->Value("fentryid").ToLong(), 2);
  EXPECT_EQ(row->Value("FCheckAmount").ToCurrency(), Currency::Parse("-3"));
  EXPECT_TRUE(row->Value("FNote").IsNull());
  // A Null column still gets its key in the dictionary.
  EXPECT_TRUE(row->Lookup("FNote"));
  // Positions count from 1, so 2 means the cursor is still on the row that was copied.
  EXPECT_EQ(rs->AbsolutePosition(), 2);
}

TEST(SubsystemTest, ReceivableAndExtendedSubsystems) {
  struct Case {
    const char* sub_id;
    bool receivable;
    bool extended;
  };
  // The two answers are independent: "AR" is only receivable, "EAP" only extended, "ear" both and
  // "IT" neither. The lower-case ids show that letter case does not matter.
  const Case cases[] = {
      {"AR", true, false}, {"ear", true, true}, {"xs", true, false},
      {"AP", false, false}, {"EAP", false, true}, {"IT", false, false},
  };
  for (const auto& c : cases) {
    foundation::CParse parse;
    ASSERT_TRUE(parse.ParseString(std::string("UserName=u;SubID=") + c.sub_id));
    EXPECT_EQ(services::IsReceivableSub(parse), c.receivable) << c.sub_id;
    EXPECT_EQ(services::IsExtendedArApSub(parse), c.extended) << c.sub_id;
    frame::CDataSource data_source;
    // The data source holds its own copy of the parsed string, and the overloads taking it must
    // answer as those taking the parser do.
    data_source.SetParseObject(std::make_shared<foundation::CParse>(parse));
    EXPECT_EQ(services::IsReceivableSub(data_source), c.receivable) << c.sub_id;
    EXPECT_EQ(services::IsExtendedArApSub(data_source), c.extended) << c.sub_id;
  }
}

TEST(SubsystemTest, MissingSubIdRaisesTheCollectionError) {
  foundation::CParse parse;
  ASSERT_TRUE(parse.ParseString("UserName=u"));
  // Caught by hand because EXPECT_THROW checks only the type, and the error number matters here
  // too.
  try {
    services::IsReceivableSub(parse);
    FAIL() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), 5);
  }
  EXPECT_THROW(services::IsExtendedArApSub(parse), ComError);
}

}  // namespace
}  // namespace davuz
