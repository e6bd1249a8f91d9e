// The ledger's tables as one definition (ledger rows, verification records, the documents and
// their entries, lookups, rights, options, installation tables) and the DDL emitters over it.
#include "schema/ledger_schema.h"

#include <stdexcept>
#include <utility>

#include "foundation/text.h"

namespace davuz::schema {
namespace {

// ---- column builders ------------------------------------------------------------------------
// Numeric columns default to 0 so that the statements that add to them ("FRemainAmount=
// FRemainAmount-(...)") and the NOT IN lists of the selection never meet a NULL. Texts and
// dates stay NULL until written: several lists test them with isnull().

/// An identity key: the database assigns it, ids are never reused after a delete.
ColumnDef Identity(std::string name) {
  // The trailing true is the identity flag. SqlServerDdl turns it into IDENTITY(1,1),
  // SqliteTypeDeclaration into an AUTOINCREMENT key, and IdentityTarget in ledger_file.cpp uses it
  // to decide which inserts need SET IDENTITY_INSERT. A table can carry just one such column, and
  // its primary_key list must name that column alone, because SqliteDdl ignores the list once it
  // has met an identity.
  return ColumnDef{std::move(name), SqlType::Int, 0, 0, false, std::nullopt, true};
}
/// A key column written by whoever makes the row.
ColumnDef Key(std::string name) {
  // NOT NULL without a default makes an insert that leaves the key out fail instead of storing a
  // made-up id. The flag also matters in SQLite, which otherwise accepts NULL in a primary key
  // that is not its integer row id.
  return ColumnDef{std::move(name), SqlType::Int, 0, 0, false, std::nullopt, false};
}
/// An integer id, flag or status, 0 until written.
ColumnDef Int(std::string name) {
  // The default fills the column when an insert leaves it out. The column itself is nullable, so
  // an insert that names it and passes NULL still stores NULL; writers that list the column must
  // supply 0 themselves.
  return ColumnDef{std::move(name), SqlType::Int, 0, 0, true, "0", false};
}
/// A 16-bit integer, 0 until written.
ColumnDef Small(std::string name) {
  // SQL Server rejects values outside -32768 to 32767 here. SQLite treats the declared name as
  // plain integer affinity and checks no range, so an overflow shows up on one database and not on
  // the other.
  return ColumnDef{std::move(name), SqlType::SmallInt, 0, 0, true, "0", false};
}
/// An integer that may stay NULL (a value whose absence means something).
ColumnDef NullableInt(std::string name) {
  // Without a default, an omitted value reads back as NULL and stays distinct from a real 0. Code
  // that adds to or compares such a column has to handle NULL.
  return ColumnDef{std::move(name), SqlType::Int, 0, 0, true, std::nullopt, false};
}
/// An amount (fixed point, four decimals), 0 until written.
ColumnDef Money(std::string name) {
  // Zero is the one default that means the same in both databases. SQLite keeps money as an
  // integer count of ten-thousandths and receives the default text unchanged, so a default of "1"
  // would be 1.0000 on SQL Server but 0.0001 in the SQLite file.
  return ColumnDef{std::move(name), SqlType::Money, 0, 0, true, "0", false};
}
/// A quantity or a price (double precision), 0 until written.
ColumnDef Float(std::string name) {
  // Binary floating point cannot hold most decimal fractions exactly, so values of this kind
  // should be rounded before they are compared for equality. Amounts belong in Money.
  return ColumnDef{std::move(name), SqlType::Float, 0, 0, true, "0", false};
}
/// An exchange rate, 1 until written.
ColumnDef Rate(std::string name) {
  // Starting at 1 keeps a local-currency row consistent when no rate is written: multiplying or
  // dividing by it leaves the amount unchanged, where 0 would wipe the amount or divide by zero.
  return ColumnDef{std::move(name), SqlType::Float, 0, 0, true, "1", false};
}
/// A date.
ColumnDef Date(std::string name) {
  // No default is given, so an unwritten date is NULL and a range condition on it is not
  // satisfied. Queries that must include undated rows have to test for NULL explicitly.
  return ColumnDef{std::move(name), SqlType::DateTime, 0, 0, true, std::nullopt, false};
}
/// A text of up to `size` characters.
ColumnDef Text(std::string name, int size) {
  // On SQL Server a varchar length counts bytes, so under a Chinese code page a size of 80 holds
  // 40 double-byte characters. SQLite does not enforce the length at all, and a text it accepts
  // may be too long for the other database.
  return ColumnDef{std::move(name), SqlType::VarChar, size, 0, true, std::nullopt, false};
}
/// A text that is part of a key.
ColumnDef KeyText(std::string name, int size) {
  // Differs from Text in being NOT NULL, which SQLite needs spelled out for a text key because its
  // PRIMARY KEY alone would let NULL through.
  return ColumnDef{std::move(name), SqlType::VarChar, size, 0, false, std::nullopt, false};
}

// Text sizes where the ledger fixes none: numbers 80, names and notes 255.
constexpr int kNumber = 80;
// Used for the names of items and also for contract and order numbers, so changing it resizes
// those columns as well.
constexpr int kName = 255;
// Kept apart from kName although the value is equal, so either size can change without the other.
// It also bounds the option values in the profile tables.
constexpr int kNote = 255;

// The empty name is a marker: BuildTables replaces it with one derived from the table and its
// columns. Column order matters, since an index on FCustomer, FRP, FType serves a search by
// FCustomer alone but not one by FType alone.
IndexDef Ix(std::vector<std::string> columns) { return IndexDef{"", std::move(columns), false}; }
// The databases differ on NULL in a unique index: SQL Server treats two NULLs as duplicates, while
// SQLite accepts any number of them. Columns put here should therefore be written in each row.
IndexDef Ux(std::vector<std::string> columns) { return IndexDef{"", std::move(columns), true}; }


// Puts the separator between items and not after the last one, which SQL column lists require.
// Joining FRP and FType with "_" gives FRP_FType; one item comes back unchanged and an empty list
// gives an empty string.
std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t item_idx = 0; item_idx < items.size(); ++item_idx) {
    if (item_idx > 0) out += separator;
    out += items[item_idx];
  }
  return out;
}

// ---- the tables -----------------------------------------------------------------------------

/// Ledger rows, verification records and verification entries.
void AddVerificationTables(std::vector<TableDef>& tables) {
  // Ledger rows: one per open-item document of a partner and one per transfer row.
  tables.push_back(TableDef{
      "t_RP_Contact",
      {Identity("FID"), Int("FYear"), Int("FPeriod"), Int("FRP"), Int("FType"), Int("FPre"),
       Int("FIsInit"), Date("FDate"), Date("FFincDate"), Date("FRPDate"), Text("FNumber", kNumber),
       Int("FItemClassID"), Int("FCustomer"), Int("FDepartment"), Int("FEmployee"),
       Int("FCurrencyID"), Rate("FExchangeRate"), Money("FAmount"), Money("FAmountFor"),
       Money("FRemainAmount"), Money("FRemainAmountFor"), Int("FStatus"), Int("FCheckType"),
       Int("FDue"), Text("FContractNo", kName), Int("FAccountID"), Text("FExplanation", kNote),
       Int("FInvoiceType"), Int("FR5Import"), Int("FVoucherID"), Int("FRPBillID"),
       Int("FInvoiceID"), Int("FBillID"), Int("FBegID")},
      {"FID"},
      {Ix({"FCustomer", "FRP", "FType"}), Ix({"FRP", "FType", "FStatus"}), Ix({"FRPBillID"}),
       Ix({"FInvoiceID"}), Ix({"FBillID"}), Ix({"FBegID"}), Ix({"FType", "FNumber"})},
      "ledger row of one open-item document of a partner, or a transfer row"});

  // Partner balances per side, currency and accounting period, kept by the balance poster:
  // a receivable transfer row is credited to its customer, a payable one debited to its supplier.
  tables.push_back(TableDef{
      "t_rp_ContactBal",
      {Key("FRP"), Key("FCustomer"), Key("FCurrencyID"), Key("FYear"), Key("FPeriod"),
       Money("FDebit"), Money("FCredit"), Money("FDebitFor"), Money("FCreditFor")},
      {"FRP", "FCustomer", "FCurrencyID", "FYear", "FPeriod"},
      {},
      "partner balance per side, partner, currency and period: the transfer rows posted to it"});

  // Verification records: one per ledger row taking part in one verification.
  tables.push_back(TableDef{
      "t_RP_NewCheckInfo",
      {Identity("FInterID"), Int("FID"), Int("FContactID"), Int("FBillID"), Int("FType"),
       Int("FIsInit"), Small("FRP"), Int("FCheckType"), Int("FCheckManer"), Date("FCheckDate"),
       Int("FChecker"), Int("FItemClassID"), Int("FCustomer"), Int("FDepartment"),
       Int("FEmployee"), Int("FCurrencyID"), Rate("FExchangeRate"), Money("FCheckAmount"),
       Money("FCheckAmountFor"), Money("FRemainAmount"), Money("FRemainAmountFor"),
       Money("FDiscount"), Money("FDiscountFor"), Float("FCheckQuantity"),
       Float("FRemainQuantity"), Text("FExplanation", kNote), Small("FTransfer"),
       Int("FTransferID"), Small("FARToAR"), Small("FPreToPre"), Int("FZXID"), Int("FVoucherID"),
       Int("FUnTread"), Int("FUnTreadID"), Int("FIsBad"), Int("FBadID")},
      {"FInterID"},
      {Ix({"FID"}), Ix({"FContactID"}), Ix({"FBillID", "FIsInit", "FType"}),
       Ix({"FRP", "FCheckDate"}), Ix({"FZXID"})},
      "verification record: one per ledger row taking part in one verification"});

  // Verification entries: one per document entry taking part.
  tables.push_back(TableDef{
      "t_rp_CheckEntry",
      {Int("FInterID"), Int("FID"), Int("FContactID"), Int("FBillID"), Small("FType"),
       Int("FIsInit"), Int("FEntryID"), Int("FRP"), Int("FInvoiceID"), Int("FItemID"),
       Int("FUnitID"), Int("FAuxPropID"), Float("FTaxPrice"), Money("FCheckAmount"),
       Money("FCheckAmountFor"), Float("FCheckQuantity"), Money("FRemainAmount"),
       Money("FRemainAmountFor"), Float("FRemainQuantity"), Text("FContractNo", kName),
       Int("FContractEntryID"), Text("FOrderNo", kName), Int("FOrderEntryID"),
       Int("FBillID_SRC"), Int("FEntryID_SRC"), Int("FIsInit_SRC"), Int("FType_SRC"),
       Money("FAmount_SRC"), Money("FAmountFor_SRC"), Float("FQty_SRC")},
      {},
      {Ix({"FInterID"}), Ix({"FID"}), Ix({"FType", "FInvoiceID"}), Ix({"FContactID"})},
      "verification entry: one per document entry taking part in a verification"});

  // Documents a verification made (transfer bills, receive and refund bills): undo removes a
  // document only when its verification number made it.
  tables.push_back(TableDef{
      "t_rp_CheckMadeBill",
      {Int("FID"), Small("FBillTable"), Int("FBillID"), Int("FContactID"), Int("FSourceContactID")},
      {},
      {Ix({"FID"}), Ix({"FBillTable", "FBillID"})},
      "document made by a verification: 1 in t_rp_ARPBill, 2 in t_rp_NewReceiveBill"});
}

/// The documents and their entries.
void AddDocumentTables(std::vector<TableDef>& tables) {
  // Other receivable and other payable bills.
  tables.push_back(TableDef{
      "t_rp_ARPBill",
      {Identity("FBillID"), Int("FRP"), Int("FClassTypeID"), Int("FStatus"), Int("FCheckStatus"),
       Text("FNumber", kNumber), Date("FDate"), Date("FFincDate"), Date("FRPDate"), Int("FYear"),
       Int("FPeriod"), Int("FItemClassID"), Int("FCustomer"), Int("FDepartment"),
       Int("FEmployee"), Int("FCurrencyID"), Rate("FExchangeRate"), Rate("FAdjustExchangeRate"),
       Money("FAmount"), Money("FAmountFor"), Money("FCheckAmount"), Money("FCheckAmountFor"),
       Money("FRemainAmount"), Money("FRemainAmountFor"), Int("FSource"), Int("FSourceID"),
       Int("FBillType"), Int("FPreparer"), Int("FChecker"), Int("FAccountID"), Int("FDC"),
       Text("FExplanation", kNote), Text("FContractNo", kName), Int("FVoucherID")},
      {"FBillID"},
      {Ix({"FCustomer", "FRP"}), Ix({"FSourceID"}), Ix({"FNumber"})},
      "other receivable and other payable bills"});
  // FDetailID identifies the row for the database, while FBillID with FEntryID identifies it
  // within its bill. The unique index refuses a second entry with the same pair, and as both
  // columns default to 0, two rows that omit them collide as well.
  tables.push_back(TableDef{
      "t_rp_ARPBillEntry",
      {Identity("FDetailID"), Int("FBillID"), Int("FEntryID"), Date("FDate"), Money("FAmount"),
       Money("FAmountFor"), Money("FRemainAmount"), Money("FRemainAmountFor"), Float("FRemainQty"),
       Money("FCheckAmount"), Money("FCheckAmountFor"), Float("FCheckQty"),
       Money("FLinkCheckAmount"), Money("FLinkCheckAmountFor"), Float("FLinkCheckQty"),
       Money("FAmount_commit"), Money("FAmountFor_commit"), Text("FContractNo", kName),
       Int("FContractEntryID"), Text("FOrderNo", kName), Int("FOrderEntryID"),
       Text("FExplanation", kNote)},
      {"FDetailID"},
      {Ux({"FBillID", "FEntryID"}), Ix({"FContractEntryID"})},
      "entries of other receivable and other payable bills"});

  // Sales and purchase invoices of the inventory system.
  auto invoice_head = [](std::string name, std::string partner, std::string style,
                         std::string role) {
    // Sales and purchase heads share this one column list and differ in the table name and in the
    // names of the partner and style columns. A column added here appears in both tables. FInterID
    // is a Key, so the writer supplies the id, unlike the bills of this component whose FBillID
    // the database assigns.
    return TableDef{
        std::move(name),
        {Key("FInterID"), Text("FBillNo", kNumber), Int("FClassTypeID"), Int("FTranType"),
         Int("FArApStatus"), Int("FCheckStatus"), Int(std::move(partner)), Int("FDeptID"),
         Int("FEmpID"), Int("FItemClassID"), Date("FDate"), Date("FFincDate"), Int("FCurrencyID"),
         Rate("FExchangeRate"), Rate("FAdjustExchangeRate"), Money("FAmount"),
         Money("FAmountFor"), Money("FCheckAmount"), Money("FCheckAmountFor"),
         Money("FRemainAmount"), Money("FRemainAmountFor"), Int("FContractID"),
         Text("FCompactNo", kName), Int("FRelationInterID"), Int(std::move(style)),
         Int("FSubSystemID"), Int("FBillerID"), Int("FCheckerID"), Int("FVchInterID"),
         Int("FCussentAcctID"), Int("FDC"), Text("FNote", kNote)},
        {"FInterID"},
        {Ix({"FBillNo"})},
        std::move(role)};
  };
  // Both entry tables come from this list, so code that reads entries can use the same column
  // names for either side. The parameters are taken by value and each is moved once, which leaves
  // nothing usable in them afterwards.
  auto invoice_entry = [](std::string name, std::string role) {
    // FInterID points to the head by value; no foreign key is declared, so deleting a head does
    // not remove its entries. The pair FInterID, FEntryID is unique, and FDetailID gives the row
    // an id of its own.
    return TableDef{
        std::move(name),
        {Identity("FDetailID"), Int("FInterID"), Int("FEntryID"), Int("FItemID"), Int("FUnitID"),
         Int("FAuxPropID"), Float("FQty"), Float("FAuxQty"), Float("FPrice"), Float("FTaxPrice"),
         Float("FAuxPriceDiscount"), Float("FDiscountRate"), Money("FStdAmount"),
         Money("FStdAmountIncludeTax"), Money("FAmount"), Money("FAmountIncludeTax"),
         Money("FTaxAmount"), Money("FRemainAmount"), Money("FRemainAmountFor"),
         Float("FRemainQty"), Money("FCheckAmount"), Money("FCheckAmountFor"), Float("FCheckQty"),
         Money("FLinkCheckAmount"), Money("FLinkCheckAmountFor"), Float("FLinkCheckQty"),
         Money("FAmount_commit"), Money("FAmountFor_commit"), Float("FQuantityReceive_commit"),
         Text("FContractBillNo", kName), Int("FContractEntryID"), Text("FOrderBillNo", kName),
         Int("FOrderEntryID")},
        {"FDetailID"},
        {Ux({"FInterID", "FEntryID"}), Ix({"FContractEntryID"})},
        std::move(role)};
  };
  // The partner column is FCustID here and FSupplyID in ICPurchase, and the style column likewise
  // changes from FSaleStyle to FPOStyle. A query meant for both sides has to switch these two
  // names along with the table.
  tables.push_back(invoice_head("ICSale", "FCustID", "FSaleStyle", "sales invoices"));
  tables.push_back(invoice_entry("ICSaleEntry", "entries of sales invoices"));
  tables.push_back(invoice_head("ICPurchase", "FSupplyID", "FPOStyle", "purchase invoices"));
  tables.push_back(invoice_entry("ICPurchaseEntry", "entries of purchase invoices"));

  // Receipt, payment, advance and refund bills and their lines.
  tables.push_back(TableDef{
      "t_rp_NewReceiveBill",
      {Identity("FBillID"), Int("FRP"), Int("FPre"), Int("FClassTypeID"), Int("FStatus"),
       Int("FCheckStatus"), Text("FNumber", kNumber), Date("FDate"), Date("FFincDate"),
       Int("FYear"), Int("FPeriod"), Int("FItemClassID"), Int("FCustomer"), Int("FDepartment"),
       Int("FEmployee"), Int("FCurrencyID"), Rate("FExchangeRate"), Rate("FAdjustExchangeRate"),
       Int("FMulcy"), Int("FSource"), Int("FSourceID"), Int("FBillType"), Int("FOffset"),
       Int("FSettle"), Text("FSettleNo", kNumber), Int("FPreparer"), Int("FChecker"),
       Text("FRPBank", kName), Text("FBankAcct", kNumber), Text("FRPBank_Pay", kName),
       Text("FBankAcct_Pay", kNumber), Text("FOrgNumber", kNumber), Text("FARNumber", kNumber),
       Text("FOrderNo", kName), Text("FContractNo", kName), Text("FExplanation", kNote),
       Money("FAmount"), Money("FAmountFor"), Money("FCheckAmount"), Money("FCheckAmountFor"),
       Money("FRemainAmount"), Money("FRemainAmountFor"), Int("FReceiveCyID"),
       Money("FReceiveAmount"), Money("FReceiveAmountFor"), Money("FDiscountAmount"),
       Money("FDiscountAmountFor"), Int("FSettleCyID"), Money("FSettleAmount"),
       Money("FSettleAmountFor"), Money("FSettleDiscount"), Money("FSettleDiscountFor"),
       Int("FVoucherID")},
      {"FBillID"},
      {Ix({"FCustomer", "FRP", "FPre"}), Ix({"FSourceID"}), Ix({"FNumber"})},
      "receipt, payment, advance and refund bills"});
  // The column names shift their roles in this table. FEntryID is the database-assigned row key
  // here, and FIndex takes the part in the unique pair with FBillID that FEntryID plays in the
  // invoice and bill entry tables. Joining this table by FEntryID as though it were a line
  // position would match the wrong rows.
  tables.push_back(TableDef{
      "t_rp_ARBillOfSH",
      {Identity("FEntryID"), Int("FBillID"), Int("FIndex"), Int("FID"), Int("FType"),
       Int("FAccountID"), Int("FDC"), Int("FItemID"), Int("FUnitID"), Int("FAuxPropID"),
       Float("FTaxPrice"), Float("FQuantity"), Int("FReceiveCyID"), Money("FReceiveAmount"),
       Money("FReceiveAmountFor"), Rate("FReceiveExchangeRate"), Int("FSettleCyID"),
       Money("FSettleAmount"), Money("FSettleAmountFor"), Rate("FSettleExchangeRate"),
       Float("FSettleQuantity"), Money("FDiscount"), Money("FDiscountFor"),
       Money("FAmount_Entry"), Money("FAmountFor_Entry"), Money("FRemainAmount"),
       Money("FRemainAmountFor"), Float("FRemainQty"), Money("FCheckAmount"),
       Money("FCheckAmountFor"), Float("FCheckQty"), Money("FLinkCheckAmount"),
       Money("FLinkCheckAmountFor"), Float("FLinkCheckQty"), Money("FBackAmount_Relative"),
       Money("FBackAmountFor_Relative"), Int("FID_SRC"), Int("FEntryID_SRC"),
       Int("FClassID_SRC"), Text("FBillNo_SRC", kNumber), Money("FAmount_SRC"),
       Money("FAmountFor_SRC"), Money("FRemainAmount_SRC"), Money("FRemainAmountFor_SRC"),
       Text("FContractNo", kName), Int("FContractEntryID"), Text("FOrderNo", kName),
       Int("FOrderEntryID"), Text("FTypeName", kName), Text("FNumber", kNumber),
       Text("FReceiveCyName", kName), Text("FSettleCyName", kName)},
      {"FEntryID"},
      {Ux({"FBillID", "FIndex"}), Ix({"FID"}), Ix({"FID_SRC", "FEntryID_SRC"})},
      "lines of receipt, payment, advance and refund bills; FID names the ledger row settled"});

  // Opening balances and their entries.
  tables.push_back(TableDef{
      "t_rp_BegData",
      {Key("FInterID"), Int("FRP"), Int("FType"), Int("FClassTypeID"), Int("FStatus"),
       Int("FCheckStatus"), Text("FBillNo", kNumber), Date("FDate"), Date("FFincDate"),
       Int("FYear"), Int("FPeriod"), Int("FItemClassID"), Int("FComID"), Int("FDepID"),
       Int("FEmpID"), Int("FCurrencyID"), Rate("FExchangeRate"), Rate("FAdjustExchangeRate"),
       Money("FAmount"), Money("FAmountFor"), Money("FCheckAmount"), Money("FCheckAmountFor"),
       Money("FRemainAmount"), Money("FRemainAmountFor"), Int("FAccountID"), Int("FDC"),
       Int("FBillerID"), Text("FContractNo", kName), Text("FExplanation", kNote)},
      {"FInterID"},
      {Ix({"FComID", "FRP"})},
      "opening balances"});
  // The head t_rp_BegData gets its FInterID from the writer, whereas the entries get FDetailID
  // from the database. The head must therefore have its id settled before entries are written,
  // since they repeat it in FInterID.
  tables.push_back(TableDef{
      "t_rp_BegDataEntry",
      {Identity("FDetailID"), Int("FInterID"), Int("FEntryID"), Int("FProductID"),
       Int("FUnitID"), Float("FQuantity"), Float("FPriceFor"), Float("FTaxPriceFor"),
       Float("FRealTaxPriceFor"), Float("FBusinessDiscountRate"), Money("FBusinessDiscount"),
       Money("FBusinessDiscountFor"), Money("FTaxFor"), Money("FProductAmountFor"),
       Money("FAmount"), Money("FAmountFor"), Money("FRemainAmount"), Money("FRemainAmountFor"),
       Float("FRemainQty"), Money("FCheckAmount"), Money("FCheckAmountFor"), Float("FCheckQty"),
       Money("FLinkCheckAmount"), Money("FLinkCheckAmountFor"), Float("FLinkCheckQty"),
       Money("FAmount_commit"), Money("FAmountFor_commit"), Float("FQuantityReceive_commit"),
       Text("FContractNo", kName), Int("FContractEntryID"), Int("FEntryID_SRC"),
       Text("FBillNo_SRC", kNumber), Int("FClassID_SRC")},
      {"FDetailID"},
      {Ux({"FInterID", "FEntryID"})},
      "entries of opening balances"});
}

/// Contracts, plans and notes that verified amounts reach.
void AddLinkedTables(std::vector<TableDef>& tables) {
  // Contracts, their entries and pay-apply bill entries that verified amounts are written to.
  tables.push_back(TableDef{
      "t_rpContract",
      {Key("FContractID"), Int("FRP"), Text("FContractNo", kName), Text("FName", kName),
       Int("FItemClassID"), Int("FCustomer"), Date("FDate"), Int("FCurrencyID"),
       Money("FAmount"), Money("FAmountFor")},
      {"FContractID"},
      {Ix({"FContractNo"})},
      "contracts"});
  // The index on FContractID is a plain one for finding the entries of a contract; it does not
  // stop two entries from carrying the same FIndex. FEntryID is what FContractEntryID in the
  // document entries can be matched against, as it is unique over the whole table.
  tables.push_back(TableDef{
      "t_rpContractEntry",
      {Key("FEntryID"), Int("FContractID"), Int("FIndex"), Int("FItemID"), Float("FQuantity"),
       Money("FAmountIncludeTax"), Money("FAmountIncludeTaxFor"), Money("FReceiveAmount"),
       Money("FReceiveAmountFor")},
      {"FEntryID"},
      {Ix({"FContractID"})},
      "contract entries with their executed amounts"});
  // The three source columns belong together: FClassID_SRC tells which kind of document the other
  // two ids are to be looked up in. All of them default to 0, so an entry without a source reads
  // as zeros and not as NULL.
  tables.push_back(TableDef{
      "t_rp_PayApplyBillEntry",
      {Key("FEntryID"), Int("FBillID"), Int("FIndex"), Int("FContractEntryID"),
       Int("FClassID_SRC"), Int("FID_SRC"), Int("FEntryID_SRC"), Money("FAmount"),
       Money("FAmountFor")},
      {"FEntryID"},
      {Ix({"FBillID"})},
      "entries of pay-apply bills"});

  // Collection and payment plans of a ledger row, and the notes module's bills.
  for (const char* plan : {"t_rp_Plan_Ar", "t_rp_Plan_Ap"}) {
    // Both tables get the same columns. The role text is chosen by comparing contents, which is
    // why plan is wrapped in std::string: comparing the bare pointers would test addresses. Any
    // further name added to the loop would receive the payable description until the condition is
    // extended.
    tables.push_back(TableDef{
        plan,
        {Identity("FID"), Int("FOrgID"), Date("FDate"), Money("FAmount"), Money("FAmountFor"),
         Money("FRemainAmount"), Money("FRemainAmountFor")},
        {"FID"},
        {Ix({"FOrgID"})},
        std::string(plan) == "t_rp_Plan_Ar" ? "collection plans of receivable ledger rows"
                                            : "payment plans of payable ledger rows"});
  }
  // FUnTreadDate has no default and stays NULL until written, whereas FReceiveBillID starts at 0.
  // A test for a missing link therefore compares with 0, and a test for a missing date uses NULL.
  tables.push_back(TableDef{
      "t_rp_Bill",
      {Key("FBillID"), Int("FRP"), Int("FIsInit"), Int("FStatus"), Text("FNumber", kNumber),
       Date("FDate"), Date("FUnTreadDate"), Int("FReceiveBillID"), Int("FCustomer"),
       Money("FAmount"), Money("FAmountFor")},
      {"FBillID"},
      {Ix({"FReceiveBillID"})},
      "notes (bills of exchange) and their return state"});
}

/// Accounting items, currencies and the lookups read for names and scales.
void AddMasterTables(std::vector<TableDef>& tables) {
  // Accounting items, classes, currencies.
  tables.push_back(TableDef{
      "t_ItemClass",
      {Key("FItemClassID"), Text("FNumber", kNumber), Text("FName", kName)},
      {"FItemClassID"},
      {},
      "classes of accounting items"});
  // Items of different classes share this table and one id space, so FItemID alone identifies an
  // item whatever its class. The views t_Department and t_Emp are filters over it. The index on
  // class and number is not unique, so the database accepts a repeated number.
  tables.push_back(TableDef{
      "t_Item",
      {Key("FItemID"), Int("FItemClassID"), Text("FNumber", kNumber), Text("FName", kName),
       Int("FParentID"), Int("FDetail")},
      {"FItemID"},
      {Ix({"FItemClassID", "FNumber"})},
      "partners, departments, employees and other accounting items"});
  // FScale starts at 0 when a row leaves it out, which means no decimal places for that currency.
  // An inserted currency should state its scale explicitly.
  tables.push_back(TableDef{
      "t_Currency",
      {Key("FCurrencyID"), Text("FNumber", kNumber), Text("FName", kName), Int("FScale"),
       Text("FOperator", 20), Rate("FExchangeRate")},
      {"FCurrencyID"},
      {},
      "currencies; 1 is the local currency"});

  // Lookups read for names and scales.
  tables.push_back(TableDef{"t_Settle",
                            {Key("FItemID"), Text("FNumber", kNumber), Text("FName", kName)},
                            {"FItemID"},
                            {},
                            "settlement methods"});
  // The key is FItemID alone, so ids may not repeat between two values of FTypeID.
  tables.push_back(TableDef{
      "t_rp_SystemEnum",
      {Key("FItemID"), Int("FTypeID"), Text("FNumber", kNumber), Text("FName", kName)},
      {"FItemID"},
      {},
      "receivable/payable enumerations (receipt types)"});
  // Both decimal counts default to 0, so an item inserted without them appears to have whole
  // quantities and whole prices.
  tables.push_back(TableDef{
      "t_ICItem",
      {Key("FItemID"), Text("FNumber", kNumber), Text("FName", kName), Text("FModel", kName),
       Int("FUnitID"), Int("FQtyDecimal"), Int("FPriceDecimal")},
      {"FItemID"},
      {},
      "inventory items with their decimal places"});
  tables.push_back(TableDef{
      "t_MeasureUnit",
      {Key("FMeasureUnitID"), Text("FNumber", kNumber), Text("FName", kName)},
      {"FMeasureUnitID"},
      {},
      "units of measure"});
  tables.push_back(TableDef{"t_AuxItem",
                            {Key("FItemID"), Text("FNumber", kNumber), Text("FName", kName)},
                            {"FItemID"},
                            {},
                            "auxiliary properties of inventory items"});
  // FNumber is an integer here, unlike the text FNumber of the bills and items. The key is
  // FVoucherID alone, so the same number can occur in different groups or periods; a readable
  // voucher number needs the group name from t_VoucherGroup beside it.
  tables.push_back(TableDef{
      "t_Voucher",
      {Key("FVoucherID"), Int("FGroupID"), Int("FNumber"), Date("FDate"), Int("FYear"),
       Int("FPeriod")},
      {"FVoucherID"},
      {},
      "vouchers"});
  tables.push_back(TableDef{"t_VoucherGroup",
                            {Key("FGroupID"), Text("FName", kName)},
                            {"FGroupID"},
                            {},
                            "voucher groups (the word in front of a voucher number)"});
  // FType and FIsInit together describe the documents of a class type, so opening balances and
  // current documents of one ledger kind can be told apart through this table.
  tables.push_back(TableDef{
      "t_rp_BillType",
      {Key("FID"), Int("FType"), Int("FIsInit"), Text("FName", kName)},
      {"FID"},
      {},
      "class types with the ledger kind and opening flag of their documents"});
  tables.push_back(TableDef{"SEOrder",
                            {Key("FInterID"), Text("FBillNo", kNumber), Date("FDate")},
                            {"FInterID"},
                            {},
                            "sales orders (order numbers)"});
  // SEOrder and POOrder number their rows independently, so one FInterID may exist in both. A
  // reader must know which side an order id belongs to before it looks up the number.
  tables.push_back(TableDef{"POOrder",
                            {Key("FInterID"), Text("FBillNo", kNumber), Date("FDate")},
                            {"FInterID"},
                            {},
                            "purchase orders (order numbers)"});
  // The key is the pair of year and period, so period 1 can exist once in each year. Both dates
  // are nullable and nothing here checks that periods follow on without gaps or overlaps; whoever
  // writes the rows has to ensure that.
  tables.push_back(TableDef{
      "t_VaviduDudu",
      {Key("FYear"), Key("FPeriod"), Date("FPeriodStart"), Date("FPeriodEnd")},
      {"FYear", "FPeriod"},
      {},
      "accounting periods with their first and last dates"});
}

/// Users, rights, options and link metadata.
void AddRightsAndOptionTables(std::vector<TableDef>& tables) {
  // Users, groups and rights.
  tables.push_back(TableDef{
      "t_User",
      {Key("FUserID"), Text("FName", kName), Text("FDescription", kNote), Int("FDataVokeType"),
       Int("FIsGroup"), Int("FForbidden")},
      {"FUserID"},
      {Ux({"FName"})},
      "users and user groups"});
  // The composite key keeps a user from joining the same group twice. It starts with FGroupID and
  // so serves "who is in this group"; the extra index on FUserID serves the opposite question,
  // "which groups is this user in".
  tables.push_back(TableDef{"t_Group",
                            {Key("FGroupID"), Key("FUserID")},
                            {"FGroupID", "FUserID"},
                            {Ix({"FUserID"})},
                            "membership of users in groups; group 1 holds the administrators"});
  tables.push_back(TableDef{
      "t_UserItemClassRight",
      {Key("FUserID"), Key("FItemClassID"), Int("FUserItemClassRight")},
      {"FUserID", "FItemClassID"},
      {},
      "per user and item class: how item rights apply (4: a group item covers its sub-items)"});
  // The row itself is the grant: there is no flag column, so taking a right away means deleting
  // the row. The key starts with FTypeID, which is why a search by user needs its own index.
  tables.push_back(TableDef{"t_ItemRight",
                            {Key("FTypeID"), Key("FUserID"), Key("FItemID")},
                            {"FTypeID", "FUserID", "FItemID"},
                            {Ix({"FUserID"})},
                            "items granted to a user or a user group, per item class"});
  // One row holds the bits of one user or group for one object. A missing row and a mask of 0 both
  // carry no granted bit, and granting a further right means setting a bit in the existing row,
  // since a second row with the same three ids breaks the key.
  tables.push_back(TableDef{
      "t_ObjectAccess",
      {Key("FUserID"), Key("FObjectType"), Key("FObjectID"), Int("FAccessMask")},
      {"FUserID", "FObjectType", "FObjectID"},
      {},
      "function rights of a user or group: mask of granted right bits per permission object"});
  // FDataTable is a text inside the key, so its collation decides when two table names count as
  // the same. In SQLite that is TSQLCI; on SQL Server it is the default collation of the database.
  tables.push_back(TableDef{
      "t_UserRowAccess",
      {Key("FUserID"), KeyText("FDataTable", kNumber), Key("FItemID")},
      {"FUserID", "FDataTable", "FItemID"},
      {},
      "row-access rules: a user with rows sees, of each table named, only the items listed"});
  // The definition does not enforce the single row. A select of constants from this table yields
  // one result per row, so an empty table would yield nothing and a second row would yield each
  // constant twice.
  tables.push_back(TableDef{"t_rpBillDeal",
                            {Key("FID"), Text("FName", kName)},
                            {"FID"},
                            {},
                            "one-row table that rights filters select constant items from"});

  // Options.
  for (const char* profile : {"t_RP_SystemProfile", "t_SystemProfile"}) {
    // Each value is stored as text whatever its meaning, so readers convert it. Category and key
    // together identify an option, which lets the same FKey appear under two categories with
    // different values.
    tables.push_back(TableDef{
        profile,
        {KeyText("FCategory", 30), KeyText("FKey", kNumber), Text("FValue", kNote),
         Text("FExplanation", kNote)},
        {"FCategory", "FKey"},
        {},
        std::string(profile) == "t_RP_SystemProfile" ? "receivable/payable options (category ARP)"
                                                     : "options of the other subsystems"});
  }

  // Link metadata: which source fields a destination document writes back to.
  tables.push_back(TableDef{
      "ICClassLinkCommit",
      {Key("FSrcClsTypID"), Key("FDstClsTypID"), Text("FCheckKey", kNumber),
       Text("FCommitKey", kNumber)},
      {},
      {Ix({"FSrcClsTypID", "FDstClsTypID"})},
      "link metadata: which source class commits into which destination class"});
  // The primary key list is empty because one pair of classes may have several field pairs. Key()
  // then contributes just NOT NULL, the index is for lookup, and the database does not refuse a
  // repeated pair.
  tables.push_back(TableDef{
      "ICClassLinkEntry",
      {Key("FSourClassTypeID"), Key("FDestClassTypeID"), Text("FSourFKey", kNumber),
       Text("FDestFKey", kNumber), Int("FISCheck")},
      {},
      {Ix({"FSourClassTypeID", "FDestClassTypeID"})},
      "link metadata: field pairs (FISCheck 1 checks the limit, -1 unused)"});
  // A class has several keys, so FClassTypeID repeats from row to row. The index on FClassTypeID
  // and FKey finds one key's table and field but does not make the combination unique.
  tables.push_back(TableDef{
      "ICClassTableInfo",
      {Key("FClassTypeID"), Text("FKey", kNumber), Text("FTableName", kName),
       Text("FFieldName", kName), Text("FCaption_CHS", kName), Text("FCaption_CHT", kName),
       Text("FCaption_EN", kName), Int("FPage"), Int("FEditLen"), Int("FPrec"),
       Int("FValueType"), Int("FScale")},
      {},
      {Ix({"FClassTypeID", "FKey"})},
      "link metadata: tables and fields of a class's keys"});
  // Here one row describes one class, so FID is a real primary key, in contrast to the other link
  // metadata tables, which are declared without one.
  tables.push_back(TableDef{
      "ICClassType",
      {Key("FID"), Text("FPrimaryKey", kNumber), Text("FEPrimaryKey", kNumber),
       Text("FIndexKey", kNumber), Text("FName_CHS", kName), Text("FName_CHT", kName),
       Text("FName_EN", kName)},
      {"FID"},
      {},
      "link metadata: class keys and names"});
  // FSRCIDKey, FSRCEntryIDKey and FSRCClassIDKey hold names of keys and not ids, which is why they
  // are texts. They have no default and stay NULL where a link does not use them.
  tables.push_back(TableDef{
      "ICClassLink",
      {Key("FSourClassTypeID"), Key("FDestClassTypeID"), Text("FSRCIDKey", kNumber),
       Text("FSRCEntryIDKey", kNumber), Text("FSRCClassIDKey", kNumber)},
      {},
      {Ix({"FSourClassTypeID", "FDestClassTypeID"})},
      "link metadata: the destination's columns holding the source class, id and entry"});
}

/// Tables of the default services and of the component's installation.
void AddServiceTables(std::vector<TableDef>& tables) {
  // Tables of the ledger system's default services: the business log, the document number
  // counters and the default accounts of partners and class types.
  tables.push_back(TableDef{
      "t_Log",
      {Identity("FID"), Date("FDate"), Int("FUserID"), Text("FUserName", kNumber),
       Text("FFunctionID", 20), Small("FType"), Text("FDescription", 1000),
       Text("FMachineName", kNumber), Text("FIPAddress", 40)},
      {"FID"},
      {Ix({"FFunctionID", "FDate"})},
      "business log: one row per logged operation"});
  // These columns are spelled out because the builders either allow NULL or set no default, and a
  // counter needs both guarantees. The default is pasted into the DDL as SQL text, so a text
  // default has to bring its own quotes while a number stands bare.
  tables.push_back(TableDef{
      "t_rp_BillNumber",
      {Key("FClassTypeID"),
       ColumnDef{"FPrefix", SqlType::VarChar, 30, 0, false, "''", false},
       ColumnDef{"FNextNumber", SqlType::Int, 0, 0, false, "1", false},
       ColumnDef{"FLength", SqlType::Int, 0, 0, false, "6", false}},
      {"FClassTypeID"},
      {},
      "document number counter per class type: prefix, next number, digits"});
  // FItemID is part of the key, so the general row with 0 and the rows of single partners can
  // stand side by side for one class type. A reader that wants the most specific account looks for
  // the partner's row before the row with 0.
  tables.push_back(TableDef{
      "t_rp_DefaultAccount",
      {Key("FItemClassID"), Key("FItemID"), Key("FClassTypeID"),
       ColumnDef{"FAccountID", SqlType::Int, 0, 0, false, "0", false}},
      {"FItemClassID", "FItemID", "FClassTypeID"},
      {},
      "default account per partner (FItemID 0: every partner) and class type"});

  // Installation tables of the component itself.
  tables.push_back(TableDef{"t_rp_LockTable",
                            {Key("FInterID")},
                            {},
                            {},
                            "lock rows that serialize saving verifications"});
  // The nullable columns separate "does not apply to this type" from a real 0, which is a valid
  // scale. With Int() both cases would read back as 0.
  tables.push_back(TableDef{
      "t_DataTypeInfo",
      {Key("FDataType"), Text("FTypeName", kNumber), NullableInt("FBindType"),
       NullableInt("FActualType"), NullableInt("FActualSize"), NullableInt("FMaxPrecision"),
       NullableInt("FMinScale"), NullableInt("FMaxScale")},
      {"FDataType"},
      {},
      "database type of each ADO data type, for describing fields and binding parameters"});
  tables.push_back(TableDef{"t_SupportedProc",
                            {KeyText("FProcName", kName)},
                            {"FProcName"},
                            {},
                            "stored procedures the database offers"});
}

// The calling order fixes the order of the tables in both DDL outputs. No foreign keys are
// emitted, so the databases do not depend on it, but moving a call reorders the generated SQL
// Server script.
std::vector<TableDef> BuildTables() {
  std::vector<TableDef> tables;
  AddVerificationTables(tables);
  AddDocumentTables(tables);
  AddLinkedTables(tables);
  AddMasterTables(tables);
  AddRightsAndOptionTables(tables);
  AddServiceTables(tables);
  // Names are filled in after the tables are complete because Ix and Ux do not know their table.
  // The loop needs non-const references, as it changes the definitions in place before they are
  // returned.
  for (TableDef& table : tables) {
    for (IndexDef& index : table.indexes) {
      // An index that was given its own name keeps it.
      if (index.name.empty()) {
        // The index on FCustomer, FRP, FType of t_RP_Contact becomes
        // IX_t_RP_Contact_FCustomer_FRP_FType. The table name has to be part of it because SQLite
        // keeps index names unique across the whole database, while SQL Server asks that per
        // table. Two indexes of the same kind on the same columns of one table would clash.
        index.name = (index.unique ? "UX_" : "IX_") + table.name + "_" + Join(index.columns, "_");
      }
    }
  }
  return tables;
}

// Works on the tables it is handed instead of restating columns, so the opening balance view
// follows the table definition. The returned views own their strings and keep no pointer into the
// argument.
std::vector<ViewDef> BuildViews(const std::vector<TableDef>& tables) {
  std::vector<ViewDef> views;
  // The open-document list joins opening balances as t_rpbegData by FID; every other reader
  // keys them by FInterID. The view gives the opening balance under both names.
  const TableDef* beg = nullptr;
  for (const TableDef& table : tables) {
    // This comparison is case-sensitive, unlike FindTable, so the spelling must match the
    // definition exactly. The pointer refers into the caller's vector and is used within this
    // call.
    if (table.name == "t_rp_BegData") beg = &table;
  }
  // Reached when the table is renamed or dropped from the definition without changing this
  // function. It stops the first use of the views with a clear message instead of dereferencing a
  // null pointer below.
  if (beg == nullptr) throw std::logic_error("t_rp_BegData missing from the ledger tables");
  // The alias comes first and the loop then adds each column under its own name, so the select
  // starts "FInterID AS FID, FInterID, FRP, FType". A column added to t_rp_BegData reaches the
  // view without a change here, but one named FID would appear twice.
  std::vector<std::string> columns{"FInterID AS FID"};
  for (const ColumnDef& column : beg->columns) columns.push_back(column.name);
  views.push_back(ViewDef{"t_rpbegData",
                          "SELECT " + Join(columns, ", ") + " FROM t_rp_BegData",
                          "opening balances keyed by FID (= t_rp_BegData.FInterID)"});
  // The view exposes four columns, so a reader that needs FDetail has to go to t_Item. The class
  // number 2 is fixed in the text and must agree with the class id under which departments are
  // stored.
  views.push_back(ViewDef{
      "t_Department",
      "SELECT FItemID, FNumber, FName, FParentID FROM t_Item WHERE FItemClassID = 2",
      "departments: the accounting items of class 2"});
  views.push_back(ViewDef{
      "t_Emp",
      "SELECT FItemID, FNumber, FName, FParentID FROM t_Item WHERE FItemClassID = 3",
      "employees: the accounting items of class 3"});
  return views;
}

// The leading space lets the caller append the result directly to a column line; a column without
// a default adds nothing. A Rate column yields " DEFAULT 1".
std::string SqliteDefault(const ColumnDef& column) {
  return column.default_value ? " DEFAULT " + *column.default_value : std::string();
}

}  // namespace

// Ignores case because SQL text may spell a column differently from the definition. The result
// points into this table's own column list, so it lives as long as the table does; null means
// there is no such column.
const ColumnDef* TableDef::FindColumn(std::string_view column) const {
  for (const ColumnDef& candidate : columns) {
    if (foundation::EqualsNoCase(candidate.name, column)) return &candidate;
  }
  return nullptr;
}

// The list is built on the first call, and C++ guarantees that concurrent first callers wait for
// that one build. It is never changed or moved afterwards, so references and the pointers returned
// by FindTable stay valid until the program ends.
const std::vector<TableDef>& LedgerTables() {
  static const std::vector<TableDef> tables = BuildTables();
  return tables;
}

const std::vector<ViewDef>& LedgerViews() {
  // Calling LedgerTables() here makes sure the tables exist before the views are derived from
  // them. If BuildViews throws, the static stays uninitialized and the next call tries again.
  static const std::vector<ViewDef> views = BuildViews(LedgerTables());
  return views;
}

// Searches the tables and not the views, so "t_Department" gives null just as an unknown name
// does. IdentityTarget relies on that null to run an insert unwrapped. Case is ignored, so
// t_rp_contact finds t_RP_Contact.
const TableDef* FindTable(std::string_view name) {
  for (const TableDef& table : LedgerTables()) {
    if (foundation::EqualsNoCase(table.name, name)) return &table;
  }
  return nullptr;
}

// Returns the bare type; nullability, identity and default are added by the callers.
// SqliteTypeDeclaration reuses it, so a changed name here can also change the type affinity that
// SQLite derives from the words in it.
std::string SqlServerTypeName(const ColumnDef& column) {
  // There is no default label, which lets a compiler warn when a new SqlType is not handled. The
  // throw after the switch covers a value that matches no case.
  switch (column.type) {
    case SqlType::Int: return "int";
    case SqlType::SmallInt: return "smallint";
    case SqlType::TinyInt: return "tinyint";
    case SqlType::Bit: return "bit";
    case SqlType::Float: return "float";
    case SqlType::Money: return "money";
    case SqlType::Decimal:
      // For Decimal, size is the total number of digits and scale the digits after the point, so
      // 18 and 4 give decimal(18,4).
      return "decimal(" + std::to_string(column.size) + "," + std::to_string(column.scale) + ")";
    case SqlType::DateTime: return "datetime";
    case SqlType::VarChar: return "varchar(" + std::to_string(column.size) + ")";
    case SqlType::NVarChar: return "nvarchar(" + std::to_string(column.size) + ")";
    case SqlType::Char: return "char(" + std::to_string(column.size) + ")";
    case SqlType::Text: return "text";
  }
  throw std::logic_error("unknown column type of " + column.name);
}

// SQLite picks a column's storage affinity from words inside the declared type, so these strings
// keep the T-SQL name readable and add a word where the name alone would give the wrong affinity.
// Changing a word can change how values are stored and compared.
std::string SqliteTypeDeclaration(const ColumnDef& column) {
  // SQLite makes a column its row id when the type is exactly "integer" in a PRIMARY KEY; "int"
  // would not do. AUTOINCREMENT keeps it from handing out the id of a deleted last row again. The
  // return comes before the switch, so the declared integer width of an identity column plays no
  // part.
  if (column.identity) return "integer PRIMARY KEY AUTOINCREMENT";
  switch (column.type) {
    // These names need no extra word: int, smallint and tinyint contain INT and get integer
    // affinity, float contains FLOA and gets real affinity, and bit falls to numeric, which stores
    // 0 and 1 as integers.
    case SqlType::Int:
    case SqlType::SmallInt:
    case SqlType::TinyInt:
    case SqlType::Bit:
    case SqlType::Float:
      return SqlServerTypeName(column);
    // SQL Server's integer of ten-thousandths, as the embedded engine keeps money.
    case SqlType::Money: return "money integer";
    // SQLite accepts a size only at the end of a type name, so the affinity word goes between
    // the T-SQL name and its precision and scale.
    case SqlType::Decimal:
      // With size 18 and scale 4 this gives "decimal real(18,4)". The word real selects floating
      // point storage, and SQLite does not apply the precision or scale, so rounding is left to
      // whoever writes the value.
      return "decimal real(" + std::to_string(column.size) + "," + std::to_string(column.scale) +
             ")";
    // The word text keeps dates as written. Plain "datetime" would have numeric affinity, and a
    // date text made of digits alone would be turned into a number.
    case SqlType::DateTime: return "datetime text";
    case SqlType::VarChar:
    case SqlType::NVarChar:
    case SqlType::Char:
    case SqlType::Text:
      // The names that contain CHAR, and text itself, already give text affinity. The collation is
      // stored with the schema, so each later connection that compares, sorts or indexes these
      // columns must register TSQLCI first, or SQLite reports an unknown collation.
      return SqlServerTypeName(column) + " COLLATE TSQLCI";
  }
  throw std::logic_error("unknown column type of " + column.name);
}

// The result is a script for a tool that understands GO, such as sqlcmd. GO is a batch separator
// of those tools and not T-SQL, so the text cannot be sent to the server as one command.
std::string SqlServerDdl() {
  std::string out;
  out += "-- Tables, indexes and views of the receivable/payable ledger that the verification\n";
  out += "-- component reads and writes. Generated from schema/ledger_schema.cpp: change the\n";
  out += "-- definition there and regenerate (see schema/README.md), never this file by hand.\n";
  // The column definitions below carry no COLLATE clause, so the database default decides how
  // texts compare and which characters a varchar can hold. In SQLite the column declaration itself
  // names the collation.
  out += "-- Create into an empty database whose default collation is case-insensitive and keeps\n";
  out += "-- the ledger's Chinese texts, for example Chinese_PRC_CI_AS.\n";
  for (const TableDef& table : LedgerTables()) {
    // The role goes into a one-line SQL comment, so role texts must not contain a line break;
    // whatever followed it would be read as SQL.
    out += "\n-- " + table.name + ": " + table.role + "\n";
    out += "CREATE TABLE " + table.name + " (\n";
    std::vector<std::string> lines;
    for (const ColumnDef& column : table.columns) {
      std::string line = "    " + column.name + " " + SqlServerTypeName(column);
      if (column.identity) line += " IDENTITY(1,1)";
      // NULL is written out because SQL Server's choice for a column that says nothing depends on
      // session and database settings.
      line += column.nullable ? " NULL" : " NOT NULL";
      if (column.default_value) {
        // Naming the constraint gives it the same name in each database, where SQL Server would
        // otherwise generate one, and a later script can then drop it by name. FExchangeRate of
        // t_RP_Contact yields "CONSTRAINT DF_t_RP_Contact_FExchangeRate DEFAULT 1". Constraint
        // names share one namespace within a schema, hence the table name in it.
        line += " CONSTRAINT DF_" + table.name + "_" + column.name + " DEFAULT " +
                *column.default_value;
      }
      lines.push_back(std::move(line));
    }
    // Tables such as t_rp_CheckEntry and t_rp_LockTable list no key and get no constraint; an
    // empty "PRIMARY KEY ()" would be a syntax error.
    if (!table.primary_key.empty()) {
      lines.push_back("    CONSTRAINT PK_" + table.name + " PRIMARY KEY (" +
                      Join(table.primary_key, ", ") + ")");
    }
    // Collecting the lines first lets Join place the commas, so the last line has none whether it
    // is a column or the key constraint.
    out += Join(lines, ",\n") + "\n);\nGO\n";
    for (const IndexDef& index : table.indexes) {
      out += std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + index.name +
             " ON " + table.name + " (" + Join(index.columns, ", ") + ");\nGO\n";
    }
  }
  // Views come after the tables because SQL Server resolves the tables a view names when the view
  // is created.
  for (const ViewDef& view : LedgerViews()) {
    out += "\n-- " + view.name + ": " + view.role + "\n";
    // CREATE VIEW must be the first statement of its batch, which the GO closing the preceding
    // table, index or view ensures. The comment line in front of it does not count as a statement.
    out += "CREATE VIEW " + view.name + " AS\n" + view.select + ";\nGO\n";
  }
  return out;
}

// Returns one statement per element, without semicolons or GO, so the caller can run them one by
// one and name the one that failed. Each table comes directly before its own indexes, and the
// views follow last. The connection must already know the TSQLCI collation, and the caller
// provides the transaction.
std::vector<std::string> SqliteDdl() {
  std::vector<std::string> statements;
  for (const TableDef& table : LedgerTables()) {
    std::vector<std::string> lines;
    bool has_identity = false;
    for (const ColumnDef& column : table.columns) {
      std::string line = "  " + column.name + " " + SqliteTypeDeclaration(column);
      if (column.identity) {
        // The identity declaration already contains the key clause, so NOT NULL and a default are
        // left off this line, and the flag keeps a second PRIMARY KEY from being added below,
        // which SQLite would reject.
        has_identity = true;
      } else {
        if (!column.nullable) line += " NOT NULL";
        line += SqliteDefault(column);
      }
      lines.push_back(std::move(line));
    }
    // An identity column is the table's INTEGER PRIMARY KEY already.
    if (!table.primary_key.empty() && !has_identity) {
      // Covers composite keys and keys the writer supplies; t_Group gets "PRIMARY KEY (FGroupID,
      // FUserID)". For a single Key column the type is "int", so SQLite builds a separate unique
      // index and does not fill in a missing id.
      lines.push_back("  PRIMARY KEY (" + Join(table.primary_key, ", ") + ")");
    }
    statements.push_back("CREATE TABLE " + table.name + " (\n" + Join(lines, ",\n") + "\n)");
    for (const IndexDef& index : table.indexes) {
      // The index name was set by BuildTables and is the same one SqlServerDdl writes. A unique
      // index created here applies from the first installation row on, so duplicate rows fail
      // during the build.
      statements.push_back(std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " +
                           index.name + " ON " + table.name + " (" +
                           Join(index.columns, ", ") + ")");
    }
  }
  for (const ViewDef& view : LedgerViews()) {
    // SQLite stores the view text and resolves its tables when the view is used, so a wrong column
    // name in a view does not fail here but at the first query.
    statements.push_back("CREATE VIEW " + view.name + " AS " + view.select);
  }
  return statements;
}

}  // namespace davuz::schema
