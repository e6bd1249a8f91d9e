// The client-side recordset: a disconnected one built field by field and filled row by row,
// conversion of assigned values to the field types, navigation and its errors.
#include "foundation/vocabulary.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"

namespace davuz {
namespace {

int32_t ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ComError& e) {
    return e.number();
  }
  return 0;
}

class DisconnectedRecordset : public ::testing::Test {
 protected:
  void SetUp() override {
    rs_->AppendField("FBillID", foundation::ado::kInteger);
    rs_->AppendField("FAmount", foundation::ado::kCurrency);
    rs_->AppendField("FRate", foundation::ado::kDouble);
    rs_->AppendField("FNumber", foundation::ado::kVarWChar, 50);
    rs_->AppendField("FDate", foundation::ado::kDBTimeStamp);
    rs_->AppendField("FChecked", foundation::ado::kBoolean);
    rs_->AppendField("FQty", foundation::ado::kSmallInt);
    rs_->Open();
  }
  foundation::RecordsetPtr rs_ = Recordset::Create();
};

TEST_F(DisconnectedRecordset, AssignedValuesTakeTheFieldTypes) {
  EXPECT_TRUE(rs_->IsEOF());
  EXPECT_TRUE(rs_->IsBOF());
  rs_->AddNew();
  rs_->SetValue("fbillid", "12");
  rs_->SetValue("FAmount", 1.00015);
  rs_->SetValue("FRate", "6.5");
  rs_->SetValue("FNumber", int32_t{42});
  rs_->SetValue("FDate", "2024-02-29");
  rs_->SetValue("FChecked", int32_t{1});
  rs_->SetValue(6, 2.5);
  rs_->Update();
  rs_->AddNew();
  rs_->SetValue("FBillID", Variant::Null());
  rs_->Update();

  ASSERT_EQ(rs_->RecordCount(), 2);
  rs_->MoveFirst();
  struct Expect {
    const char* field;
    foundation::VarType type;
    Variant value;
  };
  const Expect row1[] = {
      {"FBillID", foundation::VarType::Long, int32_t{12}},
      {"FAmount", foundation::VarType::Currency, Currency::Parse("1.0002")},
      {"FRate", foundation::VarType::Double, 6.5},
      {"FNumber", foundation::VarType::String, "42"},
      {"FDate", foundation::VarType::Date, DateTime::FromParts(2024, 2, 29)},
      {"FChecked", foundation::VarType::Boolean, true},
      {"FQty", foundation::VarType::Integer, int16_t{2}},
  };
  for (const auto& e : row1) {
    SCOPED_TRACE(e.field);
    EXPECT_EQ(rs_->Value(e.field).type(), e.type);
    EXPECT_TRUE(rs_->Value(e.field) == e.value);
  }
  rs_->MoveNext();
  EXPECT_TRUE(rs_->Value("FBillID").IsNull());
  EXPECT_TRUE(rs_->Value("FAmount").IsEmpty());
  EXPECT_EQ(rs_->AbsolutePosition(), 2);
  rs_->MoveNext();
  EXPECT_TRUE(rs_->IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs_->MoveNext(); }), foundation::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value("FBillID"); }), foundation::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FBillID", int32_t{1}); }), foundation::err::kNoCurrentRecord);
  rs_->MovePrevious();
  rs_->MovePrevious();
  rs_->MovePrevious();
  EXPECT_TRUE(rs_->IsBOF());
  EXPECT_FALSE(rs_->IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs_->MovePrevious(); }), foundation::err::kNoCurrentRecord);
  rs_->MoveNext();
  EXPECT_EQ(rs_->AbsolutePosition(), 1);
  rs_->MoveLast();
  EXPECT_EQ(rs_->AbsolutePosition(), 2);
}

TEST_F(DisconnectedRecordset, Errors) {
  rs_->AddNew();
  try {
    (void)rs_->Value("FMissing");
    ADD_FAILURE();
  } catch (const ComError& e) {
    EXPECT_EQ(e.HexNumber(), "0x800A0CC1");
    EXPECT_EQ(e.description(), "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  }
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FMissing", int32_t{1}); }), foundation::err::kItemNotFound);
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value(99); }), foundation::err::kItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FQty", int32_t{40000}); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FAmount", "abc"); }), foundation::err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { rs_->AppendField("FLate", foundation::ado::kInteger); }), foundation::err::kObjectOpen);
  EXPECT_EQ(ErrorOf([&] { rs_->AddRow({int32_t{1}}); }), foundation::err::kInvalidArg);
  rs_->Close();
  EXPECT_FALSE(rs_->IsOpen());
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value("FBillID"); }), foundation::err::kObjectClosed);
}

TEST(RecordsetTest, DriverRowsAndDuplicateNames) {
  auto rs = Recordset::Create();
  rs->AppendField("FID", foundation::ado::kInteger);
  rs->AppendField("fid", foundation::ado::kVarChar, 10);
  rs->AddRow({int32_t{1}, "a"});
  rs->AddRow({int32_t{2}, "b"});
  EXPECT_EQ(rs->FieldIndex("FID"), 0);  // the first of two equal names wins
  EXPECT_EQ(rs->FieldIndex("nope"), -1);
  EXPECT_TRUE(rs->Value("fid") == int32_t{1});
  EXPECT_TRUE(rs->Value(1) == "a");
  rs->MoveNext();
  EXPECT_TRUE(rs->Value("FID") == int32_t{2});
  EXPECT_EQ(rs->Rows().size(), 2u);
  EXPECT_EQ(rs->TypeName(), "Recordset");
}

}  // namespace
}  // namespace davuz
