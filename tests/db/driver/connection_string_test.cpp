// Tests of the ADO connection-string parser and of the choice of driver by Provider.
#include "db/driver/connection_string.h"

#include <gtest/gtest.h>

#include "db/drivers.h"
#include "foundation/error_numbers.h"
#include "tests/db/db_test_support.h"

namespace davuz::db {
namespace {


// Checks how connection text becomes key and value pairs and what those pairs decide. Parse
// results are read back through Get, the named getters and WithoutSecrets, whose output is parsed
// again to show that nothing but the password changed. Broken text must raise the connect error
// with a position. The last test hands parsed strings to DriverFor, where the outcome for SQL
// Server providers depends on whether the build defines DAVUZ_HAVE_ODBC.
TEST(ConnectionStringTest, ParsesPlainQuotedAndBracedValues) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Provider=SQLite;Data Source=/tmp/a.db", "data source", "/tmp/a.db"},
      {"  Provider = SQLite ; Data Source =  /tmp/a b.db  ", "DATA SOURCE", "/tmp/a b.db"},
      {"Data Source=\"/tmp/x;y=z.db\";Provider=SQLite", "Data Source", "/tmp/x;y=z.db"},
      {"Data Source='it''s.db'", "data source", "it's.db"},
      {"Data Source=\"say \"\"hi\"\"\"", "data source", "say \"hi\""},
      {"Data Source={a;b=c}", "data source", "a;b=c"},
      {"Data Source={a}}b}", "data source", "a}b"},
      {"Password=a=b", "password", "a=b"},
      {"Mode=Read;;Mode=Create;", "mode", "Create"},  // the last of a repeated key wins
      {"Data Source=", "data source", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ConnectionString::Parse(c.text);
    // Fatal on purpose: the next line dereferences the optional, so a missing key has to end the
    // test here.
    ASSERT_TRUE(parsed.Get(c.key).has_value());
    EXPECT_EQ(*parsed.Get(c.key), c.value);
  }
}

TEST(ConnectionStringTest, NamedSettings) {
  const auto parsed = ConnectionString::Parse("provider=SQLite;DATA SOURCE=:memory:;mode=create");
  EXPECT_EQ(parsed.Provider(), "SQLite");
  EXPECT_EQ(parsed.DataSource(), ":memory:");
  EXPECT_TRUE(parsed.WantsCreate());
  EXPECT_FALSE(ConnectionString::Parse("Mode=ReadWrite").WantsCreate());
  EXPECT_FALSE(parsed.Has("User ID"));
  EXPECT_EQ(parsed.GetOr("User ID", "sa"), "sa");
  // Counted after GetOr, so the count also shows that a fallback value is not stored as a fourth
  // pair.
  EXPECT_EQ(parsed.Pairs().size(), 3u);
}

TEST(ConnectionStringTest, TextWithoutSecretsHidesPasswordsAndKeepsTheRest) {
  struct Case {
    const char* text;
    const char* want;
  };
  // In PWD={a;b}};c} the doubled brace stands for one brace and does not close the value, so
  // a;b};c is hidden as a whole and uid=x survives. Keys keep their spelling, and an empty
  // password is masked like a full one.
  const Case cases[] = {
      {"Provider=SQLite;Data Source=/tmp/a.db", "Provider=SQLite;Data Source=/tmp/a.db"},
      {"Provider=SQLOLEDB;User ID=sa;Password=s3cret;Initial Catalog=ledger",
       "Provider=SQLOLEDB;User ID=sa;Password=****;Initial Catalog=ledger"},
      {"PWD={a;b}};c};uid=x", "PWD=****;uid=x"},
      {"Data Source=\"/tmp/x;y.db\";pwd='it''s'", "Data Source={/tmp/x;y.db};pwd=****"},
      {"Data Source={a}}b};Password=", "Data Source={a}}b};Password=****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ConnectionString::Parse(c.text);
    EXPECT_EQ(parsed.WithoutSecrets(), c.want);
    // What is left reads back as the same settings.
    const auto again = ConnectionString::Parse(parsed.WithoutSecrets());
    // A semicolon written back without braces would split /tmp/x;y.db in two and show up here.
    EXPECT_EQ(again.Pairs().size(), parsed.Pairs().size());
    EXPECT_EQ(again.DataSource(), parsed.DataSource());
  }
}

TEST(ConnectionStringTest, MalformedTextRaises) {
  // A key without an equals sign, first or later, an unclosed quote or brace, an empty key, and
  // text after a closing quote.
  for (const char* text : {"Provider", "Provider=SQLite;Data Source", "Data Source=\"open",
                           "Data Source={open", "=x", "Data Source=\"a\"b"}) {
    SCOPED_TRACE(text);
    const auto error = davuz::test::ErrorRaisedBy([&] { ConnectionString::Parse(text); });
    EXPECT_EQ(error.number(), foundation::err::kDbConnectFailed);
    EXPECT_NE(error.description().find("position"), std::string::npos);
  }
}

TEST(DriverTest, ProviderChoosesTheDriver) {
  EXPECT_EQ(DriverFor(ConnectionString::Parse("Provider=sqlite;Data Source=x")).Name(), "sqlite");
  for (const char* provider : {"SQLOLEDB", "SQLOLEDB.1", "MSDASQL", "SQLNCLI11", "ODBC Driver 17"}) {
    SCOPED_TRACE(provider);
#ifdef DAVUZ_HAVE_ODBC
    EXPECT_EQ(DriverFor(ConnectionString::Parse(std::string("Provider=") + provider)).Name(), "odbc");
#else
    // Without ODBC these providers are still recognised, but refused with a message of their own.
    const auto error = davuz::test::ErrorRaisedBy(
        [&] { DriverFor(ConnectionString::Parse(std::string("Provider=") + provider)); });
    EXPECT_NE(error.description().find("driver not built"), std::string::npos) << error.description();
#endif
  }
  // An unknown provider has its own error number; a missing one shares the number of malformed
  // text.
  EXPECT_EQ(davuz::test::ErrorRaisedBy([] { DriverFor(ConnectionString::Parse("Provider=Jet")); }).number(),
            foundation::Hr(0x800A0E7A));
  EXPECT_EQ(davuz::test::ErrorRaisedBy([] { DriverFor(ConnectionString::Parse("Data Source=x")); }).number(),
            foundation::err::kDbConnectFailed);
}

}  // namespace
}  // namespace davuz::db
