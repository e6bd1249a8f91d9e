// The codes of the receivable/payable ledger as named constants: sides, document kinds, advance
// flags, status bits, verification kinds and manners, class types and right bits.
#pragma once

#include <array>
#include <string_view>

namespace davuz::ledger {

// ---------------------------------------------------------------------------------------------
// FRP: side of the ledger (t_RP_Contact, t_RP_NewCheckInfo, bills). Public methods take the side
// as the Boolean `arp` (true = receivable) and write FRP from it.

/// FRP of a receivable row.
inline constexpr int RpReceivable = 1;
/// FRP of a payable row.
inline constexpr int RpPayable = 0;

/// FRP written for the Boolean side `arp`.
constexpr int RpOfSide(bool arp) { return arp ? RpReceivable : RpPayable; }

// ---------------------------------------------------------------------------------------------
// FItemClassID: class of an accounting item (t_Item) and of a document's partner.

/// Customers; the partners of the receivable side.
inline constexpr int ItemClassCustomer = 1;
/// Departments.
inline constexpr int ItemClassDepartment = 2;
/// Employees.
inline constexpr int ItemClassEmployee = 3;
/// Suppliers; the partners of the payable side.
inline constexpr int ItemClassSupplier = 8;
/// In a rights call: the business partners of the calling subsystem.
inline constexpr int ItemClassPartnersOfSubsystem = -1;

// ---------------------------------------------------------------------------------------------
// FType: kind of document of a ledger row. Kinds 11 to 16 are the second codes of kinds 1 to 6
// and are treated exactly as their kind everywhere except the sort class and the log label.

/// Other receivable bill (t_rp_ARPBill).
inline constexpr int TypeOtherReceivable = 1;
/// Other payable bill (t_rp_ARPBill).
inline constexpr int TypeOtherPayable = 2;
/// Sales invoice (ICSale).
inline constexpr int TypeSalesInvoice = 3;
/// Purchase invoice (ICPurchase).
inline constexpr int TypePurchaseInvoice = 4;
/// Receipt-side bill: receipt, advance receipt or refund by FPre (t_rp_NewReceiveBill).
inline constexpr int TypeReceiptSide = 5;
/// Payment-side bill: payment, advance payment or refund by FPre (t_rp_NewReceiveBill).
inline constexpr int TypePaymentSide = 6;
/// Transfer row made by a receivable-against-payable verification (t_RP_Contact only).
inline constexpr int TypeTransferRow = 9;
/// Distance between a kind and its second code (11 = 1 + 10, ..., 16 = 6 + 10).
inline constexpr int TypeSecondCodeOffset = 10;

/// True for the second codes 11 to 16.
constexpr bool IsSecondCode(int type) { return type >= 11 && type <= 16; }
/// The kind a type stands for: 11 to 16 give 1 to 6, every other value is itself.
constexpr int BaseType(int type) { return IsSecondCode(type) ? type - TypeSecondCodeOffset : type; }
/// Kinds 1 to 4 and 11 to 14: bills and invoices, the documents to be settled.
constexpr bool IsDebitType(int type) {
  const int base = BaseType(type);
  return base >= TypeOtherReceivable && base <= TypePurchaseInvoice;
}
/// Kinds 5, 6, 15 and 16: receipts and payments, the settling documents.
constexpr bool IsSettlementType(int type) {
  const int base = BaseType(type);
  return base == TypeReceiptSide || base == TypePaymentSide;
}

// ---------------------------------------------------------------------------------------------
// FPre of receipt-side and payment-side bills (t_RP_Contact, t_rp_NewReceiveBill).

/// Receipt or payment.
inline constexpr int PreOrdinary = 0;
/// Advance receipt or advance payment.
inline constexpr int PreAdvance = 1;
/// Refund; its amounts enter lists and sums negated.
inline constexpr int PreRefund = -1;

// ---------------------------------------------------------------------------------------------
// FIsInit: whether a row belongs to an opening balance (t_rp_BegData). It decides the document
// table before FType does.

/// An ordinary document.
inline constexpr int InitOrdinary = 0;
/// An opening-balance document, whatever its kind.
inline constexpr int InitOpeningBalance = 1;

// ---------------------------------------------------------------------------------------------
// FStatus bits of t_RP_Contact, t_rp_ARPBill, t_rp_NewReceiveBill and FArApStatus of ICSale and
// ICPurchase.

/// Bit 1: the document is audited.
inline constexpr int StatusAudited = 1;
/// Bit 3: the document has been touched by verification ("FStatus | 4").
inline constexpr int StatusVerified = 4;
/// Bit 5: the row is never offered for verification.
inline constexpr int StatusNeverOffered = 16;

// ---------------------------------------------------------------------------------------------
// FCheckStatus of document headers; the same values go to FDue of the ledger row.

/// Not verified.
inline constexpr int CheckStatusNone = 0;
/// Fully verified; such documents are not offered again.
inline constexpr int CheckStatusFull = 1;
/// Partly verified.
inline constexpr int CheckStatusPartial = 2;

// ---------------------------------------------------------------------------------------------
// FCheckManer of t_RP_NewCheckInfo: the manner of a verification. The same numbers go to
// FCheckType of t_RP_Contact, where they bind later verifications of the document to the manner
// (0 there means not bound yet).

/// t_RP_Contact.FCheckType of a document not verified yet.
inline constexpr int MannerNone = 0;
/// By document ("单据").
inline constexpr int MannerByDocument = 1;
/// By inventory item quantity ("存货数量").
inline constexpr int MannerByItemQuantity = 2;
/// By association of receipt lines with their source lines ("关联关系").
inline constexpr int MannerByAssociation = 3;

/// Names of the manners 1 to 3 as the log shows them (message keys); index = manner.
inline constexpr std::array<std::string_view, 4> MannerNames = {"", "单据", "存货数量", "关联关系"};

// ---------------------------------------------------------------------------------------------
// FCheckType of t_RP_NewCheckInfo: the kind of a verification.

/// Settling documents with receipts or payments.
inline constexpr int KindSettlement = 0;
/// Advance receipt (payment) against receivable (payable).
inline constexpr int KindAdvanceAgainstDocument = 1;
/// Receivable against payable of the same partner.
inline constexpr int KindReceivableAgainstPayable = 2;
/// Transfer of a receivable or payable to another partner.
inline constexpr int KindTransferDocument = 3;
/// Transfer of an advance to another partner.
inline constexpr int KindTransferAdvance = 4;
/// Advance receipt against advance payment.
inline constexpr int KindAdvanceAgainstAdvance = 5;
/// Receipt against payment.
inline constexpr int KindReceiptAgainstPayment = 6;

/// True for the kinds 0 to 6 that carry a right of their own.
constexpr bool IsKnownKind(int kind) { return kind >= KindSettlement && kind <= KindReceiptAgainstPayment; }

/// Names of the kinds on the receivable side (message keys); index = kind.
inline constexpr std::array<std::string_view, 7> KindNamesReceivable = {
    "到款结算", "预收款冲应收款", "应收款冲应付款", "应收款转销",
    "预收款转销", "预收款冲预付款", "收款冲付款"};
/// Names of the kinds on the payable side (message keys); index = kind.
inline constexpr std::array<std::string_view, 7> KindNamesPayable = {
    "付款结算", "预付款冲应付款", "应付款冲应收款", "应付款转销",
    "预付款转销", "预付款冲预收款", "付款冲收款"};

// ---------------------------------------------------------------------------------------------
// FTransfer of t_RP_NewCheckInfo.

/// A transfer or advance offset that produced a document (FTransferID names it).
inline constexpr int TransferMade = 1;
/// The refund rows of an advance-against-advance offset.
inline constexpr int TransferAdvanceOffset = 2;
/// The refund rows of a receipt-against-payment offset.
inline constexpr int TransferReceiptOffset = 3;

/// Explanation written by the automatic paths, in every language as this text: the log
/// recognises automatic verifications by it.
inline constexpr std::string_view ExplanationAutomatic = "自动核销";
/// Explanation written by verification by association.
inline constexpr std::string_view ExplanationByAssociation = "按关联关系核销";

// ---------------------------------------------------------------------------------------------
// Rights: function-right masks checked with the permission object of the side.

/// Permission object of the receivable side.
inline constexpr int RightObjectReceivable = 103;
/// Permission object of the payable side.
inline constexpr int RightObjectPayable = 112;
/// The second id of every permission check.
inline constexpr int RightObjectKind = 2;

/// Verification of kind 0; also required by automatic verification.
inline constexpr int RightSettlement = 0x100000;
/// Verification of kind 1.
inline constexpr int RightAdvanceAgainstDocument = 0x200000;
/// Verification of kind 2.
inline constexpr int RightReceivableAgainstPayable = 0x400000;
/// Undo of a verification.
inline constexpr int RightUndo = 0x800000;
/// Viewing verifications (log and lists).
inline constexpr int RightViewLog = 0x1000000;
/// Verification of kind 3.
inline constexpr int RightTransferDocument = 0x2000000;
/// Verification of kind 4.
inline constexpr int RightTransferAdvance = 0x4000000;
/// Verification of kind 5.
inline constexpr int RightAdvanceAgainstAdvance = 0x8000000;
/// Verification of kind 6.
inline constexpr int RightReceiptAgainstPayment = 0x10000000;

/// Permission object of a side.
constexpr int RightObjectOfSide(bool arp) { return arp ? RightObjectReceivable : RightObjectPayable; }

/// Right bit of a verification kind; 0 (no check at all) for a kind outside 0 to 6.
constexpr int RightOfKind(int kind) {
  switch (kind) {
    case KindSettlement: return RightSettlement;
    case KindAdvanceAgainstDocument: return RightAdvanceAgainstDocument;
    case KindReceivableAgainstPayable: return RightReceivableAgainstPayable;
    case KindTransferDocument: return RightTransferDocument;
    case KindTransferAdvance: return RightTransferAdvance;
    case KindAdvanceAgainstAdvance: return RightAdvanceAgainstAdvance;
    case KindReceiptAgainstPayment: return RightReceiptAgainstPayment;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Class types: FClassTypeID of document heads, FClassID_SRC of receipt lines linked to a source.

/// Sales invoice, amounts without tax.
inline constexpr int ClassSalesInvoice = 1000000;
/// Sales invoice counted with tax ("when 1000002 then c.FStdAmountIncludeTax").
inline constexpr int ClassSalesInvoiceWithTax = 1000002;
/// Purchase invoice, amounts without tax.
inline constexpr int ClassPurchaseInvoice = 1000003;
/// Purchase invoice counted with tax.
inline constexpr int ClassPurchaseInvoiceWithTax = 1000004;
/// Other receivable bill.
inline constexpr int ClassOtherReceivable = 1000021;
/// Other payable bill.
inline constexpr int ClassOtherPayable = 1000022;
/// Receipt (receivable side, FPre 0).
inline constexpr int ClassReceipt = 1000005;
/// Advance receipt (FPre 1).
inline constexpr int ClassAdvanceReceipt = 1000014;
/// Refund on the receivable side (FPre -1).
inline constexpr int ClassReceivableRefund = 1000015;
/// Payment (payable side, FPre 0).
inline constexpr int ClassPayment = 1000016;
/// Refund on the payable side (FPre -1).
inline constexpr int ClassPayableRefund = 1000017;
/// Advance payment (FPre 1).
inline constexpr int ClassAdvancePayment = 1000018;
/// Opening receivable invoice.
inline constexpr int ClassOpeningSalesInvoice = 1000500;
/// Opening payable invoice.
inline constexpr int ClassOpeningPurchaseInvoice = 1000502;
/// Opening other receivable.
inline constexpr int ClassOpeningOtherReceivableOther = 1000520;
/// Opening other payable.
inline constexpr int ClassOpeningOtherPayableOther = 1000521;

// ---------------------------------------------------------------------------------------------
// Other fixed numbers of the ledger.

/// The local currency (t_Currency.FCurrencyID).
inline constexpr int LocalCurrencyId = 1;
/// Document kind passed to the balance poster for a transfer row.
inline constexpr int PostKindTransferRow = TypeTransferRow;
/// Bill family of receipt-side and payment-side bills for the auditor.
inline constexpr int AuditFamilyReceiveBill = 7;
/// Business-log function code of the receivable side.
inline constexpr std::string_view LogFunctionReceivable = "D00302";
/// Business-log function code of the payable side.
inline constexpr std::string_view LogFunctionPayable = "E00302";
/// Business-log function code of a side.
constexpr std::string_view LogFunctionOfSide(bool arp) { return arp ? LogFunctionReceivable : LogFunctionPayable; }

}  // namespace davuz::ledger
