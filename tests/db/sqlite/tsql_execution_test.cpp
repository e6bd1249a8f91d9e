// How the engine runs translated statements: prepared statements kept per handle (and what
// must still hold when they are reused), and the cheaper SQL emitted for exact values and for
// the aggregate SET values of one UPDATE. Each case checks the values, not only the text.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_engine.h"
#include "db/sqlite/tsql_engine_impl.h"

namespace davuz::db::sqlite {
namespace {

class ExecutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    engine_ = std::make_unique<TsqlEngineImpl>(db_);
    Run("create table t (FID int identity(1,1), FName varchar(10), FAmount money)");
  }
  void TearDown() override {
    engine_.reset();
    sqlite3_close(db_);
  }
  BatchResult Run(const std::string& sql, WriteObserver* observer = nullptr) {
    return engine_->Execute(sql, {}, observer, nullptr);
  }
  // The SQLite text the last statement of `sql` ran as.
  std::string Translated(const std::string& sql) {
    std::vector<TraceEntry> trace;
    engine_->Execute(sql, {}, nullptr, &trace);
    return trace.empty() ? std::string() : trace.back().translated;
  }
  std::string Text(const std::string& sql) {
    BatchResult r = Run(sql);
    const Variant& v = r.result_sets.at(0).rows.at(0).at(0);
    return v.IsNull() ? "NULL" : v.ToString();
  }

  sqlite3* db_ = nullptr;
  std::unique_ptr<TsqlEngineImpl> engine_;
};

struct CountingObserver : WriteObserver {
  int calls = 0;
  void BeforePersistentWrite() override { ++calls; }
};

TEST_F(ExecutionTest, KeptStatementsRunAgainWithTheirOwnEffects) {
  const size_t before = engine_->statements().size();
  for (int round = 1; round <= 3; ++round) {
    // The write is recognised from the kept statement too: the observer hears of every run.
    CountingObserver observer;
    BatchResult r = Run("insert into t (FName, FAmount) values ('a', 1.25)", &observer);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(r.rows_affected, 1);
    EXPECT_EQ(Text("select count(*) from t"), std::to_string(round));
  }
  EXPECT_EQ(engine_->statements().size(), before + 2);
  EXPECT_EQ(Text("select sum(FAmount) from t"), "3.75");

  // Kept statements are reset: nothing is left busy on the handle between batches. Preparing
  // another statement does not expire them (no schema change here): none was prepared twice.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s)) {
    EXPECT_FALSE(sqlite3_stmt_busy(s)) << sqlite3_sql(s);
    EXPECT_EQ(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0), 0) << sqlite3_sql(s);
  }
}

// Statements of one shape (other ids) share one prepared statement, the numbers bound; each
// keeps its own result. Where a number is a position or part of a key (ORDER BY, GROUP BY) or
// DDL, it stays printed.
TEST_F(ExecutionTest, StatementsOfOneShapeShareOnePreparedStatement) {
  Run("insert into t (FName, FAmount) values ('a', 1) insert into t (FName, FAmount) values ('b', 2)");
  Run("insert into t (FName, FAmount) values ('c', 3)");
  const size_t before = engine_->statements().size();
  for (int id : {1, 2, 3, 2}) {
    EXPECT_EQ(Text("select FName from t where FID = " + std::to_string(id) + " and FAmount < 7"),
              std::string(1, static_cast<char>('a' + id - 1)));
    EXPECT_EQ(Run("update t set FAmount = FAmount + " + std::to_string(id) + " where FID = " + std::to_string(id))
                  .rows_affected,
              1);
  }
  EXPECT_EQ(engine_->statements().size(), before + 2);
  EXPECT_EQ(Text("select sum(FAmount) from t"), "14");  // 1+1, 2+2+2, 3+3

  EXPECT_EQ(Text("select FName from t where FID > 1 order by 1 desc"), "c");
  EXPECT_EQ(Text("select FName from t where FID > 2 order by 1 desc"), "c");
  // A read in order of columns binds the numbers of its condition: one statement.
  const size_t ordered = engine_->statements().size();
  for (int id : {1, 2, 3}) {
    EXPECT_EQ(Text("select FName from t where FID >= " + std::to_string(id) + " order by FAmount desc, FID"), id == 3 ? "c" : "b");
    EXPECT_EQ(Text("select FName from t where FID <= " + std::to_string(id) + " order by FAmount, FID"), "a");
  }
  EXPECT_EQ(engine_->statements().size(), ordered + 2);
  EXPECT_EQ(Text("select count(*) from t where FID < 3 group by FAmount % 2 order by 1"), "2");
  Run("create table #d (a int default(7), b int)");
  Run("insert into #d (b) values (5)");
  EXPECT_EQ(Text("select a + b from #d"), "12");
}

// Amounts written as decimals of one length and scale share one prepared statement too, bound
// as ten-thousandths; the trace still shows each statement's own amount. Another scale is
// another shape, and a decimal that is not money is put back as written.
TEST_F(ExecutionTest, AmountsOfOneScaleShareOnePreparedStatement) {
  Run("insert into t (FName, FAmount) values ('a', 0)");
  const size_t before = engine_->statements().size();
  const std::pair<const char*, const char*> amounts[] = {
      {"12.34", "+ 123400"}, {"56.78", "+ 567800"}, {"-0.01", "+ -100"}, {"0.05", "+ 500"}};
  for (const auto& [amount, scaled] : amounts) {
    const std::string sql = std::string("update t set FAmount = FAmount + ") + amount + " where FID = 1";
    EXPECT_NE(Translated(sql).find(scaled), std::string::npos) << amount;
  }
  EXPECT_EQ(engine_->statements().size(), before + 2);  // "+ -0.01" reads otherwise than "+ 0.05"
  EXPECT_EQ(Text("select FAmount from t"), "69.16");
  Run("update t set FAmount = FAmount + 1.5 where FID = 1");  // scale 1: a shape of its own
  EXPECT_EQ(engine_->statements().size(), before + 3);
  EXPECT_EQ(Text("select FAmount from t"), "70.66");
  EXPECT_EQ(Text("select count(*) from t where FAmount * 1.25 > 88.32"), "1");
  EXPECT_EQ(Text("select count(*) from t where FAmount * 1.25 > 88.33"), "0");
}

// Batches of one shape run the steps translated for the first of them; the trace and the
// errors still show each batch's own text and translation.
TEST_F(ExecutionTest, BatchesOfOneShapeShowTheirOwnTexts) {
  Run("insert into t (FName, FAmount) values ('a', 1) insert into t (FName, FAmount) values ('b', 2)");
  // Amounts are bound as ten-thousandths.
  const struct {
    int id;
    const char* amount;
    const char* scaled;
  } cases[] = {{1, "1.25", "12500"}, {2, "2.50", "25000"}, {1, "0.75", "7500"}};
  for (const auto& [id, amount, scaled] : cases) {
    const std::string sql = "update t set FAmount = FAmount + " + std::string(amount) +
                            " where FID = " + std::to_string(id);
    std::vector<TraceEntry> trace;
    engine_->Execute(sql, {}, nullptr, &trace);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].issued, sql);
    EXPECT_EQ(trace[0].translated, Translated(sql)) << "the same batch again, run a second time";
    EXPECT_NE(trace[0].translated.find(scaled), std::string::npos) << trace[0].translated;
  }
  for (int id : {1, 2}) {
    const std::string sql = "update t set FName = FName + 'longer text' where FID = " + std::to_string(id);
    try {
      Run(sql);
      FAIL() << "no truncation error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.native_error(), 8152);
      EXPECT_EQ(e.issued(), sql);
      EXPECT_NE(e.translated().find("= " + std::to_string(id)), std::string::npos) << e.translated();
    }
  }
  // Every update ran twice; the failed ones changed nothing.
  EXPECT_EQ(Text("select FName + ':' + convert(varchar(20), FAmount) from t where FID = 1"), "a:5.00");
  EXPECT_EQ(Text("select FName + ':' + convert(varchar(20), FAmount) from t where FID = 2"), "b:7.00");
}

TEST_F(ExecutionTest, KeptStatementsFollowTempTablesDroppedAndCreatedAgain) {
  Run("create table #w (a int, b varchar(5)) insert into #w (a, b) values (1, 'x')");
  EXPECT_EQ(Text("select b from #w"), "x");
  Run("drop table #w");
  EXPECT_THROW(Run("select b from #w"), DbError);
  // The same text over a table of other columns: re-prepared, reads the new column.
  Run("create table #w (b int, a int) insert into #w (b, a) values (7, 8)");
  EXPECT_EQ(Text("select b from #w"), "7");
  engine_->DropTempTables();
  EXPECT_THROW(Run("select b from #w"), DbError);
}

TEST_F(ExecutionTest, AFailedStatementIsNotKeptAndTheNextRunFailsAlike) {
  Run("create table #n (FNumber varchar(4))");
  Run("insert into #n (FNumber) values ('A1')");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Run("update #n set FNumber = FNumber + '-long'");
      FAIL() << "no truncation error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.native_error(), 8152);
    }
    // The statement is atomic: no row kept a part of the change.
    EXPECT_EQ(Text("select FNumber from #n"), "A1");
  }
}

// tsql_chklen counts characters, not bytes: four Chinese characters fit varchar(4).
TEST_F(ExecutionTest, TextLengthsAreCharactersAfterTheByteShortcut) {
  Run("create table #c (FNumber varchar(4))");
  Run("insert into #c (FNumber) values ('A')");
  Run("update #c set FNumber = '应收' + '单' + FNumber");
  EXPECT_EQ(Text("select FNumber from #c"), "应收单A");
  Run("update #c set FNumber = FNumber + '  '");  // trailing blanks beyond the length are cut
  EXPECT_EQ(Text("select len(FNumber) from #c"), "4");
  EXPECT_THROW(Run("update #c set FNumber = FNumber + 'B'"), DbError);

  // Two literals are joined at translation, yet too long a result still fails where it runs:
  // the statement before it in the batch has run.
  EXPECT_NE(Translated("select 'ab' + 'c' + FNumber from #c").find("('abc' || "), std::string::npos);
  try {
    Run("insert into #c (FNumber) values ('Z') update #c set FNumber = 'abcd' + 'e' where FNumber = 'Z'");
    FAIL() << "no truncation error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.native_error(), 8152);
  }
  EXPECT_EQ(Text("select count(*) from #c where FNumber = 'Z'"), "1");
}

// A CASE of decimal columns and integers is already exact at the column's scale: written
// without round(); anything computed keeps it.
TEST_F(ExecutionTest, ExactCaseValuesAreWrittenWithoutRounding) {
  Run("create table #q (k int, q1 decimal(28,10), q2 decimal(28,10), f float, m money)");
  Run("insert into #q (k, q1, q2, f, m) values (1, 2.5, 0, 0.123456789012345, 1.2345)");
  Run("insert into #q (k, q1, q2, f, m) values (2, 1.0000000001, 0, 1.5, 2)");
  const std::string exact = Translated(
      "update #q set q2 = (case k when 1 then q1 when 2 then isnull(q1, 0) else 0 end), m = (case k when 1 then m else 0 end)");
  EXPECT_EQ(exact.find("round("), std::string::npos) << exact;
  EXPECT_EQ(Text("select sum(q2) from #q"), "3.5000000001");

  struct Case {
    const char* sql;
    const char* round;  // what must stay in the translation
  } rounded[] = {
      {"update #q set q2 = (case k when 1 then f else q1 end)", "round("},   // a float branch
      {"update #q set q2 = (case k when 1 then q1 * 3 else 0 end)", "round("},  // computed
      {"update #q set m = (case k when 1 then q1 else 0 end)", "tsql_mny("},  // 10 decimals into money
  };
  for (const auto& c : rounded) {
    const std::string sql = Translated(c.sql);
    EXPECT_NE(sql.find(c.round), std::string::npos) << c.sql << "\n" << sql;
  }
  EXPECT_EQ(Text("select m from #q where k = 1"), "2.5");
  EXPECT_EQ(Text("select q2 from #q where k = 1"), "7.5");
}

// The totals row of the log: four sums of one table, read in one pass, from the rows as they
// were before the update, on the row the WHERE picks only.
TEST_F(ExecutionTest, AggregatesOfOneSourceAreReadOnceBeforeTheUpdate) {
  Run("create table #s (FSortID int, a1 money, a2 money, n int)");
  Run("insert into #s (FSortID, a1, a2, n) values (1, 10.5, 1, 1)");
  Run("insert into #s (FSortID, a1, a2, n) values (1, 0.25, 2, 2)");
  Run("insert into #s (FSortID, a1, a2, n) values (-100, 0, 0, 0)");
  const std::string totals =
      "update a set a.a1=(select sum(a1) from #s), a.a2=(select sum(a2) from #s), a.n=(select count(*) from #s)"
      " from #s a where a.FSortID=-100";
  const std::string sql = Translated(totals);  // runs it once
  EXPECT_NE(sql.find("\"_agg1\""), std::string::npos) << sql;
  EXPECT_EQ(sql.find("\"_agg2\""), std::string::npos) << sql;
  EXPECT_EQ(Text("select a1 from #s where FSortID=-100"), "10.75");
  EXPECT_EQ(Text("select a2 from #s where FSortID=-100"), "3");
  EXPECT_EQ(Text("select n from #s where FSortID=-100"), "3");
  // Again: the sums take the totals row as it was before this update.
  BatchResult r = Run(totals);
  EXPECT_EQ(r.rows_affected, 1);
  EXPECT_EQ(Text("select a1 from #s where FSortID=-100"), "21.5");
  EXPECT_EQ(Text("select a2 from #s where FSortID=-100"), "6");

  // No row picked: nothing changes, no row counted.
  EXPECT_EQ(Run("update a set a.a1=(select sum(a1) from #s), a.a2=(select max(a2) from #s) from #s a where a.FSortID=5")
                .rows_affected,
            0);
  // Over no rows the sums are NULL, as each subquery alone would give.
  Run("create table #e (v money)");
  Run("update a set a.a1=(select sum(v) from #e), a.a2=(select sum(v) from #e) from #s a where a.FSortID=-100");
  EXPECT_EQ(Text("select isnull(a1, -1) from #s where FSortID=-100"), "-1");
}

TEST_F(ExecutionTest, OtherSubqueriesInSetStayAsWritten) {
  Run("create table #s (g int, v int, w int)");
  Run("insert into #s (g, v, w) values (1, 1, 0)");
  Run("insert into #s (g, v, w) values (1, 2, 0)");
  Run("insert into #s (g, v, w) values (2, 5, 0)");
  struct Case {
    const char* sql;
    const char* w_of_g2;  // w of the row of group 2 afterwards
  } cases[] = {
      // Correlated with the target: one value per row.
      {"update a set a.w=(select sum(v) from #s x where x.g=a.g), a.v=(select max(v) from #s x where x.g=a.g) from #s a",
       "5"},
      // Different sources (a WHERE of its own): one scan each.
      {"update #s set w=(select sum(v) from #s where g=1), v=(select sum(v) from #s)", "3"},
      // Not one row by construction (TOP): left to the one-row check.
      {"update #s set w=(select top 1 v from #s where g=2 order by v), v=(select top 1 v from #s where g=2 order by v)",
       "5"},
  };
  for (const auto& c : cases) {
    const std::string sql = Translated(c.sql);
    EXPECT_EQ(sql.find("_agg"), std::string::npos) << c.sql << "\n" << sql;
    EXPECT_EQ(Text("select w from #s where g=2"), c.w_of_g2) << c.sql;
    Run("update #s set w=0");
    Run("delete from #s");
    Run("insert into #s (g, v, w) values (1, 1, 0) insert into #s (g, v, w) values (1, 2, 0) insert into #s (g, v, w) values (2, 5, 0)");
  }
}

}  // namespace
}  // namespace davuz::db::sqlite

namespace davuz::db::sqlite {
namespace {

// A row inserted into a table with an identity whose new id equals the row id of the last
// insert into a table without one still sets @@IDENTITY: on a new ledger the first bill gets
// id 1 right after entry rows got row id 1.
TEST(IdentityTest, AnInsertWhoseIdRepeatsTheLastOneOfAnotherTableSetsTheIdentity) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    TsqlEngineImpl engine(db);
    engine.Execute("create table a (FName varchar(10))", {}, nullptr, nullptr);
    engine.Execute("create table b (FID int identity(1,1), FName varchar(10))", {}, nullptr, nullptr);
    engine.Execute("insert into a (FName) values ('x')", {}, nullptr, nullptr);
    engine.Execute("insert into b (FName) values ('y')", {}, nullptr, nullptr);
    BatchResult r = engine.Execute("select @@IDENTITY", {}, nullptr, nullptr);
    ASSERT_FALSE(r.result_sets.at(0).rows.at(0).at(0).IsNull());
    EXPECT_EQ(r.result_sets.at(0).rows.at(0).at(0).ToLong(), 1);
    // An insert of no row leaves it as it was.
    engine.Execute("insert into b (FName) select FName from a where 1=0", {}, nullptr, nullptr);
    EXPECT_EQ(engine.Execute("select @@IDENTITY", {}, nullptr, nullptr).result_sets.at(0).rows.at(0).at(0).ToLong(), 1);
  }
  sqlite3_close(db);
}

// The schema is looked at again whenever another handle may have changed it: outside a write
// transaction, and in the next transaction; inside one write transaction, after the handle's
// own DDL and after a rollback that undid it.
TEST(SchemaCheckTest, ChangesByOtherHandlesAndOwnDdlAreSeen) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("davuz_schema_check_" + std::to_string(::getpid()) + ".db")).string();
  std::filesystem::remove(path);
  sqlite3* own = nullptr;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &own), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  {
    TsqlEngineImpl engine(own);
    auto text = [&](const std::string& sql) {
      const BatchResult r = engine.Execute(sql, {}, nullptr, nullptr);
      const Variant& v = r.result_sets.at(0).rows.at(0).at(0);
      return v.IsNull() ? std::string("NULL") : v.ToString();
    };
    engine.Execute("create table s (FID int)", {}, nullptr, nullptr);
    engine.Execute("insert into s (FID) values (1)", {}, nullptr, nullptr);
    EXPECT_EQ(text("select count(*) from s"), "1");
    ASSERT_EQ(sqlite3_exec(other, "alter table s add FName varchar(10)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(text("select FName from s"), "NULL");

    ASSERT_EQ(sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(text("select FID from s"), "1");
    engine.Execute("create table s2 (FNote varchar(10))", {}, nullptr, nullptr);
    engine.Execute("insert into s2 (FNote) values ('x')", {}, nullptr, nullptr);
    EXPECT_EQ(text("select FNote from s2"), "x");
    engine.Execute("create table #t (a int) insert into #t (a) values (5)", {}, nullptr, nullptr);
    EXPECT_EQ(text("select a from #t"), "5");
    engine.Execute("drop table #t", {}, nullptr, nullptr);
    EXPECT_THROW(engine.Execute("select a from #t", {}, nullptr, nullptr), DbError);
    engine.Execute("create table #t (a money) insert into #t (a) values (5)", {}, nullptr, nullptr);
    EXPECT_EQ(text("select a from #t"), "5");  // read as money, not as the int of the first #t
    engine.Execute("create table #r (b int) insert into #r (b) values (7)", {}, nullptr, nullptr);
    EXPECT_EQ(text("select b from #r"), "7");
    ASSERT_EQ(sqlite3_exec(own, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // The rollback took s2 and #r with it.
    EXPECT_THROW(engine.Execute("select FNote from s2", {}, nullptr, nullptr), DbError);
    EXPECT_THROW(engine.Execute("select b from #r", {}, nullptr, nullptr), DbError);

    ASSERT_EQ(sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(text("select FID from s"), "1");
    ASSERT_EQ(sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "alter table s add FMore int; update s set FMore = 3", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(text("select FMore from s"), "3");
    ASSERT_EQ(sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(own);
  sqlite3_close(other);
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
}

}  // namespace
}  // namespace davuz::db::sqlite
