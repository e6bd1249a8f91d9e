// The small text functions and the error type: placeholders, text length in characters,
// null defaults, SQL literals, and ComError's number rules.
#include "foundation/text.h"

#include <gtest/gtest.h>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz {
namespace {

TEST(TextTest, FormatPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  };
  // A number without an argument stays as written. "%10" means the tenth argument if there is one,
  // otherwise "%1" followed by "0". Inserted text is not scanned again, so an argument "%1" comes
  // out unchanged.
  const Case cases[] = {
      {"%1 of %2", {"a", "b"}, "a of b"},
      {"%2%1", {"a", "b"}, "ba"},
      {"%1 and %3", {"a"}, "a and %3"},
      {"100%", {"a"}, "100%"},
      {"%%1", {"a"}, "%a"},
      {"%10", {"a"}, "a0"},
      {"%10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"%1", {"%1"}, "%1"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(foundation::FormatPlaceholders(c.pattern, c.args), c.expected);
  }
}

TEST(TextTest, LengthDefaultsAndCase) {
  EXPECT_EQ(foundation::TextLength("abc"), 3);
  // Six UTF-8 bytes count as two, so the length is in characters.
  EXPECT_EQ(foundation::TextLength("\xE6\xA0\xB8\xE9\x94\x80"), 2);  // two Chinese characters
  EXPECT_EQ(foundation::TextLength(Variant()), 0);
  EXPECT_EQ(foundation::TextLength(Variant::Null()), 0);
  // A number is measured by its printed text, "-12".
  EXPECT_EQ(foundation::TextLength(int32_t{-12}), 3);
  EXPECT_TRUE(foundation::NullDefault(Variant::Null(), int32_t{0}) == int32_t{0});
  // Empty is replaced like Null, but the empty string on the next line counts as a value and
  // stays.
  EXPECT_TRUE(foundation::NullDefault(Variant(), "x") == "x");
  EXPECT_TRUE(foundation::NullDefault("", "x") == "");
  EXPECT_TRUE(foundation::NullDefault(int32_t{5}, int32_t{0}) == int32_t{5});
  EXPECT_EQ(foundation::ToUpperAscii("FBill_id9"), "FBILL_ID9");
  EXPECT_EQ(foundation::ToLowerAscii("FBill_ID9"), "fbill_id9");
  EXPECT_EQ(foundation::TrimBlanks(" \tab c\t "), "ab c");
  EXPECT_EQ(foundation::TrimBlanks("   "), "");
  // Only spaces at the end go: the tab stops the trimming, unlike in TrimBlanks, which removes
  // both from both ends.
  EXPECT_EQ(foundation::TrimTrailingSpaces(" a \t  "), " a \t");
  EXPECT_EQ(foundation::SqlQuote("O'Brien"), "'O''Brien'");
  EXPECT_EQ(foundation::SqlQuote(""), "''");
  EXPECT_EQ(foundation::SqlQuoteName("a\"b"), "\"a\"\"b\"");
  // Doubles the quotes as SqlQuote does but adds no enclosing ones.
  EXPECT_EQ(foundation::LiteralBody("O'Brien"), "O''Brien");
}

TEST(ComErrorTest, NumbersAndText) {
  // An error never carries the number 0; it is replaced by 5, which HexNumber prints in plain
  // decimal.
  ComError zero(0, "src", "desc");
  EXPECT_EQ(zero.number(), 5);
  EXPECT_EQ(zero.HexNumber(), "5");
  ComError business(0x800440B2u, "davuzEvoro.NewBillCheck.SaveCheckinfo", "amount");
  EXPECT_EQ(business.number(), foundation::err::kAmountExceeds);
  EXPECT_EQ(business.HexNumber(), "0x800440B2");
  EXPECT_STREQ(business.what(), "amount");
  // Only the source changes; number and description carry over.
  ComError again = business.WithSource("Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(again.number(), business.number());
  EXPECT_EQ(again.source(), "Davuzevoro.SaveCheckinfo");
  EXPECT_EQ(again.description(), "amount");
}

}  // namespace
}  // namespace davuz
