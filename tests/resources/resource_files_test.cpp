// Checks of the shipped translation files of "D5OvAz" against the list of message keys: every
// key translated in every language, placeholders and surrounding blanks kept, nothing left over.
#include "outside/message_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace davuz {
namespace {

const char* const kLanguages[] = {"cht", "en"};

std::string ResourceDir() { return DAVUZ_RESOURCE_DIR; }

// The keys of resources/message_keys.txt, one per line, escaped as in the resource files.
std::vector<std::string> ReadMessageKeys() {
  std::ifstream in(ResourceDir() + "/message_keys.txt", std::ios::binary);
  EXPECT_TRUE(in) << "cannot open message_keys.txt";
  std::vector<std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::optional<std::string> key = outside::MessageResource::Unescape(line);
    EXPECT_TRUE(key.has_value()) << "bad escape in message_keys.txt: " << line;
    if (key) keys.push_back(*key);
  }
  return keys;
}

outside::MessageResource LoadLanguage(const char* language) {
  return outside::MessageResource(outside::MessageResource::ResourcePath(language, ResourceDir()));
}

// The numbers of the %1, %2 ... placeholders, with repetitions.
std::multiset<int> Placeholders(std::string_view text) {
  std::multiset<int> numbers;
  for (std::size_t pos = 0; pos + 1 < text.size(); ++pos) {
    if (text[pos] != '%' || text[pos + 1] < '1' || text[pos + 1] > '9') continue;
    int number = 0;
    std::size_t end = pos + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      number = number * 10 + (text[end++] - '0');
    }
    numbers.insert(number);
    pos = end - 1;
  }
  return numbers;
}

std::size_t LeadingBlanks(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && text[count] == ' ') ++count;
  return count;
}

std::size_t TrailingBlanks(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] == ' ') ++count;
  return count;
}

TEST(ResourceFiles, EveryListedKeyIsTranslatedInEveryLanguage) {
  const std::vector<std::string> keys = ReadMessageKeys();
  ASSERT_FALSE(keys.empty());
  std::set<std::string> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), keys.size()) << "message_keys.txt lists a key twice";

  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const outside::MessageResource resource = LoadLanguage(language);  // throws on a malformed line
    for (const std::string& key : keys) {
      EXPECT_TRUE(resource.Find(key).has_value()) << "no translation for \"" << key << "\"";
    }
    // Nothing in the file that the list does not know: a stale key hides a renamed message.
    for (const outside::MessageResource::Entry& entry : resource.entries()) {
      EXPECT_TRUE(unique.count(entry.key) == 1) << "line " << entry.line << ": \"" << entry.key
                                                << "\" is not in message_keys.txt";
    }
  }
}

TEST(ResourceFiles, TranslationsKeepPlaceholdersAndSurroundingBlanks) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const outside::MessageResource resource = LoadLanguage(language);
    for (const outside::MessageResource::Entry& entry : resource.entries()) {
      SCOPED_TRACE("line " + std::to_string(entry.line) + ": " + entry.key);
      EXPECT_EQ(Placeholders(entry.translation), Placeholders(entry.key));
      EXPECT_EQ(LeadingBlanks(entry.translation), LeadingBlanks(entry.key));
      EXPECT_EQ(TrailingBlanks(entry.translation), TrailingBlanks(entry.key));
      EXPECT_EQ(entry.translation.find_first_of("\t\n"), std::string::npos);
    }
  }
}

// Type, kind and manner names and the totals label go between single quotes of SQL text as they
// come, so their translations may not hold a quote.
TEST(ResourceFiles, LabelsPlacedInSqlHoldNoQuote) {
  const char* const kSqlLabels[] = {
      "销售发票", "采购发票", "其它应收单", "其它应付单", "应收单", "应付单", "收款单", "预收单",
      "付款单", "预付单", "退款单", "应收冲应付", "应付冲应收", "到款结算", "付款结算",
      "预收款冲应收款", "预付款冲应付款", "应收款冲应付款", "应付款冲应收款", "应收款转销",
      "应付款转销", "预收款转销", "预付款转销", "预收款冲预付款", "预付款冲预收款", "收款冲付款",
      "付款冲收款", "单据", "存货数量", "关联关系", "合计", "自动核销", "第"};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const outside::MessageResource resource = LoadLanguage(language);
    for (const char* key : kSqlLabels) {
      const std::optional<std::string> text = resource.Find(key);
      ASSERT_TRUE(text.has_value()) << key;
      EXPECT_EQ(text->find('\''), std::string::npos) << key << " -> " << *text;
    }
  }
}

// Real translations: the English file holds no Chinese, and the Traditional file none of the
// Simplified forms that the keys use.
TEST(ResourceFiles, TranslationsAreInTheirOwnScript) {
  const outside::MessageResource english = LoadLanguage("en");
  for (const outside::MessageResource::Entry& entry : english.entries()) {
    for (unsigned char ch : entry.translation) {
      EXPECT_LT(ch, 0x80) << "line " << entry.line << ": " << entry.translation;
      if (ch >= 0x80) break;
    }
  }
  const std::vector<std::string> kSimplifiedOnly = {
      "单", "据", "销", "应", "预", "转", "关", "联", "数", "项", "号", "录", "删", "审", "凭", "证",
      "额", "这", "没", "对", "该", "请", "刷", "钩", "异", "户", "误", "币", "结", "发", "购", "货",
      "码", "过", "执", "许", "进", "处", "减", "输", "确", "计", "帐", "内", "现", "类", "冲", "余",
      "总"};
  const outside::MessageResource traditional = LoadLanguage("cht");
  for (const outside::MessageResource::Entry& entry : traditional.entries()) {
    for (const std::string& simplified : kSimplifiedOnly) {
      EXPECT_EQ(entry.translation.find(simplified), std::string::npos)
          << "line " << entry.line << ": " << entry.translation << " holds " << simplified;
    }
  }
}

// What the loader sees: the key without its blanks; the caller puts them back.
TEST(ResourceFiles, KeysWithBlanksAreFoundByTheirCore) {
  const outside::MessageResource traditional = LoadLanguage("cht");
  EXPECT_EQ(traditional.Find("退款单已经被删除"), "退款單已經被刪除");
  EXPECT_EQ(traditional.Find("退款单已经被删除 "), "退款單已經被刪除 ");
  EXPECT_EQ(traditional.Find("Missing Required Data"), "缺少必要資料");
  const outside::MessageResource english = LoadLanguage("en");
  EXPECT_EQ(english.Find("非法核销数据：该单据余额小于待核销金额，请刷新数据!"),
            "Illegal verification data: the document's balance is less than the amount to verify; "
            "please refresh the data!");
}

}  // namespace
}  // namespace davuz
