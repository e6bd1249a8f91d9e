// Tests of the connection property parser: the format's table of property strings, the
// language default, the industrial flag and the errors of missing and duplicate keys.
#include "foundation/cparse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"

namespace davuz {
namespace {

// Each test gives a property string to a fresh CParse and reads it back through Entries,
// PropsString or the named getters. ParseString has to run first, because the getters answer from
// the entries it stored. Some getters raise ComError when their key is absent, while LanguageID
// falls back to a default. The table type here pairs a text with the key and value pairs expected
// from it, so that order and spelling are checked as well as content.
struct ParseCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> entries;  // in order
};

TEST(CParseTest, PropertyStringTable) {
  // A key runs up to the next "=", so in "x;B=1" the semicolon is part of the key "x;B". The value
  // then runs to the next ";", and further "=" signs stay in it: "A=b=c" gives "b=c". A value that
  // opens with a brace runs to the closing brace instead, is trimmed inside, and loses whatever
  // follows up to the semicolon, such as "zz".
  const ParseCase kCases[] = {
      {"", {}},
      {"ConnectString={A=1;B=2};UserName=x", {{"ConnectString", "A=1;B=2"}, {"UserName", "x"}}},
      {"ConnectString={ A=1 }zz;UserName=x", {{"ConnectString", "A=1"}, {"UserName", "x"}}},
      {"A=b=c;D=e", {{"A", "b=c"}, {"D", "e"}}},
      {" UserName = x ;LANGUAGE=cht", {{"UserName", "x"}, {"LANGUAGE", "cht"}}},
      {"x;B=1", {{"x;B", "1"}}},
      {"A=1;=2;B=3", {{"A", "1"}}},  // parsing ends at an entry that begins with "="
      {"A=1;", {{"A", "1"}}},
      {"A=;B=2", {{"A", ""}, {"B", "2"}}},
      {"tail", {{"tail", ""}}},
      {"A={x;y", {{"A", "x;y"}}},  // an unclosed brace runs to the end
  };
  for (const auto& c : kCases) {
    foundation::CParse parse;
    EXPECT_TRUE(parse.ParseString(c.text)) << c.text;
    EXPECT_EQ(parse.Entries(), c.entries) << c.text;
    // The text comes back unchanged, even where braces were removed or parsing ended early.
    EXPECT_EQ(parse.PropsString(), c.text);
  }
}

TEST(CParseTest, NamedPropertiesAndCase) {
  foundation::CParse parse;
  // The connection string holds both "=" and ";", so without its braces it would break up into
  // entries of its own.
  const std::string sdsn =
      "ConnectString={Provider=SQLite;Data Source=/tmp/a.db};UserName=Morning;UserID=16394;"
      "DBMS Name=Microsoft SQL Server;DBMS Version=08.00.2039;AcctType=gy;SubID=AR";
  ASSERT_TRUE(parse.ParseString(sdsn));
  EXPECT_EQ(parse.PropsString(), sdsn);
  EXPECT_EQ(parse.ConStr(), "Provider=SQLite;Data Source=/tmp/a.db");
  EXPECT_EQ(parse.UserName(), "Morning");
  EXPECT_EQ(parse.GetProperty("username"), "Morning");
  EXPECT_EQ(parse.UserID(), 16394);
  EXPECT_EQ(parse.ConDBMSName(), "Microsoft SQL Server");
  EXPECT_EQ(parse.ConDBMSVersion(), "08.00.2039");
  EXPECT_EQ(parse.LanguageID(), "chs");  // no LANGUAGE entry
  EXPECT_TRUE(parse.IsIndustry());
  EXPECT_TRUE(parse.HasProperty("subid"));
  // The default language is only an answer of LanguageID; it adds no entry.
  EXPECT_FALSE(parse.HasProperty("LANGUAGE"));
}

// The whole value is compared without regard to case, so "GYX" does not match. An empty value is
// simply false, whereas a missing AcctType is an error.
TEST(CParseTest, IndustryFlag) {
  const std::pair<const char*, bool> kCases[] = {
      {"AcctType=gy", true}, {"AcctType=GY", true}, {"AcctType=GYX", false}, {"AcctType=", false}};
  for (const auto& [text, expected] : kCases) {
    foundation::CParse parse;
    parse.ParseString(text);
    EXPECT_EQ(parse.IsIndustry(), expected) << text;
  }
}

TEST(CParseTest, DuplicateKeyFailsEvenInOtherCase) {
  for (const char* text : {"UserName=a;UserName=b", "UserName=a;username=b"}) {
    foundation::CParse parse;
    try {
      parse.ParseString(text);
      FAIL() << text;
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), foundation::kErrDuplicateKey);
    }
  }
}

TEST(CParseTest, MissingKeyRaisesFive) {
  foundation::CParse parse;
  parse.ParseString("UserName=x");
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
  // its own type and the braced list could not be deduced.
  for (auto read : {+[](const foundation::CParse& p) { (void)p.ConStr(); },
                    +[](const foundation::CParse& p) { (void)p.IsIndustry(); },
                    +[](const foundation::CParse& p) { (void)p.ConDBMSName(); },
                    +[](const foundation::CParse& p) { (void)p.UserID(); }}) {
    try {
      read(parse);
      FAIL();
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), foundation::err::kInvalidCall);
    }
  }
}

TEST(CParseTest, UserIdConversion) {
  // The accepted range is that of a 16-bit signed integer, -32768 to 32767. The two numeric rows
  // lie one step outside it, and the lowest accepted value is checked after the loop.
  const std::pair<const char*, int32_t> kBad[] = {{"UserID=abc", foundation::err::kTypeMismatch},
                                                  {"UserID=32768", foundation::err::kOverflow},
                                                  {"UserID=-32769", foundation::err::kOverflow}};
  for (const auto& [text, number] : kBad) {
    foundation::CParse parse;
    parse.ParseString(text);
    try {
      (void)parse.UserID();
      FAIL() << text;
    } catch (const ComError& e) {
      EXPECT_EQ(e.number(), number) << text;
    }
  }
  foundation::CParse parse;
  parse.ParseString("UserID=-32768");
  EXPECT_EQ(parse.UserID(), -32768);
}

TEST(CParseTest, ParseStringReplacesEverything) {
  foundation::CParse parse;
  parse.ParseString("A=1;LANGUAGE=en");
  EXPECT_EQ(parse.LanguageID(), "en");
  // The second parse on the same object must drop the old entries, or LanguageID would still
  // answer "en".
  parse.ParseString("B=2");
  EXPECT_FALSE(parse.HasProperty("A"));
  EXPECT_EQ(parse.LanguageID(), "chs");
  EXPECT_EQ(parse.PropsString(), "B=2");
}

}  // namespace
}  // namespace davuz
