// Tests of the message resource reader: the line format, its complaints with file and line,
// the lookup with surrounding blanks, and the path of a language's file.
#include "outside/message_resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace davuz {
namespace {

// Feeds small resources to MessageResource, as text through FromText or from a file through the
// constructor, and checks what Find gives back. A malformed resource throws MessageResourceError
// instead of yielding a partial one, while an unknown text is no error and gives an empty
// optional. The path tests cover the step before reading, where a language id and a directory,
// passed in or taken from the environment, become a file name.
TEST(MessageResourceFormat, ReadsKeysTranslationsCommentsAndEscapes) {
  // The sample starts with a UTF-8 byte order mark. Were it kept, the first line would not begin
  // with # and would be refused for having no tab.
  const std::string text =
      "\xEF\xBB\xBF# comment line\n"
      "\n"
      "核销序号：\tVerification No.:\n"
      "退款单已经被删除 \tThe refund bill has been deleted \r\n"
      "a\\tb\\nc\\\\d\tx\\\\y\n"
      "#not\ta key\n"
      "last\tno final line feed";
  const outside::MessageResource resource = outside::MessageResource::FromText(text, "inline");
  ASSERT_EQ(resource.entries().size(), 4u);
  EXPECT_EQ(resource.entries()[0].line, 3u);
  EXPECT_EQ(resource.Find("核销序号："), "Verification No.:");
  // The carriage return of the CRLF is dropped, but the blank before it stays part of the
  // translation.
  EXPECT_EQ(resource.Find("退款单已经被删除 "), "The refund bill has been deleted ");
  EXPECT_EQ(resource.Find("a\tb\nc\\d"), "x\\y");
  EXPECT_EQ(resource.Find("last"), "no final line feed");
  // This line has a tab like an entry, yet the leading # makes it a comment.
  EXPECT_EQ(resource.Find("#not"), std::nullopt);
  EXPECT_EQ(resource.Find("unknown"), std::nullopt);
}

TEST(MessageResourceFormat, MalformedLinesNameFileAndLine) {
  struct Case {
    const char* text;
    std::size_t line;
    const char* reason;
  };
  // Keys that differ only in surrounding blanks count as duplicates, because Find matches by the
  // core. The last four rows are bad UTF-8: two sequences cut short by the line feed, an overlong
  // form and a surrogate.
  const Case kCases[] = {
      {"ok\tfine\nno tab here\n", 2, "no tab"},
      {"a\tb\tc\n", 1, "more than one tab"},
      {"a\\x\tb\n", 1, "bad escape in the key"},
      {"a\tb\\\n", 1, "bad escape in the translation"},
      {"# c\n\t\n", 2, "key is empty"},
      {"   \tblank key\n", 1, "key is empty"},
      {"a\t\n", 1, "translation is empty"},
      {"k\tone\nk\ttwo\n", 2, "duplicate key as on line 1"},
      {"k\tone\n k \ttwo\n", 2, "apart from surrounding blanks as on line 1"},
      {"a\t\xC3\n", 1, "not valid UTF-8"},
      {"a\t\xE5\x8D\n", 1, "not valid UTF-8"},
      {"\xC0\xAF\tb\n", 1, "not valid UTF-8"},
      {"a\t\xED\xA0\x80\n", 1, "not valid UTF-8"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    try {
      outside::MessageResource::FromText(c.text, "sample.tsv");
      // Without this, a resource wrongly accepted would throw nothing and the case would pass.
      ADD_FAILURE() << "accepted a malformed resource";
    } catch (const outside::MessageResourceError& error) {
      EXPECT_EQ(error.file(), "sample.tsv");
      EXPECT_EQ(error.line(), c.line);
      const std::string what = error.what();
      EXPECT_NE(what.find("sample.tsv:" + std::to_string(c.line) + ":"), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

// The loader is handed keys with their blanks cut off and puts the blanks back itself, so a
// key stored with blanks must be found by its core, and the other way round.
TEST(MessageResourceLookup, SurroundingBlanksFollowTheAskedText) {
  const outside::MessageResource resource = outside::MessageResource::FromText(
      " Missing Required Data \t 缺少必要資料 \n"
      "退款单已经被删除 \t退款單已經被刪除 \n"
      "合计\t合計\n",
      "inline");
  struct Case {
    const char* asked;
    const char* expected;
  };
  // The asked text's own blanks go round the stored core: two leading blanks and no trailing one
  // give the same in the answer, although that entry is stored with one trailing blank.
  const Case kCases[] = {
      {" Missing Required Data ", " 缺少必要資料 "},
      {"Missing Required Data", "缺少必要資料"},
      {"退款单已经被删除", "退款單已經被刪除"},
      {"  退款单已经被删除", "  退款單已經被刪除"},
      {"合计", "合計"},
      {" 合计  ", " 合計  "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(resource.Find(c.asked), std::optional<std::string>(c.expected));
  }
  // Blank text has an empty core, and the format refuses empty keys, so nothing can match.
  EXPECT_EQ(resource.Find("   "), std::nullopt);
  EXPECT_EQ(resource.Find(""), std::nullopt);
}

TEST(MessageResourceLookup, EscapeAndUnescapeAreInverse) {
  // The last text is a backslash followed by a t. Escape must double the backslash, or Unescape
  // would turn the pair into a tab.
  const std::string texts[] = {"", "plain", "tab\there", "two\nlines", "back\\slash", "\\t literally"};
  for (const std::string& text : texts) {
    EXPECT_EQ(outside::MessageResource::Unescape(outside::MessageResource::Escape(text)), text);
  }
  EXPECT_EQ(outside::MessageResource::Escape("a\\b\tc\nd"), "a\\\\b\\tc\\nd");
  EXPECT_EQ(outside::MessageResource::Unescape("\\r"), std::nullopt);
}

TEST(MessageResourceFile, MissingFileIsReportedWithItsPath) {
  const std::string path = "/nonexistent-dir/D5OvAz.xx.tsv";
  try {
    outside::MessageResource resource(path);
    ADD_FAILURE() << "opened a missing file";
  } catch (const outside::MessageResourceError& error) {
    EXPECT_EQ(error.file(), path);
    EXPECT_EQ(error.line(), 0u);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
  }
}

TEST(MessageResourceFile, ReadsAFileAndReportsItsLines) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "davuz_message_resource_test";
  std::filesystem::create_directories(dir);
  const std::string path = outside::MessageResource::ResourcePath("zz", dir.string());
  {
    // The block closes the stream, so the text is on disk before the constructor reads it.
    std::ofstream out(path, std::ios::binary);
    out << "# test\n自动核销\tAutomatic verification\nbroken line\n";
  }
  try {
    outside::MessageResource resource(path);
    ADD_FAILURE() << "accepted a malformed file";
  } catch (const outside::MessageResourceError& error) {
    EXPECT_EQ(error.file(), path);
    EXPECT_EQ(error.line(), 3u);
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# test\n自动核销\tAutomatic verification\n";
  }
  const outside::MessageResource resource(path);
  EXPECT_EQ(resource.origin(), path);
  EXPECT_EQ(resource.Find("自动核销"), "Automatic verification");
  std::filesystem::remove_all(dir);
}

TEST(MessageResourcePath, NamesTheLanguageFileUnderADirectory) {
  EXPECT_EQ(outside::MessageResource::ResourcePath("cht", "/opt/res"), "/opt/res/D5OvAz.cht.tsv");
  // The id is lowered to match the file name, and a slash already ending the directory is not
  // doubled.
  EXPECT_EQ(outside::MessageResource::ResourcePath("EN", "/opt/res/"), "/opt/res/D5OvAz.en.tsv");
  EXPECT_EQ(outside::MessageResource::ResourcePath("zh-TW", "res"), "res/D5OvAz.zh-tw.tsv");
  // The language id comes from the caller's property string: it may not reach outside the directory.
  for (const char* bad : {"", "../etc/passwd", "en/x", "en.tsv", "a b", "abcdefghijklmnopq", "en\\x"}) {
    SCOPED_TRACE(bad);
    // The seventeen plain letters fail on length alone.
    EXPECT_FALSE(outside::MessageResource::IsValidLanguageId(bad));
    EXPECT_THROW(outside::MessageResource::ResourcePath(bad, "/opt/res"), std::invalid_argument);
  }
}

TEST(MessageResourcePath, EnvironmentOverridesTheBuiltInDirectory) {
  const char* saved = std::getenv("DAVUZ_RESOURCE_DIR");
  // Copied at once, because the pointer from getenv may not survive the changes to the environment
  // below.
  const std::string saved_value = saved != nullptr ? saved : "";
  ::unsetenv("DAVUZ_RESOURCE_DIR");
  // The unquoted name is a macro with the built-in directory; the quoted one is the environment
  // variable.
  EXPECT_EQ(outside::MessageResource::DefaultDirectory(), DAVUZ_RESOURCE_DIR);
  EXPECT_EQ(outside::MessageResource::ResourcePath("en"), std::string(DAVUZ_RESOURCE_DIR) + "/D5OvAz.en.tsv");
  ::setenv("DAVUZ_RESOURCE_DIR", "", 1);
  // An empty variable counts as unset.
  EXPECT_EQ(outside::MessageResource::DefaultDirectory(), DAVUZ_RESOURCE_DIR);
  ::setenv("DAVUZ_RESOURCE_DIR", "/srv/ledger/res", 1);
  EXPECT_EQ(outside::MessageResource::ResourcePath("cht"), "/srv/ledger/res/D5OvAz.cht.tsv");
  // A variable that was unset must be removed again, not left empty, since later tests share the
  // environment.
  if (saved != nullptr) {
    ::setenv("DAVUZ_RESOURCE_DIR", saved_value.c_str(), 1);
  } else {
    ::unsetenv("DAVUZ_RESOURCE_DIR");
  }
}

}  // namespace
}  // namespace davuz
