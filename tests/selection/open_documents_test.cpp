// The open-document list on a small ledger: the rows each kind and manner offers (audited only,
// bit 16 hidden, zero-amount invoices, refunds with receipts, association rows, the order-number
// wrap with a quote in it, a restricted user), and once per shape the exact statement text.
#include "selection/open_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/localization.h"
#include "frame/timing.h"
#include "ledger/codes.h"
#include "outside/security_info.h"
#include "outside/system_profile.h"
#include "outside/timing_log.h"
#include "platform/component_registry.h"
#include "services/rights.h"
#include "tests/selection/golden_statements.h"
#include "tests/support/ledger_fixture.h"

namespace davuz::test {
namespace {

// The condition of the lists that offer audited documents only.
constexpr const char* kAuditedOnly = " and  (b.FStatus & 1)=1 ";

// Must agree with the literals in the t_User, t_ItemRight and t_ObjectAccess rows below and with
// UserName. The user's access mask 1048576 is 0x100000, the bit RightOfKind gives for type 0, so a
// list for another verification type is refused.
constexpr int kRestrictedUser = 16500;
// Has a t_User row but no t_ObjectAccess row, so a list that goes through for this user shows that
// no right was asked for.
constexpr int kUnknownRightUser = 16501;

// ---- the ledger ----------------------------------------------------------------------------------
// Receivable side, customers 501 Acme and 502 Beta, all dated 2026-03-01:
//   1 INV-1  sales invoice 100 open, contract CT-1 through its header, order SO'1
//   2 AR-2   other receivable 50 open
//   3 INV-3  sales invoice, not audited          4 AR-4  other receivable, status bit 16
//   5 INV-5  zero-amount invoice, never verified  6 INV-6 zero-amount invoice with a record
//   7 AR-7   other receivable, nothing remains    8 INV-8 red invoice of Beta, -20 open
//   9 RC-9   receipt (bill 21) 80               10 AD-10 advance receipt (bill 22)
//  11 RF-11  refund (bill 23), org. number ORG-1 12 RC-12 receipt (bill 24), verified already
//  13 RC-13  receipt (bill 25) bound to association
//  14 BEG-14 opening balance of an other receivable, 60 left in the opening-balance table
// Association lines: bill 21 settles AR-2 (30 + 2); bill 24 settles INV-1 (10), but bill 24 is in
// a verification; bill 25 settles INV-1 (20 + 1) and AR-2 (15).
// Payable side, supplier 801 Zeta: 15 PI-15 purchase invoice from subsystem 1, 16 AP-16 not
// audited, 17 PY-17 payment (bill 26), 18 PA-18 advance payment (bill 27).
const char* const kLedgerRows[] = {
    "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (501,1,'C01','Acme')",
    "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (502,1,'C02','Beta')",
    "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (801,8,'S01','Zeta')",
    "insert into t_rpContract (FContractID,FContractNo) values (1,'CT-1')",
    "insert into SEOrder (FInterID,FBillNo) values (9001,'SO''1')",
    "insert into ICSale (FInterID,FBillNo,FContractID,FRelationInterID,FSubSystemID) values (1001,'INV-1',1,9001,0)",
    "insert into ICPurchase (FInterID,FBillNo,FRelationInterID,FSubSystemID) values (2001,'PI-15',0,1)",
    "insert into t_rp_SystemEnum (FItemID,FTypeID,FNumber,FName) values (1,1,'01','Cash')",
    "insert into t_rp_BegData (FInterID,FRemainAmount,FRemainAmountFor,FFincDate) values (31,60,60,'2026-02-28')",
    "set identity_insert t_rp_NewReceiveBill on "
    "insert into t_rp_NewReceiveBill (FBillID,FPre,FReceiveAmount,FReceiveAmountFor,FOrderNo,FBillType,FOrgNumber,"
    "FARNumber) values (21,0,80,80,'PO-9',1,'X','Y') "
    "insert into t_rp_NewReceiveBill (FBillID,FPre,FReceiveAmount,FReceiveAmountFor) values (22,1,40,40) "
    "insert into t_rp_NewReceiveBill (FBillID,FPre,FReceiveAmount,FReceiveAmountFor,FBillType,FOrgNumber,FARNumber) "
    "values (23,-1,30,30,1,'ORG-1','AR-1') "
    "insert into t_rp_NewReceiveBill (FBillID,FPre) values (24,0) "
    "insert into t_rp_NewReceiveBill (FBillID,FPre) values (25,0) "
    "insert into t_rp_NewReceiveBill (FBillID,FPre) values (26,0) "
    "insert into t_rp_NewReceiveBill (FBillID,FPre) values (27,1)",
    "set identity_insert t_RP_Contact on "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(1,1,3,0,0,'INV-1','2026-03-01',1,501,1,100,100,100,100,1,0,1001,0,0,0)",
    "set identity_insert t_RP_Contact on "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(2,1,1,0,0,'AR-2','2026-03-01',1,501,1,50,50,50,50,1,0,0,11,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(3,1,3,0,0,'INV-3','2026-03-01',1,501,1,70,70,70,70,0,0,1003,0,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(4,1,1,0,0,'AR-4','2026-03-01',1,501,1,60,60,60,60,17,0,0,14,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(5,1,3,0,0,'INV-5','2026-03-01',1,501,1,0,0,0,0,1,0,1005,0,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(6,1,3,0,0,'INV-6','2026-03-01',1,501,1,0,0,0,0,1,0,1006,0,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(7,1,1,0,0,'AR-7','2026-03-01',1,501,1,40,40,0,0,5,1,0,17,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(8,1,13,0,0,'INV-8','2026-03-01',1,502,1,-20,-20,-20,-20,1,0,1008,0,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(9,1,5,0,0,'RC-9','2026-03-01',1,501,1,80,80,80,80,1,0,0,0,21,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(10,1,5,1,0,'AD-10','2026-03-01',1,501,1,40,40,40,40,1,0,0,0,22,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(11,1,5,-1,0,'RF-11','2026-03-01',1,501,1,-30,-30,-30,-30,1,0,0,0,23,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(12,1,5,0,0,'RC-12','2026-03-01',1,501,1,25,25,0,0,5,3,0,0,24,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(13,1,5,0,0,'RC-13','2026-03-01',1,501,1,45,45,45,45,1,3,0,0,25,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(14,1,1,0,1,'BEG-14','2026-03-01',1,501,1,90,90,90,90,1,0,0,0,0,31) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(15,0,4,0,0,'PI-15','2026-03-01',8,801,1,200,200,200,200,1,0,2001,0,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(16,0,2,0,0,'AP-16','2026-03-01',8,801,1,30,30,30,30,0,0,0,16,0,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(17,0,6,0,0,'PY-17','2026-03-01',8,801,1,70,70,70,70,1,0,0,0,26,0) "
    "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,FAmount,"
    "FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FCheckType,FInvoiceID,FRPBillID,FBillID,FBegID) values "
    "(18,0,6,1,0,'PA-18','2026-03-01',8,801,1,20,20,20,20,1,0,0,0,27,0)",
    "insert into t_RP_NewCheckInfo (FID,FContactID,FBillID) values (1,6,1006)",
    "insert into t_RP_NewCheckInfo (FID,FContactID,FBillID) values (2,12,24)",
    "insert into t_rp_ARBillOfSH (FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FDiscount,FDiscountFor) "
    "values (21,1,2,30,30,2,2)",
    "insert into t_rp_ARBillOfSH (FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor) values (24,1,1,10,10)",
    "insert into t_rp_ARBillOfSH (FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FDiscount,FDiscountFor) "
    "values (25,1,1,20,20,1,1)",
    "insert into t_rp_ARBillOfSH (FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor) values (25,2,2,15,15)",
    // A user whom item rights restrict to Acme, with the right of verification type 0 only.
    "insert into t_User (FUserID,FName,FDataVokeType,FIsGroup,FForbidden) values (16500,'clerk',1,0,0)",
    "insert into t_User (FUserID,FName,FDataVokeType,FIsGroup,FForbidden) values (16501,'visitor',0,0,0)",
    "insert into t_ItemRight (FTypeID,FUserID,FItemID) values (1,16500,501)",
    "insert into t_ObjectAccess (FUserID,FObjectType,FObjectID,FAccessMask) values (16500,2,103,1048576)",
};

/// Keys of a getlist call.
struct ListProps {
  // 1 receivables, 2 payables, 5 receipts, 6 payments; -5 and -6 ask for the advance ones. This is
  // not the FType of the ledger rows: a sales invoice has FType 3, yet 3 is refused here.
  int bill_type = 1;
  // 0 to 6 name a verification type and bring a right check with them; -1 means none was given.
  int check_type = 0;
  // 0 by document, 1 by item quantity, 2 by association.
  int manner = 0;
  // True for the receivable side, false for the payable side. It has to agree with bill_type, so
  // the cases for 2, 6 and -6 pass false.
  bool arp = true;
  // When true, a list by document keeps the documents that receipt lines refer to, such as AR-2
  // and INV-1.
  bool include_ar_bill = false;
  // Same default as ReadOpenDocumentOptions gives bTop.
  bool top = true;
  // Plain text with its quotes not doubled; empty leaves the key out of the dictionary.
  std::string order_no;
  // An SQL condition on the ledger row, whose alias is b; empty leaves the key out of the
  // dictionary.
  std::string filter;
};

// The arguments are positional, so a case that wants a filter must spell out the flags and an
// order number before it, as in P(1, 0, 0, true, true, true, "", "b.FCustomer=502").
ListProps P(int bill_type, int check_type, int manner, bool arp = true, bool include_ar_bill = false, bool top = true,
            std::string order_no = "", std::string filter = "") {
  ListProps props;
  props.bill_type = bill_type;
  props.check_type = check_type;
  props.manner = manner;
  props.arp = arp;
  props.include_ar_bill = include_ar_bill;
  props.top = top;
  props.order_no = std::move(order_no);
  props.filter = std::move(filter);
  return props;
}

// Builds the dictionary a client would pass. The numbers go in as 16-bit values and the key
// spellings, including the small m of iCheckmanner, are part of the interface. bIncludeIcItem is
// not set, so the lists of this fixture run with its default, false.
Variant MakeProps(const ListProps& props) {
  auto dictionary = Dictionary::Create();
  dictionary->Set("bArp", Variant(props.arp));
  dictionary->Set("iCheckType", Variant(static_cast<int16_t>(props.check_type)));
  dictionary->Set("iBillType", Variant(static_cast<int16_t>(props.bill_type)));
  dictionary->Set("iCheckmanner", Variant(static_cast<int16_t>(props.manner)));
  dictionary->Set("bIncludeArBill", Variant(props.include_ar_bill));
  dictionary->Set("bTop", Variant(props.top));
  // Left out when empty, so the cases without an order number also cover the path where the key is
  // absent.
  if (!props.order_no.empty()) dictionary->Set("sOrderNo", Variant(props.order_no));
  if (!props.filter.empty()) dictionary->Set("sFilter", Variant(props.filter));
  return Variant(dictionary);
}

// Adds the rows above and a system profile component to the ledger of LedgerFixture, and gives the
// tests one way to ask for a list and two ways to look at it: the rows returned and the statement
// traced.
class OpenDocumentsTest : public LedgerFixture {
 protected:
  // The base fixture comes first because the registration and the rows both build on the ledger it
  // sets up. Later rows refer to earlier ones by id, for example contact 14 to opening balance 31,
  // so the ids in kLedgerRows must be kept in step.
  void SetUp() override {
    LedgerFixture::SetUp();
    // The list looks up its audit option through this component, and the audit test changes that
    // option in t_RP_SystemProfile. The registration is held in a member so that it outlives SetUp
    // and covers the test body.
    profile_ = std::make_unique<platform::ScopedRegistration>(outside::kSystemProfileProgId,
                                                              platform::TransactionAttribute::Supported,
                                                              [] { return outside::CreateTableSystemProfile(); });
    const db::ConnectionPtr connection = Open();  // one connection for all the rows
    for (const char* row : kLedgerRows) connection->Execute(row);
  }
  // Undoes SetUp in reverse: the registration is dropped before the base fixture takes down what
  // lies beneath it.
  void TearDown() override {
    profile_.reset();
    LedgerFixture::TearDown();
  }

  /// The list as user `user` (by the name of its t_User row) asks for it in `language`.
  foundation::RecordsetPtr List(const ListProps& props, int user = schema::AdministratorUserId,
                    const std::string& language = "chs") {
    // The user id and the user name travel together in the connection text, so the name must be
    // the one in that user's t_User row.
    return selection::GetList(*frame_, SdsnOf(user, UserName(user), "LANGUAGE=" + language), MakeProps(props));
  }
  /// The FName of the fixture's users.
  static std::string UserName(int user) {
    // An id not named here gets the administrator's name, so a new fixture user needs a case of
    // its own as well as a t_User row.
    switch (user) {
      case kRestrictedUser:
        return "clerk";
      case kUnknownRightUser:
        return "visitor";
      default:
        return kAdministratorName;
    }
  }
  /// FNumber of every row, in the order returned.
  static std::vector<std::string> Numbers(const foundation::RecordsetPtr& rs) {
    // Starts from the first row wherever the cursor stands and leaves it at the end. A test that
    // reads values afterwards must call MoveFirst again.
    std::vector<std::string> numbers;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) numbers.push_back(rs->Value("FNumber").ToString());
    return numbers;
  }
  /// The list statement as the trace recorded it.
  std::string ListStatement() const {
    // Takes the last match when there are several, and gives an empty string when no list
    // statement was issued; the test of unknown kinds relies on the latter.
    const auto statements = IssuedStarting("Select * from (");
    return statements.empty() ? std::string() : statements.back();
  }

  // Owns the registration from SetUp to TearDown; resetting it ends the registration.
  std::unique_ptr<platform::ScopedRegistration> profile_;
};

using NumberList = std::vector<std::string>;

TEST_F(OpenDocumentsTest, EachKindAndMannerOffersItsOpenDocuments) {
  struct Case {
    const char* label;
    ListProps props;
    NumberList want;
  };
  // In the first case INV-3 has status 0, AR-4 has status 17 (16 + 1, so bit 16 is set), AR-7 has
  // nothing left and INV-6 has a verification record. AR-2 and INV-1 are referred to by lines of
  // bills 21, 24 and 25. That leaves BEG-14, INV-5 and INV-8; the second case brings the two
  // referred documents back.
  const Case cases[] = {
      // Audited only, bit 16 hidden, nothing-remaining hidden; the zero-amount invoice without a
      // record stays; documents that receipt lines refer to are dropped by document.
      {"receivables by document", P(1, 0, 0), {"BEG-14", "INV-5", "INV-8"}},
      {"receivables by document with referred ones",
       P(1, 0, 0, true, true),
       {"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}},
      {"receivables by item quantity: invoices only", P(1, 0, 1), {"INV-1", "INV-5", "INV-8"}},
      {"receivables by association without type 0: none", P(1, -1, 2), {}},
      {"order number with a quote", P(1, 0, 0, true, true, true, "SO'1"), {"INV-1"}},
      {"receipts with refunds", P(5, 0, 0), {"RC-9", "RF-11"}},
      {"receipts for type 6: no refunds", P(5, 6, 0), {"RC-9"}},
      {"advance receipts with refunds", P(-5, 1, 0), {"AD-10", "RF-11"}},
      {"advance receipts for type 4", P(-5, 4, 0), {"AD-10"}},
      {"receipts bound to association", P(5, -1, 2), {"RC-13"}},
      {"payables by document", P(2, 0, 0, false), {"PI-15"}},
      {"payments with refunds", P(6, 0, 0, false), {"PY-17"}},
      {"advance payments", P(-6, 1, 0, false), {"PA-18"}},
      {"caller's filter", P(1, 0, 0, true, true, true, "", "b.FCustomer=502"), {"INV-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Compares whole vectors, so an extra row, a repeated row or a changed order fails as well as
    // an absent one.
    EXPECT_EQ(Numbers(List(c.props)), c.want);
    // A list that succeeds must also leave its vote for completion on the object context, even
    // when it offers no rows.
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedComplete());
  }
}

TEST_F(OpenDocumentsTest, RowsCarryNamesContractsOrdersAndReceiptDetails) {
  foundation::RecordsetPtr bills = List(P(1, 0, 0, true, true));
  // An ASSERT, because the checks below walk the rows by position; with another set of rows they
  // would read the wrong documents.
  ASSERT_EQ(Numbers(bills), (NumberList{"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}));
  // Numbers has left the cursor at the end.
  bills->MoveFirst();
  EXPECT_EQ(bills->Value("FBillTypeName").ToString(), "其它应收单");
  EXPECT_EQ(bills->Value("FCustomerName").ToString(), "Acme");
  bills->MoveNext();  // BEG-14: the amount left in the opening-balance table
  // The ledger row itself says 90. The 60 comes from opening-balance row 31, which the ledger row
  // names in FBegID, and so does the finance date below.
  EXPECT_EQ(bills->Value("FAmount").ToCurrency(), Currency::FromUnits(60));
  // The first ten characters are the date; the rest would be a time of day, which is of no
  // interest here.
  EXPECT_EQ(bills->Value("FFincDate").ToDate().ToString().substr(0, 10), "2026-02-28");
  bills->MoveNext();  // INV-1: its header's contract and its sales order
  EXPECT_EQ(bills->Value("FBillTypeName").ToString(), "销售发票");
  // Reached in two steps: the ledger row's FInvoiceID 1001 leads to the invoice header, and the
  // header's FContractID 1 to CT-1. The order below goes the same way through FRelationInterID
  // 9001.
  EXPECT_EQ(bills->Value("FContractNo").ToString(), "CT-1");
  EXPECT_EQ(bills->Value("FOrderNumber").ToString(), "SO'1");

  foundation::RecordsetPtr receipts = List(P(5, 0, 0));
  ASSERT_EQ(Numbers(receipts), (NumberList{"RC-9", "RF-11"}));
  receipts->MoveFirst();
  EXPECT_EQ(receipts->Value("FBillTypeName").ToString(), "收款单");
  EXPECT_EQ(receipts->Value("FReceiveAmount").ToCurrency(), Currency::FromUnits(80));
  // The bill's FBillType 1 is looked up in t_rp_SystemEnum, where item 1 is Cash.
  EXPECT_EQ(receipts->Value("FReceiveTypeName").ToString(), "Cash");
  // Bill 21 does store a value here, 'X'. The list blanks it because the organisation number is
  // shown for refunds and not for plain receipts.
  EXPECT_EQ(receipts->Value("FOrgNumber").ToString(), "");
  EXPECT_EQ(receipts->Value("FOrderNumber").ToString(), "PO-9");
  receipts->MoveNext();  // the refund: negative amounts, its own numbers, no receipt type
  EXPECT_EQ(receipts->Value("FBillTypeName").ToString(), "退款单");
  // Bill 23 stores a positive 30; the list turns the sign so that the amount agrees with the
  // ledger row's -30.
  EXPECT_EQ(receipts->Value("FReceiveAmount").ToCurrency(), Currency::FromUnits(-30));
  // Bill 23 has the same FBillType 1 as the receipt above, so the blank comes from its being a
  // refund and not from a failed lookup.
  EXPECT_EQ(receipts->Value("FReceiveTypeName").ToString(), "");
  EXPECT_EQ(receipts->Value("FOrgNumber").ToString(), "ORG-1");
  EXPECT_EQ(receipts->Value("FARNumber").ToString(), "AR-1");

  foundation::RecordsetPtr payables = List(P(2, 0, 0, false));
  // Also shows the audit condition on the payable side: AP-16 has status 0 and is left out.
  ASSERT_EQ(Numbers(payables), (NumberList{"PI-15"}));
  payables->MoveFirst();
  EXPECT_EQ(payables->Value("FBillTypeName").ToString(), "采购发票");
  EXPECT_EQ(payables->Value("FOrderNumber").ToString(), "");  // from subsystem 1
}

TEST_F(OpenDocumentsTest, AssociationListsTheRowsOfReceiptsNotYetVerified) {
  // One row per association line; receipt bill 24 is in a verification, so its line is not.
  foundation::RecordsetPtr rows = List(P(1, 0, 2, true, false, true));
  // One association row cut down to what identifies it and its amount. The defaulted comparison
  // lets whole vectors be compared at once.
  struct Row {
    std::string number;
    int32_t receipt;
    Currency amount;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> got;
  for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
    // The receipt's bill id is read under a column name of its own, because FBillID still means
    // the document's own id. The amount is settlement plus discount.
    got.push_back({rows->Value("FNumber").ToString(), rows->Value(selection::kAssociationBillIdColumn).ToLong(),
                   rows->Value("FBenCHX").ToCurrency()});
    // The two amounts agree because the fixture's lines carry equal figures in both currencies,
    // not because the list copies one to the other.
    EXPECT_EQ(rows->Value("FBenCHXFor").ToCurrency(), got.back().amount);
  }
  // Sorted here so that the expectation does not rest on the order the statement returns. The
  // receipt id breaks the tie between the two AR-2 rows.
  std::sort(got.begin(), got.end(), [](const Row& a, const Row& b) {
    return a.number != b.number ? a.number < b.number : a.receipt < b.receipt;
  });
  // Bill 21 settles AR-2 with 30 + 2 = 32; bill 25 settles AR-2 with 15 and no discount, and INV-1
  // with 20 + 1 = 21. The line of bill 24 for INV-1 (10) is absent because t_RP_NewCheckInfo holds
  // a record of that bill.
  EXPECT_EQ(got, (std::vector<Row>{{"AR-2", 21, Currency::FromUnits(32)},
                                   {"AR-2", 25, Currency::FromUnits(15)},
                                   {"INV-1", 25, Currency::FromUnits(21)}}));
  // The document's own bill id keeps its name.
  EXPECT_TRUE(rows->HasField("FBillID"));

  // Receipts with the totals of their lines.
  foundation::RecordsetPtr receipts = List(P(5, 0, 2, true, false, false));
  // RC-12 is bound to association too, but it has nothing left and is already in a verification,
  // so RC-13 stands alone.
  ASSERT_EQ(Numbers(receipts), (NumberList{"RC-13"}));
  receipts->MoveFirst();
  // The sum of both lines of bill 25, discounts included: (20 + 1) + 15 = 36.
  EXPECT_EQ(receipts->Value("FBenCHX").ToCurrency(), Currency::FromUnits(36));
  EXPECT_EQ(receipts->Value("FBenCHXFor").ToCurrency(), Currency::FromUnits(36));
}

TEST_F(OpenDocumentsTest, AuditOptionDecidesWhetherUnauditedDocumentsAreOffered) {
  struct Case {
    const char* label;
    const char* setting;  // nullptr: the option row is removed
    bool arp;
    NumberList want;
  };
  // With the option at 0 the documents with status 0 appear: INV-3 on the receivable side, AP-16
  // on the payable side. AR-4 stays hidden even so, since bit 16 is a separate condition.
  const Case cases[] = {
      {"receivable option 0", "0", true, {"AR-2", "BEG-14", "INV-1", "INV-3", "INV-5", "INV-8"}},
      {"receivable option absent", nullptr, true, {"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}},
      {"payable option 0", "0", false, {"AP-16", "PI-15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The two sides have separate options, so the row changed must be that of the side listed.
    const std::string key = c.arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit";
    if (c.setting) {
      // An update, so it relies on the option row being there; the end of the loop puts it back
      // for the next case.
      Exec("update t_RP_SystemProfile set FValue='" + std::string(c.setting) + "' where FKey='" + key + "'");
    } else {
      Exec("delete from t_RP_SystemProfile where FKey='" + key + "'");
    }
    StartTrace();
    // Referred documents are included so that AR-2 and INV-1 stay in the lists and the audit
    // option is the one thing that varies.
    EXPECT_EQ(Numbers(List(P(c.arp ? 1 : 2, 0, 0, c.arp, true))), c.want);
    StopTrace();
    // Without the option the default "1" applies.
    EXPECT_EQ(ListStatement().find(kAuditedOnly) != std::string::npos, c.setting == nullptr);
    // Restores the option to "1" for the next case. The delete comes first because the row still
    // exists after an update, and an insert alone would then leave a second one; after a removal
    // it does nothing.
    Exec("delete from t_RP_SystemProfile where FKey='" + key + "'");
    Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','" + key + "','1')");
  }
}

TEST_F(OpenDocumentsTest, RestrictedUserSeesOnlyGrantedPartnersAndNeedsTheRightOfTheType) {
  // INV-8 is gone because it belongs to Beta, while the item right of this user names Acme alone.
  EXPECT_EQ(Numbers(List(P(1, 0, 0, true, true), kRestrictedUser)), (NumberList{"AR-2", "BEG-14", "INV-1", "INV-5"}));
  try {
    // Type 1 needs bit 0x200000, and the user's mask holds just 0x100000.
    List(P(1, 1, 0), kRestrictedUser);
    ADD_FAILURE() << "no error";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
    EXPECT_NE(error.description().find("NewBillCheck.GetList"), std::string::npos) << error.description();
  }
  // No verification type given: no right is asked for.
  EXPECT_EQ(Numbers(List(P(1, -1, 0, true, true), kUnknownRightUser)),
            (NumberList{"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}));
}

TEST_F(OpenDocumentsTest, UnknownKindFailsBeforeAnyListStatement) {
  // -1 is what an absent iBillType reads as, 0 and 3 lie between valid kinds, and 7 lies above
  // them.
  for (int bill_type : {-1, 0, 3, 7}) {
    SCOPED_TRACE(bill_type);
    StartTrace();
    try {
      List(P(bill_type, 0, 0));
      ADD_FAILURE() << "no error";
    } catch (const ComError& error) {
      EXPECT_EQ(error.number(), foundation::err::kInvalidCall);
      EXPECT_EQ(error.source(), "davuzEvoro.NewBillCheck.getlist");
      EXPECT_NE(error.description().find("iBillType " + std::to_string(bill_type)), std::string::npos);
    }
    // Outside the try block, so the trace is stopped whether or not the call threw.
    StopTrace();
    // An empty text means that no list statement reached the database before the kind was refused.
    EXPECT_EQ(ListStatement(), "");
  }
}

/// A timing logger that keeps what it was told.
class RecordingTimingLog : public outside::TimingLog {
 public:
  // Reports itself enabled so that the code under test goes on to make its entries.
  bool IsEnabled() override { return true; }
  // The handle is the count after the append, so the first entry gets 1 and the second 2. That
  // lets the test tell which entry was ended.
  int32_t LogStart(std::string_view text) override {
    started.emplace_back(text);
    return static_cast<int32_t>(started.size());
  }
  void LogEnd(int32_t handle, int32_t) override { ended.push_back(handle); }
  void LogInfo(int32_t, std::string_view) override {}
  void LogPause(int32_t, int32_t) override {}
  // Static, because the registry creates the logger through a factory and the test holds no
  // instance. The records therefore outlive an instance and have to be cleared before use.
  static inline std::vector<std::string> started;
  static inline std::vector<int32_t> ended;
};

TEST_F(OpenDocumentsTest, TimingEntryIsEndedOnlyWhenTheListRan) {
  // Both records are static and could still hold entries from an earlier run in the same process.
  RecordingTimingLog::started.clear();
  RecordingTimingLog::ended.clear();
  // Replaces the timing logger for the length of this test; the registration ends when the
  // variable goes out of scope.
  platform::ScopedRegistration logger(outside::kTimingLogProgId, platform::TransactionAttribute::NotSupported,
                                      [] { return std::make_shared<RecordingTimingLog>(); });
  // Comes after the registration, so that the thread lets go of a logger it may already hold and
  // the next list finds the recording one.
  frame::ResetThreadTimingLog();
  List(P(1, 0, 0));
  EXPECT_EQ(RecordingTimingLog::started, (std::vector<std::string>{"davuzEvoro.NewBillCheck.getlist"}));
  // Handle 1 is the entry started just above, so the entry that was closed is the right one.
  EXPECT_EQ(RecordingTimingLog::ended, (std::vector<int32_t>{1}));
  // A database error of the list leaves its entry open and reaches the caller unchanged.
  EXPECT_THROW(List(P(1, 0, 0, true, false, true, "", "b.FNoSuchColumn=1")), ComError);
  // Two entries started and one ended: the failed list has left handle 2 open.
  EXPECT_EQ(RecordingTimingLog::started.size(), 2u);
  EXPECT_EQ(RecordingTimingLog::ended.size(), 1u);
  // Keeps the recording logger from staying with the thread once its registration is gone.
  frame::ResetThreadTimingLog();
}

// ---- the statement of each shape ------------------------------------------------------------------

// Each shape's statement is a file of tests/selection/golden, asserted through the trace
// together with the rows it lists.
TEST_F(OpenDocumentsTest, StatementOfEachShapeIsTheLedgersText) {
  // Switches off the audit condition for the payable side, so the golden texts of payable kinds
  // are written without it while the receivable ones keep it.
  Exec("update t_RP_SystemProfile set FValue='0' where FKey='FAPCheckNeedAudit'");
  struct Case {
    const char* shape;
    ListProps props;
    NumberList numbers;
  };
  // The payable association case is empty because the fixture's association lines belong to
  // receivable documents. The order-number case is empty because no order is called A'B; it is
  // there for the text, where the quote must be doubled. INV-1 is absent by document since receipt
  // lines refer to it.
  const Case cases[] = {
      {"open_documents_receivable_by_document", P(1, 0, 0), {"BEG-14", "INV-5", "INV-8"}},
      {"open_documents_payable_association_rows", P(2, 0, 2, false, false, true), {}},
      // The order number carries a quote.
      {"open_documents_receipts_association_totals_order", P(5, 0, 2, true, false, false, "A'B"), {}},
      {"open_documents_advance_receipts_item_quantity", P(-5, 2, 1, true, true), {"AD-10", "RF-11"}},
      {"open_documents_advance_payments_filter", P(-6, 5, 0, false, false, true, "", "b.FCustomer>0"), {"PA-18"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    StartTrace();
    foundation::RecordsetPtr rs = List(c.props);
    StopTrace();
    // The traced statement is wrapped in a one-element list because ExpectGolden compares the
    // statements of a whole call.
    ExpectGolden(c.shape, {ListStatement()});
    EXPECT_EQ(Numbers(rs), c.numbers);
  }
}

// A restricted user's statement carries the joins of its item rights, and the kind names come
// in the caller's language.
TEST_F(OpenDocumentsTest, StatementOfARestrictedUserCarriesTheRightsJoinsAndTheLanguage) {
  StartTrace();
  // Type 0 is the one this user holds the right for. By item quantity the administrator gets
  // INV-1, INV-5 and INV-8; here the item right takes away INV-8.
  foundation::RecordsetPtr rs = List(P(1, 0, 1), kRestrictedUser, "en");
  StopTrace();
  ExpectGolden("open_documents_restricted_user_en", {ListStatement()});
  EXPECT_EQ(Numbers(rs), (NumberList{"INV-1", "INV-5"}));
  const std::string statement = ListStatement();
  frame::CDataSource& data_source = *frame_->DataSource();
  // The filter text for these item classes is asked of the rights service itself, with the same
  // alias b, so the check follows the service if its wording changes; the golden text above pins
  // the exact form.
  for (int item_class : {-1, 2, 3}) {
    const std::string rights = services::GetItemRightFilter(data_source, item_class, "b", false, 0, true);
    // Needed before the search: an empty text is found in any string, so the next check would pass
    // without proving that the joins are there.
    ASSERT_FALSE(rights.empty()) << item_class;
    EXPECT_NE(statement.find(rights), std::string::npos) << item_class;
  }
  EXPECT_NE(statement.find("'" + frame::LoadLangString("销售发票", "en") + "'"), std::string::npos);
  // Together with the check above this shows a real translation: if LoadLangString gave back the
  // Chinese text, one of the two checks would fail.
  EXPECT_EQ(statement.find("销售发票"), std::string::npos);
}

// Uses no fixture, since reading options and mapping rights need no ledger.
TEST(OpenDocumentOptions, DefaultsAndRightBits) {
  const selection::OpenDocumentOptions options = selection::ReadOpenDocumentOptions(Variant(Dictionary::Create()));
  EXPECT_TRUE(options.bArp);
  // The -1 defaults act differently: without a verification type the right check is skipped,
  // whereas without a bill type the list is refused.
  EXPECT_EQ(options.iCheckType, -1);
  EXPECT_EQ(options.iBillType, -1);
  EXPECT_EQ(options.iCheckmanner, -1);
  EXPECT_TRUE(options.bTop);
  EXPECT_FALSE(options.bIncludeArBill);
  EXPECT_FALSE(options.bIncludeIcItem);
  // A text that looks like an option is still not a dictionary and must be refused, not read as
  // "no options given".
  EXPECT_THROW(selection::ReadOpenDocumentOptions(Variant("bArp=1")), ComError);
  // Indexed by verification type. The bits double up to type 2 and then jump from 0x400000 to
  // 0x2000000, so a plain shift would be wrong: 0x100000 << 3 is 0x800000, not the bit of type 3.
  const int32_t bits[] = {0x100000, 0x200000, 0x400000, 0x2000000, 0x4000000, 0x8000000, 0x10000000};
  for (int16_t type = 0; type <= 6; ++type) EXPECT_EQ(ledger::RightOfKind(type), bits[type]);
  // Types just outside 0 to 6 map to 0, which means no right. -1 is the default type, so this
  // value is what lets a call without a type through.
  EXPECT_EQ(ledger::RightOfKind(-1), 0);
  EXPECT_EQ(ledger::RightOfKind(7), 0);
}

}  // namespace
}  // namespace davuz::test
