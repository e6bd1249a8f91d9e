// The bill check list on a small ledger: the documents each list offers with what their entries
// leave free (committed entries, fully verified headers, currencies, partners, amounts), receipts
// with their totals, both association lists; every statement of a call as the ledger's text;
// the error path and the temporary list on the caller's connection.
#include "selection/bill_check_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component/check_infos.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "tests/selection/bill_check_fixture.h"
#include "tests/selection/golden_statements.h"

namespace davuz::test {
namespace {

using Texts = std::vector<std::string>;

/// The options of one list; the filter keys every list needs are set by Props().
struct ListProps {
  int bill_type = 1;
  int check_type = 0;
  int manner = 1;
  bool top = true;
  bool include_relative = false;
  std::vector<std::pair<std::string, Variant>> extra = {};
};

Variant Props(const ListProps& p, bool with_arp = true) {
  foundation::DictionaryPtr prop = Dictionary::Create();
  if (with_arp) prop->Set("bArp", Variant(p.bill_type == 1 || p.bill_type == 5 || p.bill_type == -5));
  prop->Set("iBillType", Variant(static_cast<int16_t>(p.bill_type)));
  prop->Set("iCheckType", Variant(static_cast<int16_t>(p.check_type)));
  prop->Set("iCheckManner", Variant(static_cast<int16_t>(p.manner)));
  prop->Set("bTop", Variant(p.top));
  prop->Set("bIncludeRelative", Variant(p.include_relative));
  prop->Set("DateFrom", Variant("2026-01-01"));
  prop->Set("DateTo", Variant("2026-12-31"));
  prop->Set("ItemClassID", Variant(int32_t{p.bill_type == 2 || p.bill_type == 6 || p.bill_type == -6 ? 8 : 1}));
  for (const auto& [key, value] : p.extra) prop->Set(key, value);
  return Variant(prop);
}

class BillCheckListTest : public BillCheckFixture {
 protected:
  foundation::DictionaryPtr List(const ListProps& p, bool with_arp = true) {
    return selection::GetBillCheckList(*frame_, sdsn_, Props(p, with_arp));
  }
  static foundation::RecordsetPtr Bills(const foundation::DictionaryPtr& result) {
    return result->Value("FBill").As<Recordset>();
  }
  static foundation::RecordsetPtr Sums(const foundation::DictionaryPtr& result) {
    return result->Value("FSum").As<Recordset>();
  }
  /// The statements of the bill check list the trace recorded, in order. The embedded engine
  /// runs a SELECT ... INTO in two steps and records the statement once for each: kept once.
  Texts ListStatements() const {
    Texts out;
    for (const std::string& text : issued_) {
      if (text.find("BillCheckList") == std::string::npos) continue;
      if (out.empty() || out.back() != text) out.push_back(text);
    }
    return out;
  }
};

TEST_F(BillCheckListTest, EachListOffersTheDocumentsWithSomethingFree) {
  struct Case {
    const char* label;
    ListProps props;
    Texts numbers;
    Texts free;
    Texts totals;  ///< FAmount, FRemainAmount of FSum
  };
  const Case cases[] = {
      // The committed entry of AR-11 is not free; AR-12 is all committed; AR-13 is fully
      // verified; AR-14 is in another currency; INV-2 is not audited.
      {"receivables by document", {}, {"BEG-1", "INV-1", "AR-11"}, {"60", "213", "50"}, {"479", "323"}},
      {"plain remaining amounts", {.include_relative = true},
       {"BEG-1", "INV-1", "AR-12", "AR-11"}, {"60", "213", "40", "80"}, {"519", "393"}},
      {"every currency", {.extra = {{"CurrencyID", Variant(int32_t{0})}}},
       {"BEG-1", "INV-1", "AR-11", "AR-14"}, {"60", "213", "50", "15"}, {"494", "338"}},
      {"partners from C02", {.extra = {{"CustomerNumberFrom", Variant("C02")}}}, {"AR-11"}, {"50"}, {"80", "50"}},
      // Only AmountFrom given: both bounds apply, between 100 and 0 nothing qualifies.
      {"amounts from 100", {.extra = {{"AmountFrom", Variant("100")}}}, {}, {}, {"<null>", "<null>"}},
      {"sorted by name", {.extra = {{"bOrderbyNo", Variant(false)}}},
       {"AR-11", "BEG-1", "INV-1"}, {"50", "60", "213"}, {"479", "323"}},
      // By item quantity the other receivables are not read at all, and opening entries only
      // when they carry an item.
      {"by item quantity", {.check_type = 0, .manner = 2}, {"BEG-1", "INV-1"}, {"60", "213"}, {"399", "273"}},
      {"payables by document", {.bill_type = 2}, {"PI-31"}, {"80"}, {"90", "80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const foundation::DictionaryPtr result = List(c.props);
    EXPECT_EQ(Column(Bills(result), "FNumber"), c.numbers);
    EXPECT_EQ(Column(Bills(result), "FRemainAmountFor"), c.free);
    EXPECT_EQ(Column(Bills(result), "FRemainAmountFor1"), c.free);
    const foundation::RecordsetPtr sums = Sums(result);
    ASSERT_EQ(sums->RecordCount(), 1);
    EXPECT_EQ((Texts{Column(sums, "FAmount")[0], Column(sums, "FRemainAmount")[0]}), c.totals);
  }
}

TEST_F(BillCheckListTest, RowsCarryTheDocumentsNamesTotalsAndKinds) {
  const foundation::RecordsetPtr bills = Bills(List({}));
  ASSERT_EQ(bills->RecordCount(), 3);
  EXPECT_EQ(Column(bills, "FBillTypeName"), (Texts{"销售发票", "销售发票", "其他应收单"}));
  EXPECT_EQ(Column(bills, "FAmount"), (Texts{"60", "339", "80"}));  // the ledger rows' totals
  EXPECT_EQ(Column(bills, "FIsInit"), (Texts{"1", "0", "0"}));
  EXPECT_EQ(Column(bills, "FInterID"), (Texts{"1", "1001", "11"}));
  EXPECT_EQ(Column(bills, "FInvoice"), (Texts{"0", "1001", "0"}));
  EXPECT_EQ(Column(bills, "FRPBillID"), (Texts{"0", "0", "11"}));
  EXPECT_EQ(Column(bills, "FCustomerName"), (Texts{"Zenith", "Zenith", "Acme"}));
  EXPECT_EQ(Column(bills, "FDepartmentName"), (Texts{"Sales", "Sales", "Sales"}));
  EXPECT_EQ(Column(bills, "FNoteContract"), (Texts{"CT-0", "CT-1", "<null>"}));
  // Contract control is on by default: the entries' contract numbers.
  EXPECT_EQ(Column(bills, "FContractNo"), (Texts{"CT-0", "CT-1", "CT-1"}));
}

TEST_F(BillCheckListTest, ReceiptsCarryTheirLinesAndTheReceiptTotals) {
  const foundation::DictionaryPtr result = List({.bill_type = 5, .check_type = 0, .manner = 1, .top = false});
  const foundation::RecordsetPtr bills = Bills(result);
  // Lines linked to a document (RC-21 line 1, RC-24) are left to association verification.
  EXPECT_EQ(Column(bills, "FNumber"), (Texts{"RC-21", "RF-23"}));
  EXPECT_EQ(Column(bills, "FRemainAmountFor"), (Texts{"25", "-30"}));  // the refund negated
  EXPECT_EQ(Column(bills, "FBillTypeName"), (Texts{"收款单", "退款单"}));
  EXPECT_EQ(Column(bills, "FBankName"), (Texts{"BankA", "BankP"}));
  EXPECT_EQ(Column(bills, "FSettleName"), (Texts{"Transfer", "<null>"}));
  // Each receipt's totals over all its lines, the refund's negated.
  EXPECT_EQ(Column(bills, "FReceiveAmountFor"), (Texts{"95", "-30"}));
  EXPECT_EQ(Column(bills, "FDiscountAmountFor"), (Texts{"5", "0"}));
  EXPECT_EQ(Column(Sums(result), "FRemainAmountFor"), (Texts{"-5"}));
}

TEST_F(BillCheckListTest, AssociationListsPairDocumentsWithTheReceiptLinesThatReferToThem) {
  // Upper list: INV-1 entry 1 with the line of RC-21 that settles it, 70 + 5.
  const foundation::RecordsetPtr upper = Bills(List({.bill_type = 1, .check_type = 0, .manner = 3, .top = true}));
  EXPECT_EQ(Column(upper, "FNumber"), (Texts{"INV-1"}));
  EXPECT_EQ(Column(upper, "FReceiveBillID"), (Texts{"21"}));
  EXPECT_EQ(Column(upper, "FRemainAmountFor"), (Texts{"75"}));

  // Lower list: RC-21 as referred to by RC-24 (E1), and the linked lines of RC-21 and RC-24.
  const foundation::RecordsetPtr lower = Bills(List({.bill_type = 5, .check_type = 0, .manner = 3, .top = false}));
  Texts rows;
  const Texts numbers = Column(lower, "FNumber");
  const Texts receipts = Column(lower, "FReceiveBillID");
  const Texts free = Column(lower, "FRemainAmountFor");
  for (size_t row = 0; row < numbers.size(); ++row) rows.push_back(numbers[row] + "/" + receipts[row] + "/" + free[row]);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Texts{"RC-21/0/75", "RC-21/24/10", "RC-24/0/10"}));

  // Once RC-21 is in a verification by association, its line no longer offers INV-1.
  Exec("insert into t_RP_NewCheckInfo (FID,FContactID,FBillID,FType,FCheckManer) values (1,21,21,5,3)");
  EXPECT_EQ(Bills(List({.bill_type = 1, .check_type = 0, .manner = 3, .top = true}))->RecordCount(), 0);
}

TEST_F(BillCheckListTest, AuditOptionComesFromTheSideTheDictionarySays) {
  SetOption("FAPCheckNeedAudit", "0");
  // With "bArp" true only audited documents (INV-2 is not).
  EXPECT_EQ(Column(Bills(List({})), "FNumber"), (Texts{"BEG-1", "INV-1", "AR-11"}));
  // With "bArp" absent the receivable side is listed, but the payable side's option applies.
  EXPECT_EQ(Column(Bills(List({}, false)), "FNumber"), (Texts{"BEG-1", "INV-1", "AR-11", "INV-2"}));
}

// Every statement of one call, in order, as the ledger writes it.
TEST_F(BillCheckListTest, StatementsOfEachShapeAreTheLedgersText) {
  struct Case {
    const char* shape;
    ListProps props;
    std::vector<std::pair<std::string, std::string>> options;
  };
  const Case cases[] = {
      {"bill_check_receivable_by_document", {}, {}},
      {"bill_check_receipts_by_document", {.bill_type = 5, .check_type = 0, .manner = 1, .top = false}, {}},
      {"bill_check_association_upper", {.bill_type = 1, .check_type = 0, .manner = 3, .top = true}, {}},
      {"bill_check_association_lower", {.bill_type = 5, .check_type = 0, .manner = 3, .top = false}, {}},
      {"bill_check_item_quantity", {.bill_type = 1, .check_type = 0, .manner = 2, .top = true}, {}},
      {"bill_check_receivable_by_order", {.bill_type = 1, .check_type = 1, .manner = 1, .top = true,
        .extra = {{"OrderNo", Variant("SO'1")}}}, {{"FARByOrderNo", "1"}}},
      {"bill_check_payables_every_filter",
       {.bill_type = 2, .check_type = 1, .manner = 1, .top = true, .include_relative = true,
        .extra = {{"bArp", Variant(false)}, {"AmountFrom", Variant("1.5")}, {"AmountTo", Variant("1000")},
                  {"CustomerNumberFrom", Variant("S'0")}, {"CustomerNumberTo", Variant("S9")},
                  {"DepartmentID", Variant(int32_t{301})}, {"EmployeeID", Variant(int32_t{401})},
                  {"ContactNo", Variant("CT'1")}, {"OrderNo", Variant("PO-1")}, {"CurrencyID", Variant(int32_t{0})},
                  {"bOrderbyNo", Variant(false)}}},
       {{"FAPByOrderNo", "1"}, {"FAPCheckNeedAudit", "0"}}},
      {"bill_check_advance_payments_lower", {.bill_type = -6, .check_type = 1, .manner = 3, .top = false}, {}},
      {"bill_check_advance_receipts_offset", {.bill_type = -5, .check_type = 5, .manner = 1, .top = true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    for (const auto& [key, value] : c.options) SetOption(key, value);
    StartTrace();
    List(c.props);
    StopTrace();
    // Every call makes the same temporary list first; its statement has a file of its own.
    Texts statements = ListStatements();
    ASSERT_FALSE(statements.empty());
    ExpectGolden("bill_check_create", {statements.front()});
    statements.erase(statements.begin());
    ExpectGolden(c.shape, statements);
    for (const auto& [key, value] : c.options) Exec("delete from t_RP_SystemProfile where FKey='" + key + "'");
  }
}

TEST_F(BillCheckListTest, FailuresVoteAbortRaiseWithTheHandlersSourceAndLeaveNoListBehind) {
  struct Case {
    const char* label;
    Variant prop;
    int32_t number;
  };
  foundation::DictionaryPtr without_class = Props({}).As<Dictionary>();
  without_class->Remove("ItemClassID");
  foundation::DictionaryPtr bad_date = Props({}).As<Dictionary>();
  bad_date->Set("DateTo", Variant("end of March"));
  foundation::DictionaryPtr unknown_kind = Props({}).As<Dictionary>();
  unknown_kind->Set("iBillType", Variant(int16_t{3}));
  const Case cases[] = {
      {"no item class", Variant(without_class), foundation::err::kValueMissing},
      {"a date that is no date", Variant(bad_date), foundation::err::kTypeMismatch},
      {"an unknown kind", Variant(unknown_kind), foundation::err::kInvalidCall},
      {"no dictionary", Variant("bArp=1"), foundation::err::kInvalidCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      selection::GetBillCheckList(*frame_, sdsn_, c.prop);
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), c.number) << error.description();
      EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
    }
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedAbort());
  }

  // A database error after the list was created: the handler closes the working connection,
  // and the next call with the same property string finds no list left behind.
  ExecSqlite("alter table t_rp_ARPBillEntry rename to t_rp_ARPBillEntry_away");
  try {
    List({});
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  }
  ExecSqlite("alter table t_rp_ARPBillEntry_away rename to t_rp_ARPBillEntry");
  for (int call = 0; call < 2; ++call) EXPECT_EQ(Bills(List({}))->RecordCount(), 3);
}

// The list writes only its temporary lists: its call runs on a connection that cannot write the
// ledger, and the ledger is as it was.
TEST_F(BillCheckListTest, ListWritesNothingButItsTemporaryLists) {
  const Snapshot before = TakeSnapshot();
  EXPECT_EQ(Bills(List({.bill_type = 5, .check_type = 0, .manner = 3, .top = false}))->RecordCount(), 3);
  EXPECT_TRUE(frame_->DataSource()->IsReadOnly());
  ExpectSameRows(before, TakeSnapshot());
}

TEST_F(BillCheckListTest, UserWithoutTheRightOfTheTypeIsRefused) {
  const std::string viewer = SdsnOf(20, "viewer");
  try {
    selection::GetBillCheckList(*frame_, viewer, Props({}));
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.source(), "Davuzevoro.SaveCheckinfo");
  }
  // A type outside 0..6 needs no right.
  EXPECT_EQ(Bills(selection::GetBillCheckList(*frame_, viewer, Props({.check_type = -1})))->RecordCount(), 3);
}

TEST_F(BillCheckListTest, CreateBillCheckListMakesTheListOnTheCallersConnectionOnly) {
  const auto infos =
      platform::ComponentRegistry::Instance().CreateObjectAs<component::CheckInfos>("davuzEvoro.CheckInfos");
  const db::ConnectionPtr mine = Open();
  infos->CreateBillCheckList(mine);
  mine->Execute("insert into #TmpBillCheckList (FID,FRemainAmount) values (7,1.2345)");
  const foundation::RecordsetPtr row =
      mine->Execute("select FID,FNumber,FRemainAmount,FBillTypeName from #TmpBillCheckList");
  EXPECT_EQ(Column(row, "FNumber"), (Texts{" "}));  // the column defaults as created
  EXPECT_EQ(Column(row, "FRemainAmount"), (Texts{"1.2345"}));
  // The list is the caller's: another connection does not see it, and a second create fails.
  EXPECT_THROW(Open()->Execute("select * from #TmpBillCheckList"), ComError);
  EXPECT_THROW(infos->CreateBillCheckList(mine), ComError);
  // The bill check list itself makes its own on its own connection meanwhile.
  EXPECT_EQ(Bills(infos->GetBillCheckList(sdsn_, Props({})))->RecordCount(), 3);
}

}  // namespace
}  // namespace davuz::test
