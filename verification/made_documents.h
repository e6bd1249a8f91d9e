// The documents that verification kinds 3 to 6 make before they are verified: the transfer-to
// partner's bill, the receive or refund bill that settles the old document, offset refunds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "foundation/vocabulary.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::verification {

/// Source of the error raised when a bill just made has no ledger row.
inline constexpr const char* kSourceNewReceiveBill = "davuzEvoro.NewBillCheck.NewReceiveBill";

/// Bill tables of t_rp_CheckMadeBill.FBillTable.
inline constexpr int16_t kMadeArpBill = 1;      ///< t_rp_ARPBill
inline constexpr int16_t kMadeReceiveBill = 2;  ///< t_rp_NewReceiveBill

/// One document a save made, to be recorded under the save's verification number.
struct MadeBill {
  int16_t table = 0;
  int32_t bill_id = 0;
  int32_t contact_id = 0;         ///< its ledger row (0 when not looked up)
  int32_t source_contact_id = 0;  ///< the ledger row of the document it was made for
};

/// What the document makers share within one save: the call's frame and property string, the
/// side, the save's connection, its verification date, and the list of what it made.
struct DocumentMaking {
  const frame::RequestFrame& frame;
  std::string sdsn;
  bool arp;
  db::Connection& connection;
  DateTime check_date;
  std::vector<MadeBill> made;
};

/// Kind 3, first pass: an other receivable (payable) bill for the transfer-to partner over the
/// row's amount; its FBillID goes to the row's "FZXID".
void NewTransferArpBill(DocumentMaking& making, Dictionary& row);

/// Kind 4, first pass: an advance receive (pay) bill for the transfer-to partner over the row's
/// amount with its one line; its FBillID goes to the row's "FZXID".
void NewTransferAdvanceBill(DocumentMaking& making, Dictionary& row);

/// Kinds 3 and 4, second pass: the receive or refund bill of the old partner that settles the
/// row's document, with lines copied from the row's lines; its ledger row is appended to
/// `bills` and its lines to `details` (each with "FIsNew" 1), its contract links committed and
/// the bill audited. The row's "FTransferID" takes the new FBillID.
void NewReceiveBill(DocumentMaking& making, Dictionary& row, Vector& bills, Vector& details, int32_t kind);

/// Kinds 5 and 6, second pass: a refund of the negated amount on the side of the row's document,
/// lines merged by entry, appended and audited as for NewReceiveBill. Returns the refund's
/// FBillID (also the row's "FTransferID").
int32_t NewOffsetRefundBill(DocumentMaking& making, Dictionary& row, Vector& bills, Vector& details, int32_t kind);

/// Stores in t_rp_CheckMadeBill, on `connection`, that verification `check_id` made `made`.
void RecordMadeBills(db::Connection& connection, int32_t check_id, const std::vector<MadeBill>& made);

/// True when t_rp_CheckMadeBill holds that verification `check_id` made bill `bill_id` of
/// `table`.
bool WasMadeBy(db::Connection& connection, int32_t check_id, int16_t table, int32_t bill_id);

/// The client's lines of `contact` in `details` up to the first appended line ("FIsNew" 1),
/// the last one holding the rest of `amount`, as the save writes them: what a made bill copies.
std::vector<foundation::DictionaryPtr> BalancedLinesOf(Vector& details, const Variant& contact, Currency amount);

}  // namespace davuz::verification
