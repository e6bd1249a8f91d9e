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
#include "tests/records/ledger_fixture.h"

namespace davuz::test {
namespace {

// ---- the statement's pieces, as the ledger writes them ----------------------------------------
constexpr const char* kFixed =
    " select b.FID,b.FCurrencyID,b.FExchangeRate, (case b.FIsinit when 1 then beg.FRemainAmount"
    " else b.FAmount end)FAmount,(case b.FIsinit when 1 then beg.FRemainAmountFor else b.FAmoun"
    "tFor end)FAmountFor,b.FBillID, b.FRemainAmount,b.FRemainAmountFor, b.FDate,b.FNumber,c.FOp"
    "erator,isnull(c.FScale,0) FScale, b.FCustomer,b.FDepartment,b.FEmployee, b.FType, b.FItemC"
    "lassID,b.FRPBillID,b.FPre,b.FIsInit, b.FBegID, c.FName FCurrencyName, i2.FName FDepartment"
    "Name, i3.FName FEmployeeName,b.FCheckType , b.FInvoiceID,  b.FR5Import,b.FStatus,  (case b"
    ".FType when 3 then isnull(b.FContractNo,isnull(y.FContractNo,''))  when 13 then  isnull(b."
    "FContractNo,isnull(y.FContractNo,''))  when 4 then  isnull(b.FContractNo,isnull(y.FContrac"
    "tNo,''))  when 14 then  isnull(b.FContractNo,isnull(y.FContractNo,''))  else isnull(b.fcon"
    "tractno,'') end) FContractNo,  isnull(i.FName,'') FCustomerName,  b.FExplanation FNote,";
// The kind names are the message keys themselves in the key language.
constexpr const char* kBill1Columns =
    " (case b.FType when 3 then s.FOrderNumber when 13 then s.FOrderNumber  when 1 then r.FOrde"
    "rNumber when 11 then r.FOrderNumber end)FOrderNumber, (case b.FIsInit when 1 then beg.FFin"
    "cDate else (case b.FType when 3 then s.FFincDate when 13 then s.FFincDate  when 1 then r.F"
    "FincDate when 11 then r.FFIncDate end) end) FFincDate, (case b.FType when 3 then '销售发票' wh"
    "en 13  then '销售发票'  when 1 then '其它应收单' when 11 then '其它应收单'end)FBillTypeName, (case b.FTy"
    "pe when 3 then s.FPreparerName when 13 then s.FPreparerName  when 1 then r.FPreparerName w"
    "hen 11 then r.FPreparerName end)FPreparerName, (case b.FType when 3 then s.FCheckName when"
    " 13 then s.FCheckName  when 1 then r.FCheckName when 11 then r.FCheckName end)FCheckName, ";
constexpr const char* kBill2Columns =
    " (case b.FType when 4 then s.FOrderNumber when 14 then s.FOrderNumber  when 2 then r.FOrde"
    "rNumber when 12 then r.FOrderNumber end)FOrderNumber, (case b.FIsInit when 1 then beg.FFin"
    "cDate else (case b.FType when 4 then s.FFincDate when 14 then s.FFincDate  when 2 then r.F"
    "FincDate when 12 then r.FFIncDate end) end)FFincDate, (case b.FType when 4 then '采购发票' whe"
    "n 14  then '采购发票'  when 2 then '其它应付单' when 12 then '其它应付单'end)FBillTypeName, (case b.FTyp"
    "e when 4 then s.FPreparerName when 14 then s.FPreparerName  when 2 then r.FPreparerName wh"
    "en 12 then r.FPreparerName end)FPreparerName, (case b.FType when 4 then s.FCheckName when "
    "14 then s.FCheckName  when 2 then r.FCheckName when 12 then r.FCheckName end)FCheckName, ";
constexpr const char* kReceipt5Columns =
    " r.FOrderNumber FOrderNumber,(case b.FIsInit when 1 then beg.FFincDate else r.FFincDate en"
    "d)FFincDate, (case b.FPre when 0  then '收款单' when 1 then '预收单' when -1 then '退款单' end) FBi"
    "llTypeName, r.FReceiveAmount,r.FReceiveAmountFor,  r.FDiscountAmount,r.FDiscountAmountFor,"
    " r.FReceiveName FReceiveTypeName, r.FOrgNumber,r.FARNumber, r.FSettleName FSettleName, r.F"
    "SettleNo FSettleNo, r.FRPBank  FBankName, r.FBankAcct FBankAccount, r.FPreparerName FPrepa"
    "rerName,r.FCheckName FCheckName, r.FSettleAmount,r.FSettleAmountFor,r.fSettleDiscount,r.fs"
    "ettlediscountfor,";
constexpr const char* kReceipt6Columns =
    " r.FOrderNumber FOrderNumber,(case b.FIsInit when 1 then beg.FFincDate else r.FFincDate en"
    "d )FFincDate, (case b.FPre when 0  then '付款单' when 1 then '预付单' when -1 then '退款单' end) FB"
    "illTypeName, r.FReceiveAmount,r.FReceiveAmountFor,  r.FDiscountAmount,r.FDiscountAmountFor"
    ", r.FReceiveName FReceiveTypeName, r.FOrgNumber,r.FARNumber, r.FSettleName FSettleName, r."
    "FSettleNo FSettleNo, r.FRPBank  FBankName, r.FBankAcct FBankAccount, r.FPreparerName FPrep"
    "arerName,r.FCheckName FCheckName, r.FSettleAmount,r.FSettleAmountFor,r.fSettleDiscount,r.f"
    "settlediscountfor,";
constexpr const char* kAssociationTopColumns =
    " h.FBillID FReceiveBillID, isnull(h.FSettleAmountFor,0)+isnull(h.FDiscountFor,0) FBenCHXFo"
    "r,isnull(h.FSettleAmount,0)+isnull(h.FDiscount,0) FBenCHX,";
constexpr const char* kAssociationSumColumns = " h.FBenCHXFor,h.FBenCHX, ";
constexpr const char* kVoucherColumns = " v.FName FVoucherName,v.FNumber FVoucherNumber ";
constexpr const char* kBaseJoins =
    " from t_rp_contact b  left join t_rpbegData beg on b.FBegID=beg.FID  left join t_currency "
    "c on b.FCurrencyID=c.FCurrencyID  left join t_item i on b.FCustomer=i.FItemID  left join t"
    "_item i2 on b.FDepartment=i2.FItemID left join t_item i3 on b.FEmployee=i3.FItemID Left jo"
    "in (select v1.FVoucherID,v1.FNumber,v2.Fname FName from t_voucher v1 inner join t_voucherg"
    "roup v2 on v1.FGroupid=v2.fgroupid)v on b.FVoucherID=v.FVoucherID ";
constexpr const char* kContractJoinAr =
    " left join (select y1.FInterID,y2.FContractNo from ICSale y1 left join t_rpContract y2 on "
    "y1.FContractID=y2.FContractID)y on b.FInvoiceID=y.FInterID";
constexpr const char* kContractJoinAp =
    " left join (select y1.FInterID,y2.FContractNo from ICPurchase y1 left join t_rpContract y2"
    " on y1.FContractID=y2.FContractID)y on b.FInvoiceID=y.FInterID";
// Receipts that no verification refers to yet, compared by the receipt bill of ledger row ht3.
constexpr const char* kAssociationTopJoin =
    " join (select ht1.fid,ht1.FBillID,ht1.FSettleAmountFor,ht1.FDiscountFor,ht1.FSettleAmount,"
    "FDiscount from t_rp_ARBillOfSH ht1  where ht1.FBillID  not in (select ht3.FBillID from t_R"
    "P_NewCheckInfo ht2 join t_rp_contact ht3 on  ht2.FContactID=ht3.fid  where ht3.FBillID=ht1"
    ".FBillID)) h on b.fid=h.fid ";
constexpr const char* kAssociationSumJoin =
    " join (select FbillId,sum(isnull(FSettleAmountFor,0)+isnull(FDiscountFor,0)) FBenCHXFor,su"
    "m(isnull(FSettleAmount,0)+isnull(FDiscount,0)) FBenCHX from t_rp_ARBillOfSH group by Fbill"
    "id) h on b.fBillid=h.fbillid ";
constexpr const char* kReceiptDetails =
    " left outer join (select x2.FBillID,x2.FOrderNo FOrderNumber,x2.FFincDate,x2.FPre,(case x2"
    ".FPre when -1 then x2.FPre*x2.FReceiveAmount else x2.FReceiveAmount end)FReceiveAmount, (c"
    "ase x2.FPre when -1 then x2.FPre*x2.FReceiveAmountFor else x2.FReceiveAmountFor end)FRecei"
    "veAmountFor,x2.FDiscountAmount,x2.FDiscountAmountFor,x2.FSettleNo,x2.FRPBank, x2.FBankAcct"
    ",x2.FSettleAmount,x2.FSettleAmountFor,x2.fSettleDiscount,x2.fsettlediscountfor, x1.FName F"
    "SettleName,x3.FName FPreparerName,x4.FName FCheckName,(case x2.FPre when -1 then '' else x"
    "5.FName end)FReceiveName, (case x2.FPre when -1 then x2.FOrgNumber else '' end) FOrgNumber"
    ",(case x2.FPre when -1 then x2.FARNumber else '' end) FARNumber from t_rp_newReceivebill x"
    "2  Left join t_settle x1 on x2.FSettle=x1.FItemID Left join t_user x3 on x2.FPreparer=x3.F"
    "UserID Left join t_user x4 on x2.FChecker=x4.FUserID Left join t_rp_systemenum x5 on x2.FB"
    "illType=x5.FItemID)r on b.FBillID=r.FBillID ";
constexpr const char* kReceivableDetails =
    " left outer join (select x2.FBillID,x2.FFincDate, ''FOrderNumber,x1.FName FPreparerName,x3"
    ".FName FCheckName  from t_rp_arpbill  x2  Left join t_user x1 on x2.FPreparer=x1.FUserID L"
    "eft join t_user x3 on x2.FChecker=x3.FUserID)r on b.FRPBillID=r.FBillID  left outer join ("
    "select x2.FInterID,x2.FFincDate,(case x2.FSubSystemID when 1 then '' else x4.FBillNo end)F"
    "OrderNumber, x1.FName FPreparerName,x3.FName FCheckName  from ICSale  x2  left join (selec"
    "t FInterID,FBillNo from SEOrder) x4 on x2.FRelationInterID=x4.FInterID Left join t_user x1"
    " on x2.FBillerID=x1.FUserID Left join t_user x3 on x2.FCheckerID=x3.FUserID)s on b.FInvoic"
    "eID=s.FInterID ";
constexpr const char* kPayableDetails =
    " left outer join (select x2.FBillID,x2.FFincDate,'' FOrderNumber,x1.FName FPreparerName,x3"
    ".FName FCheckName  from t_rp_arpbill  x2  Left join t_user x1 on x2.FPreparer=x1.FUserID L"
    "eft join t_user x3 on x2.FChecker=x3.FUserID)r on b.FRPBillID=r.FBillID  left outer join ("
    "select x2.FInterID,x2.FFincDate,(case x2.FSubSystemID when 1 then '' else  x4.FBillNo end)"
    "FOrderNumber, x1.FName FPreparerName,x3.FName FCheckName  from ICPurchase  x2  left join ("
    "select FInterID,FBillNo from POOrder) x4 on x2.FRelationInterID=x4.FInterID Left join t_us"
    "er x1 on x2.FBillerID=x1.FUserID Left join t_user x3 on x2.FCheckerID=x3.FUserID)s on b.FI"
    "nvoiceID=s.FInterID ";
constexpr const char* kOpen =
    " and ((b.FRemainAmountFor<>0 and b.FAmountFor<>0) or (b.FAmountFor=0 and b.FType in(3,4,13,14) and "
    "(b.FID not in(select FContactID from t_RP_NewCheckInfo)))) ";
constexpr const char* kAuditedOnly = " and  (b.FStatus & 1)=1 ";
constexpr const char* kNotHidden = " and  (b.FStatus & 16)=0 ";
constexpr const char* kSortHead = "FCustomerName,FDate,FNumber,FContractNo,FOrderNumber,FFincDate,FBillTypeName,";
constexpr const char* kSortBills = "FAmount,FAmountFor,FRemainAmount,FRemainAmountFor,FDepartmentName,FEmployeeName,";
constexpr const char* kSortReceipts =
    " FReceiveAmount,FReceiveAmountFor,FDiscountAmount,FDiscountAmountFor,FAmount,FAmountFor,FRemainAmount,"
    "FRemainAmountFor,FDepartmentName,FEmployeeName, FReceiveTypeName,FSettleName,FSettleNo,FBankName,FBankAccount,";
constexpr const char* kSortTail = "FPreparerName,FCheckName,FVoucherNumber,FStatus";

constexpr int kRestrictedUser = 16500;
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
  int bill_type = 1;
  int check_type = 0;
  int manner = 0;
  bool arp = true;
  bool include_ar_bill = false;
  bool top = true;
  std::string order_no;
  std::string filter;
};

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

Variant MakeProps(const ListProps& props) {
  auto dictionary = Dictionary::Create();
  dictionary->Set("bArp", Variant(props.arp));
  dictionary->Set("iCheckType", Variant(static_cast<int16_t>(props.check_type)));
  dictionary->Set("iBillType", Variant(static_cast<int16_t>(props.bill_type)));
  dictionary->Set("iCheckmanner", Variant(static_cast<int16_t>(props.manner)));
  dictionary->Set("bIncludeArBill", Variant(props.include_ar_bill));
  dictionary->Set("bTop", Variant(props.top));
  if (!props.order_no.empty()) dictionary->Set("sOrderNo", Variant(props.order_no));
  if (!props.filter.empty()) dictionary->Set("sFilter", Variant(props.filter));
  return Variant(dictionary);
}

class OpenDocumentsTest : public LedgerFixture {
 protected:
  void SetUp() override {
    LedgerFixture::SetUp();
    profile_ = std::make_unique<platform::ScopedRegistration>(outside::kSystemProfileProgId,
                                                              platform::TransactionAttribute::Supported,
                                                              [] { return outside::CreateTableSystemProfile(); });
    const db::ConnectionPtr connection = Open();  // one connection for all the rows
    for (const char* row : kLedgerRows) connection->Execute(row);
  }
  void TearDown() override {
    profile_.reset();
    LedgerFixture::TearDown();
  }

  /// The list as user `user` (by the name of its t_User row) asks for it in `language`.
  foundation::RecordsetPtr List(const ListProps& props, int user = schema::AdministratorUserId,
                                const std::string& language = "chs") {
    return selection::GetList(*frame_, SdsnOf(user, UserName(user), "LANGUAGE=" + language), MakeProps(props));
  }
  /// The FName of the fixture's users.
  static std::string UserName(int user) {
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
    std::vector<std::string> numbers;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) numbers.push_back(rs->Value("FNumber").ToString());
    return numbers;
  }
  /// The list statement as the trace recorded it.
  std::string ListStatement() const {
    const auto statements = IssuedStarting("Select * from (");
    return statements.empty() ? std::string() : statements.back();
  }

  std::unique_ptr<platform::ScopedRegistration> profile_;
};

using NumberList = std::vector<std::string>;

TEST_F(OpenDocumentsTest, EachKindAndMannerOffersItsOpenDocuments) {
  struct Case {
    const char* label;
    ListProps props;
    NumberList want;
  };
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
    EXPECT_EQ(Numbers(List(c.props)), c.want);
    EXPECT_TRUE(owner_->GetObjectContext()->IsVotedComplete());
  }
}

TEST_F(OpenDocumentsTest, RowsCarryNamesContractsOrdersAndReceiptDetails) {
  foundation::RecordsetPtr bills = List(P(1, 0, 0, true, true));
  ASSERT_EQ(Numbers(bills), (NumberList{"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}));
  bills->MoveFirst();
  EXPECT_EQ(bills->Value("FBillTypeName").ToString(), "其它应收单");
  EXPECT_EQ(bills->Value("FCustomerName").ToString(), "Acme");
  bills->MoveNext();  // BEG-14: the amount left in the opening-balance table
  EXPECT_EQ(bills->Value("FAmount").ToCurrency(), Currency::FromUnits(60));
  EXPECT_EQ(bills->Value("FFincDate").ToDate().ToString().substr(0, 10), "2026-02-28");
  bills->MoveNext();  // INV-1: its header's contract and its sales order
  EXPECT_EQ(bills->Value("FBillTypeName").ToString(), "销售发票");
  EXPECT_EQ(bills->Value("FContractNo").ToString(), "CT-1");
  EXPECT_EQ(bills->Value("FOrderNumber").ToString(), "SO'1");

  foundation::RecordsetPtr receipts = List(P(5, 0, 0));
  ASSERT_EQ(Numbers(receipts), (NumberList{"RC-9", "RF-11"}));
  receipts->MoveFirst();
  EXPECT_EQ(receipts->Value("FBillTypeName").ToString(), "收款单");
  EXPECT_EQ(receipts->Value("FReceiveAmount").ToCurrency(), Currency::FromUnits(80));
  EXPECT_EQ(receipts->Value("FReceiveTypeName").ToString(), "Cash");
  EXPECT_EQ(receipts->Value("FOrgNumber").ToString(), "");
  EXPECT_EQ(receipts->Value("FOrderNumber").ToString(), "PO-9");
  receipts->MoveNext();  // the refund: negative amounts, its own numbers, no receipt type
  EXPECT_EQ(receipts->Value("FBillTypeName").ToString(), "退款单");
  EXPECT_EQ(receipts->Value("FReceiveAmount").ToCurrency(), Currency::FromUnits(-30));
  EXPECT_EQ(receipts->Value("FReceiveTypeName").ToString(), "");
  EXPECT_EQ(receipts->Value("FOrgNumber").ToString(), "ORG-1");
  EXPECT_EQ(receipts->Value("FARNumber").ToString(), "AR-1");

  foundation::RecordsetPtr payables = List(P(2, 0, 0, false));
  ASSERT_EQ(Numbers(payables), (NumberList{"PI-15"}));
  payables->MoveFirst();
  EXPECT_EQ(payables->Value("FBillTypeName").ToString(), "采购发票");
  EXPECT_EQ(payables->Value("FOrderNumber").ToString(), "");  // from subsystem 1
}

TEST_F(OpenDocumentsTest, AssociationListsTheRowsOfReceiptsNotYetVerified) {
  // One row per association line; receipt bill 24 is in a verification, so its line is not.
  foundation::RecordsetPtr rows = List(P(1, 0, 2, true, false, true));
  struct Row {
    std::string number;
    int32_t receipt;
    Currency amount;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> got;
  for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
    got.push_back({rows->Value("FNumber").ToString(), rows->Value(selection::kAssociationBillIdColumn).ToLong(),
                   rows->Value("FBenCHX").ToCurrency()});
    EXPECT_EQ(rows->Value("FBenCHXFor").ToCurrency(), got.back().amount);
  }
  std::sort(got.begin(), got.end(), [](const Row& a, const Row& b) {
    return a.number != b.number ? a.number < b.number : a.receipt < b.receipt;
  });
  EXPECT_EQ(got, (std::vector<Row>{{"AR-2", 21, Currency::FromUnits(32)},
                                   {"AR-2", 25, Currency::FromUnits(15)},
                                   {"INV-1", 25, Currency::FromUnits(21)}}));
  // The document's own bill id keeps its name.
  EXPECT_TRUE(rows->HasField("FBillID"));

  // Receipts with the totals of their lines.
  foundation::RecordsetPtr receipts = List(P(5, 0, 2, true, false, false));
  ASSERT_EQ(Numbers(receipts), (NumberList{"RC-13"}));
  receipts->MoveFirst();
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
  const Case cases[] = {
      {"receivable option 0", "0", true, {"AR-2", "BEG-14", "INV-1", "INV-3", "INV-5", "INV-8"}},
      {"receivable option absent", nullptr, true, {"AR-2", "BEG-14", "INV-1", "INV-5", "INV-8"}},
      {"payable option 0", "0", false, {"AP-16", "PI-15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string key = c.arp ? "FARCheckNeedAudit" : "FAPCheckNeedAudit";
    if (c.setting) {
      Exec("update t_RP_SystemProfile set FValue='" + std::string(c.setting) + "' where FKey='" + key + "'");
    } else {
      Exec("delete from t_RP_SystemProfile where FKey='" + key + "'");
    }
    StartTrace();
    EXPECT_EQ(Numbers(List(P(c.arp ? 1 : 2, 0, 0, c.arp, true))), c.want);
    StopTrace();
    // Without the option the default "1" applies.
    EXPECT_EQ(ListStatement().find(kAuditedOnly) != std::string::npos, c.setting == nullptr);
    Exec("delete from t_RP_SystemProfile where FKey='" + key + "'");
    Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','" + key + "','1')");
  }
}

TEST_F(OpenDocumentsTest, RestrictedUserSeesOnlyGrantedPartnersAndNeedsTheRightOfTheType) {
  EXPECT_EQ(Numbers(List(P(1, 0, 0, true, true), kRestrictedUser)), (NumberList{"AR-2", "BEG-14", "INV-1", "INV-5"}));
  try {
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
    StopTrace();
    EXPECT_EQ(ListStatement(), "");
  }
}

/// A timing logger that keeps what it was told.
class RecordingTimingLog : public outside::TimingLog {
 public:
  bool IsEnabled() override { return true; }
  int32_t LogStart(std::string_view text) override {
    started.emplace_back(text);
    return static_cast<int32_t>(started.size());
  }
  void LogEnd(int32_t handle, int32_t) override { ended.push_back(handle); }
  void LogInfo(int32_t, std::string_view) override {}
  void LogPause(int32_t, int32_t) override {}
  static inline std::vector<std::string> started;
  static inline std::vector<int32_t> ended;
};

TEST_F(OpenDocumentsTest, TimingEntryIsEndedOnlyWhenTheListRan) {
  RecordingTimingLog::started.clear();
  RecordingTimingLog::ended.clear();
  platform::ScopedRegistration logger(outside::kTimingLogProgId, platform::TransactionAttribute::NotSupported,
                                      [] { return std::make_shared<RecordingTimingLog>(); });
  frame::ResetThreadTimingLog();
  List(P(1, 0, 0));
  EXPECT_EQ(RecordingTimingLog::started, (std::vector<std::string>{"davuzEvoro.NewBillCheck.getlist"}));
  EXPECT_EQ(RecordingTimingLog::ended, (std::vector<int32_t>{1}));
  // A database error of the list leaves its entry open and reaches the caller unchanged.
  EXPECT_THROW(List(P(1, 0, 0, true, false, true, "", "b.FNoSuchColumn=1")), ComError);
  EXPECT_EQ(RecordingTimingLog::started.size(), 2u);
  EXPECT_EQ(RecordingTimingLog::ended.size(), 1u);
  frame::ResetThreadTimingLog();
}

// ---- the statement of each shape ------------------------------------------------------------------

std::string Wrap(const std::string& inner, bool bills, const std::string& order_literal = "") {
  std::string sql = "Select * from (" + inner;
  sql += order_literal.empty() ? ")x order by " : ")x where x.FOrderNumber=" + order_literal + " order by ";
  return sql + kSortHead + (bills ? kSortBills : kSortReceipts) + kSortTail;
}

TEST_F(OpenDocumentsTest, StatementOfEachShapeIsTheLedgersText) {
  Exec("update t_RP_SystemProfile set FValue='0' where FKey='FAPCheckNeedAudit'");
  const std::string where = " where 1=1 ";
  struct Case {
    const char* label;
    ListProps props;
    std::string want;
  };
  const Case cases[] = {
      {"receivables by document", P(1, 0, 0),
       Wrap(std::string(kFixed) + kBill1Columns + kVoucherColumns + kBaseJoins + kContractJoinAr + kReceivableDetails +
                where + " and b.FType in(3,13,1,11) " + " and b.FCheckType in(0,1) " +
                " and b.FID not in(select FID from t_rp_ARBillOfSH)  " + kOpen + kAuditedOnly + kNotHidden,
            true)},
      {"payables by association, association rows", P(2, 0, 2, false, false, true),
       Wrap(std::string(kFixed) + kBill2Columns + kAssociationTopColumns + kVoucherColumns + kBaseJoins +
                kContractJoinAp + kAssociationTopJoin + kPayableDetails + where + " and b.FType in(4,14,2,12) " +
                kOpen + kNotHidden,
            true)},
      {"receipts by association, totals, order number with a quote", P(5, 0, 2, true, false, false, "A'B"),
       Wrap(std::string(kFixed) + kReceipt5Columns + kAssociationSumColumns + kVoucherColumns + kBaseJoins +
                kContractJoinAr + kAssociationSumJoin + kReceiptDetails + where + " and b.FType in(5,15) " +
                " and b.FPre in(0,-1) " + " and b.FCheckType=3 " + kOpen + kAuditedOnly + kNotHidden,
            false, "'A''B'")},
      {"advance receipts by item quantity", P(-5, 2, 1, true, true),
       Wrap(std::string(kFixed) + kReceipt5Columns + kVoucherColumns + kBaseJoins + kContractJoinAr + kReceiptDetails +
                where + " and b.FType in(5,15) " + " and b.FPre in(1,-1)" + " and  b.FCheckType in(0,2) " + kOpen +
                kAuditedOnly + kNotHidden,
            false)},
      {"advance payments with the caller's filter", P(-6, 5, 0, false, false, true, "", "b.FCustomer>0"),
       Wrap(std::string(kFixed) + kReceipt6Columns + kVoucherColumns + kBaseJoins + kContractJoinAp + kReceiptDetails +
                where + " and b.FType in(6,16) " + " and b.FPre=1 " + kOpen + kNotHidden + " and b.FCustomer>0",
            false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StartTrace();
    foundation::RecordsetPtr rs = List(c.props);
    StopTrace();
    EXPECT_TRUE(rs->IsOpen());
    EXPECT_EQ(ListStatement(), c.want);
  }
}

TEST_F(OpenDocumentsTest, StatementOfARestrictedUserCarriesTheRightsJoinsAndTheLanguage) {
  StartTrace();
  List(P(1, 0, 1), kRestrictedUser, "en");
  StopTrace();
  frame::CDataSource& data_source = *frame_->DataSource();
  const std::string rights = services::GetItemRightFilter(data_source, -1, "b", false, 0, true) +
                             services::GetItemRightFilter(data_source, 2, "b", false, 0, true) +
                             services::GetItemRightFilter(data_source, 3, "b", false, 0, true);
  ASSERT_FALSE(rights.empty());
  const std::string invoice = frame::LoadLangString("销售发票", "en");
  const std::string bill = frame::LoadLangString("其它应收单", "en");
  EXPECT_NE(invoice, "销售发票");
  std::string columns = kBill1Columns;
  for (const auto& [key, text] : {std::pair<std::string, std::string>{"销售发票", invoice}, {"其它应收单", bill}}) {
    for (size_t at = columns.find(key); at != std::string::npos; at = columns.find(key, at + text.size())) {
      columns.replace(at, key.size(), text);
    }
  }
  EXPECT_EQ(ListStatement(), Wrap(std::string(kFixed) + columns + kVoucherColumns + kBaseJoins + kContractJoinAr +
                                      kReceivableDetails + rights + " where 1=1 " + " and b.FType in(3,13) " +
                                      " and b.FCheckType in(0,2) " + kOpen + kAuditedOnly + kNotHidden,
                                  true));
}

TEST(OpenDocumentOptions, DefaultsAndRightBits) {
  const selection::OpenDocumentOptions options = selection::ReadOpenDocumentOptions(Variant(Dictionary::Create()));
  EXPECT_TRUE(options.bArp);
  EXPECT_EQ(options.iCheckType, -1);
  EXPECT_EQ(options.iBillType, -1);
  EXPECT_EQ(options.iCheckmanner, -1);
  EXPECT_TRUE(options.bTop);
  EXPECT_FALSE(options.bIncludeArBill);
  EXPECT_FALSE(options.bIncludeIcItem);
  EXPECT_THROW(selection::ReadOpenDocumentOptions(Variant("bArp=1")), ComError);
  const int32_t bits[] = {0x100000, 0x200000, 0x400000, 0x2000000, 0x4000000, 0x8000000, 0x10000000};
  for (int16_t type = 0; type <= 6; ++type) EXPECT_EQ(ledger::RightOfKind(type), bits[type]);
  EXPECT_EQ(ledger::RightOfKind(-1), 0);
  EXPECT_EQ(ledger::RightOfKind(7), 0);
}

}  // namespace
}  // namespace davuz::test
