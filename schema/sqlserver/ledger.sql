-- Tables, indexes and views of the receivable/payable ledger that the verification
-- component reads and writes. Generated from schema/ledger_schema.cpp: change the
-- definition there and regenerate (see schema/README.md), never this file by hand.
-- Create into an empty database whose default collation is case-insensitive and keeps
-- the ledger's Chinese texts, for example Chinese_PRC_CI_AS.

-- t_RP_Contact: ledger row of one open-item document of a partner, or a transfer row
CREATE TABLE t_RP_Contact (
    FID int IDENTITY(1,1) NOT NULL,
    FYear int NULL CONSTRAINT DF_t_RP_Contact_FYear DEFAULT 0,
    FPeriod int NULL CONSTRAINT DF_t_RP_Contact_FPeriod DEFAULT 0,
    FRP int NULL CONSTRAINT DF_t_RP_Contact_FRP DEFAULT 0,
    FType int NULL CONSTRAINT DF_t_RP_Contact_FType DEFAULT 0,
    FPre int NULL CONSTRAINT DF_t_RP_Contact_FPre DEFAULT 0,
    FIsInit int NULL CONSTRAINT DF_t_RP_Contact_FIsInit DEFAULT 0,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FRPDate datetime NULL,
    FNumber varchar(80) NULL,
    FItemClassID int NULL CONSTRAINT DF_t_RP_Contact_FItemClassID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_RP_Contact_FCustomer DEFAULT 0,
    FDepartment int NULL CONSTRAINT DF_t_RP_Contact_FDepartment DEFAULT 0,
    FEmployee int NULL CONSTRAINT DF_t_RP_Contact_FEmployee DEFAULT 0,
    FCurrencyID int NULL CONSTRAINT DF_t_RP_Contact_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_t_RP_Contact_FExchangeRate DEFAULT 1,
    FAmount money NULL CONSTRAINT DF_t_RP_Contact_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_RP_Contact_FAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_RP_Contact_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_RP_Contact_FRemainAmountFor DEFAULT 0,
    FStatus int NULL CONSTRAINT DF_t_RP_Contact_FStatus DEFAULT 0,
    FCheckType int NULL CONSTRAINT DF_t_RP_Contact_FCheckType DEFAULT 0,
    FDue int NULL CONSTRAINT DF_t_RP_Contact_FDue DEFAULT 0,
    FContractNo varchar(255) NULL,
    FAccountID int NULL CONSTRAINT DF_t_RP_Contact_FAccountID DEFAULT 0,
    FExplanation varchar(255) NULL,
    FInvoiceType int NULL CONSTRAINT DF_t_RP_Contact_FInvoiceType DEFAULT 0,
    FR5Import int NULL CONSTRAINT DF_t_RP_Contact_FR5Import DEFAULT 0,
    FVoucherID int NULL CONSTRAINT DF_t_RP_Contact_FVoucherID DEFAULT 0,
    FRPBillID int NULL CONSTRAINT DF_t_RP_Contact_FRPBillID DEFAULT 0,
    FInvoiceID int NULL CONSTRAINT DF_t_RP_Contact_FInvoiceID DEFAULT 0,
    FBillID int NULL CONSTRAINT DF_t_RP_Contact_FBillID DEFAULT 0,
    FBegID int NULL CONSTRAINT DF_t_RP_Contact_FBegID DEFAULT 0,
    CONSTRAINT PK_t_RP_Contact PRIMARY KEY (FID)
);
GO
CREATE INDEX IX_t_RP_Contact_FCustomer_FRP_FType ON t_RP_Contact (FCustomer, FRP, FType);
GO
CREATE INDEX IX_t_RP_Contact_FRP_FType_FStatus ON t_RP_Contact (FRP, FType, FStatus);
GO
CREATE INDEX IX_t_RP_Contact_FRPBillID ON t_RP_Contact (FRPBillID);
GO
CREATE INDEX IX_t_RP_Contact_FInvoiceID ON t_RP_Contact (FInvoiceID);
GO
CREATE INDEX IX_t_RP_Contact_FBillID ON t_RP_Contact (FBillID);
GO
CREATE INDEX IX_t_RP_Contact_FBegID ON t_RP_Contact (FBegID);
GO
CREATE INDEX IX_t_RP_Contact_FType_FNumber ON t_RP_Contact (FType, FNumber);
GO

-- t_rp_ContactBal: partner balance per side, partner, currency and period: the transfer rows posted to it
CREATE TABLE t_rp_ContactBal (
    FRP int NOT NULL,
    FCustomer int NOT NULL,
    FCurrencyID int NOT NULL,
    FYear int NOT NULL,
    FPeriod int NOT NULL,
    FDebit money NULL CONSTRAINT DF_t_rp_ContactBal_FDebit DEFAULT 0,
    FCredit money NULL CONSTRAINT DF_t_rp_ContactBal_FCredit DEFAULT 0,
    FDebitFor money NULL CONSTRAINT DF_t_rp_ContactBal_FDebitFor DEFAULT 0,
    FCreditFor money NULL CONSTRAINT DF_t_rp_ContactBal_FCreditFor DEFAULT 0,
    CONSTRAINT PK_t_rp_ContactBal PRIMARY KEY (FRP, FCustomer, FCurrencyID, FYear, FPeriod)
);
GO

-- t_RP_NewCheckInfo: verification record: one per ledger row taking part in one verification
CREATE TABLE t_RP_NewCheckInfo (
    FInterID int IDENTITY(1,1) NOT NULL,
    FID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FID DEFAULT 0,
    FContactID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FContactID DEFAULT 0,
    FBillID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FBillID DEFAULT 0,
    FType int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FType DEFAULT 0,
    FIsInit int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FIsInit DEFAULT 0,
    FRP smallint NULL CONSTRAINT DF_t_RP_NewCheckInfo_FRP DEFAULT 0,
    FCheckType int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCheckType DEFAULT 0,
    FCheckManer int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCheckManer DEFAULT 0,
    FCheckDate datetime NULL,
    FChecker int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FChecker DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FItemClassID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCustomer DEFAULT 0,
    FDepartment int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FDepartment DEFAULT 0,
    FEmployee int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FEmployee DEFAULT 0,
    FCurrencyID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_t_RP_NewCheckInfo_FExchangeRate DEFAULT 1,
    FCheckAmount money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FRemainAmountFor DEFAULT 0,
    FDiscount money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FDiscount DEFAULT 0,
    FDiscountFor money NULL CONSTRAINT DF_t_RP_NewCheckInfo_FDiscountFor DEFAULT 0,
    FCheckQuantity float NULL CONSTRAINT DF_t_RP_NewCheckInfo_FCheckQuantity DEFAULT 0,
    FRemainQuantity float NULL CONSTRAINT DF_t_RP_NewCheckInfo_FRemainQuantity DEFAULT 0,
    FExplanation varchar(255) NULL,
    FTransfer smallint NULL CONSTRAINT DF_t_RP_NewCheckInfo_FTransfer DEFAULT 0,
    FTransferID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FTransferID DEFAULT 0,
    FARToAR smallint NULL CONSTRAINT DF_t_RP_NewCheckInfo_FARToAR DEFAULT 0,
    FPreToPre smallint NULL CONSTRAINT DF_t_RP_NewCheckInfo_FPreToPre DEFAULT 0,
    FZXID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FZXID DEFAULT 0,
    FVoucherID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FVoucherID DEFAULT 0,
    FUnTread int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FUnTread DEFAULT 0,
    FUnTreadID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FUnTreadID DEFAULT 0,
    FIsBad int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FIsBad DEFAULT 0,
    FBadID int NULL CONSTRAINT DF_t_RP_NewCheckInfo_FBadID DEFAULT 0,
    CONSTRAINT PK_t_RP_NewCheckInfo PRIMARY KEY (FInterID)
);
GO
CREATE INDEX IX_t_RP_NewCheckInfo_FID ON t_RP_NewCheckInfo (FID);
GO
CREATE INDEX IX_t_RP_NewCheckInfo_FContactID ON t_RP_NewCheckInfo (FContactID);
GO
CREATE INDEX IX_t_RP_NewCheckInfo_FBillID_FIsInit_FType ON t_RP_NewCheckInfo (FBillID, FIsInit, FType);
GO
CREATE INDEX IX_t_RP_NewCheckInfo_FRP_FCheckDate ON t_RP_NewCheckInfo (FRP, FCheckDate);
GO
CREATE INDEX IX_t_RP_NewCheckInfo_FZXID ON t_RP_NewCheckInfo (FZXID);
GO

-- t_rp_CheckEntry: verification entry: one per document entry taking part in a verification
CREATE TABLE t_rp_CheckEntry (
    FInterID int NULL CONSTRAINT DF_t_rp_CheckEntry_FInterID DEFAULT 0,
    FID int NULL CONSTRAINT DF_t_rp_CheckEntry_FID DEFAULT 0,
    FContactID int NULL CONSTRAINT DF_t_rp_CheckEntry_FContactID DEFAULT 0,
    FBillID int NULL CONSTRAINT DF_t_rp_CheckEntry_FBillID DEFAULT 0,
    FType smallint NULL CONSTRAINT DF_t_rp_CheckEntry_FType DEFAULT 0,
    FIsInit int NULL CONSTRAINT DF_t_rp_CheckEntry_FIsInit DEFAULT 0,
    FEntryID int NULL CONSTRAINT DF_t_rp_CheckEntry_FEntryID DEFAULT 0,
    FRP int NULL CONSTRAINT DF_t_rp_CheckEntry_FRP DEFAULT 0,
    FInvoiceID int NULL CONSTRAINT DF_t_rp_CheckEntry_FInvoiceID DEFAULT 0,
    FItemID int NULL CONSTRAINT DF_t_rp_CheckEntry_FItemID DEFAULT 0,
    FUnitID int NULL CONSTRAINT DF_t_rp_CheckEntry_FUnitID DEFAULT 0,
    FAuxPropID int NULL CONSTRAINT DF_t_rp_CheckEntry_FAuxPropID DEFAULT 0,
    FTaxPrice float NULL CONSTRAINT DF_t_rp_CheckEntry_FTaxPrice DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_CheckEntry_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_CheckEntry_FCheckAmountFor DEFAULT 0,
    FCheckQuantity float NULL CONSTRAINT DF_t_rp_CheckEntry_FCheckQuantity DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_CheckEntry_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_CheckEntry_FRemainAmountFor DEFAULT 0,
    FRemainQuantity float NULL CONSTRAINT DF_t_rp_CheckEntry_FRemainQuantity DEFAULT 0,
    FContractNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_t_rp_CheckEntry_FContractEntryID DEFAULT 0,
    FOrderNo varchar(255) NULL,
    FOrderEntryID int NULL CONSTRAINT DF_t_rp_CheckEntry_FOrderEntryID DEFAULT 0,
    FBillID_SRC int NULL CONSTRAINT DF_t_rp_CheckEntry_FBillID_SRC DEFAULT 0,
    FEntryID_SRC int NULL CONSTRAINT DF_t_rp_CheckEntry_FEntryID_SRC DEFAULT 0,
    FIsInit_SRC int NULL CONSTRAINT DF_t_rp_CheckEntry_FIsInit_SRC DEFAULT 0,
    FType_SRC int NULL CONSTRAINT DF_t_rp_CheckEntry_FType_SRC DEFAULT 0,
    FAmount_SRC money NULL CONSTRAINT DF_t_rp_CheckEntry_FAmount_SRC DEFAULT 0,
    FAmountFor_SRC money NULL CONSTRAINT DF_t_rp_CheckEntry_FAmountFor_SRC DEFAULT 0,
    FQty_SRC float NULL CONSTRAINT DF_t_rp_CheckEntry_FQty_SRC DEFAULT 0
);
GO
CREATE INDEX IX_t_rp_CheckEntry_FInterID ON t_rp_CheckEntry (FInterID);
GO
CREATE INDEX IX_t_rp_CheckEntry_FID ON t_rp_CheckEntry (FID);
GO
CREATE INDEX IX_t_rp_CheckEntry_FType_FInvoiceID ON t_rp_CheckEntry (FType, FInvoiceID);
GO
CREATE INDEX IX_t_rp_CheckEntry_FContactID ON t_rp_CheckEntry (FContactID);
GO

-- t_rp_CheckMadeBill: document made by a verification: 1 in t_rp_ARPBill, 2 in t_rp_NewReceiveBill
CREATE TABLE t_rp_CheckMadeBill (
    FID int NULL CONSTRAINT DF_t_rp_CheckMadeBill_FID DEFAULT 0,
    FBillTable smallint NULL CONSTRAINT DF_t_rp_CheckMadeBill_FBillTable DEFAULT 0,
    FBillID int NULL CONSTRAINT DF_t_rp_CheckMadeBill_FBillID DEFAULT 0,
    FContactID int NULL CONSTRAINT DF_t_rp_CheckMadeBill_FContactID DEFAULT 0,
    FSourceContactID int NULL CONSTRAINT DF_t_rp_CheckMadeBill_FSourceContactID DEFAULT 0
);
GO
CREATE INDEX IX_t_rp_CheckMadeBill_FID ON t_rp_CheckMadeBill (FID);
GO
CREATE INDEX IX_t_rp_CheckMadeBill_FBillTable_FBillID ON t_rp_CheckMadeBill (FBillTable, FBillID);
GO

-- t_rp_ARPBill: other receivable and other payable bills
CREATE TABLE t_rp_ARPBill (
    FBillID int IDENTITY(1,1) NOT NULL,
    FRP int NULL CONSTRAINT DF_t_rp_ARPBill_FRP DEFAULT 0,
    FClassTypeID int NULL CONSTRAINT DF_t_rp_ARPBill_FClassTypeID DEFAULT 0,
    FStatus int NULL CONSTRAINT DF_t_rp_ARPBill_FStatus DEFAULT 0,
    FCheckStatus int NULL CONSTRAINT DF_t_rp_ARPBill_FCheckStatus DEFAULT 0,
    FNumber varchar(80) NULL,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FRPDate datetime NULL,
    FYear int NULL CONSTRAINT DF_t_rp_ARPBill_FYear DEFAULT 0,
    FPeriod int NULL CONSTRAINT DF_t_rp_ARPBill_FPeriod DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_t_rp_ARPBill_FItemClassID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_rp_ARPBill_FCustomer DEFAULT 0,
    FDepartment int NULL CONSTRAINT DF_t_rp_ARPBill_FDepartment DEFAULT 0,
    FEmployee int NULL CONSTRAINT DF_t_rp_ARPBill_FEmployee DEFAULT 0,
    FCurrencyID int NULL CONSTRAINT DF_t_rp_ARPBill_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_t_rp_ARPBill_FExchangeRate DEFAULT 1,
    FAdjustExchangeRate float NULL CONSTRAINT DF_t_rp_ARPBill_FAdjustExchangeRate DEFAULT 1,
    FAmount money NULL CONSTRAINT DF_t_rp_ARPBill_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_ARPBill_FAmountFor DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_ARPBill_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_ARPBill_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_ARPBill_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_ARPBill_FRemainAmountFor DEFAULT 0,
    FSource int NULL CONSTRAINT DF_t_rp_ARPBill_FSource DEFAULT 0,
    FSourceID int NULL CONSTRAINT DF_t_rp_ARPBill_FSourceID DEFAULT 0,
    FBillType int NULL CONSTRAINT DF_t_rp_ARPBill_FBillType DEFAULT 0,
    FPreparer int NULL CONSTRAINT DF_t_rp_ARPBill_FPreparer DEFAULT 0,
    FChecker int NULL CONSTRAINT DF_t_rp_ARPBill_FChecker DEFAULT 0,
    FAccountID int NULL CONSTRAINT DF_t_rp_ARPBill_FAccountID DEFAULT 0,
    FDC int NULL CONSTRAINT DF_t_rp_ARPBill_FDC DEFAULT 0,
    FExplanation varchar(255) NULL,
    FContractNo varchar(255) NULL,
    FVoucherID int NULL CONSTRAINT DF_t_rp_ARPBill_FVoucherID DEFAULT 0,
    CONSTRAINT PK_t_rp_ARPBill PRIMARY KEY (FBillID)
);
GO
CREATE INDEX IX_t_rp_ARPBill_FCustomer_FRP ON t_rp_ARPBill (FCustomer, FRP);
GO
CREATE INDEX IX_t_rp_ARPBill_FSourceID ON t_rp_ARPBill (FSourceID);
GO
CREATE INDEX IX_t_rp_ARPBill_FNumber ON t_rp_ARPBill (FNumber);
GO

-- t_rp_ARPBillEntry: entries of other receivable and other payable bills
CREATE TABLE t_rp_ARPBillEntry (
    FDetailID int IDENTITY(1,1) NOT NULL,
    FBillID int NULL CONSTRAINT DF_t_rp_ARPBillEntry_FBillID DEFAULT 0,
    FEntryID int NULL CONSTRAINT DF_t_rp_ARPBillEntry_FEntryID DEFAULT 0,
    FDate datetime NULL,
    FAmount money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FRemainAmountFor DEFAULT 0,
    FRemainQty float NULL CONSTRAINT DF_t_rp_ARPBillEntry_FRemainQty DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FCheckAmountFor DEFAULT 0,
    FCheckQty float NULL CONSTRAINT DF_t_rp_ARPBillEntry_FCheckQty DEFAULT 0,
    FLinkCheckAmount money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FLinkCheckAmount DEFAULT 0,
    FLinkCheckAmountFor money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FLinkCheckAmountFor DEFAULT 0,
    FLinkCheckQty float NULL CONSTRAINT DF_t_rp_ARPBillEntry_FLinkCheckQty DEFAULT 0,
    FAmount_commit money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FAmount_commit DEFAULT 0,
    FAmountFor_commit money NULL CONSTRAINT DF_t_rp_ARPBillEntry_FAmountFor_commit DEFAULT 0,
    FContractNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_t_rp_ARPBillEntry_FContractEntryID DEFAULT 0,
    FOrderNo varchar(255) NULL,
    FOrderEntryID int NULL CONSTRAINT DF_t_rp_ARPBillEntry_FOrderEntryID DEFAULT 0,
    FExplanation varchar(255) NULL,
    CONSTRAINT PK_t_rp_ARPBillEntry PRIMARY KEY (FDetailID)
);
GO
CREATE UNIQUE INDEX UX_t_rp_ARPBillEntry_FBillID_FEntryID ON t_rp_ARPBillEntry (FBillID, FEntryID);
GO
CREATE INDEX IX_t_rp_ARPBillEntry_FContractEntryID ON t_rp_ARPBillEntry (FContractEntryID);
GO

-- ICSale: sales invoices
CREATE TABLE ICSale (
    FInterID int NOT NULL,
    FBillNo varchar(80) NULL,
    FClassTypeID int NULL CONSTRAINT DF_ICSale_FClassTypeID DEFAULT 0,
    FTranType int NULL CONSTRAINT DF_ICSale_FTranType DEFAULT 0,
    FArApStatus int NULL CONSTRAINT DF_ICSale_FArApStatus DEFAULT 0,
    FCheckStatus int NULL CONSTRAINT DF_ICSale_FCheckStatus DEFAULT 0,
    FCustID int NULL CONSTRAINT DF_ICSale_FCustID DEFAULT 0,
    FDeptID int NULL CONSTRAINT DF_ICSale_FDeptID DEFAULT 0,
    FEmpID int NULL CONSTRAINT DF_ICSale_FEmpID DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_ICSale_FItemClassID DEFAULT 0,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FCurrencyID int NULL CONSTRAINT DF_ICSale_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_ICSale_FExchangeRate DEFAULT 1,
    FAdjustExchangeRate float NULL CONSTRAINT DF_ICSale_FAdjustExchangeRate DEFAULT 1,
    FAmount money NULL CONSTRAINT DF_ICSale_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_ICSale_FAmountFor DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_ICSale_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_ICSale_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_ICSale_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_ICSale_FRemainAmountFor DEFAULT 0,
    FContractID int NULL CONSTRAINT DF_ICSale_FContractID DEFAULT 0,
    FCompactNo varchar(255) NULL,
    FRelationInterID int NULL CONSTRAINT DF_ICSale_FRelationInterID DEFAULT 0,
    FSaleStyle int NULL CONSTRAINT DF_ICSale_FSaleStyle DEFAULT 0,
    FSubSystemID int NULL CONSTRAINT DF_ICSale_FSubSystemID DEFAULT 0,
    FBillerID int NULL CONSTRAINT DF_ICSale_FBillerID DEFAULT 0,
    FCheckerID int NULL CONSTRAINT DF_ICSale_FCheckerID DEFAULT 0,
    FVchInterID int NULL CONSTRAINT DF_ICSale_FVchInterID DEFAULT 0,
    FCussentAcctID int NULL CONSTRAINT DF_ICSale_FCussentAcctID DEFAULT 0,
    FDC int NULL CONSTRAINT DF_ICSale_FDC DEFAULT 0,
    FNote varchar(255) NULL,
    CONSTRAINT PK_ICSale PRIMARY KEY (FInterID)
);
GO
CREATE INDEX IX_ICSale_FBillNo ON ICSale (FBillNo);
GO

-- ICSaleEntry: entries of sales invoices
CREATE TABLE ICSaleEntry (
    FDetailID int IDENTITY(1,1) NOT NULL,
    FInterID int NULL CONSTRAINT DF_ICSaleEntry_FInterID DEFAULT 0,
    FEntryID int NULL CONSTRAINT DF_ICSaleEntry_FEntryID DEFAULT 0,
    FItemID int NULL CONSTRAINT DF_ICSaleEntry_FItemID DEFAULT 0,
    FUnitID int NULL CONSTRAINT DF_ICSaleEntry_FUnitID DEFAULT 0,
    FAuxPropID int NULL CONSTRAINT DF_ICSaleEntry_FAuxPropID DEFAULT 0,
    FQty float NULL CONSTRAINT DF_ICSaleEntry_FQty DEFAULT 0,
    FAuxQty float NULL CONSTRAINT DF_ICSaleEntry_FAuxQty DEFAULT 0,
    FPrice float NULL CONSTRAINT DF_ICSaleEntry_FPrice DEFAULT 0,
    FTaxPrice float NULL CONSTRAINT DF_ICSaleEntry_FTaxPrice DEFAULT 0,
    FAuxPriceDiscount float NULL CONSTRAINT DF_ICSaleEntry_FAuxPriceDiscount DEFAULT 0,
    FDiscountRate float NULL CONSTRAINT DF_ICSaleEntry_FDiscountRate DEFAULT 0,
    FStdAmount money NULL CONSTRAINT DF_ICSaleEntry_FStdAmount DEFAULT 0,
    FStdAmountIncludeTax money NULL CONSTRAINT DF_ICSaleEntry_FStdAmountIncludeTax DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_ICSaleEntry_FAmount DEFAULT 0,
    FAmountIncludeTax money NULL CONSTRAINT DF_ICSaleEntry_FAmountIncludeTax DEFAULT 0,
    FTaxAmount money NULL CONSTRAINT DF_ICSaleEntry_FTaxAmount DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_ICSaleEntry_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_ICSaleEntry_FRemainAmountFor DEFAULT 0,
    FRemainQty float NULL CONSTRAINT DF_ICSaleEntry_FRemainQty DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_ICSaleEntry_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_ICSaleEntry_FCheckAmountFor DEFAULT 0,
    FCheckQty float NULL CONSTRAINT DF_ICSaleEntry_FCheckQty DEFAULT 0,
    FLinkCheckAmount money NULL CONSTRAINT DF_ICSaleEntry_FLinkCheckAmount DEFAULT 0,
    FLinkCheckAmountFor money NULL CONSTRAINT DF_ICSaleEntry_FLinkCheckAmountFor DEFAULT 0,
    FLinkCheckQty float NULL CONSTRAINT DF_ICSaleEntry_FLinkCheckQty DEFAULT 0,
    FAmount_commit money NULL CONSTRAINT DF_ICSaleEntry_FAmount_commit DEFAULT 0,
    FAmountFor_commit money NULL CONSTRAINT DF_ICSaleEntry_FAmountFor_commit DEFAULT 0,
    FQuantityReceive_commit float NULL CONSTRAINT DF_ICSaleEntry_FQuantityReceive_commit DEFAULT 0,
    FContractBillNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_ICSaleEntry_FContractEntryID DEFAULT 0,
    FOrderBillNo varchar(255) NULL,
    FOrderEntryID int NULL CONSTRAINT DF_ICSaleEntry_FOrderEntryID DEFAULT 0,
    CONSTRAINT PK_ICSaleEntry PRIMARY KEY (FDetailID)
);
GO
CREATE UNIQUE INDEX UX_ICSaleEntry_FInterID_FEntryID ON ICSaleEntry (FInterID, FEntryID);
GO
CREATE INDEX IX_ICSaleEntry_FContractEntryID ON ICSaleEntry (FContractEntryID);
GO

-- ICPurchase: purchase invoices
CREATE TABLE ICPurchase (
    FInterID int NOT NULL,
    FBillNo varchar(80) NULL,
    FClassTypeID int NULL CONSTRAINT DF_ICPurchase_FClassTypeID DEFAULT 0,
    FTranType int NULL CONSTRAINT DF_ICPurchase_FTranType DEFAULT 0,
    FArApStatus int NULL CONSTRAINT DF_ICPurchase_FArApStatus DEFAULT 0,
    FCheckStatus int NULL CONSTRAINT DF_ICPurchase_FCheckStatus DEFAULT 0,
    FSupplyID int NULL CONSTRAINT DF_ICPurchase_FSupplyID DEFAULT 0,
    FDeptID int NULL CONSTRAINT DF_ICPurchase_FDeptID DEFAULT 0,
    FEmpID int NULL CONSTRAINT DF_ICPurchase_FEmpID DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_ICPurchase_FItemClassID DEFAULT 0,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FCurrencyID int NULL CONSTRAINT DF_ICPurchase_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_ICPurchase_FExchangeRate DEFAULT 1,
    FAdjustExchangeRate float NULL CONSTRAINT DF_ICPurchase_FAdjustExchangeRate DEFAULT 1,
    FAmount money NULL CONSTRAINT DF_ICPurchase_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_ICPurchase_FAmountFor DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_ICPurchase_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_ICPurchase_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_ICPurchase_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_ICPurchase_FRemainAmountFor DEFAULT 0,
    FContractID int NULL CONSTRAINT DF_ICPurchase_FContractID DEFAULT 0,
    FCompactNo varchar(255) NULL,
    FRelationInterID int NULL CONSTRAINT DF_ICPurchase_FRelationInterID DEFAULT 0,
    FPOStyle int NULL CONSTRAINT DF_ICPurchase_FPOStyle DEFAULT 0,
    FSubSystemID int NULL CONSTRAINT DF_ICPurchase_FSubSystemID DEFAULT 0,
    FBillerID int NULL CONSTRAINT DF_ICPurchase_FBillerID DEFAULT 0,
    FCheckerID int NULL CONSTRAINT DF_ICPurchase_FCheckerID DEFAULT 0,
    FVchInterID int NULL CONSTRAINT DF_ICPurchase_FVchInterID DEFAULT 0,
    FCussentAcctID int NULL CONSTRAINT DF_ICPurchase_FCussentAcctID DEFAULT 0,
    FDC int NULL CONSTRAINT DF_ICPurchase_FDC DEFAULT 0,
    FNote varchar(255) NULL,
    CONSTRAINT PK_ICPurchase PRIMARY KEY (FInterID)
);
GO
CREATE INDEX IX_ICPurchase_FBillNo ON ICPurchase (FBillNo);
GO

-- ICPurchaseEntry: entries of purchase invoices
CREATE TABLE ICPurchaseEntry (
    FDetailID int IDENTITY(1,1) NOT NULL,
    FInterID int NULL CONSTRAINT DF_ICPurchaseEntry_FInterID DEFAULT 0,
    FEntryID int NULL CONSTRAINT DF_ICPurchaseEntry_FEntryID DEFAULT 0,
    FItemID int NULL CONSTRAINT DF_ICPurchaseEntry_FItemID DEFAULT 0,
    FUnitID int NULL CONSTRAINT DF_ICPurchaseEntry_FUnitID DEFAULT 0,
    FAuxPropID int NULL CONSTRAINT DF_ICPurchaseEntry_FAuxPropID DEFAULT 0,
    FQty float NULL CONSTRAINT DF_ICPurchaseEntry_FQty DEFAULT 0,
    FAuxQty float NULL CONSTRAINT DF_ICPurchaseEntry_FAuxQty DEFAULT 0,
    FPrice float NULL CONSTRAINT DF_ICPurchaseEntry_FPrice DEFAULT 0,
    FTaxPrice float NULL CONSTRAINT DF_ICPurchaseEntry_FTaxPrice DEFAULT 0,
    FAuxPriceDiscount float NULL CONSTRAINT DF_ICPurchaseEntry_FAuxPriceDiscount DEFAULT 0,
    FDiscountRate float NULL CONSTRAINT DF_ICPurchaseEntry_FDiscountRate DEFAULT 0,
    FStdAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FStdAmount DEFAULT 0,
    FStdAmountIncludeTax money NULL CONSTRAINT DF_ICPurchaseEntry_FStdAmountIncludeTax DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FAmount DEFAULT 0,
    FAmountIncludeTax money NULL CONSTRAINT DF_ICPurchaseEntry_FAmountIncludeTax DEFAULT 0,
    FTaxAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FTaxAmount DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_ICPurchaseEntry_FRemainAmountFor DEFAULT 0,
    FRemainQty float NULL CONSTRAINT DF_ICPurchaseEntry_FRemainQty DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_ICPurchaseEntry_FCheckAmountFor DEFAULT 0,
    FCheckQty float NULL CONSTRAINT DF_ICPurchaseEntry_FCheckQty DEFAULT 0,
    FLinkCheckAmount money NULL CONSTRAINT DF_ICPurchaseEntry_FLinkCheckAmount DEFAULT 0,
    FLinkCheckAmountFor money NULL CONSTRAINT DF_ICPurchaseEntry_FLinkCheckAmountFor DEFAULT 0,
    FLinkCheckQty float NULL CONSTRAINT DF_ICPurchaseEntry_FLinkCheckQty DEFAULT 0,
    FAmount_commit money NULL CONSTRAINT DF_ICPurchaseEntry_FAmount_commit DEFAULT 0,
    FAmountFor_commit money NULL CONSTRAINT DF_ICPurchaseEntry_FAmountFor_commit DEFAULT 0,
    FQuantityReceive_commit float NULL CONSTRAINT DF_ICPurchaseEntry_FQuantityReceive_commit DEFAULT 0,
    FContractBillNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_ICPurchaseEntry_FContractEntryID DEFAULT 0,
    FOrderBillNo varchar(255) NULL,
    FOrderEntryID int NULL CONSTRAINT DF_ICPurchaseEntry_FOrderEntryID DEFAULT 0,
    CONSTRAINT PK_ICPurchaseEntry PRIMARY KEY (FDetailID)
);
GO
CREATE UNIQUE INDEX UX_ICPurchaseEntry_FInterID_FEntryID ON ICPurchaseEntry (FInterID, FEntryID);
GO
CREATE INDEX IX_ICPurchaseEntry_FContractEntryID ON ICPurchaseEntry (FContractEntryID);
GO

-- t_rp_NewReceiveBill: receipt, payment, advance and refund bills
CREATE TABLE t_rp_NewReceiveBill (
    FBillID int IDENTITY(1,1) NOT NULL,
    FRP int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FRP DEFAULT 0,
    FPre int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FPre DEFAULT 0,
    FClassTypeID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FClassTypeID DEFAULT 0,
    FStatus int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FStatus DEFAULT 0,
    FCheckStatus int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FCheckStatus DEFAULT 0,
    FNumber varchar(80) NULL,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FYear int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FYear DEFAULT 0,
    FPeriod int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FPeriod DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FItemClassID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FCustomer DEFAULT 0,
    FDepartment int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FDepartment DEFAULT 0,
    FEmployee int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FEmployee DEFAULT 0,
    FCurrencyID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_t_rp_NewReceiveBill_FExchangeRate DEFAULT 1,
    FAdjustExchangeRate float NULL CONSTRAINT DF_t_rp_NewReceiveBill_FAdjustExchangeRate DEFAULT 1,
    FMulcy int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FMulcy DEFAULT 0,
    FSource int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSource DEFAULT 0,
    FSourceID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSourceID DEFAULT 0,
    FBillType int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FBillType DEFAULT 0,
    FOffset int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FOffset DEFAULT 0,
    FSettle int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettle DEFAULT 0,
    FSettleNo varchar(80) NULL,
    FPreparer int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FPreparer DEFAULT 0,
    FChecker int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FChecker DEFAULT 0,
    FRPBank varchar(255) NULL,
    FBankAcct varchar(80) NULL,
    FRPBank_Pay varchar(255) NULL,
    FBankAcct_Pay varchar(80) NULL,
    FOrgNumber varchar(80) NULL,
    FARNumber varchar(80) NULL,
    FOrderNo varchar(255) NULL,
    FContractNo varchar(255) NULL,
    FExplanation varchar(255) NULL,
    FAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FAmountFor DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FRemainAmountFor DEFAULT 0,
    FReceiveCyID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FReceiveCyID DEFAULT 0,
    FReceiveAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FReceiveAmount DEFAULT 0,
    FReceiveAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FReceiveAmountFor DEFAULT 0,
    FDiscountAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FDiscountAmount DEFAULT 0,
    FDiscountAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FDiscountAmountFor DEFAULT 0,
    FSettleCyID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettleCyID DEFAULT 0,
    FSettleAmount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettleAmount DEFAULT 0,
    FSettleAmountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettleAmountFor DEFAULT 0,
    FSettleDiscount money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettleDiscount DEFAULT 0,
    FSettleDiscountFor money NULL CONSTRAINT DF_t_rp_NewReceiveBill_FSettleDiscountFor DEFAULT 0,
    FVoucherID int NULL CONSTRAINT DF_t_rp_NewReceiveBill_FVoucherID DEFAULT 0,
    CONSTRAINT PK_t_rp_NewReceiveBill PRIMARY KEY (FBillID)
);
GO
CREATE INDEX IX_t_rp_NewReceiveBill_FCustomer_FRP_FPre ON t_rp_NewReceiveBill (FCustomer, FRP, FPre);
GO
CREATE INDEX IX_t_rp_NewReceiveBill_FSourceID ON t_rp_NewReceiveBill (FSourceID);
GO
CREATE INDEX IX_t_rp_NewReceiveBill_FNumber ON t_rp_NewReceiveBill (FNumber);
GO

-- t_rp_ARBillOfSH: lines of receipt, payment, advance and refund bills; FID names the ledger row settled
CREATE TABLE t_rp_ARBillOfSH (
    FEntryID int IDENTITY(1,1) NOT NULL,
    FBillID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FBillID DEFAULT 0,
    FIndex int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FIndex DEFAULT 0,
    FID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FID DEFAULT 0,
    FType int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FType DEFAULT 0,
    FAccountID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAccountID DEFAULT 0,
    FDC int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FDC DEFAULT 0,
    FItemID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FItemID DEFAULT 0,
    FUnitID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FUnitID DEFAULT 0,
    FAuxPropID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAuxPropID DEFAULT 0,
    FTaxPrice float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FTaxPrice DEFAULT 0,
    FQuantity float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FQuantity DEFAULT 0,
    FReceiveCyID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FReceiveCyID DEFAULT 0,
    FReceiveAmount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FReceiveAmount DEFAULT 0,
    FReceiveAmountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FReceiveAmountFor DEFAULT 0,
    FReceiveExchangeRate float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FReceiveExchangeRate DEFAULT 1,
    FSettleCyID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FSettleCyID DEFAULT 0,
    FSettleAmount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FSettleAmount DEFAULT 0,
    FSettleAmountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FSettleAmountFor DEFAULT 0,
    FSettleExchangeRate float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FSettleExchangeRate DEFAULT 1,
    FSettleQuantity float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FSettleQuantity DEFAULT 0,
    FDiscount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FDiscount DEFAULT 0,
    FDiscountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FDiscountFor DEFAULT 0,
    FAmount_Entry money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAmount_Entry DEFAULT 0,
    FAmountFor_Entry money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAmountFor_Entry DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FRemainAmountFor DEFAULT 0,
    FRemainQty float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FRemainQty DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FCheckAmountFor DEFAULT 0,
    FCheckQty float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FCheckQty DEFAULT 0,
    FLinkCheckAmount money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FLinkCheckAmount DEFAULT 0,
    FLinkCheckAmountFor money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FLinkCheckAmountFor DEFAULT 0,
    FLinkCheckQty float NULL CONSTRAINT DF_t_rp_ARBillOfSH_FLinkCheckQty DEFAULT 0,
    FBackAmount_Relative money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FBackAmount_Relative DEFAULT 0,
    FBackAmountFor_Relative money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FBackAmountFor_Relative DEFAULT 0,
    FID_SRC int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FID_SRC DEFAULT 0,
    FEntryID_SRC int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FEntryID_SRC DEFAULT 0,
    FClassID_SRC int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FClassID_SRC DEFAULT 0,
    FBillNo_SRC varchar(80) NULL,
    FAmount_SRC money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAmount_SRC DEFAULT 0,
    FAmountFor_SRC money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FAmountFor_SRC DEFAULT 0,
    FRemainAmount_SRC money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FRemainAmount_SRC DEFAULT 0,
    FRemainAmountFor_SRC money NULL CONSTRAINT DF_t_rp_ARBillOfSH_FRemainAmountFor_SRC DEFAULT 0,
    FContractNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FContractEntryID DEFAULT 0,
    FOrderNo varchar(255) NULL,
    FOrderEntryID int NULL CONSTRAINT DF_t_rp_ARBillOfSH_FOrderEntryID DEFAULT 0,
    FTypeName varchar(255) NULL,
    FNumber varchar(80) NULL,
    FReceiveCyName varchar(255) NULL,
    FSettleCyName varchar(255) NULL,
    CONSTRAINT PK_t_rp_ARBillOfSH PRIMARY KEY (FEntryID)
);
GO
CREATE UNIQUE INDEX UX_t_rp_ARBillOfSH_FBillID_FIndex ON t_rp_ARBillOfSH (FBillID, FIndex);
GO
CREATE INDEX IX_t_rp_ARBillOfSH_FID ON t_rp_ARBillOfSH (FID);
GO
CREATE INDEX IX_t_rp_ARBillOfSH_FID_SRC_FEntryID_SRC ON t_rp_ARBillOfSH (FID_SRC, FEntryID_SRC);
GO

-- t_rp_BegData: opening balances
CREATE TABLE t_rp_BegData (
    FInterID int NOT NULL,
    FRP int NULL CONSTRAINT DF_t_rp_BegData_FRP DEFAULT 0,
    FType int NULL CONSTRAINT DF_t_rp_BegData_FType DEFAULT 0,
    FClassTypeID int NULL CONSTRAINT DF_t_rp_BegData_FClassTypeID DEFAULT 0,
    FStatus int NULL CONSTRAINT DF_t_rp_BegData_FStatus DEFAULT 0,
    FCheckStatus int NULL CONSTRAINT DF_t_rp_BegData_FCheckStatus DEFAULT 0,
    FBillNo varchar(80) NULL,
    FDate datetime NULL,
    FFincDate datetime NULL,
    FYear int NULL CONSTRAINT DF_t_rp_BegData_FYear DEFAULT 0,
    FPeriod int NULL CONSTRAINT DF_t_rp_BegData_FPeriod DEFAULT 0,
    FItemClassID int NULL CONSTRAINT DF_t_rp_BegData_FItemClassID DEFAULT 0,
    FComID int NULL CONSTRAINT DF_t_rp_BegData_FComID DEFAULT 0,
    FDepID int NULL CONSTRAINT DF_t_rp_BegData_FDepID DEFAULT 0,
    FEmpID int NULL CONSTRAINT DF_t_rp_BegData_FEmpID DEFAULT 0,
    FCurrencyID int NULL CONSTRAINT DF_t_rp_BegData_FCurrencyID DEFAULT 0,
    FExchangeRate float NULL CONSTRAINT DF_t_rp_BegData_FExchangeRate DEFAULT 1,
    FAdjustExchangeRate float NULL CONSTRAINT DF_t_rp_BegData_FAdjustExchangeRate DEFAULT 1,
    FAmount money NULL CONSTRAINT DF_t_rp_BegData_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_BegData_FAmountFor DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_BegData_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_BegData_FCheckAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_BegData_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_BegData_FRemainAmountFor DEFAULT 0,
    FAccountID int NULL CONSTRAINT DF_t_rp_BegData_FAccountID DEFAULT 0,
    FDC int NULL CONSTRAINT DF_t_rp_BegData_FDC DEFAULT 0,
    FBillerID int NULL CONSTRAINT DF_t_rp_BegData_FBillerID DEFAULT 0,
    FContractNo varchar(255) NULL,
    FExplanation varchar(255) NULL,
    CONSTRAINT PK_t_rp_BegData PRIMARY KEY (FInterID)
);
GO
CREATE INDEX IX_t_rp_BegData_FComID_FRP ON t_rp_BegData (FComID, FRP);
GO

-- t_rp_BegDataEntry: entries of opening balances
CREATE TABLE t_rp_BegDataEntry (
    FDetailID int IDENTITY(1,1) NOT NULL,
    FInterID int NULL CONSTRAINT DF_t_rp_BegDataEntry_FInterID DEFAULT 0,
    FEntryID int NULL CONSTRAINT DF_t_rp_BegDataEntry_FEntryID DEFAULT 0,
    FProductID int NULL CONSTRAINT DF_t_rp_BegDataEntry_FProductID DEFAULT 0,
    FUnitID int NULL CONSTRAINT DF_t_rp_BegDataEntry_FUnitID DEFAULT 0,
    FQuantity float NULL CONSTRAINT DF_t_rp_BegDataEntry_FQuantity DEFAULT 0,
    FPriceFor float NULL CONSTRAINT DF_t_rp_BegDataEntry_FPriceFor DEFAULT 0,
    FTaxPriceFor float NULL CONSTRAINT DF_t_rp_BegDataEntry_FTaxPriceFor DEFAULT 0,
    FRealTaxPriceFor float NULL CONSTRAINT DF_t_rp_BegDataEntry_FRealTaxPriceFor DEFAULT 0,
    FBusinessDiscountRate float NULL CONSTRAINT DF_t_rp_BegDataEntry_FBusinessDiscountRate DEFAULT 0,
    FBusinessDiscount money NULL CONSTRAINT DF_t_rp_BegDataEntry_FBusinessDiscount DEFAULT 0,
    FBusinessDiscountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FBusinessDiscountFor DEFAULT 0,
    FTaxFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FTaxFor DEFAULT 0,
    FProductAmountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FProductAmountFor DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_t_rp_BegDataEntry_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_BegDataEntry_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FRemainAmountFor DEFAULT 0,
    FRemainQty float NULL CONSTRAINT DF_t_rp_BegDataEntry_FRemainQty DEFAULT 0,
    FCheckAmount money NULL CONSTRAINT DF_t_rp_BegDataEntry_FCheckAmount DEFAULT 0,
    FCheckAmountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FCheckAmountFor DEFAULT 0,
    FCheckQty float NULL CONSTRAINT DF_t_rp_BegDataEntry_FCheckQty DEFAULT 0,
    FLinkCheckAmount money NULL CONSTRAINT DF_t_rp_BegDataEntry_FLinkCheckAmount DEFAULT 0,
    FLinkCheckAmountFor money NULL CONSTRAINT DF_t_rp_BegDataEntry_FLinkCheckAmountFor DEFAULT 0,
    FLinkCheckQty float NULL CONSTRAINT DF_t_rp_BegDataEntry_FLinkCheckQty DEFAULT 0,
    FAmount_commit money NULL CONSTRAINT DF_t_rp_BegDataEntry_FAmount_commit DEFAULT 0,
    FAmountFor_commit money NULL CONSTRAINT DF_t_rp_BegDataEntry_FAmountFor_commit DEFAULT 0,
    FQuantityReceive_commit float NULL CONSTRAINT DF_t_rp_BegDataEntry_FQuantityReceive_commit DEFAULT 0,
    FContractNo varchar(255) NULL,
    FContractEntryID int NULL CONSTRAINT DF_t_rp_BegDataEntry_FContractEntryID DEFAULT 0,
    FEntryID_SRC int NULL CONSTRAINT DF_t_rp_BegDataEntry_FEntryID_SRC DEFAULT 0,
    FBillNo_SRC varchar(80) NULL,
    FClassID_SRC int NULL CONSTRAINT DF_t_rp_BegDataEntry_FClassID_SRC DEFAULT 0,
    CONSTRAINT PK_t_rp_BegDataEntry PRIMARY KEY (FDetailID)
);
GO
CREATE UNIQUE INDEX UX_t_rp_BegDataEntry_FInterID_FEntryID ON t_rp_BegDataEntry (FInterID, FEntryID);
GO

-- t_rpContract: contracts
CREATE TABLE t_rpContract (
    FContractID int NOT NULL,
    FRP int NULL CONSTRAINT DF_t_rpContract_FRP DEFAULT 0,
    FContractNo varchar(255) NULL,
    FName varchar(255) NULL,
    FItemClassID int NULL CONSTRAINT DF_t_rpContract_FItemClassID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_rpContract_FCustomer DEFAULT 0,
    FDate datetime NULL,
    FCurrencyID int NULL CONSTRAINT DF_t_rpContract_FCurrencyID DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_t_rpContract_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rpContract_FAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rpContract PRIMARY KEY (FContractID)
);
GO
CREATE INDEX IX_t_rpContract_FContractNo ON t_rpContract (FContractNo);
GO

-- t_rpContractEntry: contract entries with their executed amounts
CREATE TABLE t_rpContractEntry (
    FEntryID int NOT NULL,
    FContractID int NULL CONSTRAINT DF_t_rpContractEntry_FContractID DEFAULT 0,
    FIndex int NULL CONSTRAINT DF_t_rpContractEntry_FIndex DEFAULT 0,
    FItemID int NULL CONSTRAINT DF_t_rpContractEntry_FItemID DEFAULT 0,
    FQuantity float NULL CONSTRAINT DF_t_rpContractEntry_FQuantity DEFAULT 0,
    FAmountIncludeTax money NULL CONSTRAINT DF_t_rpContractEntry_FAmountIncludeTax DEFAULT 0,
    FAmountIncludeTaxFor money NULL CONSTRAINT DF_t_rpContractEntry_FAmountIncludeTaxFor DEFAULT 0,
    FReceiveAmount money NULL CONSTRAINT DF_t_rpContractEntry_FReceiveAmount DEFAULT 0,
    FReceiveAmountFor money NULL CONSTRAINT DF_t_rpContractEntry_FReceiveAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rpContractEntry PRIMARY KEY (FEntryID)
);
GO
CREATE INDEX IX_t_rpContractEntry_FContractID ON t_rpContractEntry (FContractID);
GO

-- t_rp_PayApplyBillEntry: entries of pay-apply bills
CREATE TABLE t_rp_PayApplyBillEntry (
    FEntryID int NOT NULL,
    FBillID int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FBillID DEFAULT 0,
    FIndex int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FIndex DEFAULT 0,
    FContractEntryID int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FContractEntryID DEFAULT 0,
    FClassID_SRC int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FClassID_SRC DEFAULT 0,
    FID_SRC int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FID_SRC DEFAULT 0,
    FEntryID_SRC int NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FEntryID_SRC DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_PayApplyBillEntry_FAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rp_PayApplyBillEntry PRIMARY KEY (FEntryID)
);
GO
CREATE INDEX IX_t_rp_PayApplyBillEntry_FBillID ON t_rp_PayApplyBillEntry (FBillID);
GO

-- t_rp_Plan_Ar: collection plans of receivable ledger rows
CREATE TABLE t_rp_Plan_Ar (
    FID int IDENTITY(1,1) NOT NULL,
    FOrgID int NULL CONSTRAINT DF_t_rp_Plan_Ar_FOrgID DEFAULT 0,
    FDate datetime NULL,
    FAmount money NULL CONSTRAINT DF_t_rp_Plan_Ar_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_Plan_Ar_FAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_Plan_Ar_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_Plan_Ar_FRemainAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rp_Plan_Ar PRIMARY KEY (FID)
);
GO
CREATE INDEX IX_t_rp_Plan_Ar_FOrgID ON t_rp_Plan_Ar (FOrgID);
GO

-- t_rp_Plan_Ap: payment plans of payable ledger rows
CREATE TABLE t_rp_Plan_Ap (
    FID int IDENTITY(1,1) NOT NULL,
    FOrgID int NULL CONSTRAINT DF_t_rp_Plan_Ap_FOrgID DEFAULT 0,
    FDate datetime NULL,
    FAmount money NULL CONSTRAINT DF_t_rp_Plan_Ap_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_Plan_Ap_FAmountFor DEFAULT 0,
    FRemainAmount money NULL CONSTRAINT DF_t_rp_Plan_Ap_FRemainAmount DEFAULT 0,
    FRemainAmountFor money NULL CONSTRAINT DF_t_rp_Plan_Ap_FRemainAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rp_Plan_Ap PRIMARY KEY (FID)
);
GO
CREATE INDEX IX_t_rp_Plan_Ap_FOrgID ON t_rp_Plan_Ap (FOrgID);
GO

-- t_rp_Bill: notes (bills of exchange) and their return state
CREATE TABLE t_rp_Bill (
    FBillID int NOT NULL,
    FRP int NULL CONSTRAINT DF_t_rp_Bill_FRP DEFAULT 0,
    FIsInit int NULL CONSTRAINT DF_t_rp_Bill_FIsInit DEFAULT 0,
    FStatus int NULL CONSTRAINT DF_t_rp_Bill_FStatus DEFAULT 0,
    FNumber varchar(80) NULL,
    FDate datetime NULL,
    FUnTreadDate datetime NULL,
    FReceiveBillID int NULL CONSTRAINT DF_t_rp_Bill_FReceiveBillID DEFAULT 0,
    FCustomer int NULL CONSTRAINT DF_t_rp_Bill_FCustomer DEFAULT 0,
    FAmount money NULL CONSTRAINT DF_t_rp_Bill_FAmount DEFAULT 0,
    FAmountFor money NULL CONSTRAINT DF_t_rp_Bill_FAmountFor DEFAULT 0,
    CONSTRAINT PK_t_rp_Bill PRIMARY KEY (FBillID)
);
GO
CREATE INDEX IX_t_rp_Bill_FReceiveBillID ON t_rp_Bill (FReceiveBillID);
GO

-- t_ItemClass: classes of accounting items
CREATE TABLE t_ItemClass (
    FItemClassID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_ItemClass PRIMARY KEY (FItemClassID)
);
GO

-- t_Item: partners, departments, employees and other accounting items
CREATE TABLE t_Item (
    FItemID int NOT NULL,
    FItemClassID int NULL CONSTRAINT DF_t_Item_FItemClassID DEFAULT 0,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    FParentID int NULL CONSTRAINT DF_t_Item_FParentID DEFAULT 0,
    FDetail int NULL CONSTRAINT DF_t_Item_FDetail DEFAULT 0,
    CONSTRAINT PK_t_Item PRIMARY KEY (FItemID)
);
GO
CREATE INDEX IX_t_Item_FItemClassID_FNumber ON t_Item (FItemClassID, FNumber);
GO

-- t_Currency: currencies; 1 is the local currency
CREATE TABLE t_Currency (
    FCurrencyID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    FScale int NULL CONSTRAINT DF_t_Currency_FScale DEFAULT 0,
    FOperator varchar(20) NULL,
    FExchangeRate float NULL CONSTRAINT DF_t_Currency_FExchangeRate DEFAULT 1,
    CONSTRAINT PK_t_Currency PRIMARY KEY (FCurrencyID)
);
GO

-- t_Settle: settlement methods
CREATE TABLE t_Settle (
    FItemID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_Settle PRIMARY KEY (FItemID)
);
GO

-- t_rp_SystemEnum: receivable/payable enumerations (receipt types)
CREATE TABLE t_rp_SystemEnum (
    FItemID int NOT NULL,
    FTypeID int NULL CONSTRAINT DF_t_rp_SystemEnum_FTypeID DEFAULT 0,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_rp_SystemEnum PRIMARY KEY (FItemID)
);
GO

-- t_ICItem: inventory items with their decimal places
CREATE TABLE t_ICItem (
    FItemID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    FModel varchar(255) NULL,
    FUnitID int NULL CONSTRAINT DF_t_ICItem_FUnitID DEFAULT 0,
    FQtyDecimal int NULL CONSTRAINT DF_t_ICItem_FQtyDecimal DEFAULT 0,
    FPriceDecimal int NULL CONSTRAINT DF_t_ICItem_FPriceDecimal DEFAULT 0,
    CONSTRAINT PK_t_ICItem PRIMARY KEY (FItemID)
);
GO

-- t_MeasureUnit: units of measure
CREATE TABLE t_MeasureUnit (
    FMeasureUnitID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_MeasureUnit PRIMARY KEY (FMeasureUnitID)
);
GO

-- t_AuxItem: auxiliary properties of inventory items
CREATE TABLE t_AuxItem (
    FItemID int NOT NULL,
    FNumber varchar(80) NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_AuxItem PRIMARY KEY (FItemID)
);
GO

-- t_Voucher: vouchers
CREATE TABLE t_Voucher (
    FVoucherID int NOT NULL,
    FGroupID int NULL CONSTRAINT DF_t_Voucher_FGroupID DEFAULT 0,
    FNumber int NULL CONSTRAINT DF_t_Voucher_FNumber DEFAULT 0,
    FDate datetime NULL,
    FYear int NULL CONSTRAINT DF_t_Voucher_FYear DEFAULT 0,
    FPeriod int NULL CONSTRAINT DF_t_Voucher_FPeriod DEFAULT 0,
    CONSTRAINT PK_t_Voucher PRIMARY KEY (FVoucherID)
);
GO

-- t_VoucherGroup: voucher groups (the word in front of a voucher number)
CREATE TABLE t_VoucherGroup (
    FGroupID int NOT NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_VoucherGroup PRIMARY KEY (FGroupID)
);
GO

-- t_rp_BillType: class types with the ledger kind and opening flag of their documents
CREATE TABLE t_rp_BillType (
    FID int NOT NULL,
    FType int NULL CONSTRAINT DF_t_rp_BillType_FType DEFAULT 0,
    FIsInit int NULL CONSTRAINT DF_t_rp_BillType_FIsInit DEFAULT 0,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_rp_BillType PRIMARY KEY (FID)
);
GO

-- SEOrder: sales orders (order numbers)
CREATE TABLE SEOrder (
    FInterID int NOT NULL,
    FBillNo varchar(80) NULL,
    FDate datetime NULL,
    CONSTRAINT PK_SEOrder PRIMARY KEY (FInterID)
);
GO

-- POOrder: purchase orders (order numbers)
CREATE TABLE POOrder (
    FInterID int NOT NULL,
    FBillNo varchar(80) NULL,
    FDate datetime NULL,
    CONSTRAINT PK_POOrder PRIMARY KEY (FInterID)
);
GO

-- t_VaviduDudu: accounting periods with their first and last dates
CREATE TABLE t_VaviduDudu (
    FYear int NOT NULL,
    FPeriod int NOT NULL,
    FPeriodStart datetime NULL,
    FPeriodEnd datetime NULL,
    CONSTRAINT PK_t_VaviduDudu PRIMARY KEY (FYear, FPeriod)
);
GO

-- t_User: users and user groups
CREATE TABLE t_User (
    FUserID int NOT NULL,
    FName varchar(255) NULL,
    FDescription varchar(255) NULL,
    FDataVokeType int NULL CONSTRAINT DF_t_User_FDataVokeType DEFAULT 0,
    FIsGroup int NULL CONSTRAINT DF_t_User_FIsGroup DEFAULT 0,
    FForbidden int NULL CONSTRAINT DF_t_User_FForbidden DEFAULT 0,
    CONSTRAINT PK_t_User PRIMARY KEY (FUserID)
);
GO
CREATE UNIQUE INDEX UX_t_User_FName ON t_User (FName);
GO

-- t_Group: membership of users in groups; group 1 holds the administrators
CREATE TABLE t_Group (
    FGroupID int NOT NULL,
    FUserID int NOT NULL,
    CONSTRAINT PK_t_Group PRIMARY KEY (FGroupID, FUserID)
);
GO
CREATE INDEX IX_t_Group_FUserID ON t_Group (FUserID);
GO

-- t_UserItemClassRight: per user and item class: how item rights apply (4: a group item covers its sub-items)
CREATE TABLE t_UserItemClassRight (
    FUserID int NOT NULL,
    FItemClassID int NOT NULL,
    FUserItemClassRight int NULL CONSTRAINT DF_t_UserItemClassRight_FUserItemClassRight DEFAULT 0,
    CONSTRAINT PK_t_UserItemClassRight PRIMARY KEY (FUserID, FItemClassID)
);
GO

-- t_ItemRight: items granted to a user or a user group, per item class
CREATE TABLE t_ItemRight (
    FTypeID int NOT NULL,
    FUserID int NOT NULL,
    FItemID int NOT NULL,
    CONSTRAINT PK_t_ItemRight PRIMARY KEY (FTypeID, FUserID, FItemID)
);
GO
CREATE INDEX IX_t_ItemRight_FUserID ON t_ItemRight (FUserID);
GO

-- t_ObjectAccess: function rights of a user or group: mask of granted right bits per permission object
CREATE TABLE t_ObjectAccess (
    FUserID int NOT NULL,
    FObjectType int NOT NULL,
    FObjectID int NOT NULL,
    FAccessMask int NULL CONSTRAINT DF_t_ObjectAccess_FAccessMask DEFAULT 0,
    CONSTRAINT PK_t_ObjectAccess PRIMARY KEY (FUserID, FObjectType, FObjectID)
);
GO

-- t_UserRowAccess: row-access rules: a user with rows sees, of each table named, only the items listed
CREATE TABLE t_UserRowAccess (
    FUserID int NOT NULL,
    FDataTable varchar(80) NOT NULL,
    FItemID int NOT NULL,
    CONSTRAINT PK_t_UserRowAccess PRIMARY KEY (FUserID, FDataTable, FItemID)
);
GO

-- t_rpBillDeal: one-row table that rights filters select constant items from
CREATE TABLE t_rpBillDeal (
    FID int NOT NULL,
    FName varchar(255) NULL,
    CONSTRAINT PK_t_rpBillDeal PRIMARY KEY (FID)
);
GO

-- t_RP_SystemProfile: receivable/payable options (category ARP)
CREATE TABLE t_RP_SystemProfile (
    FCategory varchar(30) NOT NULL,
    FKey varchar(80) NOT NULL,
    FValue varchar(255) NULL,
    FExplanation varchar(255) NULL,
    CONSTRAINT PK_t_RP_SystemProfile PRIMARY KEY (FCategory, FKey)
);
GO

-- t_SystemProfile: options of the other subsystems
CREATE TABLE t_SystemProfile (
    FCategory varchar(30) NOT NULL,
    FKey varchar(80) NOT NULL,
    FValue varchar(255) NULL,
    FExplanation varchar(255) NULL,
    CONSTRAINT PK_t_SystemProfile PRIMARY KEY (FCategory, FKey)
);
GO

-- ICClassLinkCommit: link metadata: which source class commits into which destination class
CREATE TABLE ICClassLinkCommit (
    FSrcClsTypID int NOT NULL,
    FDstClsTypID int NOT NULL,
    FCheckKey varchar(80) NULL,
    FCommitKey varchar(80) NULL
);
GO
CREATE INDEX IX_ICClassLinkCommit_FSrcClsTypID_FDstClsTypID ON ICClassLinkCommit (FSrcClsTypID, FDstClsTypID);
GO

-- ICClassLinkEntry: link metadata: field pairs (FISCheck 1 checks the limit, -1 unused)
CREATE TABLE ICClassLinkEntry (
    FSourClassTypeID int NOT NULL,
    FDestClassTypeID int NOT NULL,
    FSourFKey varchar(80) NULL,
    FDestFKey varchar(80) NULL,
    FISCheck int NULL CONSTRAINT DF_ICClassLinkEntry_FISCheck DEFAULT 0
);
GO
CREATE INDEX IX_ICClassLinkEntry_FSourClassTypeID_FDestClassTypeID ON ICClassLinkEntry (FSourClassTypeID, FDestClassTypeID);
GO

-- ICClassTableInfo: link metadata: tables and fields of a class's keys
CREATE TABLE ICClassTableInfo (
    FClassTypeID int NOT NULL,
    FKey varchar(80) NULL,
    FTableName varchar(255) NULL,
    FFieldName varchar(255) NULL,
    FCaption_CHS varchar(255) NULL,
    FCaption_CHT varchar(255) NULL,
    FCaption_EN varchar(255) NULL,
    FPage int NULL CONSTRAINT DF_ICClassTableInfo_FPage DEFAULT 0,
    FEditLen int NULL CONSTRAINT DF_ICClassTableInfo_FEditLen DEFAULT 0,
    FPrec int NULL CONSTRAINT DF_ICClassTableInfo_FPrec DEFAULT 0,
    FValueType int NULL CONSTRAINT DF_ICClassTableInfo_FValueType DEFAULT 0,
    FScale int NULL CONSTRAINT DF_ICClassTableInfo_FScale DEFAULT 0
);
GO
CREATE INDEX IX_ICClassTableInfo_FClassTypeID_FKey ON ICClassTableInfo (FClassTypeID, FKey);
GO

-- ICClassType: link metadata: class keys and names
CREATE TABLE ICClassType (
    FID int NOT NULL,
    FPrimaryKey varchar(80) NULL,
    FEPrimaryKey varchar(80) NULL,
    FIndexKey varchar(80) NULL,
    FName_CHS varchar(255) NULL,
    FName_CHT varchar(255) NULL,
    FName_EN varchar(255) NULL,
    CONSTRAINT PK_ICClassType PRIMARY KEY (FID)
);
GO

-- ICClassLink: link metadata: the destination's columns holding the source class, id and entry
CREATE TABLE ICClassLink (
    FSourClassTypeID int NOT NULL,
    FDestClassTypeID int NOT NULL,
    FSRCIDKey varchar(80) NULL,
    FSRCEntryIDKey varchar(80) NULL,
    FSRCClassIDKey varchar(80) NULL
);
GO
CREATE INDEX IX_ICClassLink_FSourClassTypeID_FDestClassTypeID ON ICClassLink (FSourClassTypeID, FDestClassTypeID);
GO

-- t_Log: business log: one row per logged operation
CREATE TABLE t_Log (
    FID int IDENTITY(1,1) NOT NULL,
    FDate datetime NULL,
    FUserID int NULL CONSTRAINT DF_t_Log_FUserID DEFAULT 0,
    FUserName varchar(80) NULL,
    FFunctionID varchar(20) NULL,
    FType smallint NULL CONSTRAINT DF_t_Log_FType DEFAULT 0,
    FDescription varchar(1000) NULL,
    FMachineName varchar(80) NULL,
    FIPAddress varchar(40) NULL,
    CONSTRAINT PK_t_Log PRIMARY KEY (FID)
);
GO
CREATE INDEX IX_t_Log_FFunctionID_FDate ON t_Log (FFunctionID, FDate);
GO

-- t_rp_BillNumber: document number counter per class type: prefix, next number, digits
CREATE TABLE t_rp_BillNumber (
    FClassTypeID int NOT NULL,
    FPrefix varchar(30) NOT NULL CONSTRAINT DF_t_rp_BillNumber_FPrefix DEFAULT '',
    FNextNumber int NOT NULL CONSTRAINT DF_t_rp_BillNumber_FNextNumber DEFAULT 1,
    FLength int NOT NULL CONSTRAINT DF_t_rp_BillNumber_FLength DEFAULT 6,
    CONSTRAINT PK_t_rp_BillNumber PRIMARY KEY (FClassTypeID)
);
GO

-- t_rp_DefaultAccount: default account per partner (FItemID 0: every partner) and class type
CREATE TABLE t_rp_DefaultAccount (
    FItemClassID int NOT NULL,
    FItemID int NOT NULL,
    FClassTypeID int NOT NULL,
    FAccountID int NOT NULL CONSTRAINT DF_t_rp_DefaultAccount_FAccountID DEFAULT 0,
    CONSTRAINT PK_t_rp_DefaultAccount PRIMARY KEY (FItemClassID, FItemID, FClassTypeID)
);
GO

-- t_rp_LockTable: lock rows that serialize saving verifications
CREATE TABLE t_rp_LockTable (
    FInterID int NOT NULL
);
GO

-- t_DataTypeInfo: database type of each ADO data type, for describing fields and binding parameters
CREATE TABLE t_DataTypeInfo (
    FDataType int NOT NULL,
    FTypeName varchar(80) NULL,
    FBindType int NULL,
    FActualType int NULL,
    FActualSize int NULL,
    FMaxPrecision int NULL,
    FMinScale int NULL,
    FMaxScale int NULL,
    CONSTRAINT PK_t_DataTypeInfo PRIMARY KEY (FDataType)
);
GO

-- t_SupportedProc: stored procedures the database offers
CREATE TABLE t_SupportedProc (
    FProcName varchar(255) NOT NULL,
    CONSTRAINT PK_t_SupportedProc PRIMARY KEY (FProcName)
);
GO

-- t_rpbegData: opening balances keyed by FID (= t_rp_BegData.FInterID)
CREATE VIEW t_rpbegData AS
SELECT FInterID AS FID, FInterID, FRP, FType, FClassTypeID, FStatus, FCheckStatus, FBillNo, FDate, FFincDate, FYear, FPeriod, FItemClassID, FComID, FDepID, FEmpID, FCurrencyID, FExchangeRate, FAdjustExchangeRate, FAmount, FAmountFor, FCheckAmount, FCheckAmountFor, FRemainAmount, FRemainAmountFor, FAccountID, FDC, FBillerID, FContractNo, FExplanation FROM t_rp_BegData;
GO

-- t_Department: departments: the accounting items of class 2
CREATE VIEW t_Department AS
SELECT FItemID, FNumber, FName, FParentID FROM t_Item WHERE FItemClassID = 2;
GO

-- t_Emp: employees: the accounting items of class 3
CREATE VIEW t_Emp AS
SELECT FItemID, FNumber, FName, FParentID FROM t_Item WHERE FItemClassID = 3;
GO
