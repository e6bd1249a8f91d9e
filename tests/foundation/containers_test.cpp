// Dictionary and Vector: case-insensitive keys in insertion order, shared objects that a
// callee changes for its caller, copies that do not share, and 1-based bounds.
#include <gtest/gtest.h>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz {
namespace {

TEST(DictionaryTest, KeysIgnoreCaseAndKeepOrder) {
  auto dict = Dictionary::Create();
  dict->Set("FContactID", int32_t{7});
  dict->Set("FAmount", Currency::Parse("1.5"));
  dict->Set("fcontactid", int32_t{8});  // replaces in place, first spelling kept
  dict->Set("bArp", true);
  ASSERT_EQ(dict->Count(), 3u);
  EXPECT_EQ(dict->Items()[0].first, "FContactID");
  EXPECT_EQ(dict->Items()[1].first, "FAmount");
  EXPECT_EQ(dict->Items()[2].first, "bArp");
  EXPECT_TRUE(dict->Value("FCONTACTID") == int32_t{8});
  EXPECT_TRUE(dict->Lookup("barp"));
  EXPECT_FALSE(dict->Lookup("FContact"));
  EXPECT_TRUE(dict->Value("absent").IsEmpty());
  EXPECT_TRUE(dict->GetValue("absent", "dflt") == "dflt");
  EXPECT_TRUE(dict->GetValue("famount", "dflt") == Currency::Parse("1.5"));
  dict->Set("Empty", Variant());
  EXPECT_TRUE(dict->Lookup("EMPTY"));
  EXPECT_TRUE(dict->GetValue("empty", int32_t{1}).IsEmpty());
  EXPECT_TRUE(dict->Remove("FAMOUNT"));
  EXPECT_FALSE(dict->Remove("FAMOUNT"));
  EXPECT_EQ(dict->Items()[1].first, "bArp");
  // Entries after a removed one are still found, and a key added again goes last.
  EXPECT_TRUE(dict->Value("BARP") == true);
  EXPECT_TRUE(dict->Value("fcontactid") == int32_t{8});
  dict->Set("famount", int32_t{2});
  EXPECT_EQ(dict->Items()[3].first, "famount");
  EXPECT_TRUE(dict->Value("FAmount") == int32_t{2});
  dict->Clear();
  EXPECT_FALSE(dict->Lookup("barp"));
  dict->Set("bArp", false);
  EXPECT_TRUE(dict->Value("BARP") == false);
  EXPECT_EQ(dict->Count(), 1u);
  EXPECT_TRUE(foundation::EqualsNoCase("FBillID", "fbillid"));
  EXPECT_FALSE(foundation::EqualsNoCase("FBillID", "FBillI"));
  // Only ASCII letters fold: other bytes compare exactly.
  EXPECT_FALSE(foundation::EqualsNoCase("\xC3\xA9", "\xC3\x89"));
}

void CalleeChanges(const foundation::DictionaryPtr& passed) { passed->Set("FCheckAmount", int32_t{5}); }

TEST(DictionaryTest, SharedByReferenceCopyIsSeparate) {
  auto dict = Dictionary::Create();
  auto inner = Dictionary::Create();
  dict->Set("inner", inner);
  Variant held(dict);
  // Passing through a Variant keeps the identity: As returns a pointer to the same dictionary, and
  // the change shows up in dict.
  CalleeChanges(held.As<Dictionary>());
  EXPECT_TRUE(dict->Value("fcheckamount") == int32_t{5});

  auto copy = dict->Copy();
  // Overwrites a key that both have, and the next line adds a new one, so both kinds of change are
  // shown to stay in the copy.
  copy->Set("FCheckAmount", int32_t{6});
  copy->Set("new", int32_t{1});
  EXPECT_TRUE(dict->Value("FCheckAmount") == int32_t{5});
  EXPECT_FALSE(dict->Lookup("new"));
  // Objects inside are shared by the copy.
  EXPECT_EQ(copy->Value("inner").As<Dictionary>(), inner);
  EXPECT_EQ(dict->TypeName(), "Dictionary");
}

TEST(VectorTest, OneBasedBounds) {
  auto vector = Vector::Create();
  EXPECT_EQ(vector->LBound(), 1);
  EXPECT_EQ(vector->UBound(), 0);
  auto first = Dictionary::Create();
  auto second = Dictionary::Create();
  vector->Add(first);
  vector->Add(second);
  EXPECT_EQ(vector->UBound(), 2);
  EXPECT_EQ(vector->Item(1), first);
  EXPECT_EQ(vector->Item(2), second);
  for (int bad : {0, 3, -1}) {
    try {
      vector->Item(bad);
      ADD_FAILURE() << bad;
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), foundation::err::kSubscriptOutOfRange);
      EXPECT_EQ(e.source(), "Vector");
    }
  }
  int seen = 0;
  for (const auto& item : *vector) seen += item != nullptr;
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace davuz
