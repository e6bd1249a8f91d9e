// Checks of the ledger schema: the SQLite statements run and keep the T-SQL types readable, the
// identity keys, defaults and the opening-balance view behave, the SQL Server script is in step.
#include "schema/ledger_schema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "schema/installation_rows.h"
#include "tests/schema/sqlite_fixture.h"

namespace davuz::schema {
namespace {

using test_support::RawDb;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

/// An insert of one otherwise empty row; columns of a unique index get the row number so that
/// rows stay distinct.
std::string InsertEmptyRow(const TableDef& table, int row_number) {
  // Only columns of unique indexes need a value. The rest, an identity key among them, are left to
  // their defaults, so SQLite picks the id itself.
  std::vector<std::string> columns;
  for (const IndexDef& index : table.indexes) {
    if (!index.unique) continue;
    for (const std::string& column : index.columns) columns.push_back(column);
  }
  // Without a unique index there is nothing to name, and SQLite does not accept an empty column
  // list, hence the DEFAULT VALUES form.
  if (columns.empty()) return "INSERT INTO " + table.name + " DEFAULT VALUES";
  std::string names;
  std::string values;
  // The separator goes before each item but the first. Columns A and B with row number 2 give "(A,
  // B) VALUES (2, 2)", so rows with different numbers cannot clash in a unique index.
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    values += (values.empty() ? "" : ", ") + std::to_string(row_number);
  }
  return "INSERT INTO " + table.name + " (" + names + ") VALUES (" + values + ")";
}

// Gives each test its own ledger with the tables and views made but no installation rows, so
// identity keys start at 1 and counts start at 0. A statement that fails in SetUp is fatal, and
// the test body is then not run.
class LedgerSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& statement : SqliteDdl()) {
      auto error = db_.Exec(statement);
      ASSERT_FALSE(error) << *error << "\nin:\n" << statement;
    }
  }
  RawDb db_;
};

TEST_F(LedgerSchemaTest, EveryTableAndViewExists) {
  for (const TableDef& table : LedgerTables()) {
    // Scalar hands values back as text, hence the comparison with "1". Names in sqlite_master
    // compare with case, so the table must be stored exactly as the definition spells it.
    EXPECT_EQ(db_.Scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='" +
                         table.name + "'"),
              "1")
        << table.name;
  }
  for (const ViewDef& view : LedgerViews()) {
    EXPECT_EQ(db_.Scalar("SELECT count(*) FROM sqlite_master WHERE type='view' AND name='" +
                         view.name + "'"),
              "1")
        << view.name;
  }
}

// The embedded engine takes the first word of a declared type (with its size) as the T-SQL
// type of the column; every column must read back as the type the definition gives it.
TEST_F(LedgerSchemaTest, DeclaredTypesReadBackAsTsqlTypes) {
  for (const TableDef& table : LedgerTables()) {
    // In a table_xinfo row, index 1 is the column name and index 2 the declared type. Equal
    // counts, together with the lookup of each name below, show that no column is missing or
    // extra.
    auto rows = db_.Query("PRAGMA table_xinfo(" + table.name + ")");
    ASSERT_EQ(rows.size(), table.columns.size()) << table.name;
    for (const auto& row : rows) {
      const ColumnDef* column = table.FindColumn(row[1]);
      ASSERT_NE(column, nullptr) << table.name << "." << row[1];
      std::string declared = row[2];
      // SQLite reports "int" and "integer" in capitals; the engine reads types without case.
      std::string first_word = Lower(declared.substr(0, declared.find(' ')));
      // An identity is declared "integer" rather than its T-SQL "int", because only the exact type
      // INTEGER makes a SQLite primary key the self-numbering row id. For others the first word
      // counts: "money integer" is cut at the blank to "money". A type without a blank is kept
      // whole, since find then gives npos.
      std::string expected = column->identity ? "integer" : SqlServerTypeName(*column);
      EXPECT_EQ(first_word, expected) << table.name << "." << column->name;
    }
  }
  // The view keeps the declared types of the columns it passes through.
  auto view_rows = db_.Query("PRAGMA table_xinfo(t_rpbegData)");
  // Name and type are joined into one string, so a single lookup checks that the view has the
  // column and that its declared type came through, second word included.
  std::set<std::string> typed;
  for (const auto& row : view_rows) typed.insert(row[1] + ":" + row[2]);
  EXPECT_TRUE(typed.count("FRemainAmount:money integer"));
  EXPECT_TRUE(typed.count("FFincDate:datetime text"));
  EXPECT_TRUE(typed.count("FID:INT"));
}

// Reads the definition in memory and opens no database, so a wrong name is reported by table and
// column instead of as a failed SQL statement.
TEST(LedgerSchemaDefinition, KeysAndIndexesNameRealColumns) {
  // Kept outside the table loop because SQLite index names share one namespace across the
  // database, while column names need to differ only within their table. insert().second is false
  // on a repeat.
  std::set<std::string> index_names;
  for (const TableDef& table : LedgerTables()) {
    std::set<std::string> column_names;
    for (const ColumnDef& column : table.columns) {
      EXPECT_TRUE(column_names.insert(column.name).second) << table.name << "." << column.name;
      if (column.identity) {
        // SQLite makes an identity the table's INTEGER PRIMARY KEY: it must be the key.
        EXPECT_EQ(table.primary_key, std::vector<std::string>{column.name}) << table.name;
        EXPECT_FALSE(column.nullable) << table.name << "." << column.name;
      }
    }
    for (const std::string& key : table.primary_key) {
      EXPECT_NE(table.FindColumn(key), nullptr) << table.name << " key " << key;
    }
    for (const IndexDef& index : table.indexes) {
      EXPECT_TRUE(index_names.insert(index.name).second) << index.name;
      for (const std::string& column : index.columns) {
        EXPECT_NE(table.FindColumn(column), nullptr) << index.name << " " << column;
      }
    }
  }
}

// A sample of the columns and types the verification statements rely on.
TEST(LedgerSchemaDefinition, ColumnsCarryTheTypesTheLedgerUses) {
  struct Case {
    const char* table;
    const char* column;
    const char* type;
  };
  const Case cases[] = {
      {"t_RP_Contact", "FRemainAmountFor", "money"},
      {"t_RP_Contact", "FFincDate", "datetime"},
      {"t_RP_Contact", "FExchangeRate", "float"},
      {"t_RP_Contact", "FExplanation", "varchar(255)"},
      {"t_RP_Contact", "FNumber", "varchar(80)"},
      {"t_rp_contact", "fstatus", "int"},
      {"t_RP_NewCheckInfo", "FCheckDate", "datetime"},
      {"t_RP_NewCheckInfo", "FTransfer", "smallint"},
      {"t_RP_NewCheckInfo", "FCheckQuantity", "float"},
      {"t_RP_NewCheckInfo", "FExplanation", "varchar(255)"},
      {"t_rp_CheckEntry", "FType", "smallint"},
      {"t_rp_CheckEntry", "FAmountFor_SRC", "money"},
      {"t_rp_CheckEntry", "FQty_SRC", "float"},
      {"t_rp_CheckEntry", "FOrderNo", "varchar(255)"},
      {"t_rp_ARBillOfSH", "FBackAmountFor_Relative", "money"},
      {"t_rp_ARBillOfSH", "FSettleQuantity", "float"},
      {"ICSaleEntry", "FStdAmountIncludeTax", "money"},
      {"ICSaleEntry", "FQuantityReceive_commit", "float"},
      {"ICPurchase", "FArApStatus", "int"},
      {"t_rp_BegDataEntry", "FLinkCheckAmountFor", "money"},
      {"t_rpContractEntry", "FReceiveAmountFor", "money"},
      {"t_rp_NewReceiveBill", "FAdjustExchangeRate", "float"},
      {"t_rp_Bill", "FUnTreadDate", "datetime"},
      {"t_RP_SystemProfile", "FValue", "varchar(255)"},
  };
  for (const Case& c : cases) {
    // The list spells one table both t_RP_Contact and t_rp_contact, so the lookups have to ignore
    // case as SQL does. The assertions on null come before each dereference.
    const TableDef* table = FindTable(c.table);
    ASSERT_NE(table, nullptr) << c.table;
    const ColumnDef* column = table->FindColumn(c.column);
    ASSERT_NE(column, nullptr) << c.table << "." << c.column;
    EXPECT_EQ(SqlServerTypeName(*column), c.type) << c.table << "." << c.column;
  }
}

// Undo deletes rows that ids elsewhere point to: a deleted id must never come back.
TEST_F(LedgerSchemaTest, IdentityKeysNeverReuseDeletedIds) {
  // Counted so that the test cannot pass by finding no identity table at all.
  int identity_tables = 0;
  for (const TableDef& table : LedgerTables()) {
    const ColumnDef* identity = nullptr;
    for (const ColumnDef& column : table.columns) {
      if (column.identity) identity = &column;
    }
    if (identity == nullptr) continue;
    ++identity_tables;
    // Three rows in an empty table get ids 1, 2 and 3, which lets the delete below name id 3 as
    // the newest row.
    for (int row_number = 1; row_number <= 3; ++row_number) {
      ASSERT_FALSE(db_.Exec(InsertEmptyRow(table, row_number))) << table.name;
    }
    // Deleting the highest id is the case that matters: a plain INTEGER PRIMARY KEY takes the
    // largest id present plus one, here 2 + 1 = 3 again, while AUTOINCREMENT goes on to 4. Row
    // number 3 can be used again in the insert because its unique values went with the deleted
    // row.
    ASSERT_FALSE(db_.Exec("DELETE FROM " + table.name + " WHERE " + identity->name + " = 3"));
    ASSERT_FALSE(db_.Exec(InsertEmptyRow(table, 3))) << table.name;
    EXPECT_EQ(db_.Scalar("SELECT max(" + identity->name + ") FROM " + table.name), "4")
        << table.name;
  }
  EXPECT_GE(identity_tables, 2);
  const ColumnDef* contact_key = FindTable("t_RP_Contact")->FindColumn("FID");
  const ColumnDef* record_key = FindTable("t_RP_NewCheckInfo")->FindColumn("FInterID");
  EXPECT_TRUE(contact_key->identity);
  EXPECT_TRUE(record_key->identity);
}

// The record writer leaves unwritten flags to the defaults, and undo compares them with 0.
TEST_F(LedgerSchemaTest, UnwrittenFlagsOfARecordAreZero) {
  // Names only the two ids, so every other value read back comes from a default. typeof shows that
  // the flag is stored as an integer and not as the text '0', which Query's text results could not
  // tell apart. FExplanation has no default and stays NULL.
  ASSERT_FALSE(db_.Exec("INSERT INTO t_RP_NewCheckInfo (FID, FContactID) VALUES (1, 5)"));
  auto rows = db_.Query(
      "SELECT FTransfer, FTransferID, FZXID, FARToAR, FPreToPre, FUnTread, FUnTreadID, "
      "FVoucherID, FIsBad, FBillID, typeof(FTransfer), FExplanation FROM t_RP_NewCheckInfo");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> expected = {"0", "0", "0", "0", "0",       "0",
                                             "0", "0", "0", "0", "integer", "NULL"};
  EXPECT_EQ(rows[0], expected);
}

// "b.FID not in(select FID from t_rp_ARBillOfSH)" finds nothing once a single NULL is among
// the values: receipt lines must carry 0 when they settle no ledger row.
TEST_F(LedgerSchemaTest, ReceiptLinesWithoutALedgerRowKeepNotInListsWorking) {
  // The ledger row gets FID 1. With 0 in the receipt line, "1 NOT IN (0)" is true and the row is
  // counted; with NULL the test would yield NULL and the count would be 0.
  ASSERT_FALSE(db_.Exec("INSERT INTO t_RP_Contact (FType, FNumber) VALUES (3, 'XSFP-0001')"));
  ASSERT_FALSE(db_.Exec("INSERT INTO t_rp_ARBillOfSH (FBillID, FIndex) VALUES (1, 1)"));
  EXPECT_EQ(db_.Scalar("SELECT FID FROM t_rp_ARBillOfSH"), "0");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_RP_Contact b "
                       "WHERE b.FID NOT IN (SELECT FID FROM t_rp_ARBillOfSH)"),
            "1");
}

TEST_F(LedgerSchemaTest, OpeningBalanceViewAnswersByFid) {
  // The view shows FInterID under two names, so key 7 must come back as both FID and FInterID.
  ASSERT_FALSE(db_.Exec(
      "INSERT INTO t_rp_BegData (FInterID, FType, FRemainAmount, FRemainAmountFor, FFincDate) "
      "VALUES (7, 3, 1250.5, 1000.25, '2026-01-31 00:00:00')"));
  // FIsInit is 1, so the CASE must take 1250.5 from the opening balance; the 99 is there to show
  // up if the wrong branch is taken.
  ASSERT_FALSE(db_.Exec("INSERT INTO t_RP_Contact (FType, FIsInit, FBegID, FAmount) "
                        "VALUES (3, 1, 7, 99)"));
  auto rows = db_.Query(
      "SELECT beg.FID, beg.FInterID, "
      "(case b.FIsinit when 1 then beg.FRemainAmount else b.FAmount end), "
      "beg.FRemainAmountFor, beg.FFincDate "
      "FROM t_RP_Contact b LEFT JOIN t_rpbegData beg ON b.FBegID=beg.FID");
  ASSERT_EQ(rows.size(), 1u);
  // The declared type "money integer" gives the column integer affinity, yet 1250.5 keeps its
  // fraction, since SQLite converts a number to an integer only when nothing is lost.
  const std::vector<std::string> expected = {"7", "7", "1250.5", "1000.25",
                                             "2026-01-31 00:00:00"};
  EXPECT_EQ(rows[0], expected);
}

TEST_F(LedgerSchemaTest, TextsCompareWithoutCaseAndTrailingBlanks) {
  // The stored number differs from the one searched for in both case and trailing blanks. SQLite's
  // built-in NOCASE and RTRIM collations each ignore only one of these, so neither would find the
  // row.
  ASSERT_FALSE(db_.Exec("INSERT INTO t_Item (FItemID, FItemClassID, FNumber, FName) "
                        "VALUES (1, 1, 'c001', 'Acme')"));
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Item WHERE FNumber = 'C001  '"), "1");
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM t_Department"), "0");
}

// Reads in binary so that line ends are compared as they are. A file that cannot be opened gives
// an empty string, which the caller then reports as out of step.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The SQL Server scripts are checked in next to the definition; this keeps them in step.
// Regenerate with: DAVUZ_REGENERATE=1 test_schema --gtest_filter='*ScriptsAreInStep*'
TEST(SqlServerScripts, ScriptsAreInStep) {
  const std::string dir = std::string(DAVUZ_TEST_DIR) + "/../schema/sqlserver/";
  const struct {
    std::string path;
    std::string text;
  } scripts[] = {{dir + "ledger.sql", SqlServerDdl()},
                 {dir + "installation.sql", InstallationScript()}};
  const char* regenerate = std::getenv("DAVUZ_REGENERATE");
  for (const auto& script : scripts) {
    // Only the value "1" rewrites the scripts; unset or anything else compares. After writing, the
    // comparison is skipped, so a regenerating run says nothing about whether the old files
    // matched.
    if (regenerate != nullptr && std::string(regenerate) == "1") {
      std::ofstream out(script.path, std::ios::binary | std::ios::trunc);
      out << script.text;
      ASSERT_TRUE(out.good()) << "cannot write " << script.path;
      continue;
    }
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint below and not two whole
    // scripts.
    EXPECT_TRUE(ReadFile(script.path) == script.text)
        << script.path << " is out of step with the schema definition; regenerate it with\n"
        << "  DAVUZ_REGENERATE=1 <build>/tests/test_schema "
           "--gtest_filter='*ScriptsAreInStep*'";
  }
}

TEST(SqlServerScripts, DdlDeclaresIdentityDefaultsAndView) {
  const std::string ddl = SqlServerDdl();
  // The fragments include line breaks and indentation, so a change of layout in SqlServerDdl fails
  // here too. This one also fixes FID as the first column of the table.
  EXPECT_NE(ddl.find("CREATE TABLE t_RP_Contact (\n    FID int IDENTITY(1,1) NOT NULL,"),
            std::string::npos);
  EXPECT_NE(ddl.find("    FInterID int IDENTITY(1,1) NOT NULL,"), std::string::npos);
  EXPECT_NE(ddl.find("FTransfer smallint NULL CONSTRAINT DF_t_RP_NewCheckInfo_FTransfer DEFAULT 0"),
            std::string::npos);
  EXPECT_NE(ddl.find("CREATE VIEW t_rpbegData AS\nSELECT FInterID AS FID, FInterID,"),
            std::string::npos);
  // GO has to stand on a line of its own: it is a batch separator of the SQL Server client tools,
  // not a T-SQL statement.
  EXPECT_NE(ddl.find("CREATE INDEX IX_t_RP_NewCheckInfo_FContactID ON t_RP_NewCheckInfo "
                     "(FContactID);\nGO"),
            std::string::npos);
}

}  // namespace
}  // namespace davuz::schema
