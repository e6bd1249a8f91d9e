// The verification list and its totals: the selection (side, bad debts, verification, class,
// dates covering whole days, documents, advance vouchers, item rights, the caller's filter),
// the sort, the right check of the list only, and the statements they send.
#include "queries/check_list.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/vocabulary.h"
#include "outside/security_info.h"
#include "queries_fixture.h"

namespace davuz::test {
namespace {

// Runs the verification list and its totals against a small ledger that SetUp stores, and compares
// rows, sums and sent statements. Of the four stored verifications, 1 and 2 make up the receivable
// list, 3 is a bad debt and 4 is payable. Tests build their options with Prop, pass them to List,
// to Sum or to both, and read the rows back through helpers such as Numbers and Ids. Tests of
// statement text trace the calls, while the last one calls the filter and order builders directly.
class CheckListTest : public QueriesFixture {
 protected:
  void SetUp() override {
    // AddContact and AddCheck belong to the base fixture, so its own set-up runs before the first
    // row is stored.
    QueriesFixture::SetUp();
    // Verification 1: a receivable bill of Alpha against its receipt on 5 March.
    bill_ = AddContact({.type = 1, .number = "AR-001", .date = "2024-02-01", .amount_for = "100", .remain_for = "40"});
    receipt_ = AddContact({.type = 5, .number = "RC-001", .date = "2024-02-03"});
    AddCheck({.fid = 1, .contact = bill_, .amount = "60"});
    // Each side of a verification is a row of its own under the same fid, and the totals count
    // both. The whole receivable list therefore sums to 60 + 60 + 7.5 + 2.5 = 130.
    AddCheck({.fid = 1, .contact = receipt_, .amount = "60"});
    // Verification 2: an invoice of Beta and an opening bill, on the last second of 31 March.
    invoice_ = AddContact(
        {.type = 3, .number = "INV-002", .date = "2024-03-10", .customer = kBeta, .department = 0, .employee = 0});
    opening_ = AddContact({.type = 11,
                           .is_init = 1,
                           .number = "OB-002",
                           .date = "2023-12-31",
                           .customer = kBeta,
                           .department = 0,
                           .employee = 0});
    // With this time of day, a range ending on 2024-03-31 finds the row only if its upper bound
    // reaches the end of the day.
    AddCheck({.fid = 2, .contact = invoice_, .date = "2024-03-31 23:59:59", .amount = "7.5"});
    // Only the opening bill's row carries pre_to_pre, so verification 2 is mixed: CheckType 5
    // finds it through this row and CheckType 0 through the invoice's row.
    AddCheck({.fid = 2, .contact = opening_, .date = "2024-03-31 23:59:59", .amount = "2.5", .pre_to_pre = 1});
    // A bad debt and a payable record: never on the receivable list.
    AddCheck({.fid = 3, .contact = bill_, .amount = "5", .is_bad = 1});
    const int payable = AddContact({.rp = 0, .type = 2, .number = "AP-1", .customer = kSupply});
    AddCheck({.fid = 4, .contact = payable, .amount = "9"});
  }
  // arp chooses the side: true becomes k.FRP=1 in the statement and false k.FRP=0. The sub code
  // goes into the session string and can change what a class means, as the test with "ear" shows.
  foundation::RecordsetPtr List(const foundation::DictionaryPtr& prop, const std::string& filter = "",
                                const std::string& sort = "", bool arp = true, int user = kAdmin,
                                const std::string& sub = "AR") {
    return queries::GetList(*frame_, SdsnAs(user, "chs", sub), arp, prop, filter, sort);
  }
  foundation::RecordsetPtr Sum(const foundation::DictionaryPtr& prop, const std::string& filter = "", bool arp = true,
                               int user = kAdmin) {
    return queries::GetListSum(*frame_, SdsnAs(user), arp, prop, filter);
  }
  static foundation::DictionaryPtr Prop(std::initializer_list<std::pair<const char*, Variant>> items) {
    foundation::DictionaryPtr prop = Dictionary::Create();
    for (const auto& [key, value] : items) prop->Set(key, value);
    return prop;
  }
  static std::vector<std::string> Numbers(const foundation::RecordsetPtr& rs) { return Column(rs, "FNumber"); }
  // A set drops the repeated id of a verification's second row as well as the order, so tests that
  // care about rows or sorting compare Numbers instead.
  static std::set<int> Ids(const foundation::RecordsetPtr& rs) {
    std::set<int> ids;
    for (size_t row = 0; row < rs->Rows().size(); ++row) ids.insert(At(rs, row, "FCheckInterID").ToLong());
    return ids;
  }
  int bill_ = 0, receipt_ = 0, invoice_ = 0, opening_ = 0;
};

TEST_F(CheckListTest, WithoutOptionsListsTheSideSortedByVerificationAndKind) {
  foundation::RecordsetPtr rs = List(nullptr);
  // Inside verification 2 the opening bill (kind 11, sort 2) comes before the invoice (kind 3, sort 4).
  EXPECT_EQ(Numbers(rs), (std::vector<std::string>{"AR-001", "RC-001", "OB-002", "INV-002"}));
  EXPECT_EQ(Column(rs, "FSortType"), (std::vector<std::string>{"5", "8", "2", "4"}));
  EXPECT_EQ(Column(rs, "FCustomerName"), (std::vector<std::string>{"Alpha", "Alpha", "Beta", "Beta"}));
  // Row 2 is the opening bill of Beta, whose number contains an apostrophe.
  EXPECT_EQ(Column(rs, "FCustomerNumber")[2], "C'002");
  // Verification 2 was stored with department 0, which matches no item. The left outer join keeps
  // its rows and gives Null for the name, where an inner join would drop them.
  EXPECT_EQ(Column(rs, "FDepartmentName"), (std::vector<std::string>{"Sales", "Sales", "<null>", "<null>"}));
  EXPECT_EQ(Column(rs, "FCheckerName")[0], "administrator");
  EXPECT_EQ(Column(rs, "FCurrencyName")[0], "人民币");
  EXPECT_EQ(Money(rs, 0, "FBillAmountfor"), Amount("100"));
  EXPECT_EQ(Money(rs, 0, "FBillRemainAmountfor"), Amount("40"));
  EXPECT_EQ(Money(rs, 0, "FCheckAmount"), Amount("60"));
  EXPECT_EQ(At(rs, 0, "FCheckInterID").ToLong(), 1);
  // The record's own columns come first (k.*), then those of the list.
  EXPECT_EQ(rs->Fields().front().name, "FInterID");
  EXPECT_EQ(rs->Fields().back().name, "FR5Import");
  EXPECT_EQ(Sum(nullptr)->RecordCount(), 1);
  EXPECT_EQ(Money(Sum(nullptr), 0, "FCheckAmount"), Amount("130"));
  // AP-1 was stored with an amount of 9 and no foreign amount, so this also relies on AddCheck
  // using the same value for both.
  EXPECT_EQ(Money(Sum(nullptr, "", false), 0, "FCheckAmountFor"), Amount("9"));
}

TEST_F(CheckListTest, Selections) {
  struct Case {
    const char* name;
    foundation::DictionaryPtr prop;
    std::set<int> ids;
  };
  // A CheckerID of -1 is compared as it stands and matches nobody, whereas blank numbers, a zero
  // date and an empty date set no condition. Both day cases give the same date twice: verification
  // 2, one second before midnight, must still fall inside its day.
  const Case cases[] = {
      {"one verification", Prop({{"CheckSerialNo", 2}}), {2}},
      {"checker", Prop({{"CheckerID", kAdmin}}), {1, 2}},
      {"checker -1", Prop({{"CheckerID", -1}}), {}},
      {"currency", Prop({{"CurrencyID", 2}}), {}},
      {"whole last day", Prop({{"DateFrom", "2024-03-31"}, {"DateTo", "2024-03-31"}}), {2}},
      {"whole first day", Prop({{"DateFrom", "2024-03-05"}, {"DateTo", "2024-03-05"}}), {1}},
      {"customer", Prop({{"FCustomer", kBeta}}), {2}},
      {"department", Prop({{"FDepartment", kSales}}), {1}},
      {"employee", Prop({{"FEmployee", kLee}}), {1}},
      {"item class", Prop({{"FItemClassID", 8}}), {}},
      {"number range", Prop({{"BillNumberFrom", " INV-002 "}, {"BillNumberTo", "INV-002"}}), {2}},
      {"blank numbers", Prop({{"BillNumberFrom", "  "}}), {1, 2}},
      {"document dates", Prop({{"BillDateFrom", "2024-03-01"}, {"BillDateTo", "2024-03-31"}}), {2}},
      {"zero date", Prop({{"BillDateFrom", Variant(DateTime())}}), {1, 2}},
      {"empty date", Prop({{"BillDateTo", Variant()}}), {1, 2}},
      {"advance transfers", Prop({{"CheckType", 5}}), {2}},
      {"settlements", Prop({{"CheckType", 0}}), {1, 2}},  // the invoice of 2, not its advance transfer
      {"automatic", Prop({{"CheckType", 4}}), {}},
      {"all classes", Prop({{"CheckType", 8}}), {1, 2}},
  };
  for (const Case& c : cases) {
    foundation::RecordsetPtr rs = List(c.prop);
    EXPECT_EQ(Ids(rs), c.ids) << c.name;
    // The totals cover the same selection.
    Currency total;
    // Adding up the listed rows gives the expected total for each case. When nothing is listed
    // this stays zero while the database's sum over no rows is Null, so the comparison also relies
    // on Money reading Null as zero.
    for (size_t row = 0; row < rs->Rows().size(); ++row) total += Money(rs, row, "FCheckAmount");
    EXPECT_EQ(Money(Sum(c.prop), 0, "FCheckAmount"), total) << c.name;
  }
  // A document condition lists the whole verification.
  EXPECT_EQ(Numbers(List(Prop({{"BillNumberFrom", "RC-001"}, {"BillNumberTo", "RC-001"}}))),
            (std::vector<std::string>{"AR-001", "RC-001"}));
}

// Without "DateTo" the range ends at the time-only text ' 23:59:59', which the database reads as
// 1900-01-01 23:59:59: nothing is listed.
TEST_F(CheckListTest, DateFromWithoutDateToListsNothing) {
  StartTrace();
  EXPECT_EQ(List(Prop({{"DateFrom", "2024-03-01"}}))->RecordCount(), 0);
  EXPECT_TRUE(At(Sum(Prop({{"DateFrom", "2024-03-01"}})), 0, "FCheckAmount").IsNull());
  StopTrace();
  // One statement comes from List and one from Sum, both with the missing date leaving just the
  // time as upper bound.
  EXPECT_EQ(IssuedContaining("Between '2024-03-01 00:00:00' And ' 23:59:59'").size(), 2u)
      << ::testing::PrintToString(issued_);
}

TEST_F(CheckListTest, ExtendedSubsystemListsEveryClassFiveRecord) {
  EXPECT_EQ(Ids(List(Prop({{"CheckType", 5}}), "", "", true, kAdmin, "AR")), (std::set<int>{2}));
  // No row of verification 1 is marked pre_to_pre, so "AR" leaves it out, while under "ear" class
  // 5 lists it too.
  EXPECT_EQ(Ids(List(Prop({{"CheckType", 5}}), "", "", true, kAdmin, "ear")), (std::set<int>{1, 2}));
}

TEST_F(CheckListTest, AdvanceVerificationsNeedNoVoucherWhenTheOptionSaysSo) {
  const foundation::DictionaryPtr voucher = Prop({{"FMakePreVoucher", 1}, {"CheckType", 5}});
  EXPECT_EQ(Ids(List(voucher)), (std::set<int>{2}));
  // The option stays at '0' for the rest of the test. Together with FMakePreVoucher and class 5 it
  // adds the impossible condition 1=-1, which empties both list and totals; without
  // FMakePreVoucher the same class still lists verification 2.
  Exec("update t_RP_SystemProfile set FValue='0' where FKey='FARPreNeedVoucher'");
  StartTrace();
  EXPECT_EQ(List(voucher)->RecordCount(), 0);
  StopTrace();
  EXPECT_EQ(IssuedContaining(" and 1=-1 ").size(), 1u);
  EXPECT_TRUE(At(Sum(voucher), 0, "FCheckAmount").IsNull());
  EXPECT_EQ(Ids(List(Prop({{"CheckType", 5}}))), (std::set<int>{2}));
  // The payable side reads its own option.
  EXPECT_EQ(Ids(List(Prop({{"FMakePreVoucher", 1}}), "", "", false)), (std::set<int>{4}));
}

TEST_F(CheckListTest, CallersFilterAndSort) {
  EXPECT_EQ(Numbers(List(nullptr, "  d.FType=3", "FSortType desc")), (std::vector<std::string>{"INV-002"}));
  // A filter of blanks counts as none. The caller's sort replaces the default one, so the sort
  // types come out as 8, 5, 4, 2.
  EXPECT_EQ(Numbers(List(nullptr, "   ", "FSortType desc, d.FNumber")),
            (std::vector<std::string>{"RC-001", "AR-001", "INV-002", "OB-002"}));
  EXPECT_EQ(Money(Sum(nullptr, "k.FID=2"), 0, "FCheckAmount"), Amount("10"));
  EXPECT_THROW(List(nullptr, "no_such_column=1"), ComError);
}

TEST_F(CheckListTest, IdsBeyond32BitsMatchNothing) {
  // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and wrongly list verification 1,
  // so an empty result proves that the id was not truncated.
  for (const Variant& id : {Variant(4294967297.0), Variant("4294967297"), Variant(1e30)}) {
    SCOPED_TRACE(id.ToString());
    EXPECT_TRUE(Ids(List(Prop({{"CheckSerialNo", id}}))).empty());
    EXPECT_TRUE(Ids(List(Prop({{"CheckerID", id}}))).empty());
  }
  // This negative serial number sets no condition at all, so both verifications remain.
  EXPECT_EQ(Ids(List(Prop({{"CheckSerialNo", Variant(-4294967297.0)}}))), (std::set<int>{1, 2}));
  EXPECT_THROW(List(Prop({{"CheckSerialNo", Variant("four")}})), ComError);
}

TEST_F(CheckListTest, ItemRightsNarrowTheList) {
  // The rows give the clerk one item of each type: 101 is a customer, 301 a department and 401 an
  // employee. The rights joins are inner joins, so verification 2, with another customer and no
  // department or employee, drops out.
  Exec("insert into t_ObjectAccess (FUserID, FObjectType, FObjectID, FAccessMask) values (20, 2, 112, 16777216)");
  Exec("insert into t_ItemRight (FTypeID, FUserID, FItemID) values (1, 20, 101)");
  Exec("insert into t_ItemRight (FTypeID, FUserID, FItemID) values (2, 20, 301)");
  Exec("insert into t_ItemRight (FTypeID, FUserID, FItemID) values (3, 20, 401)");
  StartTrace();
  EXPECT_EQ(Ids(List(nullptr, "", "", true, kClerk)), (std::set<int>{1}));
  StopTrace();
  const std::vector<std::string> lists = IssuedStarting("select k.*");
  ASSERT_EQ(lists.size(), 1u);
  for (const char* join :
       {" rt0 on rt0.FItemID=d.FCustomer ", " rt3 on rt3.FItemID=d.FDepartment ", " rt4 on rt4.FItemID=d.FEmployee "}) {
    EXPECT_NE(lists[0].find(join), std::string::npos) << join;
  }
  // The totals follow the same rights: 60 + 60 from verification 1, without the 10 of verification
  // 2.
  EXPECT_EQ(Money(Sum(nullptr, "", true, kClerk), 0, "FCheckAmount"), Amount("120"));
}

TEST_F(CheckListTest, OnlyTheListChecksTheViewRight) {
  Exec("insert into t_User (FUserID, FName, FDataVokeType, FIsGroup, FForbidden) values (22, 'nobody', 0, 0, 0)");
  try {
    List(nullptr, "", "", true, 22);
    ADD_FAILURE() << "no right to view verifications";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
    EXPECT_NE(error.description().find("CheckInfos.GetList"), std::string::npos);
  }
  // The user refused above still gets the full total, because Sum does not ask for the view right.
  EXPECT_EQ(Money(Sum(nullptr, "", true, 22), 0, "FCheckAmount"), Amount("130"));
}

TEST_F(CheckListTest, ListReadsUncommittedAndTotalsReadCommitted) {
  std::vector<db::TraceEntry> entries;
  {
    // A sink of its own keeps the connection id of each statement, which the lookup below needs to
    // pair a select with its isolation level.
    db::ScopedTraceSink sink([&](const db::TraceEntry& entry) { entries.push_back(entry); });
    List(nullptr);
    Sum(nullptr);
  }
  // Finds the first statement that begins with head, then the first isolation statement on the
  // same connection, wherever it stands in the trace. If either is missing the result is "none",
  // which fails the comparison with a readable text.
  auto isolation_of = [&](const std::string& head) {
    for (const db::TraceEntry& entry : entries) {
      if (entry.issued.rfind(head, 0) != 0) continue;
      for (const db::TraceEntry& other : entries) {
        if (other.connection_id == entry.connection_id && other.issued.find("ISOLATION LEVEL") != std::string::npos) {
          return other.issued;
        }
      }
    }
    return std::string("none");
  };
  EXPECT_EQ(isolation_of("select k.*"), "SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED");
  EXPECT_EQ(isolation_of("select sum(k.FCheckAmount)"), "SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
}

TEST_F(CheckListTest, FilterTextInItsOrder) {
  queries::CheckListContext context;
  context.rights_joins = " inner join (select 1 FItemID) rt0 on rt0.FItemID=d.FCustomer ";
  foundation::DictionaryPtr prop = Prop({{"CheckSerialNo", 3},
                                         {"CheckerID", -1},
                                         {"CheckType", 0},
                                         {"DateFrom", "2024-03-01"},
                                         {"DateTo", Variant(DateTime::FromParts(2024, 3, 31))},
                                         {"CurrencyID", 1},
                                         {"FItemClassID", 1},
                                         {"FCustomer", 101},
                                         {"FDepartment", 301},
                                         {"FEmployee", 401},
                                         {"BillNumberFrom", " A'1 "},
                                         {"BillNumberTo", "B"},
                                         {"BillDateFrom", "2024-01-01"},
                                         {"BillDateTo", "2024-12-31"}});
  // The conditions come in a fixed order whatever the order of the options. The number " A'1 " is
  // trimmed and its quote doubled, giving 'A''1'. DateTo is passed as a date value and still ends
  // in 23:59:59, while the document dates carry no time. The document conditions sit inside the
  // subquery on cc, so they select whole verifications.
  EXPECT_EQ(queries::GetCheckListFilter(true, prop, " k.FVoucherID=0", context),
            "  From  t_RP_NewCheckInfo k   join t_item  ac on  k.FCustomer=ac.FItemID     join t_Currency c on  "
            "k.FCurrencyID=c.FCurrencyID      join t_RP_Contact d on  k.FContactID=d.FID   join t_User u on  "
            "k.FChecker=u.FUserID   left outer join t_item de on  k.FDepartment=de.FItemID   left outer join t_item "
            "e on  k.FEmployee=e.FItemID  inner join (select 1 FItemID) rt0 on rt0.FItemID=d.FCustomer   where "
            "k.FRP=1  and k.FIsBad=0  and k.FID=3 and k.FChecker=-1 and k.FExplanation<>'自动核销'  and "
            "k.FTransfer=0  and k.FARToAR=0  and k.FPreToPre<>1  and  k.FCheckDate Between '2024-03-01 00:00:00' "
            "And '2024-03-31 23:59:59' and k.FCurrencyID=1 and k.FID in(select kk.FID from t_rp_newCheckInfo kk,"
            "t_rp_contact cc where kk.FContactID=cc.FID and  1=1  and cc.FItemClassID=1 and cc.FCustomer=101 and "
            "cc.FDepartment=301 and cc.FEmployee=401 and cc.FNumber>='A''1' and cc.FNumber<='B' and "
            "cc.FDate>='2024-01-01' and cc.FDate<='2024-12-31' )  and  k.FVoucherID=0");
  context.language_id = "en";
  const std::string automatic = queries::GetCheckListFilter(false, Prop({{"CheckType", 4}}), "", context);
  // Comparing from the where clause on leaves out the joins checked above. The text that marks
  // automatic verifications depends on the language, so "en" searches for the English one.
  EXPECT_EQ(automatic.substr(automatic.find("  where")),
            "  where k.FRP=0  and k.FIsBad=0  and k.FExplanation='Automatic verification' ");
  // A blank sort gives the default order; a given one replaces it whole.
  EXPECT_EQ(queries::CheckListOrder(" "), " order by k.FID,FSortType,d.FDate,d.FNumber ");
  EXPECT_EQ(queries::CheckListOrder("FDate"), " order by FDate");
}

}  // namespace
}  // namespace davuz::test
