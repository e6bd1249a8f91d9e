// The verification log: what it lists (manners, ranges, bad debts, one document's log), how
// it labels (three languages, windows of 2,000 ids), its side columns and totals row, its
// refusals of bad options, and the statements it sends.
#include "queries/check_log.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/localization.h"
#include "outside/security_info.h"
#include "queries_fixture.h"
#include "records/check_record_writer.h"

namespace davuz::test {
namespace {

// Stores documents and verifications, asks for the verification log through Log and checks the
// rows that come back. March supplies the date ranges that the period log needs, and With adds one
// option to them, so a case fits in one expression; the log of a single document is asked for with
// bShowList and the document's keys instead. A log with rows ends in a totals row, which CheckIds
// and IdSet leave out and the row loops skip. Other tests compare the sent statements or call the
// filter and labelling functions directly.
class CheckLogTest : public QueriesFixture {
 protected:
  /// A log over March 2024 of verifications, over documents of 2024.
  static foundation::DictionaryPtr March() {
    // Each call builds a new dictionary, because With changes the one it is given; a shared one
    // would carry the options of one case into the next.
    foundation::DictionaryPtr prop = Dictionary::Create();
    prop->Set("CheckDateFrom", "2024-03-01");
    prop->Set("CheckDateTo", "2024-03-31");
    prop->Set("BillDateFrom", "2024-01-01");
    prop->Set("BillDateTo", "2024-12-31");
    return prop;
  }
  // Sets the value in the caller's own dictionary and returns the same pointer, not a copy. A key
  // that is already there, such as CheckDateTo from March, gets the new value.
  static foundation::DictionaryPtr With(foundation::DictionaryPtr prop, const std::string& key, Variant value) {
    prop->Set(key, std::move(value));
    return prop;
  }
  foundation::RecordsetPtr Log(const foundation::DictionaryPtr& prop, bool arp = true, int user = kAdmin,
                               const std::string& lang = "chs") {
    // The two empty strings are the caller's filter and sort, which the log ignores, as the last
    // test shows.
    return queries::GetCheckInfoList(*frame_, SdsnAs(user, lang), arp, prop, "", "");
  }
  /// The verification ids of the log rows (totals row left out), in the log's order.
  static std::vector<int> CheckIds(const foundation::RecordsetPtr& rs) {
    std::vector<int> ids;
    for (size_t row = 0; row < rs->Rows().size(); ++row) {
      // Document rows carry FSortID -1000 and the totals row -100. The test on FSortID comes
      // first, so the totals row's FCheckID, which is Null, is not read.
      if (At(rs, row, "FSortID").ToLong() == queries::kLogRowSort) ids.push_back(At(rs, row, "FCheckID").ToLong());
    }
    return ids;
  }
  /// How many of `statements` contain `part`.
  static size_t IssuedIn(const std::vector<std::string>& statements, const std::string& part) {
    size_t count = 0;
    // Counts statements, not occurrences: a statement that contains the part twice adds one.
    for (const std::string& text : statements) count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  /// The beginning of `text` as long as `expected`.
  static std::string Head(const std::string& text, const std::string& expected) {
    // A text shorter than expected comes back whole, so the comparison fails normally, and a
    // failure prints just the beginning instead of a very long statement.
    return text.substr(0, expected.size());
  }
  static std::set<int> IdSet(const foundation::RecordsetPtr& rs) {
    const std::vector<int> ids = CheckIds(rs);
    return {ids.begin(), ids.end()};
  }
  /// A verification of one receivable bill against one receipt, numbered `fid`.
  void Settlement(int fid, const std::string& bill_number, const std::string& receipt_number,
                  const std::string& amount = "10") {
    // The bill is dated one day before the receipt. The log is sorted by verification, then date,
    // so within a settlement the bill comes first and the receipt second.
    const int bill = AddContact({.type = 1, .number = bill_number, .date = "2024-02-01"});
    const int receipt = AddContact({.type = 5, .number = receipt_number, .date = "2024-02-02"});
    AddCheck({.fid = fid, .contact = bill, .amount = amount});
    AddCheck({.fid = fid, .contact = receipt, .amount = amount});
  }
};

TEST_F(CheckLogTest, SettlementByDocumentListsBothSidesAndTotals) {
  const int bill = AddContact({.type = 1, .number = "AR-001", .amount_for = "100", .remain_for = "40"});
  const int receipt = AddContact({.type = 5, .number = "RC-001", .date = "2024-03-02"});
  AddCheck({.fid = 1, .contact = bill, .amount = "60", .remain = "40"});
  // The receipt's 60.25 differs from the bill's 60, so amounts that landed in the wrong side
  // column, or totals taken from the wrong one, would show.
  AddCheck({.fid = 1, .contact = receipt, .amount = "60.25"});
  foundation::RecordsetPtr rs = Log(March());
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(Column(rs, "FNumber"), (std::vector<std::string>{"应收单-AR-001", "收款单-RC-001", " "}));
  EXPECT_EQ(Column(rs, "FCheckType"), (std::vector<std::string>{"到款结算", "到款结算", " "}));
  EXPECT_EQ(Column(rs, "FCheckManer"), (std::vector<std::string>{"单据", "单据", " "}));
  EXPECT_EQ(Column(rs, "FCustomerName"), (std::vector<std::string>{"Alpha", "Alpha", "合计"}));
  EXPECT_EQ(Text(rs, 0, "FDepartmentNumber"), "D01");
  EXPECT_EQ(Text(rs, 0, "FEmployeeName"), "Lee");
  EXPECT_EQ(Text(rs, 0, "FCheckUser"), "administrator");
  EXPECT_EQ(Text(rs, 0, "FCurrencyName"), "人民币");
  EXPECT_EQ(Money(rs, 0, "FBillAmountFor"), Amount("100"));
  EXPECT_EQ(Money(rs, 0, "FBillRemainAmountFor"), Amount("40"));
  EXPECT_EQ(Money(rs, 0, "FRemainAmount"), Amount("40"));
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("60"));
  // The column of the other side holds zero, not Null, for document kinds that the log knows. The
  // receipt's row is the mirror image, with zero in column 1.
  EXPECT_EQ(Money(rs, 0, "FCheckAmount2"), Amount("0"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmount1"), Amount("0"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmountFor2"), Amount("60.25"));
  EXPECT_EQ(At(rs, 0, "FSortID").ToLong(), -1000);
  // The log is sorted by FSortID first, so -100 puts the totals row behind the document rows at
  // -1000. Its FCheckID is Null because it belongs to no verification.
  EXPECT_EQ(At(rs, 2, "FSortID").ToLong(), -100);
  EXPECT_TRUE(At(rs, 2, "FCheckID").IsNull());
  EXPECT_EQ(Money(rs, 2, "FCheckAmount1"), Amount("60"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmountFor1"), Amount("60"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmount2"), Amount("60.25"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmountFor2"), Amount("60.25"));
}

// In a foreign currency the local and the foreign sums of the totals row differ: each is the
// sum of its own column.
TEST_F(CheckLogTest, TotalsRowOfAForeignCurrencySettlementKeepsLocalAndForeignApart) {
  // The log takes the currency's name from this row; the rows below refer to it by id 2.
  Exec("insert into t_Currency (FCurrencyID, FNumber, FName, FScale, FOperator, FExchangeRate) "
       "values (2, 'USD', 'Dollar', 2, '*', 8)");
  const int bill = AddContact({.type = 1, .number = "AR-USD", .amount_for = "100", .remain_for = "90",
                               .currency = 2, .rate = "8", .amount = "800", .remain = "720"});
  const int receipt = AddContact({.type = 5, .number = "RC-USD", .date = "2024-03-02", .amount_for = "10",
                                  .currency = 2, .rate = "8", .amount = "80"});
  AddCheck({.fid = 1, .contact = bill, .amount = "80", .amount_for = "10", .remain = "720", .currency = 2});
  // At the rate of 8 the foreign 10.25 would make 82, not 80.5. A total converted from the foreign
  // column instead of summed from the local one would therefore be caught here, although the
  // bill's 80 = 10 x 8 would hide it.
  AddCheck({.fid = 1, .contact = receipt, .amount = "80.5", .amount_for = "10.25", .currency = 2});
  foundation::RecordsetPtr rs = Log(March());
  ASSERT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(Column(rs, "FCurrencyName"), (std::vector<std::string>{"Dollar", "Dollar", " "}));
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("80"));
  EXPECT_EQ(Money(rs, 0, "FCheckAmountFor1"), Amount("10"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmount2"), Amount("80.5"));
  EXPECT_EQ(Money(rs, 1, "FCheckAmountFor2"), Amount("10.25"));
  EXPECT_EQ(At(rs, 2, "FSortID").ToLong(), -100);
  EXPECT_EQ(Money(rs, 2, "FCheckAmount1"), Amount("80"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmountFor1"), Amount("10"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmount2"), Amount("80.5"));
  EXPECT_EQ(Money(rs, 2, "FCheckAmountFor2"), Amount("10.25"));
}

// A verification written by the component's record writer reads back in every language.
TEST_F(CheckLogTest, LogOfRecordsSavedByTheRecordWriter) {
  const int invoice = AddContact({.type = 3, .number = "INV-9", .amount_for = "80", .remain_for = "30"});
  const int receipt = AddContact({.type = 5, .pre = 1, .number = "AD-9", .date = "2024-03-02"});
  // Writes one side of verification 9 through the component's writer instead of the fixture's
  // insert. Both sides share FID 9, and the returned dictionary carries the FInterID of the stored
  // row, which the entry below needs.
  auto header = [&](int contact, int type, const std::string& amount) {
    foundation::DictionaryPtr row = Dictionary::Create();
    row->Set("FID", 9);
    row->Set("FContactID", contact);
    row->Set("FBillID", contact);
    row->Set("FType", type);
    row->Set("FRP", int16_t{1});
    row->Set("FCheckType", 1);
    row->Set("FCheckManer", 2);
    row->Set("FCheckDate", "2024-03-20");
    row->Set("FChecker", kAdmin);
    row->Set("FCustomer", kAlpha);
    row->Set("FDepartment", kSales);
    row->Set("FCurrencyID", 1);
    row->Set("FCheckAmount", Amount(amount));
    row->Set("FCheckAmountFor", Amount(amount));
    return records::SaveCheckinfo(*frame_, Sdsn(), row);
  };
  const int inter_id = header(invoice, 3, "50")->Value("FInterID").ToLong();
  // The receipt gets no entry. Under manner 2 the rows of the log come from entries, so it does
  // not appear, and each language expects just the invoice and the totals row.
  header(receipt, 5, "50");
  AddEntry({.inter_id = inter_id, .entry_id = 1, .amount = "50", .qty = "5", .remain = "30", .remain_qty = "3"});
  struct Case {
    const char* lang;
    std::vector<std::string> numbers;
    std::string kind, manner, total;
  };
  const Case cases[] = {
      {"chs", {"销售发票-INV-9", " "}, "预收款冲应收款", "存货数量", "合计"},
      {"cht", {"銷售發票-INV-9", " "}, "預收款沖應收款", "存貨數量", "合計"},
      {"en", {"Sales invoice-INV-9", " "}, "Advance receipt against receivable", "Item quantity", "Total"},
  };
  // The same stored records are read three times: the labels change with the language while the
  // amounts must stay the same.
  for (const Case& c : cases) {
    foundation::RecordsetPtr rs = Log(March(), true, kAdmin, c.lang);
    EXPECT_EQ(Column(rs, "FNumber"), c.numbers) << c.lang;
    EXPECT_EQ(Text(rs, 0, "FCheckType"), c.kind) << c.lang;
    EXPECT_EQ(Text(rs, 0, "FCheckManer"), c.manner) << c.lang;
    EXPECT_EQ(Text(rs, 1, "FCustomerName"), c.total) << c.lang;
    EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("50")) << c.lang;
    EXPECT_EQ(Money(rs, 0, "FRemainAmount"), Amount("30")) << c.lang;
    EXPECT_EQ(Money(rs, 1, "FCheckAmount1"), Amount("50")) << c.lang;
  }
}

TEST_F(CheckLogTest, EmptyLogHasNoTotalsRowAndNoLabelling) {
  Settlement(1, "AR-001", "RC-001");
  StartTrace();
  // No verification 99 exists, so the work table is created but stays empty. Its 60 columns still
  // come back, so a caller can rely on the shape of an empty log.
  foundation::RecordsetPtr rs = Log(With(March(), "CheckSerialNo", 99));
  StopTrace();
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_EQ(rs->FieldCount(), 60);
  EXPECT_TRUE(IssuedContaining("Update a").empty());
  EXPECT_TRUE(IssuedContaining("values(-100").empty());
  // The early way out for an empty log must still drop the work table.
  EXPECT_EQ(IssuedStarting("drop  table #TmpCheckInfo").size(), 1u);
}

TEST_F(CheckLogTest, StatementsOnOneConnectionInTheirOrder) {
  Settlement(1, "AR-001", "RC-001");
  std::vector<db::TraceEntry> entries;
  {
    // The sink keeps connection ids. In SQL Server a table whose name starts with # belongs to the
    // connection that created it, so a statement sent on another connection would not find the
    // table.
    db::ScopedTraceSink sink([&](const db::TraceEntry& entry) { entries.push_back(entry); });
    Log(March());
  }
  std::vector<std::string> log_statements;
  uint64_t connection = 0;
  for (const db::TraceEntry& entry : entries) {
    // Statements that do not name the work table, such as rights checks, may run elsewhere and are
    // skipped. The first one that does name it fixes the connection that the others must share.
    if (entry.issued.find("#TmpCheckInfo") == std::string::npos) continue;
    if (connection == 0) connection = entry.connection_id;
    EXPECT_EQ(entry.connection_id, connection) << entry.issued;
    log_statements.push_back(entry.issued);
  }
  // The trace keeps each statement of a batch apart, without the blanks around it.
  ASSERT_EQ(log_statements.size(), 13u);
  const std::string create = queries::CreateTmpCheckInfoSql();
  const std::string create_head =
      " Create Table #TmpCheckInfo(\nFNumber varchar(255) default(' '),\nFRP int default(1),\nFSortID";
  EXPECT_EQ(Head(create, create_head), create_head);
  EXPECT_NE(create.find("\nFID int,\n"), std::string::npos);
  EXPECT_NE(create.find("\nFFincDate datetime)\nCREATE INDEX idx_TmpCheckInfo_FType ON #TmpCheckInfo (FType)"),
            std::string::npos);
  // The substr skips the leading blank, which the trace removes, and stops before the line break
  // in front of the index statement.
  EXPECT_EQ(log_statements[0], create.substr(1, create.find("\nCREATE INDEX") - 1));
  EXPECT_EQ(log_statements[1], "CREATE INDEX idx_TmpCheckInfo_FType ON #TmpCheckInfo (FType)");
  // Removing the create table shifts the indexes by one: from here 0 is the index, 1 the insert, 4
  // to 7 the labelling updates and 11 the drop.
  log_statements.erase(log_statements.begin());
  const std::string insert_head =
      "insert into #TmpCheckInfo(FBadID,FRP,FNote,FBegID,FRpBillID,FBillID,FInvoiceID,Fr5Import,FNumber,FDate,FPre,\n"
      "FCheckTypeID,FCheckManerID,FCheckID,";
  EXPECT_EQ(Head(log_statements[1], insert_head), insert_head);
  for (
      const char* fragment :
      {"set a.FNumber=(case a.FType when 1 then '应收单'+'-'+a.FNumber",
       "when 5 then (case a.FPre when 0 then (case a.FIsinit when 1 then '预收单' else '收款单' end)+'-'+a.FNumber",
       "when 9 then (case a.FRP when 0 then '应付冲应收'+'-'+a.FNumber", "when 16 then '预付单' end)",
       "set a.FCheckType=(case a.FRP when 1 then(case a.FCheckTypeID when 0 then '到款结算'",
       "set a.FCheckManer=(case  when a.FCheckTypeID<=2 then(case a.FCheckManerID when 1 then '单据'",
       "update a set a.FCheckAmountFor1=(case a.FType when 1 then (case a.FRP when 1 then a. FCheckAmountFor1 else 0 end)",
       "(case when isnull(a.FBadID,-1)=1 or  isnull(a.FBadID,-1)=3 or  isnull(a.FBadID,-1)=13 then",
       " from #TmpCheckInfo  a where a.FCheckID>=1 and a.FCheckID<=1"}) {
    // The range of ids ends each of the four labelling updates, hence 4; every other fragment
    // belongs to one statement. Verification 1 is the highest id, so there is a single window from
    // 1 to 1.
    EXPECT_EQ(IssuedIn(log_statements, fragment),
              fragment == std::string(" from #TmpCheckInfo  a where a.FCheckID>=1 and a.FCheckID<=1") ? 4u : 1u)
        << fragment;
  }
  EXPECT_EQ(log_statements[2], "select top 1 * from #TmpCheckInfo");
  // The highest id is the upper limit of the labelling windows, so it must be read after the
  // insert and before the first update.
  EXPECT_EQ(log_statements[3], "select Max(FCheckID) as FID from #TmpCheckInfo");
  EXPECT_EQ(log_statements[8], "insert into #TmpCheckInfo(FSortID,FCustomerName,FCheckID) values(-100,'合计',null)");
  EXPECT_EQ(log_statements[9],
            "update a set a.FCheckAmountFor1=(select sum(FCheckAmountFor1) from  #TmpCheckInfo), "
            "a.FCheckAmount1=(select sum(FCheckAmount1) from  #TmpCheckInfo), a.FCheckAmountFor2=(select "
            "sum(FCheckAmountFor2) from  #TmpCheckInfo), a.FCheckAmount2=(select sum(FCheckAmount2) from  "
            "#TmpCheckInfo) from #TmpCheckInfo a where a.FSortID=-100");
  // The totals row has to be inserted and summed before this select, as it is returned as an
  // ordinary row of the table.
  EXPECT_EQ(log_statements[10], "select * from #TmpCheckInfo order by FSortID,FCheckID,FDate,FNumber");
  EXPECT_EQ(log_statements[11], "drop  table #TmpCheckInfo");
}

TEST_F(CheckLogTest, PeriodFilterTextInItsOrder) {
  foundation::DictionaryPtr prop = March();
  prop->Set("CheckSerialNo", 7);
  prop->Set("CheckerID", -1);
  prop->Set("CurrencyID", 1);
  prop->Set("ItemClassID", 1);
  prop->Set("CustomerNo", "C'002");
  prop->Set("DepartmentID", kSales);
  prop->Set("EmployeeID", kLee);
  prop->Set("billNumberFrom", "A'1");
  prop->Set("CheckType", 3);
  // The order of the conditions is fixed and does not follow the order of the options. Quotes are
  // doubled in both texts, C''002 and A''1. The customer is matched by number through the joined
  // item i, department and employee by id. With billNumberFrom alone the subquery has no upper
  // bound, and CheckType 3 adds a.FARToAR=1 at the end.
  EXPECT_EQ(queries::GetCheckLogFilter(true, *prop, {}),
            " where a.FRP=1 and a.FIsBad=0  and a.FCheckDate >= '2024-03-01' and a.FCheckDate<='2024-03-31'"
            " and b.FDate >= '2024-01-01' and b.FDate<='2024-12-31' and a.FID=7 and a.FChecker=-1"
            " and a.FCurrencyID=1 and a.FItemClassID=1 and i.FNumber='C''002' and a.FDepartment=301"
            " and a.FEmployee=401 and  a.FID in (select distinct a.FID from t_rp_newcheckinfo a join t_rp_contact b"
            " on a.FContactID=b.FID where 1=1 and b.FNumber>='A''1') and a.FARToAR=1 ");
  // Of the access value, only the condition in its third member ends up in this text. It refers to
  // the alias t13, which the join in the second member introduces, so the statement needs both.
  queries::LogAccess access{true, " left join t_item t13 on t13.FItemID=b.FCustomer ", "t13.FItemID in (5)"};
  EXPECT_EQ(queries::GetCheckLogFilter(false, *March(), access),
            " where a.FRP=0 and a.FIsBad=0  and a.FCheckDate >= '2024-03-01' and a.FCheckDate<='2024-03-31'"
            " and b.FDate >= '2024-01-01' and b.FDate<='2024-12-31' and t13.FItemID in (5)");
  foundation::DictionaryPtr one = Dictionary::Create();
  one->Set("bShowList", true);
  one->Set("FBillID", 12);
  one->Set("FIsinit", 0);
  one->Set("FType", 1);
  // With bShowList the document's three keys replace the period filter. There is no date condition
  // and none on a.FRP although arp is true; the bad-debt and access conditions remain.
  EXPECT_EQ(queries::CheckLogWhere(true, *one, access),
            " where a.FID in (select distinct FID from t_rp_newcheckinfo where FBillID=12 and FIsinit=0 and FType=1)"
            " and a.FIsBad=0 and t13.FItemID in (5)");
}

TEST_F(CheckLogTest, DocumentPartAsWritten) {
  Settlement(1, "AR-001", "RC-001");
  foundation::DictionaryPtr one = Dictionary::Create();
  one->Set("bShowList", true);
  // Settlement stored the bill first, so in an empty ledger it has id 1. The expected statement
  // below contains that number as text.
  one->Set("FBillID", 1);
  one->Set("FIsinit", 0);
  one->Set("FType", 1);
  // Manner 1 limits the log to the by-document part, so exactly one insert is expected.
  one->Set("CheckManer", 1);
  StartTrace();
  EXPECT_EQ(CheckIds(Log(one)), (std::vector<int>{1, 1}));
  StopTrace();
  const std::vector<std::string> inserts = IssuedStarting("insert into #TmpCheckInfo(FBadID");
  ASSERT_EQ(inserts.size(), 1u);
  // The select must give its columns in the order of the insert list, so the by-document part
  // fills contract, order, quantities and item columns with empty texts and zeros. The closing
  // condition also takes association rows (manner 3) of kinds above 0, because these are logged by
  // document too.
  EXPECT_EQ(
      inserts[0],
      "insert into #TmpCheckInfo(FBadID,FRP,FNote,FBegID,FRpBillID,FBillID,FInvoiceID,Fr5Import,FNumber,FDate,FPre,\n"
      "FCheckTypeID,FCheckManerID,FCheckID,FTransfer,FTransferID,FChecker,FCurrencyID,FExchangeRate,\n"
      "FVoucheriD,FARtoAR,FPreToPre,FItemClassID,FUnTread,FUnTreadID,FType,FISinit,\n"
      "FContactID,FCheckDate,FExplanation,FCustomerName,FCustomerNumber,FDepartmentName,\n"
      "FDepartmentNumber, FEmployeeName,FEmployeeNumber, FCurrencyName, FCheckUser,\n"
      "FBillAmountFor,  FBillRemainAmountfor,\n"
      "FCheckAmount1 , FCheckAmountFor1, a.FRemainAmount, a.FRemainAmountFor,\n"
      "FContractNo,FOrderNo,FCheckQty1,FRemainQty,FItemNumber,FItemName,FModel,FUnitName,FFincDate)\n"
      " select a.FBadID,a.FRP,a.FExplanation FNote,b.FBegID,b.FRpBillID,b.FBillID,b.FInvoiceID,b.Fr5Import,"
      "b.FNumber,b.FDate,b.FPre,a.FCheckType,a.FCheckManer,a.FID FCheckID,a.FTransfer,a.FTransferID,a.FChecker,"
      "a.FCurrencyID,a.FExchangeRate, a.FVoucheriD,a.FARtoAR,a.FPreToPre,a.FItemClassID,a.FUnTread,a.FUnTreadID,"
      "a.FType,a.FISinit, a.FContactID,a.FCheckDate,b.FExplanation, i.FName FCustomerName,i.FNumber "
      "FCustomerNumber, ii.FName FDepartmentName,ii.FNumber FDepartmentNumber, iii.FName FEmployeeName,"
      "iii.FNumber FEmployeeNumber, cur.FName FCurrencyName,u.Fname FCheckUser, b.FAmountFor FBillAmountfor,"
      " b.FRemainAmountFor FBillRemainAmountfor, a.FCheckAmount , a.FCheckAmountFor, a.FRemainAmount, "
      "a.FRemainAmountFor, ''FContractNo,''FOrderNo,0 FCheckQty,0 FRemainQty,''FItemNumber,''FItemName,"
      "''FModel,''FUnitName,b.FFincDate from t_rp_newcheckinfo a join t_rp_contact b on a.FContactID=b.FID "
      "left join t_item i on a.FCustomer=i.FItemID left join t_item ii on a.Fdepartment=ii.FItemID left join "
      "t_item iii on a.Femployee=iii.FItemID left join t_currency cur on a.FCurrencyID=cur.FCurrencyID left "
      "join t_User u on  a.FChecker=u.FUserID  where a.FID in (select distinct FID from t_rp_newcheckinfo "
      "where FBillID=1 and FIsinit=0 and FType=1) and a.FIsBad=0 and(a.FCheckManer=1 or (a.FCheckType>0 and "
      "a.FCheckManer=3))");
}

TEST_F(CheckLogTest, LabellingRunsInWindowsOfTwoThousandIds) {
  struct Case {
    int limit;
    std::vector<std::pair<int32_t, int32_t>> windows;
  };
  // Windows are closed ranges of up to 2,000 ids starting at 1, the last one cut at the limit. A
  // limit of 2001 therefore adds a window holding the single id 2001, and a limit of 0 gives no
  // window.
  const Case cases[] = {{0, {}},
                        {1, {{1, 1}}},
                        {2000, {{1, 2000}}},
                        {2001, {{1, 2000}, {2001, 2001}}},
                        {4500, {{1, 2000}, {2001, 4000}, {4001, 4500}}}};
  for (const Case& c : cases) EXPECT_EQ(queries::LabelWindows(c.limit), c.windows) << c.limit;

  // The three ids fall into different windows, 1-2000, 2001-4000 and 4001-4500, so a skipped
  // window would leave one row without its label.
  for (int fid : {1, 2500, 4500}) {
    const int bill = AddContact({.type = 1, .number = "AR-" + std::to_string(fid)});
    AddCheck({.fid = fid, .contact = bill, .amount = "5"});
  }
  StartTrace();
  foundation::RecordsetPtr rs = Log(March());
  StopTrace();
  // Three windows with four updates each make 12. The updates are spelled in two ways, so both are
  // counted. The update of the totals row goes on with "=(select" instead of "=(case" and stays
  // out of the count.
  EXPECT_EQ(IssuedContaining("Update a").size() + IssuedContaining("update a set a.FCheckAmountFor1=(case").size(),
            12u);
  for (const char* window :
       {" where a.FCheckID>=1 and a.FCheckID<=2000", " where a.FCheckID>=2001 and a.FCheckID<=4000",
        " where a.FCheckID>=4001 and a.FCheckID<=4500"}) {
    EXPECT_EQ(IssuedContaining(std::string(" from #TmpCheckInfo  a") + window).size(), 4u) << window;
  }
  EXPECT_EQ(CheckIds(rs), (std::vector<int>{1, 2500, 4500}));
  EXPECT_EQ(Column(rs, "FNumber"), (std::vector<std::string>{"应收单-AR-1", "应收单-AR-2500", "应收单-AR-4500", " "}));
  // Labels and side columns are set window by window but the totals once over the whole table: 3 x
  // 5 = 15.
  EXPECT_EQ(Money(rs, 3, "FCheckAmount1"), Amount("15"));
}

// The document-type, verification-type and manner names, in each language.
TEST_F(CheckLogTest, LabelsInTheCallersLanguage) {
  // key is the Chinese label and at the same time the key under which LoadLangString finds the
  // other languages. numbered tells whether the label is followed by a dash and the document
  // number.
  struct Doc {
    int rp, type, pre, is_init;
    const char* key;
    bool numbered;
  };
  // For types 5 and 6, pre decides between plain (0), advance (1) and refund (-1), and is_init
  // turns a plain one into an advance as well. Type 9 takes its name from the side. Types 11 to 16
  // show the bare name without the number.
  const Doc docs[] = {
      {1, 1, 0, 0, "应收单", true},     {0, 2, 0, 0, "应付单", true},     {1, 3, 0, 0, "销售发票", true},
      {0, 4, 0, 0, "采购发票", true},   {1, 5, 0, 0, "收款单", true},     {1, 5, 0, 1, "预收单", true},
      {1, 5, 1, 0, "预收单", true},     {1, 5, -1, 0, "退款单", true},    {0, 6, 0, 0, "付款单", true},
      {0, 6, 0, 1, "预付单", true},     {0, 6, 1, 0, "预付单", true},     {0, 6, -1, 0, "退款单", true},
      {0, 9, 0, 0, "应付冲应收", true}, {1, 9, 0, 0, "应收冲应付", true}, {1, 11, 0, 1, "应收单", false},
      {0, 12, 0, 1, "应付单", false},   {1, 13, 0, 1, "销售发票", false}, {0, 14, 0, 1, "采购发票", false},
      {1, 15, 0, 1, "预收单", false},   {0, 16, 0, 1, "预付单", false},
  };
  int fid = 0;
  std::map<int, const Doc*> by_fid;
  for (const Doc& doc : docs) {
    // The number uses fid + 1 and the check below increments fid, so document N7 belongs to
    // verification 7. The expected label can then be built from the row's FCheckID.
    const int contact = AddContact({.rp = doc.rp,
                                    .type = doc.type,
                                    .pre = doc.pre,
                                    .is_init = doc.is_init,
                                    .number = "N" + std::to_string(fid + 1)});
    AddCheck({.fid = ++fid, .contact = contact});
    by_fid[fid] = &doc;
  }
  for (const char* lang : {"chs", "cht", "en"}) {
    for (bool arp : {true, false}) {
      foundation::RecordsetPtr rs = Log(March(), arp, kAdmin, lang);
      // Writing row + 1 < size leaves out the totals row and is also right for an empty recordset,
      // where size - 1 would wrap round because it is unsigned.
      for (size_t row = 0; row + 1 < rs->Rows().size(); ++row) {
        const Doc& doc = *by_fid.at(At(rs, row, "FCheckID").ToLong());
        const std::string name = frame::LoadLangString(doc.key, lang);
        EXPECT_EQ(Text(rs, row, "FNumber"), doc.numbered ? name + "-N" + Text(rs, row, "FCheckID") : name)
            << lang << " type " << doc.type << " pre " << doc.pre;
      }
      EXPECT_EQ(Text(rs, rs->Rows().size() - 1, "FCustomerName"), frame::LoadLangString("合计", lang));
    }
  }
  foundation::RecordsetPtr en = Log(With(March(), "CheckSerialNo", 1), true, kAdmin, "en");
  EXPECT_EQ(Column(en, "FNumber"), (std::vector<std::string>{"Receivable bill-N1", " "}));
  EXPECT_EQ(Column(en, "FCustomerName"), (std::vector<std::string>{"Alpha", "Total"}));
  // Verification 6 is the sixth entry of docs: type 5, pre 0, is_init 1. It is labelled as an
  // advance because of is_init alone.
  foundation::RecordsetPtr cht = Log(With(March(), "CheckSerialNo", 6), true, kAdmin, "cht");
  EXPECT_EQ(Text(cht, 0, "FNumber"), "預收單-N6");
}

TEST_F(CheckLogTest, VerificationTypeAndMannerNames) {
  // Both tables are indexed by check type 0 to 6, and their texts serve as keys for the other
  // languages.
  static const char* kReceivable[] = {"到款结算",   "预收款冲应收款", "应收款冲应付款", "应收款转销",
                                      "预收款转销", "预收款冲预付款", "收款冲付款"};
  static const char* kPayable[] = {"付款结算",   "预付款冲应付款", "应付款冲应收款", "应付款转销",
                                   "预付款转销", "预付款冲预收款", "付款冲收款"};
  const int receivable = AddContact({.rp = 1, .type = 1, .number = "R"});
  const int payable = AddContact({.rp = 0, .type = 2, .number = "P", .customer = kSupply});
  int fid = 0;
  // The ids alternate, receivable 1, 3, ... 13 and payable 2, 4, ... 14. Sorted by id, each side
  // lists its types in ascending order, so the row index below equals the type.
  for (int type = 0; type <= 6; ++type) {
    AddCheck({.fid = ++fid, .contact = receivable, .check_type = type});
    AddCheck({.fid = ++fid, .contact = payable, .check_type = type});
  }
  for (const char* lang : {"chs", "cht", "en"}) {
    for (bool arp : {true, false}) {
      foundation::RecordsetPtr rs = Log(With(March(), "CheckManer", 1), arp, kAdmin, lang);
      // Seven types and the totals row.
      ASSERT_EQ(rs->RecordCount(), 8);
      for (int type = 0; type <= 6; ++type) {
        EXPECT_EQ(Text(rs, static_cast<size_t>(type), "FCheckType"),
                  frame::LoadLangString(arp ? kReceivable[type] : kPayable[type], lang));
        EXPECT_EQ(Text(rs, static_cast<size_t>(type), "FCheckManer"), frame::LoadLangString("单据", lang));
      }
    }
  }
  EXPECT_EQ(Text(Log(With(March(), "CheckSerialNo", 3), true, kAdmin, "en"), 0, "FCheckType"),
            "Advance receipt against receivable");

  // Manners by id for the types 0 to 2; types above 2 are always "by document".
  struct Case {
    int check_type, maner;
    const char* key;  // nullptr: no name
  };
  const Case cases[] = {{0, 1, "单据"}, {1, 2, "存货数量"}, {2, 3, "关联关系"}, {0, 4, nullptr}, {4, 2, "单据"}};
  // The log is filled by hand below from the whole table, so the rows of the first part must go.
  Exec("delete from t_RP_NewCheckInfo");
  fid = 100;
  for (const Case& c : cases)
    AddCheck({.fid = ++fid, .contact = receivable, .check_type = c.check_type, .maner = c.maner});
  // Manner 4 belongs to no part: look at the labelling on a log that holds the row anyway.
  db::Connection connection;
  // Creating, filling, labelling, reading and dropping the work table all use this one connection,
  // since the table is not visible from another.
  connection.Open(ConnectString());
  for (const char* lang : {"chs", "cht", "en"}) {
    queries::CreateTmpCheckInfo(connection);
    connection.Execute(
        "insert into #TmpCheckInfo(FCheckID,FCheckTypeID,FCheckManerID) select FID,FCheckType,FCheckManer from "
        "t_RP_NewCheckInfo");
    queries::LabelCheckLog(connection, lang);
    // The insert above leaves FSortID out, so the rows keep the table's default of -1000. Sorting
    // by id brings them back in the order of cases, which the comparison by row index needs.
    foundation::RecordsetPtr rs =
        connection.Execute("select FCheckManer from #TmpCheckInfo where FSortID=-1000 order by FCheckID");
    ASSERT_EQ(rs->RecordCount(), 5);
    for (size_t row = 0; row < 5; ++row) {
      // Type 4 with manner 2 still reads "by document", since above type 2 the manner is not
      // looked at. Type 0 with manner 4 matches no branch and stays Null.
      EXPECT_EQ(Text(rs, row, "FCheckManer"), cases[row].key ? frame::LoadLangString(cases[row].key, lang) : "<null>")
          << lang << " " << row;
    }
    // The next language creates the table again on the same connection, which would fail if it
    // still existed.
    connection.Execute("drop table #TmpCheckInfo");
  }
}

// Which column each document's amount goes to, on either side, with the bad-debt marks of
// transfer rows.
TEST_F(CheckLogTest, SideColumnsByDocumentKind) {
  struct Case {
    int type, rp, bad_id;
    int column;  // 1, 2, or 0 for none (Null)
  };
  // Types 1, 3, 11 and 13 go to column 1 on the receivable side and to column 2 on the payable
  // side; 2, 4, 12 and 14 do the opposite; 5, 6, 15 and 16 go to column 2. Type 9 starts like type
  // 1, but the bad-debt marks 1, 3 and 13 swap its column while mark 2 does not. Type 7 has no
  // column.
  const Case cases[] = {
      {1, 1, 0, 1}, {1, 0, 0, 2},  {3, 1, 0, 1},  {11, 1, 0, 1}, {13, 0, 0, 2}, {2, 0, 0, 1},  {2, 1, 0, 2},
      {4, 0, 0, 1}, {12, 1, 0, 2}, {14, 0, 0, 1}, {5, 1, 0, 2},  {6, 0, 0, 2},  {15, 1, 0, 2}, {16, 0, 0, 2},
      {9, 1, 0, 1}, {9, 1, 3, 2},  {9, 1, 1, 2},  {9, 0, 0, 2},  {9, 0, 13, 1}, {9, 0, 2, 2},  {7, 1, 0, 0},
  };
  int fid = 0;
  for (const Case& c : cases) {
    const int contact = AddContact(
        {.rp = c.rp, .type = c.type, .is_init = c.type > 10 ? 1 : 0, .number = "S" + std::to_string(fid + 1)});
    ++fid;
    // Amounts come from the id, so no two rows agree and local differs from foreign: the third
    // case has 3.5 and 3. A value taken from another row or from the wrong currency column would
    // be noticed.
    AddCheck({.fid = fid,
              .contact = contact,
              .amount = std::to_string(fid) + ".5",
              .amount_for = std::to_string(fid),
              .bad_id = c.bad_id});
  }
  // The rows of both sides are gathered by verification id, because each log shows one side.
  // Keeping the recordset pointer beside the row index keeps the recordset alive until the checks
  // below.
  std::map<int, std::pair<foundation::RecordsetPtr, size_t>> rows;
  for (bool arp : {true, false}) {
    foundation::RecordsetPtr rs = Log(March(), arp);
    for (size_t row = 0; row + 1 < rs->Rows().size(); ++row) rows[At(rs, row, "FCheckID").ToLong()] = {rs, row};
  }
  // Stops here if a case is missing from both logs, before the lookup by id would throw.
  ASSERT_EQ(rows.size(), std::size(cases));
  fid = 0;
  for (const Case& c : cases) {
    ++fid;
    const auto& [rs, row] = rows.at(fid);
    const std::string what =
        "type " + std::to_string(c.type) + " rp " + std::to_string(c.rp) + " bad " + std::to_string(c.bad_id);
    const Currency amount = Amount(std::to_string(fid) + ".5");
    const Currency amount_for = Amount(std::to_string(fid));
    // A type that no branch covers gets Null in all side columns, quantities included, unlike the
    // zero that a known type has in its other column.
    if (c.column == 0) {
      for (const char* column :
           {"FCheckAmount1", "FCheckAmountFor1", "FCheckAmount2", "FCheckAmountFor2", "FCheckQty1", "FCheckQty2"}) {
        EXPECT_TRUE(At(rs, row, column).IsNull()) << what << " " << column;
      }
      continue;
    }
    EXPECT_EQ(Money(rs, row, "FCheckAmount1"), c.column == 1 ? amount : Currency()) << what;
    EXPECT_EQ(Money(rs, row, "FCheckAmountFor1"), c.column == 1 ? amount_for : Currency()) << what;
    EXPECT_EQ(Money(rs, row, "FCheckAmount2"), c.column == 2 ? amount : Currency()) << what;
    EXPECT_EQ(Money(rs, row, "FCheckAmountFor2"), c.column == 2 ? amount_for : Currency()) << what;
    // Type 9 gets its amounts but no quantities; the other known types have a value in both
    // quantity columns.
    EXPECT_EQ(At(rs, row, "FCheckQty1").IsNull(), c.type == 9) << what;
    EXPECT_EQ(At(rs, row, "FCheckQty2").IsNull(), c.type == 9) << what;
  }
}

// Manner 1 and the association kinds above 0 by document; manner 2 per entry summed over its
// check rows; manner 3 of kind 0 per check row.
TEST_F(CheckLogTest, ManerPartsListTheirOwnRows) {
  AddItem(0, 0, "", "");
  Exec("insert into t_ICItem (FItemID, FNumber, FName, FModel) values (7, 'M-7', 'Bolt', 'M8')");
  Exec("insert into t_MeasureUnit (FMeasureUnitID, FNumber, FName) values (3, 'PCS', 'piece')");
  const int bill = AddContact({.type = 3, .number = "INV-1", .amount_for = "300", .remain_for = "100"});
  const int receipt = AddContact({.type = 5, .number = "RC-1", .date = "2024-03-02"});

  AddCheck({.fid = 1, .contact = bill, .maner = 1, .amount = "10"});
  // By item quantity: entry 1 verified in two check rows (a negative one and a positive one).
  const int by_item = AddCheck({.fid = 2, .contact = bill, .check_type = 1, .maner = 2, .amount = "50"});
  AddEntry({.inter_id = by_item,
            .entry_id = 1,
            .item = 7,
            .unit = 3,
            .amount = "70",
            .qty = "7",
            .remain = "30",
            .remain_qty = "3",
            .contract = "K1",
            .order = "O1"});
  AddEntry({.inter_id = by_item,
            .entry_id = 1,
            .item = 7,
            .unit = 3,
            .amount = "-20",
            .qty = "-2",
            .remain = "50",
            .remain_qty = "5",
            .contract = "K1",
            .order = "O1"});
  AddEntry({.inter_id = by_item,
            .entry_id = 1,
            .item = 7,
            .unit = 3,
            .amount = "5",
            .qty = "1",
            .remain = "25",
            .remain_qty = "2",
            .contract = "K1",
            .order = "O1"});
  // By association, kind 0: one row per check row.
  const int assoc = AddCheck({.fid = 3, .contact = bill, .check_type = 0, .maner = 3, .amount = "30"});
  AddEntry({.inter_id = assoc, .entry_id = 1, .item = 7, .unit = 3, .amount = "12", .qty = "1", .remain = "8"});
  AddEntry({.inter_id = assoc, .entry_id = 2, .item = 7, .unit = 3, .amount = "18", .qty = "2", .remain = "0"});
  // The receipt of verification 3 has no check rows of its own, so under manner 3 it does not
  // appear.
  AddCheck({.fid = 3, .contact = receipt, .check_type = 0, .maner = 3, .amount = "30"});
  // By association of a kind above 0: by document.
  AddCheck({.fid = 4, .contact = bill, .check_type = 2, .maner = 3, .amount = "40"});

  struct Case {
    int maner;
    std::vector<int> ids;
  };
  // Manner 0 joins all parts. Verification 3 appears twice for its two check rows, and
  // verification 4, an association of kind 2, comes with manner 1 and not with manner 3.
  const Case cases[] = {{0, {1, 2, 3, 3, 4}}, {1, {1, 4}}, {2, {2}}, {3, {3, 3}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CheckIds(Log(With(March(), "CheckManer", c.maner))), c.ids) << c.maner;
  }
  foundation::RecordsetPtr rs = Log(With(March(), "CheckManer", 2));
  EXPECT_EQ(Text(rs, 0, "FNumber"), "销售发票-INV-1");
  EXPECT_EQ(Text(rs, 0, "FCheckManer"), "存货数量");
  // The three check rows of the entry are added up: 70 - 20 + 5 = 55, and for the quantity 7 - 2 +
  // 1 = 6.
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("55"));
  EXPECT_DOUBLE_EQ(At(rs, 0, "FCheckQty1").ToDouble(), 6.0);
  // The sum is positive, so the row with -20 and its remaining 50 are left aside, and the smaller
  // of 30 and 25 is taken. The remaining quantity is the smaller of 3 and 2 in the same way.
  EXPECT_EQ(Money(rs, 0, "FRemainAmount"), Amount("25"));  // smallest remaining of the non-negative rows
  EXPECT_DOUBLE_EQ(At(rs, 0, "FRemainQty").ToDouble(), 2.0);
  EXPECT_EQ(Text(rs, 0, "FItemNumber"), "M-7");
  EXPECT_EQ(Text(rs, 0, "FItemName"), "Bolt");
  EXPECT_EQ(Text(rs, 0, "FModel"), "M8");
  EXPECT_EQ(Text(rs, 0, "FUnitName"), "piece");
  EXPECT_EQ(Text(rs, 0, "FContractNo"), "K1");
  EXPECT_EQ(Text(rs, 0, "FOrderNo"), "O1");

  // The association rows of verification 3: the bill's two check rows; the receipt has none.
  rs = Log(With(March(), "CheckManer", 3));
  ASSERT_EQ(rs->RecordCount(), 3);
  // Both rows agree in id, date and number, so the sort does not settle their order. Adding 12 and
  // 18 makes the check independent of it.
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1") + Money(rs, 1, "FCheckAmount1"), Amount("30"));
  EXPECT_EQ(Text(rs, 0, "FCheckManer"), "关联关系");
  EXPECT_EQ(Money(rs, 2, "FCheckAmount1"), Amount("30"));
}

// The remaining amount of an entry verified with a negative amount is the largest remaining of
// its negative check rows.
TEST_F(CheckLogTest, NegativeEntryTakesLargestRemainingOfNegativeRows) {
  const int bill = AddContact({.type = 1, .number = "AR-N"});
  const int by_item = AddCheck({.fid = 1, .contact = bill, .maner = 2, .amount = "-30"});
  AddEntry({.inter_id = by_item, .entry_id = 1, .amount = "-10", .remain = "-5"});
  AddEntry({.inter_id = by_item, .entry_id = 1, .amount = "-20", .remain = "-15"});
  // A zero amount is not negative, so its remaining -40 must not count. The sum is -10 - 20 + 0 =
  // -30, and the larger of -5 and -15 is -5; taking the smallest remaining instead would give -40.
  AddEntry({.inter_id = by_item, .entry_id = 1, .amount = "0", .remain = "-40"});
  foundation::RecordsetPtr rs = Log(With(March(), "CheckManer", 2));
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(Money(rs, 0, "FCheckAmount1"), Amount("-30"));
  EXPECT_EQ(Money(rs, 0, "FRemainAmount"), Amount("-5"));
}

TEST_F(CheckLogTest, NumberRangeListsWholeVerifications) {
  Settlement(1, "AR-001", "RC-001");
  Settlement(2, "AR-002", "RC-002");
  Settlement(3, "AR-003", "RC-003");
  foundation::DictionaryPtr prop = March();
  prop->Set("billNumberFrom", "AR-001");
  prop->Set("billNumberTo", "AR-002");
  foundation::RecordsetPtr rs = Log(prop);
  // The receipts' numbers lie outside the range, but the range selects verification ids, so each
  // bill brings its receipt.
  EXPECT_EQ(CheckIds(rs), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(Column(rs, "FNumber")[1], "收款单-RC-001");
  // With a lower bound alone, the receipt RC-003 is the one number that qualifies, because the AR
  // numbers sort before it. Its bill comes along, hence two rows.
  EXPECT_EQ(CheckIds(Log(With(March(), "billNumberFrom", "RC-003"))), (std::vector<int>{3, 3}));
}

TEST_F(CheckLogTest, FiltersOfThePeriodLog) {
  Settlement(1, "AR-001", "RC-001");
  // The rows after verification 1 each differ in something a filter looks at: 2 in customer,
  // department, employee, checker and currency, 3 in the document's date, 4 in the verification
  // date and 5 in the bad-debt mark.
  const int other = AddContact({.type = 1, .number = "AR-B", .customer = kBeta, .department = 0, .employee = 0});
  AddCheck({.fid = 2, .contact = other, .checker = 20, .currency = 2});
  const int april = AddContact({.type = 1, .number = "AR-APR", .date = "2025-01-10"});
  AddCheck({.fid = 3, .contact = april});
  const int in_year = AddContact({.type = 1, .number = "AR-MAY", .date = "2024-05-10"});
  AddCheck({.fid = 4, .contact = in_year, .date = "2024-04-01"});
  const int bad = AddContact({.type = 1, .number = "AR-BAD"});
  AddCheck({.fid = 5, .contact = bad, .is_bad = 1});

  struct Case {
    const char* key;
    Variant value;
    std::set<int> ids;
  };
  // March alone lists 1 and 2, which is also what a serial number of 0 gives, as it sets no
  // condition. A checker of -1 is compared as it stands and finds nobody. Moving an end date lets
  // in verification 4 or 3.
  const Case cases[] = {
      {"CheckSerialNo", 2, {2}},
      {"CheckSerialNo", 0, {1, 2}},
      {"CheckerID", 20, {2}},
      {"CheckerID", -1, {}},
      {"CurrencyID", 2, {2}},
      {"ItemClassID", 8, {}},
      {"CustomerNo", "C'002", {2}},
      {"DepartmentID", kSales, {1}},
      {"EmployeeID", kLee, {1}},
      {"CheckDateTo", "2024-04-01", {1, 2, 4}},
      {"BillDateTo", "2025-12-31", {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(IdSet(Log(With(March(), c.key, c.value))), c.ids) << c.key;
  // Bad debts never appear, not even in the log of their own document.
  foundation::DictionaryPtr one = Dictionary::Create();
  one->Set("bShowList", true);
  one->Set("FBillID", bad);
  one->Set("FIsinit", 0);
  one->Set("FType", 1);
  EXPECT_EQ(Log(one)->RecordCount(), 0);
}

TEST_F(CheckLogTest, MissingEndDatesListNothing) {
  Settlement(1, "AR-001", "RC-001");
  // A missing end date does not leave the range open: the log comes back empty, without a totals
  // row. Missing options altogether have the same result.
  for (const char* key : {"CheckDateTo", "BillDateTo"}) {
    foundation::DictionaryPtr prop = March();
    prop->Remove(key);
    EXPECT_EQ(Log(prop)->RecordCount(), 0) << key;
  }
  EXPECT_EQ(Log(nullptr)->RecordCount(), 0);
}

TEST_F(CheckLogTest, ClassesOfTheLog) {
  const int bill = AddContact({.type = 1, .number = "AR-1"});
  AddCheck({.fid = 1, .contact = bill});                                   // settlement
  AddCheck({.fid = 2, .contact = bill, .explanation = "自动核销"});        // automatic
  AddCheck({.fid = 3, .contact = bill, .transfer = 1});                    // advance against receivable
  // Transfer 1 stands for two classes, and the transfer id tells them apart: without one the row
  // is class 1, with one it is class 2.
  AddCheck({.fid = 4, .contact = bill, .transfer = 1, .transfer_id = 9});  // receivable against payable
  AddCheck({.fid = 5, .contact = bill, .ar_to_ar = 1});                    // receivable transfer
  AddCheck({.fid = 6, .contact = bill, .pre_to_pre = 1});                  // advance transfer
  AddCheck({.fid = 7, .contact = bill, .transfer = 2});                    // advance against advance
  AddCheck({.fid = 8, .contact = bill, .transfer = 3});                    // receipt against payment
  struct Case {
    int check_type;
    std::set<int> ids;
  };
  // Class numbers are not verification ids: class 4, for instance, finds verification 2 by its
  // explanation text. The values 8 and 42 set no class condition, so an unknown class lists
  // everything instead of raising an error.
  const Case cases[] = {{0, {1}},
                        {1, {3}},
                        {2, {4}},
                        {3, {5}},
                        {4, {2}},
                        {5, {6}},
                        {6, {7}},
                        {7, {8}},
                        {8, {1, 2, 3, 4, 5, 6, 7, 8}},
                        {42, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Case& c : cases) EXPECT_EQ(IdSet(Log(With(March(), "CheckType", c.check_type))), c.ids) << c.check_type;
}

TEST_F(CheckLogTest, OneDocumentsLogListsItsVerificationsOnEitherSide) {
  Settlement(1, "AR-001", "RC-001");
  Settlement(2, "AR-002", "RC-002");
  const int bill = 1;  // the ledger row of AR-001 (its own FBillID)
  const int later = AddContact({.type = 5, .number = "RC-009", .date = "2023-05-01"});
  // Both the verification date of 2022 and the receipt's date of 2023 lie outside the ranges that
  // March would set. Verification 3 is listed all the same, because the log of a document has no
  // period.
  AddCheck({.fid = 3, .contact = bill, .date = "2022-01-01"});
  AddCheck({.fid = 3, .contact = later, .date = "2022-01-01"});
  foundation::DictionaryPtr one = Dictionary::Create();
  one->Set("bShowList", true);
  one->Set("FBillID", bill);
  one->Set("FIsinit", 0);
  one->Set("FType", 1);
  EXPECT_EQ(CheckIds(Log(one)), (std::vector<int>{1, 1, 3, 3}));
  // The side does not restrict the log of a document; the right checked is that of the side.
  EXPECT_EQ(CheckIds(Log(one, false)), (std::vector<int>{1, 1, 3, 3}));
  // A document is identified by id, opening mark and type together. The same id with type 5 is
  // another document, for which nothing was verified.
  one->Set("FType", 5);
  EXPECT_EQ(Log(one)->RecordCount(), 0);
  try {
    // The document is a receivable one, but arp is false, so the payable right is checked and the
    // clerk is refused.
    Log(one, false, kClerk);
    ADD_FAILURE() << "the clerk may not view payable verifications";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
  }
}

TEST_F(CheckLogTest, BadOptionsAreRefusedBeforeAnyStatement) {
  Settlement(1, "AR-001", "RC-001");
  struct Case {
    const char* name;
    foundation::DictionaryPtr prop;
    int32_t number;
    std::vector<std::string> words;
  };
  foundation::DictionaryPtr no_init = Dictionary::Create();
  no_init->Set("bShowList", true);
  no_init->Set("FBillID", 1);
  no_init->Set("FType", 1);
  // The copy is needed because no_init must go on lacking FIsinit while this one holds an empty
  // text. Both are refused with the same error number.
  foundation::DictionaryPtr empty_init = no_init->Copy();
  empty_init->Set("FIsinit", "");
  // Three errors are told apart: a number outside the manners 0 to 3 is an invalid call, text
  // where a number or a date belongs is a type mismatch, and an absent or empty key is a missing
  // value. The words must appear in the message, so that a caller can see which option was
  // refused.
  const Case cases[] = {
      {"manner 7", With(March(), "CheckManer", 7), foundation::err::kInvalidCall, {"CheckManer", "7"}},
      {"manner -1", With(March(), "CheckManer", -1), foundation::err::kInvalidCall, {"CheckManer", "-1"}},
      {"manner text", With(March(), "CheckManer", "all"), foundation::err::kTypeMismatch, {"CheckManer", "all"}},
      {"no FIsinit", no_init, foundation::err::kValueMissing, {"FIsinit", "bShowList"}},
      {"empty FIsinit", empty_init, foundation::err::kValueMissing, {"FIsinit"}},
      {"serial text",
       With(March(), "CheckSerialNo", "1 or 1=1"),
       foundation::err::kTypeMismatch,
       {"CheckSerialNo", "1 or 1=1"}},
      {"date text",
       With(March(), "CheckDateTo", "2024-03-31' or '1'='1"),
       foundation::err::kTypeMismatch,
       {"CheckDateTo"}},
  };
  for (const Case& c : cases) {
    StartTrace();
    try {
      Log(c.prop);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), c.number) << c.name;
      EXPECT_EQ(error.source(), queries::kSourceGetCheckInfoList) << c.name;
      for (const std::string& word : c.words) {
        EXPECT_NE(error.description().find(word), std::string::npos) << c.name << ": " << error.description();
      }
    }
    StopTrace();
    // The options are checked before the work table is created, so a refusal leaves no table
    // behind on the connection.
    EXPECT_TRUE(IssuedContaining("#TmpCheckInfo").empty()) << c.name;
  }
}

TEST_F(CheckLogTest, RowAccessRulesNarrowTheLog) {
  Settlement(1, "AR-001", "RC-001");
  const int other = AddContact({.type = 1, .number = "AR-G", .customer = kGamma});
  AddCheck({.fid = 2, .contact = other});
  // The rule allows user 21 the item 101, the customer of verification 1. Gamma is another item,
  // so verification 2 disappears for this user.
  Exec("insert into t_UserRowAccess (FUserID, FDataTable, FItemID) values (21, 't_item', 101)");
  StartTrace();
  EXPECT_EQ(CheckIds(Log(March(), true, kViewer)), (std::vector<int>{1, 1}));
  StopTrace();
  const std::vector<std::string> inserts = IssuedStarting("insert into #TmpCheckInfo(FBadID");
  ASSERT_EQ(inserts.size(), 1u);
  // The access condition names t13, so the join that introduces this alias must be in the same
  // statement.
  EXPECT_NE(inserts[0].find(" left join t_item t13 on t13.FItemID=b.FCustomer "), std::string::npos);
  // The administrator has no such rule and sees both verifications; 2 appears once because it was
  // stored with a single side.
  EXPECT_EQ(CheckIds(Log(March(), true, kAdmin)), (std::vector<int>{1, 1, 2}));
}

TEST_F(CheckLogTest, ViewRightOfTheSideIsRequired) {
  Settlement(1, "AR-001", "RC-001");
  Exec("insert into t_User (FUserID, FName, FDataVokeType, FIsGroup, FForbidden) values (22, 'nobody', 0, 0, 0)");
  for (bool arp : {true, false}) {
    StartTrace();
    try {
      Log(March(), arp, 22);
      ADD_FAILURE() << "a user without the right to view verifications";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), outside::kErrAccessDenied);
      EXPECT_NE(error.description().find("CheckInfos.GetList"), std::string::npos) << error.description();
    }
    StopTrace();
    // The right is checked before the work table is created, so a refused user causes no statement
    // on it.
    EXPECT_TRUE(IssuedContaining("#TmpCheckInfo").empty());
  }
  EXPECT_EQ(CheckIds(Log(March(), true, kClerk)), (std::vector<int>{1, 1}));
  // The clerk may view receivable verifications but not payable ones, so the right is tied to the
  // side asked for.
  EXPECT_THROW(Log(March(), false, kClerk), ComError);
}

TEST_F(CheckLogTest, UnusedFilterAndSortAreIgnored) {
  Settlement(1, "AR-001", "RC-001");
  foundation::RecordsetPtr rs =
      queries::GetCheckInfoList(*frame_, Sdsn(), true, March(), "no such column = 1", "nonsense");
  // Either text would make the statement invalid if it were used. The bill, the receipt and the
  // totals row come back, so both were ignored.
  EXPECT_EQ(rs->RecordCount(), 3);
}

}  // namespace
}  // namespace davuz::test
