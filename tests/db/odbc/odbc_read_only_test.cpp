// The read-only check of batches for SQL Server: the lists' and the log's own work on their
// temp tables passes, anything that would change the ledger is named.
#include <gtest/gtest.h>

#include "db/odbc/odbc_read_only.h"

namespace davuz::db::odbc {
namespace {

// Feeds batches to WriteBeyondTempTables, which returns nothing for a batch that only reads or
// touches temp tables, and otherwise the first words of the write in upper case.
TEST(OdbcReadOnlyTest, ReadsAndTempTableWorkPassWritesAreNamed) {
  struct Case {
    const char* batch;
    const char* write;  ///< nullptr: the batch only reads
  };
  // An alias is followed to its table: update t passes because t is #TmpCheckInfo, while delete c
  // fails because c is t_RP_Contact, though the answer still says DELETE C. Write words inside
  // quotes or comments do not count. A bracketed target is reported as [] without its name, but it
  // is still a write.
  const Case cases[] = {
      {"SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED", nullptr},
      {"select FID, FUpdateDate from t_RP_Contact where FNumber = 'INSERT INTO t_x' -- DELETE t", nullptr},
      {"select * into #TmpCheckInfo from t_rp_CheckInfo where 1 = 0", nullptr},
      {"create table #TmpBillCheckList (FID int); insert into #TmpBillCheckList (FID) select FID from t_RP_Contact",
       nullptr},
      {"update t set t.FCheckType = 1 from #TmpCheckInfo t inner join t_RP_Contact c on c.FID = t.FID", nullptr},
      {"update #TmpCheckInfo set FNote = 'x'; delete from #TmpCheckInfo where FID = 0", nullptr},
      {"delete t from #TmpCheckInfo as t where t.FID = 0; drop table #TmpCheckInfo", nullptr},
      {"if object_id('tempdb..#t') is not null drop table #t; truncate table #t", nullptr},
      {"update t_RP_Contact set FStatus = 1", "UPDATE T_RP_CONTACT"},
      {"delete from t_rp_CheckInfo where FCheckID = 3", "DELETE T_RP_CHECKINFO"},
      {"delete c from t_RP_Contact c inner join #t t on t.FID = c.FID", "DELETE C"},
      {"insert into t_rp_CheckInfo (FCheckID) values (1)", "INTO T_RP_CHECKINFO"},
      {"select * into t_Copy from t_RP_Contact", "INTO T_COPY"},
      {"exec sp_who", "EXEC"},
      {"drop table t_RP_Contact", "DROP TABLE T_RP_CONTACT"},
      {"create index idx_TmpCheckInfo_FType on #TmpCheckInfo (FType)", nullptr},
      {"create unique nonclustered index IX on t_RP_Contact (FID)", "CREATE INDEX ON T_RP_CONTACT"},
      {"create view v as select 1 as n", "CREATE VIEW"},
      {"update [t_RP_Contact] set FStatus = 1", "UPDATE []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    const auto write = WriteBeyondTempTables(c.batch);
    if (c.write == nullptr) {
      // The dereference is evaluated only when the check fails, and then a value is present.
      EXPECT_FALSE(write.has_value()) << *write;
    } else {
      // Fatal, because the next line dereferences the result.
      ASSERT_TRUE(write.has_value());
      EXPECT_EQ(*write, c.write);
    }
  }
}

}  // namespace
}  // namespace davuz::db::odbc
