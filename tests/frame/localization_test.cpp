// Tests of message localization: the key language passes texts through, translations keep the
// key's surrounding blanks, a missing loader or resource falls back to the key, and the
// placeholders of FormatLangString are filled in order.
#include "frame/localization.h"

#include <gtest/gtest.h>

#include <string>

#include "outside/message_loader.h"
#include "outside/register_outside.h"
#include "platform/component_registry.h"

namespace davuz {
namespace {

using platform::ComponentRegistry;
using platform::ScopedRegistration;
using platform::TransactionAttribute;

/// A loader that translates by a fixed rule and counts Unload calls.
class FakeLoader final : public outside::MessageLoader {
 public:
  static inline int unloads = 0;
  static inline std::string last_key;
  std::string LoadString(std::string_view key) override {
    last_key = std::string(key);
    if (key == "boom") throw ComError(foundation::Hr(0x80070002), "fake", "no resource");
    return "[" + LanguageID() + ":" + ResFileBaseName() + "]" + std::string(key);
  }
  void Unload() override { ++unloads; }
};

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { outside::RegisterOutsideComponents(); }
  void TearDown() override { frame::ReleaseThreadLoader(); }
};

TEST_F(LocalizationTest, KeyLanguageReturnsTextUnchanged) {
  ScopedRegistration fake(outside::kMessageLoaderProgId, TransactionAttribute::NotSupported,
                          [] { return std::make_shared<FakeLoader>(); });
  FakeLoader::last_key.clear();
  EXPECT_EQ(frame::LoadLangString(" Missing Required Data ", "chs"), " Missing Required Data ");
  EXPECT_EQ(FakeLoader::last_key, "");  // no loader asked
  // Only "chs" in lower case is the key language.
  EXPECT_EQ(frame::LoadLangString("x", "CHS"), "[CHS:D5OvAz]x");
}

TEST_F(LocalizationTest, TranslationKeepsSurroundingBlanks) {
  ScopedRegistration fake(outside::kMessageLoaderProgId, TransactionAttribute::NotSupported,
                          [] { return std::make_shared<FakeLoader>(); });
  EXPECT_EQ(frame::LoadLangString(" Missing Required Data ", "cht"), " [cht:D5OvAz]Missing Required Data ");
  EXPECT_EQ(FakeLoader::last_key, "Missing Required Data");
  EXPECT_EQ(frame::LoadLangString("  a   ", "en"), "  [en:D5OvAz]a   ");
}

TEST_F(LocalizationTest, FailuresFallBackToTheKey) {
  {
    ScopedRegistration fake(outside::kMessageLoaderProgId, TransactionAttribute::NotSupported,
                            [] { return std::make_shared<FakeLoader>(); });
    // A failing LoadString gives the key as the loader was asked it, without its blanks.
    EXPECT_EQ(frame::LoadLangString(" boom ", "en"), "boom");
  }
  auto saved = ComponentRegistry::Instance().Find(outside::kMessageLoaderProgId);
  ASSERT_TRUE(saved.has_value());
  ComponentRegistry::Instance().Unregister(outside::kMessageLoaderProgId);
  EXPECT_EQ(frame::LoadLangString(" 号码重复 ", "en"), " 号码重复 ");  // no loader installed
  ComponentRegistry::Instance().Register(*saved);
}

TEST_F(LocalizationTest, RealResourcesTranslate) {
  struct Case {
    const char* key;
    const char* language;
    const char* expected;
  };
  const Case kCases[] = {
      {"号码重复", "en", "Duplicate number"},
      {"号码重复", "cht", "號碼重複"},
      {" Missing Required Data ", "en", " Missing Required Data "},
      {"退款单已经被删除 ", "en", "The refund bill has been deleted "},
      {"no such key at all", "en", "no such key at all"},
      {"号码重复", "xx", "号码重复"},       // no resource for the language
      {"号码重复", "../en", "号码重复"},    // a language id that names no file
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(frame::LoadLangString(c.key, c.language), c.expected) << c.key << " / " << c.language;
  }
}

TEST_F(LocalizationTest, FormatFillsPlaceholders) {
  EXPECT_EQ(frame::FormatLangString("合同%1行执行金额不允许超过合同金额", "chs", {Variant(3)}),
            "合同3行执行金额不允许超过合同金额");
  EXPECT_EQ(frame::FormatLangString("第%1行字段[%2]的数值超过%3最大可钩稽数值！", "en",
                                    {Variant(2), Variant("FQty"), Variant(12.5)}),
            "The value of field [FQty] on line 2 exceeds the maximum linkable value of 12.5!");
  EXPECT_EQ(frame::FormatLangString("单据:%1第%2行", "chs", {Variant("AR001"), Variant::Null()}), "单据:AR001第行");
}

TEST_F(LocalizationTest, ReleaseUnloadsTheLastLoaderOnce) {
  ScopedRegistration fake(outside::kMessageLoaderProgId, TransactionAttribute::NotSupported,
                          [] { return std::make_shared<FakeLoader>(); });
  FakeLoader::unloads = 0;
  frame::LoadLangString("a", "en");
  frame::LoadLangString("b", "en");  // the first loader is dropped without Unload
  EXPECT_EQ(FakeLoader::unloads, 0);
  frame::ReleaseThreadLoader();
  EXPECT_EQ(FakeLoader::unloads, 1);
  frame::ReleaseThreadLoader();
  EXPECT_EQ(FakeLoader::unloads, 1);
}

TEST(CutBlanksTest, Table) {
  struct Case {
    const char* text;
    bool from_left;
    int32_t count;
    const char* rest;
  };
  const Case kCases[] = {
      {"   ", true, 3, ""},     {"   ", false, 3, ""},  {"  ab ", true, 2, "ab "},
      {"  ab ", false, 1, "  ab"}, {"ab", true, 0, "ab"}, {"", false, 0, ""},
  };
  for (const auto& c : kCases) {
    std::string text = c.text;
    EXPECT_EQ(frame::CutBlanks(text, c.from_left), c.count) << '"' << c.text << '"';
    EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace davuz
