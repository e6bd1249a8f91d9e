// Engine behaviour that the corpus files cannot show: the write observer, traces, error context,
// the bounded translation cache, temp-table drops by the owner, and the like/datetime helpers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_engine.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_functions.h"

namespace davuz::db::sqlite {
namespace {

// Gives each test its own in-memory database with an empty table t. The identity column starts at
// 1, so the tests can rely on the first inserted row having FID 1.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    engine_ = std::make_unique<TsqlEngine>(db_);
    engine_->Execute("create table t (FID int identity(1,1), FName varchar(10), FAmount money)");
  }
  void TearDown() override {
    // The engine works on db_, so it has to be gone before the connection is closed.
    engine_.reset();
    sqlite3_close(db_);
  }
  sqlite3* db_ = nullptr;
  std::unique_ptr<TsqlEngine> engine_;
};

// Counts the calls of one batch; the test makes a new one for each case.
struct CountingObserver : WriteObserver {
  int calls = 0;
  void BeforePersistentWrite() override { ++calls; }
};

// Writes to temp tables must not reach the observer, two inserts in one batch must reach it once,
// and a select before the update must not hide the write. The cases share t, so the rows inserted
// by the third are there for the fourth.
TEST_F(EngineTest, ObserverIsCalledOnceBeforeTheFirstPersistentWriteOnly) {
  struct Case {
    const char* sql;
    int calls;
  } cases[] = {
      {"select count(*) from t", 0},
      {"create table #x (a int) insert into #x values (1) drop table #x", 0},
      {"insert into t (FName) values ('a') insert into t (FName) values ('b')", 1},
      {"select 1 update t set FAmount = 1 where FID = 1", 1},
  };
  for (const auto& c : cases) {
    CountingObserver observer;
    engine_->Execute(c.sql, {}, &observer);
    EXPECT_EQ(observer.calls, c.calls) << c.sql;
  }
}

TEST_F(EngineTest, TraceHoldsIssuedAndTranslatedText) {
  std::vector<TraceEntry> trace;
  engine_->Execute("select isnull(FName, '') from t where FID = 1", {}, nullptr, &trace);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].issued, "select isnull(FName, '') from t where FID = 1");
  EXPECT_NE(trace[0].translated.find("ifnull("), std::string::npos);

  // A batch that stops at a run-time error lists the statement that failed last.
  trace.clear();
  // The insert succeeds and becomes the first entry. The cast then meets 'a', which is no date, so
  // the failure comes while the second statement runs and not while the batch is translated.
  EXPECT_THROW(engine_->Execute("insert into t (FName) values ('a') select cast(FName as datetime) from t", {},
                                nullptr, &trace),
               DbError);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1].issued, "select cast(FName as datetime) from t");
}

// Each batch must throw; FAIL() right after Execute keeps a batch that unexpectedly succeeds from
// passing the test.
TEST_F(EngineTest, ErrorsCarryNumberStateAndContext) {
  try {
    engine_->Execute("raiserror('ObjectExists', 16, 1)");
    FAIL();
  } catch (const DbError& e) {
    // SQL Server gives 50000 to errors raised with a message text instead of a message number.
    EXPECT_EQ(e.native_error(), 50000);
    EXPECT_EQ(e.message(), "ObjectExists");
    EXPECT_EQ(e.issued(), "raiserror('ObjectExists', 16, 1)");
  }
  try {
    engine_->Execute("select FNope from t");
    FAIL();
  } catch (const DbError& e) {
    // 207 is SQL Server's invalid column name, and 42S22 is the matching ODBC state for a column
    // not found.
    EXPECT_EQ(e.native_error(), 207);
    EXPECT_EQ(e.sql_state(), "42S22");
    EXPECT_EQ(e.issued(), "select FNope from t");
  }
}

TEST_F(EngineTest, ResultColumnsCarryAdoTypes) {
  engine_->Execute("insert into t (FName, FAmount) values ('a', 1.5)");
  BatchResult r = engine_->Execute("select FID, FName, FAmount, max(FAmount) m from t group by FID, FName, FAmount");
  ASSERT_EQ(r.result_sets.size(), 1u);
  const auto& cols = r.result_sets[0].columns;
  // These are ADO's DataTypeEnum values: 3 is adInteger, 200 adVarChar and 6 adCurrency. The
  // aggregate in the last column must keep the money type of its argument.
  EXPECT_EQ(cols[0].ado_type, 3);
  EXPECT_EQ(cols[1].ado_type, 200);
  EXPECT_EQ(cols[1].defined_size, 10);
  EXPECT_EQ(cols[2].ado_type, 6);
  EXPECT_EQ(cols[3].ado_type, 6);
  EXPECT_EQ(cols[3].name, "m");
  // The raw value counts ten-thousandths, so 1.5 is 15000.
  EXPECT_EQ(r.result_sets[0].rows[0][3].get<Currency>(), Currency::FromRaw(15000));
}

// Dropping #a alone must leave #b readable; dropping all must then remove #b. The last create
// succeeds only if the name is really free again.
TEST_F(EngineTest, DropTempTablesRemovesEveryTempTableOfTheHandle) {
  BatchResult r = engine_->Execute("create table #a (x int) create table #b (y int)");
  EXPECT_EQ(r.temp_tables_created, (std::vector<std::string>{"#a", "#b"}));
  engine_->DropTempTable("#a");
  EXPECT_THROW(engine_->Execute("select * from #a"), DbError);
  engine_->Execute("select * from #b");
  engine_->DropTempTables();
  EXPECT_THROW(engine_->Execute("select * from #b"), DbError);
  engine_->Execute("create table #b (z int)");
}

// Checks both sides of the helper index: SQLite's temp schema must list it for a range on a
// column, while the trace must still show one statement that does not mention it. The third update
// joins its conditions with "or" and must get no index.
TEST_F(EngineTest, WindowedUpdateOfATempTableSeeksThroughAnIndexOutsideTheTrace) {
  const struct {
    const char* sql;
    const char* index_on;  // column of the seek index, or none
  } cases[] = {
      {"Update a\n set a.FLabel='low' from #w  a where a.FCheckID>=1 and a.FCheckID<=2", "FCheckID"},
      {"update #w set FLabel='mid' where FCheckID between 3 and 4", "FCheckID"},
      {"update #w set FLabel='odd' where FLabel = 'n' or FCheckID = 5", nullptr},
  };
  for (const auto& c : cases) {
    // Dropping a table drops its indexes as well, so the schema query below sees only what this
    // case created.
    engine_->DropTempTables();
    engine_->Execute("create table #w (FCheckID int, FLabel varchar(20))");
    for (int id = 1; id <= 6; ++id) {
      engine_->Execute("insert into #w (FCheckID, FLabel) values (" + std::to_string(id) + ", 'n')");
    }
    std::vector<TraceEntry> trace;
    const BatchResult r = engine_->Execute(c.sql, {}, nullptr, &trace);
    ASSERT_EQ(trace.size(), 1u) << c.sql;
    EXPECT_EQ(trace[0].issued, c.sql);
    EXPECT_EQ(trace[0].translated.find("INDEX"), std::string::npos) << trace[0].translated;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "select group_concat(sql) from sqlite_temp_master where type='index'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // An aggregate without GROUP BY returns one row even over no indexes, with NULL as its value,
    // hence the check for a null pointer. The text is copied before sqlite3_finalize, which ends
    // the life of the pointer.
    const std::string made = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(stmt);
    if (c.index_on) {
      EXPECT_NE(made.find(std::string("(\"") + c.index_on + "\")"), std::string::npos) << made;
    } else {
      EXPECT_EQ(made, "") << c.sql;
    }
    // Six rows start with the label 'n', so the two windows update two rows each and the last
    // statement all six.
    EXPECT_GT(r.rows_affected, 0) << c.sql;
  }
  // The labels go to the rows of the window only.
  engine_->DropTempTables();
  engine_->Execute("create table #w (FCheckID int, FLabel varchar(20))");
  for (int id = 1; id <= 4; ++id) {
    engine_->Execute("insert into #w (FCheckID, FLabel) values (" + std::to_string(id) + ", 'n')");
  }
  engine_->Execute("Update a\n set a.FLabel='low' from #w  a where a.FCheckID>=2 and a.FCheckID<=3");
  const BatchResult labelled = engine_->Execute("select FLabel from #w order by FCheckID");
  std::vector<std::string> labels;
  for (const auto& row : labelled.result_sets.at(0).rows) labels.push_back(row[0].get<std::string>());
  EXPECT_EQ(labels, (std::vector<std::string>{"n", "low", "low", "n"}));
}

TEST_F(EngineTest, StatementsOfOneShapeKeepTheirOwnNumbers) {
  engine_->Execute("insert into t (FName, FAmount) values ('a', 1) insert into t (FName, FAmount) values ('b', 2)");
  // The four texts differ only in the number. Going back to 1 and 2 shows that a translation
  // reused for the shape takes the number of the current text: a stale one would return the other
  // row's name.
  for (int id : {1, 2, 1, 2}) {
    std::vector<TraceEntry> trace;
    BatchResult r = engine_->Execute("select FName from t where FID = " + std::to_string(id) + " and 1=1", {},
                                     nullptr, &trace);
    ASSERT_EQ(r.result_sets.at(0).rows.size(), 1u);
    EXPECT_EQ(r.result_sets[0].rows[0][0].get<std::string>(), id == 1 ? "a" : "b");
    EXPECT_EQ(trace.at(0).issued, "select FName from t where FID = " + std::to_string(id) + " and 1=1");
  }
  // Positions in ORDER BY are not numbers to lift: each text keeps its own order.
  auto first = engine_->Execute("select FID, FName from t order by 1 desc");
  auto second = engine_->Execute("select FID, FName from t order by 2 asc");
  // Descending by the first column puts FID 2 on top; ascending by the second puts "a" on top.
  EXPECT_EQ(first.result_sets[0].rows[0][0].get<int32_t>(), 2);
  EXPECT_EQ(second.result_sets[0].rows[0][1].get<std::string>(), "a");
}

// Sends 50 more distinct texts through Translate than the cache may hold entries, so some must be
// evicted. Asking for the first text every 100 rounds keeps it recent.
TEST(TranslationCacheTest, StaysWithinItsBoundsAndEvictsTheLeastRecentlyUsed) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    // The inner block destroys the engine before sqlite3_close is called on its connection.
    TsqlEngineImpl engine(db);
    engine.Execute("create table t (a int)", {}, nullptr, nullptr);
    const size_t limit = TsqlEngineImpl::kCacheEntries;
    auto first = engine.Translate("select a from t where a = 0", {});
    for (size_t n = 1; n < limit + 50; ++n) {
      engine.Translate("select a from t where a = " + std::to_string(n), {});
      if (n % 100 == 0) engine.Translate("select a from t where a = 0", {});  // keep it recent
    }
    EXPECT_LE(engine.cache().size(), limit);
    EXPECT_LE(engine.cache().bytes(), engine.cache().max_bytes());
    // Compares shared pointers, so it passes only if the very same program comes back, not an
    // equal one translated anew.
    EXPECT_EQ(engine.Translate("select a from t where a = 0", {}), first);
    auto evicted_again = engine.Translate("select a from t where a = 1", {});
    EXPECT_NE(evicted_again, nullptr);
  }
  sqlite3_close(db);
}

// The patterns ignore case, so "a" matches "A" and the range b-d matches "C", which the negated
// range rejects. With '!' as escape character the percent sign is literal: "10%" matches and "10x"
// does not.
TEST(TsqlFunctionsTest, LikeAndDatesFollowSqlServer) {
  EXPECT_TRUE(TsqlLike("a[b-d]%", "ACx"));
  EXPECT_FALSE(TsqlLike("a[^b-d]%", "ACx"));
  EXPECT_TRUE(TsqlLike("10!%", "10%", '!'));
  EXPECT_FALSE(TsqlLike("10!%", "10x", '!'));
  EXPECT_EQ(CanonicalDateTime("2024/1/31 8:05"), "2024-01-31 08:05:00");
  EXPECT_EQ(CanonicalDateTime("20240229"), "2024-02-29 00:00:00");
  // 2023 is not a leap year, so the day does not exist and no value comes back, unlike 29 February
  // 2024 above.
  EXPECT_EQ(CanonicalDateTime("2023-02-29"), std::nullopt);
  EXPECT_EQ(CanonicalDateTime(""), "1900-01-01 00:00:00");
}

}  // namespace
}  // namespace davuz::db::sqlite
