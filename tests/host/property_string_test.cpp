// Tests of the property string the hosts build: the component's own parser must read back
// every entry as the host meant it, braces where needed, and the caller's text appended as given.
#include "host/property_string.h"

#include <gtest/gtest.h>

#include "db/driver/connection_string.h"
#include "foundation/cparse.h"
#include "foundation/vocabulary.h"
#include "host/usage_error.h"

namespace davuz::host {
namespace {

// A complete set of entries with no extra text. Each test changes the one part it is about, so the
// other entries can serve as proof that nothing spilled over.
PropertyStringParts Parts() {
  PropertyStringParts parts;
  parts.connect_string = SqliteConnectString("/data/ledger.db");
  parts.user_name = "administrator";
  parts.user_id = 16394;
  parts.language = "en";
  parts.dbms_name = "SQLite (T-SQL dialect)";
  parts.dbms_version = "8.0";
  parts.sub_id = "AP";
  parts.machine_name = "ws-01";
  parts.ip = "127.0.0.1";
  return parts;
}

TEST(PropertyString, TheComponentsParserReadsWhatTheHostWrote) {
  const std::string sdsn = BuildPropertyString(Parts());
  // The exact text fixes the order and spelling of the entries. Only the connect string is braced,
  // since it contains separators; the blanks and parentheses of the DBMS name need no braces.
  EXPECT_EQ(sdsn,
            "ConnectString={Provider=SQLite;Data Source=/data/ledger.db};UserName=administrator;UserID=16394;"
            "LANGUAGE=en;DBMS Name=SQLite (T-SQL dialect);DBMS Version=8.0;SubID=AP;MachineName=ws-01;"
            "IP=127.0.0.1");
  foundation::CParse parse;
  ASSERT_TRUE(parse.ParseString(sdsn));
  EXPECT_EQ(parse.ConStr(), "Provider=SQLite;Data Source=/data/ledger.db");
  EXPECT_EQ(parse.UserName(), "administrator");
  EXPECT_EQ(parse.UserID(), 16394);
  EXPECT_EQ(parse.LanguageID(), "en");
  EXPECT_EQ(parse.ConDBMSName(), "SQLite (T-SQL dialect)");
  EXPECT_EQ(parse.ConDBMSVersion(), "8.0");
  EXPECT_EQ(parse.GetProperty("SubID"), "AP");
  EXPECT_EQ(parse.GetProperty("MachineName"), "ws-01");
  EXPECT_EQ(parse.GetProperty("IP"), "127.0.0.1");
}

TEST(PropertyString, ValuesWithSeparatorsAreBracedAndExtraTextIsAppendedAsGiven) {
  PropertyStringParts parts = Parts();
  parts.user_name = "a=b;c";
  parts.extra = "AcctType=GY;Note={x;y}";
  const std::string sdsn = BuildPropertyString(parts);
  EXPECT_NE(sdsn.find(";UserName={a=b;c};"), std::string::npos) << sdsn;
  // 23 is the length of the expected ending, counting the semicolon that the host puts in front of
  // the extra text.
  EXPECT_EQ(sdsn.substr(sdsn.size() - 23), ";AcctType=GY;Note={x;y}");
  foundation::CParse parse;
  ASSERT_TRUE(parse.ParseString(sdsn));
  EXPECT_EQ(parse.UserName(), "a=b;c");
  EXPECT_TRUE(parse.IsIndustry());
  EXPECT_EQ(parse.GetProperty("Note"), "x;y");

  // A key given twice reaches the parser as the caller wrote it: the parser's duplicate error.
  parts.extra = ";LANGUAGE=chs";
  // Parts already writes LANGUAGE=en, so the extra text makes a second entry. Building the string
  // succeeds and only the parser objects, with its own ComError and not a UsageError.
  foundation::CParse twice;
  EXPECT_THROW(twice.ParseString(BuildPropertyString(parts)), ComError);
}

TEST(PropertyString, AValueThatBeginsWithABraceAfterBlanksIsBraced) {
  PropertyStringParts parts = Parts();
  // Without braces the parser would trim the blanks and then see an opening brace, taking the
  // entries that follow as part of the name. The checks of UserID and LanguageID show that they
  // were not swallowed.
  parts.user_name = "  {clerk";
  foundation::CParse parse;
  ASSERT_TRUE(parse.ParseString(BuildPropertyString(parts)));
  EXPECT_EQ(parse.UserName(), "{clerk");  // the parser trims the blanks of every value
  EXPECT_EQ(parse.UserID(), 16394);
  EXPECT_EQ(parse.LanguageID(), "en");
}

TEST(PropertyString, APathWithSeparatorsStaysOneDataSource) {
  struct Case {
    const char* path;
  };
  // Each path holds something with a meaning in a connection string: a second Data Source, a Mode
  // entry, or a quote character of either kind.
  const Case cases[] = {{"/data/a.db;Data Source=/data/b.db"}, {"/data/x.db;Mode=Create"}, {"/data/say \"hi\".db"},
                        {"/data/it's.db"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PropertyStringParts parts = Parts();
    parts.connect_string = SqliteConnectString(c.path);
    foundation::CParse parse;
    ASSERT_TRUE(parse.ParseString(BuildPropertyString(parts)));
    // The path passes through two layers, the property string and the connection string inside it,
    // and both must be undone to get the same path back.
    const db::ConnectionString connection = db::ConnectionString::Parse(parse.ConStr());
    EXPECT_EQ(connection.DataSource(), c.path);
    EXPECT_FALSE(connection.WantsCreate());
    EXPECT_EQ(parse.UserName(), "administrator");
  }
}

TEST(PropertyString, AValueWithABraceCannotBeWritten) {
  PropertyStringParts parts = Parts();
  // A closing brace would end the braced value early. The connect string itself can still be made;
  // the refusal comes when the property string is built.
  parts.connect_string = SqliteConnectString("/data/odd}name.db");
  EXPECT_THROW(BuildPropertyString(parts), UsageError);
}

TEST(PropertyString, ConnectStringNamesTheAbsoluteFile) {
  const std::string text = SqliteConnectString("ledger.db");
  // rfind with start position 0 is a test for a prefix. The directory depends on where the test
  // runs, so only the beginning and the end of the text are checked.
  EXPECT_EQ(text.rfind("Provider=SQLite;Data Source=/", 0), 0U) << text;
  EXPECT_EQ(text.substr(text.size() - 10), "/ledger.db");
}

}  // namespace
}  // namespace davuz::host
