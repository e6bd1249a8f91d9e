// The client-side recordset: a disconnected one built field by field and filled row by row,
// conversion of assigned values to the field types, navigation and its errors.
#include "foundation/vocabulary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>


#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "tests/support/error_raised_by.h"

namespace davuz {
namespace {

// Keeps only the error number, so these checks don't cover the description; the test for an
// unknown name catches the error itself to compare the text as well.
int32_t ErrorOf(const std::function<void()>& action) { return test::ErrorRaisedBy(action).number(); }

// Googletest builds a new fixture object for each test, so every test starts with its own
// recordset and no rows. The order of the AppendField calls fixes the ordinals 0 to 6, and tests
// address fields by them: 3 is FNumber, 4 is FDate and 6 is FQty.
class DisconnectedRecordset : public ::testing::Test {
 protected:
  // All fields must be appended before Open, because AppendField on an open recordset raises
  // kObjectOpen.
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
  // With no rows the cursor is at both ends at once.
  EXPECT_TRUE(rs_->IsEOF());
  EXPECT_TRUE(rs_->IsBOF());
  rs_->AddNew();
  // Field names are matched without regard to case, and the text is converted to the integer type
  // of FBillID.
  rs_->SetValue("fbillid", "12");
  rs_->SetValue("FAmount", 1.00015);
  rs_->SetValue("FRate", "6.5");
  rs_->SetValue("FNumber", int32_t{42});
  rs_->SetValue("FDate", "2024-02-29");
  rs_->SetValue("FChecked", int32_t{1});
  // Ordinal 6 is FQty. The tie 2.5 rounds to the even neighbour, so the cell holds 2, not 3.
  rs_->SetValue(6, 2.5);
  rs_->Update();
  rs_->AddNew();
  // Only FBillID is assigned in this row. Null is stored as Null in spite of the integer type,
  // while the untouched fields stay Empty; the checks after MoveNext tell the two apart.
  rs_->SetValue("FBillID", Variant::Null());
  rs_->Update();

  ASSERT_EQ(rs_->RecordCount(), 2);
  // AddNew left the cursor on the second row, so it has to go back before the first row is
  // compared.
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
    // The kind needs its own check because Variant equality works across kinds: an unconverted
    // "12" would still equal the number 12.
    EXPECT_EQ(rs_->Value(e.field).type(), e.type);
    EXPECT_TRUE(rs_->Value(e.field) == e.value);
  }
  rs_->MoveNext();
  EXPECT_TRUE(rs_->Value("FBillID").IsNull());
  EXPECT_TRUE(rs_->Value("FAmount").IsEmpty());
  EXPECT_EQ(rs_->AbsolutePosition(), 2);
  // Stepping off the last row is allowed and lands on EOF. Only a further step from there raises
  // an error, as do reads and assignments without a current row.
  rs_->MoveNext();
  EXPECT_TRUE(rs_->IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs_->MoveNext(); }), foundation::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value("FBillID"); }), foundation::err::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FBillID", int32_t{1}); }), foundation::err::kNoCurrentRecord);
  // From EOF the three steps land on row 2, row 1 and then BOF. A fourth step raises
  // kNoCurrentRecord, mirroring the other end.
  rs_->MovePrevious();
  rs_->MovePrevious();
  rs_->MovePrevious();
  EXPECT_TRUE(rs_->IsBOF());
  EXPECT_FALSE(rs_->IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs_->MovePrevious(); }), foundation::err::kNoCurrentRecord);
  // BOF is a position before row 1, so one step forward reaches row 1 and does not skip it.
  rs_->MoveNext();
  EXPECT_EQ(rs_->AbsolutePosition(), 1);
  rs_->MoveLast();
  EXPECT_EQ(rs_->AbsolutePosition(), 2);
}

TEST_F(DisconnectedRecordset, Errors) {
  // Gives the recordset a current row, so that the failures below come from the field or the value
  // and not from kNoCurrentRecord.
  rs_->AddNew();
  try {
    (void)rs_->Value("FMissing");
    // Reached only when the lookup raises nothing; without it a missing error would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const ComError& e) {
    EXPECT_EQ(e.HexNumber(), "0x800A0CC1");
    EXPECT_EQ(e.description(), "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  }
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FMissing", int32_t{1}); }), foundation::err::kItemNotFound);
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value(99); }), foundation::err::kItemNotFound);
  // 40000 is above 32767, the largest value of the 16-bit field.
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FQty", int32_t{40000}); }), foundation::err::kOverflow);
  EXPECT_EQ(ErrorOf([&] { rs_->SetValue("FAmount", "abc"); }), foundation::err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { rs_->AppendField("FLate", foundation::ado::kInteger); }), foundation::err::kObjectOpen);
  // A row needs a value for each field; one value for seven fields is refused.
  EXPECT_EQ(ErrorOf([&] { rs_->AddRow({int32_t{1}}); }), foundation::err::kInvalidArg);
  // Once closed, even a valid field name raises kObjectClosed.
  rs_->Close();
  EXPECT_FALSE(rs_->IsOpen());
  EXPECT_EQ(ErrorOf([&] { (void)rs_->Value("FBillID"); }), foundation::err::kObjectClosed);
}

TEST(RecordsetTest, DriverRowsAndDuplicateNames) {
  // AddRow fills this recordset without a call to Open, and leaves the cursor on the first row,
  // where AddNew moves it to the new one. The second of the two equal names can be read by its
  // ordinal, 1.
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

TEST_F(DisconnectedRecordset, ReadValuesFollowAssignmentsAndTheCursor) {
  for (int bill = 1; bill <= 2; ++bill) {
    // No Update follows the assignments; the next AddNew or move still keeps what was assigned.
    rs_->AddNew();
    rs_->SetValue("FBillID", int32_t{bill});
    rs_->SetValue("FNumber", "XS-2024-00000" + std::to_string(bill));
  }
  rs_->MoveFirst();
  // The reference is held across the next assignment on purpose, to show that it follows the cell.
  const Variant& number = rs_->Value("FNumber");
  EXPECT_EQ(number.ToString(), "XS-2024-000001");
  rs_->SetValue("FNumber", "QT-1");
  EXPECT_EQ(number.ToString(), "QT-1");  // a value read shows the assignment, as the field does
  // The longer text must not spill into the next row's value, which is read right after.
  rs_->SetValue("FNumber", "XS-2024-000001-A");
  rs_->MoveNext();
  EXPECT_EQ(rs_->Value("FNumber").ToString(), "XS-2024-000002");
  EXPECT_TRUE(rs_->Value("FBillID") == int32_t{2});
  rs_->MoveFirst();
  EXPECT_EQ(rs_->Value("FNumber").ToString(), "XS-2024-000001-A");
  // Rows() counts from 0 while AbsolutePosition counts from 1, so this is the second row's
  // FNumber.
  EXPECT_EQ(rs_->Rows()[1][3].ToString(), "XS-2024-000002");
  EXPECT_TRUE(rs_->Rows().at(0).at(4).IsEmpty());
  // With two rows of seven fields, 2 and 7 are the first indexes past the end. at() reports them
  // with std::out_of_range, not with a ComError.
  EXPECT_THROW((void)rs_->Rows().at(2), std::out_of_range);
  EXPECT_THROW((void)rs_->Rows()[0].at(7), std::out_of_range);
  // The field definitions survive Close and Open, so a row can be added without appending fields
  // again.
  rs_->Close();
  rs_->Open();
  rs_->AddNew();
  EXPECT_TRUE(rs_->Value("FNumber").IsEmpty());
}

// Every kind a row can hold reads back as it went in, by cursor and by row, including text
// around the lengths where it moves from the cell to the row set's blocks and to a string of
// its own.
TEST(RecordsetRowsTest, EveryKindReadsBackAsStored) {
  const foundation::DictionaryPtr object = Dictionary::Create();
  // The texts sit on both sides of two lengths, 8 and 9 bytes and 4096 and 4097 bytes. The text
  // with a zero byte passes its length 3, since a plain C string would end after "a". The lowest
  // 32-bit integer is written as a subtraction because 2147483648 does not fit an int.
  const std::vector<Variant> values = {
      Variant(), Variant::Null(), Variant(true), Variant(uint8_t{200}), Variant(int16_t{-32768}),
      Variant(int32_t{-2147483647 - 1}), Variant(1.5f), Variant(-0.1), Variant(Currency::Parse("-922337203685477.5808")),
      Variant(DateTime::FromParts(2024, 2, 29, 23, 59, 58)), Variant(""), Variant("客户"), Variant("12345678"),
      Variant("123456789"), Variant(std::string(4096, 'x')), Variant(std::string(4097, 'y')),
      Variant(std::string("a\0b", 3)), Variant(object)};
  auto rs = Recordset::Create();
  // Variant fields take the values without converting them, so the kinds can be compared.
  for (size_t k = 0; k < values.size(); ++k) rs->AppendField("F" + std::to_string(k), foundation::ado::kVariant);
  rs->AddRow(values);
  rs->AddRow(values);
  rs->MoveLast();
  for (size_t k = 0; k < values.size(); ++k) {
    SCOPED_TRACE(k);
    // The cursor is on the second row and Rows()[0] is the first, so each pass checks both stored
    // copies.
    for (const Variant& got : {rs->Value(static_cast<int>(k)), rs->Rows()[0][k]}) {
      ASSERT_EQ(got.type(), values[k].type());
      if (got.IsObject()) {
        EXPECT_EQ(got.object(), object);
      } else if (!got.IsEmpty() && !got.IsNull()) {
        EXPECT_EQ(got.ToString(), values[k].ToString());
      }
    }
  }
  EXPECT_EQ(rs->Rows()[1].ToVector().size(), values.size());
  // A replaced object is let go by the cell and by the value read from it.
  const long holders = object.use_count();
  // The cursor is still on the second row, so the object in the first row keeps its holder and the
  // count falls by exactly two.
  rs->SetValue(static_cast<int>(values.size() - 1), int32_t{1});
  EXPECT_EQ(object.use_count(), holders - 2);
}

// Many rows of text, repeated and distinct, across the row set's blocks: every value stays its
// own, and an assignment changes its one cell only.
TEST(RecordsetRowsTest, ManyRowsKeepEveryText) {
  auto rs = Recordset::Create();
  rs->AppendField("FCustomerName", foundation::ado::kVarWChar, 80);
  rs->AppendField("FNumber", foundation::ado::kVarWChar, 80);
  constexpr int kRows = 3000;
  // Integer division gives seven neighbouring rows the same name; 3000 rows make 429 different
  // names.
  auto name = [](int k) { return "Partner of the north region " + std::to_string(k / 7); };
  // The run of zeros varies the length from row to row: 41 gives one zero and "DOC-041".
  auto number = [](int k) { return "DOC-" + std::string(static_cast<size_t>(k % 40), '0') + std::to_string(k); };
  for (int k = 0; k < kRows; ++k) rs->AddRow({name(k), number(k)});
  rs->MoveFirst();
  // Rows 1 to 6 hold the same text as row 0 did, so a change reaching shared text would show up
  // there.
  rs->SetValue("FCustomerName", "Renamed partner of the north region");
  int k = 0;
  for (const auto& row : rs->Rows()) {
    ASSERT_EQ(row[0].ToString(), k == 0 ? "Renamed partner of the north region" : name(k)) << k;
    ASSERT_EQ(row[1].ToString(), number(k)) << k;
    ++k;
  }
  // Catches an iteration that stops early, which the checks inside the loop cannot see.
  EXPECT_EQ(k, kRows);
}

}  // namespace
}  // namespace davuz
