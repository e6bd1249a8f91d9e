// The open entry lines of one partner for verification by row allocation: the debit-side and
// settlement-side candidate queries, their shared selection tail, and the allocation recordset.
#pragma once

#include <string>

#include "foundation/vocabulary.h"

namespace davuz::automatic {

/// The parts of the candidate queries.
enum class CandidatePart {
  OpeningBalance,          ///< OB: opening-balance bills and invoices
  OtherBill,               ///< AB: other receivable and payable bills
  Invoice,                 ///< IV: sales (receivable) or purchase (payable) invoices
  Receipt,                 ///< RC: receipt and payment bill lines
  OpeningBalanceReceipt,   ///< OR: opening-balance receipts and payments
};

/// BuildCandidateFilter: the selection tail of one part; `audited_only` is the audit rule's
/// option as read ("FARCheckNeedAudit" or "FAPCheckNeedAudit" equal to "1").
std::string BuildCandidateFilter(const Dictionary& prop, CandidatePart part, bool audited_only);

/// The debit-side query: OB, AB and IV, oldest first.
std::string DebitCandidateSql(const Dictionary& prop, bool audited_only);
/// The settlement-side query: RC (and OR for verification type 1), oldest first.
std::string SettlementCandidateSql(const Dictionary& prop, bool audited_only);

/// BuildAllocationRecordset: a new, empty, open allocation recordset of 49 fields.
foundation::RecordsetPtr BuildAllocationRecordset();

/// NewBillCheck.SetAutoCheckRs: `rs0` becomes a new allocation recordset with one row per row
/// of `rs`, in order; true when the offered amount changes sign from one row to the next.
bool SetAutoCheckRs(const foundation::RecordsetPtr& rs, foundation::RecordsetPtr& rs0);

}  // namespace davuz::automatic
