// Tests of the T-SQL statement splitter: the ledger's own statements stay one statement each, and
// whatever a filter or sort fragment appends after them is seen as the statement it begins.
#include "db/tsql_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace davuz::db {
namespace {

// The tests pass fragments of SQL to CountStatements and SplitStatements and compare the answers
// with values worked out by hand. The table here checks only the number, over many shapes of text;
// the second test checks where each piece begins and ends. Neither needs a database, since both
// functions work on the text alone.
TEST(TsqlStatementsTest, CountsStatementsAsSqlServerDividesThem) {
  struct Case {
    const char* label;
    std::string text;
    size_t statements;
  };
  // A keyword counts by its place, not by its spelling: "set" belongs to an update but stands
  // alone after a declare, and "select" continues an insert or a "union all". In the undo batch,
  // update, delete, if, update and select make five, the two begin blocks add one each, and "else"
  // adds none, which gives 7. The stray bracket in "(a=1) ) delete" must not hide the delete.
  const Case cases[] = {
      {"empty", "", 0},
      {"only comments and semicolons", " -- note\n /* a /* nested */ one */ ;; ", 0},
      {"one select", "select FID from t_RP_Contact where FID=1", 1},
      {"select with case, joins, union all and order by",
       "  select k.*, (case when d.FType>=1 and d.FType<=2 then 5 else 8 end)FSortType  From  "
       "t_RP_NewCheckInfo k  join t_RP_Contact d on  k.FContactID=d.FID  where k.FRP=1 "
       "union all select k.*,1 from t_RP_NewCheckInfo k order by 1",
       1},
      {"select into a temp table with a hint", "select * into #TmpCheckInfo from t_rp_contact with (nolock)", 1},
      {"insert of a select", " insert into #TmpCheckInfo(FID,FNumber)\n select FID,FNumber from t_RP_Contact", 1},
      {"insert of values", "insert into t(a) values(1)", 1},
      {"update with set and from", " update a set a.FAmount=b.FAmount from #t a join t_rp_contact b on a.FID=b.FID", 1},
      {"a common table expression", "with x as (select 1 a) select a from x", 1},
      {"offset and fetch", "select FID from t order by FID offset 5 rows fetch next 5 rows only", 1},
      {"words of statements inside brackets, literals, names and comments",
       "select (select 1), 'a; drop table t', [x;delete], \"y update\" -- ; insert\n from t /* ; exec */", 1},
      {"a qualified name spelling a keyword", "select t.[Open], s.open from t", 1},
      {"two statements with a semicolon", "select 1; select 2", 2},
      {"two statements without one", "select FID from t where 1=1 update t set FAmount=0", 2},
      {"a sort that ends the statement", "select * from t order by 1; update t_RP_Contact set FRemainAmount=0", 2},
      {"a filter that closes a bracket", "select * from t where (a=1) ) delete from t", 2},
      {"a batch of the undo",
       " update t_RP_Contact set  FRemainAmount=FRemainAmount+(1), FDue=0  where FID=5; delete from t_rp_CheckEntry "
       "where FInterID=3; if not exists(select 1 from t_RP_NewCheckInfo where FContactID=5) begin  update "
       "t_RP_Contact set FStatus=FStatus & 251 where FID=5; end  else  begin \r\nSelect 1 end ",
       7},
      {"declare and set", "set nocount on declare @CheckInfo nvarchar(500) set @CheckInfo=''", 3},
      {"an unclosed literal runs to the end", "select 'a; update t set a=1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CountStatements(c.text), c.statements) << c.text;
  }
}

TEST(TsqlStatementsTest, SplitGivesTheTextOfEachStatement) {
  const std::vector<std::string_view> parts =
      SplitStatements("select 1 ;\n  update t set a=1 -- the end\n if exists(select 1) print 'x' else print 'y'");
  // The semicolon, the blanks around each piece, the trailing comment and the word "else" belong
  // to no piece. The condition of the "if" ends as a piece of its own, apart from the print it
  // guards. Comparing whole vectors also fails on an extra empty piece or a changed order.
  const std::vector<std::string_view> expected = {"select 1", "update t set a=1", "if exists(select 1)",
                                                  "print 'x'", "print 'y'"};
  EXPECT_EQ(parts, expected);
}

}  // namespace
}  // namespace davuz::db
