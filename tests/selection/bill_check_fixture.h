// A small ledger for the bill check list, the entry detail and the older open-document list:
// opening balances, other receivables, invoices, receipts and refunds with their entries and
// lines, association links between them, and the option profile read from its table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "outside/system_profile.h"
#include "platform/component_registry.h"
#include "tests/support/ledger_fixture.h"

namespace davuz::test {

// Receivable side, customers 501 "C01" Zenith and 502 "C02" Acme (names sort the other way):
//   ledger 10 BEG-1   opening balance of a sales invoice (begData 1), entry 60, dated 2026-02-01
//   ledger 11 AR-11   other receivable of Acme (bill 11): entries 50 free and 30 all committed
//   ledger 12 AR-12   other receivable of Zenith (bill 12): one entry of 40, all committed
//   ledger 13 AR-13   other receivable of Zenith (bill 13), header fully verified: never listed
//   ledger 14 AR-14   other receivable of Acme (bill 14) in currency 2, entry 15
//   ledger  1 INV-1   sales invoice 1001 of Zenith, class with tax: entries 113 and 100 left of 226
//   ledger  2 INV-2   sales invoice 1002 of Acme, not audited
//   ledger 21 RC-21   receipt of Zenith (bill 21): line 1 settles INV-1 entry 1 (70 + 5 discount),
//                     line 2 free (25)
//   ledger 23 RF-23   refund of Zenith (bill 23): one line of 30
//   ledger 24 RC-24   receipt of Zenith (bill 24) whose line refers to line 2 of RC-21 (10)
// Payable side, supplier 801 "S01" Yard: ledger 31 PI-31 purchase invoice 2001 (entry 80 left),
// ledger 32 PY-32 payment (bill 32, line 20).
inline const std::vector<std::string>& BillCheckLedgerRows() {
  static const std::vector<std::string> rows = {
      "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (501,1,'C01','Zenith')",
      "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (502,1,'C02','Acme')",
      "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (801,8,'S01','Yard')",
      "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (301,2,'D01','Sales')",
      "insert into t_Item (FItemID,FItemClassID,FNumber,FName) values (401,3,'E01','Lee')",
      "insert into t_Currency (FCurrencyID,FName,FScale) values (2,'USD',2)",
      "insert into t_ICItem (FItemID,FName,FModel,FQtyDecimal,FPriceDecimal) values (601,'Motor','M-1',2,4)",
      "insert into t_MeasureUnit (FMeasureUnitID,FName) values (701,'pc')",
      "insert into t_rp_SystemEnum (FItemID,FTypeID,FNumber,FName) values (1,1,'01','Cash')",
      "insert into t_Settle (FItemID,FName) values (1,'Transfer')",
      // Opening balance 1 (an invoice of Zenith).
      "insert into t_rp_BegData (FInterID,FRP,FType,FClassTypeID,FBillNo,FDate,FFincDate,FItemClassID,FComID,"
      "FDepID,FEmpID,FCurrencyID,FAdjustExchangeRate,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FBillerID,"
      "FAccountID,FDC,FContractNo) values (1,1,3,1000500,'BEG-1','2026-02-01','2026-02-28',1,501,301,401,1,1,60,60,"
      "60,60,16394,1122,1,'CT-0')",
      "insert into t_rp_BegDataEntry (FInterID,FEntryID,FProductID,FUnitID,FQuantity,FRemainQty,FAmount,FAmountFor,"
      "FRemainAmount,FRemainAmountFor,FBusinessDiscountRate,FRealTaxPriceFor,FProductAmountFor,FContractNo,"
      "FBillNo_SRC,FClassID_SRC) values (1,1,601,701,3,3,60,60,60,60,10,20,55,'CT-0','SO-9',-71)",
      // Other receivables 11 to 14.
      "set identity_insert t_rp_ARPBill on "
      "insert into t_rp_ARPBill (FBillID,FRP,FClassTypeID,FNumber,FDate,FFincDate,FItemClassID,FCustomer,"
      "FDepartment,FEmployee,FCurrencyID,FAdjustExchangeRate,FAmount,FAmountFor,FCheckStatus,FStatus,FAccountID,FDC,"
      "FPreparer,FChecker) values (11,1,1000021,'AR-11','2026-03-01','2026-03-31',1,502,301,401,1,1,80,80,0,1,1122,1,"
      "16394,16394) "
      "insert into t_rp_ARPBill (FBillID,FRP,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FCheckStatus,FStatus) values (12,1,1000021,'AR-12','2026-03-02',1,501,1,0,1) "
      "insert into t_rp_ARPBill (FBillID,FRP,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FCheckStatus,FStatus) values (13,1,1000021,'AR-13','2026-03-03',1,501,1,1,1) "
      "insert into t_rp_ARPBill (FBillID,FRP,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FCheckStatus,FStatus) values (14,1,1000021,'AR-14','2026-03-03',1,502,2,0,1)",
      "insert into t_rp_ARPBillEntry (FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,"
      "FContractNo,FOrderNo) values (11,1,50,50,50,50,'CT-1','SO-1')",
      "insert into t_rp_ARPBillEntry (FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,"
      "FAmount_commit,FAmountFor_commit,FContractNo) values (11,2,30,30,30,30,30,30,'CT-1')",
      "insert into t_rp_ARPBillEntry (FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,"
      "FAmount_commit,FAmountFor_commit) values (12,1,40,40,40,40,40,40)",
      "insert into t_rp_ARPBillEntry (FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
      "(13,1,20,20,20,20)",
      "insert into t_rp_ARPBillEntry (FBillID,FEntryID,FAmount,FAmountFor,FRemainAmount,FRemainAmountFor) values "
      "(14,1,15,15,15,15)",
      // Sales invoices 1001 (class with tax) and 1002; purchase invoice 2001.
      "insert into ICSale (FInterID,FBillNo,FClassTypeID,FCustID,FDeptID,FEmpID,FItemClassID,FDate,FFincDate,"
      "FCurrencyID,FAdjustExchangeRate,FCheckStatus,FCompactNo,FNote,FBillerID,FCheckerID,FCussentAcctID,FDC,"
      "FTranType) values (1001,'INV-1',1000002,501,301,401,1,'2026-03-01','2026-04-01',1,1,2,'CT-1','first',16394,"
      "16394,1131,1,80)",
      "insert into ICSale (FInterID,FBillNo,FClassTypeID,FCustID,FItemClassID,FDate,FCurrencyID,FCheckStatus) "
      "values (1002,'INV-2',1000000,502,1,'2026-03-04',1,0)",
      "insert into ICSaleEntry (FInterID,FEntryID,FItemID,FUnitID,FAuxQty,FStdAmount,FStdAmountIncludeTax,FAmount,"
      "FAmountIncludeTax,FTaxAmount,FRemainAmount,FRemainAmountFor,FRemainQty,FDiscountRate,FAuxPriceDiscount,"
      "FContractBillNo,FOrderBillNo) values (1001,1,601,701,1,100,113,100,113,13,113,113,1,5,113,'CT-1','SO''1')",
      "insert into ICSaleEntry (FInterID,FEntryID,FItemID,FStdAmount,FStdAmountIncludeTax,FAmount,FAmountIncludeTax,"
      "FTaxAmount,FRemainAmount,FRemainAmountFor,FAmount_commit,FAmountFor_commit,FLinkCheckAmount,"
      "FLinkCheckAmountFor,FContractBillNo) values (1001,2,601,200,226,200,226,26,100,100,20,20,20,20,'CT-1')",
      "insert into ICSaleEntry (FInterID,FEntryID,FStdAmount,FStdAmountIncludeTax,FAmount,FAmountIncludeTax,"
      "FRemainAmount,FRemainAmountFor) values (1002,1,90,90,90,90,90,90)",
      "insert into ICPurchase (FInterID,FBillNo,FClassTypeID,FSupplyID,FItemClassID,FDate,FCurrencyID,"
      "FCheckStatus) values (2001,'PI-31',1000003,801,8,'2026-03-01',1,0)",
      "insert into ICPurchaseEntry (FInterID,FEntryID,FStdAmount,FStdAmountIncludeTax,FAmount,FAmountIncludeTax,"
      "FRemainAmount,FRemainAmountFor) values (2001,1,80,90,80,90,80,80)",
      // Receipts 21 and 24, refund 23, payment 32.
      "set identity_insert t_rp_NewReceiveBill on "
      "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FNumber,FDate,FFincDate,FItemClassID,"
      "FCustomer,FCurrencyID,FAdjustExchangeRate,FMulcy,FCheckStatus,FStatus,FBillType,FSettle,FSettleNo,FRPBank,"
      "FBankAcct,FPreparer,FChecker) values (21,1,0,1000005,'RC-21','2026-03-05','2026-03-05',1,501,1,1,0,0,1,1,1,"
      "'ST-1','BankA','6222',16394,16394) "
      "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,"
      "FCurrencyID,FCheckStatus,FStatus,FOrgNumber,FARNumber,FRPBank_Pay,FBankAcct_Pay) values (23,1,-1,1000015,"
      "'RF-23','2026-03-06',1,501,1,0,1,'ORG-1','AR-1','BankP','7333') "
      "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,"
      "FCurrencyID,FCheckStatus,FStatus) values (24,1,0,1000005,'RC-24','2026-03-07',1,501,1,0,1) "
      "insert into t_rp_NewReceiveBill (FBillID,FRP,FPre,FClassTypeID,FNumber,FDate,FItemClassID,FCustomer,"
      "FCurrencyID,FCheckStatus,FStatus) values (32,0,0,1000016,'PY-32','2026-03-08',8,801,1,0,1)",
      "set identity_insert t_rp_ARBillOfSH on "
      "insert into t_rp_ARBillOfSH (FEntryID,FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FDiscount,"
      "FDiscountFor,FReceiveAmount,FReceiveAmountFor,FRemainAmount,FRemainAmountFor,FID_SRC,FEntryID_SRC,"
      "FClassID_SRC,FItemID,FUnitID,FQuantity,FRemainQty,FContractNo,FOrderNo) values (211,21,1,1,70,70,5,5,70,70,75,"
      "75,1001,1,1000002,601,701,1,1,'CT-1','SO-1') "
      "insert into t_rp_ARBillOfSH (FEntryID,FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FReceiveAmount,"
      "FReceiveAmountFor,FRemainAmount,FRemainAmountFor) values (212,21,2,0,25,25,25,25,25,25) "
      "insert into t_rp_ARBillOfSH (FEntryID,FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FReceiveAmount,"
      "FReceiveAmountFor,FRemainAmount,FRemainAmountFor,FBackAmount_Relative,FBackAmountFor_Relative) values "
      "(231,23,1,0,30,30,30,30,30,30,0,0) "
      "insert into t_rp_ARBillOfSH (FEntryID,FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FReceiveAmount,"
      "FReceiveAmountFor,FRemainAmount,FRemainAmountFor,FID_SRC,FEntryID_SRC,FClassID_SRC) values "
      "(241,24,1,0,10,10,10,10,10,10,21,212,1000005) "
      "insert into t_rp_ARBillOfSH (FEntryID,FBillID,FIndex,FID,FSettleAmount,FSettleAmountFor,FReceiveAmount,"
      "FReceiveAmountFor,FRemainAmount,FRemainAmountFor) values (321,32,1,0,20,20,20,20,20,20)",
      // Ledger rows.
      "set identity_insert t_RP_Contact on "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(10,1,3,0,1,'BEG-1','2026-02-01',1,501,1,60,60,60,60,1,0,0,0,1) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(11,1,1,0,0,'AR-11','2026-03-01',1,502,1,80,80,80,80,1,0,11,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(12,1,1,0,0,'AR-12','2026-03-02',1,501,1,40,40,40,40,1,0,12,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(13,1,1,0,0,'AR-13','2026-03-03',1,501,1,20,20,20,20,1,0,13,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(14,1,1,0,0,'AR-14','2026-03-03',1,502,2,15,15,15,15,1,0,14,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(1,1,3,0,0,'INV-1','2026-03-01',1,501,1,339,339,213,213,1,1001,0,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(2,1,3,0,0,'INV-2','2026-03-04',1,502,1,90,90,90,90,0,1002,0,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(21,1,5,0,0,'RC-21','2026-03-05',1,501,1,100,100,100,100,1,0,0,21,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(23,1,5,-1,0,'RF-23','2026-03-06',1,501,1,30,30,30,30,1,0,0,23,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(24,1,5,0,0,'RC-24','2026-03-07',1,501,1,10,10,10,10,1,0,0,24,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(31,0,4,0,0,'PI-31','2026-03-01',8,801,1,90,90,80,80,1,2001,0,0,0) "
      "insert into t_RP_Contact (FID,FRP,FType,FPre,FIsInit,FNumber,FDate,FItemClassID,FCustomer,FCurrencyID,"
      "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FStatus,FInvoiceID,FRPBillID,FBillID,FBegID) values "
      "(32,0,6,0,0,'PY-32','2026-03-08',8,801,1,20,20,20,20,1,0,0,32,0)",
      // A user who may only view verifications (no right to verify).
      "insert into t_User (FUserID,FName,FDataVokeType,FIsGroup,FForbidden) values (20,'viewer',0,0,0)",
      "insert into t_ObjectAccess (FUserID,FObjectType,FObjectID,FAccessMask) values (20,2,103,16777216)",
  };
  // Amounts stand both in the ledger rows and in the entries, and the tests count on the two
  // agreeing. INV-1 has 113 + 226 = 339 in total and 113 + 100 = 213 left; AR-11 has 50 + 30 = 80;
  // RC-21 has 75 + 25 = 100, where 75 is 70 settled plus 5 discount. The expected sums build on
  // these: 60 + 339 + 80 = 479 and 60 + 213 + 50 = 323. Entry 2 of INV-1 has 20 committed and the
  // same 20 in FLinkCheckAmount, and its full 100 is still expected as free. The refund is stored
  // as plus 30 with FPre -1, though the list shows -30.
  return rows;
}

/// The ledger above on the record writer's fixture, with the options read from their table.
class BillCheckFixture : public LedgerFixture {
 protected:
  // GoogleTest runs this before each test on a new fixture object, so the registration and the row
  // inserts are repeated for every test. If a statement throws here, the test body is skipped but
  // TearDown still runs.
  void SetUp() override {
    // The base fixture has to be ready first, because the registration and the rows below are laid
    // on top of what it sets up.
    LedgerFixture::SetUp();
    // The registration is created here and not as a plain member, so that it begins after the base
    // set-up and can be ended at a chosen point in TearDown. The factory captures nothing and
    // makes a profile that reads the options table, which is what lets SetOption steer the code
    // under test with ordinary rows.
    profile_ = std::make_unique<platform::ScopedRegistration>(outside::kSystemProfileProgId,
                                                              platform::TransactionAttribute::Supported,
                                                              [] { return outside::CreateTableSystemProfile(); });
    // One connection carries all the inserts. It is local to SetUp, so this reference is dropped
    // before the test body starts, and tests open connections of their own.
    const db::ConnectionPtr connection = Open();
    // Each string goes out as one Execute call, in the order of the list. Some strings hold
    // several statements, with "set identity_insert" in front of the inserts that give their own
    // ids, so that the setting and the inserts it serves stay in one batch. When adding rows, mind
    // the commas: adjacent literals without a comma between them join into one statement text.
    for (const std::string& row : BillCheckLedgerRows()) connection->Execute(row);
  }
  // Undoes SetUp in reverse order: the registration goes first, then the base fixture.
  void TearDown() override {
    // Without this reset the registration would last until the fixture object is destroyed, which
    // is after the base tear-down. If SetUp failed before making it, the pointer is null and the
    // reset does nothing.
    profile_.reset();
    LedgerFixture::TearDown();
  }

  // Deleting before inserting leaves exactly one 'ARP' row for the key, however often a test sets
  // it; an insert alone would add a second row on the next call. The option stays in the table
  // until something deletes it, so a test that runs several cases on one ledger has to remove its
  // keys between them, as the statement test does.
  void SetOption(const std::string& key, const std::string& value) const {
    // Both statements travel in one Execute text, separated by a space. For "FARByOrderNo" and "1"
    // it deletes the row with that FKey and then inserts ('ARP','FARByOrderNo','1'). Key and value
    // are placed between the quotes as they come, so neither may contain a single quote.
    Exec("delete from t_RP_SystemProfile where FCategory='ARP' and FKey='" + key +
         "' insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','" + key + "','" + value + "')");
  }

  /// The recorded statements that name `part`, in the order issued.
  std::vector<std::string> IssuedNaming(const std::string& part) const { return IssuedContaining(part); }

  /// The values of `column` in every row, as text ("<null>" for Null).
  static std::vector<std::string> Column(const foundation::RecordsetPtr& rs, const std::string& column) {
    // Gives one text per row in the recordset's own order, so a single comparison with an expected
    // list checks the number of rows, their order and their values. A recordset without rows gives
    // an empty list and no failure.
    std::vector<std::string> values;
    // The name is resolved once, since the rows below are read by position. A negative index is
    // taken to mean that the column is missing.
    const int index = rs->FieldIndex(column);
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns a vector. The failure is recorded and the test carries on.
    EXPECT_GE(index, 0) << "no column " << column;
    // Stops before the cast below, which would turn a negative index into a huge position. The
    // caller then gets an empty list, so taking element [0] of the result calls for a column and a
    // row known to exist.
    if (index < 0) return values;
    for (const auto& row : rs->Rows()) {
      const Variant& value = row.at(static_cast<size_t>(index));
      // Null gets a marker of its own so that it can't be mistaken for an empty text. The
      // difference shows in the tests: when no document qualifies, FSum still has one row and its
      // totals read "<null>", not "0".
      values.push_back(value.IsNull() ? "<null>" : value.ToString());
    }
    return values;
  }

  // Null until SetUp has registered the profile and again after TearDown; the fixture is its sole
  // owner.
  std::unique_ptr<platform::ScopedRegistration> profile_;
};

}  // namespace davuz::test
