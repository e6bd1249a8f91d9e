// Long and deep expressions a caller's filter can hold: flat chains of 10,000 terms run, and
// nesting beyond the fixed depth is SQL Server's error 191, never a crash of the process.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_engine.h"

namespace davuz::db::sqlite {
namespace {

class DepthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    engine_ = std::make_unique<TsqlEngine>(db_);
    engine_->Execute("create table t (FID int, FName varchar(10), FAmount money)");
    engine_->Execute("insert into t values (1, 'a', 1) insert into t values (7, 'b', 2) insert into t values (20000, 'c', 3)");
  }
  void TearDown() override {
    engine_.reset();
    sqlite3_close(db_);
  }
  int64_t Count(const std::string& where) {
    BatchResult r = engine_->Execute("select count(*) from t where " + where);
    return r.result_sets.at(0).rows.at(0).at(0).get<int32_t>();
  }
  int NativeError(const std::string& sql) {
    try {
      engine_->Execute(sql);
    } catch (const DbError& e) {
      return e.native_error();
    }
    return 0;
  }
  sqlite3* db_ = nullptr;
  std::unique_ptr<TsqlEngine> engine_;
};

std::string Repeat(int n, const std::function<std::string(int)>& term, const std::string& separator) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    if (k > 1) out += separator;
    out += term(k);
  }
  return out;
}

TEST_F(DepthTest, TenThousandTermsOfOneOperatorRun) {
  EXPECT_EQ(Count(Repeat(10000, [](int k) { return "FID = " + std::to_string(k); }, " or ")), 2);
  EXPECT_EQ(Count(Repeat(10000, [](int k) { return "FID <> " + std::to_string(k); }, " and ")), 1);
  EXPECT_EQ(Count(Repeat(10000, [](int k) { return "(FName = 'x" + std::to_string(k) + "' or FID = 7)"; }, " and ")), 1);
  // The same filter again comes from the translation cache.
  EXPECT_EQ(Count(Repeat(10000, [](int k) { return "FID = " + std::to_string(k); }, " or ")), 2);
}

TEST_F(DepthTest, NestingBeyondTheLimitIsErrorNestedTooDeeply) {
  const std::string parens = std::string(10000, '(') + "FID = 1" + std::string(10000, ')');
  const std::string nots = Repeat(10000, [](int) { return "not"; }, " ") + " FID = 1";
  const std::string minus = "FID = " + Repeat(10000, [](int) { return "-"; }, " ") + "1";
  std::string subqueries = "1";
  for (int k = 0; k < 10000; ++k) subqueries = "(select " + subqueries + ")";
  std::string ifs = Repeat(10000, [](int) { return "if 1 = 1"; }, " ") + " select 1";
  std::string cases = "1";
  for (int k = 0; k < 10000; ++k) cases = "case when FID = 1 then " + cases + " else 0 end";
  for (const std::string& where : {parens, nots, minus, "FID = " + subqueries, "FID = " + cases})
    EXPECT_EQ(NativeError("select count(*) from t where " + where), 191) << where.substr(0, 40);
  EXPECT_EQ(NativeError(ifs), 191);
  // A comparison applied to itself 10,000 times is as deep as it is long.
  EXPECT_NE(NativeError("select count(*) from t where FID" + Repeat(10000, [](int) { return " is null"; }, "")), 0);
}

TEST_F(DepthTest, LongArithmeticChainsFailCleanlyBeyondSQLitesDepth) {
  // SQLite evaluates a chain of 10,000 additions only to 1,000 deep: an error, not a crash.
  EXPECT_NE(NativeError("select " + Repeat(10000, [](int) { return "FID"; }, " + ") + " from t"), 0);
  BatchResult r = engine_->Execute("select " + Repeat(50, [](int) { return "FID"; }, " + ") + " from t where FID = 1");
  EXPECT_EQ(r.result_sets.at(0).rows.at(0).at(0).get<int32_t>(), 50);
}

}  // namespace
}  // namespace davuz::db::sqlite
