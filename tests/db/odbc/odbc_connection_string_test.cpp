// The SQL Server providers' connection strings as ODBC connection strings, case by case, and
// the password kept apart and out of every message.
#include <gtest/gtest.h>

#include <string>

#include "db/driver/connection_string.h"
#include "db/odbc/odbc_connection_string.h"
#include "foundation/vocabulary.h"

namespace davuz::db::odbc {
namespace {

// Runs parsed ADO strings through MapConnectionString and compares the resulting OdbcTarget. Its
// text goes to the ODBC driver manager, while Where, the password and the login timeout are held
// separately for messages and for the login. Strings that cannot be mapped must raise an error
// that names the reason.
TEST(OdbcConnectionStringTest, AdoKeysBecomeTheDriversKeys) {
  struct Case {
    const char* ado;
    const char* odbc;
    const char* where;
  };
  const Case cases[] = {
      {"Provider=SQLOLEDB;Data Source=db1;Initial Catalog=ledger;User ID=sa;Password=pw",
       "Driver={FreeTDS};Server=db1;Database=ledger;UID=sa;PWD=pw;TDS_Version=7.4;ClientCharset=UTF-8;",
       "server 'db1'"},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=10.0.0.5,1433;Initial Catalog=ledger;"
       "Integrated Security=SSPI;Application Name=davuz",
       "Driver={FreeTDS};Server=10.0.0.5;Port=1433;Database=ledger;Trusted_Connection=Yes;TDS_Version=7.4;"
       "ClientCharset=UTF-8;APP=davuz;",
       "server '10.0.0.5,1433'"},
      {"Provider=SQLNCLI11;Driver=ODBC Driver 18 for SQL Server;Data Source=db1\\LEDGER,1500;"
       "Initial Catalog=ledger;User ID=app;Password={a;b}}c};Encrypt=yes",
       "Driver={ODBC Driver 18 for SQL Server};Server=db1\\LEDGER,1500;Database=ledger;UID=app;PWD={a;b}}c};"
       "Encrypt=yes;",
       "server 'db1\\LEDGER,1500'"},
      {"Provider=ODBC Driver 17 for SQL Server;Server=db1;Database=ledger;UID=sa;PWD=pw",
       "Driver={ODBC Driver 17 for SQL Server};Server=db1;Database=ledger;UID=sa;PWD=pw;", "server 'db1'"},
      {"Provider=MSDASQL;Data Source=ledger-dsn;User ID=sa;Password=pw",
       "DSN=ledger-dsn;UID=sa;PWD=pw;", "data source 'ledger-dsn'"},
      {"Provider=MSDASQL;Driver=SQLite3;Database=/tmp/l.db;Test Dialect=SQLite",
       "Driver={SQLite3};Database=/tmp/l.db;", "driver 'SQLite3'"},
      {"Provider=SQLOLEDB;Data Source=db1;TDS_Version=7.3;Connect Timeout=3;Workstation ID=pc7",
       "Driver={FreeTDS};Server=db1;TDS_Version=7.3;ClientCharset=UTF-8;WSID=pc7;", "server 'db1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ado);
    const OdbcTarget target = MapConnectionString(ConnectionString::Parse(c.ado));
    // Compares the whole text, so the order of keys and the closing semicolon count too.
    EXPECT_EQ(target.text, c.odbc);
    EXPECT_EQ(target.Where(), c.where);
  }
}

TEST(OdbcConnectionStringTest, PasswordIsKeptApartAndScrubbedFromMessages) {
  const OdbcTarget target = MapConnectionString(ConnectionString::Parse(
      "Provider=SQLOLEDB;Data Source=db1;User ID=sa;Password={s3cret;=x};Connect Timeout=7"));
  // The password is kept without its braces, as a message would quote it; the text needs them,
  // because ; and = would otherwise end the value.
  EXPECT_EQ(target.password, "s3cret;=x");
  EXPECT_NE(target.text.find("PWD={s3cret;=x}"), std::string::npos);
  EXPECT_EQ(target.login_timeout, std::chrono::seconds(7));
  // Every occurrence has to go, not just the first.
  EXPECT_EQ(Scrub("login failed for sa with s3cret;=x (s3cret;=x)", target.password),
            "login failed for sa with **** (****)");
  EXPECT_FALSE(target.test_dialect);
}

TEST(OdbcConnectionStringTest, IncompleteStringsAreRefusedWithTheirReason) {
  struct Case {
    const char* ado;
    const char* says;
  };
  // A driver is given by its registered name, so a path to a library is refused, and so is
  // LoadExt, which names a library to load.
  const Case cases[] = {
      {"Provider=SQLOLEDB;Initial Catalog=ledger", "names no server"},
      {"Provider=MSDASQL;UID=sa", "needs a DSN"},
      {"Provider=SQLOLEDB;Data Source=db1;Connect Timeout=soon", "Connect Timeout"},
      {"Provider=MSDASQL;Driver=SQLite3;Test Dialect=Oracle", "Test Dialect"},
      {"Provider=MSDASQL;Driver=/tmp/libevil.so;Database=x", "registered in odbcinst.ini"},
      {"Provider=MSDASQL;Driver=SQLite3;Database=x;LoadExt=/tmp/libevil.so", "LoadExt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ado);
    try {
      MapConnectionString(ConnectionString::Parse(c.ado));
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ComError& error) {
      EXPECT_NE(error.description().find(c.says), std::string::npos) << error.description();
    }
  }
}

}  // namespace
}  // namespace davuz::db::odbc
